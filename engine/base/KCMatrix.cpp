/*
 * Builds 4 x 4 row-vector matrices from single factors and composes them with matrixMultiply, each
 * new factor going on the left so that a point passes through it first. transformToMatrix and
 * matrixOf chain translation, rotation, scaling and hot-spot offset into one matrix, and
 * matrixTransformPoint applies a result to a point.
 */
#include "engine/base/KCMatrix.h"

#include <cmath>

#include "engine/base/KS_TRANSFORM3_AUTO.h"

KCMatrix matrixIdentity()
{
    KCMatrix r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

void matrixIdentity(KCMatrix& out)
{
    out = matrixIdentity();
}

KCMatrix matrixMultiply(const KCMatrix& a, const KCMatrix& b)
{
    KCMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += b.m[i][k] * a.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

KCMatrix matrixTranslation(float x, float y, float z)
{
    KCMatrix r = matrixIdentity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

KCMatrix matrixScaling(float x, float y, float z)
{
    KCMatrix r = matrixIdentity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

namespace {

// Rotation about one axis (0 x, 1 y, 2 z), row-vector convention: about z a
// point (1, 0) goes to (cos a, sin a), which turns clockwise on a screen
// whose y points down.
KCMatrix rotation(int axis, float angle)
{
    KCMatrix r = matrixIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    // p and q are the other two axes in cyclic order: about z (2) they are x (0) and y (1), giving
    // m[0][0] = c and m[0][1] = s.
    const int p = (axis + 1) % 3, q = (axis + 2) % 3;
    r.m[p][p] = c;
    r.m[p][q] = s;
    r.m[q][p] = -s;
    r.m[q][q] = c;
    return r;
}

} // namespace

void matrixRotateXYZ(KCMatrix& m, float x, float y, float z)
{
    const float angles[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
        if (angles[axis] != 0.0f)
            m = matrixMultiply(m, rotation(axis, angles[axis]));
}

void transformToMatrix(KCMatrix& m, const KEV::KS_TRANSFORM3_AUTO& t)
{
    m = matrixMultiply(m, matrixTranslation(t.position[0], t.position[1], t.position[2]));
    matrixRotateXYZ(m, t.rotation[0], t.rotation[1], t.rotation[2]);
    m = matrixMultiply(m, matrixScaling(t.scale[0], t.scale[1], t.scale[2]));
    // Multiplied in last, so a point meets it first: with nothing else set, a hot spot of (10, 5)
    // maps the point (10, 5) to the origin.
    m = matrixMultiply(m, matrixTranslation(-t.hotspot[0], -t.hotspot[1], 0.0f));
}

KCMatrix matrixOf(const KEV::KS_TRANSFORM3_AUTO& transform)
{
    KCMatrix m = matrixIdentity();
    transformToMatrix(m, transform);
    return m;
}

void matrixTransformPoint(const KCMatrix& m, float& x, float& y, float& z)
{
    const float px = x, py = y, pz = z;
    // The translation row is added unscaled because w is taken as 1.
    x = px * m.m[0][0] + py * m.m[1][0] + pz * m.m[2][0] + m.m[3][0];
    y = px * m.m[0][1] + py * m.m[1][1] + pz * m.m[2][1] + m.m[3][1];
    z = px * m.m[0][2] + py * m.m[1][2] + pz * m.m[2][2] + m.m[3][2];
}
