/*
 * Builds and draws the depth-ordered widget lists of one tree. rebuild walks the tree from the
 * root at depth -1, so the root's children land in list 0 and the root itself is never listed. It
 * then groups each depth by group key. draw walks the lists and checks each widget's ancestor
 * chain for visibility.
 */
#include "engine/ui/KCGuiContainer.h"

#include <utility>

using KEV::KC_GUI_OBJECT;

namespace {

bool shownWithAncestors(const KC_GUI_OBJECT* widget)
{
    // The walk goes up every parent, so one hidden ancestor anywhere above hides the widget.
    for (; widget; widget = widget->parent)
        if (!widget->visible)
            return false;
    return true;
}

} // namespace

KCGuiContainer::KCGuiContainer() : root(std::make_unique<KC_GUI_OBJECT>(0)) {}

void KCGuiContainer::draw()
{
    for (const auto& list : depthLists)
        for (KC_GUI_OBJECT* widget : list)
            if (shownWithAncestors(widget))
                widget->draw();
}

void KCGuiContainer::acquireTextures()
{
    root->acquireTextures();
    for (auto& child : root->children)
        child->acquireTexturesTree();
}

void KCGuiContainer::releaseTextures()
{
    root->releaseTextures();
    for (auto& child : root->children)
        child->releaseTexturesTree();
}

void KCGuiContainer::indexSubtree(int depth, KC_GUI_OBJECT* widget)
{
    // A new list is added only when the recursion first reaches a depth one past the deepest list
    // so far.
    if (depth + 1 == static_cast<int>(depthLists.size()))
        depthLists.emplace_back();
    for (auto& child : widget->children) {
        depthLists[static_cast<size_t>(depth + 1)].push_back(child.get());
        indexSubtree(depth + 1, child.get());
    }
}

void KCGuiContainer::groupByKey()
{
    for (auto& list : depthLists) {
        size_t p = 0;
        // The order is quadratic but stable by first occurrence. Keys [3,1,3,2,1] become
        // [3,3,1,1,2]: the 3s are gathered first, then the 1s, then the 2.
        for (size_t i = 0; i < list.size(); ++i) {
            const int32_t key = list[i]->groupKey();
            for (size_t j = p; j < list.size(); ++j) {
                if (list[j]->groupKey() == key) {
                    std::swap(list[p], list[j]);
                    ++p;
                }
            }
        }
    }
}

void KCGuiContainer::rebuild()
{
    depthLists.clear();
    indexSubtree(-1, root.get());
    groupByKey();
}
