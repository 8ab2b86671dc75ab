/*
 * Provides locale-independent text-to-number conversions that saturate instead of wrapping, plus a
 * little-endian binary format for streams. Parsing uses the classic locale, so the decimal point
 * is always '.'. Integers are stored least significant byte first, floats by their bit pattern,
 * and text as a 32-bit length followed by its bytes. Writers do nothing on a failed stream and
 * readers return false once it fails, so a run of calls can be checked at the end.
 */
#include "engine/kit/KitSupport.h"

#include "engine/core/ClassicLocale.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <locale>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>

namespace KEV::kit {

std::string formatG(double value)
{
    // A stream's default float form is "%g" with six significant digits.
    std::ostringstream out;
    // The classic locale keeps '.' and no grouping whatever the global locale: 0.1 gives "0.1" and
    // 1234567.0 gives "1.23457e+06".
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

const char* flagText(bool value) { return value ? "true" : "false"; }

int64_t parseInt64(const char* text)
{
    errno = 0;
    // A null pointer is read as empty text, which parses as 0.
    const long long v = strtoll_l(text ? text : "", nullptr, 10, classicLocale());
    return static_cast<int64_t>(v);  // strtoll saturates on overflow
}

int32_t parseInt32(const char* text)
{
    const int64_t v = parseInt64(text);
    // Clamped after the 64-bit parse: "3000000000" gives INT32_MAX.
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

uint32_t parseUInt32(const char* text)
{
    const char* s = text ? text : "";
    // Leading whitespace is skipped here so the sign can be seen before strtoull handles it.
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    const bool negative = *s == '-';
    errno = 0;
    const unsigned long long v = strtoull_l(s, nullptr, 10, classicLocale());
    // strtoull negates a leading minus itself, so negating again recovers the magnitude: "-5"
    // gives 5.
    const unsigned long long magnitude = negative ? 0ull - v : v;
    // An out-of-range parse, or a magnitude above 4294967295 such as "-4294967296", gives
    // UINT32_MAX.
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return UINT32_MAX;
    // A negative input wraps in 32 bits: "-1" gives 4294967295 and "-5" gives 4294967291.
    return static_cast<uint32_t>(negative ? 0u - static_cast<uint32_t>(magnitude)
                                          : static_cast<uint32_t>(magnitude));
}

double parseDouble(const char* text)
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
    // Values at or below -2^63 give INT64_MIN, which equals -2^63 exactly.
    if (seconds <= -9223372036854775808.0)
        return INT64_MIN;
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int64_t>(seconds);
}

} // namespace KEV::kit

namespace KEV::binary {

namespace {

template <typename U>
void writeLittle(std::ostream& out, U value)
{
    if (!out)
        return;
    char bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out.write(bytes, sizeof(U));
}

template <typename U>
bool readLittle(std::istream& in, U& value)
{
    if (!in)
        return false;
    unsigned char bytes[sizeof(U)];
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof(U)))
        return false;
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    value = v;
    return true;
}

} // namespace

void writeU8(std::ostream& out, uint8_t value) { writeLittle(out, value); }
void writeU32(std::ostream& out, uint32_t value) { writeLittle(out, value); }
void writeU64(std::ostream& out, uint64_t value) { writeLittle(out, value); }
// Floats travel as their raw bit pattern, so they read back bit for bit.
void writeF32(std::ostream& out, float value) { writeLittle(out, std::bit_cast<uint32_t>(value)); }
void writeF64(std::ostream& out, double value) { writeLittle(out, std::bit_cast<uint64_t>(value)); }

void writeText(std::ostream& out, const std::string& text)
{
    // A size that cannot fit the 32-bit prefix fails the stream rather than writing a truncated
    // length.
    if (text.size() > UINT32_MAX) {
        out.setstate(std::ios::failbit);
        return;
    }
    writeU32(out, static_cast<uint32_t>(text.size()));
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool readU8(std::istream& in, uint8_t& value) { return readLittle(in, value); }
bool readU32(std::istream& in, uint32_t& value) { return readLittle(in, value); }
bool readU64(std::istream& in, uint64_t& value) { return readLittle(in, value); }

bool readF32(std::istream& in, float& value)
{
    uint32_t bits = 0;
    if (!readLittle(in, bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool readF64(std::istream& in, double& value)
{
    uint64_t bits = 0;
    if (!readLittle(in, bits))
        return false;
    value = std::bit_cast<double>(bits);
    return true;
}

bool readText(std::istream& in, std::string& text)
{
    uint32_t length = 0;
    if (!readU32(in, length))
        return false;
    std::string bytes;
    // Reading in 8 KiB slices means a length prefix larger than the stream holds fails at the
    // first short read instead of reserving the whole length up front.
    constexpr uint32_t kSlice = 8 * 1024;
    char slice[kSlice];
    while (length > 0) {
        const uint32_t n = length < kSlice ? length : kSlice;
        if (!in.read(slice, n))
            return false;
        bytes.append(slice, n);
        length -= n;
    }
    // text changes only on success; a failed read leaves it as it was.
    text = std::move(bytes);
    return true;
}

} // namespace KEV::binary
