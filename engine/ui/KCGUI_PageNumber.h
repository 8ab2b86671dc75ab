#pragma once
#include <memory>

#include "engine/core/G_SPRITE.h"
#include "engine/ui/KC_GUI_BUTTON5.h"
#include "engine/ui/KC_GUI_OBJECT.h"

namespace pugi {
class xml_node;
}

namespace KEV {

// The row of page dots of a paged list: the left half of its texture is the
// current page's dot, the right half every other page's.
struct KCGUI_PageIndicator {
    KCGUI_PageIndicator();

    // Draws nothing below two pages.
    void draw();

    std::unique_ptr<G_SPRITE> dot;
    KS_TRANSFORM3_AUTO transform;
    int32_t pageCount = 0;
    int32_t currentPage = 0;
};

// The page control of a paged list: a previous and a next button and,
// optionally, the page dots.
class KCGUI_PageNumber : public KC_GUI_OBJECT {
public:
    // Reads "ID", "FILE" (the dot texture), "DRAW_PAGINATION" and the two
    // buttons of "BUTTONS".
    explicit KCGUI_PageNumber(const pugi::xml_node& element);

    KC_GUI_EVENT* update() override;
    void draw() override;
    // A click on either button turns the page (within the page count).
    KC_GUI_EVENT* onKeyUp() override;
    KC_GUI_EVENT* onKeyDown() override;
    KC_GUI_EVENT* onMouseMove() override;
    void acquireTextures() override;
    void releaseTextures() override;
    void onAlphaChanged(float alpha) override;

    // Disables the previous button on the first page and the next one on
    // the last, and refreshes their hover.
    void updateButtons();

    // The page data.
    struct Pages {
        bool drawDots = true;
        KCGUI_PageIndicator indicator;
        std::unique_ptr<KC_GUI_BUTTON5> previous;
        std::unique_ptr<KC_GUI_BUTTON5> next;
        int32_t pageCount = 0;
        int32_t currentPage = 0;
        void* context = nullptr;
        void (*pageChanged)(void* context) = nullptr;
    };
    std::unique_ptr<Pages> pages;

private:
    KC_GUI_EVENT* takeButtonEvent(KC_GUI_EVENT* (KC_GUI_OBJECT::*pass)());
};

} // namespace KEV
