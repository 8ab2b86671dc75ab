#include "engine/platform/KCGLBackend.h"
#include "engine/base/KCLog.h"
#include "engine/platform/KCDrawChoices.h"
#include "engine/platform/KCDisplayWatch.h"
#include "engine/platform/KCDrawList.h"
#include "engine/platform/KCFrameComparison.h"
#include "engine/platform/KCGLLibrary.h"
#include "engine/platform/KCGLObjects.h"
#include "engine/platform/KCReplayPlan.h"
#include "engine/platform/KCTextureFacts.h"
#include "engine/platform/KCWindowCopy.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace KEV::frames;

// The backend whose frame is being put off, for readers of the picture in
// the middle of a frame.
class GLBackend;
GLBackend* g_deferring = nullptr;

// Set when the window lost its picture; taken by the next frame shown.
std::atomic<bool> g_showWhole{false};

// Pixels redrawn by all frames so far (the rectangles each frame replayed).
uint64_t g_redrawnPixels = 0;

// What all frames so far asked of the driver.
GLWork g_work;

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
        m_programs.destroy();
        m_buffers.destroy();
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
        // The drawing context is made over the graphics library's own
        // connection to the display: a display gone meanwhile may be met
        // there as a fault.
        const KCDisplayWatch::FaultsAsLoss faultsAsLoss;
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
        if (!m_programs.build())
            return false;
        m_buffers.build();
        glGenSamplers(1, &m_sampler);
        glBindSampler(0, m_sampler);
        GLint extensions = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        // A software rasteriser emulates anisotropic filtering at a cost of
        // many texture reads per pixel, for nothing a flat, unmipmapped
        // sprite shows: there the anisotropic filter is the linear one, as
        // on a device without it.
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const bool software = softwareRenderer(renderer ? renderer : "");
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
            m_damage.clear();
            if (!m_redrawAll)
                m_comparison.damage(m_was, m_now, m_damage, m_keptItems);
            const Redraw redraw = redrawOf(m_damage, m_redrawAll, m_viewportWidth, m_viewportHeight);
            if (redraw != Redraw::Nothing)
                replay(m_now, redraw == Redraw::Changed ? &m_damage : nullptr);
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

    uint32_t createTexture(int width, int height, const uint8_t* pixels, PixelFormat format) override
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
        specifyBoundTexture(width, height, pixels, format == PixelsWhiteAlpha);
        const bool ok = glGetError() == GL_NO_ERROR;
        glBindTexture(GL_TEXTURE_2D, m_gl.texture);
        if (!ok) {
            glDeleteTextures(1, &id);
            return 0;
        }
        m_textures.created(id, width, height, pixels, format);
        return id;
    }

    void updateTexture(uint32_t id, int width, int height, const uint8_t* pixels, PixelFormat format) override
    {
        // Draws put off with the old content go first.
        if (referenced(id))
            settle();
        glBindTexture(GL_TEXTURE_2D, id);
        if (format == m_textures.format(id)) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format == PixelsWhiteAlpha ? GL_RED : GL_RGBA,
                            GL_UNSIGNED_BYTE, pixels);
        } else {
            specifyBoundTexture(width, height, pixels, format == PixelsWhiteAlpha);
        }
        glBindTexture(GL_TEXTURE_2D, m_gl.texture);
        m_textures.updated(id, width, height, pixels, format);
    }

    void deleteTexture(uint32_t id) override
    {
        if (referenced(id))
            settle();
        GLuint name = id;
        glDeleteTextures(1, &name);
        m_textures.forget(id);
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
        m_now.addBatch(batch, currentState());
        take();
    }

    void drawPoints(const Points& points) override
    {
        if (points.count <= 0 || !points.points)
            return;
        m_now.addPoints(points, currentState());
        take();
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
        state.textureVersion = m_textures.version(state.texture);
        return state;
    }

    // The draw just written down: kept for the comparison with the next
    // frame, and drawn now unless the frame is put off.
    void take()
    {
        if (!m_inScene) {
            // Outside a scene nothing is kept (nor compared): drawn as it comes.
            execute(m_now, m_now.items.back());
            m_now.reset(m_viewportWidth, m_viewportHeight);
            m_redrawAll = true;
            return;
        }
        if (!m_deferring)
            execute(m_now, m_now.items.back());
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

    // ---- drawing -------------------------------------------------------------------

    // Draws the frame's draws, clipped to the damage when there is one, as
    // the plan has them.
    void replay(const RecordedFrame& frame, const Damage* clip)
    {
        m_plan.plan(frame, clip, m_textures, m_maxAnisotropy > 0.0f, m_steps, &m_comparison.unchanged());
        m_drawList.build(frame, m_plan, m_steps, m_textures);
        uploadDrawList();
        if (clip) {
            glEnable(GL_SCISSOR_TEST);
            m_scissor = {};
        }
        for (const DrawList::Draw& draw : m_drawList.draws()) {
            if (draw.clipped && !(m_scissor == draw.box)) {
                glScissor(draw.box.x0, draw.box.y0, draw.box.x1 - draw.box.x0, draw.box.y1 - draw.box.y0);
                m_scissor = draw.box;
            }
            const Item& item = frame.items[draw.item];
            if (item.kind != Item::Quads) {
                execute(frame, item);
                continue;
            }
            const Batch batch = m_drawList.batchOf(draw, item);
            drawWith(batch, draw.choice, [&](GLenum mode, GLsizei count) {
                glBindVertexArray(m_buffers.frameArray);
                if (draw.indexed)
                    glDrawElementsBaseVertex(
                        mode, count, GL_UNSIGNED_SHORT,
                        reinterpret_cast<void*>(m_frameIndexBase + static_cast<size_t>(draw.firstIndex) * sizeof(uint16_t)),
                        draw.firstVertex);
                else
                    glDrawArrays(mode, draw.firstVertex, count);
            });
        }
        if (clip)
            glDisable(GL_SCISSOR_TEST);
    }

    // The draw list's vertices and indices, in one buffer, in one upload.
    void uploadDrawList()
    {
        const auto& vertices = m_drawList.vertices();
        const auto& indices = m_drawList.indices();
        if (vertices.empty())
            return;
        const size_t vertexBytes = vertices.size() * sizeof(KCVertex);
        m_frameIndexBase = (vertexBytes + 3) & ~size_t{3};
        const size_t bytes = m_frameIndexBase + indices.size() * sizeof(uint16_t);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers.frameBuffer);
        // A new store each frame: the driver need not wait for the last
        // frame's draws to finish reading the old one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
        if (void* to = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) {
            std::memcpy(to, vertices.data(), vertexBytes);
            if (!indices.empty())
                std::memcpy(static_cast<char*>(to) + m_frameIndexBase, indices.data(),
                            indices.size() * sizeof(uint16_t));
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
        countUpload(bytes);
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
        case Item::Quads: {
            const Batch batch = batchOf(item, frame.vertices.data() + item.first, item.count,
                                        item.indexCount > 0 ? frame.indices.data() + item.firstIndex
                                                            : nullptr,
                                        item.indexCount, item.primitiveCount);
            drawQuadsNow(batch, chooseDraw(batch, item.state, m_textures, m_viewportWidth, m_viewportHeight));
            break;
        }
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

    // Draws a batch as chosen through `issue` (given the primitive mode and
    // the corner count), its vertices already in a buffer `issue` binds.
    template <class Issue>
    void drawWith(const Batch& batch, const DrawChoice& choice, Issue issue)
    {
        static const GLenum modes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES};
        apply(choice.state);
        if (m_programs.pictureProgram && choice.plainPicture) {
            glUseProgram(m_programs.pictureProgram);
            glUniformMatrix4fv(m_programs.uPictureViewProjection, 1, GL_FALSE, &batch.viewProjection.m[0][0]);
        } else {
            prepareDraw(batch.viewProjection, false);
        }
        ++g_work.drawCalls;
        issue(modes[batch.primitive],
              static_cast<GLsizei>(batch.primitiveCount * kPerPrimitive[batch.primitive]));
        glBindVertexArray(0);
    }

    // A draw drawn as it comes, outside a replayed frame.
    void drawQuadsNow(const Batch& batch, const DrawChoice& choice)
    {
        drawWith(batch, choice, [&](GLenum mode, GLsizei count) {
            glBindVertexArray(m_buffers.quadArray);
            glBindBuffer(GL_ARRAY_BUFFER, m_buffers.quadBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(batch.vertexCount * sizeof(KCVertex)),
                            batch.vertices);
            countUpload(batch.vertexCount * sizeof(KCVertex));
            if (batch.indices) {
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                                static_cast<GLsizeiptr>(batch.indexCount * sizeof(uint16_t)), batch.indices);
                countUpload(batch.indexCount * sizeof(uint16_t));
                glDrawElements(mode, count, GL_UNSIGNED_SHORT, nullptr);
            } else {
                glDrawArrays(mode, 0, count);
            }
        });
    }

    void drawPointsNow(const KCPointVertex* points, int count, int ringOffset, const KCMatrix& viewProjection)
    {
        // Points are always sprites here: their coordinates span the point.
        prepareDraw(viewProjection, true);
        glBindVertexArray(m_buffers.pointArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers.pointBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ringOffset * sizeof(KCPointVertex)),
                        static_cast<GLsizeiptr>(count * sizeof(KCPointVertex)), points);
        countUpload(count * sizeof(KCPointVertex));
        ++g_work.drawCalls;
        glDrawArrays(GL_POINTS, ringOffset, count);
        glBindVertexArray(0);
    }


    static void countUpload(size_t bytes)
    {
        ++g_work.uploads;
        g_work.uploadBytes += bytes;
    }

    void prepareDraw(const KCMatrix& viewProjection, bool points)
    {
        glUseProgram(m_programs.program);
        // Row-vector matrices read column-major are their own transpose,
        // which is what a column-vector shader wants.
        glUniformMatrix4fv(m_programs.uViewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
        glUniform1i(m_programs.uTextured, m_gl.texture != 0);
        glUniform1i(m_programs.uPointSprite, points);
    }

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    KCGLPrograms m_programs;
    KCGLBuffers m_buffers;
    // Where the indices begin in the replayed frame's buffer.
    size_t m_frameIndexBase = 0;
    GLuint m_sampler = 0;
    GLfloat m_maxAnisotropy = 0.0f;
    // The states the next draw is made with, and those OpenGL has.
    DrawState m_state;
    DrawState m_gl;
    bool m_glKnown = false;
    TextureFacts m_textures;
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
    ReplayPlan m_plan;
    // The scissor rectangle OpenGL has while a frame is replayed.
    Box m_scissor;
    std::vector<ReplayPlan::Step> m_steps;
    DrawList m_drawList;
    int m_drawableWidth = 0, m_drawableHeight = 0;
    // This frame's draws and the last frame's.
    RecordedFrame m_now, m_was;
    FrameComparison m_comparison;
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

GLWork glWork()
{
    return g_work;
}

void showWholePictureNext()
{
    g_showWhole = true;
}
