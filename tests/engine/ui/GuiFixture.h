#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/FrameTime.h"
#include "engine/base/KCInput.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"
#include "engine/ui/KC_GUI_OBJECT.h"

// Widgets under a recording renderer and a test input state. Tests drive a
// tree as its owner does: set the input state, then call the dispatch.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousInput = g_input;
        m_previousRenderer = g_renderer;
        g_input = &input;
        auto backend = std::make_unique<KCRecordingBackend>();
        rec = backend.get();
        renderer = std::make_unique<KCRenderer>(std::move(backend));
        ASSERT_EQ(renderer->init(nullptr), 1);
        ASSERT_EQ(renderer->beginFrame(), 1);
        rec->forgetDraws();
        g_renderer = renderer.get();
        g_frameDt = 0.0f;
    }

    void TearDown() override
    {
        g_input = m_previousInput;
        g_renderer = m_previousRenderer;
        g_frameDt = 0.0f;
    }

    // A new update: the counters age as the frame does it.
    void nextUpdate() { input.update(); }

    // Pointer moves to (x, y), then the move dispatch.
    KEV::KC_GUI_EVENT* moveTo(KEV::KC_GUI_OBJECT& root, int x, int y)
    {
        nextUpdate();
        input.mouse.prevX = input.mouse.x;
        input.mouse.prevY = input.mouse.y;
        input.mouse.x = x;
        input.mouse.y = y;
        return root.dispatchPointerMove();
    }
    // A key or button goes down in a new update, then the press dispatch.
    KEV::KC_GUI_EVENT* press(KEV::KC_GUI_OBJECT& root, int key = KCKey::LeftButton)
    {
        nextUpdate();
        input.keys[key] = 1;
        input.lastKey = key;
        return root.dispatchPointerPress();
    }
    // The key or button comes up in a new update, then the release dispatch.
    KEV::KC_GUI_EVENT* release(KEV::KC_GUI_OBJECT& root, int key = KCKey::LeftButton)
    {
        nextUpdate();
        input.keys[key] = 255;
        return root.dispatchPointerRelease();
    }

    static int code(const KEV::KC_GUI_EVENT* e) { return e ? e->code : 0; }

    KCInput input;
    KCRecordingBackend* rec = nullptr;
    std::unique_ptr<KCRenderer> renderer;

private:
    KCInput* m_previousInput = nullptr;
    KCRenderer* m_previousRenderer = nullptr;
};
