#pragma once
// Text and binary forms shared by the kit's persistent records (profiles,
// hearts, trophies, store items). Numbers never follow the process locale.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/core/XmlValues.h"

namespace pugi {
class xml_attribute;
}

namespace KEV::kit {

// The number as printf's "%g" writes it: 50.0 gives "50", 35.5 "35.5".
std::string formatG(double value);
// A flag attribute (XmlValues.h: pugixml's as_bool).
using ::readFlag;
const char* flagText(bool value);  // "true" / "false"

// The leading base-10 integer of a text (0 when none), saturating at the
// type's range.
int32_t parseInt32(const char* text);
int64_t parseInt64(const char* text);
// As strtoul reads it into 32 bits: a leading "-" negates modulo 2^32, a
// magnitude past 32 bits saturates.
uint32_t parseUInt32(const char* text);
// The leading decimal number (0.0 when none).
double parseDouble(const char* text);
// Seconds as a whole number: truncated toward zero; NaN gives 0 and values
// past the 64-bit range saturate.
int64_t truncateSeconds(double seconds);

} // namespace KEV::kit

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
