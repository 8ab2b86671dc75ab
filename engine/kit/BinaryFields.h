#pragma once
// The fields of the kit's binary records (profiles, hearts, trophies,
// store items).
#include <cstdint>
#include <iosfwd>
#include <string>

// Little-endian fields of the binary records. Nothing is written once the
// stream has failed; a failed read leaves the value alone.
namespace KEV::binary {
void writeU8(std::ostream& out, uint8_t value);
void writeU32(std::ostream& out, uint32_t value);
void writeU64(std::ostream& out, uint64_t value);
void writeF32(std::ostream& out, float value);
void writeF64(std::ostream& out, double value);
// Byte count (4 bytes) then the bytes.
void writeText(std::ostream& out, const std::string& text);
bool readU8(std::istream& in, uint8_t& value);
bool readU32(std::istream& in, uint32_t& value);
bool readU64(std::istream& in, uint64_t& value);
bool readF32(std::istream& in, float& value);
bool readF64(std::istream& in, double& value);
// A stated length past the end of the stream fails the stream; the bytes
// are read in slices, so a damaged length never allocates gigabytes.
bool readText(std::istream& in, std::string& text);
} // namespace KEV::binary
