#pragma once
#include <string>

// UTF-8 <-> wide text (wchar_t holds one UTF-32 code point on Linux).
//
// Both directions accept any input. From UTF-8, a byte sequence that is not
// valid (a stray continuation byte, a truncated sequence, an overlong form, a
// surrogate or a value past U+10FFFF) becomes U+FFFD and decoding goes on at
// the next byte. To UTF-8, a wide character that is no Unicode scalar value is
// written as U+FFFD.
std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);
// The code points of UTF-8 text, malformed sequences as utf8ToWide takes them.
std::u32string utf8ToCodePoints(const std::string& text);
// The code point of UTF-8 text that starts at `at` (before `end`), moving
// `at` past it; a malformed sequence is U+FFFD and `at` moves on by one
// byte, as utf8ToWide takes it. For reading only as much of a text as is
// needed.
char32_t nextCodePoint(const char*& at, const char* end);

// Text an XML document may hold, as every strict reader takes it: valid
// UTF-8 without the control characters XML does not allow (all below U+0020
// but tab, line feed and carriage return) nor U+FFFE and U+FFFF. toXmlText
// replaces each malformed byte sequence and each such character by U+FFFD
// (text that is fine comes back unchanged); isXmlText tells whether there is
// anything to replace.
bool isXmlText(const std::string& text);
std::string toXmlText(const std::string& text);
