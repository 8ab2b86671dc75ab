#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/KCFont.h"
#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// The one-line wide-text entry: a background quad, an input area inside it
// and a bitmap-font text with a blinking caret. A left press inside the input
// area gives it the focus (7) and a press outside takes it away, unless its
// owner has set keepFocus; while focused it edits its text from the typed
// characters and the editing keys of the input state, within limits in
// characters and in pixels. Its whole text may be selected (a text offered
// for the taking): the first typed character then replaces it, Backspace or
// Delete clears it, and an arrow key or a press in the line lets it stand.
class KC_GUI_LINEBOX : public KC_GUI_OBJECT {
public:
    enum : int32_t { ALIGN_LEFT = 3, ALIGN_CENTRE = 4, ALIGN_RIGHT = 5 };

    KC_GUI_LINEBOX(int32_t id, std::string backgroundTexture, std::string fontFile,
                   std::string fontTexture);
    ~KC_GUI_LINEBOX() override;

    // Blinks the caret while focused; always null.
    KC_GUI_EVENT* update() override;
    void draw() override;
    KC_GUI_EVENT* onKeyDown() override;
    // A focused line keeps the focus on every pointer move (11), unless its
    // owner keeps the focus on it anyway (keepFocus).
    KC_GUI_EVENT* onMouseMove() override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // The four margins of the input area inside the background (note the
    // order); the area follows once the background exists.
    void setInputArea(float bottom, float left, float top, float right);
    // 0..8, by column: left, centre or right (only with a font).
    void applyAlignment(int32_t alignment);
    // Replaces the text and puts the caret at 0 when it fits the limits (only
    // with a font and an input area); otherwise nothing changes. The new
    // text is not selected.
    bool setText(const std::wstring& text);
    // Selects the whole text (nothing to select in an empty one).
    void selectAll() { selected = !text.empty(); }
    std::wstring getText() const { return text; }

    // The text's width in pixels, as the font measures it.
    int32_t textWidth(const std::wstring& text) const;
    // A character the line ever takes: one its font draws with a glyph of
    // its own and that is not in the rejected set (nor 0 or a tab).
    bool takesCharacter(wchar_t character) const;
    // Whether one more character fits after a text: below the maximum
    // characters and width, with room left in the input area for two more
    // of its advance (so the text never fills the last two glyph widths).
    bool hasRoomFor(std::wstring_view text, wchar_t character) const;
    // What the line keeps of a text typed into it from its first character
    // to its last: the characters it never takes are left out, and the text
    // ends at the first one it has no room for. Everything a person can
    // type is kept as it stands; nothing without a font.
    std::wstring typedText(std::wstring_view text) const;
    float inputAreaWidth() const { return inputArea.width; }

    float marginLeft = 4.0f, marginTop = 4.0f, marginRight = 4.0f, marginBottom = 4.0f;
    int32_t letterSpacing = 0;
    std::wstring text;
    std::wstring rejected;
    KC_GUI_HOTSPOT inputArea;
    std::unique_ptr<KCGuiFont> font;
    std::unique_ptr<KCQuad> background;
    std::string backgroundTexture, fontFile, fontTexture;
    uint32_t textColor = 0xFFFFFFFFu;
    std::unique_ptr<KS_TRANSFORM3_AUTO> textTransform;
    int32_t alignment = ALIGN_LEFT;
    int32_t caret = 0;
    uint32_t maxChars = 0xFFFFFFFFu;
    int32_t maxWidth = 0x7FFFFFFF;
    bool caretShown = true;
    bool keepFocus = false;
    // The whole text is selected, drawn over the selection colour.
    bool selected = false;
    uint32_t selectionColor = 0xFFBFD8F2u;
    float blinkInterval = 0.5f;
    float blinkTimer = 0.5f;
    bool ownsFont = true;

private:
    void buildInputArea();
    void edit();
    void insert(wchar_t character);
    void restartBlink();
    // The selection's band behind the text, from x for width pixels, centred
    // on the text's line at y.
    void drawSelection(float x, float y, float width);
    // The input area's place: centred between the margins, under the widget.
    std::unique_ptr<KS_TRANSFORM3_AUTO> m_areaTransform;
    KCTexture* m_fontTexture = nullptr;
    std::unique_ptr<KS_TRANSFORM3_AUTO> m_selectionTransform;
    std::unique_ptr<KCQuad> m_selection;
};

} // namespace KEV
