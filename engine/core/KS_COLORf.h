#pragma once

namespace KEV {

// A colour as four floats, each 0..1.
struct KS_COLORf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

} // namespace KEV
