#include "engine/ui/KC_GUI_WLABEL.h"
#include "engine/base/KCRedraw.h"

#include <algorithm>

#include "engine/base/WideText.h"
#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlReferences.h"


namespace KEV {

KC_GUI_WLABEL::KC_GUI_WLABEL(int32_t id, std::string file, std::string texture,
                             const std::string& text)
    : KC_GUI_OBJECT(id), fontFile(std::move(file)), fontTexture(std::move(texture)),
      m_text(utf8ToWide(text))
{
    kind = GUI_KIND_WLABEL;
}

// Loads the description with room for the text; the reference taken on the
// description is given back at once.
bool KC_GUI_WLABEL::loadFont()
{
    pugi::xml_document* description = xml::acquireXml(fontFile);
    if (!description)
        return false;
    const int capacity = static_cast<int>(m_text.size()) + 1;
    const bool loaded = font.load(description, font.texture, capacity);
    xml::releaseXml(description);
    if (loaded && lineHeight != 0)
        font.lineHeight = static_cast<int>(lineHeight);
    return loaded;
}

void KC_GUI_WLABEL::acquireTextures()
{
    if (!created) {
        font.texture = textures::acquireOrDefault(fontTexture);
        created = loadFont();
        if (!created)
            textures::releaseToDefault(font.texture);
    } else if (textures::isDefaultTexture(font.texture)) {
        font.texture = textures::acquireOrDefault(fontTexture);
    }
}

void KC_GUI_WLABEL::releaseTextures()
{
    if (created)
        textures::releaseToDefault(font.texture);
}

void KC_GUI_WLABEL::onAlphaChanged(float value)
{
    fontColor = (fontColor & 0x00FFFFFFu) | static_cast<uint32_t>(colorByte(value)) << 24;
}

void KC_GUI_WLABEL::setText(const std::string& utf8)
{
    setText(utf8ToWide(utf8));
}

void KC_GUI_WLABEL::setText(const std::wstring& text)
{
    // A shown text that changes changes the picture.
    setShown(m_text, text);
    // A longer text needs a larger batch: the font is laid out again.
    if (created && static_cast<int>(m_text.size()) + 1 > font.capacity())
        loadFont();
}

void KC_GUI_WLABEL::draw()
{
    if (!created || !visible)
        return;
    font.color = fontColor;
    font.alignment = alignment;
    font.transform.parent = transform.get();
    font.drawText(0.0f, 0.0f, m_text);
}

} // namespace KEV
