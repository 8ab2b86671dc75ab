#include "game/play/gcBoardAnimators.h"

#include "game/play/gcBot_ElementsEffect.h"
#include "game/play/gcBot_ElementsFill.h"
#include "game/play/gcProcess.h"

namespace {

// The numbers come in the command's order: the time, the interval (random)
// or extra time (cell), the delay. The line has only a time and a delay.
KEV::KC_BASE* buildEffect(int shape, const gcElementList& cells, const KEV::G_ANIMATION& tmpl,
                          float num1, float num2, float num3)
{
    switch (shape) {
    case 0:
        return new gcBot_ElementsEffect_Line(cells, &tmpl, num1, num2);
    case 1:
        return new gcBot_ElementsEffect_Random(cells, &tmpl, num1, num2, num3);
    case 2:
        return new gcBot_ElementsEffect_Cell(cells, tmpl, num3, num2);
    default:
        return nullptr;
    }
}

KEV::KC_BASE* buildFill(gcProcess& process, int colA, int rowA, int colB, int rowB,
                        float duration, float delay, GEElement::Type tool)
{
    return new gcBot_ElementsFill(colA, rowA, colB, rowB, &process, duration, delay, tool);
}

KEV::KC_BASE* buildSelection(gcProcess& process, int colA, int rowA, int colB, int rowB,
                             float duration, float delay, GEElement::Type tool)
{
    return new gcBot_ElementsSelection(colA, rowA, colB, rowB, &process, duration, delay, tool);
}

} // namespace

gcProcessAnimators gcBoardAnimators()
{
    gcProcessAnimators animators;
    animators.effect = &buildEffect;
    animators.fill = &buildFill;
    animators.selection = &buildSelection;
    return animators;
}
