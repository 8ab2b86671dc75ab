/*
 * Tests how KCRenderer batches work and when it flushes to the backend, using the
 * RecordingRenderer fixture. Its drawQuad helper submits 10 by 10 quads under a given state word,
 * and the recorder logs backend draws, state messages, point-sprite chunks and device textures.
 * Draws reach the recorder only when the batch flushes: at endFrame or flush, on a change of
 * texture or of a state that matters, or when the next submission would not fit. The tests also
 * cover refused submissions, how the primitive field is read, the camera bit, point sprites sent
 * in chunks through a 4096-entry ring, and a texture deleted on another thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/RecordingRenderer.h"

namespace {

using Batching = kevtest::RecordingRenderer;
namespace RS = KCRenderState;

// The second quad's indices are offset by its first vertex, 4. drawCalls counts the two
// submissions, while flushes counts the one backend draw.
TEST_F(Batching, TwoQuadsWithSameTextureAndStateAreOneIndexedDrawAtTheEndOfTheFrame)
{
    KCTexture* tex = renderer->createTexture(4, 4);
    drawQuad(tex, kQuadState);
    drawQuad(tex, kQuadState);
    EXPECT_TRUE(rec->draws.empty());
    ASSERT_EQ(renderer->endFrame(), 1);

    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& d = rec->draws[0];
    EXPECT_EQ(d.primitive, KCRenderBackend::PrimTriangles);
    EXPECT_EQ(d.primitiveCount, 4);
    EXPECT_EQ(d.vertices.size(), 8u);
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(d.texture, tex->id);
    EXPECT_NE(tex->id, 0u);
    EXPECT_EQ(renderer->drawCalls(), 2u);
    EXPECT_EQ(renderer->flushes(), 1u);
}

// Switching to texture b flushes a's eight vertices at once. b's quad starts a new batch, so its
// indices begin again at 0.
TEST_F(Batching, AnotherTextureFlushesTheQuadsBefore)
{
    KCTexture* a = renderer->createTexture(4, 4);
    KCTexture* b = renderer->createTexture(4, 4);
    drawQuad(a, kQuadState);
    drawQuad(a, kQuadState);
    drawQuad(b, kQuadState);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices.size(), 8u);
    EXPECT_EQ(rec->draws[0].texture, a->id);
    renderer->endFrame();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[1].texture, b->id);
    EXPECT_EQ(rec->draws[1].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

// Adding the Antialias bit, which the test name calls bit 18, keeps the batch. Additive flushes it
// and counts as exactly one state change.
TEST_F(Batching, AnotherStateFlushesButBit18DoesNot)
{
    KCTexture* tex = renderer->createTexture(4, 4);
    drawQuad(tex, kQuadState);
    drawQuad(tex, kQuadState | RS::Antialias);
    EXPECT_TRUE(rec->draws.empty());
    const uint32_t changes = renderer->stateChanges();
    drawQuad(tex, kQuadState | RS::Additive);
    EXPECT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(renderer->stateChanges(), changes + 1);
}

// 2048 quads fill the 8192 vertices exactly without flushing. One more quad would overflow, so the
// full batch (4096 triangles) goes first and the new quad's 4 vertices are left pending.
TEST_F(Batching, TheBatchIsFlushedBeforeItWouldExceed8192Vertices)
{
    KCTexture* tex = renderer->createTexture(4, 4);
    drawQuad(tex, kQuadState, 2048);
    EXPECT_EQ(renderer->pendingVertices(), 8192);
    EXPECT_TRUE(rec->draws.empty());
    drawQuad(tex, kQuadState, 1);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices.size(), 8192u);
    EXPECT_EQ(rec->draws[0].primitiveCount, 4096);
    EXPECT_EQ(renderer->pendingVertices(), 4);
    renderer->endFrame();
    for (const auto& d : rec->draws)
        EXPECT_LE(d.vertices.size(), 8192u);
}

// Every refused case leaves nothing pending and counts no draw call. In the last case index 3
// points past vertices 0 to 2.
TEST_F(Batching, SubmissionsLargerThanTheBuffersOrPointingPastTheirVerticesAreRefused)
{
    KCTexture* tex = renderer->createTexture(4, 4);
    std::vector<KCVertex> many(8193);
    std::vector<uint16_t> manyIndices(KCRenderer::kIndexCapacity + 1, 0);
    const uint16_t pastTheEnd[3] = {0, 1, 3};
    struct Case {
        const char* name;
        int vertices;
        const uint16_t* indices;
        int indexCount;
    } cases[] = {
        {"8193 vertices", 8193, nullptr, 0},
        {"negative vertex count", -4, nullptr, 0},
        {"too many indices", 3, manyIndices.data(), KCRenderer::kIndexCapacity + 1},
        {"negative index count", 3, manyIndices.data(), -1},
        {"index past the vertices", 3, pastTheEnd, 3},
    };
    for (const Case& c : cases) {
        renderer->drawQuads(many.data(), tex, kQuadState, c.vertices, c.indices, c.indexCount);
        EXPECT_EQ(renderer->pendingVertices(), 0) << c.name;
        EXPECT_EQ(renderer->pendingIndices(), 0) << c.name;
        EXPECT_EQ(renderer->drawCalls(), 0u) << c.name;
    }
    // The largest submissions that fit are taken.
    renderer->drawQuads(many.data(), tex, kQuadState, 8192, nullptr, 0);
    EXPECT_EQ(renderer->pendingVertices(), 8192);
    // Adding 3 vertices to a full 8192 forces the earlier batch out, which is the single draw; the
    // new indices fill the index buffer exactly.
    renderer->drawQuads(many.data(), tex, kQuadState, 3, manyIndices.data(), KCRenderer::kIndexCapacity);
    EXPECT_EQ(renderer->pendingIndices(), KCRenderer::kIndexCapacity);
    EXPECT_EQ(rec->draws.size(), 1u);
}

TEST_F(Batching, ANullStateWordDrawsNothing)
{
    drawQuad(renderer->createTexture(4, 4), 0);
    EXPECT_EQ(renderer->pendingVertices(), 0);
    EXPECT_EQ(renderer->drawCalls(), 0u);
}

// The matrix is applied as each quad is submitted, so both quads share one batch yet keep
// different positions: vertex 2 is at (110, 60), and the second quad's vertex 2 (index 6) is at
// (10, 10).
TEST_F(Batching, PositionsAreTransformedOnSubmission)
{
    renderer->setTransformMatrix(matrixTranslation(100.0f, 50.0f, 0.0f));
    drawQuad(nullptr, kQuadState);
    renderer->setTransformMatrix(matrixIdentity());
    drawQuad(nullptr, kQuadState);
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& v = rec->draws[0].vertices;
    EXPECT_FLOAT_EQ(v[2].x, 110.0f);
    EXPECT_FLOAT_EQ(v[2].y, 60.0f);
    EXPECT_FLOAT_EQ(v[6].x, 10.0f);
    EXPECT_FLOAT_EQ(v[6].y, 10.0f);
}

TEST_F(Batching, WithoutTheTexturedBitNoTextureIsBound)
{
    KCTexture* tex = renderer->createTexture(4, 4);
    drawQuad(tex, kQuadState & ~RS::Textured);
    renderer->flush();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].texture, 0u);
    EXPECT_EQ(renderer->currentTexture(), nullptr);
}

// From 4 vertices and 6 indices: indexed, there is one point per index, 6 / 2 lines and 6 / 3
// triangles. Without indices, 4 vertices give 4 points, 2 lines and 1 triangle (4 / 3 truncated).
// Point sprites and field value 5 draw nothing, but each flush is still counted.
TEST_F(Batching, ThePrimitiveFieldDecidesWhatIsDrawn)
{
    struct Case {
        uint32_t primitive;
        bool indexed;
        KCRenderBackend::Primitive kind;
        int count;
    } cases[] = {
        {RS::PrimPoints, true, KCRenderBackend::PrimPoints, 6},
        {RS::PrimLines, true, KCRenderBackend::PrimLines, 3},
        {RS::PrimTriangles, true, KCRenderBackend::PrimTriangles, 2},
        {RS::PrimPoints, false, KCRenderBackend::PrimPoints, 4},
        {RS::PrimLines, false, KCRenderBackend::PrimLines, 2},
        {RS::PrimTriangles, false, KCRenderBackend::PrimTriangles, 1},
        {RS::PrimPointSprites, true, KCRenderBackend::PrimTriangles, 0},
        {5u, true, KCRenderBackend::PrimTriangles, 0},
    };
    const auto v = quadVertices();
    const auto idx = quadIndices();
    for (const Case& c : cases) {
        rec->forgetDraws();
        const uint32_t flushes = renderer->flushes();
        // Clears the primitive field of the base state and shifts the case's value into it.
        const uint32_t state = (kQuadState & ~RS::PrimitiveMask) | (c.primitive << RS::PrimitiveShift);
        renderer->drawQuads(v.data(), nullptr, state, 4, c.indexed ? idx.data() : nullptr, c.indexed ? 6 : 0);
        renderer->flush();
        EXPECT_EQ(renderer->flushes(), flushes + 1) << c.primitive;
        if (c.count == 0) {
            EXPECT_TRUE(rec->draws.empty()) << c.primitive;
            continue;
        }
        ASSERT_EQ(rec->draws.size(), 1u) << c.primitive;
        EXPECT_EQ(rec->draws[0].primitive, c.kind) << c.primitive;
        EXPECT_EQ(rec->draws[0].primitiveCount, c.count) << c.primitive;
        EXPECT_EQ(rec->draws[0].indices.empty(), !c.indexed) << c.primitive;
    }
}

// Each case first sets from, then clears the recorder so only the messages caused by moving to
// "to" remain. Most cases expect the changed fields followed by address and antialias. An address
// change lists address first, and a change in bit 18 alone sends nothing. A non-empty set counts
// as one state change.
TEST_F(Batching, StateChangesSendOnlyTheFieldsThatChanged)
{
    using S = std::vector<std::string>;
    const S always = {"address 0", "antialias 0"};
    auto with = [&](S first) {
        first.insert(first.end(), always.begin(), always.end());
        return first;
    };
    struct Case {
        uint32_t from, to;
        S sent;
    } cases[] = {
        {0x20002, 0x20006, with({"additive 1"})},
        {0x20006, 0x20002, with({"additive 0"})},
        {0x20002, 0x20003, with({"blend 0"})},
        {0x20003, 0x20002, with({})},
        {0x20001, 0x20002, with({"blend 1"})},
        {0x20012, 0x20002, with({})},            // point to point: nothing
        {0x20032, 0x20012, with({"filter 0"})},  // anisotropic to point
        {0x20002, 0x20022, with({"filter 1"})},
        {0x20002, 0x20032, with({"filter 2"})},
        {0x20002, 0x20202, with({"depth 1"})},
        {0x20002, 0x20802, with({"lighting 1"})},
        {0x20002, 0x23002, with({"pointsprites 1"})},
        {0x23002, 0x22002, with({"pointsprites 0"})},
        {0x20002, 0x38002, S{"address 3", "antialias 0"}},
        {0x20002, 0x60002, S{}},                 // bit 18 alone is no change
        {0x20002, 0x00002, with({})},            // camera only
    };
    for (const Case& c : cases) {
        renderer->setBlendMode(c.from);
        rec->forgetDraws();
        const uint32_t changes = renderer->stateChanges();
        renderer->setBlendMode(c.to);
        EXPECT_EQ(rec->states, c.sent) << std::hex << c.from << " -> " << c.to;
        EXPECT_EQ(renderer->stateChanges(), changes + (c.sent.empty() ? 0u : 1u)) << std::hex << c.to;
    }
}

// The camera choice starts at 1. Dropping the Camera bit flushes the pending quad before switching
// to camera 0, and setting it again picks 1.
TEST_F(Batching, TheCameraBitChoosesTheCameraAndFlushesFirst)
{
    EXPECT_EQ(renderer->cameraChoice(), 1);
    drawQuad(nullptr, kQuadState | RS::Camera);
    renderer->setBlendMode(kQuadState);
    EXPECT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(renderer->cameraChoice(), 0);
    renderer->setBlendMode(kQuadState | RS::Camera);
    EXPECT_EQ(renderer->cameraChoice(), 1);
}

// A particle as the particle systems keep it, as far as point sprites read it.
struct Particle {
    // The list is walked through next until a null pointer. x carries the index, so a point can be
    // traced back to its particle.
    float x = 0, y = 0, z = 0, size = 4.0f;
    uint32_t color = 0xFFFFFFFFu;
    Particle* next = nullptr;
};

// The next pointers point into the vector's own buffer. Returning it moves that buffer, so the
// links stay valid for as long as the returned vector lives.
std::vector<Particle> particleList(int n)
{
    std::vector<Particle> ps(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ps[static_cast<size_t>(i)].x = static_cast<float>(i);
        if (i + 1 < n)
            ps[static_cast<size_t>(i)].next = &ps[static_cast<size_t>(i) + 1];
    }
    return ps;
}

// 1030 particles split into 512 + 512 + 6. The cursor moves a full 512 for each chunk, even the
// short one, so it ends at 3 * 512 = 1536, not 1030.
TEST_F(Batching, ParticlesGoOutInChunksOf512AndTheRingCursorAdvances)
{
    KCTexture* tex = renderer->createTexture(8, 8);
    auto ps = particleList(1030);
    renderer->drawPointSprites(ps.data(), tex, 0x3416);
    ASSERT_EQ(rec->pointDraws.size(), 3u);
    EXPECT_EQ(rec->pointDraws[0].points.size(), 512u);
    EXPECT_EQ(rec->pointDraws[1].points.size(), 512u);
    EXPECT_EQ(rec->pointDraws[2].points.size(), 6u);
    EXPECT_EQ(rec->pointDraws[0].ringOffset, 0);
    EXPECT_EQ(rec->pointDraws[1].ringOffset, 512);
    EXPECT_EQ(rec->pointDraws[2].ringOffset, 1024);
    EXPECT_FLOAT_EQ(rec->pointDraws[2].points[5].x, 1029.0f);
    EXPECT_EQ(rec->pointDraws[0].texture, tex->id);
    EXPECT_EQ(renderer->pointCursor(), 1536);
}

// 600 particles are two chunks, 512 + 88, so each call moves the cursor by 1024; after 7 calls it
// is 7168 % 4096 = 3072.
TEST_F(Batching, ThePointRingWrapsAt4096)
{
    auto ps = particleList(600);
    for (int i = 0; i < 7; ++i) {
        renderer->drawPointSprites(ps.data(), nullptr, 0x3416);
        EXPECT_EQ(renderer->pointCursor(), ((i + 1) * 1024) % 4096);
    }
    rec->forgetDraws();
    // From 3072: chunks at 3072 and 3584, then the ring starts again.
    auto big = particleList(1030);
    renderer->drawPointSprites(big.data(), nullptr, 0x3416);
    ASSERT_EQ(rec->pointDraws.size(), 3u);
    EXPECT_EQ(rec->pointDraws[0].ringOffset, 3072);
    EXPECT_EQ(rec->pointDraws[1].ringOffset, 3584);
    EXPECT_EQ(rec->pointDraws[2].ringOffset, 0);
    // The third chunk starts the ring again at 0 and moves the cursor to 512.
    EXPECT_EQ(renderer->pointCursor(), 512);
}

// The translation (10, 20) moves the point from (1, 2) to (11, 22). Size and colour pass through
// unchanged, and the given state word becomes the current state.
TEST_F(Batching, PointSpritesAreTransformedAndCarrySizeAndColour)
{
    renderer->setTransformMatrix(matrixTranslation(10.0f, 20.0f, 0.0f));
    Particle p;
    p.x = 1.0f;
    p.y = 2.0f;
    p.size = 12.0f;
    p.color = 0x80FF0000u;
    renderer->drawPointSprites(&p, nullptr, 0x3416);
    ASSERT_EQ(rec->pointDraws.size(), 1u);
    const KCPointVertex& v = rec->pointDraws[0].points[0];
    EXPECT_FLOAT_EQ(v.x, 11.0f);
    EXPECT_FLOAT_EQ(v.y, 22.0f);
    EXPECT_FLOAT_EQ(v.size, 12.0f);
    EXPECT_EQ(v.color, 0x80FF0000u);
    EXPECT_EQ(renderer->currentState(), 0x3416u);
}


// A loading job releases what it no longer needs while the main thread
// draws: the texture is gone for everyone at once, but the device and the
// quads batched with it are the main thread's, before its next frame.
TEST_F(Batching, ATextureDeletedOnAnotherThreadLeavesTheDeviceToTheMainThread)
{
    // The other thread sees a successful delete and isTexture turns false at once. The device
    // texture and the pending quad are left for the main thread.
    KCTexture* tex = renderer->createTexture(4, 4);
    drawQuad(tex, kQuadState);
    const uint32_t id = tex->id;
    ASSERT_NE(id, 0u);
    bool deleted = false;
    std::thread job([&] { deleted = renderer->deleteTexture(tex); });
    job.join();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(renderer->isTexture(tex));
    EXPECT_TRUE(rec->draws.empty()) << "the batch was drawn from the other thread";
    EXPECT_EQ(rec->textures.count(id), 1u) << "the device texture went on the other thread";

    // endFrame still draws the pending quad with the old id. The next beginFrame releases the
    // device texture, and a second delete reports false.
    ASSERT_EQ(renderer->endFrame(), 1);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].texture, id);
    ASSERT_EQ(renderer->beginFrame(), 1);
    EXPECT_EQ(rec->textures.count(id), 0u);
    EXPECT_FALSE(renderer->deleteTexture(tex)) << "deleted twice";
}

} // namespace
