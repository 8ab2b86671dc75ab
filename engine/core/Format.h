#pragma once
// The engine's wide formatter, which builds every number label on screen.
//
// Arguments travel as a typed list, so a template that asks for more or
// other arguments than it was given (a data file with a stray "%s") formats
// nothing for that directive instead of reading memory it does not own.
// Callers keep the printf-like form: formatWString(buf, n, L"%d / %s", 3, name).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class KCFormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Real, Text, NullText };

    template <std::integral T>
    KCFormatArg(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = value;
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = value;
        }
    }
    template <std::floating_point T>
    KCFormatArg(T value) : m_kind(Kind::Real), m_real(static_cast<double>(value)) {}
    KCFormatArg(const wchar_t* text)
        : m_kind(text ? Kind::Text : Kind::NullText), m_text(text ? text : L"") {}
    KCFormatArg(const std::wstring& text) : m_kind(Kind::Text), m_text(text) {}
    KCFormatArg(std::wstring_view text) : m_kind(Kind::Text), m_text(text) {}
    KCFormatArg(std::nullptr_t) : m_kind(Kind::NullText) {}
    // Narrow text has no place in a wide label.
    KCFormatArg(const char*) = delete;

    Kind kind() const { return m_kind; }
    int64_t asSigned() const { return m_signed; }
    uint64_t asUnsigned() const { return m_unsigned; }
    double asReal() const { return m_real; }
    std::wstring_view asText() const { return m_text; }

private:
    Kind m_kind;
    union {
        int64_t m_signed;
        uint64_t m_unsigned;
        double m_real = 0.0;
    };
    std::wstring_view m_text;
};

using KCFormatArgs = std::span<const KCFormatArg>;

// Formats into buffer (capacity in characters, terminator included; output
// stops silently at the limit). Directives: "%" [0] [width] [.precision] [l]
// then s, d, i, u or f; any other character after "%" is copied as it is.
// A null text argument ends the output at once. A missing argument or one of
// the other kind (text for a number, a number for text) formats as nothing.
// Numbers convert among themselves: d, i and u print the argument's true
// value (a negative stays negative), a real truncated toward zero; f takes
// integers as reals. Numbers always use the classic "C" form.
void formatWStringV(wchar_t* buffer, size_t capacity, const wchar_t* format, KCFormatArgs args);

template <class... A>
void formatWString(wchar_t* buffer, size_t capacity, const wchar_t* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0) {
        formatWStringV(buffer, capacity, format, KCFormatArgs());
    } else {
        const KCFormatArg list[] = {KCFormatArg(args)...};
        formatWStringV(buffer, capacity, format, KCFormatArgs(list));
    }
}

// The standard formatted print into a caller's buffer, numbers always in the
// classic "C" form. Returns what vsnprintf returns.
int formatString(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A duration as a clock text: "mm:ss", or "hh:mm:ss" from one hour on.
std::wstring formatTime(float seconds);
