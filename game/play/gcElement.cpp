#include "game/play/gcElement.h"

#include <algorithm>

#include "engine/core/KCBot.h"
#include "game/play/gcBoardLayout.h"

namespace {

void onOpenTimer(void* cell)
{
    static_cast<gcElement*>(cell)->onOpened();
}

// A copy of a layout template hung under the cell's transform. A template
// that shares its transform would share it with the copy: the copy takes a
// block of its own first, so that the template is never re-parented. The
// copy is made as the template's own type: an animation copied as a mere
// sprite would lose its frames, grid and play flags.
template <class Drawable>
void hangUnder(Drawable& sprite, const Drawable& tmpl, KEV::KS_TRANSFORM3_AUTO& parent)
{
    sprite = tmpl;
    if (!sprite.ownsTransform) {
        KEV::KS_TRANSFORM3_AUTO own = *sprite.transform;
        sprite.setTransform(nullptr);
        *sprite.transform = own;
    }
    sprite.transform->parent = &parent;
}

} // namespace

void gcShowEndFrame(KEV::G_ANIMATION& animation)
{
    animation.playing = true;
    animation.step = 1;
    animation.phase = 0.0f;
    animation.setFrame(animation.reverese ? 0 : animation.frameCount - 1);
}

gcElement::gcElement(GEElement::Type type_, int32_t row_, int32_t column_)
    : column(column_), row(row_), type(type_)
{
}

gcElement::~gcElement()
{
    queue.clear();
}

bool gcElement::open(GEElement::Type tool, void* target, gcOpenCallback callback, float delay)
{
    if (opened || !queue.empty())
        return false;
    openTarget = target;
    openCallback = callback;
    auto* timer = new KCBot_Tick(delay, 0.0f);
    timer->endCallback = {this, &onOpenTimer};
    queue.add(timer);
    correct = (type == tool);
    if (watch)
        watch->wake(this);
    return true;
}

void gcElement::onOpened()
{
    opened = true;
    if (watch)
        watch->wake(this);
    if (type == GEElement::FILL)
        gcShowEndFrame(square);
    else if (type == GEElement::CROSS)
        gcShowEndFrame(cross);
    if (openCallback)
        openCallback(openTarget, this, correct);
}

void gcElement::attachSprites(const gcBoardLayout& layout)
{
    // The cell pictures are drawn for one cell size; a board of smaller
    // cells (the largest pictures) shows them scaled to its own.
    auto fitCell = [&layout](KEV::G_ANIMATION& sprite) {
        const float cell = layout.animationCell;
        if (cell > 0.0f && sprite.width > 0.0f && (float(layout.elW) != cell || float(layout.elH) != cell))
            sprite.setSize(sprite.width * float(layout.elW) / cell, sprite.height * float(layout.elH) / cell);
    };
    if (const KEV::G_ANIMATION* tmpl = layout.animation("square")) {
        hangUnder(square, *tmpl, transform);
        fitCell(square);
    }
    if (const KEV::G_ANIMATION* tmpl = layout.animation("cross")) {
        hangUnder(cross, *tmpl, transform);
        fitCell(cross);
    }
    hangUnder(selectionYes, layout.selectionYes, transform);
    hangUnder(selectionNo, layout.selectionNo, transform);
}

void gcElement::playSelection(const KEV::G_ANIMATION& tmpl)
{
    hangUnder(selection, tmpl, transform);
    gcShowEndFrame(selection);
    if (watch)
        watch->wake(this);
}

void gcElement::releaseSprites()
{
    square.releaseTexture();
    cross.releaseTexture();
}

bool gcElement::update()
{
    queue.update();
    square.update();
    cross.update();
    selection.update();
    return busy();
}

// ---------------------------------------------------------------- watch

void gcElementWatch::wake(gcElement* cell)
{
    if (!cell->awake) {
        cell->awake = true;
        awake.push_back(cell);
    }
    if (!cell->touched) {
        cell->touched = true;
        const auto before = [this](const gcElement* a, const gcElement* b) {
            return a->row * columns + a->column < b->row * columns + b->column;
        };
        touched.insert(std::lower_bound(touched.begin(), touched.end(), cell, before), cell);
    }
}

void gcElementWatch::update()
{
    // A cell woken during the pass is ticked in the same pass.
    for (size_t i = 0; i < awake.size(); ++i)
        awake[i]->update();
    size_t kept = 0;
    for (gcElement* cell : awake) {
        if (cell->busy())
            awake[kept++] = cell;
        else
            cell->awake = false;
    }
    awake.resize(kept);
}

void gcElementWatch::clear()
{
    awake.clear();
    touched.clear();
}

GEElement::Type gcElement::parseTool(const std::string& token)
{
    return token == "cross" ? GEElement::CROSS : GEElement::FILL;
}
