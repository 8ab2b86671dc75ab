#pragma once
// Numbers read from and written to text, always in the classic "C" form
// whatever the process locale (a decimal comma would break every
// description and profile file).
#include <cstdint>
#include <string>

// ---- leading numbers (text after the number is ignored; 0 when there is
// none; a null text reads as empty) ------------------------------------------

// As the C library's atoi reads it; saturates at the int range.
int parseIntPart(const std::string& text);
int64_t parseInt64Part(const char* text);
// As strtoul reads it into 32 bits, in the given base: a leading "-" negates
// modulo 2^32, a magnitude past 32 bits saturates.
uint32_t parseUInt32Part(const char* text, int base = 10);
// As atof reads it, into a float or a double.
float parseFloatPart(const std::string& text);
double parseDoublePart(const char* text);

// Seconds as a whole number: truncated toward zero; NaN gives 0 and values
// past the 64-bit range saturate.
int64_t truncateSeconds(double seconds);

// ---- value <-> text ----------------------------------------------------------

std::string toString(int value);
std::string toString(unsigned value);
// As printf's "%g" writes it, six significant digits: 2.5 gives "2.5", 1.0
// gives "1", 35.5 "35.5".
std::string toString(double value);
// "1" / "0".
std::string toString(bool value);
std::wstring toWString(int value);
std::wstring toWString(unsigned value);

// Reads a leading number (text after it is ignored); false when none could
// be read, and then the value is what the stream reading left (0 or a limit).
bool fromString(const std::string& text, int& value);
bool fromString(const std::string& text, unsigned& value);
bool fromString(const std::string& text, unsigned long& value);
bool fromString(const std::string& text, float& value);
int stringToInt(const std::string& text);
// "true" / "false" exactly; anything else is read as an integer, not 0 = true.
bool stringToBool(const std::string& text);
