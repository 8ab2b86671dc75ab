/*
 * A bounded wide formatter over a typed argument list, a printf wrapper fixed to the classic
 * locale, and a clock-text formatter. formatWStringV walks the format once: plain characters are
 * copied, and each directive is read into a Directive, takes the next argument and is written
 * through WideWriter, which drops whatever passes the capacity and terminates the buffer when it
 * goes out of scope. Numbers become ASCII text through to_chars, so no locale enters, and
 * putAligned fits them into the width.
 */
#include "engine/core/Format.h"

#include "engine/core/ClassicLocale.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Precision beyond this adds only zeros and would size the scratch text by
// the whim of a data file.
constexpr int kMaxPrecision = 1000;
// Saturation for widths and precisions read from the format.
constexpr int kMaxNumber = 1 << 24;

class WideWriter {
public:
    // One slot is kept for the terminator, so capacity must be at least 1; formatWStringV returns
    // before building a writer when it is 0.
    WideWriter(wchar_t* buffer, size_t capacity) : m_buffer(buffer), m_limit(capacity - 1) {}
    // Terminating in the destructor leaves the buffer terminated on every way out of
    // formatWStringV, early returns included.
    ~WideWriter() { m_buffer[m_length] = L'\0'; }

    bool full() const { return m_length >= m_limit; }
    void put(wchar_t c)
    {
        if (!full())
            m_buffer[m_length++] = c;
    }
    void putAscii(std::string_view text)
    {
        for (char c : text)
            put(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    void pad(wchar_t c, size_t count)
    {
        for (size_t i = 0; i < count && !full(); ++i)
            put(c);
    }

private:
    wchar_t* m_buffer;
    size_t m_limit;
    size_t m_length = 0;
};

struct Directive {
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
};

int readNumber(const wchar_t*& p)
{
    int n = 0;
    while (*p >= L'0' && *p <= L'9') {
        // Saturating at kMaxNumber keeps a long digit run from overflowing: "99999999999" reads as
        // 16777216.
        n = std::min(kMaxNumber, n * 10 + (*p - L'0'));
        ++p;
    }
    return n;
}

// Right-aligns text (ASCII) in the width; zero padding goes after a sign.
void putAligned(WideWriter& out, std::string_view text, const Directive& d, bool zeroPad)
{
    const size_t width = static_cast<size_t>(d.width);
    // The fill is taken from the whole text before a sign is split off, so the sign counts toward
    // the width: "-42" in width 6 gives "-00042" with zero padding and "   -42" without.
    const size_t fill = text.size() < width ? width - text.size() : 0;
    if (zeroPad && !text.empty() && (text[0] == '-' || text[0] == '+')) {
        out.put(static_cast<wchar_t>(text[0]));
        text.remove_prefix(1);
    }
    out.pad(zeroPad ? L'0' : L' ', fill);
    out.putAscii(text);
}

// The argument as a whole number, or false when it is text or missing.
bool integerOf(const KCFormatArg* arg, bool& negative, uint64_t& magnitude)
{
    if (!arg)
        return false;
    switch (arg->kind()) {
    case KCFormatArg::Kind::Signed: {
        const int64_t v = arg->asSigned();
        negative = v < 0;
        // Negating in unsigned arithmetic keeps INT64_MIN exact, as magnitude 2^63.
        magnitude = negative ? 0ull - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        return true;
    }
    case KCFormatArg::Kind::Unsigned:
        negative = false;
        magnitude = arg->asUnsigned();
        return true;
    case KCFormatArg::Kind::Real: {
        // Truncated like a C cast, but defined for every double.
        const double v = std::trunc(arg->asReal());
        // trunc of -0.5 is -0.0, which is not below zero, so it prints "0"; -3.9 prints "-3".
        negative = v < 0.0;
        const double m = std::fabs(v);
        // NaN gives 0 and magnitudes from 2^64 up saturate to the largest uint64_t.
        if (std::isnan(m))
            magnitude = 0;
        else if (m >= 18446744073709551616.0)
            magnitude = std::numeric_limits<uint64_t>::max();
        else
            magnitude = static_cast<uint64_t>(m);
        return true;
    }
    default:
        return false;
    }
}

void formatInteger(WideWriter& out, const KCFormatArg* arg, const Directive& d)
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (!integerOf(arg, negative, magnitude))
        return;
    char buf[24];
    char* p = buf;
    if (negative && magnitude != 0)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, magnitude).ptr;
    putAligned(out, std::string_view(buf, static_cast<size_t>(p - buf)), d, d.zeroPad);
}

void formatReal(WideWriter& out, const KCFormatArg* arg, const Directive& d)
{
    if (!arg)
        return;
    double v = 0.0;
    switch (arg->kind()) {
    case KCFormatArg::Kind::Real: v = arg->asReal(); break;
    case KCFormatArg::Kind::Signed: v = static_cast<double>(arg->asSigned()); break;
    case KCFormatArg::Kind::Unsigned: v = static_cast<double>(arg->asUnsigned()); break;
    default: return;
    }
    // Precision defaults to 6 and is capped at kMaxPrecision: "%.2f" of 3.14159 gives "3.14",
    // "%8.3f" of 2.5 gives "   2.500".
    const int precision = d.precision < 0 ? 6 : std::min(d.precision, kMaxPrecision);
    // Fixed notation of the largest double needs 309 digits before the point.
    std::string text(static_cast<size_t>(precision) + 320, '\0');
    const auto r = std::to_chars(text.data(), text.data() + text.size(), v,
                                 std::chars_format::fixed, precision);
    // Trims the scratch text to what to_chars wrote.
    text.resize(static_cast<size_t>(r.ptr - text.data()));
    // Like printf, infinities and NaN are padded with blanks only.
    putAligned(out, text, d, d.zeroPad && std::isfinite(v));
}

} // namespace

void formatWStringV(wchar_t* buffer, size_t capacity, const wchar_t* format, KCFormatArgs args)
{
    if (!buffer || capacity == 0 || !format)
        return;
    WideWriter out(buffer, capacity);
    size_t next = 0;
    // Arguments are handed out in order and null once they run out, so a surplus directive formats
    // nothing.
    auto takeArg = [&]() -> const KCFormatArg* { return next < args.size() ? &args[next++] : nullptr; };

    const wchar_t* p = format;
    while (*p && !out.full()) {
        if (*p != L'%') {
            out.put(*p++);
            continue;
        }
        ++p;
        Directive d;
        // Only a single '0' right after '%' asks for zero padding; an 'l' length mark is accepted
        // and ignored, so "%05.1lf" reads as zero pad, width 5, precision 1.
        if (*p == L'0') {
            d.zeroPad = true;
            ++p;
        }
        d.width = readNumber(p);
        if (*p == L'.') {
            ++p;
            d.precision = readNumber(p);
        }
        if (*p == L'l')
            ++p;
        const wchar_t conversion = *p;
        // A '%' at the end of the format ends the output there.
        if (conversion == L'\0')
            return;
        ++p;
        switch (conversion) {
        case L's': {
            const KCFormatArg* arg = takeArg();
            // A null text ends the whole output; the writer still terminates what was written.
            if (arg && arg->kind() == KCFormatArg::Kind::NullText)
                return;
            if (!arg || arg->kind() != KCFormatArg::Kind::Text)
                break;
            const std::wstring_view text = arg->asText();
            const size_t width = static_cast<size_t>(d.width);
            // Text is right-aligned with blanks; a precision has no effect on %s.
            out.pad(L' ', text.size() < width ? width - text.size() : 0);
            for (wchar_t c : text)
                out.put(c);
            break;
        }
        case L'd':
        case L'i':
        case L'u':
            formatInteger(out, takeArg(), d);
            break;
        case L'f':
            formatReal(out, takeArg(), d);
            break;
        default:
            // "%%" gives "%"; any other unknown character is copied the same way and takes no
            // argument.
            out.put(conversion);
            break;
        }
    }
}

int formatString(char* buffer, size_t size, const char* format, ...)
{
    // A null buffer forces size 0, so vsnprintf only counts the characters it would write.
    if (!buffer)
        size = 0;
    // uselocale switches only the calling thread, and the previous locale is put back right after
    // the call.
    const locale_t previous = uselocale(classicLocale());
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    uselocale(previous);
    return n;
}

std::wstring formatTime(float seconds)
{
    // Durations beyond the 32-bit range (or no number at all) must not reach
    // an undefined conversion.
    double value = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    if (value > 2147483647.0)
        value = 2147483647.0;
    if (value < -2147483648.0)
        value = -2147483648.0;
    const auto whole = static_cast<int32_t>(value);
    // The remainder of 3600 always lies between -3599 and 3599, so it fits int16_t.
    const auto rest = static_cast<int16_t>(whole % 3600);
    const auto hours = static_cast<int32_t>(value / 3600.0);
    const int minutes = rest / 60;
    const int secs = rest - minutes * 60;

    char buffer[64];
    if (hours != 0)
        std::snprintf(buffer, sizeof buffer, "%0*i:%0*i:%0*i", 2, hours, 2, minutes, 2, secs);
    else
        std::snprintf(buffer, sizeof buffer, "%0*i:%0*i", 2, minutes, 2, secs);
    const std::string narrow = buffer;
    return std::wstring(narrow.begin(), narrow.end());
}
