#pragma once
#include <cstdint>
#include <string>

#include "engine/core/KCFont.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace KEV {

// One wide-character text drawn with a bitmap font of its own. Its layout
// text is normally a localisation key, replaced by the re-localisation walk.
class KC_GUI_WLABEL : public KC_GUI_OBJECT {
public:
    KC_GUI_WLABEL(int32_t id, std::string fontFile, std::string fontTexture,
                  const std::string& text);

    void draw() override;
    void acquireTextures() override;
    void releaseTextures() override;
    // The font colour's alpha byte follows the alpha (0..255).
    void onAlphaChanged(float alpha) override;

    // The UTF-8 text, as wide characters.
    void setText(const std::string& utf8);
    void setText(const std::wstring& text);
    const std::wstring& text() const { return m_text; }

    KCFont font;
    uint32_t fontColor = 0xFFFFFFFFu;
    int32_t alignment = 0;
    std::string fontFile;
    std::string fontTexture;
    // 0 keeps the font description's line height.
    uint32_t lineHeight = 0;
    bool created = false;

private:
    bool loadFont();

    std::wstring m_text;
};

} // namespace KEV
