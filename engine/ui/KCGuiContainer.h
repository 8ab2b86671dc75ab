#pragma once
#include <memory>
#include <vector>

#include "engine/ui/KC_GUI_OBJECT.h"

// The holder of one widget tree (a window's, a page item's or a gameplay
// control's): a root of id 0 and the tree's widgets listed by depth, each
// depth grouped by the widgets' group keys, which is the drawing order.
class KCGuiContainer {
public:
    KCGuiContainer();
    KCGuiContainer(const KCGuiContainer&) = delete;
    KCGuiContainer& operator=(const KCGuiContainer&) = delete;

    // Each depth list from depth 0 down, each widget's own draw in list
    // order; a widget that is hidden, or lies under a hidden one, is skipped.
    void draw();
    // The root's textures, then the tree pass of each of the root's children.
    void acquireTextures();
    void releaseTextures();

    // Lists the children of the widget at depth + 1, then their subtrees.
    void indexSubtree(int depth, KEV::KC_GUI_OBJECT* widget);
    // Makes widgets with equal group keys adjacent within each depth, groups
    // in the order of their first occurrence.
    void groupByKey();
    // Clears the lists and builds them again from the root.
    void rebuild();

    KEV::KC_GUI_EVENT* lastEvent = nullptr;
    std::unique_ptr<KEV::KC_GUI_OBJECT> root;
    std::vector<std::vector<KEV::KC_GUI_OBJECT*>> depthLists;
};
