/*
 * Fade-in and fade-out bots for one GUI widget. Each start() sets the widget's visibility and
 * alpha, then adds a float lerp bot to the bot's own list; that lerp feeds alpha back through
 * setAlphaOf. tick reports finished once the list is empty, and finish() jumps straight to the
 * final state. A null widget is tolerated in every step.
 */
#include "engine/ui/KCBot_GuiShow.h"

#include "engine/core/KCPropertyMap.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace {

// The lerp bot's callback: the void pointer is the widget that addFade passed in.
void setAlphaOf(void* object, const float* value)
{
    static_cast<KEV::KC_GUI_OBJECT*>(object)->setAlpha(*value);
}

void show(KEV::KC_GUI_OBJECT* object, bool shown, float alpha)
{
    if (!object)
        return;
    object->setVisible(shown);
    object->setAlpha(alpha);
}

void addFade(KCBotList& list, KEV::KC_GUI_OBJECT* object, float from, float to, float time)
{
    if (object)
        list.add(new KCBot_LerpTick<float>(from, to, time, 0.0f, object, &setAlphaOf));
}

} // namespace

// ---- show ------------------------------------------------------------------------

KCBot_GuiShow::KCBot_GuiShow(KEV::KC_GUI_OBJECT* objectIn, float timeIn, float delayIn)
    : KCBot(delayIn), object(objectIn), time(timeIn)
{
    // Hidden from construction, so a show with a delay does not leave the widget visible before
    // its start.
    show(objectIn, false, 0.0f);
}

void KCBot_GuiShow::start()
{
    show(object, true, 0.0f);
    addFade(m_list, object, 0.0f, 1.0f, time);
}

int32_t KCBot_GuiShow::tick(float)
{
    return m_list.empty() ? KEV::RESULT_FINISHED : 0;
}

void KCBot_GuiShow::finish()
{
    show(object, true, 1.0f);
}

KCBot_GuiShow* KCBot_GuiShow::create(const KCPropertyMap& description, KEV::KC_GUI_OBJECT* object)
{
    return new KCBot_GuiShow(object, description.getFloat("time"), description.getFloat("delay"));
}

// ---- hide ------------------------------------------------------------------------

KCBot_GuiHide::KCBot_GuiHide(KEV::KC_GUI_OBJECT* objectIn, float timeIn, float delayIn)
    : KCBot(delayIn), object(objectIn), time(timeIn)
{
}

void KCBot_GuiHide::start()
{
    // An exact zero time hides at once and adds no fade, so the next tick finds the list empty and
    // finishes.
    if (time == 0.0f) {
        show(object, false, 0.0f);
        return;
    }
    if (object)
        object->setAlpha(1.0f);
    addFade(m_list, object, 1.0f, 0.0f, time);
}

int32_t KCBot_GuiHide::tick(float)
{
    if (!m_list.empty())
        return 0;
    // Visibility goes off only after the fade list has drained, so the widget stays drawn while it
    // fades.
    if (object)
        object->setVisible(false);
    return KEV::RESULT_FINISHED;
}

void KCBot_GuiHide::finish()
{
    show(object, false, 0.0f);
}

KCBot_GuiHide* KCBot_GuiHide::create(const KCPropertyMap& description, KEV::KC_GUI_OBJECT* object)
{
    return new KCBot_GuiHide(object, description.getFloat("time"), description.getFloat("delay"));
}
