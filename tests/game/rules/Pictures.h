#pragma once
// Pictures written as rows of '#' (filled) and '.' (empty), for the tests
// of the puzzle's rules.
#include <string>
#include <vector>

namespace rulestest {

// Row-major cells, true = filled.
inline std::vector<bool> pictureOf(const std::vector<std::string>& rows)
{
    std::vector<bool> cells;
    for (const std::string& row : rows)
        for (char c : row)
            cells.push_back(c == '#');
    return cells;
}

} // namespace rulestest
