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
