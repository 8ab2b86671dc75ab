/*
 * Encodes and decodes fixed-width integers, floats and length-prefixed strings as little-endian
 * bytes on standard streams, whatever the host's byte order. Floats travel as the bit pattern of
 * the unsigned integer of the same size, and each reader reports failure instead of changing its
 * output.
 */
#include "engine/kit/BinaryFields.h"

#include <bit>
#include <istream>
#include <ostream>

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
    // A short read fails here, before value is touched.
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
void writeF32(std::ostream& out, float value) { writeLittle(out, std::bit_cast<uint32_t>(value)); }
void writeF64(std::ostream& out, double value) { writeLittle(out, std::bit_cast<uint64_t>(value)); }

void writeText(std::ostream& out, const std::string& text)
{
    // A string too long for the 32-bit count fails the stream and writes nothing.
    if (text.size() > UINT32_MAX) {
        out.setstate(std::ios::failbit);
        return;
    }
    writeU32(out, static_cast<uint32_t>(text.size()));
    // If the count could not be written, the bytes are not written either.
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
    constexpr uint32_t kSlice = 8 * 1024;
    char slice[kSlice];
    // A length past the stream's end fails at the first short slice, having allocated no more than
    // the stream held.
    while (length > 0) {
        const uint32_t n = length < kSlice ? length : kSlice;
        if (!in.read(slice, n))
            return false;
        bytes.append(slice, n);
        length -= n;
    }
    // Assigned only on success, so a failed read leaves text as it was.
    text = std::move(bytes);
    return true;
}

} // namespace KEV::binary
