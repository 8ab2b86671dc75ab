/*
 * Keeps one setting's integer, unsigned, float, text and point forms in step. Each public setter
 * derives every form from its argument and writes them all through setNumbers. Except for setBool,
 * each setter then calls notify, so the owner's callback learns of the change; with no callback
 * set, notify does nothing.
 */
#include "engine/core/KCProperty.h"

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"

#include <cmath>
#include <utility>

void KCProperty::notify()
{
    if (m_callback)
        m_callback(m_callbackArg, *this);
}

void KCProperty::setNumbers(int32_t i, uint32_t u, float f, std::string text)
{
    m_int = i;
    m_uint = u;
    m_float = f;
    m_string = std::move(text);
    // The point is parsed only from text, so every other setter resets it to zero; setString
    // overwrites it right after this call.
    m_point = KEV::KS_VECTOR2{};
}

void KCProperty::setBool(bool value)
{
    setNumbers(value ? 1 : 0, value ? 1u : 0u, value ? 1.0f : 0.0f, toString(value));
}

void KCProperty::setInt(int32_t value)
{
    setNumbers(value, static_cast<uint32_t>(value), static_cast<float>(value), toString(value));
    notify();
}

void KCProperty::setUInt(uint32_t value)
{
    // Example: 0xFFFFFFFF keeps its bits as -1, so the signed form is -1 and the text is "-1".
    const int32_t bits = static_cast<int32_t>(value);
    setNumbers(bits, value, static_cast<float>(value), toString(bits));
    notify();
}

void KCProperty::setFloat(float value)
{
    // A 64-bit truncation is defined only inside the int64 range; outside it
    // (and for NaN) the integer forms are 0.
    int64_t truncated = 0;
    if (std::fabs(value) < 9223372036854775808.0f)
        truncated = static_cast<int64_t>(value);
    const uint32_t low = static_cast<uint32_t>(truncated);
    setNumbers(static_cast<int32_t>(low), low, value, toString(value));
    notify();
}

void KCProperty::setString(const std::string& value)
{
    unsigned u = 0;
    if (!fromString(value, u))
        u = 0;
    float f = 0.0f;
    if (!fromString(value, f))
        f = 0.0f;
    setNumbers(stringToInt(value), u, f, value);
    parseVector2(value, m_point);
    notify();
}
