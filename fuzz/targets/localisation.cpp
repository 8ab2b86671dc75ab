// The language's "strings.xml" spreadsheet: any bytes in the language
// folder must mount, load or fail cleanly, build a table from whatever rows
// there are, and answer lookups with valid wide text.
#include "engine/core/KCLanguage.h"
#include "engine/core/KCLocalization.h"
#include "engine/core/KCResourceManager.h"
#include "fuzz/FuzzSupport.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace {

kevfuzz::Seeds seeds()
{
    const std::string head = "<?xml version=\"1.0\"?><Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
                             "<Worksheet ss:Name=\"s\"><Table><Column ss:Width=\"80\"/>";
    const std::string tail = "</Table></Worksheet></Workbook>";
    return {
        head + "<Row><Cell><Data ss:Type=\"String\">key</Data></Cell><Cell><Data>text</Data></Cell></Row>" + tail,
        head + "<Row><Cell><Data>a</Data></Cell><Cell><Data><![CDATA[x < y]]></Data></Cell></Row>"
               "<Row><Cell><Data>lonely</Data></Cell></Row><Row><Cell/><Cell><Data>\xC3\xA9\xF0\x9F\x99\x82</Data></Cell></Row>" + tail,
        head + "<Row><Cell ss:Index=\"3\"><Data>b</Data></Cell><Cell><Data><Font>f</Font>t</Data></Cell></Row>" + tail,
        "<Workbook><Worksheet><Table/></Worksheet></Workbook>",
        "\xEF\xBB\xBF<Workbook",
    };
}

} // namespace

KEV_FUZZ_SEEDS(seeds)

namespace {

// Every character of converted text is a Unicode scalar value.
void checkWide(const std::wstring& text)
{
    for (wchar_t c : text)
        if (static_cast<uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kevfuzz::manager();
    kevfuzz::writeResource("data/en/strings.xml", data, size);
    KCLanguage language;
    language.basePath = "data/";
    language.defaultLanguage = "en";
    language.fallbackLanguage = "en";
    if (pugi::xml_document* document = language.getStrings("")) {
        KCLocalization table;
        table.build(document->child("Workbook").child("Worksheet").child("Table").child("Row"));
        if (table.count() != static_cast<int32_t>(table.records().size()))
            std::abort();
        for (const auto& record : table.records())
            checkWide(table.get(record->key));
        checkWide(table.get(std::string(reinterpret_cast<const char*>(data), size)));
    }
    language.unload();
    return 0;
}
