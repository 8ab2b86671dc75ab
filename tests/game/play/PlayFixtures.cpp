/*
 * Builds the material the puzzle tests run on: level files written as text from a LevelSpec, a
 * Board that loads the layout and starts the process from such text, and a Recorder that logs each
 * hub event it listens to as a line of text. RecordingScreen installs a recording renderer as the
 * global renderer for its lifetime; DigitFont builds a ten-digit font on a renderer's texture;
 * recordedQuads turns the backend's indexed draws back into screen rectangles for the draw tests.
 */
#include "PlayFixtures.h"

#include <cmath>
#include <sstream>

#include "engine/base/FrameTime.h"
#include "engine/core/KCResourceManager.h"
#include "support/ResourceSandbox.h"

namespace playtest {

std::string levelXml(const LevelSpec& spec)
{
    std::ostringstream out;
    out << "<level><settings elSize=\"" << spec.elSize << "\" grid=\"" << spec.cols << ' '
        << spec.rows << "\" block=\"" << spec.block << "\" shiftBlock=\"" << spec.shiftBlock
        << "\" position=\"" << spec.position << "\" bonuses=\"" << spec.bonuses << "\">"
        << "<block/><selection_yes/><selection_no/></settings><gElements>";
    // nodes overrides the cell count so a test can write more or fewer cells than the grid holds.
    // With a 2 x 2 grid and picture "#x", the cells are written as types 100, 7, 101, 101.
    const int count = spec.nodes >= 0 ? spec.nodes : spec.cols * spec.rows;
    for (int i = 0; i < count; ++i) {
        char ch = size_t(i) < spec.picture.size() ? spec.picture[size_t(i)] : '.';
        int type = ch == '#' ? 100 : ch == '.' ? 101 : 7;
        out << "<e type=\"" << type << "\"/>";
    }
    out << "</gElements></level>";
    return out.str();
}

std::string clueStyleXml()
{
    return "<numbers>"
           "<numbersLeft font=\"clues\" font_color=\"FF102030\" font_cross=\"80FFFFFF\" "
           "interval=\"20\" shift_first=\"10 15\"><ANIMATION frames=\"4\" loop=\"false\"/>"
           "</numbersLeft>"
           "<numbersUp font=\"clues\" font_color=\"FF102030\" font_cross=\"80FFFFFF\" "
           "interval=\"18\" shift_first=\"15 12\"><ANIMATION frames=\"4\" loop=\"false\"/>"
           "</numbersUp></numbers>";
}

// Formats a cell as "column,row", or "none" for a null cell.
std::string cellText(const gcElement* cell)
{
    if (!cell)
        return "none";
    return std::to_string(cell->column) + "," + std::to_string(cell->row);
}

namespace {

// Joins cells as "[0,0 1,0]"; a null or empty list gives "[]".
std::string listText(const gcElementList* cells)
{
    std::string text = "[";
    if (cells)
        for (size_t i = 0; i < cells->size(); ++i)
            text += (i ? " " : "") + cellText((*cells)[i]);
    return text + "]";
}

} // namespace

// The event id is a template argument so one plain function exists per id, matching the callback's
// function-pointer form.
template <int Id>
void onNothing(void* self)
{
    static_cast<Recorder*>(self)->log.push_back(std::to_string(Id));
}

template <int Id>
void onCell(void* self, gcElement* cell)
{
    static_cast<Recorder*>(self)->log.push_back(std::to_string(Id) + " " + cellText(cell));
}

template <int Id>
void onCellTool(void* self, gcElement* cell, GEElement::Type tool)
{
    static_cast<Recorder*>(self)->log.push_back(std::to_string(Id) + " " + cellText(cell) + " " +
                                                std::to_string(int(tool)));
}

template <int Id>
void onList(void* self, gcElementList* cells)
{
    static_cast<Recorder*>(self)->log.push_back(std::to_string(Id) + " " + listText(cells));
}

// Each id is bound to a callback of the argument types that event carries; the recorder joins the
// hub only after all of them are set up.
Recorder::Recorder(KCEventList& hub) : m_hub(hub)
{
    listen(4, KEV::gCallback<>{this, &onNothing<4>});
    listen(12, KEV::gCallback<gcElement*, GEElement::Type>{this, &onCellTool<12>});
    listen(13, KEV::gCallback<gcElement*, GEElement::Type>{this, &onCellTool<13>});
    listen(14, KEV::gCallback<gcElement*, GEElement::Type>{this, &onCellTool<14>});
    listen(15, KEV::gCallback<gcElement*, GEElement::Type>{this, &onCellTool<15>});
    listen(16, KEV::gCallback<>{this, &onNothing<16>});
    listen(17, KEV::gCallback<>{this, &onNothing<17>});
    listen(18, KEV::gCallback<gcElement*>{this, &onCell<18>});
    listen(19, KEV::gCallback<gcElement*>{this, &onCell<19>});
    listen(20, KEV::gCallback<gcElementList*>{this, &onList<20>});
    listen(21, KEV::gCallback<gcElementList*>{this, &onList<21>});
    listen(22, KEV::gCallback<gcElementList*>{this, &onList<22>});
    m_hub.add(this);
}

Recorder::~Recorder()
{
    // Leaves the hub so it is not called after it is destroyed.
    m_hub.remove(this);
}

std::vector<std::string> Recorder::take()
{
    // Swapping hands over the log and leaves the member empty for the next batch.
    std::vector<std::string> out;
    out.swap(log);
    return out;
}

Board::Board() : sandbox(std::make_unique<kevtest::ResourceSandbox>())
{
    // The clue style file is written and mounted before the process is told its name.
    sandbox->write("numbers.xml", clueStyleXml());
    sandbox->manager().mount(std::string());
    process.setClueStyleDocument("numbers.xml");
}

Board::~Board() = default;

bool Board::start(const std::string& xml)
{
    // A text that fails to parse returns false before the previous level is cleared.
    doc.reset();
    if (!doc.load_string(xml.c_str()))
        return false;
    // As the gameplay does: the previous level is cleared before a start.
    process.clear();
    pugi::xml_node root = doc.first_child();
    // Short-circuit: the process is not initialised when the settings fail to load.
    return layout.load(root.child("settings")) && process.init(root.child("gElements"));
}

void Board::step(float dt)
{
    // The frame length is set before the update that reads it.
    g_frameDt = dt;
    process.update();
}

void Board::steps(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        step(dt);
}

// The previous global is saved in the initialiser and restored by the destructor; the renderer is
// initialised before it is installed.
RecordingScreen::RecordingScreen()
    : m_renderer(std::make_unique<KCRecordingBackend>()), m_previous(g_renderer)
{
    m_renderer.init(nullptr);
    g_renderer = &m_renderer;
}

RecordingScreen::~RecordingScreen() { g_renderer = m_previous; }

DigitFont::DigitFont(KCRenderer& renderer, int advance)
{
    std::string xml = "<font><common lineHeight=\"10\" base=\"8\" scaleW=\"80\" scaleH=\"10\"/>"
                      "<chars>";
    // Each char id is the digit's character code, so digit 3 gets id 51, sits at x = 24 and spans
    // 8 x 10 pixels.
    for (int d = 0; d < 10; ++d)
        xml += "<char id=\"" + std::to_string('0' + d) + "\" x=\"" + std::to_string(d * 8) +
               "\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"0\" "
               "xadvance=\"" + std::to_string(advance) + "\"/>";
    xml += "</chars></font>";
    doc.load_string(xml.c_str());
    texture = renderer.createTexture(80, 10);
    font = std::make_unique<KCFont>();
    font->load(&doc, texture);
}

// Every six indices make one quad, and a trailing group of fewer than six is dropped. The first
// and third indexed vertices are taken as opposite corners, so their min and max give the
// rectangle; u0 comes from the first vertex, u1 from the second, and the colour from the first.
std::vector<Quad> recordedQuads(KCRecordingBackend& backend)
{
    std::vector<Quad> out;
    for (const KCRecordingBackend::Draw& draw : backend.draws)
        for (size_t k = 0; k + 5 < draw.indices.size(); k += 6) {
            const KCVertex& a = draw.vertices[draw.indices[k]];
            const KCVertex& b = draw.vertices[draw.indices[k + 1]];
            const KCVertex& c = draw.vertices[draw.indices[k + 2]];
            Quad q;
            q.texture = draw.texture;
            q.left = std::fmin(a.x, c.x);
            q.right = std::fmax(a.x, c.x);
            q.top = std::fmin(a.y, c.y);
            q.bottom = std::fmax(a.y, c.y);
            q.u0 = a.u;
            q.u1 = b.u;
            q.color = a.color;
            out.push_back(q);
        }
    return out;
}

} // namespace playtest
