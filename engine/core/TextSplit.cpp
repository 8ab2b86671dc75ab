/*
 * Splits text at a character or string delimiter through one helper, and turns backslashes into
 * slashes.
 */
#include "engine/core/TextSplit.h"

namespace {

std::vector<std::string> splitAt(const std::string& text, const std::string& delimiter,
                                 bool dropDelimiter)
{
    std::vector<std::string> parts;
    // An empty delimiter would match everywhere, so the text comes back whole.
    if (delimiter.empty()) {
        if (!text.empty())
            parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    // Stopping once start reaches the end is why a trailing delimiter adds no empty part; "a,,b"
    // still gives "a", "", "b".
    while (start < text.size()) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        // With dropDelimiter clear the part runs through the delimiter, so "a,b" gives "a," and
        // "b".
        const size_t end = dropDelimiter ? at : at + delimiter.size();
        parts.push_back(text.substr(start, end - start));
        start = at + delimiter.size();
    }
    return parts;
}

} // namespace

std::vector<std::string> splitToList(char delimiter, bool dropDelimiter, const std::string& text)
{
    return splitAt(text, std::string(1, delimiter), dropDelimiter);
}

std::vector<std::string> splitString(const std::string& text, char delimiter)
{
    return splitAt(text, std::string(1, delimiter), true);
}

std::vector<std::string> splitByString(const std::string& text, const std::string& delimiter)
{
    return splitAt(text, delimiter, true);
}

std::string replaceAll(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}
