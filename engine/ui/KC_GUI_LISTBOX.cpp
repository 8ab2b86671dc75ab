/*
 * Draws a column of wide-text rows over a child panel, highlights the selected row, and picks a
 * row from a left click's height or the arrow keys. The first acquireTextures call runs build,
 * which loads the font from its XML description, makes the row quads, marks the list built and
 * sizes it from the panel. setSize and draw do nothing before that. The row height is the panel's
 * height divided among the visible rows, and both the click test and drawing count rows down from
 * the panel's top edge by that height.
 */
#include "engine/ui/KC_GUI_LISTBOX.h"
#include "engine/base/KCRedraw.h"

#include <cmath>

#include <pugixml.hpp>

#include "engine/core/VertexColors.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlReferences.h"
#include "engine/ui/WidgetQuads.h"
#include "engine/base/WideText.h"
#include "engine/base/KCInput.h"

namespace KEV {

namespace {
// Used when setScript is given 0. draw caps the rows at itemCount, so any count at least the item
// count shows every item.
constexpr int32_t kAllRows = 99999;
} // namespace

KC_GUI_LISTBOX::KC_GUI_LISTBOX(int32_t id, std::string selectedRowIn, std::string panelName,
                               std::string further, std::string fontTex, std::string fontDesc,
                               float value)
    : KC_GUI_OBJECT(id), selectedRowTexture(std::move(selectedRowIn)),
      panelTexture(std::move(panelName)), furtherName(std::move(further)),
      fontTexture(std::move(fontTex)), fontDescription(std::move(fontDesc)), setting(value),
      m_hotSpotTransform(std::make_unique<KS_TRANSFORM3_AUTO>())
{
    kind = GUI_KIND_LISTBOX;
    // The panel and the hot spot's transform hang under the list's transform, so both follow its
    // position.
    panel = std::make_unique<KC_GUI_PANEL>(1, panelTexture);
    panel->transform->parent = transform.get();
    m_hotSpotTransform->parent = transform.get();
    hotSpot.kind = KC_GUI_HOTSPOT::RECTANGLE;
    hotSpot.transform = m_hotSpotTransform.get();
}

KC_GUI_LISTBOX::~KC_GUI_LISTBOX() = default;

void KC_GUI_LISTBOX::addItem(const std::string& text)
{
    // Items past the cap are dropped silently, with no redraw.
    if (items.size() >= maxItems)
        return;
    items.push_back(utf8ToWide(text));
    requestRedraw();
}

const std::wstring* KC_GUI_LISTBOX::getSelectedText() const
{
    if (selectedRow < 0 || selectedRow >= itemCount())
        return nullptr;
    return &items[static_cast<size_t>(selectedRow)];
}

std::wstring KC_GUI_LISTBOX::getFirstItemText() const
{
    return items.empty() ? std::wstring() : items.front();
}

void KC_GUI_LISTBOX::selectText(const std::wstring& text)
{
    // Searches from the back, so the last equal item wins.
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i] == text) {
            setSelectedRow(static_cast<int32_t>(i));
            return;
        }
    }
}

void KC_GUI_LISTBOX::updateRowHeight()
{
    // Integer division: a panel 100 high with 3 rows gives 33, leaving 1 pixel below the last row.
    rowHeight = visibleRows > 0 ? static_cast<int32_t>(panelHeight()) / visibleRows : 0;
}

void KC_GUI_LISTBOX::setVisibleCount(int32_t rows)
{
    visibleRows = rows;
    updateRowHeight();
}

void KC_GUI_LISTBOX::setScript(const std::string& rowTextureName, int32_t rows)
{
    rowTexture = rowTextureName;
    // Unlike setVisibleCount, this leaves rowHeight as it was until the next setSize.
    visibleRows = rows == 0 ? kAllRows : rows;
}

void KC_GUI_LISTBOX::setTextOffset(int32_t x, int32_t y)
{
    textOffsetX = x;
    textOffsetY = y;
}

void KC_GUI_LISTBOX::fontColor(uint32_t color)
{
    if (font)
        setVertexColor(font->quad.vertices, font->quad.vertexCount, color);
}

void KC_GUI_LISTBOX::setFontColor(uint32_t color)
{
    // Both colours take the value; fontColor recolours the shared font quad now, and draw sets it
    // again for each row.
    textColor = color;
    selectedTextColor = color;
    fontColor(color);
}

void KC_GUI_LISTBOX::sizeRowQuads(float width)
{
    if (!font)
        return;
    for (KCQuad* quad : {rowQuad.get(), selectedRowQuad.get()}) {
        if (!quad)
            continue;
        // Each row quad spans the full width and is one font line tall, so it needs the font's
        // lineHeight.
        gui::setQuadExtent(*quad, width, static_cast<float>(font->lineHeight));
        quad->setHotSpot(4, 0.0f, 0.0f);
    }
}

void KC_GUI_LISTBOX::setSize(int32_t width, int32_t height)
{
    // Ignored until build has made the quads; build sets built just before calling this.
    if (!built)
        return;
    hotSpot.width = static_cast<float>(width);
    hotSpot.height = static_cast<float>(height);
    // Half the size as the transform's hot spot puts the rectangle's centre at the list's
    // position.
    m_hotSpotTransform->hotspot[0] = hotSpot.width / 2.0f;
    m_hotSpotTransform->hotspot[1] = hotSpot.height / 2.0f;
    panel->setSize(width, height);
    updateRowHeight();
    sizeRowQuads(static_cast<float>(width));
}

void KC_GUI_LISTBOX::build()
{
    // The font exists only when the description could be acquired; the XML is released once the
    // font has been built from it. Without a font, no text is drawn and the row quads are never
    // sized.
    if (pugi::xml_document* description = xml::acquireXml(fontDescription)) {
        font = std::make_unique<KCGuiFont>(description->document_element(), m_fontTexture);
        xml::releaseXml(description);
        fontColor(textColor);
    }
    const float width = panelWidth();
    auto rowQuadFor = [](const std::string& name) {
        KCTexture* texture = textures::acquireOrDefault(name);
        return gui::makeQuad(texture, nullptr, textures::textureWidth(texture),
                             textures::textureHeight(texture));
    };
    selectedRowQuad = rowQuadFor(selectedRowTexture);
    // The selected-row quad is always made (acquireOrDefault), but a plain row quad only when
    // setScript named a texture.
    if (!rowTexture.empty())
        rowQuad = rowQuadFor(rowTexture);
    built = true;
    setSize(static_cast<int32_t>(width), static_cast<int32_t>(panelHeight()));
}

void KC_GUI_LISTBOX::acquireTextures()
{
    // Acquires only while the held texture is the default, so repeated calls do not acquire it
    // twice.
    if (textures::isDefaultTexture(m_fontTexture))
        m_fontTexture = textures::acquireOrDefault(fontTexture);
    panel->acquireTexturesTree();
    if (!built) {
        build();
    } else {
        // On later calls, rebinds the textures that releaseTextures swapped out.
        gui::retryQuadTexture(*selectedRowQuad, selectedRowTexture);
        if (rowQuad)
            gui::retryQuadTexture(*rowQuad, rowTexture);
        if (font)
            gui::setQuadTexture(font->quad, m_fontTexture);
    }
    // Gives the quads made or rebound here the list's current alpha.
    onAlphaChanged(alpha);
}

void KC_GUI_LISTBOX::releaseTextures()
{
    gui::releaseQuadTexture(selectedRowQuad.get());
    gui::releaseQuadTexture(rowQuad.get());
    // The font quad is pointed back at the released, default texture.
    textures::releaseToDefault(m_fontTexture);
    if (font)
        gui::setQuadTexture(font->quad, m_fontTexture);
    panel->releaseTexturesTree();
}

void KC_GUI_LISTBOX::onAlphaChanged(float a)
{
    for (KCQuad* quad : {rowQuad.get(), selectedRowQuad.get()}) {
        if (quad)
            setVertexAlpha(quad->vertices, quad->vertexCount, a);
    }
    if (font)
        setVertexAlpha(font->quad.vertices, font->quad.vertexCount, a);
    panel->setAlpha(a);
}

void KC_GUI_LISTBOX::setSelectedRow(int32_t row)
{
    setShown(selectedRow, row);
}

void KC_GUI_LISTBOX::clearItems()
{
    if (!items.empty())
        requestRedraw();
    items.clear();
}

KC_GUI_EVENT* KC_GUI_LISTBOX::onMouseMove()
{
    event.code = GUI_NONE;
    hot = hitTestHotSpot(&hotSpot, pointerX, pointerY);
    return nullptr;
}

KC_GUI_EVENT* KC_GUI_LISTBOX::onKeyDown()
{
    event.code = GUI_NONE;
    // A press needs hot from an earlier move and a fresh hit test at the pointer.
    if (!hot || !input::leftWentDown() || !hitTestHotSpot(&hotSpot, pointerX, pointerY))
        return nullptr;
    // GUI_PRESSED is reported even when the click selects no row.
    event.code = GUI_PRESSED;
    // No rows without a row height; a click below the last row or on an
    // empty list selects nothing.
    if (rowHeight > 0) {
        const float top = transform->getAbsolute().position[1] - panelHeight() / 2.0f;
        // Example: centre y 300, panel height 120, rowHeight 40 gives top 240; a click at y 325
        // gives 85 / 40 = 2.125, so row 2.
        const int32_t row = static_cast<int32_t>((pointerY - top) / static_cast<float>(rowHeight));
        if (row >= 0 && row < itemCount())
            setSelectedRow(row);
    }
    return report();
}

KC_GUI_EVENT* KC_GUI_LISTBOX::onKeyUp()
{
    event.code = GUI_NONE;
    if (!hot || !g_input)
        return nullptr;
    // Down stops at the last item; on an empty list it sets -1, which getSelectedText reads as no
    // selection. Up stops at row 0.
    if (g_input->keys[KCKey::Down] == 255)
        setSelectedRow(std::min(selectedRow + 1, itemCount() - 1));
    else if (g_input->keys[KCKey::Up] == 255)
        setSelectedRow(std::max(selectedRow - 1, 0));
    return nullptr;
}

void KC_GUI_LISTBOX::draw()
{
    if (!built)
        return;
    panel->drawTree();
    const KS_TRANSFORM3_AUTO world = transform->getAbsolute();
    const float x = world.position[0], y = world.position[1];
    const float w = panelWidth(), h = panelHeight();
    const float r = static_cast<float>(rowHeight);
    float x0 = x, y0 = y;
    if (font) {
        // The text's left margin is a twentieth of the panel width: for centre x 100 and width
        // 200, x0 is 10. y0 sits half a font line (integer halved) above the first row's centre.
        x0 = x - w / 2.0f + w / 20.0f;
        y0 = y - h / 2.0f + r / 2.0f - static_cast<float>(font->lineHeight / 2);
    }
    // A negative visibleRows draws no rows; items past the visible count are not drawn.
    const int32_t shown = std::min(itemCount(), std::max(visibleRows, 0));
    for (int32_t i = 0; i < shown; ++i) {
        // Centre of row i: the panel's top edge plus i rows and half a row.
        const float centre = y - h / 2.0f + r * static_cast<float>(i) + r / 2.0f;
        if (rowQuad)
            rowQuad->drawAt(x, centre, 0.0f, 1.0f, 0.0f);
        const bool selected = i == selectedRow;
        if (selected && selectedRowQuad)
            selectedRowQuad->drawAt(x, centre, 0.0f, 1.0f, 0.0f);
        if (!font)
            continue;
        // The font quad is shared, so the colour must be set again for every row.
        fontColor(selected ? selectedTextColor : textColor);
        font->drawText(x0 + static_cast<float>(textOffsetX),
                       y0 + r * static_cast<float>(i) + static_cast<float>(textOffsetY),
                       shownText(i));
    }
}

std::wstring KC_GUI_LISTBOX::shownText(int32_t row) const
{
    if (row < 0 || row >= itemCount())
        return {};
    const std::wstring& item = items[static_cast<size_t>(row)];
    if (!font)
        return item;
    // A row's text ends where its left margin mirrors on the right, so a long
    // name stays inside the panel's border.
    const float w = panelWidth();
    // Example: width 200 gives 200 - 2 × 10 = 180 pixels, less textOffsetX.
    const int textWidth = static_cast<int>(w - 2.0f * (w / 20.0f)) - textOffsetX;
    return fitTextToWidth(*font, item, textWidth);
}

} // namespace KEV
