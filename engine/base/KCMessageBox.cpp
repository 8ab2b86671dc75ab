#include "engine/base/KCMessageBox.h"
#include "engine/base/KCLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Static initialisation runs on the main thread.
const std::thread::id kMainThread = std::this_thread::get_id();

struct PendingBox {
    std::string caption;
    std::string text;
    bool fatal = false;
    int exitCode = 0;
};

struct SinkSlot {
    std::mutex lock;
    KCMessageBoxSink sink;
    std::deque<PendingBox> pending;
};

SinkSlot& sinkSlot()
{
    static SinkSlot slot;
    return slot;
}

KCMessageBoxSink currentSink()
{
    auto& slot = sinkSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return slot.sink;
}

// The platform's dialog, installed by the start-up; none before it.
std::atomic<KCMessageBoxDialog> g_dialog{nullptr};

void writeLine(const std::string& caption, const std::string& text)
{
    // One line per box, whatever the text holds.
    std::string line = caption + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    logLine("%s", line.c_str());
}

// The dialog itself, main thread only; the line was written already.
KCDialogAnswer showDialog(const PendingBox& box)
{
    const KCMessageBoxDialog dialog = g_dialog.load();
    return dialog ? dialog(box.caption, box.text, box.fatal) : KCDialogAnswer::NotShown;
}

void waitForThePump(PendingBox box)
{
    auto& slot = sinkSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.pending.push_back(std::move(box));
}

// False when the box waits for the next pump.
bool showOnMainThread(const PendingBox& box, const KCMessageBoxSink& sink, bool lineWritten)
{
    if (sink) {
        sink(box.caption, box.text);
    } else {
        if (!lineWritten)
            writeLine(box.caption, box.text);
        if (showDialog(box) == KCDialogAnswer::NotNow && !box.fatal) {
            waitForThePump(box);
            return false;
        }
    }
    if (box.fatal) {
        std::fflush(nullptr);
        std::_Exit(box.exitCode);
    }
    return true;
}

void handToMainThread(PendingBox box)
{
    const KCMessageBoxSink sink = currentSink();
    if (!sink)
        writeLine(box.caption, box.text);
    waitForThePump(std::move(box));
}

} // namespace

bool isMainThread()
{
    return std::this_thread::get_id() == kMainThread;
}

void setMessageBoxDialog(KCMessageBoxDialog dialog)
{
    g_dialog.store(dialog);
}

KCMessageBoxDialog messageBoxDialog()
{
    return g_dialog.load();
}

void setMessageBoxSink(KCMessageBoxSink sink)
{
    auto& slot = sinkSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.sink = std::move(sink);
}

void showMessageBox(const std::string& caption, const std::string& text)
{
    PendingBox box{caption, text, false, 0};
    if (!isMainThread()) {
        handToMainThread(std::move(box));
        return;
    }
    showOnMainThread(box, currentSink(), false);
}

void showFatalMessageBox(const std::string& caption, const std::string& text, int exitCode)
{
    PendingBox box{caption, text, true, exitCode};
    if (isMainThread()) {
        showPendingMessageBoxes();
        showOnMainThread(box, currentSink(), false);
    }
    handToMainThread(std::move(box));
    // The main thread ends the process once it has shown the box.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

void showPendingMessageBoxes()
{
    if (!isMainThread())
        return;
    // Each box once: one that still cannot be shown waits for the next pump.
    size_t count = 0;
    {
        auto& slot = sinkSlot();
        std::lock_guard<std::mutex> guard(slot.lock);
        count = slot.pending.size();
    }
    for (; count > 0; --count) {
        PendingBox box;
        KCMessageBoxSink sink;
        {
            auto& slot = sinkSlot();
            std::lock_guard<std::mutex> guard(slot.lock);
            if (slot.pending.empty())
                return;
            box = std::move(slot.pending.front());
            slot.pending.pop_front();
            sink = slot.sink;
        }
        showOnMainThread(box, sink, true);
    }
}

namespace {

// The bytes of the longest start of the text, whole UTF-8 characters, no
// wider than `width`; one character at least, so that cutting goes on.
size_t fittingPrefix(const std::string& text, size_t width,
                     const std::function<size_t(const std::string&)>& measure)
{
    size_t fits = 0;
    for (size_t end = 1; end <= text.size(); ++end) {
        // Not inside a character: the next byte starts one, or the text ends.
        if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
            continue;
        if (fits > 0 && measure(text.substr(0, end)) > width)
            break;
        fits = end;
    }
    return fits;
}

} // namespace

std::vector<std::string> wrapText(const std::string& text, size_t width,
                                  const std::function<size_t(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t at = 0;
        while (at <= paragraph.size()) {
            size_t next = paragraph.find(' ', at);
            if (next == std::string::npos)
                next = paragraph.size();
            const std::string word = paragraph.substr(at, next - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(longer) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            // A word wider than a line alone (a path has no blanks) is cut
            // where the line is full, between its characters; a character
            // wider alone stays as it is.
            while (measure(line) > width) {
                const size_t cut = fittingPrefix(line, width, measure);
                if (cut == line.size())
                    break;
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
            at = next + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}
