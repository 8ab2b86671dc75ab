#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/KCPropertyMap.h"
#include "engine/core/KC_BASE.h"
#include "engine/base/KS_TRANSFORM3_AUTO.h"
#include "engine/ui/KCGuiContainer.h"

namespace pugi {
class xml_node;
}
class KCLocalization;

// Messages a paged list sends to its items besides the engine's own.
namespace KEV {
enum : int32_t {
    MSG_ITEM_SET_POSITION = 12,  // arg1, arg2: x, y as float bits
    MSG_ITEM_WIDTH = 23,
    MSG_ITEM_HEIGHT = 24,
    MSG_ITEM_PLACED = 25,        // after each placement, argument 4
    MSG_ITEM_SET_PARENT = 32,    // data: the parent KS_TRANSFORM3_AUTO
    MSG_ITEM_RESET = 56,
};
} // namespace KEV

// One cell of a paged list: a card with a size, its own widget tree and its
// own properties. Its transform's position is the cell's centre and hangs
// under the list's transform. Cards of the game (packs, levels, products,
// trophies) derive from it.
class KCPagesItem : public KEV::KC_BASE {
public:
    // An item made from nothing: index -1, no GUI.
    KCPagesItem();
    // An item read from a card element ("size", "GUI", "property"); with a
    // string table the labels of the GUI take their texts from it by key.
    KCPagesItem(const pugi::xml_node& element, int32_t index, const KCLocalization* table);
    ~KCPagesItem() override;
    KCPagesItem(const KCPagesItem&) = delete;
    KCPagesItem& operator=(const KCPagesItem&) = delete;

    // lives as long as its list; what moves in it asks for itself.

    bool movesPicture() const override { return false; }

    int32_t onMessage(int32_t message, uint32_t arg1, uint32_t arg2, uint32_t arg3,
                      void* data) override;

    // ---- virtual operations ------------------------------------------------------
    virtual void unload();
    // The property record of a key, or null.
    virtual KCProperty* getProperty(const std::string& key);
    virtual const KCProperty* getProperty(const std::string& key) const;
    virtual void acquireTextures();
    virtual void releaseTextures();
    virtual void draw();
    virtual void tick();
    // -109 when a widget of the card took the release, or the pointer lies on
    // the card; else 0 (always 0 without a GUI).
    virtual int32_t onKeyUp(int32_t key);
    virtual int32_t onKeyDown(int32_t key);
    virtual int32_t onMouseMove();
    virtual void reset();

    // Shows or hides the widget of that id and everything below it.
    void setState(int32_t widgetId, bool visible);

    // Reads a card element into this item: "size", "GUI", "property".
    void loadFromElement(const pugi::xml_node& element, const KCLocalization* table);

    int32_t index = -1;
    int32_t width = 0;
    int32_t height = 0;
    KCPropertyMap properties;
    std::unique_ptr<KCGuiContainer> gui;
    KEV::KS_TRANSFORM3_AUTO transform;
};

// The messages a paged list and its items take alike: the draw, the pointer
// (key down and up with the key in `arg1`, pointer move) and the textures.
// True when the message is one of them, with its answer in `answer`: the
// pointer handler's result, 1 for the textures, 0 for the draw.
template <class Paged>
bool answerPagedMessage(Paged& target, int32_t message, uint32_t arg1, int32_t& answer)
{
    switch (message) {
    case KEV::MSG_DRAW:
        target.draw();
        answer = 0;
        return true;
    case KEV::MSG_POINTER_DOWN:
        answer = target.onKeyDown(static_cast<int32_t>(arg1));
        return true;
    case KEV::MSG_POINTER_UP:
        answer = target.onKeyUp(static_cast<int32_t>(arg1));
        return true;
    case KEV::MSG_POINTER_MOVE:
        answer = target.onMouseMove();
        return true;
    case KEV::MSG_ACQUIRE_TEXTURES:
        target.acquireTextures();
        answer = 1;
        return true;
    case KEV::MSG_RELEASE_TEXTURES:
        target.releaseTextures();
        answer = 1;
        return true;
    default:
        return false;
    }
}
