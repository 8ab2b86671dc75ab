#include "engine/base/KCMessageBox.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct SinkSlot {
    std::mutex lock;
    KCMessageBoxSink sink;
};

SinkSlot& sinkSlot()
{
    static SinkSlot slot;
    return slot;
}

std::atomic<KCMessageBoxDialog> g_dialog{nullptr};

void writeLine(const std::string& caption, const std::string& text)
{
    // One line per box, whatever the text holds.
    std::string line = caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace

void setMessageBoxSink(KCMessageBoxSink sink)
{
    auto& slot = sinkSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.sink = std::move(sink);
}

void setMessageBoxDialog(KCMessageBoxDialog dialog)
{
    g_dialog.store(dialog);
}

KCMessageBoxDialog messageBoxDialog()
{
    return g_dialog.load();
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    KCMessageBoxSink sink;
    {
        auto& slot = sinkSlot();
        std::lock_guard<std::mutex> guard(slot.lock);
        sink = slot.sink;
    }
    if (sink) {
        sink(caption, text);
        return;
    }
    if (const KCMessageBoxDialog dialog = g_dialog.load(); dialog && dialog(caption, text))
        return;
    writeLine(caption, text);
}
