/*
 * Table-driven checks of three splitters: by one character, with or without dropping the
 * delimiter; by a multi-character separator; and replaceAll, which turns backslashes into slashes.
 */
#include <gtest/gtest.h>

#include "engine/core/TextSplit.h"

#include <string>
#include <vector>

using Parts = std::vector<std::string>;

using Parts = std::vector<std::string>;

TEST(TextSplit, Table)
{
    struct Case {
        const char* text;
        char delimiter;
        bool drop;
        Parts parts;
    } cases[] = {
        {"a b c", ' ', true, {"a", "b", "c"}},
        {"a b c", ' ', false, {"a ", "b ", "c"}},
        {" a", ' ', true, {"", "a"}},    // leading delimiter: empty first part
        {"a ", ' ', true, {"a"}},        // trailing: no empty last part
        {"a  b", ' ', true, {"a", "", "b"}},
        {"", ' ', true, {}},
        {"abc", ',', true, {"abc"}},
    };
    for (const Case& c : cases) {
        // With drop false each delimiter stays on the end of the part before it. splitString must
        // agree with splitToList whenever drop is true.
        EXPECT_EQ(splitToList(c.delimiter, c.drop, c.text), c.parts) << '"' << c.text << '"';
        if (c.drop) {
            EXPECT_EQ(splitString(c.text, c.delimiter), c.parts) << '"' << c.text << '"';
        }
    }
}

TEST(TextSplit, ByString)
{
    EXPECT_EQ(splitByString("gameplay::buy::hint", "::"), (Parts{"gameplay", "buy", "hint"}));
    // A leading separator yields an empty first part, while a trailing one adds nothing. An empty
    // separator returns the whole text as one part.
    EXPECT_EQ(splitByString("::a::", "::"), (Parts{"", "a"}));
    EXPECT_EQ(splitByString("a:b", "::"), (Parts{"a:b"}));
    EXPECT_EQ(splitByString("abc", ""), (Parts{"abc"}));
}

TEST(TextSplit, ReplaceAllTurnsBackslashes)
{
    EXPECT_EQ(replaceAll("data\\share\\main/x.xml"), "data/share/main/x.xml");
}
