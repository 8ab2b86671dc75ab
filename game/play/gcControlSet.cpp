/*
 * Keeps the five HUD controls in a map ordered by key and passes update, input, commands,
 * visibility and loading to them through walk, which stops at the first non-zero result a control
 * returns. Walk counts the walks that are running. While any walk runs, create parks the controls
 * it replaces in m_retired until the outermost walk ends, so a handler that rebuilds the set does
 * not destroy the control it is running in. m_order keeps the walk's pointer list between walks
 * and is rebuilt only when the map has changed and no outer walk is iterating it.
 */
#include "game/play/gcControlSet.h"

#include "game/play/gcControl_ButtonHint.h"
#include "game/play/gcControl_ButtonPause.h"
#include "game/play/gcControl_ButtonResetSelection.h"
#include "game/play/gcControl_ButtonStore.h"
#include "game/play/gcControl_CheckMode.h"

class gcControlSet::Walk {
public:
    explicit Walk(gcControlSet& set) : m_set(set) { ++m_set.m_walks; }
    // Retired controls are freed only when the last running walk ends.
    ~Walk()
    {
        if (--m_set.m_walks == 0)
            m_set.m_retired.clear();
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    gcControlSet& m_set;
};

gcControlSet::gcControlSet(const gcControlLinks& links) : m_links(links) {}

gcControlSet::~gcControlSet() = default;

void gcControlSet::create(void* hintContext, void (*hint)(void* context))
{
    std::map<int32_t, std::unique_ptr<gcControl_Base>> made;
    made[CHECK_MODE] = std::make_unique<gcControl_CheckMode>(m_links);
    made[HINT] = std::make_unique<gcControl_ButtonHint>(m_links, hintContext, hint);
    made[PAUSE] = std::make_unique<gcControl_ButtonPause>(m_links);
    made[STORE] = std::make_unique<gcControl_ButtonStore>(m_links);
    made[RESET_SELECTION] = std::make_unique<gcControl_ButtonResetSelection>(m_links);
    // After the swap, made holds the old controls. With no walk running they are destroyed when
    // made goes out of scope at return.
    made.swap(controls);
    for (auto& entry : made)
        if (m_walks > 0)
            m_retired.push_back(std::move(entry.second));
}

std::vector<gcControl_Base*> gcControlSet::snapshot() const
{
    std::vector<gcControl_Base*> out;
    out.reserve(controls.size());
    for (const auto& entry : controls)
        out.push_back(entry.second.get());
    return out;
}

bool gcControlSet::orderMatches() const
{
    // Pointers are compared one by one in key order, so any replaced control makes the list stale.
    if (m_order.size() != controls.size())
        return false;
    size_t i = 0;
    for (const auto& entry : controls)
        if (m_order[i++] != entry.second.get())
            return false;
    return true;
}

template <class Step>
int gcControlSet::walk(Step step)
{
    Walk scope(*this);
    // The walk goes over the controls as it found them. Their list is kept
    // from walk to walk (a walk runs every frame) and made again only when
    // the controls changed; while a walk runs it stays as it is, and a walk
    // inside it that finds the controls replaced takes a list of its own.
    if (!orderMatches()) {
        // A nested walk must not reassign m_order, which the outer walk is reading by reference,
        // so it iterates a snapshot of its own.
        if (m_walks > 1) {
            for (gcControl_Base* control : snapshot())
                if (const int result = step(*control))
                    return result;
            return 0;
        }
        m_order = snapshot();
    }
    const std::vector<gcControl_Base*>& order = m_order;
    for (size_t i = 0; i < order.size(); ++i)
        if (const int result = step(*order[i]))
            return result;
    return 0;
}

bool gcControlSet::load(const KCPropertyMap& documents)
{
    // A failed load returns 1, which ends the walk and makes the result false.
    return walk([&](gcControl_Base& c) { return c.load(documents) ? 0 : 1; }) == 0;
}

int gcControlSet::update()
{
    return walk([](gcControl_Base& c) { return c.update(); });
}

int gcControlSet::onKeyDown(int32_t button)
{
    // A key press reaches the controls as a mouse-down.
    return walk([button](gcControl_Base& c) { return c.onMouseDown(button); });
}

int gcControlSet::onInput(int32_t button)
{
    return walk([button](gcControl_Base& c) { return c.onMouseUp(button); });
}

void gcControlSet::onMouseMove()
{
    walk([](gcControl_Base& c) {
        c.onMouseMove();
        return 0;
    });
}

void gcControlSet::onCommand(const std::vector<std::string>& words)
{
    if (!words.empty() && words[0] == "is_block") {
        // A verb without its flag is no command.
        if (words.size() < 2)
            return;
        // The flag is read once; every control then gets the same value.
        const bool flag = gcCommandFlag(words[1]);
        walk([flag](gcControl_Base& c) {
            c.setBlocked(flag);
            return 0;
        });
        return;
    }
    walk([&words](gcControl_Base& c) {
        c.onCommand(words);
        return 0;
    });
}

void gcControlSet::show()
{
    walk([](gcControl_Base& c) {
        c.show();
        return 0;
    });
}

void gcControlSet::hide()
{
    walk([](gcControl_Base& c) {
        c.hide();
        return 0;
    });
}

bool gcControlSet::isCheckMode() const
{
    const gcControl_CheckMode* mode = checkMode();
    // With no mode switch, this reports check mode.
    return !mode || mode->isChecked();
}

void gcControlSet::setHintCount(uint32_t count)
{
    const auto n = static_cast<int32_t>(count);
    if (gcControl_ButtonHint* hint = hintButton())
        hint->setCount(n);
    if (gcControl_ButtonStore* store = storeButton())
        store->setCount(n);
}

void gcControlSet::setDelegate(gcControl_Delegate* delegate)
{
    // The delegates are handed over by a plain loop, not a walk.
    for (auto& entry : controls)
        entry.second->addDelegate(delegate);
}

void gcControlSet::removeDelegate(gcControl_Delegate* delegate)
{
    for (auto& entry : controls)
        entry.second->removeDelegate(delegate);
}

void gcControlSet::draw(int32_t key)
{
    if (gcControl_Base* c = control(key)) {
        // The Walk scope keeps the drawn control alive if its draw replaces the set.
        Walk scope(*this);
        c->draw();
    }
}

gcControl_Base* gcControlSet::control(int32_t key) const
{
    const auto found = controls.find(key);
    return found == controls.end() ? nullptr : found->second.get();
}

gcControl_CheckMode* gcControlSet::checkMode() const
{
    // The cast yields null when the key holds nothing or a control of another type.
    return dynamic_cast<gcControl_CheckMode*>(control(CHECK_MODE));
}

gcControl_ButtonHint* gcControlSet::hintButton() const
{
    return dynamic_cast<gcControl_ButtonHint*>(control(HINT));
}

gcControl_ButtonStore* gcControlSet::storeButton() const
{
    return dynamic_cast<gcControl_ButtonStore*>(control(STORE));
}
