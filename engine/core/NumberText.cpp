/*
 * Turns text into numbers and numbers into text in the classic C locale. The leading-number
 * readers wrap the locale-taking strto functions and clamp results to the target type, while
 * fromString and toString use classic-imbued streams or std::to_chars.
 */
#include "engine/core/NumberText.h"

#include "engine/core/ClassicLocale.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

// ---- leading numbers ----------------------------------------------------------

int parseIntPart(const std::string& text)
{
    // Read as long long first so that out-of-range values can be clamped: "99999999999" gives
    // INT_MAX.
    const long long v = strtoll_l(text.c_str(), nullptr, 10, classicLocale());
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

int64_t parseInt64Part(const char* text)
{
    // strtoll saturates on overflow.
    return static_cast<int64_t>(strtoll_l(text ? text : "", nullptr, 10, classicLocale()));
}

uint32_t parseUInt32Part(const char* text, int base)
{
    // Read as the 32-bit strtoul the values were written for: a magnitude
    // past 32 bits saturates instead of losing its top, a "-" negates.
    const char* s = text ? text : "";
    // Whitespace is skipped here only to see whether a minus sign follows.
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    const bool negative = *s == '-';
    // Cleared so that an ERANGE left by an earlier call is not taken for this one.
    errno = 0;
    const unsigned long long v = strtoull_l(s, nullptr, base, classicLocale());
    // strtoull negates a "-" value itself, so 0 - v recovers the magnitude: "-1" reads as 2^64 -
    // 1, magnitude 1, result 4294967295.
    const unsigned long long magnitude = negative ? 0ull - v : v;
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return UINT32_MAX;
    return static_cast<uint32_t>(negative ? 0ull - magnitude : magnitude);
}

float parseFloatPart(const std::string& text)
{
    return strtof_l(text.c_str(), nullptr, classicLocale());
}

double parseDoublePart(const char* text)
{
    return strtod_l(text ? text : "", nullptr, classicLocale());
}

int64_t truncateSeconds(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    // 2^63 is exact in a double; anything at or past it saturates.
    if (seconds >= 9223372036854775808.0)
        return INT64_MAX;
    if (seconds <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(seconds);
}

// ---- value <-> text ----------------------------------------------------------

namespace {

template <class T>
std::string integerText(T value)
{
    // 24 characters hold any 64-bit integer with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::wstring widen(const std::string& ascii)
{
    // Copies char by char, which suits only ASCII such as digits and a sign.
    return std::wstring(ascii.begin(), ascii.end());
}

template <class T>
bool readNumber(const std::string& text, T& value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    // Fails when no number could be read at the start.
    return !in.fail() && !in.bad();
}

} // namespace

std::string toString(int value) { return integerText(value); }
std::string toString(unsigned value) { return integerText(value); }
std::string toString(bool value) { return value ? "1" : "0"; }
std::wstring toWString(int value) { return widen(integerText(value)); }
std::wstring toWString(unsigned value) { return widen(integerText(value)); }

std::string toString(double value)
{
    // A stream's default floating form is "%g" with six significant digits.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool fromString(const std::string& text, int& value) { return readNumber(text, value); }
bool fromString(const std::string& text, unsigned& value) { return readNumber(text, value); }
bool fromString(const std::string& text, unsigned long& value) { return readNumber(text, value); }
bool fromString(const std::string& text, float& value) { return readNumber(text, value); }

int stringToInt(const std::string& text)
{
    int value = 0;
    // Text with no leading number gives 0.
    return fromString(text, value) ? value : 0;
}

bool stringToBool(const std::string& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    // So "2" is true and "abc" false.
    return stringToInt(text) != 0;
}
