/*
 * Tests G_SPRITE, a textured quad with its own or a borrowed transform. vertexStorage holds four
 * corners with position, color and u/v, load reads them from XML children, and acquireTexture and
 * releaseTexture take and return a reference through the resource manager. draw submits the quad
 * under the world transform, and hitTest checks a point or the mouse. RecordingRenderer exposes
 * the submitted vertices, and drawtest::refs counts references on each file.
 */
#include <gtest/gtest.h>

#include "DrawableTestSupport.h"
#include "engine/core/G_SPRITE.h"
#include "engine/base/KCInput.h"

using KEV::G_SPRITE;

// A new sprite names its file but holds only the default texture. Width and height -1 mark a size
// not yet known, so the far corner sits at (-1, -1).
TEST(G_SPRITE, NewSpriteHoldsTheDefaultTextureAndNoSize)
{
    drawtest::RecordingRenderer r;
    G_SPRITE s("ball.png");
    EXPECT_EQ(s.texture, r.renderer->defaultTexture());
    EXPECT_FALSE(s.holdsTexture());
    EXPECT_EQ(s.hotSpot, 4u);
    EXPECT_EQ(s.flags, 0x2432u);
    ASSERT_NE(s.transform, nullptr);
    EXPECT_FLOAT_EQ(s.transform->scale[0], 1.0f);
    // No size until the texture is acquired.
    EXPECT_FLOAT_EQ(s.vertexStorage[2].x, -1.0f);
    EXPECT_FLOAT_EQ(s.vertexStorage[2].y, -1.0f);
    EXPECT_EQ(s.vertexStorage[0].color, 0xFFFFFFFFu);
}

TEST(G_SPRITE, LoadReadsEveryElement)
{
    pugi::xml_document doc;
    // The FILE child wins over the TEXTURE attribute. HS_DR puts the hot spot at the bottom-right
    // corner (64, 32) of the 64 x 32 sprite.
    G_SPRITE s(drawtest::parse(doc, R"(<S TEXTURE="ignored.png">
        <FILE>ball.png</FILE>
        <HOT_SPOT>HS_DR</HOT_SPOT>
        <POS>10 20</POS>
        <SIZE>64 32</SIZE>
        <COLOR>128 255 0 16</COLOR>
        <TEXEL>0.25 0 0.5 1</TEXEL>
    </S>)"));
    EXPECT_EQ(s.textureName(), "ball.png");
    EXPECT_EQ(s.hotSpot, 8u);
    EXPECT_FLOAT_EQ(s.transform->position[0], 10.0f);
    EXPECT_FLOAT_EQ(s.transform->position[1], 20.0f);
    EXPECT_FLOAT_EQ(s.width, 64.0f);
    EXPECT_FLOAT_EQ(s.vertexStorage[2].x, 64.0f);
    EXPECT_FLOAT_EQ(s.vertexStorage[2].y, 32.0f);
    EXPECT_FLOAT_EQ(s.transform->hotspot[0], 64.0f);
    EXPECT_FLOAT_EQ(s.transform->hotspot[1], 32.0f);
    // COLOR "128 255 0 16" packs in the given order into one byte each: 0x80, 0xFF, 0x00, 0x10.
    EXPECT_EQ(s.vertexStorage[3].color, 0x80FF0010u);
    EXPECT_FLOAT_EQ(s.vertexStorage[0].u, 0.25f);
    EXPECT_FLOAT_EQ(s.vertexStorage[1].u, 0.5f);
    EXPECT_FLOAT_EQ(s.vertexStorage[2].v, 1.0f);
}

TEST(G_SPRITE, LoadFallsBackAndLeavesShortTextsAlone)
{
    pugi::xml_document doc;
    G_SPRITE s;
    // Elements with too few numbers leave their defaults: position 0, size -1, white color, u 1.
    // With no FILE child the TEXTURE attribute gives the name, and the lowercase hs_ur is not
    // recognised.
    ASSERT_TRUE(s.load(drawtest::parse(doc, R"(<S TEXTURE="attr.png">
        <HOT_SPOT>hs_ur</HOT_SPOT><POS>5</POS><SIZE>7</SIZE><COLOR>1 2</COLOR><TEXEL>0.5</TEXEL>
        <TRANSFORM>1 2 3</TRANSFORM></S>)")));
    EXPECT_EQ(s.textureName(), "attr.png");
    EXPECT_EQ(s.hotSpot, 4u);  // unknown names are the centre
    EXPECT_FLOAT_EQ(s.transform->position[0], 0.0f);
    EXPECT_FLOAT_EQ(s.width, -1.0f);
    EXPECT_EQ(s.vertexStorage[0].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(s.vertexStorage[1].u, 1.0f);
    EXPECT_FALSE(s.load(pugi::xml_node()));
}

TEST(G_SPRITE, AppliedTextureGivesTheSizeWhenNoneWasSet)
{
    drawtest::RecordingRenderer r;
    G_SPRITE s;
    // With no size set, the texture's 40 x 20 pixels become the size and the centre hot spot moves
    // to x 20. A size set beforehand is kept.
    s.applyTexture(r.texture(40, 20));
    EXPECT_FLOAT_EQ(s.width, 40.0f);
    EXPECT_FLOAT_EQ(s.vertexStorage[2].y, 20.0f);
    EXPECT_FLOAT_EQ(s.transform->hotspot[0], 20.0f);

    G_SPRITE sized;
    sized.setSize(10.0f, 10.0f);
    sized.applyTexture(r.texture(40, 20));
    EXPECT_FLOAT_EQ(sized.width, 10.0f);

    // Half the pixels of the texture are covered by a 20 x 10 sprite.
    sized.setSize(20.5f, 10.0f);
    // The 20.5 width counts as 20 whole pixels, so u reaches 20 / 40 = 0.5 rather than 0.5125.
    sized.fitTexCoords();
    EXPECT_FLOAT_EQ(sized.vertexStorage[2].u, 0.5f);
    EXPECT_FLOAT_EQ(sized.vertexStorage[2].v, 0.5f);
}

TEST(G_SPRITE, DrawSubmitsUnderTheWorldTransform)
{
    drawtest::RecordingRenderer r;
    KEV::KS_TRANSFORM3_AUTO parent;
    parent.position[0] = 100.0f;
    parent.position[1] = 50.0f;
    G_SPRITE s;
    s.setSize(64.0f, 32.0f);  // hot spot at the centre (32, 16)
    s.transform->position[0] = 10.0f;
    s.transform->position[1] = 20.0f;
    s.transform->parent = &parent;
    // Top-left is parent plus position minus hot spot: 100 + 10 - 32 = 78 and 50 + 20 - 16 = 54.
    // Adding the 64 x 32 size gives (142, 86). draws() flushes the pending batch first.
    s.draw();
    const auto& draws = r.draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 78.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 54.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].x, 142.0f);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].y, 86.0f);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST(G_SPRITE, HitTestIncludesTheRightAndBottomEdges)
{
    G_SPRITE s;
    // With hot spot code 0 the position is the top-left corner, so the sprite covers x 100..110
    // and y 200..205 with both ends counted.
    s.setHotSpotCode(0);
    s.setSize(10.0f, 5.0f);
    s.transform->position[0] = 100.0f;
    s.transform->position[1] = 200.0f;
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{100, 200, true},   {110, 205, true},  {105, 202, true},
                          {99.9f, 200, false}, {110.1f, 205, false}, {110, 205.1f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(s.hitTest(c.x, c.y), c.inside) << c.x << "," << c.y;

    // The argument-free hitTest reads the mouse through g_input. The pointer is cleared again
    // because input is local to this test.
    KCInput input;
    g_input = &input;
    input.mouse.x = 110;
    input.mouse.y = 205;
    EXPECT_TRUE(s.hitTest());
    input.mouse.x = 111;
    EXPECT_FALSE(s.hitTest());
    g_input = nullptr;
}

TEST(G_SPRITE, CopiesOwnTheirTransformOrShareABorrowedOne)
{
    G_SPRITE a("a.png");
    a.setSize(8.0f, 4.0f);
    a.transform->position[0] = 3.0f;
    a.setColor(0x11223344u);
    // A copy gets its own transform holding the same values, with the name and size. Vertices are
    // rebuilt, so the color set on a is not carried over.
    G_SPRITE b(a);
    EXPECT_NE(b.transform, a.transform);
    EXPECT_FLOAT_EQ(b.transform->position[0], 3.0f);
    EXPECT_EQ(b.textureName(), "a.png");
    EXPECT_FLOAT_EQ(b.vertexStorage[2].x, 8.0f);
    EXPECT_EQ(b.vertexStorage[0].color, 0xFFFFFFFFu);  // vertices are rebuilt

    KEV::KS_TRANSFORM3_AUTO shared;
    G_SPRITE c;
    c.setTransform(&shared);
    G_SPRITE d;
    // Assigning from a sprite with a borrowed transform shares the same pointer and leaves
    // ownsTransform false.
    d = c;
    EXPECT_EQ(d.transform, &shared);
    EXPECT_FALSE(d.ownsTransform);

    G_SPRITE& self = a;
    a = self;
    EXPECT_EQ(a.textureName(), "a.png");
    EXPECT_FLOAT_EQ(a.transform->position[0], 3.0f);
}

TEST(G_SPRITE, TextureReferencesAcrossAcquireReleaseCopyAndRename)
{
    drawtest::RecordingRenderer r;
    kevtest::ResourceSandbox sandbox;
    sandbox.write("ball.png", drawtest::makePng(32, 16));
    sandbox.write("box.png", drawtest::makePng(8, 8));
    sandbox.manager().mount("");

    // Sprites are made on the heap so that each delete happens at a chosen point in the reference
    // count trace below.
    auto* s = new G_SPRITE("ball.png");
    s->acquireTexture();
    EXPECT_TRUE(s->holdsTexture());
    EXPECT_EQ(drawtest::refs("ball.png"), 1);
    EXPECT_FLOAT_EQ(s->width, 32.0f);  // the texture's size, taken on acquisition
    EXPECT_FLOAT_EQ(s->vertexStorage[2].y, 16.0f);
    EXPECT_FLOAT_EQ(s->transform->hotspot[0], 16.0f);
    // A second acquire on a sprite that already holds its texture takes no extra reference.
    s->acquireTexture();
    EXPECT_EQ(drawtest::refs("ball.png"), 1);

    // A copy of a holding sprite takes its own reference, and assignment returns the target's old
    // texture before taking the source's, giving ball.png 3.
    auto* copy = new G_SPRITE(*s);
    EXPECT_EQ(copy->texture, s->texture);
    EXPECT_EQ(drawtest::refs("ball.png"), 2);
    G_SPRITE assigned("box.png");
    assigned.acquireTexture();
    assigned = *s;  // gives box.png back, takes ball.png
    EXPECT_EQ(drawtest::refs("box.png"), 0);
    EXPECT_EQ(drawtest::refs("ball.png"), 3);

    copy->setTextureName("box.png");  // held: swapped at once
    EXPECT_EQ(drawtest::refs("ball.png"), 2);
    EXPECT_EQ(drawtest::refs("box.png"), 1);
    // Deleting the copy returns its box.png reference. Deleting s, which no longer holds, changes
    // no count, so ball.png falls to 0 only when assigned releases.
    delete copy;
    EXPECT_EQ(drawtest::refs("box.png"), 0);

    s->releaseTexture();
    EXPECT_EQ(s->texture, r.renderer->defaultTexture());
    EXPECT_EQ(drawtest::refs("ball.png"), 1);
    s->setTextureName("box.png");  // not held: only the name changes
    EXPECT_EQ(drawtest::refs("box.png"), 0);
    delete s;
    assigned.releaseTexture();
    EXPECT_EQ(drawtest::refs("ball.png"), 0);

    G_SPRITE missing("nothing.png");
    // A file the manager cannot find leaves the default texture and the unknown size -1.
    missing.acquireTexture();
    EXPECT_EQ(missing.texture, r.renderer->defaultTexture());
    EXPECT_FLOAT_EQ(missing.width, -1.0f);
}

TEST(G_SPRITE, SpriteFileBuildsAnAnchoredSprite)
{
    kevtest::ResourceSandbox sandbox;
    sandbox.write("cursor.xml", "<cursor><file>arrow.png</file></cursor>");
    sandbox.write("empty.xml", "<cursor/>");
    sandbox.manager().mount("");

    std::unique_ptr<G_SPRITE> sprite;
    ASSERT_TRUE(loadSpriteFile("cursor.xml", sprite));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->textureName(), "arrow.png");
    EXPECT_EQ(sprite->hotSpot, 0u);
    EXPECT_EQ(drawtest::refs("cursor.xml"), 0);  // given back

    sprite->setHotSpotCode(4);
    EXPECT_TRUE(loadSpriteFile("cursor.xml", sprite));  // an existing sprite is renamed
    EXPECT_EQ(sprite->hotSpot, 0u);
    EXPECT_FALSE(loadSpriteFile("empty.xml", sprite));
    EXPECT_FALSE(loadSpriteFile("absent.xml", sprite));
}
