/*
 * Tests KCQuad: its default state, how a texture region sets its size, colours and UVs (including
 * rotated regions), whether its transform is owned or borrowed, copying, picking a frame from a
 * strip, and hot-spot placement through parseHotSpot. The Quad fixture is a RecordingRenderer
 * alias: drawAt, drawPart and submit queue vertices, and after flush the recorder shows them as
 * draws. The QuadAlone tests run without a fixture and check what happens when no renderer is
 * installed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/KCQuad.h"
#include "engine/core/ValueParsers.h"
#include "support/RecordingRenderer.h"

namespace {

using Quad = kevtest::RecordingRenderer;

// Sets only the texture, size and rotation; the UV bounds keep KCTextureRegion's defaults unless
// the caller sets them.
KCTextureRegion region(KCTexture* t, float w, float h, bool rotated = false)
{
    KCTextureRegion r;
    r.texture = t;
    r.width = w;
    r.height = h;
    r.rotated = rotated;
    return r;
}

// Vertices are compared in order 0 to 3. FLOAT_EQ absorbs rounding from values such as 0.2 * 3.
void expectUV(const KCQuad& q, const float (&uv)[4][2])
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q.vertices[i].u, uv[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(q.vertices[i].v, uv[i][1]) << "vertex " << i;
    }
}

// All vertex colours are 0, so nothing shows until a texture is set. The six indices form the two
// triangles 0-1-2 and 0-2-3. The quad owns a transform with scale 1, so setHotSpot works even
// before any texture.
TEST(QuadAlone, ADefaultQuadIsInvisibleAndHasItsOwnTransform)
{
    KCQuad q;
    ASSERT_EQ(q.vertexCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.vertices[i].color, 0u);
        EXPECT_EQ(q.vertices[i].x, 0.0f);
    }
    EXPECT_EQ(q.indexCount, 6);
    const uint16_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(q.indices[i], expected[i]);
    EXPECT_EQ(q.flags, 0x2432u);
    EXPECT_EQ(q.texture, nullptr);
    ASSERT_NE(q.transform, nullptr);
    EXPECT_TRUE(q.ownsTransform());
    EXPECT_EQ(q.transform->scale[0], 1.0f);
    EXPECT_EQ(q.texRight, 1.0f);
    EXPECT_EQ(q.texBottom, 1.0f);
    // Writing through the transform before anything else is safe.
    q.setHotSpot(4, 1.0f, 2.0f);
    EXPECT_EQ(q.transform->hotspot[0], 1.0f);
}

// Width and height come from the region (40 by 20), not from the 64 by 32 texture. Vertex 2 sits
// at (w, h) and vertex 3 at (0, h), and all colours become 0xFFFFFFFF. Unrotated, the UVs run
// (l,t), (r,t), (r,b), (l,b).
TEST(QuadAlone, SetTextureTakesTheRegion)
{
    KCTexture t;
    t.width = 64;
    t.height = 32;
    KCQuad q;
    KCTextureRegion r = region(&t, 40, 20);
    r.left = 0.25f;
    r.right = 0.75f;
    r.top = 0.5f;
    r.bottom = 1.0f;
    ASSERT_EQ(q.setTexture(&r, nullptr), 1);
    EXPECT_EQ(q.texture, &t);
    EXPECT_FLOAT_EQ(q.width(), 40.0f);
    EXPECT_FLOAT_EQ(q.height(), 20.0f);
    EXPECT_FLOAT_EQ(q.vertices[2].x, 40.0f);
    EXPECT_FLOAT_EQ(q.vertices[2].y, 20.0f);
    EXPECT_FLOAT_EQ(q.vertices[3].x, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q.vertices[i].color, 0xFFFFFFFFu);
    expectUV(q, {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}});

    // When rotated, vertex i takes the unrotated UV of vertex (i + 3) % 4, so vertex 0 gets (l,b).
    r.rotated = true;
    q.setTexture(&r, nullptr);
    expectUV(q, {{0.25f, 1.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1.0f}});
}

// A null region or a null texture returns -1 before anything changes. The offered transform is not
// taken, and colour and width stay at their defaults.
TEST(QuadAlone, SetTextureWithoutATextureChangesNothing)
{
    KCQuad q;
    KEV::KS_TRANSFORM3_AUTO* own = q.transform;
    KEV::KS_TRANSFORM3_AUTO other;
    EXPECT_EQ(q.setTexture(nullptr, &other), -1);
    KCTextureRegion empty = region(nullptr, 10, 10);
    EXPECT_EQ(q.setTexture(&empty, &other), -1);
    EXPECT_EQ(q.transform, own);
    EXPECT_EQ(q.vertices[0].color, 0u);
    EXPECT_EQ(q.width(), 0.0f);
}

TEST(QuadAlone, TheTextureConstructorCoversTheWholeTexture)
{
    KCTexture t;
    t.width = 64;
    t.height = 32;
    KEV::KS_TRANSFORM3_AUTO borrowed;
    KCQuad q(&t, &borrowed);
    EXPECT_EQ(q.transform, &borrowed);
    EXPECT_FALSE(q.ownsTransform());
    EXPECT_FLOAT_EQ(q.width(), 64.0f);
    EXPECT_FLOAT_EQ(q.height(), 32.0f);
    expectUV(q, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// Passing nullptr goes back to an owned transform, which is a different object from the borrowed
// one.
TEST(QuadAlone, TransformsAreBorrowedOrOwned)
{
    KCQuad q;
    KEV::KS_TRANSFORM3_AUTO borrowed;
    q.setTransform(&borrowed);
    EXPECT_EQ(q.transform, &borrowed);
    EXPECT_FALSE(q.ownsTransform());
    q.setTransform(nullptr);
    EXPECT_NE(q.transform, &borrowed);
    EXPECT_TRUE(q.ownsTransform());
}

// A copy gets its own vertex array and a fresh copy of an owned transform, here with position 5.
// Assigning from a quad whose transform is borrowed shares that same pointer, and the target does
// not own it.
TEST(QuadAlone, CopiesHaveTheirOwnVerticesAndOwnedTransform)
{
    KCTexture t;
    t.width = 8;
    t.height = 8;
    KCQuad a(&t, nullptr);
    a.transform->position[0] = 5.0f;
    KCQuad b(a);
    EXPECT_NE(b.vertices, a.vertices);
    EXPECT_NE(b.transform, a.transform);
    EXPECT_EQ(b.transform->position[0], 5.0f);
    EXPECT_FLOAT_EQ(b.width(), 8.0f);

    KEV::KS_TRANSFORM3_AUTO shared;
    a.setTransform(&shared);
    b = a;
    EXPECT_EQ(b.transform, &shared);
    EXPECT_FALSE(b.ownsTransform());
}

// Both calls return 1; kTexturedFlag follows whether the handle is null.
TEST(QuadAlone, SetTextureHandleSwitchesTheTexturedFlag)
{
    KCTexture t;
    KCQuad q;
    EXPECT_EQ(q.setTextureHandle(nullptr), 1);
    EXPECT_EQ(q.flags & KCQuad::kTexturedFlag, 0u);
    EXPECT_EQ(q.texture, nullptr);
    EXPECT_EQ(q.setTextureHandle(&t), 1);
    EXPECT_EQ(q.flags & KCQuad::kTexturedFlag, KCQuad::kTexturedFlag);
    EXPECT_EQ(q.texture, &t);
}

// With the full 0 to 1 rectangle and 5 columns each cell is 0.2 wide. Frame 7 is 1 * 5 + 2, so
// column 2 gives u 0.4 to 0.6 and row 1 gives v 1 to 2.
TEST(QuadAlone, SetFrameShowsOneCellOfAStrip)
{
    KCQuad q;
    q.setFrame(5, 99, 7);  // column 2, one rectangle height below the top
    expectUV(q, {{0.4f, 1.0f}, {0.6f, 1.0f}, {0.6f, 2.0f}, {0.4f, 2.0f}});
    q.setFrame(13, 1, 0);
    expectUV(q, {{0.0f, 0.0f}, {1.0f / 13, 0.0f}, {1.0f / 13, 1.0f}, {0.0f, 1.0f}});

    // Inside a sub-rectangle, and turned for a rotated region.
    q.texLeft = 0.5f;
    q.texRight = 1.0f;
    q.texTop = 0.0f;
    q.texBottom = 0.5f;
    q.rotated = true;
    q.setFrame(5, 1, 1);
    expectUV(q, {{0.6f, 0.5f}, {0.6f, 0.0f}, {0.7f, 0.0f}, {0.7f, 0.5f}});
}

// setTexRect() restores the full rectangle first, so the check shows that zero and negative column
// counts leave it untouched.
TEST(QuadAlone, SetFrameWithNoColumnsDoesNothing)
{
    KCQuad q;
    q.setTexRect();
    for (int columns : {0, -3})
        q.setFrame(columns, 1, 7);
    expectUV(q, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// Codes 0 to 8 run row by row: code % 3 picks x from 0, w/2 or w, and code / 3 picks y from 0, h/2
// or h. An unknown or empty name parses as 4, the middle. The last two arguments add an offset:
// code 8 with (3, -2) gives (64 + 3, 32 - 2).
TEST(QuadAlone, HotSpotCodesPlaceTheHotSpotOnTheQuad)
{
    KCTexture t;
    t.width = 64;
    t.height = 32;
    KCQuad q(&t, nullptr);
    struct Case {
        const char* name;
        int code;
        float x, y;
    } cases[] = {{"HS_UL", 0, 0, 0},    {"HS_MU", 1, 32, 0},   {"HS_UR", 2, 64, 0},
                 {"HS_ML", 3, 0, 16},   {"HS_MID", 4, 32, 16}, {"HS_MR", 5, 64, 16},
                 {"HS_DL", 6, 0, 32},   {"HS_MD", 7, 32, 32},  {"HS_DR", 8, 64, 32}};
    for (const Case& c : cases) {
        EXPECT_EQ(parseHotSpot(c.name), c.code);
        q.setHotSpot(c.code, 0, 0);
        EXPECT_FLOAT_EQ(q.transform->hotspot[0], c.x) << c.name;
        EXPECT_FLOAT_EQ(q.transform->hotspot[1], c.y) << c.name;
    }
    EXPECT_EQ(parseHotSpot("HS_NOWHERE"), 4);
    EXPECT_EQ(parseHotSpot(""), 4);
    q.setHotSpot(8, 3, -2);
    EXPECT_FLOAT_EQ(q.transform->hotspot[0], 67.0f);
    EXPECT_FLOAT_EQ(q.transform->hotspot[1], 30.0f);
}

// The 10 by 10 quad is scaled by 2 and placed with vertex 0 at (100, 200), so vertex 2 lands at
// (120, 220). Only one draw results, with the quad's texture and six indices.
TEST_F(Quad, DrawAtPlacesOnceAndLeavesTheTransformAsItWas)
{
    KCTexture* t = renderer->createTexture(10, 10);
    KCQuad q(t, nullptr);
    KEV::KS_TRANSFORM3_AUTO& tr = *q.transform;
    tr.position[0] = 1;
    tr.position[1] = 2;
    tr.position[2] = 3;
    tr.rotation[0] = 0.5f;
    tr.rotation[2] = 0.25f;
    tr.scale[0] = 4;
    tr.scale[1] = 5;
    tr.scale[2] = 6;

    q.drawAt(100, 200, 0.0f, 2.0f, 0.0f);  // scale y 0: both axes by 2
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& v = rec->draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 100.0f);
    EXPECT_FLOAT_EQ(v[0].y, 200.0f);
    EXPECT_FLOAT_EQ(v[2].x, 120.0f);
    EXPECT_FLOAT_EQ(v[2].y, 220.0f);
    EXPECT_EQ(rec->draws[0].texture, t->id);
    EXPECT_EQ(rec->draws[0].indices.size(), 6u);

    // Afterwards x and y position, rotation and the x and y scales read as before, but position z
    // is 0 and scale z is 1.
    EXPECT_EQ(tr.position[0], 1.0f);
    EXPECT_EQ(tr.position[1], 2.0f);
    EXPECT_EQ(tr.position[2], 0.0f);
    EXPECT_EQ(tr.rotation[0], 0.5f);
    EXPECT_EQ(tr.rotation[2], 0.25f);
    EXPECT_EQ(tr.scale[0], 4.0f);
    EXPECT_EQ(tr.scale[1], 5.0f);
    EXPECT_EQ(tr.scale[2], 1.0f);
}

TEST_F(Quad, DrawAtTurnsAboutTheHotSpot)
{
    KCQuad q(renderer->createTexture(10, 10), nullptr);
    q.setHotSpot(4, 0, 0);
    q.drawAt(50, 50, 1.57079632679f, 1.0f, 1.0f);
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    // The top-left corner (-5, -5 from the hot spot) turns to (5, -5).
    EXPECT_NEAR(rec->draws[0].vertices[0].x, 55.0f, 1e-4);
    EXPECT_NEAR(rec->draws[0].vertices[0].y, 45.0f, 1e-4);
}

// The UV arguments are fractions of the quad's own rectangle: u 0.5 to 1 within 0.5 to 1.0 gives
// 0.75 to 1.0. The 8 by 16 glyph is placed at (20, 30) plus the parent's (1000, 10), giving (1020,
// 40) to (1028, 56).
TEST_F(Quad, DrawPartDrawsAGlyphUnderTheParentChain)
{
    KCQuad q(renderer->createTexture(64, 64), nullptr);
    q.texLeft = 0.5f;
    q.texRight = 1.0f;
    KEV::KS_TRANSFORM3_AUTO parent;
    parent.position[0] = 1000;
    parent.position[1] = 10;
    q.transform->parent = &parent;
    q.setHotSpot(4, 0, 0);

    q.drawPart(0.5f, 0.0f, 1.0f, 0.25f, 8, 16, 20, 30);
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& v = rec->draws[0].vertices;
    EXPECT_FLOAT_EQ(v[0].x, 1020.0f);
    EXPECT_FLOAT_EQ(v[0].y, 40.0f);
    EXPECT_FLOAT_EQ(v[2].x, 1028.0f);
    EXPECT_FLOAT_EQ(v[2].y, 56.0f);
    expectUV(q, {{0.75f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.25f}, {0.75f, 0.25f}});
    // After drawPart the hot spot reads 0 even though setHotSpot(4) was called before, and
    // position keeps the drawn x of 20.
    EXPECT_EQ(q.transform->hotspot[0], 0.0f);
    EXPECT_EQ(q.transform->position[0], 20.0f);
}

// Clearing the handle clears the textured flag, so the recorded draw binds texture 0 even though
// the quad was built with a texture.
TEST_F(Quad, AQuadWithoutTextureDrawsUntextured)
{
    KCQuad q(renderer->createTexture(10, 10), nullptr);
    q.setTextureHandle(nullptr);
    q.submit();
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].texture, 0u);
}

TEST(QuadAlone, DrawingWithoutARendererIsHarmless)
{
    // This test needs no global renderer installed, so the draws below have nowhere to go.
    ASSERT_EQ(g_renderer, nullptr);
    KCQuad q;
    q.drawAt(1, 2, 0, 1, 1);
    q.drawPart(0, 0, 1, 1, 4, 4, 0, 0);
    // With no renderer, drawAt leaves the stored position at 0.
    EXPECT_EQ(q.transform->position[0], 0.0f);
}

} // namespace
