#include "engine/core/Utilities.h"

#include "engine/core/Convert.h"
#include "engine/base/KCMessageBox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::wstring formatTime(float seconds)
{
    // Durations beyond the 32-bit range (or no number at all) must not reach
    // an undefined conversion.
    double value = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
    if (value > 2147483647.0)
        value = 2147483647.0;
    if (value < -2147483648.0)
        value = -2147483648.0;
    const auto whole = static_cast<int32_t>(value);
    const auto rest = static_cast<int16_t>(whole % 3600);
    const auto hours = static_cast<int32_t>(value / 3600.0);
    const int minutes = rest / 60;
    const int secs = rest - minutes * 60;

    char buffer[64];
    if (hours != 0)
        std::snprintf(buffer, sizeof buffer, "%0*i:%0*i:%0*i", 2, hours, 2, minutes, 2, secs);
    else
        std::snprintf(buffer, sizeof buffer, "%0*i:%0*i", 2, minutes, 2, secs);
    const std::string narrow = buffer;
    return std::wstring(narrow.begin(), narrow.end());
}

int32_t parseHotSpot(const std::string& name)
{
    static const char* const kNames[9] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                          "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int32_t code = 0; code < 9; ++code)
        if (name == kNames[code])
            return code;
    return 4;
}

int32_t parsePlatform(const std::string& text)
{
    switch (text.empty() ? '\0' : text[0]) {
    case 'O': case 'o': return 1;
    case 'I': case 'i': return 2;
    case 'A': case 'a': return 3;
    default: return 0;
    }
}

std::vector<KCPoint> parsePointList(const std::string& text)
{
    std::vector<KCPoint> points;
    for (const std::string& item : splitString(text, '|')) {
        int x = 0;
        int y = 0;
        parsePoint2i(item, x, y);
        points.push_back({x, y});
    }
    return points;
}

std::string loadErrorText(const std::string& fileName)
{
    return "Ошибка загрузки \"" + fileName +
           "\".\nФайл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел";
}

void showLoadError(const std::string& fileName)
{
    // Called from the loader thread too: the box is shown on the main thread,
    // and the process ends at once, without running the destructors of
    // objects another thread may still be using.
    showFatalMessageBox(fileName, loadErrorText(fileName), -1);
}

void reportLoadError(const std::string& fileName)
{
    showMessageBox(fileName, loadErrorText(fileName));
}
