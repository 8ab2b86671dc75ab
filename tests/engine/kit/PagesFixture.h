#pragma once
// What the paged-list tests stand on: an input state the items and the
// slide effect read, a clock that moves only when told, the frame time, and
// grids read from description texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/FrameTime.h"
#include "engine/kit/KCPages.h"
#include "engine/base/KCClock.h"
#include "engine/base/KCInput.h"

namespace pagestest {

// n card elements of a size, each with an (empty) widget tree.
inline std::string cards(int n, const char* size = "100 50")
{
    std::string xml;
    for (int i = 0; i < n; ++i)
        xml += std::string("<card size=\"") + size + "\"><GUI/></card>";
    return xml;
}

// Records what a paged list reports to its window.
struct RecordingDelegate : KIPagesDelegate {
    void onItemClick(KCPagesItem* item) override { clicks.push_back(item); }
    void onSlideStarted() override { ++slides; }
    void onPageChanged(int32_t page) override { pages.push_back(page); }
    std::vector<KCPagesItem*> clicks;
    int slides = 0;
    std::vector<int32_t> pages;
};

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousInput = g_input;
        g_input = &input;
        g_frameDt = 0.0f;
    }
    void TearDown() override
    {
        g_input = m_previousInput;
        g_frameDt = 0.0f;
    }

    // A grid read from the attributes and children given; the delegate is
    // set afterwards, so the grid makes its own items.
    std::unique_ptr<KCPages> grid(const std::string& attributes, const std::string& children,
                                  KIPagesDelegate* delegate = nullptr)
    {
        auto pages = std::make_unique<KCPages>();
        load(*pages, attributes, children);
        pages->delegate = delegate;
        return pages;
    }
    void load(KCPages& pages, const std::string& attributes, const std::string& children)
    {
        pugi::xml_document doc;
        const std::string xml = "<pages " + attributes + ">" + children + "</pages>";
        ASSERT_TRUE(doc.load_string(xml.c_str()));
        pages.load(doc.document_element(), nullptr);
    }

    // The window's side of the input: a new update, the input, the message.
    int32_t down(KCPages& pages, int x, int y, int key = KCKey::LeftButton)
    {
        input.update();
        input.onMouseMove(x, y);
        input.onKeyDown(key);
        return pages.onMessage(KEV::MSG_POINTER_DOWN, static_cast<uint32_t>(key), 0, 0, nullptr);
    }
    int32_t moveTo(KCPages& pages, int x, int y)
    {
        input.update();
        input.onMouseMove(x, y);
        return pages.onMessage(KEV::MSG_POINTER_MOVE, 0, 0, 0, nullptr);
    }
    int32_t up(KCPages& pages, int key = KCKey::LeftButton)
    {
        input.update();
        input.onKeyUp(key);
        return pages.onMessage(KEV::MSG_POINTER_UP, static_cast<uint32_t>(key), 0, 0, nullptr);
    }
    // One frame of dt seconds.
    void tick(KCPages& pages, float dt)
    {
        g_frameDt = dt;
        clock.advance(static_cast<uint32_t>(dt * 1000.0f));
        pages.onMessage(KEV::MSG_TICK, 0, 0, 0, nullptr);
    }

    KCInput input;
    KCManualClock clock{10000};

private:
    KCInput* m_previousInput = nullptr;
};

} // namespace pagestest
