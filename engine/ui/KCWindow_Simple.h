#pragma once
#include "engine/ui/KCWindow.h"

// A window that takes everything from its file; its buttons do nothing by
// themselves (its owner listens through the button callback).
class KCWindow_Simple : public KCWindow {
public:
    void onButton(int32_t) override {}
};
