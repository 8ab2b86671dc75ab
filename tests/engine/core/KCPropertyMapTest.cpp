/*
 * Tests how a KCProperty converts between its int, uint, float, string and point readings, and how
 * KCPropertyMap stores properties by key. For the map it checks listener calls, fallback values
 * for absent keys, copying, and loading and saving through pugixml elements that carry key and
 * value attributes. Each test checks the readings with expectForms against a Forms value. Recorder
 * is handed to setListener as an argument and callback pair and logs each call. parse loads an XML
 * literal for the load and save tests.
 */
#include <gtest/gtest.h>

#include "engine/core/KCPropertyMap.h"

#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The value each getter should return after a single setter; px and py are the two halves of
// getPoint.
struct Forms {
    int32_t i;
    uint32_t u;
    float f;
    std::string text;
    float px, py;
};

// Checks all six readings at once; SCOPED_TRACE tags any failure with the case name, so a failure
// inside the table loop shows which case broke.
void expectForms(const KCProperty& p, const Forms& want, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(p.getInt(), want.i);
    EXPECT_EQ(p.getUInt(), want.u);
    EXPECT_EQ(p.getFloat(), want.f);
    EXPECT_EQ(p.getString(), want.text);
    EXPECT_EQ(p.getPoint().x, want.px);
    EXPECT_EQ(p.getPoint().y, want.py);
}

// Records every listener call.
struct Recorder {
    std::vector<std::string> keys;
    std::vector<const KCPropertyMap*> owners;

    // Static so it fits the plain function-pointer listener slot; arg comes back as the Recorder,
    // and callbackArg identifies the owning map, which the copy test relies on.
    static void onChange(void* arg, const std::string& key, KCProperty& p)
    {
        auto* self = static_cast<Recorder*>(arg);
        self->keys.push_back(key);
        self->owners.push_back(p.callbackArg());
    }
};

// Uses EXPECT rather than ASSERT, so a malformed literal marks the test failed but still returns
// the empty document.
pugi::xml_document parse(const char* xml)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml));
    return doc;
}

} // namespace

// Worked cases: setUInt(4294967295) reads back as int -1, its text is the signed "-1", and as a
// float it becomes the nearest float 4294967296. For 2^33 + 1024 the int is 1024, the low 32 bits
// of the truncated value. -2.7 truncates toward zero to -2. A string yields numbers from its
// leading number, and a point only when it holds two numbers.
TEST(Property, SettersFillEveryForm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*set)(KCProperty&);
        Forms want;
    } cases[] = {
        {"bool true", [](KCProperty& p) { p.setBool(true); }, {1, 1, 1.0f, "1", 0, 0}},
        {"bool false", [](KCProperty& p) { p.setBool(false); }, {0, 0, 0.0f, "0", 0, 0}},
        {"int", [](KCProperty& p) { p.setInt(-5); }, {-5, 0xFFFFFFFBu, -5.0f, "-5", 0, 0}},
        {"uint", [](KCProperty& p) { p.setUInt(4294967295u); },
         {-1, 4294967295u, 4294967296.0f, "-1", 0, 0}},
        {"float", [](KCProperty& p) { p.setFloat(-2.7f); },
         {-2, static_cast<uint32_t>(-2), -2.7f, "-2.7", 0, 0}},
        {"float past 32 bits", [](KCProperty& p) { p.setFloat(8589935616.0f); }, // 2^33 + 1024
         {1024, 1024u, 8589935616.0f, "8.58994e+09", 0, 0}},
        {"float past 64 bits", [](KCProperty& p) { p.setFloat(1e30f); }, {0, 0u, 1e30f, "1e+30", 0, 0}},
        {"string number", [](KCProperty& p) { p.setString("7"); }, {7, 7u, 7.0f, "7", 0, 0}},
        {"string pair", [](KCProperty& p) { p.setString("1.5 2"); }, {1, 1u, 1.5f, "1.5 2", 1.5f, 2.0f}},
        {"string word", [](KCProperty& p) { p.setString("True"); }, {0, 0u, 0.0f, "True", 0, 0}},
        {"string empty", [](KCProperty& p) { p.setString(""); }, {0, 0u, 0.0f, "", 0, 0}},
    };
    // Every case starts from the point (9, 9), so a setter that leaves the old point in place
    // fails the px and py checks.
    for (const Case& c : cases) {
        KCProperty p;
        p.setString("9 9"); // a previous point must not survive
        c.set(p);
        expectForms(p, c.want, c.what);
    }

    // NaN stays out of the table because EXPECT_EQ never finds NaN equal to itself; the integer
    // readings of NaN must be 0.
    KCProperty p;
    p.setFloat(nan);
    EXPECT_EQ(p.getInt(), 0);
    EXPECT_EQ(p.getUInt(), 0u);
    EXPECT_TRUE(std::isnan(p.getFloat()));
}

// The text of 3000000000 is its signed form, -1294967296, as the 4294967295 case shows, so parsing
// it back must still recover the unsigned value and the same int.
TEST(Property, UnsignedSurvivesItsOwnText)
{
    KCProperty a, b;
    a.setUInt(3000000000u);
    b.setString(a.getString());
    EXPECT_EQ(b.getUInt(), 3000000000u);
    EXPECT_EQ(b.getInt(), a.getInt());
}

TEST(PropertyMap, ListenerHearsChangesOfExistingKeysOnly)
{
    KCPropertyMap map;
    Recorder rec;
    map.setListener(&rec, &Recorder::onChange);

    map.setInt("a", 1); // creating a key is silent
    map.setBool("b", true);
    EXPECT_TRUE(rec.keys.empty());

    map.setInt("a", 2);
    map.setUInt("a", 3);
    map.setFloat("a", 4.0f);
    map.setString("a", "5");
    map.setText("a", "6");
    map.setBool("b", false); // bool never notifies
    // Five calls, one each for setInt, setUInt, setFloat, setString and setText on the existing
    // key "a"; the bool change to "b" adds none.
    EXPECT_EQ(rec.keys, (std::vector<std::string>(5, "a")));
    EXPECT_EQ(map.getInt("a"), 6);
    EXPECT_FALSE(map.getBool("b", true));

    KCProperty* p = map.find("a");
    ASSERT_NE(p, nullptr);
    // Each stored property calls KCPropertyMap::changeHook with its map as argument, and the map
    // forwards that call to its own listener.
    EXPECT_EQ(p->callbackArg(), &map);
    EXPECT_EQ(p->callback(), &KCPropertyMap::changeHook);
}

TEST(PropertyMap, ReadersFallBackForAbsentKeys)
{
    KCPropertyMap map;
    map.setString("s", "2.5");
    // A null text still creates the key, with empty text, so at 141 getString returns "" rather
    // than the fallback "d".
    map.setText("null", nullptr);
    EXPECT_EQ(map.find("missing"), nullptr);
    EXPECT_EQ(map.getInt("missing", 9), 9);
    EXPECT_EQ(map.getUInt("missing", 8u), 8u);
    EXPECT_EQ(map.getFloat("missing", 1.5f), 1.5f);
    EXPECT_TRUE(map.getBool("missing", true));
    EXPECT_EQ(map.getString("missing", "d"), "d");
    EXPECT_EQ(map.getFloat("s"), 2.5f);
    EXPECT_EQ(map.getInt("s"), 2);
    EXPECT_EQ(map.getString("null", "d"), "");
}

// setInt("k", 1) on the original creates the key silently. The copy and the assigned map each
// change it once, and each call reports the map being changed, not the original. The
// self-assignment adds no call, so exactly two are logged.
TEST(PropertyMap, CopyRepointsEntriesAndKeepsListener)
{
    Recorder rec;
    KCPropertyMap original;
    original.setListener(&rec, &Recorder::onChange);
    original.setInt("k", 1);

    KCPropertyMap copy(original);
    copy.setInt("k", 2);
    KCPropertyMap assigned;
    assigned = original;
    assigned.setInt("k", 3);
    KCPropertyMap& itself = assigned;
    assigned = itself; // self-assignment keeps everything

    ASSERT_EQ(rec.owners.size(), 2u);
    EXPECT_EQ(rec.owners[0], &copy);
    EXPECT_EQ(rec.owners[1], &assigned);
    EXPECT_EQ(original.getInt("k"), 1);
    EXPECT_EQ(assigned.getInt("k"), 3);
    EXPECT_EQ(assigned.listenerArg(), &rec);
}

// Any child element is read, whatever its name. An element without a key attribute lands under the
// empty key. The values "true" and "false" become 1 and 0, while "True" stays text. An element
// without a value still creates an empty entry.
TEST(PropertyMap, LoadReadsParamsWhateverTheirName)
{
    auto doc = parse(R"(<game>
        <param key="flag" value="true"/>
        <param key="word" value="True"/>
        <param key="num" value="7"/>
        <param key="off" value="false"/>
        <other value="no key"/>
        <param key="bare"/>
        <param key="num" value="8"/>
    </game>)");
    KCPropertyMap map;
    map.setInt("kept", 3);
    map.load(doc.child("game"));

    EXPECT_EQ(map.getInt("flag"), 1);
    EXPECT_EQ(map.getString("flag"), "1");
    EXPECT_EQ(map.getInt("word", -1), 0);
    EXPECT_EQ(map.getString("word"), "True");
    EXPECT_EQ(map.getInt("num"), 8); // later overwrites earlier
    EXPECT_EQ(map.getFloat("num"), 8.0f);
    EXPECT_EQ(map.getString("off"), "0");
    EXPECT_EQ(map.getString(""), "no key");
    ASSERT_NE(map.find("bare"), nullptr);
    EXPECT_EQ(map.getString("bare", "x"), "");
    EXPECT_EQ(map.getInt("kept"), 3); // load never clears

    // An empty node loads nothing.
    KCPropertyMap empty;
    // A null pugi::xml_node has no children, so nothing is added.
    empty.load(pugi::xml_node());
    EXPECT_TRUE(empty.entries().empty());
}

// "a" is an existing key set to a number, so it notifies. "b" receives a bool value, which never
// notifies, and "c" is new, which is silent.
TEST(PropertyMap, LoadOfExistingKeyNotifiesUnlessBool)
{
    Recorder rec;
    KCPropertyMap map;
    map.setListener(&rec, &Recorder::onChange);
    map.setInt("a", 1);
    map.setInt("b", 1);
    auto doc = parse(R"(<g><param key="a" value="2"/><param key="b" value="true"/><param key="c" value="1"/></g>)");
    map.load(doc.child("g"));
    EXPECT_EQ(rec.keys, std::vector<std::string>{"a"});
}

// Keys are written in unsigned byte order: "B" (0x42) comes before lowercase letters, and the
// first UTF-8 byte 0xC3 comes after "z". format_raw without a declaration makes the output exactly
// comparable as one string.
TEST(PropertyMap, SaveWritesParamsInKeyOrderAndRoundTrips)
{
    KCPropertyMap map;
    map.setBool("z", true);
    map.setFloat("b", 2.5f);
    map.setInt("a", -4);
    map.setString("B", "two words");
    map.setInt("\xc3\xa9", 1);  // a UTF-8 key: bytes compare unsigned, after "z"

    pugi::xml_document doc;
    map.save(doc.append_child("game"));
    std::ostringstream xml;
    doc.save(xml, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(xml.str(), "<game>"
                         "<param key=\"B\" value=\"two words\"/>"
                         "<param key=\"a\" value=\"-4\"/>"
                         "<param key=\"b\" value=\"2.5\"/>"
                         "<param key=\"z\" value=\"1\"/>"
                         "<param key=\"\xc3\xa9\" value=\"1\"/>"
                         "</game>");

    KCPropertyMap back;
    back.load(doc.child("game"));
    EXPECT_EQ(back.getInt("z"), 1);
    EXPECT_EQ(back.getFloat("b"), 2.5f);
    EXPECT_EQ(back.getInt("a"), -4);
    EXPECT_EQ(back.getString("B"), "two words");
    EXPECT_EQ(back.entries().size(), 5u);
}
