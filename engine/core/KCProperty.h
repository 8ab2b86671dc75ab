#pragma once
#include "engine/core/KS_VECTOR2.h"

#include <cstdint>
#include <string>

class KCPropertyMap;

// One setting held in all its forms at once: whichever setter ran, every
// form is filled, so readers take the form they want.
class KCProperty {
public:
    using ChangeFn = void (*)(KCPropertyMap* owner, KCProperty& property);

    // Bools are not kept apart: they read back as 1 / 0 and "1" / "0".
    // Unlike the other setters this one never notifies.
    void setBool(bool value);
    void setInt(int32_t value);
    // The text form is the signed decimal of the same 32 bits, as setInt
    // writes it; reading that text back gives the same unsigned form.
    void setUInt(uint32_t value);
    // The integer forms take the float truncated toward zero (the low 32 bits
    // of a 64-bit truncation); NaN and values past the 64-bit range give 0.
    void setFloat(float value);
    // Every form is parsed from the text; a form that does not parse is 0.
    void setString(const std::string& value);

    int32_t getInt() const { return m_int; }
    uint32_t getUInt() const { return m_uint; }
    float getFloat() const { return m_float; }
    const std::string& getString() const { return m_string; }
    const KEV::KS_VECTOR2& getPoint() const { return m_point; }
    bool getBool() const { return m_int != 0; }

    void setCallback(KCPropertyMap* owner, ChangeFn fn)
    {
        m_callbackArg = owner;
        m_callback = fn;
    }
    KCPropertyMap* callbackArg() const { return m_callbackArg; }
    ChangeFn callback() const { return m_callback; }

private:
    void setNumbers(int32_t i, uint32_t u, float f, std::string text);
    void notify();

    int32_t m_int = 0;
    uint32_t m_uint = 0;
    float m_float = 0.0f;
    std::string m_string;
    KEV::KS_VECTOR2 m_point;
    KCPropertyMap* m_callbackArg = nullptr;
    ChangeFn m_callback = nullptr;
};
