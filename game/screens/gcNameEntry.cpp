/*
 * Lends the shared name edit box to one owner at a time. open stores the owner's context and
 * answer, installs the button callback and the taken-name check, and fills the line with the
 * selected default name. The button callback turns an accept or cancel press into a single call of
 * the answer, then unhooks itself so the next open starts clean.
 */
#include "game/screens/gcNameEntry.h"

#include "engine/ui/KCWindow_Editbox.h"
#include "engine/ui/KC_GUI_LINEBOX.h"
#include "game/screens/gcScreens.h"
#include "game/screens/gcWindow_Players.h"

KCWindow_Editbox* gcNameEntry::open(void* context, Answer answer)
{
    auto* box = dynamic_cast<KCWindow_Editbox*>(gcScreens::open(kWindowName));
    // A missing window, or one of another class, returns before anything is stored, so an earlier
    // owner's hooks stay as they were.
    if (!box)
        return nullptr;
    m_context = context;
    m_answer = answer;
    m_box = box;
    box->buttonCallback.set(this, &gcNameEntry::onEditboxButton);
    box->validator = {this, &gcNameEntry::isFreeName};
    box->refusalText = gcScreens::localised("editbox_txt_name_taken");
    if (box->editLine)
        box->editLine->maxChars = kMaxCharacters;
    // The offered name stands selected: a typed name takes its place.
    const std::wstring name = gcScreens::localised("title_txt_hello_default_name");
    box->setText(name, static_cast<int32_t>(name.size()));
    if (box->editLine)
        box->editLine->selectAll();
    // The default text is checked at once, before anything is typed.
    box->checkText();
    return box;
}

bool gcNameEntry::isFreeName(void*, const std::wstring& name)
{
    return gcWindow_Players::validateName(name);
}

void gcNameEntry::onEditboxButton(void* self, int32_t id)
{
    auto* entry = static_cast<gcNameEntry*>(self);
    if (id != KCWindow_Editbox::ID_ACCEPT && id != KCWindow_Editbox::ID_CANCEL)
        return;
    KCWindow_Editbox* box = entry->m_box;
    const Answer answer = entry->m_answer;
    if (!answer || !box)
        return;
    const std::wstring name = box->getText();
    // A name that fails the box's check counts as not confirmed, even when accept was pressed.
    const bool confirmed = id == KCWindow_Editbox::ID_ACCEPT && box->acceptable(name);
    // One answer per entry: the box may be opened again by another owner.
    entry->m_box = nullptr;
    entry->m_answer = nullptr;
    box->buttonCallback.clear();
    box->validator = {};
    box->refusalText.clear();
    answer(entry->m_context, confirmed, name);
}
