#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/play/gcControl_Base.h"
#include "game/play/gcGameplayLinks.h"

class gcControl_ButtonHint;
class gcControl_ButtonStore;
class gcControl_CheckMode;

// The gameplay's HUD controls by key, walked in key order: 0 the mode
// switch, 1 the hint button, 2 the pause button, 3 the store button, 4 the
// reset-selection button. Input walks stop at the first control that takes
// the input (-109).
//
// A control may replace the whole set (create) from inside one of its own
// handlers: the controls it replaces live on until the walk that called the
// handler has ended.
class gcControlSet : public gcIControlSet {
public:
    enum Key : int32_t {
        CHECK_MODE = 0,
        HINT = 1,
        PAUSE = 2,
        STORE = 3,
        RESET_SELECTION = 4,
    };

    explicit gcControlSet(const gcControlLinks& links);
    ~gcControlSet() override;
    gcControlSet(const gcControlSet&) = delete;
    gcControlSet& operator=(const gcControlSet&) = delete;

    // The five controls, new, in key order; the hint button calls `hint`
    // with `hintContext` when a hint is used. Replaces any earlier ones.
    void create(void* hintContext, void (*hint)(void* context)) override;
    // Each control's layout by its entry in the gameplay map, in key order,
    // stopping at the first that fails.
    bool load(const KCPropertyMap& documents);
    // The first non-zero result ends the pass.
    int update() override;
    // A press (mouse button or key): -109 when a control took it.
    int onKeyDown(int32_t button) override;
    // A release: -109 when a control took it.
    int onInput(int32_t button) override;
    void onMouseMove() override;
    // The words after "control": "is_block" and a flag blocks or unblocks
    // every control; anything else goes to every control.
    void onCommand(const std::vector<std::string>& words) override;
    void show() override;
    void hide() override;
    // The mode switch's check box; true when there is none.
    bool isCheckMode() const override;
    // The hint button shows the count; the store button takes its turn.
    void setHintCount(uint32_t count) override;
    // A delegate for every control not holding it yet; null is ignored.
    void setDelegate(gcControl_Delegate* delegate) override;
    void removeDelegate(gcControl_Delegate* delegate);
    // One control's draw (the gameplay draws them in its own order).
    void draw(int32_t key) override;

    gcControl_Base* control(int32_t key) const;
    gcControl_CheckMode* checkMode() const;
    gcControl_ButtonHint* hintButton() const;
    gcControl_ButtonStore* storeButton() const;

    std::map<int32_t, std::unique_ptr<gcControl_Base>> controls;

private:
    // Counts running walks; controls replaced meanwhile wait in m_retired.
    class Walk;
    // The controls in key order, as the walk found them.
    std::vector<gcControl_Base*> snapshot() const;
    template <class Step>
    int walk(Step step);
    bool orderMatches() const;

    gcControlLinks m_links;
    int m_walks = 0;
    std::vector<std::unique_ptr<gcControl_Base>> m_retired;
    std::vector<gcControl_Base*> m_order; // the walk's list, kept between walks
};
