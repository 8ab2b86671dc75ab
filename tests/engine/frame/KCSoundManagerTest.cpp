#include "engine/core/KCResourceManager.h"
#include "engine/platform/KCSoundData.h"
#include "engine/frame/KCSoundManager.h"
#include "support/ResourceSandbox.h"
#include "support/SoundFixtures.h"
#include "engine/platform/WaveSoundFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

using namespace kevtest;

namespace {

pugi::xml_document parse(const char* text)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text));
    return doc;
}

std::string asText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(SoundManagerXmlTest, ReadsGroupsSoundsAndTheirAttributes)
{
    const auto doc = parse(R"(<sound>
        <group name="sounds">
            <s name="a" path="data a.ogg" streamed="1" looped="no" cnt_buffers="3"/>
            <s name="b" path="b.ogg" streamed="yes" looped="T"/>
            <s name="c" path="c.ogg" streamed="n" looped="true" cnt_buffers="12abc"/>
            <s name="d" path="d.ogg" streamed="" looped="false" cnt_buffers="-2"/>
            <s name="e" streamed="Yes" looped="0" cnt_buffers="0x10"/>
            <s name="a" path="second a.ogg"/>
        </group>
        <group name="music"><t name="x" path="x.ogg"/></group>
        <group name="music"><t name="y" path="y.ogg"/><t name="z" path="z.ogg"/></group>
    </sound>)");
    KCSoundManager manager;
    EXPECT_EQ(manager.findGroup("sounds"), nullptr); // no groups yet
    EXPECT_EQ(manager.loadGroup(doc.child("sound")), 1);
    ASSERT_EQ(manager.groups().size(), 2u);

    struct Expect {
        const char* name;
        const char* path;
        int streamed;
        int looped;
        int buffers;
    };
    const Expect expected[] = {
        {"a", "second a.ogg", 0, 0, 0}, // the later sound of that name
        {"b", "b.ogg", 1, 1, 0},
        {"c", "c.ogg", 0, 1, 12},
        {"d", "d.ogg", 0, 0, -2},
        {"e", "", 1, 0, 0},
    };
    KCSoundGroup* sounds = manager.findGroup("sounds");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->sounds.size(), std::size(expected));
    EXPECT_EQ(sounds->volume, 1.0f);
    EXPECT_EQ(sounds->active, 0);
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const KCSound* s = sounds->find(e.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, e.name);
        EXPECT_EQ(s->path, e.path);
        EXPECT_EQ(s->streamed, e.streamed);
        EXPECT_EQ(s->looped, e.looped);
        EXPECT_EQ(s->bufferCount, e.buffers);
        EXPECT_EQ(s->data, nullptr);
    }
    EXPECT_EQ(sounds->find("f"), nullptr);

    // The later group of a name replaces the earlier one whole.
    KCSoundGroup* music = manager.findGroup("music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->find("x"), nullptr);
    EXPECT_NE(music->find("z"), nullptr);
    EXPECT_EQ(manager.findGroup("Music"), nullptr);

    // Without data nothing plays, and a group without sounds does not start.
    EXPECT_EQ(manager.play("b"), -1);
    EXPECT_EQ(manager.play("nothing"), -1);
    KCSoundManager empty;
    empty.loadGroup(parse(R"(<sound><group name="none"/></sound>)").child("sound"));
    EXPECT_EQ(empty.play("b"), -1); // no group "sounds"
    EXPECT_EQ(empty.findGroup("none")->start(), -1);
    EXPECT_EQ(empty.findGroup("none")->active, 0);

    manager.clear();
    EXPECT_TRUE(manager.groups().empty());
    EXPECT_EQ(manager.findGroup("sounds"), nullptr);
}

namespace {

// A folder repository "snd" holding the sound description and its Ogg files,
// on a real device writing to the wave file.
class SoundManagerTest : public WaveSoundTest {
protected:
    void SetUp() override
    {
        WaveSoundTest::SetUp();
        m_sandbox = std::make_unique<ResourceSandbox>();
        m_sandbox->write("snd/sound.xml", R"(<root><sound>
            <group name="sounds">
                <s name="click" path="snd click.ogg" streamed="y"/>
                <s name="loop" path="loop.ogg" looped="1"/>
                <s name="shared" path="click.ogg" streamed="true"/>
                <s name="gone" path="missing.ogg"/>
            </group>
            <group name="music">
                <s name="1st" path="one.ogg" streamed="1"/>
                <s name="2nd" path="two.ogg"/>
            </group>
        </sound></root>)");
        m_sandbox->write("snd/click.ogg", asText(oggTone(2, kRate, 0.2, 0.6f)));
        m_sandbox->write("snd/loop.ogg", asText(oggTone(2, kRate, 0.3, 0.2f)));
        m_sandbox->write("snd/one.ogg", asText(oggTone(2, kRate, 0.15, 0.6f)));
        m_sandbox->write("snd/two.ogg", asText(oggTone(2, kRate, 0.15, 0.2f)));
        ASSERT_EQ(g_resourceManager->mount("snd"), 1);
        pugi::xml_document* doc = g_resourceManager->loadXml(g_resourceManager->getByName("sound.xml"));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(m_manager.loadGroup(doc->child("root").child("sound")), 1);
        m_sounds = m_manager.findGroup("sounds");
        m_music = m_manager.findGroup("music");
        ASSERT_TRUE(m_sounds && m_music);
    }
    void TearDown() override
    {
        m_manager.clear();
        m_sandbox.reset();
        WaveSoundTest::TearDown();
    }

    int refs(const char* name) { return g_resourceManager->getByName(name)->refCount; }

    std::unique_ptr<ResourceSandbox> m_sandbox;
    KCSoundManager m_manager;
    KCSoundGroup* m_sounds = nullptr;
    KCSoundGroup* m_music = nullptr;
};

} // namespace

TEST_F(SoundManagerTest, AcquiresDataThroughTheResourceManagerAndReleasesIt)
{
    EXPECT_EQ(m_manager.acquireData(m_sounds->sounds), 1);
    KCSoundData* click = m_sounds->find("click")->data;
    ASSERT_NE(click, nullptr);
    // "streamed" selects the whole sound in one buffer; the description
    // gives the looped flag.
    EXPECT_TRUE(click->whole());
    EXPECT_FALSE(click->looped());
    KCSoundData* loop = m_sounds->find("loop")->data;
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(loop->whole());
    EXPECT_TRUE(loop->looped());
    // The same file under two names is loaded once and counted twice.
    EXPECT_EQ(m_sounds->find("shared")->data, click);
    EXPECT_EQ(refs("click.ogg"), 2);
    EXPECT_EQ(refs("loop.ogg"), 1);
    EXPECT_EQ(m_sounds->find("gone")->data, nullptr);
    EXPECT_EQ(m_manager.play("gone"), -1);

    // A second acquire leaves sounds that have data alone.
    m_manager.acquireData(m_sounds->sounds);
    EXPECT_EQ(refs("click.ogg"), 2);

    m_manager.releaseData(m_sounds->sounds);
    EXPECT_EQ(refs("click.ogg"), 0);
    EXPECT_EQ(refs("loop.ogg"), 0);
    EXPECT_EQ(m_sounds->find("click")->data, click); // the pointers stay

    // Clearing the descriptions leaves the data to the resource manager.
    m_manager.clear();
    EXPECT_EQ(g_resourceManager->getByName("click.ogg")->sound, click);
    EXPECT_EQ(g_soundDevice->soundCount(), 2u);
}

// What the game asks of a sound through the manager (it never touches the
// platform's sound data itself): how long a sound plays, and, at exit,
// every source and buffer of a group freed while the data still exists.
TEST_F(SoundManagerTest, TellsASoundsLengthAndFreesTheGroupsSources)
{
    m_manager.acquireData(m_sounds->sounds);
    EXPECT_NEAR(m_sounds->find("click")->length(), 0.2f, 0.01f);
    EXPECT_NEAR(m_sounds->find("loop")->length(), 0.3f, 0.01f);
    EXPECT_EQ(m_sounds->find("gone")->length(), 0.0f); // no data

    KCSoundData* click = m_sounds->find("click")->data;
    KCSoundData* loop = m_sounds->find("loop")->data;
    startThread();
    EXPECT_EQ(m_manager.play("loop"), 1);
    EXPECT_EQ(m_manager.play("click"), 1);
    ASSERT_TRUE(loop->hasSource() && click->hasSource());
    m_manager.freeSources(m_sounds->sounds);
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(loop->hasSource());
    EXPECT_FALSE(click->hasSource());
    // The data itself stays with the resource manager.
    EXPECT_EQ(refs("loop.ogg"), 1);
    EXPECT_EQ(m_sounds->find("loop")->data, loop);
    m_manager.releaseData(m_sounds->sounds);
}

TEST_F(SoundManagerTest, PlaysByNameAtTheGroupVolume)
{
    m_manager.acquireData(m_sounds->sounds);
    KCSoundData* click = m_sounds->find("click")->data;
    KCSoundData* loop = m_sounds->find("loop")->data;
    startThread();

    // Silenced: nothing plays, and raising the volume again only reaches
    // sounds that have a source.
    m_manager.setGroupVolume(m_sounds, 0.0f);
    EXPECT_EQ(m_manager.play("click"), 1);
    EXPECT_FALSE(click->isPlaying());
    m_manager.setGroupVolume(m_sounds, 0.5f);
    EXPECT_FALSE(click->isPlaying());
    EXPECT_EQ(click->gain(), 1.0f);

    EXPECT_EQ(m_manager.play("click"), 1);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(click->gain(), 0.5f);
    ASSERT_TRUE(waitUntilSilent(click, 2000ms));

    // A playing sound follows a new group volume at once.
    EXPECT_EQ(m_manager.play("loop"), 1);
    std::this_thread::sleep_for(200ms);
    m_manager.setGroupVolume(m_sounds, 1.0f);
    std::this_thread::sleep_for(200ms);
    loop->stop();

    const auto wav = finish();
    const auto heard = wav.heard();
    // The click at half its level, then the loop at half and then full.
    EXPECT_NEAR(wav.rms(heard.first + 480, kRate / 10), sineRms(0.3), 0.03);
    const size_t loopStart = heard.first + kRate / 5 + kRate / 20; // after the click and a gap
    const auto loopHeard = [&] {
        WavData rest = wav;
        rest.samples.erase(rest.samples.begin(), rest.samples.begin() + loopStart * 2);
        return rest.heard(0.02);
    }();
    const size_t at = loopStart + loopHeard.first;
    const size_t end = loopStart + loopHeard.end;
    ASSERT_GT(end - at, size_t(kRate) * 3 / 10);
    EXPECT_NEAR(wav.rms(at + 480, kRate / 10), sineRms(0.1), 0.02);
    EXPECT_NEAR(wav.rms(end - kRate / 10, kRate / 20), sineRms(0.2), 0.02);
}

TEST_F(SoundManagerTest, PlaylistMovesOnWithinTheIntervalAndWraps)
{
    m_manager.acquireData(m_music->sounds);
    KCSoundData* one = m_music->find("1st")->data;
    KCSoundData* two = m_music->find("2nd")->data;
    ASSERT_TRUE(one && two);
    m_manager.setEnabled(true);
    m_manager.setInterval(2.5f);
    m_manager.setElapsed(0.0f);
    startThread();

    // Not started: the service passes it by.
    ASSERT_TRUE(m_music->sounds.size() == 2);
    g_frameDt = 0.5f;
    for (int i = 0; i < 5; ++i)
        m_manager.update();
    EXPECT_FALSE(one->isPlaying());

    EXPECT_EQ(m_music->start(), 1);
    EXPECT_EQ(m_music->active, 1);
    EXPECT_EQ(m_music->current(), m_music->find("1st"));
    EXPECT_TRUE(one->isPlaying());
    ASSERT_TRUE(waitUntilSilent(one, 2000ms));

    // The finished track is followed by the next within 2.5 s of frame time.
    for (int i = 0; i < 4; ++i)
        m_manager.update();
    EXPECT_FALSE(two->isPlaying());
    EXPECT_FLOAT_EQ(m_manager.elapsed(), 2.0f);
    m_manager.update();
    EXPECT_EQ(m_manager.elapsed(), 0.0f);
    EXPECT_TRUE(two->isPlaying());
    EXPECT_EQ(m_music->current(), m_music->find("2nd"));

    // While it plays the step keeps it; after the last comes the first.
    for (int i = 0; i < 5; ++i)
        m_manager.update();
    EXPECT_EQ(m_music->current(), m_music->find("2nd"));
    ASSERT_TRUE(waitUntilSilent(two, 2000ms));
    for (int i = 0; i < 5; ++i)
        m_manager.update();
    EXPECT_EQ(m_music->current(), m_music->find("1st"));
    EXPECT_TRUE(one->isPlaying());
    ASSERT_TRUE(waitUntilSilent(one, 2000ms));

    // Switched off, the service does nothing.
    m_manager.setEnabled(false);
    for (int i = 0; i < 10; ++i)
        m_manager.update();
    EXPECT_FALSE(two->isPlaying());

    // Heard: the loud first track, the quiet second, the first again.
    const auto wav = finish();
    const auto heard = wav.heard();
    EXPECT_NEAR(wav.rms(heard.first + 480, kRate / 10), sineRms(0.6), 0.04);
    WavData rest = wav;
    const size_t afterFirst = heard.first + kRate * 3 / 20 + kRate / 100;
    rest.samples.erase(rest.samples.begin(), rest.samples.begin() + afterFirst * 2);
    const auto second = rest.heard();
    EXPECT_NEAR(rest.rms(second.first + 480, kRate / 10), sineRms(0.2), 0.03);
}
