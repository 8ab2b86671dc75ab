#include "engine/core/LoadError.h"

#include "engine/base/KCMessageBox.h"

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
    showFatalMessageBox(fileName, loadErrorText(fileName), kLoadErrorExitCode);
}

void reportLoadError(const std::string& fileName)
{
    showMessageBox(fileName, loadErrorText(fileName));
}
