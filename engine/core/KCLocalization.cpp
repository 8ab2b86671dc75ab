/*
 * Builds a key-to-text table from spreadsheet rows and looks texts up in it by linear search. Each
 * element row becomes one record; its keyColumn and textColumn cells give the key and the text.
 */
#include "engine/core/KCLocalization.h"

namespace {

// The first text or CDATA child of the cell's first element.
std::string cellText(pugi::xml_node cell)
{
    // A cell with no element child yields an empty node, whose children loop runs zero times, so
    // the text is empty.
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

void KCLocalization::build(pugi::xml_node firstRow)
{
    int32_t number = 0;
    for (pugi::xml_node row = firstRow; row; row = row.next_sibling()) {
        if (!isElement(row))
            continue;
        auto record = std::make_unique<Record>();
        // Rows are counted among element siblings only, so whitespace or comment nodes between
        // rows leave no gap in the numbering.
        record->row = ++number;
        int32_t position = 0;
        for (pugi::xml_node cell : row.children()) {
            if (!isElement(cell))
                continue;
            ++position;
            // A row with fewer cells than a column keeps that field's "Value not loaded" default;
            // when keyColumn equals textColumn, both fields take the same cell.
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
