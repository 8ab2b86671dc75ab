#pragma once

namespace KEV {
struct KS_TRANSFORM3_AUTO;
}

// A 4 x 4 matrix in row-vector convention: a point is multiplied from the
// left (p' = p x M), so the translation sits in the last row, m[3][0..2].
struct KCMatrix {
    float m[4][4] = {};

    bool operator==(const KCMatrix&) const = default;
};

// The identity matrix.
KCMatrix matrixIdentity();
void matrixIdentity(KCMatrix& out);

// b x a: the second argument is applied after the first, so
// `m = matrixMultiply(m, f)` puts the factor f on the left of m, and a point
// goes through f before m.
KCMatrix matrixMultiply(const KCMatrix& a, const KCMatrix& b);

// m := Rx x m, then Ry x m, then Rz x m (angles in radians; a zero angle is
// skipped). A point is thus turned about z, then y, then x, then goes through m.
void matrixRotateXYZ(KCMatrix& m, float x, float y, float z);

// m := T(-hot spot x, -hot spot y, 0) x S(scale) x Rz x Ry x Rx x T(position) x m:
// a point is moved by minus the hot spot, scaled, turned, moved to the
// position, then goes through the old m. The parent link is not followed.
void transformToMatrix(KCMatrix& m, const KEV::KS_TRANSFORM3_AUTO& transform);
// The transform's own matrix: identity, then transformToMatrix.
KCMatrix matrixOf(const KEV::KS_TRANSFORM3_AUTO& transform);

// Single factors, row-vector convention.
KCMatrix matrixTranslation(float x, float y, float z);
KCMatrix matrixScaling(float x, float y, float z);

// Transforms a point (w = 1, no perspective divide).
void matrixTransformPoint(const KCMatrix& m, float& x, float& y, float& z);
