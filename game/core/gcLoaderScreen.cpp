#include "game/core/gcLoaderScreen.h"

#include "engine/core/ValueParsers.h"
#include "engine/core/VertexColors.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/XmlValues.h"
#include "engine/core/RenderCalls.h"
#include "engine/base/FrameTime.h"
#include "engine/core/KCFileLayer.h"
#include "engine/base/KCThreads.h"
#include "engine/core/KC_BOT_COLOR.h"
#include "engine/core/KS_VECTOR2.h"
#include "engine/core/KCRenderer.h"
#include "engine/ui/KCWindowManager.h"
#include "game/core/gcContainedPath.h"
#include "game/core/gcGameData.h"

#include <filesystem>
#include <thread>

#include <pugixml.hpp>

namespace {

constexpr int32_t kJobFailed = -112;
// The colour a splash fades to: white, fully transparent.
constexpr uint32_t kFadedOut = 0x00FFFFFFu;
constexpr int kCentre = 4;

KCWindowManager* windowManager(gcGameData& data)
{
    return data.state ? &data.state->windowManager : nullptr;
}

void drawQuad(const KCQuad& quad, const KEV::KS_TRANSFORM3_AUTO* transform)
{
    KEV::render::setWorldTransform(transform);
    quad.submit();
}

// A 2 x 2 texture of one colour; null without a renderer.
KCTexture* solidTexture(uint32_t argb)
{
    if (!g_renderer)
        return nullptr;
    KCTexture* texture = g_renderer->createTexture(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            g_renderer->setTexturePixel(texture, x, y, argb);
    return texture;
}

void freeTexture(KCTexture* texture)
{
    // freeTexture refuses the default texture and anything not the renderer's.
    if (g_renderer && texture)
        g_renderer->freeTexture(texture);
}

} // namespace

gcLoaderScreen::gcLoaderScreen(gcGameData& data)
    : KC_LOADER(&loadGameThread),
      background(std::make_unique<KEV::G_ANIMATION>()),
      logo(std::make_unique<KEV::G_ANIMATION>()),
      animation(std::make_unique<KEV::G_ANIMATION>()),
      m_data(data)
{
    readDescription();
}

void gcLoaderScreen::readDescription()
{
    pugi::xml_document* document = KEV::xml::acquireXml(kDescription);
    if (!document)
        return;
    const pugi::xml_node root = document->document_element();
    background = std::make_unique<KEV::G_ANIMATION>(root.child("background"));
    logo = std::make_unique<KEV::G_ANIMATION>(root.child("logo"));
    animation = std::make_unique<KEV::G_ANIMATION>(root.child("animation"));
    animation->restart();

    const pugi::xml_node list = root.child("splashes");
    timePerSplash = attributeFloat(list.attribute("time_per_splash"), timePerSplash);
    fadeTime = attributeFloat(list.attribute("time_fade"), fadeTime);
    if (pugi::xml_attribute backColor = list.attribute("back_color")) {
        const uint32_t color = attributeColor(backColor, 0);
        if (KCTexture* texture = solidTexture(color)) {
            backRectangle = std::make_unique<KCQuad>();
            KCTextureRegion window;
            window.texture = texture;
            window.width = 1024.0f;
            window.height = 768.0f;
            backRectangle->setTexture(&window, nullptr);
            backRectangle->setHotSpot(kCentre, 0.0f, 0.0f);
            backRectangle->transform->position[0] = 512.0f;
            backRectangle->transform->position[1] = 384.0f;
        }
    }

    for (pugi::xml_node splash = list.first_child(); splash; splash = splash.next_sibling()) {
        if (splash.type() != pugi::node_element)
            continue;
        // A picture named from the data must stay inside the resources folder.
        const std::string file = splash.child("FILE").text().get();
        std::error_code ec;
        const std::string path = filePaths().resourcesFolder + file;
        if (!isContainedPath(file) || !std::filesystem::is_regular_file(path, ec))
            continue;
        auto quad = std::make_unique<KCQuad>(g_renderer ? g_renderer->loadTextureFile(path) : nullptr, nullptr);
        if (pugi::xml_node pos = splash.child("POS")) {
            KEV::KS_VECTOR2 position{quad->transform->position[0], quad->transform->position[1]};
            parseVector2(pos.text().get(), position);
            quad->transform->position[0] = position.x;
            quad->transform->position[1] = position.y;
        }
        if (splash.child("HOT_SPOT"))
            quad->setHotSpot(kCentre, 0.0f, 0.0f);
        splashes.push_back(std::move(quad));
    }
    KEV::xml::releaseXml(document);
}

gcLoaderScreen::~gcLoaderScreen()
{
    // The job uses this screen's members: it ends before they go.
    endJob();
    // The fades write through the splashes' vertices.
    bots.clear();
    if (backRectangle)
        freeTexture(backRectangle->texture);
    for (const auto& splash : splashes)
        freeTexture(splash->texture);
    splashes.clear();
}

int32_t gcLoaderScreen::start()
{
    m_started = std::chrono::steady_clock::now();
    const int32_t raised = KC_LOADER::start();
    animation->restart();
    return raised;
}

int32_t gcLoaderScreen::loadGameThread(KEV::KC_LOADER* loader)
{
    auto* screen = static_cast<gcLoaderScreen*>(loader);
    screen->progress = 10;
    gcIGameObject* game = screen->m_data.state ? screen->m_data.state->game.get() : nullptr;
    int32_t result = kJobFailed;
    if (game && game->init()) {
        screen->progress = 40;
        // Asked to stop (the screen is going away): the windows are not needed.
        if (!threadStopRequested() && game->preloadWindows())
            result = 1;
    }
    screen->progress = 100;
    return result;
}

void gcLoaderScreen::update()
{
    animation->update();
    bots.update();
    if (allSplashesShown()) {
        // The loader thread fills the window manager until the job is done;
        // only then does the main thread touch it.
        if (KCWindowManager* windows = windowManager(m_data); windows && jobDone())
            windows->update();
        return;
    }
    splashTime += g_frameDt.load();
    if (splashTime >= timePerSplash)
        nextSplash();
}

void gcLoaderScreen::nextSplash()
{
    splashTime = 0.0f;
    skip();
    ++splashIndex;
}

bool gcLoaderScreen::skip()
{
    if (splashes.empty() || splashIndex >= splashes.size())
        return false;
    KCQuad& splash = *splashes[splashIndex];
    bots.add(new KEV::KC_BOT_COLOR(splash.vertices, splash.vertexCount, kFadedOut, 0.0f, fadeTime));
    return true;
}

bool gcLoaderScreen::holdsFirstPicture(float seconds)
{
    if (finished)
        return !m_pictureShown;
    if (m_pictureShown || !allSplashesShown())
        return false;
    // One whole frame sees the job done before the switch, as the fade
    // window would give, so that a way out taken then still meets the loading.
    if (m_jobSeenDone) {
        finished = true;
        return true;
    }
    // Real time, whatever clock the game runs on: this waits for a thread.
    const auto limit = m_started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<float>(seconds));
    while (!jobDone() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_jobSeenDone = jobDone();
    return m_jobSeenDone;
}

void gcLoaderScreen::draw()
{
    m_pictureShown = true;
    if (allSplashesShown())
        if (KCWindowManager* windows = windowManager(m_data); windows && jobDone())
            windows->draw();
    for (KEV::G_ANIMATION* picture : {background.get(), logo.get(), animation.get()})
        picture->draw();
    // The first splash lies on top; the back colour fades with each splash.
    for (size_t i = splashes.size(); i-- > 0;) {
        const KCQuad& splash = *splashes[i];
        if (backRectangle) {
            const uint32_t alpha = splash.vertices[0].color & 0xFF000000u;
            setVertexColor(backRectangle->vertices, backRectangle->vertexCount,
                           (backRectangle->vertices[0].color & 0x00FFFFFFu) | alpha);
            drawQuad(*backRectangle, nullptr);
        }
        drawQuad(splash, splash.transform);
    }
}

bool gcLoaderScreen::isFinished()
{
    // A screen that held its picture back finishes without the fade window.
    if (jobDone() && allSplashesShown() && !finished && !m_jobSeenDone) {
        KCWindowManager* windows = windowManager(m_data);
        KCWindow* fade = windows ? windows->open(kFadeWindow, 0) : nullptr;
        if (!fade)
            return true;
        fade->shownCallback.set(this, &onFadeShown);
    }
    return finished;
}

void gcLoaderScreen::onFadeShown(void* context)
{
    auto* screen = static_cast<gcLoaderScreen*>(context);
    screen->finished = true;
    if (KCWindowManager* windows = windowManager(screen->m_data))
        if (KCWindow* fade = windows->findShown(kFadeWindow)) {
            fade->hide(false);
            fade->shownCallback.clear();
        }
}
