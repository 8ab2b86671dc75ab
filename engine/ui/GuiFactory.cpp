/*
 * Builds widget trees from XML layouts by mapping element names to reader functions.
 * createGuiObject looks up an element's reader and calls it. Each reader calls
 * readGuiObjectCommon, which calls createGuiObject again for the elements under "CONTEXT", so a
 * layout is built depth-first. The name-to-reader table is a function-local static guarded by a
 * mutex, and the engine's readers are registered into it on the first lookup.
 */
#include "engine/ui/GuiFactory.h"

#include <mutex>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/TextSplit.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/XmlValues.h"
#include "engine/core/KCLocalization.h"
#include "engine/base/WideText.h"
#include "engine/ui/KCGuiContainer.h"
#include "engine/ui/KC_GUI_WLABEL.h"

namespace KEV {

namespace {

// Readers are kept in registration order and searched linearly. The once_flag makes the engine
// registration run once, even when two threads look up at the same time.
struct Registry {
    std::mutex lock;
    std::vector<std::pair<std::string, GuiReader>> readers;
    std::once_flag engineReaders;
};

// Layouts are read on the loader thread too.
Registry& registry()
{
    static Registry r;
    return r;
}

GuiReader findReader(const std::string& name)
{
    Registry& r = registry();
    // call_once runs before the lock is taken, because registerEngineGuiReaders calls
    // registerGuiReader, which locks the same non-recursive mutex.
    std::call_once(r.engineReaders, registerEngineGuiReaders);
    std::lock_guard<std::mutex> guard(r.lock);
    for (const auto& entry : r.readers)
        if (entry.first == name)
            return entry.second;
    return nullptr;
}

// Two integers separated by a blank; false for fewer.
bool readPair(const pugi::xml_node& child, int& a, int& b)
{
    const std::string text = child.child_value();
    // With fewer than two parts, a and b are left unchanged and the caller skips the key.
    if (splitString(text, ' ').size() < 2)
        return false;
    parsePoint2i(text, a, b);
    return true;
}

} // namespace

void registerGuiReader(const std::string& elementName, GuiReader reader)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (auto& entry : r.readers) {
        if (entry.first == elementName) {
            // Replacing in place keeps a single entry per name.
            entry.second = reader;
            return;
        }
    }
    r.readers.emplace_back(elementName, reader);
}

std::unique_ptr<KC_GUI_OBJECT> createGuiObject(const pugi::xml_node& element)
{
    // Text, comment and other non-element nodes give no widget.
    if (element.type() != pugi::node_element)
        return nullptr;
    GuiReader reader = findReader(element.name());
    return reader ? reader(element) : nullptr;
}

void readGuiObjectCommon(KC_GUI_OBJECT& widget, const pugi::xml_node& element)
{
    if (hasAttribute(element, "ENABLE"))
        widget.setEnabled(readFlag(element.attribute("ENABLE").value()));
    if (hasAttribute(element, "VISIBLE")) {
        const bool shown = readFlag(element.attribute("VISIBLE").value());
        widget.visible = shown;
        for (auto& child : widget.children)
            child->setVisible(shown);
    }
    if (pugi::xml_node t = element.child("TRANSFORM"))
        parseTransform(t.child_value(), *widget.transform);
    int a = 0, b = 0;
    // a and b are reused, so a failed POSITION read cannot pick up SIZE's numbers: it is skipped
    // instead.
    if (pugi::xml_node size = element.child("SIZE"); size && readPair(size, a, b))
        widget.setSize(a, b);
    if (pugi::xml_node position = element.child("POSITION"); position && readPair(position, a, b))
        widget.setPosition(static_cast<float>(a), static_cast<float>(b), 0.0f);
    for (pugi::xml_node child : element.child("CONTEXT").children())
        widget.attach(createGuiObject(child));
}

void loadGuiObjects(KCGuiContainer& container, const pugi::xml_node& node)
{
    // Clearing first makes a reload replace the old widgets rather than add to them.
    container.root->children.clear();
    for (pugi::xml_node child : node.children())
        container.root->attach(createGuiObject(child));
    container.rebuild();
}

void loadGuiObjectsRecursive(KC_GUI_OBJECT& widget, const KCLocalization& localisation)
{
    // Only WLABEL widgets are looked up. The wide text is turned into UTF-8 before it is used as a
    // key.
    if (widget.kind == GUI_KIND_WLABEL) {
        auto& label = static_cast<KC_GUI_WLABEL&>(widget);
        label.setText(localisation.find(wideToUtf8(label.text())));
    }
    for (auto& child : widget.children)
        loadGuiObjectsRecursive(*child, localisation);
}

void readAutoSize(KS_TRANSFORM3_AUTO& block, const pugi::xml_node& node)
{
    parseTransform(node.child_value(), block);
    if (pugi::xml_attribute x = node.attribute("auto_x")) {
        block.relX = attributeFloat(x);
        // The fraction overrides the position from the transform text: relX 0.5 gives x 512.
        block.position[0] = 1024.0f * block.relX;
    }
    if (pugi::xml_attribute y = node.attribute("auto_y")) {
        block.relY = attributeFloat(y);
        block.position[1] = 768.0f * block.relY;
    }
}

} // namespace KEV
