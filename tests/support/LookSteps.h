#pragma once
// Whether a change of what is drawn came with a frame request. A frame is
// drawn only when something asks for one, so a look that changes without
// asking stays off the screen until something else redraws; and a step that
// changes nothing drawn must not ask, or the pointer wandering over a still
// screen would cost whole frames. A script of pointer steps is played on a
// subject as its owner plays them (the input state first; then, the input's
// own request taken away so that only the subject's counts, the dispatch),
// and after each step the subject is drawn and compared with what it drew
// before.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/KCInput.h"
#include "engine/base/KCRedraw.h"
#include "support/KCRecordingBackend.h"

namespace looktest {

// What a step must do to the drawn look; Any leaves it to the subject (a
// change must still ask).
enum class Look { Any, Changes, Stays };

struct Step {
    enum What { Move, Press, Release, Update };
    What what = Move;
    int x = 0, y = 0;
    Look look = Look::Any;
    int key = KCKey::LeftButton;
    float dt = 0.0f;
};

inline Step move(int x, int y, Look look = Look::Any)
{
    return {Step::Move, x, y, look};
}
inline Step press(Look look = Look::Any, int key = KCKey::LeftButton)
{
    return {Step::Press, 0, 0, look, key};
}
inline Step release(Look look = Look::Any, int key = KCKey::LeftButton)
{
    return {Step::Release, 0, 0, look, key};
}
inline Step tick(float dt, Look look = Look::Any)
{
    return {Step::Update, 0, 0, look, KCKey::LeftButton, dt};
}

inline const char* describe(const Step& s)
{
    switch (s.what) {
    case Step::Move: return "move";
    case Step::Press: return "press";
    case Step::Release: return "release";
    default: return "update";
    }
}

// The recorded draws as one string: textures, states, every vertex's place,
// texture coordinates and colour, and the indices.
inline std::string lookOf(const std::vector<KCRecordingBackend::Draw>& draws)
{
    std::string look;
    auto add = [&look](const void* bytes, size_t size) { look.append(static_cast<const char*>(bytes), size); };
    for (const auto& draw : draws) {
        add(&draw.texture, sizeof draw.texture);
        add(&draw.state, sizeof draw.state);
        for (const KCVertex& v : draw.vertices) {
            const float values[] = {v.x, v.y, v.u, v.v};
            add(values, sizeof values);
            add(&v.color, sizeof v.color);
        }
        add(draw.indices.data(), draw.indices.size() * sizeof(uint16_t));
    }
    return look;
}

// The subject as its owner sees it.
struct Subject {
    // The step's input as the pump hands it over (a new update first).
    std::function<void(const Step&)> input;
    // The owner's dispatch of that input.
    std::function<void(const Step&)> dispatch;
    // The subject drawn: what it drew.
    std::function<std::string()> draw;
};

// Plays the steps and checks each against the drawn look.
inline void play(const Subject& subject, const std::vector<Step>& steps)
{
    std::string was = subject.draw();
    ASSERT_FALSE(was.empty()) << "the subject draws nothing";
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ", " << describe(s) << " " << s.x << " " << s.y);
        subject.input(s);
        takeRedraw();
        subject.dispatch(s);
        const bool asked = redrawPending();
        const std::string now = subject.draw();
        const bool changed = now != was;
        EXPECT_TRUE(!changed || asked) << "the look changed and no frame was asked for";
        if (s.look == Look::Changes) {
            EXPECT_TRUE(changed) << "the step was to change the look";
        }
        if (s.look == Look::Stays) {
            EXPECT_FALSE(changed) << "the step was to leave the look as it was";
            EXPECT_FALSE(asked) << "nothing changed and a frame was asked for";
        }
        was = now;
    }
}

// The input side of a step on an input state.
inline void applyInput(KCInput& input, const Step& s)
{
    input.update();
    switch (s.what) {
    case Step::Move: input.onMouseMove(s.x, s.y); break;
    case Step::Press: input.onKeyDown(s.key); break;
    case Step::Release: input.onKeyUp(s.key); break;
    case Step::Update: break;
    }
}

} // namespace looktest
