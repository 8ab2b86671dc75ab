#pragma once
// Shared helpers of the puzzle tests: level files built as text, a board
// (hub, layout, stroke process) started from one, and a recorder of the
// board's events in the order they arrive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/KCEventList.h"
#include "engine/core/KCFont.h"
#include "support/KCRecordingBackend.h"
#include "engine/core/KCRenderer.h"
#include "game/play/gcBoardLayout.h"
#include "game/play/gcProcess.h"

namespace kevtest {
class ResourceSandbox;
}

namespace playtest {

struct LevelSpec {
    int cols = 5;
    int rows = 5;
    // One character per cell, row-major: '#' filled, '.' empty, any other
    // character a cell of type 7; missing characters are empty cells.
    std::string picture;
    std::string elSize = "30 30";
    std::string block = "5 5";
    std::string shiftBlock = "-2 -2";
    std::string position = "512 400";
    std::string bonuses = "0";
    // Override of the cell count written (default cols x rows from picture).
    int nodes = -1;
};

// The text of a level file.
std::string levelXml(const LevelSpec& spec);

// The clue style document used by every board.
std::string clueStyleXml();

// Records every board event as text: "12 c,r 100", "16", "18 c,r",
// "20 [c,r c,r]".
class Recorder : public KEV::gListener {
public:
    explicit Recorder(KCEventList& hub);
    ~Recorder();
    std::vector<std::string> log;
    // Events recorded since the last take(), then forgets them.
    std::vector<std::string> take();

private:
    KCEventList& m_hub;
};

// One board in a resource sandbox: the hub, a layout and a stroke process.
class Board {
public:
    Board();
    ~Board();
    // Loads the layout and starts the process from a level text.
    bool start(const std::string& xml);
    bool start(const LevelSpec& spec) { return start(levelXml(spec)); }
    // One frame of the given length.
    void step(float dt = 0.125f);
    void steps(int count, float dt = 0.125f);
    gcElement* cell(int c, int r) { return process.cellAt(c, r); }

    std::unique_ptr<kevtest::ResourceSandbox> sandbox;
    KCEventList hub;
    gcBoardLayout layout;
    gcProcess process{&layout, &hub};
    pugi::xml_document doc;
};

std::string cellText(const gcElement* cell);

// A renderer that records, installed as the one renderer while it lives.
class RecordingScreen {
public:
    RecordingScreen();
    ~RecordingScreen();
    RecordingScreen(const RecordingScreen&) = delete;
    RecordingScreen& operator=(const RecordingScreen&) = delete;

    KCRenderer& renderer() { return m_renderer; }
    KCRecordingBackend& backend()
    {
        return static_cast<KCRecordingBackend&>(m_renderer.backend());
    }

private:
    KCRenderer m_renderer;
    KCRenderer* m_previous;
};

// A font of the ten digits, 8 x 10 pixels each, side by side in an 80 x 10
// texture: digit d spans u from d / 10 to (d + 1) / 10; each advances the
// pen by `advance` pixels.
class DigitFont {
public:
    explicit DigitFont(KCRenderer& renderer, int advance = 8);

    pugi::xml_document doc;
    KCTexture* texture = nullptr;
    std::unique_ptr<KCFont> font;
};

// One submitted quad in game pixels.
struct Quad {
    uint32_t texture = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float u0 = 0, u1 = 0;
    uint32_t color = 0;
    float centreX() const { return (left + right) * 0.5f; }
    float centreY() const { return (top + bottom) * 0.5f; }
    float width() const { return right - left; }
};

// Every quad the backend has recorded, in submission order.
std::vector<Quad> recordedQuads(KCRecordingBackend& backend);

} // namespace playtest
