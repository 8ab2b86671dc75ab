#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

// The table hands out wide text too (utf8ToWide).
#include "engine/base/WideText.h"

// The key-to-text table built from the rows of the current language's
// "strings.xml" spreadsheet (Excel 2003 XML: Workbook/Worksheet/Table/Row).
class KCLocalization {
public:
    struct Record {
        int32_t row = 0; // from 1
        std::string key = "Value not loaded";
        std::string text = "Value not loaded";
    };

    // Fills the records from `firstRow` and every element after it. A cell's
    // position counts among the row's elements from 1; its text is the first
    // text or CDATA child of its first element (the "Data" element).
    void build(pugi::xml_node firstRow);

    // The text of the first record with exactly this key; the key itself
    // when there is none.
    std::string find(const std::string& key) const;
    std::wstring get(const std::string& key) const;
    std::wstring get(const char* key) const;

    void clear();

    const std::vector<std::unique_ptr<Record>>& records() const { return m_records; }
    int32_t count() const { return m_count; }

    int32_t keyColumn = 1;
    int32_t textColumn = 2;

private:
    std::vector<std::unique_ptr<Record>> m_records;
    int32_t m_count = 0;
};
