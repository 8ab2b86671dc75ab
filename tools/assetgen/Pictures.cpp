/*
 * Draws the game's pictures onto Canvas objects and writes each one as a PNG: board blocks and
 * cell animations, buttons and icons, window parts, cards and backgrounds. Most pictures are
 * either strips of equal frames built by strip, whose callback draws one frame at a time, or
 * nine-part panels cut by cutNine. Every file goes through save, which throws when a write fails
 * and counts each success in g_written. makePictures resets that counter, runs the board, GUI and
 * background makers into their three folders and returns the count. makePackBackground and
 * makeThumbnail call savePng themselves, so their files are not counted.
 */
#include "Pictures.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "Canvas.h"
#include "FontBaker.h"
#include "Puzzles.h"

namespace assetgen {

namespace {

// One palette for the whole game: calm blue-grey paper, a deep slate ink
// for filled cells, a sky-blue accent and warm gold for rewards.
const Rgba kPaper = hex(0xF7F4EC);
const Rgba kGridLine = hex(0xD9DDE4);
const Rgba kBlockEdge = hex(0x8795AE);
const Rgba kInk = hex(0x34466B);
const Rgba kCrossInk = hex(0x9AA5B6);
const Rgba kOpenedEmpty = hex(0xEBE7DD);
const Rgba kAccent = hex(0x4C9BE0);
const Rgba kGreen = hex(0x57B36A);
const Rgba kOrange = hex(0xF0A040);
const Rgba kRed = hex(0xE0574F);
const Rgba kGold = hex(0xF5C14A);
const Rgba kGoldDark = hex(0xC98B1C);
const Rgba kWhite = hex(0xFFFFFF);
const Rgba kPanelEdge = hex(0xC9D3E0);
const Rgba kDisabled = hex(0xB9C2CD);
const Rgba kTextDark = hex(0x2F3A4F);
const Rgba kBgTop = hex(0xE9F1F9);
const Rgba kBgBottom = hex(0xC3D5E9);

// Side of one cell frame in pixels: the cell strips, selections and most board effects are kCell x
// kCell per frame.
constexpr int kCell = 32;
constexpr float kPi = 3.14159265f;

// Files written since makePictures last reset it. Only save increments it, so a picture written by
// calling savePng directly is not counted.
int g_written = 0;

// Joins folder and name with a slash. A failed write throws std::runtime_error naming the path, so
// a run stops at the first bad file and that file is not counted.
void save(const Canvas& c, const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    if (!c.savePng(path))
        throw std::runtime_error("cannot write " + path);
    ++g_written;
}

// A strip of `count` frames of w x h, each drawn by `frame` into its own
// canvas, then placed side by side.
Canvas strip(int count, int w, int h, const std::function<void(Canvas&, int)>& frame)
{
    // Frame i goes to x = i * w. For example, five 220-pixel button frames give a 1100 x 60 strip
    // with the pressed frame at x = 440.
    Canvas out(w * count, h);
    for (int i = 0; i < count; ++i) {
        // Each frame gets its own blank canvas, so a frame callback never sees what earlier frames
        // drew.
        Canvas f(w, h);
        frame(f, i);
        out.paste(f, i * w, 0);
    }
    return out;
}

// Cuts a picture into a 3 x 3 grid of equal parts and writes those that
// `keep` accepts as prefix + suffix(col, row).
void cutNine(const Canvas& whole, const std::string& folder,
             const std::function<std::string(int col, int row)>& name)
{
    // The part size uses integer division. A 48-pixel picture gives 16-pixel parts, while a
    // 50-pixel one would also give 16 and drop its last two columns and rows.
    const int pw = whole.width() / 3, ph = whole.height() / 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const std::string n = name(col, row);
            // An empty name means "write nothing here". The board frame uses this to leave its
            // open middle part out.
            if (n.empty())
                continue;
            Canvas part(pw, ph);
            // Copies pixel by pixel, so every part keeps the exact colours and alpha of the whole
            // picture with no resampling.
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x)
                    part.set(x, y, whole.pixel(col * pw + x, row * ph + y));
            save(part, folder, n);
        }
}

// ---------------------------------------------------------------- icons
// Each icon is drawn centred on (cx, cy) within a square of side s.

using Icon = std::function<void(Canvas&, float cx, float cy, float s, const Rgba&)>;

// Two bars, each 0.18 s wide and 0.56 s tall, centred 0.2 s to either side of cx.
void iconPause(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    const float w = s * 0.18f, h = s * 0.56f;
    c.fillRoundRect(cx - s * 0.2f - w * 0.5f, cy - h * 0.5f, w, h, w * 0.3f, col);
    c.fillRoundRect(cx + s * 0.2f - w * 0.5f, cy - h * 0.5f, w, h, w * 0.3f, col);
}

void iconPlay(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // A triangle whose tip lies 0.3 s right of centre and whose back edge lies 0.2 s left of it.
    c.fillPolygon({cx - s * 0.2f, cy - s * 0.3f, cx + s * 0.3f, cy, cx - s * 0.2f, cy + s * 0.3f},
                  col);
}

void iconBulb(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // The glass is a disc raised 0.08 s above centre. The trapezoid below it narrows to the neck,
    // and two thin rounded bars form the screw base.
    c.fillCircle(cx, cy - s * 0.08f, s * 0.26f, col);
    c.fillPolygon({cx - s * 0.16f, cy + s * 0.05f, cx + s * 0.16f, cy + s * 0.05f, cx + s * 0.1f,
                   cy + s * 0.24f, cx - s * 0.1f, cy + s * 0.24f},
                  col);
    c.fillRoundRect(cx - s * 0.11f, cy + s * 0.27f, s * 0.22f, s * 0.06f, s * 0.03f, col);
    c.fillRoundRect(cx - s * 0.08f, cy + s * 0.35f, s * 0.16f, s * 0.05f, s * 0.025f, col);
}

void iconUndo(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // r is the ring's centre radius and t its stroke width.
    const float r = s * 0.24f, t = s * 0.1f;
    c.fillShape(
        [=](float px, float py) {
            // Signed distance to a ring of radius r and width t: negative inside the stroke,
            // positive outside. fillShape takes this function together with the bounding box given
            // as its last four arguments.
            const float d = std::fabs(std::hypot(px - cx, py - cy) - r) - t * 0.5f;
            // Open the ring on its upper left, where the arrow head sits.
            const float a = std::atan2(py - cy, px - cx);
            // Raising the distance to at least 0.6 puts those pixels outside the shape. Angles
            // between -pi and -pi/2 come from points that are both left of and above the centre,
            // taking y as growing downwards.
            return (a < -kPi * 0.5f && a > -kPi) ? std::max(d, 0.6f) : d;
        },
        col, cx - r - t, cy - r - t, cx + r + t, cy + r + t);
    // The arrow head is a triangle centred on the ring's left edge at x = cx - r, pointing up to
    // 0.22 s above centre.
    c.fillPolygon({cx - r - s * 0.16f, cy - s * 0.02f, cx - r + s * 0.16f, cy - s * 0.02f, cx - r,
                   cy - s * 0.22f},
                  col);
}

void iconRestart(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    const float r = s * 0.24f, t = s * 0.1f;
    c.fillShape(
        [=](float px, float py) {
            const float d = std::fabs(std::hypot(px - cx, py - cy) - r) - t * 0.5f;
            const float a = std::atan2(py - cy, px - cx);
            // The gap runs from straight up (-pi/2) to about 27 degrees above the right-hand side
            // (-0.15 pi). The arrow head at the top of the ring points into it.
            return (a > -kPi * 0.5f && a < -kPi * 0.15f) ? std::max(d, 0.6f) : d;
        },
        col, cx - r - t, cy - r - t, cx + r + t, cy + r + t);
    // A triangle with its base on the ring's top point (cy - r) and its tip 0.18 s to the right,
    // pointing along the gap.
    c.fillPolygon({cx - s * 0.02f, cy - r - s * 0.15f, cx - s * 0.02f, cy - r + s * 0.15f,
                   cx + s * 0.18f, cy - r},
                  col);
}

void iconCart(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // t is the stroke width shared by the handle and the basket's side lines.
    const float t = s * 0.07f;
    c.line(cx - s * 0.34f, cy - s * 0.24f, cx - s * 0.22f, cy - s * 0.24f, t, col);
    c.fillPolygon({cx - s * 0.24f, cy - s * 0.16f, cx + s * 0.32f, cy - s * 0.16f, cx + s * 0.24f,
                   cy + s * 0.1f, cx - s * 0.16f, cy + s * 0.1f},
                  col);
    c.line(cx - s * 0.24f, cy - s * 0.2f, cx - s * 0.14f, cy + s * 0.16f, t, col);
    c.line(cx - s * 0.14f, cy + s * 0.16f, cx + s * 0.24f, cy + s * 0.16f, t, col);
    c.fillCircle(cx - s * 0.1f, cy + s * 0.28f, s * 0.06f, col);
    c.fillCircle(cx + s * 0.2f, cy + s * 0.28f, s * 0.06f, col);
}

void iconHeart(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // Two discs of radius r, set 0.95 r either side of centre, make the lobes. The triangle from
    // their outer edges to 0.36 s below centre makes the point.
    const float r = s * 0.19f;
    c.fillCircle(cx - r * 0.95f, cy - s * 0.08f, r, col);
    c.fillCircle(cx + r * 0.95f, cy - s * 0.08f, r, col);
    c.fillPolygon({cx - r * 1.9f, cy - s * 0.04f, cx + r * 1.9f, cy - s * 0.04f, cx, cy + s * 0.36f},
                  col);
}

// Ignores its colour argument and always uses the gold palette. The icon table entry and the coin
// badge therefore show the same colours whatever ink they pass.
void iconCoin(Canvas& c, float cx, float cy, float s, const Rgba&)
{
    c.fillCircle(cx, cy, s * 0.4f, kGoldDark);
    c.fillCircle(cx, cy - s * 0.02f, s * 0.36f, kGold);
    // The lighter inner ring is centred on the gold face, which sits 0.02 s higher than the dark
    // disc so that a darker rim shows along the bottom.
    c.strokeCircle(cx, cy - s * 0.02f, s * 0.25f, s * 0.05f, lighter(kGold, 0.5f));
    c.fillRoundRect(cx - s * 0.05f, cy - s * 0.17f, s * 0.1f, s * 0.3f, s * 0.03f, kGoldDark);
}

void iconStar(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // Outer radius 0.45 s, inner 0.19 s, with the centre moved down 0.03 s.
    c.fillPolygon(starPoints(cx, cy + s * 0.03f, s * 0.45f, s * 0.19f), col);
}

void iconLock(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // The shackle is a stroked rounded rectangle whose upper half stays visible. The body is
    // filled over its lower part from 0.08 s above centre.
    c.strokeRoundRect(cx - s * 0.18f, cy - s * 0.36f, s * 0.36f, s * 0.4f, s * 0.18f, s * 0.08f,
                      col);
    c.fillRoundRect(cx - s * 0.28f, cy - s * 0.08f, s * 0.56f, s * 0.44f, s * 0.08f, col);
}

void iconTrophy(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // The cup is a six-point polygon narrowing to the stem. The two stroked circles at its upper
    // corners are the handles.
    c.fillPolygon({cx - s * 0.26f, cy - s * 0.34f, cx + s * 0.26f, cy - s * 0.34f, cx + s * 0.2f,
                   cy - s * 0.02f, cx + s * 0.06f, cy + s * 0.1f, cx - s * 0.06f, cy + s * 0.1f,
                   cx - s * 0.2f, cy - s * 0.02f},
                  col);
    c.strokeCircle(cx - s * 0.26f, cy - s * 0.2f, s * 0.1f, s * 0.06f, col);
    c.strokeCircle(cx + s * 0.26f, cy - s * 0.2f, s * 0.1f, s * 0.06f, col);
    c.fillRect(cx - s * 0.05f, cy + s * 0.08f, s * 0.1f, s * 0.16f, col);
    c.fillRoundRect(cx - s * 0.2f, cy + s * 0.24f, s * 0.4f, s * 0.1f, s * 0.03f, col);
}

// dir is +1 for an arrow pointing right and -1 for one pointing left. It mirrors only the x
// offsets, so both heads stay symmetric about the shaft.
void iconArrow(Canvas& c, float cx, float cy, float s, const Rgba& col, float dir)
{
    const float t = s * 0.12f;
    c.line(cx - s * 0.26f * dir, cy, cx + s * 0.26f * dir, cy, t, col);
    // Both head strokes start at the tip (0.26 s) and run back to 0.04 s, one 0.22 s up and one
    // 0.22 s down.
    c.line(cx + s * 0.26f * dir, cy, cx + s * 0.04f * dir, cy - s * 0.22f, t, col);
    c.line(cx + s * 0.26f * dir, cy, cx + s * 0.04f * dir, cy + s * 0.22f, t, col);
}

void iconClose(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // d is the half-length of each diagonal along x and y, and t the stroke width.
    const float d = s * 0.22f, t = s * 0.12f;
    c.line(cx - d, cy - d, cx + d, cy + d, t, col);
    c.line(cx - d, cy + d, cx + d, cy - d, t, col);
}

void iconMenu(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // i = -1, 0 and 1 place three bars 0.2 s apart, each centred on its row.
    for (int i = -1; i <= 1; ++i)
        c.fillRoundRect(cx - s * 0.28f, cy + float(i) * s * 0.2f - s * 0.05f, s * 0.56f, s * 0.1f,
                        s * 0.05f, col);
}

void iconGear(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // Eight teeth at 45-degree steps, each a thick stroke from 0.2 s to 0.36 s from the centre.
    // The stroked ring drawn afterwards joins them into one wheel.
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4.0f;
        c.line(cx + std::cos(a) * s * 0.2f, cy + std::sin(a) * s * 0.2f, cx + std::cos(a) * s * 0.36f,
               cy + std::sin(a) * s * 0.36f, s * 0.13f, col);
    }
    c.strokeCircle(cx, cy, s * 0.22f, s * 0.12f, col);
}

void iconPlus(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    const float d = s * 0.26f, t = s * 0.13f;
    c.line(cx - d, cy, cx + d, cy, t, col);
    c.line(cx, cy - d, cx, cy + d, t, col);
}

void iconTick(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    const float t = s * 0.13f;
    c.line(cx - s * 0.26f, cy, cx - s * 0.06f, cy + s * 0.2f, t, col);
    c.line(cx - s * 0.06f, cy + s * 0.2f, cx + s * 0.28f, cy - s * 0.22f, t, col);
}

void iconClock(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    c.strokeCircle(cx, cy, s * 0.32f, s * 0.09f, col);
    c.line(cx, cy, cx, cy - s * 0.2f, s * 0.08f, col);
    c.line(cx, cy, cx + s * 0.14f, cy + s * 0.06f, s * 0.08f, col);
}

void iconFillMode(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    c.fillRoundRect(cx - s * 0.26f, cy - s * 0.26f, s * 0.52f, s * 0.52f, s * 0.06f, col);
}

void iconCrossMode(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // Scaled by 1.1 so that the cross tool reads at the same weight as the fill tool's square.
    iconClose(c, cx, cy, s * 1.1f, col);
}

void iconEraser(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // A stroke of cells with a line through it: "drop this selection".
    for (int i = -1; i <= 1; ++i)
        c.strokeRoundRect(cx + float(i) * s * 0.22f - s * 0.09f, cy - s * 0.09f, s * 0.18f,
                          s * 0.18f, s * 0.03f, s * 0.05f, col);
    // The slash runs from lower left to upper right across all three boxes.
    c.line(cx - s * 0.36f, cy + s * 0.22f, cx + s * 0.36f, cy - s * 0.22f, s * 0.08f, col);
}

void iconGrid(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // Four cards: the pack list.
    const float g = s * 0.26f, gap = s * 0.06f;
    // A 2 x 2 layout of squares of side g with a gap between them, centred on (cx, cy) as a group.
    for (int r = 0; r < 2; ++r)
        for (int q = 0; q < 2; ++q)
            c.fillRoundRect(cx - g - gap * 0.5f + float(q) * (g + gap), cy - g - gap * 0.5f + float(r) * (g + gap),
                            g, g, s * 0.05f, col);
}

void iconQuestion(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // r is the hook's radius and t the stroke width, which the stem and dot reuse.
    const float r = s * 0.17f, t = s * 0.11f;
    c.fillShape(
        [=](float px, float py) {
            // The ring's centre sits 0.12 s above cy so that the stem and dot fit underneath.
            const float d = std::fabs(std::hypot(px - cx, py - (cy - s * 0.12f)) - r) - t * 0.5f;
            // The hook: the ring without its lower left quarter.
            const float a = std::atan2(py - (cy - s * 0.12f), px - cx);
            // Angles above pi/2 are points below and left of the hook's centre. Pushing their
            // distance to 0.6 removes that quarter.
            return (a > kPi * 0.5f) ? std::max(d, 0.6f) : d;
        },
        col, cx - r - t, cy - s * 0.12f - r - t, cx + r + t, cy - s * 0.12f + r + t);
    // A short stem under the hook, with the dot a further 0.15 s below it.
    c.line(cx, cy + s * 0.03f, cx, cy + s * 0.1f, t, col);
    c.fillCircle(cx, cy + s * 0.25f, t * 0.62f, col);
}

void iconBook(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // An open book: the tutorial.
    c.fillPolygon({cx - s * 0.34f, cy - s * 0.22f, cx - s * 0.03f, cy - s * 0.16f, cx - s * 0.03f, cy + s * 0.26f,
                   cx - s * 0.34f, cy + s * 0.2f},
                  col);
    // Mirror image of the left page: the same x offsets with their signs flipped, leaving a 0.06 s
    // spine gap.
    c.fillPolygon({cx + s * 0.34f, cy - s * 0.22f, cx + s * 0.03f, cy - s * 0.16f, cx + s * 0.03f, cy + s * 0.26f,
                   cx + s * 0.34f, cy + s * 0.2f},
                  col);
}

void iconGift(Canvas& c, float cx, float cy, float s, const Rgba& col)
{
    // The lid is wider and sits above the box. The two stroked circles at its top are the bow.
    c.fillRoundRect(cx - s * 0.3f, cy - s * 0.1f, s * 0.6f, s * 0.38f, s * 0.04f, col);
    c.fillRoundRect(cx - s * 0.34f, cy - s * 0.22f, s * 0.68f, s * 0.14f, s * 0.04f, col);
    c.strokeCircle(cx - s * 0.1f, cy - s * 0.3f, s * 0.08f, s * 0.05f, col);
    c.strokeCircle(cx + s * 0.1f, cy - s * 0.3f, s * 0.08f, s * 0.05f, col);
}

// ---------------------------------------------------------------- buttons

// Five frames: normal, pointer over, pressed, (unused), disabled.
Rgba frameColour(const Rgba& base, int frame)
{
    // Frames 0 and 3 both return the base colour unchanged.
    switch (frame) {
    case 1:
        return lighter(base, 0.14f);
    case 2:
        return darker(base, 0.12f);
    case 4:
        // The disabled face blends the base colour with kDisabled at weight 0.75.
        return mix(base, kDisabled, 0.75f);
    default:
        return base;
    }
}

void buttonFace(Canvas& f, int frame, const Rgba& base, float radius, const Icon& icon,
                const Rgba& iconColour)
{
    // press is 2 only for the pressed frame. It moves the face and icon down so they cover the
    // darker lip below.
    const float w = float(f.width()), h = float(f.height());
    const float press = frame == 2 ? 2.0f : 0.0f;
    const Rgba face = frameColour(base, frame);
    // The darker lip spans y = 3 to h - 1. The face spans y = 1 to h - 4, which leaves about 3
    // pixels of lip showing. Pressed, the face spans 3 to h - 2 and most of the lip is hidden.
    // Example: h = 60 gives a lip from 3 to 59 and a face from 1 to 56, or 3 to 58 when pressed.
    f.fillRoundRect(1.0f, 3.0f, w - 2.0f, h - 4.0f, radius, darker(face, 0.25f));
    f.fillRoundRect(1.0f, 1.0f + press, w - 2.0f, h - 5.0f, radius, face);
    // A translucent white band over the upper 45% of the face gives it a light top.
    f.fillRoundRect(3.0f, 3.0f + press, w - 6.0f, (h - 5.0f) * 0.45f, radius * 0.8f,
                    hex(0xFFFFFF, 0.12f));
    // Icon is a std::function, so an empty one (the plain buttons) skips drawing. The icon is
    // centred on the face rather than the whole frame, sized to 80% of the shorter side, and the
    // disabled frame replaces its colour with a translucent white.
    if (icon)
        icon(f, w * 0.5f, (h - 4.0f) * 0.5f + press, std::min(w, h) * 0.8f,
             frame == 4 ? hex(0xFFFFFF, 0.7f) : iconColour);
}

Canvas buttonStrip(int w, int h, const Rgba& base, float radius, const Icon& icon = {},
                   const Rgba& iconColour = kWhite)
{
    // Always five frames, in the order that frameColour and buttonFace expect.
    return strip(5, w, h, [&](Canvas& f, int i) { buttonFace(f, i, base, radius, icon, iconColour); });
}

// ------------------------------------------------------------ the board

void makeBoard(const std::string& dir)
{
    // One block of 5 x 5 closed cells, 2 pixels of frame around, as the board
    // view lays blocks out with a block shift of -2; one picture for each
    // cell size the levels use, drawn at its own size: a stretched one would
    // show some cells a pixel wider than others.
    for (int cell : boardCellSizes()) {
        // Five cells plus 2 pixels of frame on each side. For example, cell 32 gives a 164 x 164
        // block.
        const int size = 5 * cell + 4;
        Canvas c(size, size);
        c.fillRoundRect(0, 0, float(size), float(size), 3.0f, kBlockEdge);
        // The grid line colour fills the whole inside. Each cell is then inset by 1 pixel, so
        // neighbouring cells leave a 2-pixel line between them and a 1-pixel line against the
        // frame.
        c.fillRect(2, 2, float(size - 4), float(size - 4), kGridLine);
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 5; ++col)
                c.fillRoundRect(float(2 + col * cell + 1), float(2 + r * cell + 1), cell - 2.0f,
                                cell - 2.0f, 2.0f, kPaper);
        // The file name depends on the cell size, so each size in boardCellSizes gets its own
        // picture.
        save(c, dir, boardBlockPicture(cell));
    }
    save(strip(4, kCell, kCell,
               [](Canvas& f, int i) {
                   // Four frames with t = 0.25, 0.5, 0.75 and 1. The square grows from about 20 to
                   // 30 pixels (30 x (0.55 + 0.45 t)) while its colour moves between the accent
                   // and the ink.
                   const float t = float(i + 1) / 4.0f;
                   const float s = (kCell - 2.0f) * (0.55f + 0.45f * t);
                   // o centres the square in the 32-pixel frame. For example, s = 30 gives o = 1.
                   const float o = (kCell - s) * 0.5f;
                   f.fillRoundRect(o, o, s, s, 2.5f, mix(kAccent, kInk, t));
               }),
         dir, "cell_square.png");
    save(strip(4, kCell, kCell,
               [](Canvas& f, int i) {
                   const float t = float(i + 1) / 4.0f;
                   // The backdrop's alpha follows t, and the cross's half-length d = 8 t grows
                   // from 2 to 8 pixels.
                   f.fillRoundRect(1, 1, kCell - 2.0f, kCell - 2.0f, 2.0f, hex(0xEBE7DD, t));
                   const float d = 8.0f * t, c = kCell * 0.5f;
                   f.line(c - d, c - d, c + d, c + d, 2.4f, kCrossInk);
                   f.line(c - d, c + d, c + d, c - d, 2.4f, kCrossInk);
               }),
         dir, "cell_cross.png");
    {
        Canvas c(kCell, kCell);
        // The selection marks are inset by 2 pixels, so the cell beneath shows around their edge.
        c.fillRoundRect(2, 2, kCell - 4.0f, kCell - 4.0f, 3.0f, hex(0x4C9BE0, 0.35f));
        c.strokeRoundRect(2, 2, kCell - 4.0f, kCell - 4.0f, 3.0f, 2.0f, hex(0x2F7FC8, 0.9f));
        save(c, dir, "sel_fill.png");
    }
    {
        Canvas c(kCell, kCell);
        c.fillRoundRect(2, 2, kCell - 4.0f, kCell - 4.0f, 3.0f, hex(0xE0574F, 0.22f));
        c.strokeRoundRect(2, 2, kCell - 4.0f, kCell - 4.0f, 3.0f, 2.0f, hex(0xC94A42, 0.85f));
        const float m = kCell * 0.5f;
        // The cross spans 5 pixels either side of the cell's middle.
        c.line(m - 5, m - 5, m + 5, m + 5, 2.0f, hex(0xC94A42, 0.85f));
        c.line(m - 5, m + 5, m + 5, m - 5, 2.0f, hex(0xC94A42, 0.85f));
        save(c, dir, "sel_cross.png");
    }
    // The slash drawn over a settled clue number.
    save(strip(3, 24, 24,
               [](Canvas& f, int i) {
                   // t = 1/3, 2/3 and 1. The slash grows from (4, 20) towards (20, 4), reaching it
                   // in the last frame.
                   const float t = float(i + 1) / 3.0f;
                   f.line(4, 20, 4 + 16 * t, 20 - 16 * t, 2.6f, hex(0xD9574E, 0.9f));
               }),
         dir, "clue_cross.png");
    // A ring that opens out and fades: the end-of-level sweep and the
    // tutorial's cell effects.
    save(strip(6, kCell, kCell,
               [](Canvas& f, int i) {
                   // Six frames with t = 0 to 1. The white wash fades from 0.55 to 0 alpha while
                   // the ring grows from radius 5 to 15 and fades from full alpha to 0.2.
                   const float t = float(i) / 5.0f;
                   f.fillRoundRect(1, 1, kCell - 2.0f, kCell - 2.0f, 3.0f,
                                   hex(0xFFFFFF, 0.55f * (1.0f - t)));
                   f.strokeCircle(16, 16, 5.0f + 10.0f * t, 2.5f, hex(0xF5C14A, 1.0f - t * 0.8f));
               }),
         dir, "fx_flash.png");
    // A soft pulse for cells the tutorial points at.
    save(strip(4, kCell, kCell,
               [](Canvas& f, int i) {
                   // i % 2 == 0 ? i : 4 - i maps frames 0 to 3 to steps 0, 3, 2 and 1, so a takes
                   // the values 0.25, 0.70, 0.55 and 0.40.
                   const float a = 0.25f + 0.15f * float(i % 2 == 0 ? i : 4 - i);
                   f.strokeRoundRect(1, 1, kCell - 2.0f, kCell - 2.0f, 4.0f, 3.0f,
                                     hex(0xF0A040, a + 0.3f));
                   f.fillRoundRect(3, 3, kCell - 6.0f, kCell - 6.0f, 3.0f, hex(0xF0A040, a * 0.5f));
               }),
         dir, "fx_pulse.png");
    save(strip(4, 48, 48,
               [](Canvas& f, int i) {
                   // The glow behind the bulb rises from 0.25 to 0.55 alpha over the four frames.
                   const float glow = 0.25f + 0.1f * float(i);
                   f.fillCircle(24, 24, 22, hex(0xFFE08A, glow));
                   iconBulb(f, 24, 24, 40, kGold);
                   f.fillCircle(24, 21, 5, hex(0xFFFFFF, 0.7f));
               }),
         dir, "fx_hint.png");
    save(strip(6, 32, 32,
               [](Canvas& f, int i) {
                   // w = |cos(i pi / 6)| gives about 1, 0.87, 0.5, 0, 0.5 and 0.87 over the six
                   // frames, so the coin narrows to edge-on at frame 3 and widens again.
                   const float w = std::fabs(std::cos(float(i) * kPi / 6.0f));
                   // The floor of 2 pixels keeps the edge-on frame visible. Without it, rx would
                   // be about 0 and the ellipse distance would divide by zero.
                   const float rx = std::max(2.0f, 13.0f * w);
                   f.fillShape(
                       [=](float px, float py) {
                           // Normalised ellipse distance minus 1, scaled by the smaller radius,
                           // approximates a distance in pixels, so the shape's edge stays about
                           // one pixel soft at every width.
                           const float dx = (px - 16) / rx, dy = (py - 16) / 13.0f;
                           return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, 13.0f);
                       },
                       kGoldDark, 16 - rx, 3, 16 + rx, 29);
                   f.fillShape(
                       [=](float px, float py) {
                           // The inner gold face is 0.8 as wide and 10.5 rather than 13 pixels
                           // tall, so a dark rim stays visible at every width.
                           const float dx = (px - 16) / (rx * 0.8f), dy = (py - 16) / 10.5f;
                           return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, 10.0f);
                       },
                       kGold, 16 - rx, 5, 16 + rx, 27);
               }),
         dir, "fx_coin.png");

    // Clue strips: a tile that repeats along the board, and the separators.
    // The tile is one clue slot deep (the clue numbers stand 24 pixels
    // apart) with half a line at either end, so the strip's lines fall
    // between the numbers however many tiles it repeats.
    {
        Canvas c(24, 24);
        c.clear(hex(0xDCE7F3, 0.92f));
        // One-pixel lines in the top and bottom rows. When two tiles meet, rows 23 and 0 form a
        // single 2-pixel line.
        c.fillRect(0, 0, 24, 1, hex(0xC5D3E6, 0.9f));
        c.fillRect(0, 23, 24, 1, hex(0xC5D3E6, 0.9f));
        save(c, dir, "ear_strip.png");
    }
    {
        Canvas c(2, 16);
        c.clear(hex(0xB7C5D8, 0.9f));
        save(c, dir, "ear_stick.png");
    }
    {
        Canvas c(4, 16);
        // Twice as wide as ear_stick, in the block edge colour.
        c.clear(kBlockEdge);
        save(c, dir, "ear_stick_block.png");
    }
    {
        Canvas c(16, 16);
        c.clear(hex(0x4C9BE0, 0.18f));
        save(c, dir, "highlight.png");
    }
    // The frame around the board, in nine parts of 16 x 16; its middle stays
    // open so the board shows through. The board view makes the frame half
    // a part (8 pixels) wider than the board on every side: the frame is
    // drawn in that outer half and over the board's own 2-pixel edge at the
    // most (whose rounded corners it fills), so it covers no cell.
    {
        Canvas whole(48, 48);
        // The thick stroke fills the frame band. The thin stroke drawn over it with the same
        // outline darkens the outermost edge.
        whole.strokeRoundRect(0, 0, 48, 48, 10, 9, kBlockEdge);
        whole.strokeRoundRect(0, 0, 48, 48, 10, 1.5f, darker(kBlockEdge, 0.2f));
        cutNine(whole, dir, [](int col, int row) -> std::string {
            // Indexed [row][col]. The middle entry is empty, so cutNine writes eight parts of 16 x
            // 16 and leaves out the open centre.
            static const char* names[3][3] = {{"frame_ul.png", "frame_up.png", "frame_ur.png"},
                                              {"frame_lt.png", "", "frame_rt.png"},
                                              {"frame_dl.png", "frame_dn.png", "frame_dr.png"}};
            return names[row][col];
        });
    }
    // A soft round particle for the trails and the end-of-level sparkles;
    // the particle colours tint it.
    {
        Canvas c(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The distance is measured from each pixel's centre and divided by 8, the radius.
                // The centre pixels get d of about 0.09.
                const float d = std::hypot(float(x) + 0.5f - 8.0f, float(y) + 0.5f - 8.0f) / 8.0f;
                // Alpha 1 - d² falls smoothly to 0 at the radius and is clamped at 0 beyond it. A
                // corner pixel has d of about 1.33 and stays transparent.
                c.set(x, y, hex(0xFFFFFF, std::fmax(0.0f, 1.0f - d * d)));
            }
        save(c, dir, "particle.png");
    }
    // Error panel: a mark that pops in, and a locked slot.
    save(strip(3, 28, 28,
               [](Canvas& f, int i) {
                   // The disc's scale grows over three frames (0.7, 0.85, 1.0), so its radius
                   // rises from about 8.8 to 12.5 and the cross grows with it.
                   const float t = 0.7f + 0.15f * float(i);
                   f.fillCircle(14, 14, 12.5f * t, kRed);
                   iconClose(f, 14, 14, 20 * t, kWhite);
               }),
         dir, "error_mark.png");
    {
        Canvas c(28, 28);
        c.fillCircle(14, 14, 12.5f, hex(0xD5DCE6));
        iconLock(c, 14, 15, 16, hex(0x9AA6B8));
        save(c, dir, "error_lock.png");
    }
    {
        Canvas c(28, 28);
        c.strokeCircle(14, 14, 11.5f, 2.0f, hex(0xC5CFDC));
        save(c, dir, "error_slot.png");
    }
}

// Pieces of the game's windows: the volume bar, the fade, the page
// ribbon, the status pills and the help pictures.
void makeWindowParts(const std::string& dir, const std::string& ttf)
{
    // The options' volume bar: the empty bar on the left, the full bar on
    // the right, each as wide as the bar.
    {
        // Each half is 260 pixels wide with a 254-pixel bar inset by 3. The right bar starts at
        // 263 (260 + 3), so the two halves line up pixel for pixel.
        Canvas c(2 * 260, 18);
        c.fillRoundRect(3, 3, 254, 12, 6, hex(0xD8E1EC));
        c.fillRoundRect(263, 3, 254, 12, 6, kAccent);
        save(c, dir, "slider_bar.png");
    }
    {
        Canvas c(16, 16);
        c.clear(kBgTop);
        save(c, dir, "fade.png");
    }
    // The ribbon under a scene's title.
    {
        Canvas c(560, 92);
        const Rgba tail = darker(kAccent, 0.2f);
        // Five-point tails at each end, notched inward to x = 24 and x = 536 at mid-height. They
        // are drawn first so the ribbon's body covers their inner ends.
        c.fillPolygon({4, 22, 70, 22, 70, 84, 4, 84, 24, 53}, tail);
        c.fillPolygon({556, 22, 490, 22, 490, 84, 556, 84, 536, 53}, tail);
        // The shadow sits 4 pixels lower than the body drawn over it, so it shows below the body.
        c.shadow(44, 10, 472, 66, 10, 5, hex(0x1E2A40, 0.25f));
        c.fillRoundRect(44, 6, 472, 66, 10, kAccent);
        c.fillRoundRect(50, 10, 460, 26, 8, hex(0xFFFFFF, 0.12f));
        save(c, dir, "ribbon.png");
    }
    // The pill behind a status value (coins, stars, hearts).
    {
        // The shadow is drawn first and offset downward, then the pill and its edge are drawn at
        // full size over it.
        Canvas c(176, 56);
        c.shadow(4, 6, 168, 44, 22, 4, hex(0x1E2A40, 0.2f));
        c.fillRoundRect(3, 3, 170, 46, 23, kWhite);
        c.strokeRoundRect(3, 3, 170, 46, 23, 2, kPanelEdge);
        save(c, dir, "bar_pill.png");
    }
    // The side bar's backing strip.
    {
        Canvas c(96, 520);
        c.shadow(6, 8, 84, 504, 24, 6, hex(0x1E2A40, 0.22f));
        c.fillRoundRect(6, 6, 84, 504, 24, hex(0xFFFFFF, 0.9f));
        c.strokeRoundRect(6, 6, 84, 504, 24, 2, kPanelEdge);
        save(c, dir, "sidebar.png");
    }
    // Help: a line and its clue, and the mouse with its two buttons.
    {
        Canvas c(360, 150);
        c.fillRoundRect(0, 0, 360, 150, 14, hex(0xEAF2FB));
        // The clue text must stay equal to the runs of the matching cells row: "###.#" gives 3 1,
        // "#####" gives 5 and ".#..#" gives 1 1.
        static const char* rows[] = {"3 1", "5", "1 1"};
        static const char* cells[] = {"###.#", "#####", ".#..#"};
        for (int r = 0; r < 3; ++r) {
            const float y = 16.0f + float(r) * 42.0f;
            // The clue is right-aligned to x = 118 by subtracting its width, and its baseline sits
            // 28 pixels below the top of its row of cells.
            const float w = textWidth(ttf, rows[r], 24);
            drawText(c, ttf, rows[r], 24, 118 - w, y + 28, kInk);
            for (int q = 0; q < 5; ++q) {
                // Cells 38 pixels wide on a 42-pixel pitch, starting at x = 134. Filled cells get
                // an ink square inset by 3; the others get a cross.
                const float x = 134.0f + float(q) * 42.0f;
                c.fillRoundRect(x, y, 38, 38, 5, kPaper);
                c.strokeRoundRect(x, y, 38, 38, 5, 1.5f, kGridLine);
                if (cells[r][q] == '#')
                    c.fillRoundRect(x + 3, y + 3, 32, 32, 4, kInk);
                else
                    iconClose(c, x + 19, y + 19, 26, kCrossInk);
            }
        }
        save(c, dir, "help_clues.png");
    }
    {
        Canvas c(360, 150);
        c.fillRoundRect(0, 0, 360, 150, 14, hex(0xEAF2FB));
        // The mouse body. The left button is filled in ink and divided from the right by a
        // vertical line.
        c.fillRoundRect(140, 14, 80, 122, 38, kWhite);
        c.strokeRoundRect(140, 14, 80, 122, 38, 2.5f, kBlockEdge);
        c.fillRoundRect(143, 17, 36, 52, 16, kInk);
        c.line(180, 16, 180, 70, 2.5f, kBlockEdge);
        c.line(142, 70, 218, 70, 2.5f, kBlockEdge);
        // A filled cell on the left, joined by a line to the left button.
        c.fillRoundRect(26, 44, 62, 62, 8, kInk);
        c.line(88, 75, 136, 50, 3, kBlockEdge);
        // A crossed cell on the right, joined by a line to the right-hand side of the mouse.
        c.fillRoundRect(272, 44, 62, 62, 8, kPaper);
        c.strokeRoundRect(272, 44, 62, 62, 8, 2, kGridLine);
        iconClose(c, 303, 75, 46, kCrossInk);
        c.line(224, 50, 272, 75, 3, kBlockEdge);
        save(c, dir, "help_mouse.png");
    }
}

// -------------------------------------------------------------- the GUI

void makeGui(const std::string& dir, const std::string& ttf)
{
    // Five-frame strips of 220 x 60, one for each colour. btn_small is 150 x 50 with a smaller
    // corner radius.
    save(buttonStrip(220, 60, kAccent, 14), dir, "btn_blue.png");
    save(buttonStrip(220, 60, kGreen, 14), dir, "btn_green.png");
    save(buttonStrip(220, 60, kOrange, 14), dir, "btn_orange.png");
    save(buttonStrip(220, 60, kRed, 14), dir, "btn_red.png");
    save(buttonStrip(150, 50, kAccent, 12), dir, "btn_small.png");

    // Each round button pairs a file name with an icon and a face colour. The white icon ink comes
    // from buttonStrip's default.
    const struct {
        const char* name;
        Icon icon;
        Rgba colour;
    } round[] = {
        {"btn_pause.png", iconPause, kAccent},
        {"btn_play.png", iconPlay, kGreen},
        {"btn_shop.png", iconCart, kOrange},
        {"btn_undo.png", iconUndo, kAccent},
        {"btn_restart.png", iconRestart, kAccent},
        {"btn_back.png", [](Canvas& c, float x, float y, float s, const Rgba& k) { iconArrow(c, x, y, s, k, -1.0f); }, kAccent},
        {"btn_next.png", [](Canvas& c, float x, float y, float s, const Rgba& k) { iconArrow(c, x, y, s, k, 1.0f); }, kGreen},
        {"btn_left.png", [](Canvas& c, float x, float y, float s, const Rgba& k) { iconArrow(c, x, y, s * 0.8f, k, -1.0f); }, kAccent},
        {"btn_right.png", [](Canvas& c, float x, float y, float s, const Rgba& k) { iconArrow(c, x, y, s * 0.8f, k, 1.0f); }, kAccent},
        {"btn_close.png", iconClose, kRed},
        {"btn_menu.png", iconMenu, kAccent},
        {"btn_options.png", iconGear, kAccent},
        {"btn_trophy.png", iconTrophy, kOrange},
        {"btn_plus.png", iconPlus, kGreen},
        {"btn_ok.png", iconTick, kGreen},
        {"btn_hint.png", iconBulb, kOrange},
        {"btn_reset.png", iconEraser, kAccent},
        {"btn_packs.png", iconGrid, kAccent},
        {"btn_help.png", iconQuestion, kAccent},
        {"btn_tutorial.png", iconBook, kGreen},
        {"btn_offers.png", iconGift, kOrange},
        {"btn_heart.png", iconHeart, kRed},
    };
    // 64 wide and 68 tall: buttonFace reserves 4 pixels of height for the lip, which leaves a face
    // close to 64 wide and tall.
    for (const auto& b : round)
        save(buttonStrip(64, 68, b.colour, 32, b.icon), dir, b.name);

    // Check box: box, box with the pointer over it, pressed box, the tick
    // (drawn over the box), disabled box.
    save(strip(5, 40, 40,
               [](Canvas& f, int i) {
                   // Frame 3 holds only the tick on a clear frame, with no box behind it.
                   if (i == 3) {
                       iconTick(f, 20, 20, 34, kAccent);
                       return;
                   }
                   // The edge follows the frame: accent under the pointer, kDisabled when
                   // disabled, the panel edge otherwise.
                   const Rgba edge = i == 1 ? kAccent : (i == 4 ? kDisabled : kPanelEdge);
                   f.fillRoundRect(3, 3, 34, 34, 7, i == 2 ? hex(0xE6ECF3) : kWhite);
                   f.strokeRoundRect(3, 3, 34, 34, 7, 2.5f, edge);
               }),
         dir, "checkbox.png");
    // Mode switch: unchecked shows the cross tool; the checked frame covers
    // the whole tile with the fill tool.
    save(strip(5, 72, 72,
               [](Canvas& f, int i) {
                   // Frame 3 is the checked state: a full ink tile with the fill tool in white.
                   if (i == 3) {
                       f.fillRoundRect(4, 4, 64, 64, 14, kInk);
                       iconFillMode(f, 36, 36, 40, kWhite);
                       return;
                   }
                   const Rgba face = i == 1 ? hex(0xF2F7FD) : (i == 2 ? hex(0xE3EAF2) : kWhite);
                   // The shadow is the same tile moved 2 pixels down.
                   f.fillRoundRect(4, 6, 64, 64, 14, hex(0x1E2A40, 0.18f));
                   f.fillRoundRect(4, 4, 64, 64, 14, i == 4 ? hex(0xEEF0F3) : face);
                   f.strokeRoundRect(4, 4, 64, 64, 14, 2.5f, i == 1 ? kAccent : kPanelEdge);
                   iconCrossMode(f, 36, 36, 40, kCrossInk);
               }),
         dir, "check_mode.png");
    {
        Canvas c(84, 40);
        c.fillRoundRect(2, 2, 80, 36, 18, hex(0xD8E1EC));
        c.fillRoundRect(44, 6, 34, 28, 14, kAccent);
        save(c, dir, "switch_panel.png");
        // The knob's shadow disc sits 1 pixel below the white disc.
        Canvas k(34, 34);
        k.fillCircle(17, 18, 15, hex(0x1E2A40, 0.2f));
        k.fillCircle(17, 17, 15, kWhite);
        save(k, dir, "switch_knob.png");
    }
    {
        // Track and fill have the same size and rounding, differing only in colour.
        Canvas track(240, 14);
        track.fillRoundRect(1, 1, 238, 12, 6, hex(0xD8E1EC));
        save(track, dir, "slider_track.png");
        Canvas fill(240, 14);
        fill.fillRoundRect(1, 1, 238, 12, 6, kAccent);
        save(fill, dir, "slider_fill.png");
        Canvas knob(30, 30);
        knob.fillCircle(15, 16, 13, hex(0x1E2A40, 0.2f));
        knob.fillCircle(15, 15, 13, kWhite);
        knob.strokeCircle(15, 15, 12, 2.5f, kAccent);
        save(knob, dir, "slider_knob.png");
    }
    {
        Canvas c(320, 48);
        c.fillRoundRect(1, 1, 318, 46, 10, kWhite);
        c.strokeRoundRect(1, 1, 318, 46, 10, 2, kPanelEdge);
        save(c, dir, "input_box.png");
    }
    // The profile list is wide enough for every name the name box takes:
    // its rows leave 304 pixels for the text, the box's line 288 less a
    // glyph.
    {
        // 360 x 200 box; the 340-pixel selection row is 10 pixels narrower on each side.
        Canvas c(360, 200);
        c.fillRoundRect(1, 1, 358, 198, 10, kWhite);
        c.strokeRoundRect(1, 1, 358, 198, 10, 2, kPanelEdge);
        save(c, dir, "list_box.png");
        Canvas row(340, 32);
        row.fillRoundRect(0, 0, 340, 32, 6, hex(0x4C9BE0, 0.2f));
        save(row, dir, "list_row.png");
    }
    // Page dots: the current page's dot on the left, every other page's on
    // the right.
    save(strip(2, 16, 16,
               [](Canvas& f, int i) { f.fillCircle(8, 8, i ? 4.5f : 6.0f, i ? kDisabled : kAccent); }),
         dir, "page_dots.png");

    // Window panel in nine parts (24 x 24 each) for nine-part panels.
    {
        // 72 pixels cut by cutNine gives 24 x 24 parts, named panel_<row>_<col> counting from 1.
        // None of the names is empty, so all nine are written, centre included.
        Canvas whole(72, 72);
        whole.shadow(4, 6, 64, 62, 18, 4, hex(0x1E2A40, 0.22f));
        whole.fillRoundRect(3, 3, 66, 64, 18, kWhite);
        whole.strokeRoundRect(3, 3, 66, 64, 18, 2, kPanelEdge);
        cutNine(whole, dir, [](int col, int row) {
            return "panel_" + std::to_string(row + 1) + "_" + std::to_string(col + 1) + ".png";
        });
    }
    {
        Canvas c(560, 400);
        c.shadow(8, 12, 544, 380, 24, 8, hex(0x1E2A40, 0.25f));
        c.fillRoundRect(6, 6, 548, 384, 24, kWhite);
        // The header band is rounded on all corners. The plain rectangle from y = 56 to 76 then
        // squares off its lower corners, so only the top ones stay round.
        c.fillRoundRect(6, 6, 548, 70, 24, hex(0xEAF2FB));
        c.fillRect(6, 56, 548, 20, hex(0xEAF2FB));
        c.strokeRoundRect(6, 6, 548, 384, 24, 2, kPanelEdge);
        save(c, dir, "panel_dialog.png");
    }
    {
        Canvas c(16, 16);
        c.clear(hex(0x101828, 0.55f));
        save(c, dir, "shade.png");
    }
    // The smaller window pieces are drawn into the same GUI folder.
    makeWindowParts(dir, ttf);

    // Cards of the pack and level lists.
    auto card = [&](const std::string& name, int w, int h, bool open) {
        // Open cards are white with the panel edge. Closed cards are grey with the disabled edge
        // and a lock placed at 45% of their height.
        Canvas c(w, h);
        c.shadow(4, 6, float(w - 8), float(h - 10), 16, 5, hex(0x1E2A40, 0.25f));
        c.fillRoundRect(3, 3, float(w - 6), float(h - 8), 16, open ? kWhite : hex(0xE4E8EE));
        c.strokeRoundRect(3, 3, float(w - 6), float(h - 8), 16, 2, open ? kPanelEdge : kDisabled);
        if (!open)
            iconLock(c, float(w) * 0.5f, float(h) * 0.45f, float(std::min(w, h)) * 0.4f, hex(0xA3AEBF));
        save(c, dir, name);
    };
    card("card_pack.png", 220, 260, true);
    card("card_pack_closed.png", 220, 260, false);
    card("card_level.png", 96, 96, true);
    card("card_level_closed.png", 96, 96, false);
    {
        // The active outlines are 16 pixels larger than the cards (112 against 96, 236 x 276
        // against 220 x 260), leaving 8 pixels around a card on each side.
        Canvas c(112, 112);
        c.strokeRoundRect(3, 3, 106, 106, 20, 5, hex(0xF0A040, 0.9f));
        save(c, dir, "card_level_active.png");
        Canvas p(236, 276);
        p.strokeRoundRect(3, 3, 230, 270, 22, 5, hex(0xF0A040, 0.9f));
        save(p, dir, "card_pack_active.png");
    }
    // Stars: two-frame strips, empty on the left, earned on the right.
    for (const auto& [name, size] : {std::pair<const char*, int>{"star_small.png", 28},
                                     {"star_big.png", 72}}) {
        // size is captured as a float by the init-capture, so the star measurements below are
        // computed in floating point.
        save(strip(2, size, size,
                   [size = float(size)](Canvas& f, int i) {
                       if (i == 0) {
                           f.fillPolygon(starPoints(size * 0.5f, size * 0.53f, size * 0.47f, size * 0.2f),
                                         hex(0xCCD4DF));
                       } else {
                           // The darker star sits slightly lower (0.55 against 0.52) and larger,
                           // so it shows as a rim along the bottom of the gold star.
                           f.fillPolygon(starPoints(size * 0.5f, size * 0.55f, size * 0.47f, size * 0.2f),
                                         kGoldDark);
                           f.fillPolygon(starPoints(size * 0.5f, size * 0.52f, size * 0.45f, size * 0.19f),
                                         kGold);
                       }
                   }),
             dir, name);
    }

    const struct {
        const char* name;
        Icon icon;
        Rgba colour;
    } icons[] = {
        {"icon_hint.png", iconBulb, kGold},   {"icon_pause.png", iconPause, kAccent},
        {"icon_undo.png", iconUndo, kAccent}, {"icon_shop.png", iconCart, kOrange},
        {"icon_heart.png", iconHeart, kRed},  {"icon_coin.png", iconCoin, kGold},
        {"icon_star.png", iconStar, kGold},   {"icon_lock.png", iconLock, hex(0x8C98AA)},
        {"icon_trophy.png", iconTrophy, kOrange}, {"icon_time.png", iconClock, kAccent},
        {"icon_error.png", iconClose, kRed},  {"icon_fill.png", iconFillMode, kInk},
        {"icon_cross.png", iconCrossMode, kCrossInk},
    };
    // Every icon file is 48 x 48, with the icon drawn at size 44 around the centre.
    for (const auto& i : icons) {
        Canvas c(48, 48);
        i.icon(c, 24, 24, 44, i.colour);
        save(c, dir, i.name);
    }
    // What the player owns already: a white tick on a green disc.
    {
        Canvas c(64, 64);
        c.fillCircle(32, 34, 29, hex(0x1E2A40, 0.2f));
        c.fillCircle(32, 32, 29, kGreen);
        iconTick(c, 32, 32, 36, kWhite);
        save(c, dir, "icon_owned.png");
    }

    // The hint button's counter: a badge with 0 to 4 on it, in five cells.
    save(strip(5, 64, 64,
               [&](Canvas& f, int n) {
                   // Frame n shows the digit n, so frames 0 to 4 cover counts 0 to 4.
                   f.fillCircle(32, 34, 28, hex(0x1E2A40, 0.2f));
                   f.fillCircle(32, 32, 28, kOrange);
                   iconBulb(f, 26, 32, 38, kWhite);
                   f.fillCircle(46, 46, 13, kWhite);
                   const std::string digit = std::to_string(n);
                   // The digit is centred on the small white disc at x = 46 by subtracting half
                   // its width, with its baseline at y = 53.
                   const float w = textWidth(ttf, digit, 22);
                   drawText(f, ttf, digit, 22, 46 - w * 0.5f, 53, kOrange);
               }),
         dir, "hint_counter.png");

    // Shop products and trophies.
    auto badge = [&](const std::string& name, const Rgba& back, const Icon& icon, const Rgba& ink) {
        // A shadow disc 2 pixels low, the badge disc, then an inner disc lightened by 0.25,
        // leaving a ring of the base colour 6 pixels wide.
        Canvas c(96, 96);
        c.fillCircle(48, 50, 44, hex(0x1E2A40, 0.2f));
        c.fillCircle(48, 48, 44, back);
        c.fillCircle(48, 48, 38, lighter(back, 0.25f));
        icon(c, 48, 48, 64, ink);
        save(c, dir, name);
    };
    badge("shop_hints.png", kOrange, iconBulb, kWhite);
    badge("shop_coins.png", hex(0xF7E3B0), iconCoin, kWhite);
    badge("shop_hearts.png", kRed, iconHeart, kWhite);
    badge("shop_errors.png", kAccent, iconPlus, kWhite);
    badge("shop_chance.png", kGreen, iconRestart, kWhite);
    // A 3 x 3 checker in which only cells with an even (r + q) are drawn: the four corners and the
    // middle. The pitch is 0.2 s and each square 0.18 s.
    badge("shop_pack.png", kInk, [](Canvas& c, float x, float y, float s, const Rgba& k) {
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                if ((r + q) % 2 == 0)
                    c.fillRoundRect(x - s * 0.3f + float(q) * s * 0.2f, y - s * 0.3f + float(r) * s * 0.2f,
                                    s * 0.18f, s * 0.18f, 2, k);
    }, kWhite);
    badge("trophy_gold.png", kGold, iconTrophy, kWhite);
    badge("trophy_silver.png", hex(0xAEB9C8), iconTrophy, kWhite);
    badge("trophy_bronze.png", hex(0xD08A52), iconTrophy, kWhite);
    badge("trophy_closed.png", hex(0xDDE2E9), iconLock, hex(0xAAB4C2));

    // The game's own mouse pointer; its hot spot is the upper-left corner.
    {
        Canvas c(32, 32);
        // Seven x, y pairs outline the arrow.
        const std::vector<float> arrow = {2, 2, 2, 24, 8, 19, 12, 28, 16, 26, 12, 18, 20, 18};
        std::vector<float> shadowPts;
        // Adding 1.5 to every value moves both x and y, so the shadow falls down and to the right.
        for (size_t i = 0; i < arrow.size(); ++i)
            shadowPts.push_back(arrow[i] + 1.5f);
        c.fillPolygon(shadowPts, hex(0x000000, 0.25f));
        c.fillPolygon(arrow, kTextDark);
        // An inner polygon set inside the dark outline gives the arrow a white body with a dark
        // border.
        std::vector<float> inner = {3.8f, 6.0f, 3.8f, 20.2f, 8.4f, 16.4f, 12.6f, 25.2f,
                                    14.0f, 24.4f, 9.8f, 16.2f, 16.0f, 16.2f};
        c.fillPolygon(inner, kWhite);
        save(c, dir, "cursor.png");
    }
}

// -------------------------------------------------------- backgrounds

// A soft gradient with a scatter of faint cells, the game's motif.
Canvas background(const Rgba& top, const Rgba& bottom, uint32_t seed)
{
    Canvas c(1024, 768);
    c.gradientRect(0, 0, 1024, 768, top, bottom);
    // A linear congruential step on 32 bits. next returns the top 24 bits divided by 2^24, a value
    // in [0, 1). The same seed always gives the same scatter, so the pictures come out the same on
    // every run.
    uint32_t s = seed;
    auto next = [&s]() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 70; ++i) {
        // Each square takes four draws in the order size, x, y, alpha. Reordering them changes
        // every background. Sizes range from 14 to 48 pixels and alpha from 0.10 to 0.22.
        const float size = 14.0f + next() * 34.0f;
        const float x = next() * 1024.0f, y = next() * 768.0f;
        c.fillRoundRect(x, y, size, size, size * 0.18f, hex(0xFFFFFF, 0.10f + next() * 0.12f));
    }
    return c;
}

Rgba hueShifted(const Rgba& c, float shift)
{
    // Rotates the colour around the grey axis (a cheap hue turn).
    const float cosA = std::cos(shift), sinA = std::sin(shift);
    const float k = (1.0f - cosA) / 3.0f, q = std::sqrt(1.0f / 3.0f) * sinA;
    // Each component is clamped to [0, 1], since a rotation can push a channel out of range. Alpha
    // passes through unchanged.
    auto clamp01 = [](float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); };
    return {clamp01(c.r * (cosA + k) + c.g * (k - q) + c.b * (k + q)),
            clamp01(c.r * (k + q) + c.g * (cosA + k) + c.b * (k - q)),
            clamp01(c.r * (k - q) + c.g * (k + q) + c.b * (cosA + k)), c.a};
}

void makeBack(const std::string& dir, const std::string& ttf)
{
    // Fixed seeds 7 and 11 give the menu and game backgrounds different but stable scatters.
    save(background(kBgTop, kBgBottom, 7), dir, "bg_menu.png");
    save(background(hex(0xF1F5F9), hex(0xD9E3EE), 11), dir, "bg_game.png");
    {
        Canvas c(1024, 768);
        c.gradientRect(0, 0, 1024, 768, hex(0x3E5A86), hex(0x27395A));
        save(c, dir, "bg_loading.png");
    }
    // The logo: a small heart drawn in nonogram cells beside the title.
    {
        const float titleWidth = textWidth(ttf, "NONOGRAM", 72);
        // The canvas is sized so that 170 pixels of heart and margin come before the title's
        // measured width.
        Canvas c(int(170.0f + titleWidth), 160);
        static const char* heart[] = {".##.##.", "#######", "#######", ".#####.", "..###..",
                                      "...#..."};
        // Cells on an 18-pixel pitch drawn 16 pixels wide, leaving a 2-pixel gap. '#' cells are
        // red and the others faint white.
        const float cell = 18.0f;
        for (int r = 0; r < 6; ++r)
            for (int q = 0; q < 7; ++q) {
                const float x = 14.0f + float(q) * cell, y = 26.0f + float(r) * cell;
                c.fillRoundRect(x, y, cell - 2, cell - 2, 3, heart[r][q] == '#' ? kRed : hex(0xFFFFFF, 0.35f));
            }
        // The copy is taken before any text is drawn, so the ink version starts from the heart
        // alone.
        Canvas ink = c;
        // A translucent dark copy 4 pixels down and right, then the white title over it.
        drawText(c, ttf, "NONOGRAM", 72, 156, 110, hex(0x1E2A40, 0.35f));
        drawText(c, ttf, "NONOGRAM", 72, 152, 106, kWhite);
        save(c, dir, "logo.png");
        // The same in ink, for the light title screen.
        drawText(ink, ttf, "NONOGRAM", 72, 155, 109, hex(0xFFFFFF, 0.8f));
        drawText(ink, ttf, "NONOGRAM", 72, 152, 106, kInk);
        save(ink, dir, "logo_ink.png");
    }
    save(strip(8, 64, 64,
               [](Canvas& f, int i) {
                   for (int k = 0; k < 8; ++k) {
                       // Eight squares at 45-degree steps on a radius of 22, starting at the top
                       // (-pi/2).
                       const float a = float(k) * kPi / 4.0f - kPi * 0.5f;
                       // age counts the frames since square k was brightest, and alpha drops 0.11
                       // per frame of age. Example: in frame 2, square 2 is at alpha 1, square 1
                       // at 0.89, and square 3 (age 7) at 0.23.
                       const int age = (i - k + 8) % 8;
                       f.fillRoundRect(32 + std::cos(a) * 22 - 5, 32 + std::sin(a) * 22 - 5, 10, 10, 2,
                                       hex(0xFFFFFF, 1.0f - float(age) * 0.11f));
                   }
               }),
         dir, "loading.png");
    // Fullscreen borders beside the 4:3 picture: a tile and a dividing line.
    {
        Canvas c(64, 64);
        c.clear(hex(0x2B3A52));
        c.fillRoundRect(8, 8, 20, 20, 3, hex(0xFFFFFF, 0.04f));
        c.fillRoundRect(40, 40, 16, 16, 3, hex(0xFFFFFF, 0.03f));
        save(c, dir, "border_tile.png");
        // A 4 x 4 single-colour tile for the dividing line.
        Canvas l(4, 4);
        l.clear(hex(0x4C9BE0));
        save(l, dir, "border_line.png");
    }
}

} // namespace

int makePictures(const PictureFolders& folders, const std::string& ttf)
{
    // The counter is reset so the result covers this call only. An exception from save leaves it
    // at the files written before the failure.
    g_written = 0;
    makeBoard(folders.board);
    makeGui(folders.gui, ttf);
    makeBack(folders.back, ttf);
    return g_written;
}

void makePackBackground(const std::string& path, float hueShift)
{
    // Both gradient colours are turned by the same hue angle. The seed is derived from that angle,
    // so packs with different shifts get different scatters: for example, 0.5 gives seed 503.
    const Canvas c = background(hueShifted(hex(0xF1F5F9), hueShift),
                                hueShifted(hex(0xCFDDEB), hueShift), uint32_t(hueShift * 1000.0f) + 3);
    if (!c.savePng(path))
        throw std::runtime_error("cannot write " + path);
}

void makeThumbnail(const std::string& path, int cols, int rows, const std::vector<bool>& picture,
                   int size)
{
    Canvas c(size, size);
    // The largest whole-pixel cell that fits the longer side inside a 4-pixel margin. Example:
    // size 128 with 15 x 10 gives 120 / 15 = 8.
    const float cell = std::floor(float(size - 8) / float(std::max(cols, rows)));
    // Centres the grid. In the 128, 15 x 10 example, ox = (128 - 120) / 2 = 4 and oy = (128 - 80)
    // / 2 = 24.
    const float ox = (float(size) - cell * float(cols)) * 0.5f;
    const float oy = (float(size) - cell * float(rows)) * 0.5f;
    // The paper backing extends 3 pixels beyond the grid on each side.
    c.fillRoundRect(ox - 3, oy - 3, cell * float(cols) + 6, cell * float(rows) + 6, 4, kPaper);
    // The picture is read row by row, with cols entries per row, so it needs cols x rows values.
    // Only filled cells are drawn; empty ones show the paper.
    for (int r = 0; r < rows; ++r)
        for (int q = 0; q < cols; ++q)
            if (picture[size_t(r * cols + q)])
                c.fillRect(ox + float(q) * cell, oy + float(r) * cell, cell, cell, kInk);
    if (!c.savePng(path))
        throw std::runtime_error("cannot write " + path);
}

} // namespace assetgen
