#include "engine/core/KCLocalization.h"

namespace {

// The first text or CDATA child of the cell's first element.
std::string cellText(pugi::xml_node cell)
{
    pugi::xml_node data = cell.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    for (pugi::xml_node child : data.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    return std::string();
}

bool isElement(pugi::xml_node node)
{
    return node.type() == pugi::node_element;
}

} // namespace

std::wstring utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char lead = *p++;
        if (lead < 0x80) {
            out.push_back(wchar_t(lead));
            continue;
        }
        int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
        if (lead >= 0xF5)
            extra = -1;
        uint32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : lead & 0x1Fu;
        bool ok = extra > 0 && end - p >= extra;
        for (int i = 0; ok && i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                ok = false;
            else
                code = (code << 6) | (p[i] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        if (ok && ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
                   (extra == 3 && (code < 0x10000 || code > 0x10FFFF))))
            ok = false;
        if (!ok) {
            out.push_back(wchar_t(0xFFFD));
            continue; // resynchronise at the next byte
        }
        p += extra;
        out.push_back(wchar_t(code));
    }
    return out;
}

void KCLocalization::build(pugi::xml_node firstRow)
{
    int32_t number = 0;
    for (pugi::xml_node row = firstRow; row; row = row.next_sibling()) {
        if (!isElement(row))
            continue;
        auto record = std::make_unique<Record>();
        record->row = ++number;
        int32_t position = 0;
        for (pugi::xml_node cell : row.children()) {
            if (!isElement(cell))
                continue;
            ++position;
            if (position == keyColumn)
                record->key = cellText(cell);
            if (position == textColumn)
                record->text = cellText(cell);
        }
        m_records.push_back(std::move(record));
    }
    m_count = static_cast<int32_t>(m_records.size());
}

std::string KCLocalization::find(const std::string& key) const
{
    for (const auto& record : m_records)
        if (record->key == key)
            return record->text;
    return key;
}

std::wstring KCLocalization::get(const std::string& key) const
{
    return utf8ToWide(find(key));
}

std::wstring KCLocalization::get(const char* key) const
{
    return get(std::string(key ? key : ""));
}

void KCLocalization::clear()
{
    m_records.clear();
    m_count = 0;
}
