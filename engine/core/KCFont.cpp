#include "engine/core/KCFont.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <pugixml.hpp>

#include "engine/core/NumberText.h"
#include "engine/core/ValueParsers.h"
#include "engine/core/LoadError.h"
#include "engine/core/TextureReferences.h"
#include "engine/core/XmlReferences.h"
#include "engine/core/RenderCalls.h"
#include "engine/base/KCMatrix.h"
#include "engine/base/KCVertex.h"
#include "engine/core/KCResourceManager.h"
#include "engine/core/XmlValues.h"

namespace {

// The element holding "common" and "chars": the node itself, or its "font"
// child (a whole BMFont document).
pugi::xml_node fontRoot(const pugi::xml_node& node)
{
    if (node.child("common") || node.child("chars"))
        return node;
    return node.child("font");
}

// Glyph numbers of a description, bounded far beyond any real page so that
// sums over a line of them never overflow.
constexpr int kMetricLimit = 1 << 20;

int intAttribute(const pugi::xml_node& node, const char* name)
{
    return std::clamp(attributeInt(node.attribute(name)), -kMetricLimit, kMetricLimit);
}

// a / b, or 0 for a scale that would divide by zero.
float fraction(float a, float b)
{
    return b > 0.0f ? a / b : 0.0f;
}

int clampToInt(double value)
{
    return static_cast<int>(std::clamp(value, -2147483647.0, 2147483647.0));
}

// Every "char" of "chars"; the rectangle is in fractions of scaleW x scaleH.
int readGlyphs(const pugi::xml_node& root, float scaleW, float scaleH, KCFontGlyphMap& glyphs)
{
    int count = 0;
    for (pugi::xml_node c : root.child("chars").children("char")) {
        KCFontGlyph g;
        const int x = intAttribute(c, "x");
        const int y = intAttribute(c, "y");
        g.width = intAttribute(c, "width");
        g.height = intAttribute(c, "height");
        g.xOffset = intAttribute(c, "xoffset");
        g.yOffset = intAttribute(c, "yoffset");
        g.xAdvance = intAttribute(c, "xadvance");
        g.left = fraction(static_cast<float>(x), scaleW);
        g.top = fraction(static_cast<float>(y), scaleH);
        g.right = fraction(static_cast<float>(x + g.width), scaleW);
        g.bottom = fraction(static_cast<float>(y + g.height), scaleH);
        glyphs[static_cast<uint32_t>(parseIntPart(c.attribute("id").value()))] = g;
        ++count;
    }
    return count;
}

size_t lineCount(std::wstring_view text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), L'\n')) + 1;
}

// Offset of a line or block of `extent` for column or row 0, 1, 2 of an
// alignment code: 0, -extent / 2, -extent.
float alignOffset(int part, float extent)
{
    return part == 1 ? -extent * 0.5f : part == 2 ? -extent : 0.0f;
}

// The glyphs and kernings of a description, its rectangles in fractions of
// the description's own page size.
std::unique_ptr<KCFontGlyphMap> readFontGlyphs(const pugi::xml_node& root)
{
    auto glyphs = std::make_unique<KCFontGlyphMap>();
    pugi::xml_node common = root.child("common");
    readGlyphs(root, static_cast<float>(intAttribute(common, "scaleW")),
               static_cast<float>(intAttribute(common, "scaleH")), *glyphs);
    for (pugi::xml_node k : root.child("kernings").children("kerning")) {
        auto second = glyphs->find(static_cast<uint32_t>(parseIntPart(k.attribute("second").value())));
        if (second != glyphs->end())
            second->second.kerning[static_cast<uint32_t>(parseIntPart(k.attribute("first").value()))] =
                intAttribute(k, "amount");
    }
    return glyphs;
}

// Every label of a screen is a font of its own, most of them made from the
// same few descriptions: fonts read from one description file share its
// glyph table instead of each holding a copy. A table is known by the file
// it was read from (repository and name), so the description itself may go
// as soon as it has been read; the table lives while a font uses it. A
// document no resource holds (made by hand) has no file to be known by: its
// fonts keep tables of their own.
struct SharedGlyphs {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<const KCFontGlyphMap>> tables;
};

// Never destroyed: a font that outlives the statics still finds it.
SharedGlyphs& sharedGlyphs()
{
    static auto* shared = new SharedGlyphs;
    return *shared;
}

std::shared_ptr<const KCFontGlyphMap> glyphsOf(const pugi::xml_document* document)
{
    const pugi::xml_node root = fontRoot(*document);
    const KCResource* resource = g_resourceManager ? g_resourceManager->getByHandle(document) : nullptr;
    if (!resource)
        return readFontGlyphs(root);
    std::string file = resource->repositoryPath + '\n' + resource->name;
    SharedGlyphs& shared = sharedGlyphs();
    std::lock_guard<std::mutex> lock(shared.lock);
    const auto slot = shared.tables.try_emplace(std::move(file)).first;
    if (auto table = slot->second.lock())
        return table;
    std::shared_ptr<const KCFontGlyphMap> table(
        readFontGlyphs(root).release(), [key = slot->first](const KCFontGlyphMap* glyphs) {
            delete glyphs;
            SharedGlyphs& all = sharedGlyphs();
            std::lock_guard<std::mutex> held(all.lock);
            auto it = all.tables.find(key);
            if (it != all.tables.end() && it->second.expired())
                all.tables.erase(it);
        });
    slot->second = table;
    return table;
}

} // namespace

// ---- KCFont -------------------------------------------------------------------------

KCFont::KCFont() = default;

void KCFont::clear()
{
    ++m_generation;
    m_kept.clear();
    faceName.clear();
    lineHeight = base = textureWidth = textureHeight = 0;
    m_glyphs.reset();
    m_loaded = false;
}

bool KCFont::load(const pugi::xml_document* document, KCTexture* handle, int capacity)
{
    if (!document || !handle)
        return false;
    clear();
    texture = handle;
    pugi::xml_node root = fontRoot(*document);
    faceName = root.child("info").attribute("face").value();
    pugi::xml_node common = root.child("common");
    lineHeight = intAttribute(common, "lineHeight");
    base = intAttribute(common, "base");
    textureWidth = intAttribute(common, "scaleW");
    textureHeight = intAttribute(common, "scaleH");
    m_glyphs = glyphsOf(document);
    reserve(capacity);
    m_loaded = true;
    return true;
}

void KCFont::reserve(int characters)
{
    // 16-bit indices reach at most 16383 quads.
    m_capacity = std::clamp(characters, 0, 16382);
    const size_t quads = static_cast<size_t>(m_capacity) + 1;
    m_vertices.assign(quads * 4, KCVertex());
    m_indices.resize(quads * 6);
    for (size_t k = 0; k < quads; ++k) {
        const auto v = static_cast<uint16_t>(k * 4);
        const uint16_t pattern[6] = {v, uint16_t(v + 1), uint16_t(v + 2),
                                     v, uint16_t(v + 2), uint16_t(v + 3)};
        std::copy(pattern, pattern + 6, m_indices.begin() + static_cast<std::ptrdiff_t>(k * 6));
    }
    m_text.assign(quads, L'\0');
}

const KCFontGlyph* KCFont::glyph(uint32_t code) const
{
    if (!m_glyphs)
        return nullptr;
    auto it = m_glyphs->find(code);
    return it == m_glyphs->end() ? nullptr : &it->second;
}

int KCFont::lineWidth(std::wstring_view text) const
{
    // The width the layout gives the line: advances and kerning alike.
    int64_t width = 0;
    uint32_t previous = 0;
    bool hasPrevious = false;
    for (wchar_t c : text) {
        if (c == L'\n')
            break;
        const KCFontGlyph* g = glyph(static_cast<uint32_t>(c));
        if (!g)
            continue;
        if (hasPrevious)
            if (auto k = g->kerning.find(previous); k != g->kerning.end())
                width += k->second;
        width += g->xAdvance;
        previous = static_cast<uint32_t>(c);
        hasPrevious = true;
    }
    return clampToInt(static_cast<double>(width));
}

int KCFont::layout(std::wstring_view text)
{
    text = text.substr(0, static_cast<size_t>(m_capacity));
    const int column = alignment % 3;
    const int row = alignment / 3;
    const float blockHeight = static_cast<float>(lineHeight) * static_cast<float>(lineCount(text));
    // Each line is laid from 0 and moved by its alignment once its width is
    // known, so that its glyphs are looked up once, not once more to
    // measure it. Whole
    // pixel metrics make the sums exact in either order.
    float penX = 0.0f;
    float penY = alignOffset(row, blockHeight);
    int quads = 0;
    int lineStart = 0;
    auto alignLine = [&] {
        const float shift = alignOffset(column, penX);
        if (shift != 0.0f)
            for (size_t k = static_cast<size_t>(lineStart) * 4; k < static_cast<size_t>(quads) * 4; ++k)
                m_vertices[k].x += shift;
        lineStart = quads;
    };
    uint32_t previous = 0;
    bool hasPrevious = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<uint32_t>(text[i]);
        if (code == L'\n') {
            alignLine();
            penY += static_cast<float>(lineHeight);
            penX = 0.0f;
            // Kerning pairs never reach across lines.
            hasPrevious = false;
            continue;
        }
        const KCFontGlyph* g = glyph(code);
        if (!g)
            continue;
        // A kerning pair moves the pen, not this glyph alone: the glyphs
        // after the pair keep their spacing to it.
        if (hasPrevious) {
            auto k = g->kerning.find(previous);
            if (k != g->kerning.end())
                penX += static_cast<float>(k->second);
        }
        const float x = penX + static_cast<float>(g->xOffset);
        const float y = penY + static_cast<float>(g->yOffset);
        const float w = static_cast<float>(g->width);
        const float h = static_cast<float>(g->height);
        const float corners[4][4] = {{x, y, g->left, g->top},
                                     {x + w, y, g->right, g->top},
                                     {x + w, y + h, g->right, g->bottom},
                                     {x, y + h, g->left, g->bottom}};
        KCVertex* v = &m_vertices[static_cast<size_t>(quads) * 4];
        for (int c = 0; c < 4; ++c) {
            v[c] = KCVertex();
            v[c].x = corners[c][0];
            v[c].y = corners[c][1];
            v[c].u = corners[c][2];
            v[c].v = corners[c][3];
            v[c].color = color;
        }
        penX += static_cast<float>(g->xAdvance);
        previous = code;
        hasPrevious = true;
        ++quads;
    }
    alignLine();
    return quads;
}

size_t KCFont::LayoutKeyHash::operator()(const LayoutKey& key) const
{
    size_t h = std::hash<std::wstring>()(key.text);
    for (const size_t part : {size_t(key.color), size_t(unsigned(key.alignment)), size_t(unsigned(key.lineHeight))})
        h = h * 1000003u ^ part;
    return h;
}

const std::vector<KCVertex>& KCFont::keptLayout(std::wstring_view text)
{
    // Texts that change all the time (a clock, a score) would otherwise
    // pile up: past this many the kept layouts are all dropped and the texts
    // still drawn are laid again once.
    constexpr size_t kKeptLimit = 512;
    LayoutKey key{std::wstring(text), color, alignment, lineHeight};
    if (auto it = m_kept.find(key); it != m_kept.end())
        return it->second;
    if (m_kept.size() >= kKeptLimit)
        m_kept.clear();
    const int quads = layout(text);
    return m_kept
        .emplace(std::move(key), std::vector<KCVertex>(m_vertices.begin(), m_vertices.begin() + quads * 4))
        .first->second;
}

void KCFont::placeAt(float x, float y)
{
    transform.position[0] = x;
    transform.position[1] = y;
    transform.position[2] = 0.0f;
}

void KCFont::drawText(float x, float y, std::wstring_view text)
{
    if (!m_loaded || text.empty())
        return;
    const std::vector<KCVertex>& laid = keptLayout(text);
    const int quads = static_cast<int>(laid.size() / 4);
    placeAt(x, y);
    KEV::render::setWorldTransform(&transform);
    if (quads > 0)
        KEV::render::submitQuads(laid.data(), texture, flags, quads * 4, m_indices.data(), quads * 6);
}

void KCFont::appendText(float x, float y, std::wstring_view text, std::vector<KCVertex>& quads)
{
    if (!m_loaded || text.empty())
        return;
    const std::vector<KCVertex>& laid = keptLayout(text);
    placeAt(x, y);
    // The world matrix the renderer makes of the transform drawText sets.
    const KCMatrix world = matrixOf(transform.getAbsolute());
    for (KCVertex v : laid) {
        matrixTransformPoint(world, v.x, v.y, v.z);
        quads.push_back(v);
    }
}

void KCFont::drawLaid(const std::vector<KCVertex>& quads)
{
    if (!m_loaded || quads.empty())
        return;
    KEV::render::setWorldTransform(nullptr);
    // Draws of their own: what is drawn around them (a stroke's counter in
    // the same font) changes from frame to frame, the laid texts seldom.
    KEV::render::endBatch();
    // The index pattern covers the capacity's quads and one more.
    const size_t most = static_cast<size_t>(m_capacity + 1) * 4;
    for (size_t first = 0; first < quads.size(); first += most) {
        const int count = static_cast<int>(std::min(most, quads.size() - first));
        KEV::render::submitQuads(quads.data() + first, texture, flags, count, m_indices.data(), count / 4 * 6);
    }
    KEV::render::endBatch();
}

// ---- KCGuiFont ------------------------------------------------------------------------

KCGuiFont::KCGuiFont(const pugi::xml_node& description, KCTexture* texture)
{
    load(description, texture);
}

int KCGuiFont::load(const pugi::xml_node& description, KCTexture* texture)
{
    pugi::xml_node root = fontRoot(description);
    lineHeight = intAttribute(root.child("common"), "lineHeight");
    KCTextureRegion region;
    region.texture = texture;
    region.width = KEV::textures::textureWidth(texture);
    region.height = KEV::textures::textureHeight(texture);
    quad.setTexture(&region, nullptr);
    textureWidth = region.width;
    textureHeight = region.height;
    glyphs.clear();
    glyphCount = readGlyphs(root, textureWidth, textureHeight, glyphs);
    if (glyphs.empty())
        return -1;
    offsetValue = 20;
    quad.setHotSpot(4, 0.0f, 0.0f);
    alignment = 0;
    return 1;
}

const KCFontGlyph* KCGuiFont::glyphFor(uint32_t code) const
{
    auto it = glyphs.find(code);
    if (it == glyphs.end())
        it = glyphs.find(static_cast<uint32_t>('?'));
    return it == glyphs.end() ? nullptr : &it->second;
}

int KCGuiFont::lineWidth(std::wstring_view text, size_t from) const
{
    const float scaleX = quad.transform ? quad.transform->scale[0] : 1.0f;
    double width = 0.0;
    for (size_t i = from; i < text.size() && text[i] != L'\n'; ++i) {
        const KCFontGlyph* g = glyphFor(static_cast<uint32_t>(text[i]));
        if (g && g->xAdvance > 0)
            width = std::trunc(width + (static_cast<double>(letterSpacing) + g->xAdvance) * scaleX);
    }
    return clampToInt(width);
}

void KCGuiFont::drawText(float x, float y, std::wstring_view text)
{
    text = text.substr(0, static_cast<size_t>(std::max(0, capacity - 1)));
    const float scaleX = quad.transform ? quad.transform->scale[0] : 1.0f;
    const float scaleY = quad.transform ? quad.transform->scale[1] : 1.0f;
    const int column = alignment % 3;
    auto lineOffset = [&](size_t from) {
        const int width = lineWidth(text, from);
        return column == 1 ? -(width / 2) : column == 2 ? -width : 0;
    };
    const int64_t blockHeight = static_cast<int64_t>(lineHeight) * static_cast<int64_t>(lineCount(text));
    double offsetY = 0.0;
    if (alignment == 1)
        offsetY = static_cast<double>(blockHeight / 2);
    else if (alignment >= 3 && alignment <= 5)
        offsetY = std::trunc(static_cast<double>(blockHeight) * -0.5);
    else if (alignment >= 6 && alignment <= 8)
        offsetY = static_cast<double>(blockHeight / 2 - 1);

    int offsetX = lineOffset(0);
    float pen = 0.0f;
    int line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            ++line;
            pen = 0.0f;
            offsetX = lineOffset(i + 1);
            continue;
        }
        const KCFontGlyph* g = glyphFor(static_cast<uint32_t>(text[i]));
        if (!g)
            continue;
        const float gx = std::trunc(x + pen + static_cast<float>(offsetX)) + static_cast<float>(g->xOffset);
        const float gy = static_cast<float>((static_cast<double>(lineHeight) + lineSpacing) * line + offsetY) +
                         y + static_cast<float>(g->yOffset) * scaleY;
        quad.drawPart(g->left, g->top, g->right, g->bottom, static_cast<float>(g->width),
                      static_cast<float>(g->height), gx, gy);
        pen += static_cast<float>(letterSpacing + g->xAdvance) * scaleX;
    }
}

// ---- KCFonts ----------------------------------------------------------------------------

bool KCFonts::load(const std::string& resourceName)
{
    pugi::xml_document* list = KEV::xml::acquireXml(resourceName);
    if (!list)
        return false;
    for (pugi::xml_node entry : list->document_element().child("fonts").children()) {
        if (entry.type() != pugi::node_element)
            continue;
        pugi::xml_attribute name = entry.attribute("name");
        pugi::xml_attribute textureName = entry.attribute("texture");
        pugi::xml_attribute xmlName = entry.attribute("xml");
        if (!name || !textureName || !xmlName || fonts.count(name.value()))
            continue;
        pugi::xml_document* description = KEV::xml::acquireXml(xmlName.value());
        if (!description)
            showLoadError(xmlName.value());
        KCTexture* texture = KEV::textures::acquireTexture(textureName.value());
        if (!texture)
            texture = KEV::textures::defaultTexture();
        auto font = std::make_unique<KCFont>();
        font->load(description, texture, KCFont::kDefaultCapacity);
        // The glyphs are read: the description itself is no longer needed.
        KEV::xml::releaseXml(description);
        fonts.emplace(name.value(), std::move(font));
    }
    KEV::xml::releaseXml(list);
    return true;
}

int KCFonts::release()
{
    for (auto& [name, font] : fonts) {
        KEV::textures::releaseTexture(font->texture);
        font->texture = KEV::textures::defaultTexture();
    }
    return g_resourceManager ? g_resourceManager->releaseUnused() : 0;
}

KCFont* KCFonts::find(const std::string& name) const
{
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second.get();
}

// ---- KCFontStyle ------------------------------------------------------------------------

bool KCFontStyle::load(const pugi::xml_node& element, const KCFonts& fonts)
{
    pugi::xml_attribute name = element.attribute("fntName");
    if (!name)
        return false;
    fontName = name.value();
    font = fonts.find(fontName);
    if (pugi::xml_attribute c = element.attribute("fntColor"))
        color = parseHexColor(c.value());
    if (pugi::xml_attribute hs = element.attribute("fntHotSpot"))
        alignment = parseHotSpot(hs.value());
    return true;
}

// ---- KCLeaderboards ------------------------------------------------------------------------

bool KCLeaderboards::load(const std::string& resourceName)
{
    pugi::xml_document* document = KEV::xml::acquireXml(resourceName);
    if (!document)
        showLoadError(resourceName);
    for (pugi::xml_node entry : document->document_element().children()) {
        pugi::xml_attribute name = entry.attribute("name");
        pugi::xml_attribute id = entry.attribute("leaderboard_id");
        if (name && id)
            ids[name.value()] = id.value();
    }
    KEV::xml::releaseXml(document);
    return true;
}

std::string KCLeaderboards::getId(const std::string& name) const
{
    auto it = ids.find(name);
    return it == ids.end() ? std::string() : it->second;
}

std::wstring fitTextToWidth(std::wstring_view text, int width,
                            const std::function<int(std::wstring_view)>& measure)
{
    if (measure(text) <= width)
        return std::wstring(text);
    static constexpr std::wstring_view kMark = L"...";
    for (size_t keep = text.size(); keep-- > 0;) {
        std::wstring_view head = text.substr(0, keep);
        // A blank before the mark would read as a gap, not as a cut.
        while (!head.empty() && head.back() == L' ')
            head.remove_suffix(1);
        std::wstring candidate(head);
        candidate += kMark;
        if (measure(candidate) <= width)
            return candidate;
    }
    return {};
}

std::wstring fitTextToWidth(const KCFont& font, std::wstring_view text, int width)
{
    return fitTextToWidth(text, width, [&font](std::wstring_view t) { return font.lineWidth(t); });
}

std::wstring fitTextToWidth(const KCGuiFont& font, std::wstring_view text, int width)
{
    return fitTextToWidth(text, width, [&font](std::wstring_view t) { return font.lineWidth(t); });
}
