#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/KCFont.h"
#include "engine/core/KCQuad.h"
#include "engine/ui/KC_GUI_OBJECT.h"
#include "engine/ui/KC_GUI_PANEL.h"

namespace KEV {

// A vertical list of wide-text rows over a panel; one row is selected with a
// left click or the up and down arrow keys. The list shows its first rows,
// as many as fit; it does not scroll.
class KC_GUI_LISTBOX : public KC_GUI_OBJECT {
public:
    // Names in this order: the selected-row texture, the panel texture, a
    // further texture (kept for the layout), the font texture and the font
    // description (an XML resource).
    KC_GUI_LISTBOX(int32_t id, std::string selectedRowTexture, std::string panelTexture,
                   std::string furtherName, std::string fontTexture, std::string fontDescription,
                   float setting);
    ~KC_GUI_LISTBOX() override;

    void draw() override;
    // Up and down arrows move the selection (while hot); no event code.
    KC_GUI_EVENT* onKeyUp() override;
    // A left click on a row selects it (7).
    KC_GUI_EVENT* onKeyDown() override;
    // hot := the pointer is over the list.
    KC_GUI_EVENT* onMouseMove() override;
    void setSize(int32_t width, int32_t height) override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // Appends the UTF-8 text while fewer than the maximum items are held.
    void addItem(const std::string& text);
    // Null when no row is selected (negative, or past the items).
    const std::wstring* getSelectedText() const;
    // The first item, or an empty text.
    std::wstring getFirstItemText() const;
    // The row drawn selected (-1 for none); what changes the selection or
    // the items asks for a frame.
    void setSelectedRow(int32_t row);
    void clearItems();
    // Selects the last item equal to the text; unchanged when none is.
    void selectText(const std::wstring& text);
    // Rows shown at most; the row height is the panel's height shared out
    // among them (0 for no rows).
    void setVisibleCount(int32_t rows);
    void setFontColor(uint32_t color);
    // The row texture and the rows shown at most (0 means all).
    void setScript(const std::string& rowTexture, int32_t rows);
    void setTextOffset(int32_t x, int32_t y);

    float panelWidth() const { return panel->panelWidth; }
    float panelHeight() const { return panel->panelHeight; }
    int32_t itemCount() const { return static_cast<int32_t>(items.size()); }
    // The text drawn in a row: its item, cut with "..." to the row's width.
    std::wstring shownText(int32_t row) const;

    std::string selectedRowTexture, panelTexture, furtherName, fontTexture, fontDescription;
    std::string rowTexture;
    KC_GUI_HOTSPOT hotSpot;
    bool built = false;
    uint32_t maxItems = 0xFFFFFFFFu;
    int32_t visibleRows = 3;
    int32_t selectedRow = 0;
    int32_t rowHeight = 0;
    std::unique_ptr<KC_GUI_PANEL> panel;
    std::unique_ptr<KCGuiFont> font;
    uint32_t textColor = 0xFF000000u;
    uint32_t selectedTextColor = 0xFF000000u;
    std::unique_ptr<KCQuad> rowQuad;
    std::unique_ptr<KCQuad> selectedRowQuad;
    int32_t textOffsetX = 0, textOffsetY = 0;
    std::vector<std::wstring> items;
    float setting = 0.0f;

private:
    void build();
    void sizeRowQuads(float width);
    void updateRowHeight();
    void fontColor(uint32_t color);
    // The list's own anchor: its position is the panel's centre.
    std::unique_ptr<KS_TRANSFORM3_AUTO> m_hotSpotTransform;
    KCTexture* m_fontTexture = nullptr;
};

} // namespace KEV
