#include "PlayFixtures.h"

#include <sstream>

#include "engine/core/FrameTime.h"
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

std::string cellText(const gcElement* cell)
{
    if (!cell)
        return "none";
    return std::to_string(cell->column) + "," + std::to_string(cell->row);
}

namespace {

std::string listText(const gcElementList* cells)
{
    std::string text = "[";
    if (cells)
        for (size_t i = 0; i < cells->size(); ++i)
            text += (i ? " " : "") + cellText((*cells)[i]);
    return text + "]";
}

} // namespace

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
    m_hub.remove(this);
}

std::vector<std::string> Recorder::take()
{
    std::vector<std::string> out;
    out.swap(log);
    return out;
}

Board::Board() : sandbox(std::make_unique<kevtest::ResourceSandbox>())
{
    sandbox->write("numbers.xml", clueStyleXml());
    sandbox->manager().mount(std::string());
    process.setClueStyleDocument("numbers.xml");
}

Board::~Board() = default;

bool Board::start(const std::string& xml)
{
    doc.reset();
    if (!doc.load_string(xml.c_str()))
        return false;
    // As the gameplay does: the previous level is cleared before a start.
    process.clear();
    pugi::xml_node root = doc.first_child();
    return layout.load(root.child("settings")) && process.init(root.child("gElements"));
}

void Board::step(float dt)
{
    g_frameDt = dt;
    process.update();
}

void Board::steps(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        step(dt);
}

} // namespace playtest
