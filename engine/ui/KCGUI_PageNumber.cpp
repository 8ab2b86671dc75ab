/*
 * The paging control: a previous and a next button, plus an optional row of dots. The constructor
 * reads the dot texture and the first two element children of BUTTONS. update, key down and mouse
 * move forward to the buttons and re-report a button's event as this widget's own. Key up turns
 * the page on a button click, refreshes the dots and the button states, then calls the pageChanged
 * hook with its context. Textures and alpha pass to both buttons, and the dot is sized to half its
 * texture's width.
 */
#include "engine/ui/KCGUI_PageNumber.h"

#include <pugixml.hpp>

#include "engine/core/ValueParsers.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlValues.h"

namespace KEV {

// ---- page indicator ----------------------------------------------------------------------

KCGUI_PageIndicator::KCGUI_PageIndicator() : dot(std::make_unique<G_SPRITE>()) {}

void KCGUI_PageIndicator::draw()
{
    // With 0 or 1 pages no dots are drawn.
    if (pageCount < 2)
        return;
    const KS_TRANSFORM3_AUTO world = transform.getAbsolute();
    const float w = dot->width;
    // The first dot lies pageCount / 2 dot widths left of the centre, using integer division. With
    // a centre of 100 and w of 10, 5 pages put the dots at 80 to 120, and 4 pages put them at 80
    // to 110.
    const float first = world.position[0] - static_cast<float>(pageCount / 2) * w;
    KS_TRANSFORM3_AUTO* own = dot->transform;
    // The dot is detached from any parent and its scale reset, so it is drawn at the world
    // positions computed here.
    own->parent = nullptr;
    own->scale[0] = own->scale[1] = own->scale[2] = 1.0f;
    for (int32_t i = 0; i < pageCount; ++i) {
        // The current page shows the left half of the texture (u from 0 to 0.5); every other page
        // shows the right half (u from 0.5 to 1).
        const float left = i == currentPage ? 0.0f : 0.5f;
        const float u[4] = {left, left + 0.5f, left + 0.5f, left};
        const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (int k = 0; k < 4; ++k) {
            dot->vertices[k].u = u[k];
            dot->vertices[k].v = v[k];
        }
        own->position[0] = first + static_cast<float>(i) * w;
        own->position[1] = world.position[1];
        dot->draw();
    }
}

// ---- page number ----------------------------------------------------------------------------

namespace {

std::unique_ptr<KC_GUI_BUTTON5> readPageButton(const pugi::xml_node& node,
                                               KS_TRANSFORM3_AUTO* parent)
{
    // Each button takes its id from ID and its texture from TEXTURE.
    auto button = std::make_unique<KC_GUI_BUTTON5>(readInt(node.attribute("ID").value()),
                                                   node.attribute("TEXTURE").value());
    // An optional TRANSFORM child holds the button's transform text; the button is then hung under
    // this widget.
    if (pugi::xml_node t = node.child("TRANSFORM"))
        parseTransform(t.child_value(), *button->transform);
    button->transform->parent = parent;
    return button;
}

} // namespace

KCGUI_PageNumber::KCGUI_PageNumber(const pugi::xml_node& element)
    : KC_GUI_OBJECT(readInt(element.attribute("ID").value())),
      pages(std::make_unique<Pages>())
{
    pages->indicator.dot->setTextureName(element.attribute("FILE").value());
    pages->indicator.transform.parent = transform.get();
    if (hasAttribute(element, "DRAW_PAGINATION"))
        pages->drawDots = readFlag(element.attribute("DRAW_PAGINATION").value());
    pugi::xml_node buttons = element.child("BUTTONS");
    // Text and comment nodes are skipped, so the first two element children are the previous and
    // the next button, in that order.
    pugi::xml_node first = buttons.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
    pugi::xml_node second = first.next_sibling();
    while (second && second.type() != pugi::node_element)
        second = second.next_sibling();
    pages->previous = readPageButton(first, transform.get());
    pages->next = readPageButton(second, transform.get());
}

KC_GUI_EVENT* KCGUI_PageNumber::takeButtonEvent(KC_GUI_EVENT* (KC_GUI_OBJECT::*pass)())
{
    // The code is reset first, so a code from an earlier frame does not stay in this widget's
    // event.
    event.code = GUI_NONE;
    // The previous button is asked first; the next one gets the pass only when the previous one
    // returns no event.
    KC_GUI_EVENT* e = ((*pages->previous).*pass)();
    if (!e)
        e = ((*pages->next).*pass)();
    if (!e)
        return nullptr;
    // The button's code is passed on through this widget's own report.
    return report(e->code);
}

KC_GUI_EVENT* KCGUI_PageNumber::update()
{
    return takeButtonEvent(&KC_GUI_OBJECT::updateTree);
}

KC_GUI_EVENT* KCGUI_PageNumber::onKeyDown()
{
    return takeButtonEvent(&KC_GUI_OBJECT::dispatchPointerPress);
}

KC_GUI_EVENT* KCGUI_PageNumber::onMouseMove()
{
    event.code = GUI_NONE;
    KC_GUI_EVENT* e = dispatchPointerMove({pages->previous.get(), pages->next.get()});
    return e ? report(e->code) : nullptr;
}

KC_GUI_EVENT* KCGUI_PageNumber::onKeyUp()
{
    event.code = GUI_NONE;
    int32_t wanted = 0;
    auto clicked = [](const KC_GUI_EVENT* e) { return e && e->code == GUI_CLICKED; };
    // The release goes to the previous button first; the next button is released only when the
    // previous one was not clicked.
    if (clicked(pages->previous->dispatchPointerRelease()))
        wanted = pages->currentPage - 1;
    else if (clicked(pages->next->dispatchPointerRelease()))
        wanted = pages->currentPage + 1;
    else
        return nullptr;
    // A target outside the pages is dropped. On page 0, previous asks for page -1, so the page
    // stays, but the refresh, the hook and the click report below still happen.
    if (wanted >= 0 && wanted < pages->pageCount)
        pages->currentPage = wanted;
    // The count is copied as well, so a pageCount set on the page data reaches the dots here.
    pages->indicator.pageCount = pages->pageCount;
    pages->indicator.currentPage = pages->currentPage;
    updateButtons();
    if (pages->pageChanged)
        pages->pageChanged(pages->context);
    return report(GUI_CLICKED);
}

void KCGUI_PageNumber::updateButtons()
{
    // With a single page, page 0 is both the first and the last, so both buttons are disabled.
    const bool last = pages->currentPage == pages->pageCount - 1;
    pages->next->setState(last ? KC_GUI_BUTTON5::DISABLED : KC_GUI_BUTTON5::NORMAL);
    // After the state change, a pointer move refreshes the button's hover for where the pointer is
    // now.
    pages->next->dispatchPointerMove();
    const bool firstPage = pages->currentPage == 0;
    pages->previous->setState(firstPage ? KC_GUI_BUTTON5::DISABLED : KC_GUI_BUTTON5::NORMAL);
    pages->previous->dispatchPointerMove();
}

void KCGUI_PageNumber::draw()
{
    if (!visible)
        return;
    if (pages->drawDots)
        pages->indicator.draw();
    pages->previous->drawTree();
    pages->next->drawTree();
}

void KCGUI_PageNumber::acquireTextures()
{
    G_SPRITE& dot = *pages->indicator.dot;
    dot.acquireTexture();
    if (!textures::isDefaultTexture(dot.texture))
        dot.setSize(textures::textureWidth(dot.texture) / 2.0f, textures::textureHeight(dot.texture));
    pages->previous->acquireTexturesTree();
    pages->next->acquireTexturesTree();
}

void KCGUI_PageNumber::releaseTextures()
{
    pages->previous->releaseTexturesTree();
    pages->next->releaseTexturesTree();
    // Release runs in the reverse order of acquisition.
    pages->indicator.dot->releaseTexture();
}

void KCGUI_PageNumber::onAlphaChanged(float value)
{
    pages->previous->setAlpha(value);
    pages->next->setAlpha(value);
}

} // namespace KEV
