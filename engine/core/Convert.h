#pragma once
// Text, value and colour conversions shared by every description reader,
// plus colour packing and a little 2-D geometry (callback records are in
// KCAppCallback.h, included here for the readers that make them). Numbers
// are read and written in the classic "C" form whatever the process locale.
#include "engine/base/KCAppCallback.h"
#include "engine/core/KS_COLORf.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/core/KS_VECTOR2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct KCVertex;

// ---- splitting -------------------------------------------------------------

// Splits at every delimiter character. A leading delimiter gives an empty
// first part; a trailing one gives no empty last part; an empty text gives no
// parts. With dropDelimiter clear each part keeps its delimiter at the end.
std::vector<std::string> splitToList(char delimiter, bool dropDelimiter, const std::string& text);
// splitToList with the delimiters dropped.
std::vector<std::string> splitString(const std::string& text, char delimiter);
// The same with a delimiter string; an empty delimiter gives the whole text.
std::vector<std::string> splitByString(const std::string& text, const std::string& delimiter);
// Every backslash turned into a forward slash (paths).
std::string replaceAll(const std::string& text);

// ---- parsers (parts separated by single blanks; a part that is no number
// reads as 0; too few parts leave the destination unchanged) ---------------

void parseVector2(const std::string& text, KEV::KS_VECTOR2& out);
void parsePoint2i(const std::string& text, int& x, int& y);
void parseVector3(const std::string& text, float* xyz);
// Four decimals alpha, red, green, blue, each modulo 256, packed ARGB.
void parseColorARGB(const std::string& text, uint32_t& color);
// Position xyz, hot spot xyz, rotation xyz, scale xyz.
void parseTransform(const std::string& text, KEV::KS_TRANSFORM3_AUTO& block);
// Hexadecimal ARGB ("FF808080" is opaque grey); values past 32 bits saturate.
uint32_t parseHexColor(const std::string& text);

// The leading number of a text, as the C library's atoi / atof read it
// (0 when there is none); integers saturate at the int range.
int parseIntPart(const std::string& text);
float parseFloatPart(const std::string& text);

// ---- value <-> text ----------------------------------------------------------

std::string toString(int value);
std::string toString(unsigned value);
// Six significant digits: 2.5 gives "2.5", 1.0 gives "1".
std::string toString(float value);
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

// ---- colours ---------------------------------------------------------------------

// Each channel: 0 at or below 0 (and for NaN), 255 at or above 1, else
// trunc(c * 255 + 0.5); alpha in the top byte, blue in the lowest.
uint32_t packColorFloat(const KEV::KS_COLORf& color);
void setVertexColor(KCVertex* vertices, int count, uint32_t color);

// ---- geometry ----------------------------------------------------------------------

using KEVPoint3 = std::array<float, 3>;
KEVPoint3 cubicBezier3(float t, const KEVPoint3& p0, const KEVPoint3& p1, const KEVPoint3& p2,
                       const KEVPoint3& p3);
// The angle from a to b in (0, 2 pi]; 2 pi when either vector is zero.
float angleBetween2(const KEV::KS_VECTOR2& a, const KEV::KS_VECTOR2& b);
