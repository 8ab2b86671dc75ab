/*
 * Checks the string table built from spreadsheet rows and the language switcher that mounts a
 * language folder and hands out its strings document. The sheet helper writes an Excel 2003 XML
 * workbook, and firstRow hands the table the first Row node, from which build reads that row and
 * the rows after it. The lookup tests cover duplicate keys, missing cells, CDATA, explicit cell
 * indexes, UTF-8 to wide conversion and clearing. The language tests follow one KCLanguage through
 * default, fallback and explicit choices, checking the resource references and mounted
 * repositories after each switch.
 */
#include <gtest/gtest.h>

#include "engine/core/KCLanguage.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"

#include <pugixml.hpp>

namespace {

// A spreadsheet in the Excel 2003 XML form; each row is its cells' texts.
std::string sheet(const std::vector<std::vector<std::string>>& rows)
{
    std::string out = "<?xml version=\"1.0\"?>\n<Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
                      "<Worksheet ss:Name=\"Sheet1\"><Table><Column ss:Width=\"80\"/>";
    for (const auto& row : rows) {
        out += "<Row>";
        for (const auto& cell : row)
            out += cell.rfind("<", 0) == 0 ? cell : "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
        out += "</Row>";
    }
    return out + "</Table></Worksheet></Workbook>";
}

pugi::xml_node firstRow(const pugi::xml_document& document)
{
    return document.child("Workbook").child("Worksheet").child("Table").child("Row");
}

// Expects a non-null document. A count above one means the sheet has at least the header row and
// one more, otherwise "(none)" is returned.
std::string firstKeyText(pugi::xml_document* document)
{
    KCLocalization table;
    table.build(firstRow(*document));
    return table.count() > 1 ? table.find("hello") : "(none)";
}

} // namespace

TEST(Localization, BuildsRecordsAndLooksKeysUp)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(sheet({
                                               {"Key", "Text"},
                                               {"hello", "Hello"},
                                               {"lonely"},
                                               {"hello", "Second"},
                                               {"cdata", "<Cell><Data><![CDATA[a < b & c]]></Data></Cell>"},
                                               {"<Cell/>", "empty key"},
                                               {"greet", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x99\x82"},
                                               {"indexed", "<Cell ss:Index=\"5\"><Data>second cell</Data></Cell>"},
                                               {"percent", "100% sure"},
                                           })
                                           .c_str()));
    KCLocalization table;
    table.build(firstRow(document));
    // Nine records: every row counts, including the header, the row with one cell, the repeated
    // key and the empty key. Record rows are numbered from one, so the ninth record is row 9.
    ASSERT_EQ(table.count(), 9);
    EXPECT_EQ(table.records()[0]->row, 1);
    EXPECT_EQ(table.records()[8]->row, 9);

    struct Lookup {
        const char* key;
        std::string text;
    };
    const Lookup lookups[] = {
        {"Key", "Text"},                   // the header row is a row like any other
        {"hello", "Hello"},                // the first of two rows wins
        {"lonely", "Value not loaded"},    // no second cell
        {"cdata", "a < b & c"},
        {"", "empty key"},
        {"indexed", "second cell"},        // cells count by position only
        {"percent", "100% sure"},
        {"missing_key", "missing_key"},    // a missing key answers itself
        {"HELLO", "HELLO"},
        {"hello ", "hello "},
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(table.find(l.key), l.text) << l.key;

    // get returns the stored UTF-8 text decoded to a wide string.
    EXPECT_EQ(table.get("greet"), std::wstring(L"Gr\u00FC\u00DFe \u20AC \U0001F642"));
    EXPECT_EQ(table.get(std::string("missing")), L"missing");
    // A null key is looked up as the empty key, which matches the row whose first cell is an empty
    // Cell element.
    EXPECT_EQ(table.get(static_cast<const char*>(nullptr)), L"empty key");

    // After clear every key misses, so find answers with the key itself.
    table.clear();
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.find("hello"), "hello");
}

TEST(Localization, OtherColumns)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(sheet({{"id", "k", "v"}, {"1", "yes", "oui"}}).c_str()));
    KCLocalization table;
    // Columns count from one: column 2 holds the keys and column 3 the texts. The header row is a
    // record too, so "k" maps to "v".
    table.keyColumn = 2;
    table.textColumn = 3;
    table.build(firstRow(document));
    EXPECT_EQ(table.find("yes"), "oui");
    EXPECT_EQ(table.find("k"), "v");
}

TEST(Localization, Utf8ToWideReplacesMalformedBytes)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // Malformed input gives one U+FFFD for each rejected byte: one for a lone lead byte, two for
    // the overlong pair, three for the encoded surrogate.
    const Case cases[] = {
        {"plain", L"plain"},
        {"\xC3\xA9", L"\u00E9"},
        {"\xC3", L"\uFFFD"},                  // cut short
        {"\xC0\xAF", L"\uFFFD\uFFFD"},        // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"a\xFF" "b", L"a\uFFFDb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide);
}

TEST(Language, MountsFallsBackAndSwitches)
{
    kevtest::ResourceSandbox sandbox;
    KCResourceManager& manager = sandbox.manager();
    sandbox.write("data/en/strings.xml", sheet({{"k", "v"}, {"hello", "Hello"}}));
    sandbox.write("data/fr/strings.xml", sheet({{"k", "v"}, {"hello", "Bonjour"}}));
    KCLanguage language;
    language.basePath = "data/";
    language.defaultLanguage = "en";
    language.fallbackLanguage = "fr";
    // folderPath joins basePath and the language name with no trailing slash.
    EXPECT_EQ(language.folderPath("en"), "data/en");

    // An empty name selects the default language, "en", and the document is held with a single
    // reference.
    pugi::xml_document* english = language.getStrings("");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(firstKeyText(english), "Hello");
    EXPECT_EQ(language.currentLanguage, "en");
    KCResource* englishResource = manager.getByHandle(english);
    ASSERT_NE(englishResource, nullptr);
    EXPECT_EQ(englishResource->refCount, 1);

    // The current language again: no reload, no extra reference.
    EXPECT_EQ(language.getStrings("en"), english);
    EXPECT_EQ(englishResource->refCount, 1);

    pugi::xml_document* french = language.getStrings("fr");
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(firstKeyText(french), "Bonjour");
    EXPECT_EQ(language.currentLanguage, "fr");
    // Switching to "fr" unmounts the "en" folder and mounts the "fr" one.
    EXPECT_EQ(manager.findRepository("data/en"), nullptr);
    EXPECT_NE(manager.findRepository("data/fr"), nullptr);

    // A language without a folder takes the default.
    EXPECT_EQ(firstKeyText(language.getStrings("de")), "Hello");
    EXPECT_EQ(language.currentLanguage, "en");

    // Both the requested "yy" and the default "xx" lack folders, so the fallback "fr" is used.
    language.defaultLanguage = "xx";
    language.unload();
    EXPECT_EQ(firstKeyText(language.getStrings("yy")), "Bonjour");
    EXPECT_EQ(language.currentLanguage, "fr");
    language.unload();
    // unload clears the current language and the document and leaves no repository mounted.
    EXPECT_TRUE(language.currentLanguage.empty());
    EXPECT_EQ(language.document(), nullptr);
    EXPECT_TRUE(manager.repositories().empty());
}

TEST(Language, NoFolderSearchesTheOtherRepositories)
{
    kevtest::ResourceSandbox sandbox;
    sandbox.write("strings.xml", sheet({{"k", "v"}, {"hello", "Main"}}));
    ASSERT_EQ(sandbox.manager().mount(""), KCResourceManager::MOUNT_OK);
    KCLanguage language;
    language.basePath = "data/";
    language.defaultLanguage = "en";
    language.fallbackLanguage = "en";
    // No data/en folder exists, so strings.xml is found in the repository mounted at the root, and
    // no language becomes current.
    EXPECT_EQ(firstKeyText(language.getStrings("")), "Main");
    EXPECT_TRUE(language.currentLanguage.empty());

    kevtest::ResourceSandbox empty;
    KCLanguage none;
    none.basePath = "data/";
    none.defaultLanguage = "en";
    // Nothing is mounted and no folder exists, so no document is returned.
    EXPECT_EQ(none.getStrings("en"), nullptr);
}
