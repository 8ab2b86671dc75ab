/*
 * Runs the one-line entry window. After loading it finds its widgets by id and makes the edit line
 * keep the focus and refuse kRejected. Each show clears the line and disables accept. Each key
 * release checks the text again: accept is enabled for an acceptable text, and refusalText is
 * shown in the error colour when the validator refuses. Accept and cancel both hide the window.
 */
#include "engine/ui/KCWindow_Editbox.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/core/FontCharacters.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "engine/ui/KC_GUI_WLABEL.h"

// Blank, backslash, asterisk, slash, full stop, hyphen-minus, plus, equals,
// low line, question mark, ampersand, circumflex, exclamation mark, at,
// number sign, dollar, percent, parentheses, braces, square brackets,
// vertical line, greater-than, less-than, comma, grave, tilde, semicolon, colon.
const wchar_t* const KCWindow_Editbox::kRejected = L" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:";

namespace {

// Null when the id is missing or the widget is of another class, so every widget pointer the
// window keeps may be null and each use checks it.
template <class T>
T* widgetOf(const KCGuiContainer& gui, int32_t id)
{
    return dynamic_cast<T*>(gui.root->findChild(id));
}

} // namespace

void KCWindow_Editbox::onSettings(const pugi::xml_node& settings)
{
    // An attribute left out keeps the colour the field already holds.
    if (pugi::xml_attribute a = settings.attribute("text_color"))
        textColor = parseHexColor(a.value());
    if (pugi::xml_attribute a = settings.attribute("text_color_error"))
        errorColor = parseHexColor(a.value());
}

void KCWindow_Editbox::onGuiLoaded(const pugi::xml_node&)
{
    editLine = widgetOf<KEV::KC_GUI_LINEBOX>(*gui, ID_LINE);
    acceptButton = widgetOf<KEV::KC_GUI_BUTTON5>(*gui, ID_ACCEPT);
    cancelButton = widgetOf<KEV::KC_GUI_BUTTON5>(*gui, ID_CANCEL);
    hintLabel = widgetOf<KEV::KC_GUI_WLABEL>(*gui, ID_HINT);
    if (editLine) {
        editLine->keepFocus = true;
        editLine->rejected = kRejected;
    }
}

void KCWindow_Editbox::onShow()
{
    if (!editLine)
        return;
    editLine->textColor = textColor;
    // The font's quad takes the colour in its vertices, and the line's current alpha is passed
    // through onAlphaChanged again after the recolour.
    if (editLine->font) {
        setVertexColor(editLine->font->quad.vertices, editLine->font->quad.vertexCount, textColor);
        editLine->onAlphaChanged(editLine->alpha);
    }
    editLine->text.clear();
    editLine->caret = 0;
    editLine->selected = false;
    updateText(false);
}

void KCWindow_Editbox::onShown()
{
    if (editLine)
        editLine->setHot(true);
}

KEV::KC_GUI_EVENT* KCWindow_Editbox::onKeyUp(int32_t key)
{
    KEV::KC_GUI_EVENT* result = KCWindow::onKeyUp(key);
    if (!editLine)
        return result;
    checkText();
    // Once anything is typed the cancel button goes back to normal, whether or not the text is
    // acceptable.
    if (!editLine->text.empty() && cancelButton)
        cancelButton->setState(KEV::KC_GUI_BUTTON5::NORMAL);
    return result;
}

void KCWindow_Editbox::checkText()
{
    if (!editLine)
        return;
    // Blanks only are as good as nothing typed: no text to refuse yet.
    if (showsNothing(editLine->text)) {
        updateText(false);
        return;
    }
    const bool valid = acceptable(editLine->text);
    updateText(valid);
    if (valid || !hintLabel || refusalText.empty())
        return;
    hintLabel->setText(refusalText);
    // Only the error colour's lower 24 bits are taken and the label keeps its own top byte: error
    // 0xFFFF0000 over a label colour of 0x80FFFFFF gives 0x80FF0000.
    hintLabel->fontColor = (errorColor & 0x00FFFFFFu) | (hintLabel->fontColor & 0xFF000000u);
    hintLabel->setVisible(true);
}

void KCWindow_Editbox::updateText(bool valid)
{
    if (!acceptButton)
        return;
    // Every check hides the hint first; checkText shows it again after this call, only for a
    // refused text.
    if (hintLabel)
        hintLabel->setVisible(false);
    acceptButton->setState(valid ? KEV::KC_GUI_BUTTON5::NORMAL : KEV::KC_GUI_BUTTON5::DISABLED);
}

void KCWindow_Editbox::onButton(int32_t id)
{
    if (id == ID_ACCEPT || id == ID_CANCEL)
        hideShownByName();
}

bool KCWindow_Editbox::acceptable(const std::wstring& text) const
{
    // showsNothing is tested first, so the validator never sees an empty or blank-only text.
    return !showsNothing(text) && (!validator.fn || validator.fn(validator.context, text));
}

std::wstring KCWindow_Editbox::getText() const
{
    return editLine ? editLine->text : std::wstring();
}

void KCWindow_Editbox::setText(const std::wstring& text, int32_t caret)
{
    if (!editLine)
        return;
    editLine->setText(text);
    const auto length = static_cast<int32_t>(editLine->text.size());
    // The caret is clamped against the text the line actually took, which may differ from the
    // argument: a caret of 10 on a 4-character line ends at 4, and -3 ends at 0.
    editLine->caret = std::clamp(caret, 0, length);
}
