#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/G_ANIMATION.h"
#include "engine/core/KCBotList.h"
#include "engine/core/KCLoader.h"
#include "engine/core/KCQuad.h"

class gcGameData;

// What the player sees while the game loads: a background, a logo and a
// looping loading animation, then full-screen splash pictures that fade one
// into the next, then the fade window into the game. The loading job runs
// on the loader's own thread and reports 10, 40 and 100 through the
// progress word.
class gcLoaderScreen : public KEV::KC_LOADER {
public:
    // The screen's description file.
    static constexpr const char* kDescription = "data/share/main/other screen_loading.xml";
    static constexpr const char* kFadeWindow = "Fade_Transition";

    // Reads the description file; without it the screen is empty but still
    // waits for the job and fades into the game. The job loads the game
    // object of `data`.
    explicit gcLoaderScreen(gcGameData& data);
    // Waits for the job to end (it is never killed), then releases the
    // pictures.
    ~gcLoaderScreen() override;

    // Starts the job on its thread, then the loading animation.
    int32_t start() override;
    // True once the fade window has shown; opens it when the job is done and
    // every splash has been shown.
    bool isFinished() override;
    void draw() override;
    void update() override;

    // Starts the current splash's fade-out; false when no splash is left.
    bool skip();
    // Moves on to the next splash: the time on it starts again, the current
    // one fades. Every frame that reaches the time per splash, and every key
    // press while loading, does this.
    void nextSplash();
    // The fade window's shown callback.
    static void onFadeShown(void* context);

    // The loading job: 1 when the game object loaded and preloaded its
    // windows, else -112.
    static int32_t loadGameThread(KEV::KC_LOADER* loader);

    bool allSplashesShown() const { return splashIndex >= splashes.size(); }

    // Asked every frame instead of drawing, with no splash to show: before
    // the screen's first picture it waits, up to `seconds` after the start,
    // for the job. True when the job was done in time: then no loading
    // picture is ever drawn, and the frame after the one that saw the job
    // done the screen is finished without the fade window, since there is no
    // loading picture to fade from. False when the screen draws as usual.
    bool holdsFirstPicture(float seconds);
    // Whether the screen has drawn its picture at least once.
    bool pictureShown() const { return m_pictureShown; }

    std::unique_ptr<KEV::G_ANIMATION> background;
    std::unique_ptr<KEV::G_ANIMATION> logo;
    std::unique_ptr<KEV::G_ANIMATION> animation;
    float fadeTime = 0.2f;
    float timePerSplash = 2.0f;
    // Covers the window in the back colour behind each splash; null without
    // a "back_color".
    std::unique_ptr<KCQuad> backRectangle;
    std::vector<std::unique_ptr<KCQuad>> splashes;
    bool finished = false;
    size_t splashIndex = 0;
    float splashTime = 0.0f;
    KCBotList bots;

private:
    void readDescription();
    // The job is done (progress 100), so nothing else touches the windows.
    bool jobDone() { return progress.load() >= 100; }

    gcGameData& m_data;
    bool m_pictureShown = false;
    bool m_jobSeenDone = false;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};
