#include "engine/platform/KCGLBackend.h"
#include "engine/base/KCLog.h"
#include "engine/platform/KCWindowCopy.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in float aSize;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    gl_PointSize = aSize;
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

// Texture colour and alpha modulated by the vertex colour; without a texture
// the vertex colour alone. Point sprites take their coordinates across the point.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uPointSprite;
out vec4 fragColor;
void main()
{
    vec2 uv = uPointSprite ? gl_PointCoord : vTexCoord;
    fragColor = uTextured ? texture(uTexture, uv) * vColor : vColor;
}
)";

// A picture drawn as it is (white, opaque vertices): nothing but the texture
// read. A software rasteriser recognises such a shader and copies the texels
// instead of running it per pixel.
const char* kPictureVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uViewProjection;
out vec2 vTexCoord;
void main()
{
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vTexCoord = aTexCoord;
}
)";

const char* kPictureFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(uTexture, vTexCoord);
}
)";

// What a draw depends on besides its geometry and camera.
struct DrawState {
    bool blending = true;
    bool additive = false;
    bool depthTest = false;
    bool antialias = false;
    KCRenderBackend::Filter filter = KCRenderBackend::FilterPoint;
    int addressing = 0;
    uint32_t texture = 0;
    // The texture's content: every upload makes a new one, so that a picture
    // uploaded again, or a new one under a reused name, reads as a change.
    uint64_t textureVersion = 0;

    bool operator==(const DrawState&) const = default;
};

// Pixels in window coordinates (rows counted from the bottom, as the scissor
// takes them); right and top excluded.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    void add(const Box& b)
    {
        if (b.empty())
            return;
        if (empty()) {
            *this = b;
            return;
        }
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
    bool operator==(const Box&) const = default;
};

// Where a frame changed: a few rectangles, so that changes far apart (a row
// and a column lit across the board, the pointer and a counter) do not
// redraw everything between them.
struct Damage {
    // Each rectangle costs a pass over the frame's draws.
    static constexpr size_t kMost = 6;
    // Two rectangles become one when that draws at most this many more pixels.
    static constexpr long long kSlack = 48 * 48;

    std::vector<Box> boxes;

    bool empty() const { return boxes.empty(); }
    void clear() { boxes.clear(); }
    long long area() const
    {
        long long sum = 0;
        for (const Box& b : boxes)
            sum += b.area();
        return sum;
    }

    void add(Box box)
    {
        if (box.empty())
            return;
        // Whatever the box joins cheaply takes it in, and the grown box may
        // then join another.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < boxes.size(); ++i) {
                Box joined = boxes[i];
                joined.add(box);
                if (joined.area() <= boxes[i].area() + box.area() + kSlack) {
                    box = joined;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                    merged = true;
                    break;
                }
            }
        }
        boxes.push_back(box);
        while (boxes.size() > kMost)
            joinCheapestPair();
    }

private:
    void joinCheapestPair()
    {
        size_t bestI = 0, bestJ = 1;
        long long bestCost = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                Box joined = boxes[i];
                joined.add(boxes[j]);
                const long long cost = joined.area() - boxes[i].area() - boxes[j].area();
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                }
            }
        Box joined = boxes[bestI];
        joined.add(boxes[bestJ]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestI));
        add(joined);
    }
};

// One draw of a frame, its vertices held by the frame.
struct Item {
    enum Kind : uint8_t { Clear, Quads, Points };
    Kind kind = Clear;
    DrawState state;
    KCMatrix viewProjection;
    KCRenderBackend::Primitive primitive = KCRenderBackend::PrimTriangles;
    int primitiveCount = 0;
    // Vertices (points for a point draw) and indices in the frame's arrays;
    // no indices for a non-indexed draw.
    int first = 0, count = 0;
    int firstIndex = 0, indexCount = 0;
    int ringOffset = 0;
    uint32_t clearColor = 0;
};

// Everything a frame drew, in order: the next frame is compared with it to
// find what changed on screen.
struct RecordedFrame {
    std::vector<Item> items;
    std::vector<KCVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<KCPointVertex> points;
    int width = 0, height = 0;
    // Where the overlay began: the items and the arrays' sizes then; -1
    // until the frame marks it (then its end stands for it).
    long overlayItems = -1;
    size_t overlayVertices = 0, overlayIndices = 0, overlayPoints = 0;

    void reset(int w, int h)
    {
        items.clear();
        vertices.clear();
        indices.clear();
        points.clear();
        width = w;
        height = h;
        overlayItems = -1;
    }

    void markOverlay()
    {
        overlayItems = static_cast<long>(items.size());
        overlayVertices = vertices.size();
        overlayIndices = indices.size();
        overlayPoints = points.size();
    }

    // The scene of another frame (its draws before its overlay) as this one's.
    void takeScene(const RecordedFrame& from)
    {
        const size_t count = static_cast<size_t>(from.overlayItems);
        items.assign(from.items.begin(), from.items.begin() + static_cast<std::ptrdiff_t>(count));
        vertices.assign(from.vertices.begin(), from.vertices.begin() + static_cast<std::ptrdiff_t>(from.overlayVertices));
        indices.assign(from.indices.begin(), from.indices.begin() + static_cast<std::ptrdiff_t>(from.overlayIndices));
        points.assign(from.points.begin(), from.points.begin() + static_cast<std::ptrdiff_t>(from.overlayPoints));
        overlayItems = -1;
    }
};

constexpr int kPerPrimitive[] = {1, 2, 3};
// Pixels around a primitive's corners that its drawing may touch: rounding,
// smoothed line edges, the linear filter's reach.
constexpr int kMargin = 2;
// Beyond this many pairs of draws to weigh, the draws between what the two
// frames share at their start and at their end count whole.
constexpr size_t kMostPairings = 1u << 16;

// The backend whose frame is being put off, for readers of the picture in
// the middle of a frame.
class GLBackend;
GLBackend* g_deferring = nullptr;

// Set when the window lost its picture; taken by the next frame shown.
std::atomic<bool> g_showWhole{false};

// Pixels redrawn by all frames so far (the rectangles each frame replayed).
uint64_t g_redrawnPixels = 0;

// The picture outlives the frame: a frame redraws, clipped to them, only the
// rectangles of the screen where what it draws differs from what the frame
// before drew, and so costs what changed, not the whole screen. The picture
// is kept in the window's back buffer where the window can show part of it
// without a swap (an X display), and shows just those rectangles; elsewhere
// it is kept in a framebuffer of its own, copied whole to the window.
// To know what changed, a frame's draws are kept until its end and compared
// draw by draw, primitive by primitive, with the previous frame's: outside
// the rectangles that cover every primitive that differs (as it was and as
// it is), both frames lay the same primitives in the same order, so the kept
// pixels there are what a whole redraw would give.
class GLBackend final : public KCRenderBackend {
public:
    ~GLBackend() override
    {
        if (g_deferring == this)
            g_deferring = nullptr;
        if (!m_context)
            return;
        dropTarget();
        glDeleteProgram(m_program);
        glDeleteProgram(m_pictureProgram);
        GLuint buffers[3] = {m_quadBuffer, m_indexBuffer, m_pointBuffer};
        glDeleteBuffers(3, buffers);
        GLuint arrays[2] = {m_quadArray, m_pointArray};
        glDeleteVertexArrays(2, arrays);
        glDeleteSamplers(1, &m_sampler);
        SDL_GL_DeleteContext(m_context);
    }

    bool start(void* window) override
    {
        m_window = static_cast<SDL_Window*>(window);
        if (!m_window) {
            logLine("renderer: no window to draw in");
            return false;
        }
        // The OpenGL library stays loaded while the video subsystem runs,
        // even between windows: a later window would load it again.
        keepGLLibrary();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) {
            logLine("renderer: cannot create an OpenGL 3.3 context: %s", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(m_window, m_context);
        keepDriverToTheEnd();
        // The window's buffers are made for the size it has now.
        SDL_GL_GetDrawableSize(m_window, &m_drawableWidth, &m_drawableHeight);
        // Wait for the vertical retrace where the driver can.
        SDL_GL_SetSwapInterval(1);
        if (!buildProgram())
            return false;
        buildBuffers();
        glGenSamplers(1, &m_sampler);
        glBindSampler(0, m_sampler);
        GLint extensions = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        // A software rasteriser emulates anisotropic filtering at a cost of
        // many texture reads per pixel, for nothing a flat, unmipmapped
        // sprite shows: there the anisotropic filter is the linear one, as
        // on a device without it.
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                                           std::strstr(renderer, "Software Rasterizer"));
        if (software)
            extensions = 0;
        for (GLint i = 0; i < extensions; ++i) {
            const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (name && std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0)
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);
        }
        glEnable(GL_PROGRAM_POINT_SIZE);
        glDisable(GL_CULL_FACE);
        // A software rasteriser pays for every pixel it copies to the window
        // as for every pixel it draws: there the window shows only what
        // changed. A graphics card copies the whole picture for nothing, and
        // its swap keeps to the screen's retrace.
        if (software)
            m_windowCopy.start();
        return true;
    }

    bool reset(int width, int height, bool) override
    {
        if (!m_context)
            return false;
        if (!m_windowCopy.available() && (width != m_viewportWidth || height != m_viewportHeight || !m_target))
            buildTarget(width, height);
        glViewport(0, 0, width, height);
        m_viewportWidth = width;
        m_viewportHeight = height;
        // The kept picture is of another size, or was never drawn.
        m_redrawAll = true;
        return true;
    }

    // OpenGL keeps its objects for the life of the context.
    DeviceState deviceState() override { return DeviceOk; }

    bool beginScene() override
    {
        if (SDL_GL_MakeCurrent(m_window, m_context) != 0)
            return false;
        m_now.reset(m_viewportWidth, m_viewportHeight);
        if (m_windowCopy.available()) {
            // The window's buffers follow its size: a new size loses the picture.
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(m_window, &width, &height);
            if (width != m_drawableWidth || height != m_drawableHeight) {
                takeNewWindowSize();
                m_redrawAll = true;
            }
            m_drawableWidth = width;
            m_drawableHeight = height;
        }
        m_inScene = true;
        m_deferring = m_target != 0 || m_windowCopy.available();
        if (m_deferring)
            g_deferring = this;
        return true;
    }

    bool keepScene() override
    {
        // Only a picture kept whole from the frame before, of this size, with
        // its overlay marked, can be kept on.
        if (!m_inScene || !m_deferring || m_redrawAll || m_was.overlayItems < 0 || m_was.width != m_now.width ||
            m_was.height != m_now.height)
            return false;
        m_now.takeScene(m_was);
        m_keptItems = m_now.items.size();
        return true;
    }

    void beginOverlay() override
    {
        if (m_inScene)
            m_now.markOverlay();
    }

    bool clear(uint32_t argb) override
    {
        m_clearColor = argb;
        Item item;
        item.kind = Item::Clear;
        item.clearColor = argb;
        if (m_inScene)
            m_now.items.push_back(item);
        if (m_deferring)
            return true;
        execute(m_now, item);
        return glGetError() == GL_NO_ERROR;
    }

    void endScene() override
    {
        if (!m_inScene)
            return;
        if (m_now.overlayItems < 0)
            m_now.markOverlay();
        if (m_deferring) {
            const Box all{0, 0, m_viewportWidth, m_viewportHeight};
            m_damage.clear();
            if (!m_redrawAll)
                damage(m_was, m_now, m_damage, m_keptItems);
            // Past most of the screen, one whole pass costs less than the pieces.
            if (m_redrawAll || m_damage.area() * 4 > all.area() * 3) {
                m_damage.clear();
                m_damage.add(all);
                replay(m_now, nullptr);
            } else if (!m_damage.empty()) {
                replay(m_now, &m_damage);
            }
            m_redrawAll = false;
            g_redrawnPixels += static_cast<uint64_t>(m_damage.area());
            m_shown = m_damage.boxes;
        } else {
            m_shown.assign(1, Box{0, 0, m_viewportWidth, m_viewportHeight});
        }
        m_inScene = false;
        m_deferring = false;
        m_keptItems = 0;
        if (g_deferring == this)
            g_deferring = nullptr;
        std::swap(m_was, m_now);
    }

    void showChangesOnly() override { m_changesOnly = true; }

    void present() override
    {
        const bool changesOnly = m_changesOnly;
        m_changesOnly = false;
        if (m_windowCopy.available()) {
            // A frame that changed nothing, asked for by someone who does
            // not say it changes only what it draws: the window may have
            // lost its picture.
            if (g_showWhole.exchange(false) || (m_shown.empty() && !changesOnly))
                m_shown.assign(1, Box{0, 0, m_drawableWidth, m_drawableHeight});
            for (const Box& shown : m_shown)
                m_windowCopy.show(shown.x0, shown.y0, shown.x1 - shown.x0, shown.y1 - shown.y0);
            m_shown.clear();
            return;
        }
        // Nothing changed and nothing was lost: the window shows the picture already.
        if (m_target && changesOnly && m_shown.empty() && !g_showWhole.load())
            return;
        g_showWhole = false;
        if (m_target) {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(m_window, &width, &height);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // The window beyond the picture shows the clear colour, as when
            // the scene was drawn on the window itself.
            if (width != m_viewportWidth || height != m_viewportHeight) {
                glClearColor(channel(m_clearColor, 16), channel(m_clearColor, 8), channel(m_clearColor, 0),
                             channel(m_clearColor, 24));
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target);
            glBlitFramebuffer(0, 0, m_viewportWidth, m_viewportHeight, 0, 0, m_viewportWidth, m_viewportHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SDL_GL_SwapWindow(m_window);
        if (m_target)
            glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    }

    void desktopSize(int& width, int& height) override
    {
        SDL_DisplayMode mode;
        const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
            width = mode.w;
            height = mode.h;
        } else {
            width = 1024;
            height = 768;
        }
    }

    void setDefaultStates() override
    {
        glDepthFunc(GL_LEQUAL);
        const uint32_t texture = m_state.texture;
        m_state = DrawState{};
        m_state.texture = texture;
    }

    void setBlending(bool on) override { m_state.blending = on; }
    void setAdditive(bool on) override { m_state.additive = on; }
    void setFilter(Filter filter) override { m_state.filter = filter; }
    void setDepthTest(bool on) override { m_state.depthTest = on; }

    // Nothing the game draws is lit; vertex colours are used as they are.
    void setLighting(bool) override {}

    // Point sprites are drawn by drawPoints, which always takes the
    // coordinates across the point.
    void setPointSprites(bool) override {}

    void setAddressing(int mode) override { m_state.addressing = mode; }
    void setAntialias(bool on) override { m_state.antialias = on; }

    uint32_t createTexture(int width, int height, const uint8_t* rgba) override
    {
        GLuint id = 0;
        glGenTextures(1, &id);
        if (id == 0)
            return 0;
        // A name the frame drew with before it was deleted comes back.
        if (referenced(id))
            settle();
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        const bool ok = glGetError() == GL_NO_ERROR;
        glBindTexture(GL_TEXTURE_2D, m_gl.texture);
        if (!ok) {
            glDeleteTextures(1, &id);
            return 0;
        }
        noteOpacity(id, width, height, rgba);
        m_textureSizes[id] = {width, height};
        m_textureVersions[id] = ++m_lastVersion;
        return id;
    }

    void updateTexture(uint32_t id, int width, int height, const uint8_t* rgba) override
    {
        // Draws put off with the old content go first.
        if (referenced(id))
            settle();
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, m_gl.texture);
        noteOpacity(id, width, height, rgba);
        m_textureVersions[id] = ++m_lastVersion;
    }

    void deleteTexture(uint32_t id) override
    {
        if (referenced(id))
            settle();
        GLuint name = id;
        glDeleteTextures(1, &name);
        m_opaqueTextures.erase(id);
        m_textureCores.erase(id);
        m_textureSizes.erase(id);
        m_textureVersions.erase(id);
        if (m_state.texture == id)
            m_state.texture = 0;
        if (m_gl.texture == id)
            m_gl.texture = 0; // OpenGL unbinds a deleted texture
    }

    void bindTexture(uint32_t id) override { m_state.texture = id; }

    void drawBatch(const Batch& batch) override
    {
        if (batch.primitiveCount <= 0 || batch.vertexCount <= 0 || !batch.vertices)
            return;
        Item item;
        item.kind = Item::Quads;
        item.state = currentState();
        item.viewProjection = batch.viewProjection;
        item.primitive = batch.primitive;
        item.primitiveCount = batch.primitiveCount;
        item.first = static_cast<int>(m_now.vertices.size());
        item.count = batch.vertexCount;
        m_now.vertices.insert(m_now.vertices.end(), batch.vertices, batch.vertices + batch.vertexCount);
        if (batch.indices) {
            item.firstIndex = static_cast<int>(m_now.indices.size());
            item.indexCount = batch.indexCount;
            m_now.indices.insert(m_now.indices.end(), batch.indices, batch.indices + batch.indexCount);
        }
        take(item);
    }

    void drawPoints(const Points& points) override
    {
        if (points.count <= 0 || !points.points)
            return;
        Item item;
        item.kind = Item::Points;
        item.state = currentState();
        item.viewProjection = points.viewProjection;
        item.primitive = PrimPoints;
        item.primitiveCount = points.count;
        item.first = static_cast<int>(m_now.points.size());
        item.count = points.count;
        item.ringOffset = points.ringOffset;
        m_now.points.insert(m_now.points.end(), points.points, points.points + points.count);
        take(item);
    }

    // Draws at once what the frame put off so far; the rest of the frame is
    // drawn as it comes, whole.
    void settle()
    {
        if (!m_deferring)
            return;
        m_deferring = false;
        if (g_deferring == this)
            g_deferring = nullptr;
        replay(m_now, nullptr);
        m_redrawAll = false;
    }

private:
    static float channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; }

    // The buffers a window shows parts of keep the size they had until a
    // buffer swap: without one, a window grown to full screen would go on
    // drawing into its old, smaller buffer and show pieces of it. One swap of
    // a cleared buffer (the window is being drawn anew anyway) makes the next
    // draw take the window's new size.
    void takeNewWindowSize()
    {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(channel(m_clearColor, 16), channel(m_clearColor, 8), channel(m_clearColor, 0), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(m_window);
    }

    DrawState currentState() const
    {
        DrawState state = m_state;
        const auto version = m_textureVersions.find(state.texture);
        state.textureVersion = version == m_textureVersions.end() ? 0 : version->second;
        return state;
    }

    // A draw of the scene: kept for the comparison with the next frame, and
    // drawn now unless the frame is put off.
    void take(const Item& item)
    {
        if (!m_inScene) {
            // Outside a scene nothing is kept (nor compared): drawn as it comes.
            execute(m_now, item);
            m_now.reset(m_viewportWidth, m_viewportHeight);
            m_redrawAll = true;
            return;
        }
        m_now.items.push_back(item);
        if (!m_deferring)
            execute(m_now, item);
    }

    // Whether a draw put off in this frame reads the texture.
    bool referenced(uint32_t id) const
    {
        if (!m_deferring)
            return false;
        for (const Item& item : m_now.items)
            if (item.kind != Item::Clear && item.state.texture == id)
                return true;
        return false;
    }

    // ---- the picture kept between frames ---------------------------------------

    void buildTarget(int width, int height)
    {
        dropTarget();
        if (width <= 0 || height <= 0)
            return;
        glGenFramebuffers(1, &m_target);
        glGenRenderbuffers(2, m_targetBuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_targetBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, m_targetBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_targetBuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_targetBuffers[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Without it every frame is drawn whole on the window, as it comes.
            logLine("renderer: no offscreen picture of %dx%d, every frame is drawn whole", width,
                         height);
            dropTarget();
        }
        glGetError();
    }

    void dropTarget()
    {
        if (m_target) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &m_target);
            glDeleteRenderbuffers(2, m_targetBuffers);
        }
        m_target = 0;
        m_targetBuffers[0] = m_targetBuffers[1] = 0;
    }

    // ---- what changed --------------------------------------------------------------

    // A corner's place on the screen, in pixels; not `ok` behind the eye (the
    // clipped shape is not its corners' hull) or out of reach.
    struct Corner {
        double x = 0.0, y = 0.0;
        bool ok = false;
    };

    static Corner cornerOf(const RecordedFrame& frame, const KCMatrix& viewProjection, float x, float y, float z)
    {
        const auto& m = viewProjection.m;
        const double cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        const double cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        const double cw = x * m[0][3] + y * m[1][3] + z * m[2][3] + m[3][3];
        if (!(cw > 1e-9))
            return {};
        const double px = (cx / cw + 1.0) * 0.5 * frame.width, py = (cy / cw + 1.0) * 0.5 * frame.height;
        if (!std::isfinite(px) || !std::isfinite(py))
            return {};
        return {px, py, true};
    }

    // Where a primitive (or a whole draw, from `firstPrimitive` on) lands.
    // With `corners` (the screen places of the draw's vertices, by index) a
    // draw's corners are looked up rather than worked out again.
    Box boxOf(const RecordedFrame& frame, const Item& item, int firstPrimitive, int primitives,
              const Corner* corners = nullptr) const
    {
        const Box all{0, 0, frame.width, frame.height};
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        auto add = [&](const Corner& c, double pad) {
            if (!c.ok)
                return false;
            x0 = std::min(x0, c.x - pad);
            x1 = std::max(x1, c.x + pad);
            y0 = std::min(y0, c.y - pad);
            y1 = std::max(y1, c.y + pad);
            return true;
        };
        const int end = std::min(item.primitiveCount, firstPrimitive + primitives);
        if (item.kind == Item::Clear)
            return all;
        if (item.kind == Item::Points) {
            for (int i = firstPrimitive; i < end; ++i) {
                const KCPointVertex& p = frame.points[static_cast<size_t>(item.first + i)];
                if (!add(cornerOf(frame, item.viewProjection, p.x, p.y, p.z), std::fabs(p.size) * 0.5))
                    return all;
            }
        } else {
            const int per = kPerPrimitive[item.primitive];
            for (int i = firstPrimitive * per; i < end * per; ++i) {
                const int index = vertexIndex(item, frame, i);
                if (index < 0)
                    return all;
                const KCVertex& v = frame.vertices[static_cast<size_t>(item.first + index)];
                const Corner c = corners ? corners[index] : cornerOf(frame, item.viewProjection, v.x, v.y, v.z);
                if (!add(c, 0.5))
                    return all;
            }
        }
        if (x1 < x0)
            return {};
        Box box{static_cast<int>(std::floor(std::max(x0, -1.0))) - kMargin,
                static_cast<int>(std::floor(std::max(y0, -1.0))) - kMargin,
                static_cast<int>(std::ceil(std::min(x1, frame.width + 1.0))) + kMargin,
                static_cast<int>(std::ceil(std::min(y1, frame.height + 1.0))) + kMargin};
        box.x0 = std::max(box.x0, 0);
        box.y0 = std::max(box.y0, 0);
        box.x1 = std::min(box.x1, frame.width);
        box.y1 = std::min(box.y1, frame.height);
        return box;
    }

    // The screen places of a quad draw's vertices, worked out once a frame
    // for the draw: a board's thousands of cells are boxed as a whole and
    // triangle by triangle, and each vertex serves up to two triangles.
    const Corner* cornersOf(const RecordedFrame& frame, size_t itemIndex)
    {
        const Item& item = frame.items[itemIndex];
        long& at = m_cornersAt[itemIndex];
        if (at < 0) {
            at = static_cast<long>(m_corners.size());
            for (int i = 0; i < item.count; ++i) {
                const KCVertex& v = frame.vertices[static_cast<size_t>(item.first + i)];
                m_corners.push_back(cornerOf(frame, item.viewProjection, v.x, v.y, v.z));
            }
        }
        return m_corners.data() + at;
    }

    // The vertex a corner of a draw uses, or -1 where the draw has none.
    static int vertexIndex(const Item& item, const RecordedFrame& frame, int corner)
    {
        int index = corner;
        if (item.indexCount > 0) {
            if (corner >= item.indexCount)
                return -1;
            index = frame.indices[static_cast<size_t>(item.firstIndex + corner)];
        }
        return index < 0 || index >= item.count ? -1 : index;
    }

    static const KCVertex* vertexAt(const RecordedFrame& frame, const Item& item, int corner)
    {
        const int index = vertexIndex(item, frame, corner);
        return index < 0 ? nullptr : &frame.vertices[static_cast<size_t>(item.first + index)];
    }

    static bool sameSetting(const Item& a, const Item& b)
    {
        return a.kind == b.kind && a.state == b.state && a.primitive == b.primitive &&
               a.clearColor == b.clearColor &&
               std::memcmp(&a.viewProjection, &b.viewProjection, sizeof a.viewProjection) == 0;
    }

    // Whether primitive `pa` of draw `a` and primitive `pb` of draw `b`, two
    // draws that share their settings, lay the same pixels.
    bool samePrimitive(const RecordedFrame& was, const Item& a, int pa, const RecordedFrame& now, const Item& b,
                       int pb) const
    {
        if (a.kind == Item::Clear)
            return true;
        if (a.kind == Item::Points)
            return std::memcmp(&was.points[static_cast<size_t>(a.first + pa)],
                               &now.points[static_cast<size_t>(b.first + pb)], sizeof(KCPointVertex)) == 0;
        const int per = kPerPrimitive[a.primitive];
        for (int k = 0; k < per; ++k) {
            const KCVertex* va = vertexAt(was, a, pa * per + k);
            const KCVertex* vb = vertexAt(now, b, pb * per + k);
            if (!va || !vb || std::memcmp(va, vb, sizeof(KCVertex)) != 0)
                return false;
        }
        return true;
    }

    // The primitives a draw lays in order; a clear counts as one.
    static int unitsOf(const Item& item) { return item.kind == Item::Clear ? 1 : item.primitiveCount; }

    // A run of one draw's primitives. Where the primitives lie in draws does
    // not change their pixels, only their settings and their order do: a
    // cell that comes into the middle of a board's batch (or splits it, its
    // look drawn with another texture) leaves the primitives before and after
    // it paired with the same ones of the frame before.
    struct Span {
        size_t item = 0;
        int first = 0, count = 0;
    };

    void addSpan(const RecordedFrame& frame, const Span& span, Damage& changed) const
    {
        changed.add(boxOf(frame, frame.items[span.item], span.first, span.count));
    }

    // Adds where two runs of draws that share their settings differ. Their
    // primitives are walked side by side; where they part, the nearest place
    // where they meet again (within kResync primitives on each side) pairs
    // them on, what lay between counting as changed: a cell that came, went
    // or changed its look between others costs just its place, however many
    // changes the run holds. Runs that do not meet again are paired one to
    // one when as long, else count whole from there.
    static constexpr int kResync = 24;
    void compareSpans(const RecordedFrame& was, Span a, const RecordedFrame& now, Span b, Damage& changed) const
    {
        const Item& ia = was.items[a.item];
        const Item& ib = now.items[b.item];
        auto same = [&](int i, int j) { return samePrimitive(was, ia, a.first + i, now, ib, b.first + j); };
        // (A clear's box is the whole picture, whatever its count.)
        auto part = [&](const RecordedFrame& frame, const Span& span, int first, int count) {
            if (count > 0)
                addSpan(frame, {span.item, span.first + first, count}, changed);
        };
        // The common end first: the walk then stops where the runs' last change does.
        while (a.count > 0 && b.count > 0 && same(a.count - 1, b.count - 1))
            --a.count, --b.count;
        int i = 0, j = 0;
        while (i < a.count && j < b.count) {
            if (same(i, j)) {
                ++i, ++j;
                continue;
            }
            int skipA = -1, skipB = -1;
            for (int step = 1; step <= 2 * kResync && skipA < 0; ++step)
                for (int da = std::max(0, step - kResync); da <= std::min(step, kResync); ++da) {
                    const int db = step - da;
                    if (i + da < a.count && j + db < b.count && same(i + da, j + db)) {
                        skipA = da, skipB = db;
                        break;
                    }
                }
            if (skipA < 0 && a.count - i == b.count - j) {
                // As many on both sides: paired one to one, changed looks
                // (colours, pictures) of draws that stay where they were.
                for (; i < a.count; ++i, ++j)
                    if (!same(i, j)) {
                        part(was, a, i, 1);
                        part(now, b, j, 1);
                    }
                return;
            }
            if (skipA < 0)
                break;
            part(was, a, i, skipA);
            part(now, b, j, skipB);
            i += skipA, j += skipB;
        }
        part(was, a, i, a.count - i);
        part(now, b, j, b.count - j);
    }

    uint64_t contentHash(const RecordedFrame& frame, const Span& span) const
    {
        // Only a hint for the pairing (paired runs are compared in full):
        // eight bytes a step, folded so that every bit reaches every other.
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](const void* data, size_t bytes) {
            const auto* p = static_cast<const unsigned char*>(data);
            auto step = [&hash](uint64_t word) {
                hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
                hash ^= hash >> 29;
            };
            size_t i = 0;
            for (; i + 8 <= bytes; i += 8) {
                uint64_t word;
                std::memcpy(&word, p + i, 8);
                step(word);
            }
            for (; i < bytes; ++i)
                step(p[i]);
        };
        const Item& item = frame.items[span.item];
        mix(&span.count, sizeof span.count);
        if (item.kind == Item::Points) {
            mix(frame.points.data() + item.first + span.first, static_cast<size_t>(span.count) * sizeof(KCPointVertex));
        } else if (item.kind == Item::Quads) {
            const int per = kPerPrimitive[item.primitive];
            for (int corner = span.first * per; corner < (span.first + span.count) * per; ++corner)
                if (const KCVertex* v = vertexAt(frame, item, corner))
                    mix(v, sizeof *v);
        }
        return hash;
    }

    // A place in a frame's sequence of primitives: a draw and a primitive of it.
    struct Place {
        size_t item = 0;
        int primitive = 0;
    };

    // The rectangles outside which the two frames draw the same pixels. The
    // frames are laid side by side as sequences of primitives, each with its
    // draw's settings: what they share at their start and at their end is
    // paired whatever the draws it lies in; between, their runs of draws are
    // paired in order (a run that came or went leaves the others paired), a
    // pair compared primitive by primitive, a run without a pair counting
    // whole. The first `same` draws are known to be the same (a kept scene).
    void damage(const RecordedFrame& was, const RecordedFrame& now, Damage& changed, size_t same = 0)
    {
        const Box all{0, 0, now.width, now.height};
        if (was.width != now.width || was.height != now.height) {
            changed.add(all);
            return;
        }
        const auto& a = was.items;
        const auto& b = now.items;
        // The common start, primitive by primitive across draws.
        Place lo{std::min({same, a.size(), b.size()}), 0};
        Place loB = lo;
        for (;;) {
            while (lo.item < a.size() && lo.primitive >= unitsOf(a[lo.item]))
                lo = {lo.item + 1, 0};
            while (loB.item < b.size() && loB.primitive >= unitsOf(b[loB.item]))
                loB = {loB.item + 1, 0};
            if (lo.item == a.size() || loB.item == b.size() || !sameSetting(a[lo.item], b[loB.item]) ||
                !samePrimitive(was, a[lo.item], lo.primitive, now, b[loB.item], loB.primitive))
                break;
            ++lo.primitive;
            ++loB.primitive;
        }
        // The common end, back to the start's end: the places just past it.
        Place hi{a.size(), 0}, hiB{b.size(), 0};
        auto before = [](const Place& p, const Place& floor) { return p.item > floor.item || (p.item == floor.item && p.primitive > floor.primitive); };
        for (;;) {
            while (before(hi, lo) && hi.primitive == 0)
                hi = {hi.item - 1, unitsOf(a[hi.item - 1])};
            while (before(hiB, loB) && hiB.primitive == 0)
                hiB = {hiB.item - 1, unitsOf(b[hiB.item - 1])};
            if (!before(hi, lo) || !before(hiB, loB) || !sameSetting(a[hi.item], b[hiB.item]) ||
                !samePrimitive(was, a[hi.item], hi.primitive - 1, now, b[hiB.item], hiB.primitive - 1))
                break;
            --hi.primitive;
            --hiB.primitive;
        }
        spansBetween(a, lo, hi, m_spansA);
        spansBetween(b, loB, hiB, m_spansB);
        const size_t n = m_spansA.size(), m = m_spansB.size();
        if (n == 0 || m == 0 || n * m > kMostPairings) {
            for (const Span& span : m_spansA)
                addSpan(was, span, changed);
            for (const Span& span : m_spansB)
                addSpan(now, span, changed);
            return;
        }
        // The pairing that keeps the most runs paired, the same ones
        // counting double: a longest common subsequence.
        m_hashesA.resize(n);
        m_hashesB.resize(m);
        for (size_t i = 0; i < n; ++i)
            m_hashesA[i] = contentHash(was, m_spansA[i]);
        for (size_t j = 0; j < m; ++j)
            m_hashesB[j] = contentHash(now, m_spansB[j]);
        auto score = [&](size_t i, size_t j) {
            if (!sameSetting(a[m_spansA[i].item], b[m_spansB[j].item]))
                return 0;
            return m_hashesA[i] == m_hashesB[j] ? 2 : 1;
        };
        m_pairing.assign((n + 1) * (m + 1), 0);
        auto best = [&](size_t i, size_t j) -> int& { return m_pairing[i * (m + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;) {
                const int paired = score(i, j);
                best(i, j) = std::max({best(i + 1, j), best(i, j + 1), paired ? paired + best(i + 1, j + 1) : 0});
            }
        size_t i = 0, j = 0;
        while (i < n && j < m) {
            const int paired = score(i, j);
            if (paired && best(i, j) == paired + best(i + 1, j + 1)) {
                compareSpans(was, m_spansA[i++], now, m_spansB[j++], changed);
            } else if (best(i + 1, j) >= best(i, j + 1)) {
                addSpan(was, m_spansA[i++], changed);
            } else {
                addSpan(now, m_spansB[j++], changed);
            }
        }
        for (; i < n; ++i)
            addSpan(was, m_spansA[i], changed);
        for (; j < m; ++j)
            addSpan(now, m_spansB[j], changed);
    }

    // The runs of draws from one place up to another (not included).
    static void spansBetween(const std::vector<Item>& items, Place from, Place to, std::vector<Span>& spans)
    {
        spans.clear();
        for (size_t i = from.item; i < items.size() && (i < to.item || (i == to.item && to.primitive > 0)); ++i) {
            const int first = i == from.item ? from.primitive : 0;
            const int end = i == to.item ? to.primitive : unitsOf(items[i]);
            if (end > first)
                spans.push_back({i, first, end - first});
        }
    }

    // ---- drawing -------------------------------------------------------------------

    // Draws the frame's draws, clipped to the damage when there is one: a
    // pass for each of its rectangles, with the draws that reach into it
    // from the last one that covers it opaquely on (what lies under such a
    // draw, the clear too, cannot show through it). A rectangle that a cover
    // holds only in part is drawn in pieces, each from its own cover: of a
    // column changed across a panel and the page around it, the panel's part
    // from the panel, the rest from the background.
    void replay(const RecordedFrame& frame, const Damage* clip)
    {
        m_corners.clear();
        m_cornersAt.assign(frame.items.size(), -1);
        m_itemBoxes.clear();
        for (size_t i = 0; i < frame.items.size(); ++i) {
            const Item& item = frame.items[i];
            m_itemBoxes.push_back(boxOf(frame, item, 0, item.primitiveCount,
                                        item.kind == Item::Quads ? cornersOf(frame, i) : nullptr));
        }
        m_coversAt.assign(frame.items.size(), {-1, 0});
        m_covers.clear();
        // A frame that tests depth keeps every draw: the depth each draw
        // leaves matters to those after it.
        m_testsDepth = std::any_of(frame.items.begin(), frame.items.end(),
                                   [](const Item& item) { return item.kind != Item::Clear && item.state.depthTest; });
        if (!clip) {
            // The clear reaches past the picture where the framebuffer is
            // larger: it stays, only the draws under the cover go.
            const size_t from = coveredFrom(frame, Box{0, 0, frame.width, frame.height});
            for (size_t i = 0; i < frame.items.size(); ++i)
                if (i >= from || frame.items[i].kind == Item::Clear)
                    execute(frame, frame.items[i]);
            return;
        }
        m_triangleBoxes.clear();
        m_triangleBoxesAt.assign(frame.items.size(), -1);
        glEnable(GL_SCISSOR_TEST);
        m_scissor = {};
        for (const Box& box : clip->boxes) {
            piecesOf(frame, box, m_pieces);
            size_t first = frame.items.size();
            for (const Piece& piece : m_pieces)
                first = std::min(first, piece.from);
            // Draw by draw over the pieces: each pixel gets the draws of its
            // piece in order, and a draw above every piece's cover is one
            // draw over the whole rectangle, not one per piece.
            for (size_t i = first; i < frame.items.size(); ++i) {
                const Box& reach = m_itemBoxes[i];
                if (!overlaps(reach, box))
                    continue;
                const bool everywhere = std::none_of(m_pieces.begin(), m_pieces.end(), [&](const Piece& piece) {
                    return piece.from > i && overlaps(reach, piece.box);
                });
                if (everywhere) {
                    executeIn(frame, i, box);
                    continue;
                }
                for (const Piece& piece : m_pieces)
                    if (piece.from <= i && overlaps(reach, piece.box))
                        executeIn(frame, i, piece.box);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Draws a draw clipped to a rectangle it reaches into.
    void executeIn(const RecordedFrame& frame, size_t itemIndex, const Box& box)
    {
        const Item& item = frame.items[itemIndex];
        // A batch of a few triangles none of which reaches into the
        // rectangle (a row of separators beside a lit column) lays nothing
        // there: a draw saved.
        if (item.kind == Item::Quads && item.primitive == KCRenderBackend::PrimTriangles && item.primitiveCount > 1 &&
            !splitsByTriangle(item)) {
            const Box* triangles = triangleBoxes(frame, itemIndex);
            if (std::none_of(triangles, triangles + item.primitiveCount,
                             [&box](const Box& t) { return overlaps(t, box); }))
                return;
        }
        if (!(m_scissor == box)) {
            glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            m_scissor = box;
        }
        if (splitsByTriangle(item))
            executeInside(frame, itemIndex, box);
        else
            execute(frame, item);
    }

    // Each triangle's box, worked out once a frame for the draw; the store
    // keeps its room from frame to frame.
    const Box* triangleBoxes(const RecordedFrame& frame, size_t itemIndex)
    {
        const Item& item = frame.items[itemIndex];
        long& at = m_triangleBoxesAt[itemIndex];
        if (at < 0) {
            at = static_cast<long>(m_triangleBoxes.size());
            const Corner* corners = item.kind == Item::Quads ? cornersOf(frame, itemIndex) : nullptr;
            for (int t = 0; t < item.primitiveCount; ++t)
                m_triangleBoxes.push_back(boxOf(frame, item, t, 1, corners));
        }
        return m_triangleBoxes.data() + at;
    }

    // A part of a changed rectangle and the draw it is drawn from.
    struct Piece {
        Box box;
        size_t from = 0;
    };
    // A rectangle is cut into at most this many pieces: each costs a pass.
    static constexpr size_t kMostPieces = 6;
    // A cover cuts a piece off only when the piece is at least this large.
    static constexpr long long kLeastPiece = 32 * 32;

    // The pieces of a changed rectangle, each with the last draw that lays
    // an opaque rectangle over the whole of it (0 when none does, or when
    // the frame tests depth).
    void piecesOf(const RecordedFrame& frame, const Box& box, std::vector<Piece>& pieces)
    {
        pieces.clear();
        if (m_testsDepth) {
            pieces.push_back({box, 0});
            return;
        }
        m_uncovered.assign(1, box);
        while (!m_uncovered.empty()) {
            const Box part = m_uncovered.back();
            m_uncovered.pop_back();
            Piece piece{part, 0};
            for (size_t i = frame.items.size(); i-- > 0 && piece.from == 0;) {
                if (!overlaps(m_itemBoxes[i], part))
                    continue;
                for (const Box& cover : coversOf(frame, i)) {
                    if (contains(cover, part)) {
                        piece.from = i;
                        break;
                    }
                    const Box inside = intersection(cover, part);
                    if (inside.area() < kLeastPiece)
                        continue;
                    // The part the cover holds, and the bands around it.
                    const Box around[4] = {{part.x0, part.y0, part.x1, inside.y0},
                                           {part.x0, inside.y1, part.x1, part.y1},
                                           {part.x0, inside.y0, inside.x0, inside.y1},
                                           {inside.x1, inside.y0, part.x1, inside.y1}};
                    const auto bands = static_cast<size_t>(
                        std::count_if(around, around + 4, [](const Box& band) { return !band.empty(); }));
                    if (pieces.size() + m_uncovered.size() + 1 + bands > kMostPieces)
                        continue;
                    piece = {inside, i};
                    for (const Box& band : around)
                        if (!band.empty())
                            m_uncovered.push_back(band);
                    break;
                }
            }
            pieces.push_back(piece);
        }
        // Pieces drawn from the same draw that together make a rectangle
        // (the halves of a board laid in tiles) are one pass.
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t a = 0; a < pieces.size() && !joined; ++a)
                for (size_t b = a + 1; b < pieces.size() && !joined; ++b) {
                    const Box& p = pieces[a].box;
                    const Box& q = pieces[b].box;
                    const bool sideBySide = p.y0 == q.y0 && p.y1 == q.y1 && (p.x1 == q.x0 || q.x1 == p.x0);
                    const bool stacked = p.x0 == q.x0 && p.x1 == q.x1 && (p.y1 == q.y0 || q.y1 == p.y0);
                    if (pieces[a].from != pieces[b].from || !(sideBySide || stacked))
                        continue;
                    pieces[a].box.add(q);
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
                    joined = true;
                }
        }
    }

    // The last draw that lays an opaque rectangle over the whole box (0 when
    // none does, or when the frame tests depth): a frame drawn from there on
    // gives the box the same pixels.
    size_t coveredFrom(const RecordedFrame& frame, const Box& box)
    {
        if (box.empty() || m_testsDepth)
            return 0;
        for (size_t i = frame.items.size(); i-- > 0;) {
            if (!contains(m_itemBoxes[i], box))
                continue;
            for (const Box& cover : coversOf(frame, i))
                if (contains(cover, box))
                    return i;
        }
        return 0;
    }

    static bool contains(const Box& outer, const Box& inner)
    {
        return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
    }

    static Box intersection(const Box& a, const Box& b)
    {
        return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    }

    // The rectangles of pixels a draw sets opaquely, whatever lies under
    // them; worked out once a frame for the draw.
    std::span<const Box> coversOf(const RecordedFrame& frame, size_t itemIndex)
    {
        auto& at = m_coversAt[itemIndex];
        if (at.first < 0) {
            at.first = static_cast<int>(m_covers.size());
            addCovers(frame, frame.items[itemIndex]);
            at.second = static_cast<int>(m_covers.size()) - at.first;
        }
        return {m_covers.data() + at.first, static_cast<size_t>(at.second)};
    }

    // Its quads' pixels for a draw without blending or of an opaque
    // picture; for a picture opaque only inside (rounded corners, a soft
    // rim), the pixels its opaque core lands on.
    void addCovers(const RecordedFrame& frame, const Item& item)
    {
        if (item.kind != Item::Quads || item.primitive != KCRenderBackend::PrimTriangles || item.state.antialias)
            return;
        const bool blends = item.state.blending;
        const TextureCores* cores = nullptr;
        if (blends) {
            if (item.state.additive || item.state.texture == 0)
                return;
            if (!m_opaqueTextures.count(item.state.texture)) {
                const auto found = m_textureCores.find(item.state.texture);
                // A card's anisotropic filter may reach further than the
                // linear one's texel and its neighbour.
                if (found == m_textureCores.end() ||
                    (item.state.filter == FilterAnisotropic && m_maxAnisotropy > 0.0f))
                    return;
                cores = &found->second;
            }
        }
        for (int t = 0; t + 1 < item.primitiveCount; ++t) {
            QuadShape quad;
            if (!quadAt(frame, item, t, blends, quad))
                continue;
            if (!cores) {
                addCover(Box{static_cast<int>(std::ceil(quad.x0)), static_cast<int>(std::ceil(quad.y0)),
                             static_cast<int>(std::floor(quad.x1)), static_cast<int>(std::floor(quad.y1))},
                         frame);
            } else if (quad.affine) {
                for (int c = 0; c < cores->count; ++c) {
                    const Box& core = cores->rects[c];
                    const bool nearest = item.state.filter == FilterPoint;
                    int x0, x1, y0, y1;
                    axisCover(quad.x0, quad.x1, quad.uLeft * cores->width, quad.uRight * cores->width, core.x0,
                              core.x1, nearest, x0, x1);
                    axisCover(quad.y0, quad.y1, quad.vBottom * cores->height, quad.vTop * cores->height, core.y0,
                              core.y1, nearest, y0, y1);
                    addCover(Box{x0, y0, x1, y1}, frame);
                }
            }
            ++t;
        }
    }

    void addCover(Box cover, const RecordedFrame& frame)
    {
        cover = intersection(cover, Box{0, 0, frame.width, frame.height});
        if (!cover.empty())
            m_covers.push_back(cover);
    }

    // The pixels (from first to last, not included) along one axis whose
    // centres lie on the quad (from s0 to s1) and sample only texels of the
    // core (a0 to a1, not included), the quad laying texel t0 at s0 and t1
    // at s1: the linear filter reads the texel a sample falls in and its
    // nearest neighbour. A hundredth of a texel keeps the rasteriser's
    // rounding on the safe side.
    static void axisCover(double s0, double s1, double t0, double t1, int a0, int a1, bool nearest, int& first,
                          int& last)
    {
        const double reach = nearest ? 0.01 : 0.51;
        const double lo = a0 + reach, hi = a1 - reach;
        first = static_cast<int>(std::ceil(s0));
        last = static_cast<int>(std::floor(s1));
        if (hi < lo || s1 - s0 < 1.0) {
            last = first;
            return;
        }
        const double slope = (t1 - t0) / (s1 - s0);
        if (std::fabs(slope) < 1e-12) {
            if (t0 < lo || t0 > hi)
                last = first;
            return;
        }
        // The sample centres (pixel + 0.5) that read inside the core.
        double c0 = s0 + (lo - t0) / slope, c1 = s0 + (hi - t0) / slope;
        if (c0 > c1)
            std::swap(c0, c1);
        first = std::max(first, static_cast<int>(std::ceil(c0 - 0.5)));
        last = std::min(last, static_cast<int>(std::floor(c1 - 0.5)) + 1);
    }

    // Two triangles laid as an axis-aligned rectangle on the screen, and
    // the texture coordinates at its sides when each runs along one axis.
    struct QuadShape {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The texture's columns follow x and its rows y, linearly.
        bool affine = false;
        double uLeft = 0, uRight = 0, vBottom = 0, vTop = 0;
    };

    // Whether triangles t and t + 1 of a draw are the two halves of an
    // axis-aligned rectangle, at full alpha where the draw blends.
    bool quadAt(const RecordedFrame& frame, const Item& item, int t, bool blends, QuadShape& quad) const
    {
        const auto& m = item.viewProjection.m;
        double xs[6], ys[6], ws[6];
        const KCVertex* vs[6];
        for (int k = 0; k < 6; ++k) {
            const KCVertex* v = vertexAt(frame, item, 3 * t + k);
            if (!v || (blends && (v->color >> 24) != 0xFFu))
                return false;
            const double cx = v->x * m[0][0] + v->y * m[1][0] + v->z * m[2][0] + m[3][0];
            const double cy = v->x * m[0][1] + v->y * m[1][1] + v->z * m[2][1] + m[3][1];
            const double cw = v->x * m[0][3] + v->y * m[1][3] + v->z * m[2][3] + m[3][3];
            if (!(cw > 1e-9))
                return false;
            xs[k] = (cx / cw + 1.0) * 0.5 * frame.width;
            ys[k] = (cy / cw + 1.0) * 0.5 * frame.height;
            ws[k] = cw;
            vs[k] = v;
        }
        const double x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
        const double y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
        // Each corner is one of the rectangle's four (0 to 3); a triangle
        // leaves one of them out, and the two halves leave out opposite ones.
        int missing[2] = {6, 6};
        for (int k = 0; k < 6; ++k) {
            const bool right = xs[k] == x1, top = ys[k] == y1;
            if ((!right && xs[k] != x0) || (!top && ys[k] != y0))
                return false;
            missing[k / 3] -= (right ? 1 : 0) + (top ? 2 : 0);
        }
        for (int h = 0; h < 2; ++h) {
            int seen = 0;
            for (int k = 3 * h; k < 3 * h + 3; ++k)
                seen |= 1 << ((xs[k] == x1 ? 1 : 0) + (ys[k] == y1 ? 2 : 0));
            if (std::popcount(static_cast<unsigned>(seen)) != 3)
                return false;
        }
        if (missing[0] + missing[1] != 3)
            return false;
        quad = {x0, y0, x1, y1};
        // Corners at one depth interpolate linearly across the screen.
        quad.affine = true;
        bool seenSide[4] = {};
        double* sides[4] = {&quad.uLeft, &quad.uRight, &quad.vBottom, &quad.vTop};
        auto side = [&](int which, double value) {
            if (!seenSide[which])
                *sides[which] = value, seenSide[which] = true;
            else if (*sides[which] != value)
                quad.affine = false;
        };
        for (int k = 0; k < 6; ++k) {
            if (ws[k] != ws[0])
                quad.affine = false;
            side(xs[k] == x1 ? 1 : 0, vs[k]->u);
            side(ys[k] == y1 ? 3 : 2, vs[k]->v);
        }
        return true;
    }

    static bool overlaps(const Box& a, const Box& b)
    {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }

    // A big batch (a board's cells, its clue numbers) drawn for a small
    // changed rectangle would make a software rasteriser shade every one of
    // its corners for each rectangle; only its triangles that reach into the
    // rectangle are drawn. The scissor still clips them, so the pixels are
    // those of the whole batch.
    static constexpr int kSplitFrom = 64;
    static bool splitsByTriangle(const Item& item)
    {
        return item.kind == Item::Quads && item.primitive == KCRenderBackend::PrimTriangles &&
               item.primitiveCount >= kSplitFrom && item.count <= 0x10000;
    }

    void executeInside(const RecordedFrame& frame, size_t itemIndex, const Box& box)
    {
        const Item& item = frame.items[itemIndex];
        const Box* triangleBoxes = this->triangleBoxes(frame, itemIndex);
        // The triangles inside, with just the corners they use: the whole
        // batch's corners would be copied to the driver for each rectangle.
        m_inside.clear();
        m_insideCorners.clear();
        m_cornerSlot.assign(static_cast<size_t>(item.count), -1);
        int triangles = 0;
        for (int t = 0; t < item.primitiveCount; ++t) {
            if (!overlaps(triangleBoxes[t], box))
                continue;
            ++triangles;
            for (int corner = 3 * t; corner < 3 * t + 3; ++corner) {
                const int vertex =
                    item.indexCount > 0 ? frame.indices[static_cast<size_t>(item.firstIndex + corner)] : corner;
                if (vertex >= item.count) {
                    // A corner the batch does not have: drawn as it came.
                    execute(frame, item);
                    return;
                }
                int& slot = m_cornerSlot[static_cast<size_t>(vertex)];
                if (slot < 0) {
                    slot = static_cast<int>(m_insideCorners.size());
                    m_insideCorners.push_back(frame.vertices[static_cast<size_t>(item.first + vertex)]);
                }
                m_inside.push_back(static_cast<uint16_t>(slot));
            }
        }
        if (triangles == 0)
            return;
        if (triangles == item.primitiveCount) {
            execute(frame, item);
            return;
        }
        apply(item.state);
        drawQuadsNow(batchOf(item, m_insideCorners.data(), static_cast<int>(m_insideCorners.size()), m_inside.data(),
                             static_cast<int>(m_inside.size()), triangles));
    }

    // A recorded draw's batch over the given corners and indices.
    static Batch batchOf(const Item& item, const KCVertex* vertices, int vertexCount, const uint16_t* indices,
                         int indexCount, int primitives)
    {
        Batch batch;
        batch.primitive = item.primitive;
        batch.primitiveCount = primitives;
        batch.vertices = vertices;
        batch.vertexCount = vertexCount;
        batch.indices = indices;
        batch.indexCount = indexCount;
        batch.viewProjection = item.viewProjection;
        return batch;
    }

    void execute(const RecordedFrame& frame, const Item& item)
    {
        switch (item.kind) {
        case Item::Clear:
            glClearColor(channel(item.clearColor, 16), channel(item.clearColor, 8), channel(item.clearColor, 0),
                         channel(item.clearColor, 24));
            glClearDepth(1.0);
            glClearStencil(0);
            // The depth mask must be on for the depth clear to happen.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        case Item::Quads:
            apply(item.state);
            drawQuadsNow(batchOf(item, frame.vertices.data() + item.first, item.count,
                                 item.indexCount > 0 ? frame.indices.data() + item.firstIndex : nullptr,
                                 item.indexCount, item.primitiveCount));
            break;
        case Item::Points:
            apply(item.state);
            drawPointsNow(frame.points.data() + item.first, item.count, item.ringOffset, item.viewProjection);
            break;
        }
    }

    // Sends the states that differ from what OpenGL has.
    void apply(const DrawState& s)
    {
        const bool all = !m_glKnown;
        if (all || s.blending != m_gl.blending) {
            if (s.blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (all || s.additive != m_gl.additive)
            glBlendFunc(GL_SRC_ALPHA, s.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        if (all || s.filter != m_gl.filter) {
            const GLint f = s.filter == FilterPoint ? GL_NEAREST : GL_LINEAR;
            glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, f);
            glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, f);
            if (m_maxAnisotropy > 0.0f)
                glSamplerParameterf(m_sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                    s.filter == FilterAnisotropic ? m_maxAnisotropy : 1.0f);
        }
        if (all || s.depthTest != m_gl.depthTest) {
            if (s.depthTest)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
        }
        if (all || s.addressing != m_gl.addressing) {
            const int mode = s.addressing;
            glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, (mode & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, (mode & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_R, mode ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        }
        if (all || s.antialias != m_gl.antialias) {
            if (s.antialias) {
                glEnable(GL_MULTISAMPLE);
                glEnable(GL_LINE_SMOOTH);
            } else {
                glDisable(GL_MULTISAMPLE);
                glDisable(GL_LINE_SMOOTH);
            }
        }
        if (all || s.texture != m_gl.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, s.texture);
        }
        m_gl = s;
        m_glKnown = true;
    }

    void drawQuadsNow(const Batch& batch)
    {
        static const GLenum modes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES};
        if (m_pictureProgram && plainPicture(batch)) {
            glUseProgram(m_pictureProgram);
            glUniformMatrix4fv(m_uPictureViewProjection, 1, GL_FALSE, &batch.viewProjection.m[0][0]);
        } else {
            prepareDraw(batch.viewProjection, false);
        }
        glBindVertexArray(m_quadArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.vertexCount * sizeof(KCVertex)),
                        batch.vertices);
        const int count = batch.primitiveCount * kPerPrimitive[batch.primitive];
        // An opaque picture at full alpha blends to exactly its own colours;
        // a software rasteriser fills it far cheaper without reading back
        // what lies under it (the full-screen backgrounds above all).
        const bool unblended = m_gl.blending && coversOpaque(batch);
        if (unblended)
            glDisable(GL_BLEND);
        // Texels laid one to one on the pixels read the same through the
        // nearest filter as through the linear one, at a fraction of a
        // software rasteriser's cost.
        const bool nearest = m_gl.filter != FilterPoint && pixelAligned(batch);
        if (nearest) {
            glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        if (batch.indices) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.indexCount * sizeof(uint16_t)),
                            batch.indices);
            glDrawElements(modes[batch.primitive], count, GL_UNSIGNED_SHORT, nullptr);
        } else {
            glDrawArrays(modes[batch.primitive], 0, count);
        }
        if (unblended)
            glEnable(GL_BLEND);
        if (nearest) {
            glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glBindVertexArray(0);
    }

    void drawPointsNow(const KCPointVertex* points, int count, int ringOffset, const KCMatrix& viewProjection)
    {
        // Points are always sprites here: their coordinates span the point.
        prepareDraw(viewProjection, true);
        glBindVertexArray(m_pointArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_pointBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ringOffset * sizeof(KCPointVertex)),
                        static_cast<GLsizeiptr>(count * sizeof(KCPointVertex)), points);
        glDrawArrays(GL_POINTS, ringOffset, count);
        glBindVertexArray(0);
    }

    void noteOpacity(uint32_t id, int width, int height, const uint8_t* rgba)
    {
        bool opaque = rgba != nullptr;
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; opaque && i < count; ++i)
            opaque = rgba[i * 4 + 3] == 0xFF;
        if (opaque)
            m_opaqueTextures.insert(id);
        else
            m_opaqueTextures.erase(id);
        m_textureCores.erase(id);
        if (!opaque && rgba) {
            const TextureCores cores = opaqueCores(width, height, rgba);
            if (cores.count > 0)
                m_textureCores[id] = cores;
        }
    }

    // Up to two rectangles of opaque texels through a picture's middle:
    // the widest and the tallest. A panel with rounded corners is opaque
    // but for its corners, one with a soft rim inside it.
    struct TextureCores {
        int width = 0, height = 0;
        int count = 0;
        Box rects[2];
    };
    static TextureCores opaqueCores(int width, int height, const uint8_t* rgba)
    {
        TextureCores cores;
        cores.width = width;
        cores.height = height;
        auto opaque = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] == 0xFF; };
        const int cx = width / 2, cy = height / 2;
        if (width <= 0 || height <= 0 || !opaque(cx, cy))
            return cores;
        // The run through the middle along one axis, then as far along the
        // other as the whole run stays opaque.
        auto grow = [&](bool wide) {
            Box r{cx, cy, cx + 1, cy + 1};
            auto at = [&](int along, int across) { return wide ? opaque(along, across) : opaque(across, along); };
            int& a0 = wide ? r.x0 : r.y0;
            int& a1 = wide ? r.x1 : r.y1;
            int& b0 = wide ? r.y0 : r.x0;
            int& b1 = wide ? r.y1 : r.x1;
            const int alongEnd = wide ? width : height, acrossEnd = wide ? height : width;
            while (a0 > 0 && at(a0 - 1, b0))
                --a0;
            while (a1 < alongEnd && at(a1, b0))
                ++a1;
            auto line = [&](int across) {
                for (int along = a0; along < a1; ++along)
                    if (!at(along, across))
                        return false;
                return true;
            };
            while (b0 > 0 && line(b0 - 1))
                --b0;
            while (b1 < acrossEnd && line(b1))
                ++b1;
            return r;
        };
        // Smaller than this, a core saves too few pixels to be worth a look.
        constexpr long long kLeastCore = 8 * 8;
        for (const Box& r : {grow(true), grow(false)})
            if (r.area() >= kLeastCore && (cores.count == 0 || !(r == cores.rects[0])))
                cores.rects[cores.count++] = r;
        return cores;
    }

    // Whether every pixel the batch writes comes out at full alpha under
    // normal blending: triangles of an opaque texture with opaque vertices.
    // Whether every triangle of the batch maps the screen onto its texture
    // by a whole-texel shift (rows possibly flipped), unscaled and unturned,
    // so that each pixel centre falls on a texel centre.
    bool pixelAligned(const Batch& batch) const
    {
        if (batch.primitive != PrimTriangles || m_gl.texture == 0 || m_viewportWidth <= 0 || m_viewportHeight <= 0)
            return false;
        const auto size = m_textureSizes.find(m_gl.texture);
        if (size == m_textureSizes.end())
            return false;
        const double tw = size->second.first, th = size->second.second;
        const auto& m = batch.viewProjection.m;
        struct P {
            double x, y, u, v;
        };
        auto at = [&](int index, P& p) {
            const KCVertex& v = batch.vertices[index];
            const double cx = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
            const double cy = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
            const double cw = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
            if (!(std::fabs(cw) > 1e-9))
                return false;
            p = {(cx / cw + 1.0) * 0.5 * m_viewportWidth, (cy / cw + 1.0) * 0.5 * m_viewportHeight, v.u * tw, v.v * th};
            return true;
        };
        auto whole = [](double value) { return std::fabs(value - std::round(value)) < 1e-3; };
        for (int t = 0; t < batch.primitiveCount; ++t) {
            P p[3];
            for (int k = 0; k < 3; ++k) {
                const int index = batch.indices ? batch.indices[t * 3 + k] : t * 3 + k;
                if (index < 0 || index >= batch.vertexCount || !at(index, p[k]))
                    return false;
            }
            const double ex1 = p[1].x - p[0].x, ey1 = p[1].y - p[0].y, ex2 = p[2].x - p[0].x, ey2 = p[2].y - p[0].y;
            const double det = ex1 * ey2 - ey1 * ex2;
            if (std::fabs(det) < 1e-6)
                continue; // covers no pixel
            const double du1 = p[1].u - p[0].u, dv1 = p[1].v - p[0].v, du2 = p[2].u - p[0].u, dv2 = p[2].v - p[0].v;
            // Texel steps per pixel step along x and y.
            const double uX = (du1 * ey2 - du2 * ey1) / det, uY = (du2 * ex1 - du1 * ex2) / det;
            const double vX = (dv1 * ey2 - dv2 * ey1) / det, vY = (dv2 * ex1 - dv1 * ex2) / det;
            if (std::fabs(uX - 1.0) > 1e-4 || std::fabs(uY) > 1e-4 || std::fabs(vX) > 1e-4 ||
                std::fabs(std::fabs(vY) - 1.0) > 1e-4)
                return false;
            if (!whole(p[0].u - p[0].x) || !whole(p[0].v - (vY > 0 ? 1.0 : -1.0) * p[0].y))
                return false;
        }
        return true;
    }

    // The picture program serves when it draws the same as the full one.
    bool plainPicture(const Batch& batch) const
    {
        if (batch.primitive != PrimTriangles || m_gl.texture == 0)
            return false;
        for (int i = 0; i < batch.vertexCount; ++i)
            if (batch.vertices[i].color != 0xFFFFFFFFu)
                return false;
        return true;
    }

    // A program for the picture shaders, or 0 (the full program then serves).
    static GLuint link(const char* vertex, const char* fragment)
    {
        GLuint vs = compile(GL_VERTEX_SHADER, vertex);
        GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
        GLuint program = 0;
        if (vs && fs) {
            program = glCreateProgram();
            glAttachShader(program, vs);
            glAttachShader(program, fs);
            glLinkProgram(program);
            GLint ok = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
            if (!ok) {
                glDeleteProgram(program);
                program = 0;
            }
        }
        glDeleteShader(vs);
        glDeleteShader(fs);
        return program;
    }

    bool coversOpaque(const Batch& batch) const
    {
        if (m_gl.additive || batch.primitive != PrimTriangles || m_gl.texture == 0 ||
            !m_opaqueTextures.count(m_gl.texture))
            return false;
        for (int i = 0; i < batch.vertexCount; ++i)
            if ((batch.vertices[i].color >> 24) != 0xFFu)
                return false;
        return true;
    }

    static GLuint compile(GLenum kind, const char* source)
    {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            logLine("renderer: shader does not compile: %s", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    bool buildProgram()
    {
        GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (!vs || !fs) {
            glDeleteShader(vs);
            glDeleteShader(fs);
            return false;
        }
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        if (!ok) {
            logLine("renderer: shader program does not link");
            return false;
        }
        glUseProgram(m_program);
        m_uViewProjection = glGetUniformLocation(m_program, "uViewProjection");
        m_uTextured = glGetUniformLocation(m_program, "uTextured");
        m_uPointSprite = glGetUniformLocation(m_program, "uPointSprite");
        glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
        m_pictureProgram = link(kPictureVertexShader, kPictureFragmentShader);
        if (m_pictureProgram) {
            glUseProgram(m_pictureProgram);
            m_uPictureViewProjection = glGetUniformLocation(m_pictureProgram, "uViewProjection");
            glUniform1i(glGetUniformLocation(m_pictureProgram, "uTexture"), 0);
            glUseProgram(m_program);
        }
        return true;
    }

    void buildBuffers()
    {
        glGenVertexArrays(1, &m_quadArray);
        glGenVertexArrays(1, &m_pointArray);
        glGenBuffers(1, &m_quadBuffer);
        glGenBuffers(1, &m_indexBuffer);
        glGenBuffers(1, &m_pointBuffer);

        glBindVertexArray(m_quadArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, 8192 * sizeof(KCVertex), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, (8192 - 2) * 6 * sizeof(uint16_t), nullptr, GL_DYNAMIC_DRAW);
        const GLsizei stride = sizeof(KCVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(KCVertex, x)));
        // Packed ARGB is B, G, R, A in memory.
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(KCVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(KCVertex, u)));
        glVertexAttrib1f(3, 1.0f);

        glBindVertexArray(m_pointArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_pointBuffer);
        glBufferData(GL_ARRAY_BUFFER, 4096 * sizeof(KCPointVertex), nullptr, GL_DYNAMIC_DRAW);
        const GLsizei pointStride = sizeof(KCPointVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pointStride,
                              reinterpret_cast<void*>(offsetof(KCPointVertex, x)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, pointStride,
                              reinterpret_cast<void*>(offsetof(KCPointVertex, size)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, pointStride,
                              reinterpret_cast<void*>(offsetof(KCPointVertex, color)));
        glBindVertexArray(0);
    }

    void prepareDraw(const KCMatrix& viewProjection, bool points)
    {
        glUseProgram(m_program);
        // Row-vector matrices read column-major are their own transpose,
        // which is what a column-vector shader wants.
        glUniformMatrix4fv(m_uViewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
        glUniform1i(m_uTextured, m_gl.texture != 0);
        glUniform1i(m_uPointSprite, points);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_program = 0;
    GLuint m_pictureProgram = 0;
    GLint m_uPictureViewProjection = -1;
    GLint m_uViewProjection = -1, m_uTextured = -1, m_uPointSprite = -1;
    GLuint m_quadArray = 0, m_pointArray = 0;
    GLuint m_quadBuffer = 0, m_indexBuffer = 0, m_pointBuffer = 0;
    GLuint m_sampler = 0;
    GLfloat m_maxAnisotropy = 0.0f;
    // The states the next draw is made with, and those OpenGL has.
    DrawState m_state;
    DrawState m_gl;
    bool m_glKnown = false;
    // Textures whose every pixel has full alpha.
    std::unordered_set<uint32_t> m_opaqueTextures;
    // The opaque cores of the others that have one.
    std::unordered_map<uint32_t, TextureCores> m_textureCores;
    std::unordered_map<uint32_t, std::pair<int, int>> m_textureSizes;
    std::unordered_map<uint32_t, uint64_t> m_textureVersions;
    uint64_t m_lastVersion = 0;
    int m_viewportWidth = 0, m_viewportHeight = 0;
    uint32_t m_clearColor = 0xFF000000u;
    // The kept picture: a framebuffer with colour and depth-stencil buffers.
    GLuint m_target = 0;
    GLuint m_targetBuffers[2] = {0, 0};
    // Where the window shows its back buffer without a swap, the back buffer
    // is the kept picture and a frame shows only what it changed.
    KCWindowCopy m_windowCopy;
    // What the frame drawn last changed, to be shown.
    std::vector<Box> m_shown;
    Damage m_damage;
    std::vector<Box> m_itemBoxes;
    // The screen places of the replayed frame's quad vertices, and where each
    // draw's begin in it (-1 before they are worked out).
    std::vector<Corner> m_corners;
    std::vector<long> m_cornersAt;
    // Each draw's opaque rectangles in m_covers (first, count), first -1
    // before they are worked out.
    std::vector<std::pair<int, int>> m_coversAt;
    std::vector<Box> m_covers;
    std::vector<Piece> m_pieces;
    std::vector<Box> m_uncovered;
    // The scissor rectangle OpenGL has while a frame is replayed.
    Box m_scissor;
    std::vector<Box> m_triangleBoxes;
    // Where each draw's triangle boxes start in m_triangleBoxes, -1 before.
    std::vector<long> m_triangleBoxesAt;
    std::vector<uint16_t> m_inside;
    std::vector<KCVertex> m_insideCorners;
    std::vector<int> m_cornerSlot;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    // This frame's draws and the last frame's.
    RecordedFrame m_now, m_was;
    // Room for pairing the draws of two frames.
    std::vector<uint64_t> m_hashesA, m_hashesB;
    std::vector<Span> m_spansA, m_spansB;
    // Whether the frame being replayed tests depth (no draw is then skipped).
    bool m_testsDepth = false;
    std::vector<int> m_pairing;
    bool m_inScene = false;
    // The frame shows only what it changed, nothing when nothing changed.
    bool m_changesOnly = false;
    // How many of this frame's first draws are the kept scene of the one before.
    size_t m_keptItems = 0;
    // The frame's draws wait for its end, to be drawn only where they changed.
    bool m_deferring = false;
    // The next frame is drawn whole.
    bool m_redrawAll = true;
};

} // namespace

namespace {
// Whether the backend holds a reference of its own to the OpenGL library.
bool g_libraryKept = false;
} // namespace

void keepDriverToTheEnd()
{
#if defined(__SANITIZE_ADDRESS__)
    // The leak scan runs at the very end of the process, after the end of
    // the display has unloaded the OpenGL driver: what the driver keeps in
    // its own globals to the end would then be taken for the game's leaks.
    // Under the scan the driver stays loaded to the end of the process.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void keepGLLibrary()
{
    if (!g_libraryKept)
        g_libraryKept = SDL_GL_LoadLibrary(nullptr) == 0;
}

void releaseGLLibrary()
{
    if (g_libraryKept)
        SDL_GL_UnloadLibrary();
    g_libraryKept = false;
}

std::unique_ptr<KCRenderBackend> createGLRenderBackend()
{
    return std::make_unique<GLBackend>();
}

void drawPutOffFrame()
{
    if (g_deferring)
        g_deferring->settle();
}

uint64_t redrawnPixels()
{
    return g_redrawnPixels;
}

void showWholePictureNext()
{
    g_showWhole = true;
}

void chooseRasterizerThreads()
{
    // Mesa's software rasteriser starts a drawing thread per core and wakes
    // and waits on all of them every frame; a frame of this game redraws a
    // few small rectangles, where the hand-offs cost more than the drawing
    // they share (measured: a fifth less CPU for a dragged stroke with two
    // threads than with eight). Two still share the rare whole-screen
    // redraws. Only that driver reads the variable; a graphics card's does
    // not, and a value the user set stays.
    setenv("LP_NUM_THREADS", "2", 0);
}
