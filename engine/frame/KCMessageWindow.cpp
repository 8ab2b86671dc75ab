#include "engine/frame/KCMessageWindow.h"

#include "engine/base/KCRedraw.h"
#include "engine/base/KCVertex.h"
#include "engine/base/WideText.h"
#include "engine/core/KCFont.h"
#include "engine/core/KCRenderer.h"
#include "engine/core/RenderCalls.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCMainWindow.h"
#include "engine/platform/KCMessageDialog.h"

#include <algorithm>
#include <cstddef>

#include <pugixml.hpp>

// The compiled-in font (made at build time by assetgen).
extern const unsigned char kMessageFontPicture[];
extern const std::size_t kMessageFontPictureSize;
extern const unsigned char kMessageFontDescription[];

namespace {

namespace RS = KCRenderState;

constexpr float kGameWidth = 1024.0f, kGameHeight = 768.0f;
constexpr float kPanelWidth = 640.0f;
constexpr float kMargin = 28.0f;
constexpr float kGap = 14.0f;
constexpr float kButtonWidth = 120.0f, kButtonHeight = 40.0f;
constexpr float kBorder = 2.0f;
// The most lines a box shows; the picture has no room for more.
constexpr size_t kMostLines = 22;

constexpr uint32_t kPanelColor = 0xFFF5F6F8u;
constexpr uint32_t kBorderColor = 0xFF2E4A6Eu;
constexpr uint32_t kCaptionColor = 0xFF2E4A6Eu;
constexpr uint32_t kTextColor = 0xFF1E2430u;
constexpr uint32_t kButtonColor = 0xFF3B7DD8u;
constexpr uint32_t kButtonHoverColor = 0xFF5592E6u;
constexpr uint32_t kButtonTextColor = 0xFFFFFFFFu;
constexpr uint32_t kFlat = RS::BlendOn | (RS::PrimTriangles << RS::PrimitiveShift) | RS::Camera;

// Font alignments: left or centre of the top edge.
constexpr int kTopLeft = 0, kTopCentre = 1;

constexpr int32_t kEnter = 13, kEscape = 27, kSpace = 32;

void fill(const KCMessageLayout::Rect& r, uint32_t color)
{
    KCVertex v[4];
    const float xs[4] = {r.left, r.right, r.right, r.left}, ys[4] = {r.top, r.top, r.bottom, r.bottom};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].color = color;
    }
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    KEV::render::setWorldTransform(nullptr);
    KEV::render::submitQuads(v, nullptr, kFlat, 4, indices, 6);
}

void write(KCFont& font, float x, float y, std::wstring_view text, uint32_t color, int alignment)
{
    font.color = color;
    font.alignment = alignment;
    font.drawText(x, y, text);
}

// One picture of the box.
void drawBox(KCFont& font, const KCMessageLayout& box, const std::wstring& caption, bool hover)
{
    if (g_renderer->beginFrame() != 1)
        return;
    KCMessageLayout::Rect edge = box.panel;
    edge.left -= kBorder;
    edge.top -= kBorder;
    edge.right += kBorder;
    edge.bottom += kBorder;
    fill(edge, kBorderColor);
    fill(box.panel, kPanelColor);
    fill(box.button, hover ? kButtonHoverColor : kButtonColor);
    const float middle = (box.panel.left + box.panel.right) * 0.5f;
    write(font, middle, box.captionY, caption, kCaptionColor, kTopCentre);
    float y = box.textY;
    for (const std::wstring& line : box.lines) {
        write(font, box.textX, y, line, kTextColor, kTopLeft);
        y += static_cast<float>(font.lineHeight);
    }
    const float buttonMiddle = (box.button.top + box.button.bottom - static_cast<float>(font.lineHeight)) * 0.5f;
    write(font, (box.button.left + box.button.right) * 0.5f, buttonMiddle, L"OK", kButtonTextColor, kTopCentre);
    g_renderer->endFrame();
}

// Whether the game's window can show the box now (on the window's thread,
// with a renderer, the display there).
bool windowCanShowBox()
{
    return g_mainWindow && g_mainWindow->handle() && g_mainWindow->onWindowThread() && g_renderer &&
           !KCDisplayWatch::lost();
}

bool g_boxShown = false;

// The box, until it is answered. False when it could not be drawn.
bool runBox(const std::string& caption, const std::string& text)
{
    KCFont font;
    if (!loadMessageFont(font))
        return false;
    const KCMessageLayout box = layoutMessageBox(font, text);
    const std::wstring title = utf8ToWide(caption);
    g_boxShown = true;
    bool hover = false, pressed = false, closeAsked = false, answered = false, redraw = true;
    while (!answered) {
        if (redraw)
            drawBox(font, box, title, hover);
        redraw = false;
        KCWindowMessage message;
        if (!g_mainWindow->nextMessage(message, 100))
            continue;
        const bool over = box.button.contains(static_cast<float>(message.x), static_cast<float>(message.y));
        switch (message.type) {
        case KCWindowMessage::MouseMove:
            redraw = over != hover;
            hover = over;
            break;
        case KCWindowMessage::ButtonDown:
            pressed = message.key == 1 && over;
            break;
        case KCWindowMessage::ButtonUp:
            answered = message.key == 1 && over && pressed;
            break;
        case KCWindowMessage::KeyDown:
            answered = message.key == kEnter || message.key == kEscape || message.key == kSpace;
            break;
        case KCWindowMessage::Close:
            closeAsked = answered = true;
            break;
        default:
            // Exposed, focus: the picture may be gone.
            redraw = true;
            break;
        }
    }
    g_boxShown = false;
    if (KCTexture* picture = font.texture)
        g_renderer->freeTexture(picture);
    // The game's own picture comes back whole.
    requestRedraw();
    // A close asked for while the box stood is the game's to answer, at its
    // next message pump (a lost window or display is told there anyway).
    if (closeAsked && !KCDisplayWatch::lost())
        g_mainWindow->closeLater();
    return true;
}

} // namespace

bool loadMessageFont(KCFont& font)
{
    if (!g_renderer)
        return false;
    static pugi::xml_document description;
    if (!description.first_child())
        description.load_string(reinterpret_cast<const char*>(kMessageFontDescription));
    KCTexture* picture = g_renderer->loadTextureMemory(kMessageFontPicture, kMessageFontPictureSize);
    if (!picture || picture == g_renderer->defaultTexture() || !font.load(&description, picture)) {
        g_renderer->freeTexture(picture);
        return false;
    }
    return true;
}

KCMessageLayout layoutMessageBox(const KCFont& font, const std::string& text)
{
    KCMessageLayout box;
    box.textWidth = kPanelWidth - 2.0f * kMargin;
    const auto width = [&font](const std::string& line) {
        return static_cast<size_t>(font.lineWidth(utf8ToWide(line)));
    };
    for (const std::string& line : wrapText(text, static_cast<size_t>(box.textWidth), width))
        box.lines.push_back(utf8ToWide(line));
    if (box.lines.size() > kMostLines) {
        box.lines.resize(kMostLines);
        box.lines.back() += L" …";
    }
    const float line = static_cast<float>(font.lineHeight);
    const float height = kMargin + line + kGap + line * static_cast<float>(box.lines.size()) + kGap + kButtonHeight +
                         kMargin;
    box.panel.left = (kGameWidth - kPanelWidth) * 0.5f;
    box.panel.right = box.panel.left + kPanelWidth;
    box.panel.top = std::max(kBorder, (kGameHeight - height) * 0.5f);
    box.panel.bottom = box.panel.top + height;
    box.captionY = box.panel.top + kMargin;
    box.textX = box.panel.left + kMargin;
    box.textY = box.captionY + line + kGap;
    box.button.left = (kGameWidth - kButtonWidth) * 0.5f;
    box.button.right = box.button.left + kButtonWidth;
    box.button.bottom = box.panel.bottom - kMargin;
    box.button.top = box.button.bottom - kButtonHeight;
    return box;
}

KCDialogAnswer showEngineMessageBox(const std::string& caption, const std::string& text, bool fatal)
{
    // Once the connection is gone (the process ends right after what it is
    // saving) a box of the window system's would open a connection of its
    // own and hold the end back until someone answers it: the line says it.
    if (!dialogDisplayAvailable() || KCDisplayWatch::connectionLost())
        return KCDialogAnswer::NotShown;
    if (windowCanShowBox() && !g_boxShown) {
        if (g_renderer->inFrame()) {
            // The box takes the window's frames: the frame being drawn ends
            // first, when the program ends after the box; any other box waits.
            if (!fatal)
                return KCDialogAnswer::NotNow;
            g_renderer->endFrame();
        }
        if (runBox(caption, text))
            return KCDialogAnswer::Shown;
    }
    return showMessageDialog(caption, text, fatal);
}
