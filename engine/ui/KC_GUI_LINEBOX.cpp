/*
 * Runs a single-line text field through three chained transforms: the widget's, an input-area
 * transform centred between the margins, and the text's, placed by the alignment. acquireTextures
 * must run first: it builds the font from its XML file, the background quad, the input area and
 * the text position, and without them setText refuses and applyAlignment and draw do nothing.
 * onKeyDown gives or takes the focus on a left press and otherwise passes keys to edit, which
 * moves the caret, erases, or calls insert. insert and typedText apply the same character and room
 * rules. update keeps a focused line claiming text input and blinks the caret.
 */
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/base/KCRedraw.h"

#include <pugixml.hpp>

#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlReferences.h"
#include "engine/ui/WidgetQuads.h"
#include "engine/base/FrameTime.h"
#include "engine/base/KCInput.h"

namespace KEV {

KC_GUI_LINEBOX::KC_GUI_LINEBOX(int32_t id, std::string backgroundName, std::string fontName,
                               std::string fontTextureName)
    : KC_GUI_OBJECT(id), backgroundTexture(std::move(backgroundName)),
      fontFile(std::move(fontName)), fontTexture(std::move(fontTextureName)),
      textTransform(std::make_unique<KS_TRANSFORM3_AUTO>()),
      m_areaTransform(std::make_unique<KS_TRANSFORM3_AUTO>())
{
    kind = GUI_KIND_LINEBOX;
    m_areaTransform->parent = transform.get();
    textTransform->parent = m_areaTransform.get();
    // The input area's hit test follows the area transform, so changing the margins moves it
    // together with the drawn text.
    inputArea.transform = m_areaTransform.get();
}

KC_GUI_LINEBOX::~KC_GUI_LINEBOX()
{
    // A font the line does not own is let go without being deleted.
    if (!ownsFont)
        (void)font.release();
}

void KC_GUI_LINEBOX::buildInputArea()
{
    if (!background)
        return;
    inputArea.kind = KC_GUI_HOTSPOT::RECTANGLE;
    // For example, a 200 by 40 background with margins of 4 gives a 192 by 32 area.
    inputArea.width = background->width() - marginLeft - marginRight;
    inputArea.height = background->height() - marginTop - marginBottom;
    // The background is anchored at its centre on the widget's position.
    m_areaTransform->position[0] = (marginLeft - marginRight) / 2.0f;
    m_areaTransform->position[1] = (marginTop - marginBottom) / 2.0f;
    // The area is anchored at its own centre, so position is the offset of that centre: a left
    // margin of 10 and a right margin of 4 shift it by 3 in x.
    m_areaTransform->hotspot[0] = inputArea.width / 2.0f;
    m_areaTransform->hotspot[1] = inputArea.height / 2.0f;
}

void KC_GUI_LINEBOX::setInputArea(float bottom, float left, float top, float right)
{
    marginBottom = bottom;
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    buildInputArea();
    // The left and right text positions depend on the area width, so they are recomputed here.
    applyAlignment(alignment);
}

void KC_GUI_LINEBOX::applyAlignment(int32_t a)
{
    if (!font)
        return;
    // This is the integer half of the font's offsetValue, so both 10 and 11 give 5.
    const float half = static_cast<float>(font->offsetValue / 2);
    // Codes 0..8 are read by column, so 3, 4 and 5 (the ALIGN constants) give left, centre and
    // right.
    switch (a % 3) {
    case 0:
        // For example, with an area 192 wide and half 5, left alignment puts x at -91 and right
        // alignment at 101.
        textTransform->position[0] = half - inputArea.width / 2.0f;
        alignment = ALIGN_LEFT;
        break;
    case 1:
        textTransform->position[0] = 0.0f;
        alignment = ALIGN_CENTRE;
        break;
    default:
        textTransform->position[0] = half + inputArea.width / 2.0f;
        alignment = ALIGN_RIGHT;
        break;
    }
    textTransform->position[1] = 0.0f;
    textTransform->position[2] = 0.0f;
}

int32_t KC_GUI_LINEBOX::textWidth(const std::wstring& value) const
{
    return font ? font->lineWidth(value) : 0;
}

bool KC_GUI_LINEBOX::setText(const std::wstring& value)
{
    if (!font || !background)
        return false;
    const int32_t width = textWidth(value);
    // The characters of the new text are not checked against takesCharacter or the rejected set.
    if (value.size() > maxChars || static_cast<float>(width) > inputArea.width || width > maxWidth)
        return false;
    text = value;
    // The caret goes to the start of the text, not the end.
    caret = 0;
    selected = false;
    return true;
}

void KC_GUI_LINEBOX::restartBlink()
{
    caretShown = true;
    // The caret is shown with a full interval ahead, so it stays visible while keys keep coming.
    blinkTimer = blinkInterval;
}

KC_GUI_EVENT* KC_GUI_LINEBOX::onKeyDown()
{
    event.code = GUI_NONE;
    // A press in the line puts the caret to work on the text as it stands.
    if (input::leftWentDown() && hitTestHotSpot(&inputArea, pointerX, pointerY))
        selected = false;
    // A left press inside or outside the area decides the focus. With keepFocus set, the press
    // goes on to edit instead.
    if (input::leftWentDown() && !keepFocus) {
        hot = hitTestHotSpot(&inputArea, pointerX, pointerY);
        if (hot)
            event.code = GUI_PRESSED;
    } else if (hot && g_input) {
        edit();
    }
    return report();
}

void KC_GUI_LINEBOX::edit()
{
    const int32_t key = g_input->lastKey;
    if (key != 0)
        restartBlink();
    const int32_t length = static_cast<int32_t>(text.size());
    // With the whole text selected, the editing keys act on all of it, and any other key is
    // offered to insert, which replaces the text.
    if (selected) {
        switch (key) {
        case KCKey::Backspace:
        case KCKey::Delete:
            text.clear();
            caret = 0;
            selected = false;
            return;
        case KCKey::Left:
            caret = 0;
            selected = false;
            return;
        case KCKey::Right:
            caret = length;
            selected = false;
            return;
        default:
            insert(g_input->text[0]);
            return;
        }
    }
    switch (key) {
    case KCKey::Backspace:
        // Backspace removes the character before the caret and Delete the one at it. For example,
        // with text abc and the caret at 2, Backspace leaves ac with the caret at 1, and Delete
        // leaves ab.
        if (caret > 0) {
            text.erase(static_cast<size_t>(caret - 1), 1);
            --caret;
        }
        return;
    case KCKey::Left:
        if (caret > 0)
            --caret;
        return;
    case KCKey::Right:
        if (caret < length)
            ++caret;
        return;
    case KCKey::Delete:
        if (caret < length)
            text.erase(static_cast<size_t>(caret), 1);
        return;
    default:
        insert(g_input->text[0]);
    }
}

bool KC_GUI_LINEBOX::takesCharacter(wchar_t character) const
{
    if (character == 0 || character == L'\t')
        return false;
    if (rejected.find(character) != std::wstring::npos)
        return false;
    // A character the font cannot draw would show as another one, or as
    // nothing at all.
    return font && font->hasGlyph(static_cast<uint32_t>(character));
}

bool KC_GUI_LINEBOX::hasRoomFor(std::wstring_view value, wchar_t character) const
{
    if (!font)
        return false;
    const int32_t width = font->lineWidth(value);
    // Once the text reaches maxChars characters or maxWidth pixels, nothing more fits.
    if (value.size() >= maxChars || width >= maxWidth)
        return false;
    // Room must stay for two more glyphs of this one's advance.
    const KCFontGlyph* glyph = font->glyphFor(static_cast<uint32_t>(character));
    const int32_t advance = (glyph ? glyph->xAdvance : 0) + letterSpacing;
    // For example, with an area 192 wide and an advance of 10, a text 150 wide has room (170 <
    // 192) but one 175 wide does not (195).
    return inputArea.width > static_cast<float>(width + 2 * advance);
}

std::wstring KC_GUI_LINEBOX::typedText(std::wstring_view value) const
{
    std::wstring typed;
    for (const wchar_t character : value) {
        if (!takesCharacter(character))
            continue;
        // The first character without room ends the text; later, narrower characters are not
        // tried.
        if (!hasRoomFor(typed, character))
            break;
        typed.push_back(character);
    }
    return typed;
}

void KC_GUI_LINEBOX::insert(wchar_t character)
{
    const int32_t key = g_input->lastKey;
    // A key code from 8 to 46 that isControlKey accepts adds no character.
    if (key >= 8 && key <= 46 && isControlKey(key))
        return;
    if (!takesCharacter(character))
        return;
    // A character that may be typed takes the selection's place.
    if (selected) {
        text.clear();
        caret = 0;
        selected = false;
    }
    // Room is measured after a replaced selection has been cleared.
    if (!hasRoomFor(text, character))
        return;
    text.insert(static_cast<size_t>(caret), 1, character);
    ++caret;
    // The change is reported through the onKeyDown that called edit.
    event.code = GUI_CHANGED;
}

KC_GUI_EVENT* KC_GUI_LINEBOX::onMouseMove()
{
    // A line its owner keeps the focus on holds it through every update
    // already; reporting it on a move as well would take the hot flag from
    // the buttons beside it, so that they could never be pressed.
    event.code = hot && !keepFocus ? GUI_KEEPS_FOCUS : GUI_NONE;
    return report();
}

KC_GUI_EVENT* KC_GUI_LINEBOX::update()
{
    event.code = GUI_NONE;
    // A line that keeps the focus holds it whatever else took it.
    if (keepFocus)
        hot = true;
    // Hiding the caret requests a redraw only if the caret was shown, so an idle line asks for
    // none.
    if (!hot) {
        if (caretShown)
            requestRedraw();
        caretShown = false;
        return nullptr;
    }
    // The window system types for the line while it has the focus.
    if (g_input)
        g_input->claimText();
    // For example, with an interval of 0.5 and 0.2 s frames, the timer goes 0.3, 0.1, then -0.1,
    // which toggles the caret on the third frame.
    if (blinkTimer > 0.0f)
        blinkTimer -= g_frameDt.load();
    if (blinkTimer <= 0.0f) {
        blinkTimer = blinkInterval;
        caretShown = !caretShown;
        requestRedraw(); // the caret blinks
    }
    return nullptr;
}

void KC_GUI_LINEBOX::acquireTextures()
{
    // The font texture is re-acquired only while it is the default one, e.g. after
    // releaseTextures.
    if (textures::isDefaultTexture(m_fontTexture))
        m_fontTexture = textures::acquireOrDefault(fontTexture);
    if (!background) {
        // The font is built once, from the XML file, which is released as soon as it has been
        // read. Without the file the line has no font and draws only the background.
        if (pugi::xml_document* description = xml::acquireXml(fontFile)) {
            font = std::make_unique<KCGuiFont>(description->document_element(), m_fontTexture);
            xml::releaseXml(description);
            font->letterSpacing = letterSpacing;
            setVertexColor(font->quad.vertices, font->quad.vertexCount, textColor);
        }
        KCTexture* texture = textures::acquireOrDefault(backgroundTexture);
        background = gui::makeQuad(texture, transform.get(), textures::textureWidth(texture),
                                   textures::textureHeight(texture));
        background->setHotSpot(4, 0.0f, 0.0f);
        // The input area and alignment need the background and the font, so they come after both.
        buildInputArea();
        applyAlignment(alignment);
    } else {
        gui::retryQuadTexture(*background, backgroundTexture);
        // The font quad is pointed again at the texture re-acquired at the top of this method.
        if (font)
            gui::setQuadTexture(font->quad, m_fontTexture);
    }
    onAlphaChanged(alpha);
}

void KC_GUI_LINEBOX::releaseTextures()
{
    gui::releaseQuadTexture(background.get());
    textures::releaseToDefault(m_fontTexture);
    // The font quad moves onto whatever m_fontTexture now holds.
    if (font)
        gui::setQuadTexture(font->quad, m_fontTexture);
}

void KC_GUI_LINEBOX::onAlphaChanged(float a)
{
    if (background)
        setVertexAlpha(background->vertices, background->vertexCount, a);
    if (font)
        setVertexAlpha(font->quad.vertices, font->quad.vertexCount, a);
}

void KC_GUI_LINEBOX::draw()
{
    if (!background)
        return;
    gui::drawQuad(*background);
    if (!font)
        return;
    const KS_TRANSFORM3_AUTO at = textTransform->getAbsolute();
    const float x = at.position[0], y = at.position[1];
    const int32_t width = textWidth(text);
    // For example, a text 60 wide at x 100 starts at 100 when left-aligned, at 70 when centred and
    // at 40 when right-aligned.
    const float start = alignment == ALIGN_CENTRE  ? x - static_cast<float>(width / 2)
                        : alignment == ALIGN_RIGHT ? x - static_cast<float>(width)
                                                   : x;
    // The selection band is drawn first so that the text lies over it.
    if (selected && !text.empty())
        drawSelection(start, y, static_cast<float>(width));
    font->alignment = alignment;
    font->drawText(x, y, text);
    if (!caretShown)
        return;
    // The caret stands 2 pixels left of the character at the caret.
    const float caretX =
        start + static_cast<float>(textWidth(text.substr(0, static_cast<size_t>(caret)))) - 2.0f;
    // For example, with a start of 70 and 24 pixels of text before the caret, the bar is drawn
    // left-aligned at 92, and then the line's alignment is restored.
    font->alignment = ALIGN_LEFT;
    font->drawText(caretX, y, L"|");
    font->alignment = alignment;
}

void KC_GUI_LINEBOX::drawSelection(float x, float y, float width)
{
    if (!m_selection) {
        m_selectionTransform = std::make_unique<KS_TRANSFORM3_AUTO>();
        // The quad is made on first use, untextured and 1 by 1; its extent is set on every draw.
        m_selection = gui::makeQuad(nullptr, m_selectionTransform.get(), 1.0f, 1.0f);
    }
    const float height = static_cast<float>(font->lineHeight);
    // The band extends 2 pixels past the text on each side: it starts at x - 2 and is width + 4
    // wide.
    m_selectionTransform->position[0] = x - 2.0f;
    m_selectionTransform->position[1] = y - height / 2.0f;
    gui::setQuadExtent(*m_selection, width + 4.0f, height);
    // The colour and alpha are set on each draw, so changes to selectionColor or alpha show at
    // once.
    setVertexColor(m_selection->vertices, m_selection->vertexCount, selectionColor);
    setVertexAlpha(m_selection->vertices, m_selection->vertexCount, alpha);
    gui::drawQuad(*m_selection);
}

} // namespace KEV
