#include "engine/base/WideText.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at `p`, moving `p` past it; kReplacement for a
// sequence that is not valid UTF-8, and `p` then moves on by one byte only,
// so that decoding resynchronises at the next byte.
char32_t decodeOne(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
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
    if (!ok)
        return kReplacement;
    p += extra;
    return code;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The characters an XML 1.0 document may hold (as themselves or as a
// character reference): no control character but tab, line feed and
// carriage return, and neither U+FFFE nor U+FFFF.
bool allowedInXml(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text)
        appendUtf8(out, static_cast<char32_t>(static_cast<uint32_t>(wc)));
    return out;
}

std::u32string utf8ToCodePoints(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end)
        out.push_back(decodeOne(p, end));
    return out;
}

char32_t nextCodePoint(const char*& at, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    const char32_t c = decodeOne(p, reinterpret_cast<const unsigned char*>(end));
    at = reinterpret_cast<const char*>(p);
    return c;
}

std::wstring utf8ToWide(const std::string& text)
{
    const std::u32string codes = utf8ToCodePoints(text);
    return std::wstring(codes.begin(), codes.end());
}

bool isXmlText(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char* at = p;
        const char32_t c = decodeOne(p, end);
        // A replacement character that was written as one is text like any other.
        if (!allowedInXml(c) || (c == kReplacement && p - at == 1))
            return false;
    }
    return true;
}

std::string toXmlText(const std::string& text)
{
    if (isXmlText(text))
        return text;
    std::string out;
    out.reserve(text.size() + 8);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const char32_t c = decodeOne(p, end);
        appendUtf8(out, allowedInXml(c) ? c : kReplacement);
    }
    return out;
}
