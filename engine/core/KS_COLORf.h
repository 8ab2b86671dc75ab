#pragma once

namespace KEV {

// A colour as four floats, each 0..1.
struct KS_COLORf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Channel-wise arithmetic, so that colours blend like any other value
// (start + (end - start) * f).
inline KS_COLORf operator+(const KS_COLORf& x, const KS_COLORf& y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline KS_COLORf operator-(const KS_COLORf& x, const KS_COLORf& y)
{
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
inline KS_COLORf operator*(const KS_COLORf& x, float f)
{
    return {x.r * f, x.g * f, x.b * f, x.a * f};
}

} // namespace KEV
