#include "engine/platform/KCGLBackend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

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

class GLBackend final : public KCRenderBackend {
public:
    ~GLBackend() override
    {
        if (!m_context)
            return;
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
            std::fprintf(stderr, "renderer: no window to draw in\n");
            return false;
        }
        // The OpenGL library stays loaded for the rest of the process, even
        // when the last window goes: unloading the driver leaves its
        // allocations unreachable, and a later window would load it again.
        static const bool libraryKept = SDL_GL_LoadLibrary(nullptr) == 0;
        (void)libraryKept;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) {
            std::fprintf(stderr, "renderer: cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(m_window, m_context);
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
        return true;
    }

    bool reset(int width, int height, bool) override
    {
        if (!m_context)
            return false;
        glViewport(0, 0, width, height);
        m_viewportWidth = width;
        m_viewportHeight = height;
        return true;
    }

    // OpenGL keeps its objects for the life of the context.
    DeviceState deviceState() override { return DeviceOk; }
    bool beginScene() override { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }

    bool clear(uint32_t argb) override
    {
        glClearColor(channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24));
        glClearDepth(1.0);
        glClearStencil(0);
        // The depth mask must be on for the depth clear to happen.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return glGetError() == GL_NO_ERROR;
    }

    void endScene() override {}
    void present() override { SDL_GL_SwapWindow(m_window); }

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
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        m_additive = false;
        setBlending(true);
        setFilter(FilterPoint);
        setAddressing(0);
        setAntialias(false);
    }

    void setBlending(bool on) override
    {
        m_blending = on;
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, m_additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }

    void setAdditive(bool on) override
    {
        m_additive = on;
        glBlendFunc(GL_SRC_ALPHA, m_additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }

    void setFilter(Filter filter) override
    {
        m_linear = filter != FilterPoint;
        const GLint f = filter == FilterPoint ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, f);
        glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, f);
        if (m_maxAnisotropy > 0.0f)
            glSamplerParameterf(m_sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                filter == FilterAnisotropic ? m_maxAnisotropy : 1.0f);
    }

    void setDepthTest(bool on) override
    {
        if (on)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }

    // Nothing the game draws is lit; vertex colours are used as they are.
    void setLighting(bool) override {}

    // Point sprites are drawn by drawPoints, which always takes the
    // coordinates across the point.
    void setPointSprites(bool) override {}

    void setAddressing(int mode) override
    {
        glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, (mode & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, (mode & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_R, mode ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }

    void setAntialias(bool on) override
    {
        if (on) {
            glEnable(GL_MULTISAMPLE);
            glEnable(GL_LINE_SMOOTH);
        } else {
            glDisable(GL_MULTISAMPLE);
            glDisable(GL_LINE_SMOOTH);
        }
    }

    uint32_t createTexture(int width, int height, const uint8_t* rgba) override
    {
        GLuint id = 0;
        glGenTextures(1, &id);
        if (id == 0)
            return 0;
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        const bool ok = glGetError() == GL_NO_ERROR;
        glBindTexture(GL_TEXTURE_2D, m_boundTexture);
        if (!ok) {
            glDeleteTextures(1, &id);
            return 0;
        }
        noteOpacity(id, width, height, rgba);
        m_textureSizes[id] = {width, height};
        return id;
    }

    void updateTexture(uint32_t id, int width, int height, const uint8_t* rgba) override
    {
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, m_boundTexture);
        noteOpacity(id, width, height, rgba);
    }

    void deleteTexture(uint32_t id) override
    {
        GLuint name = id;
        glDeleteTextures(1, &name);
        m_opaqueTextures.erase(id);
        m_textureSizes.erase(id);
        if (m_boundTexture == id)
            m_boundTexture = 0;
    }

    void bindTexture(uint32_t id) override
    {
        m_boundTexture = id;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, id);
    }

    void drawBatch(const Batch& batch) override
    {
        static const GLenum modes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES};
        static const int perPrimitive[] = {1, 2, 3};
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
        const int count = batch.primitiveCount * perPrimitive[batch.primitive];
        // An opaque picture at full alpha blends to exactly its own colours;
        // a software rasteriser fills it far cheaper without reading back
        // what lies under it (the full-screen backgrounds above all).
        const bool unblended = m_blending && coversOpaque(batch);
        if (unblended)
            glDisable(GL_BLEND);
        // Texels laid one to one on the pixels read the same through the
        // nearest filter as through the linear one, at a fraction of a
        // software rasteriser's cost.
        const bool nearest = m_linear && pixelAligned(batch);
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

    void drawPoints(const Points& points) override
    {
        // Points are always sprites here: their coordinates span the point.
        prepareDraw(points.viewProjection, true);
        glBindVertexArray(m_pointArray);
        glBindBuffer(GL_ARRAY_BUFFER, m_pointBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(points.ringOffset * sizeof(KCPointVertex)),
                        static_cast<GLsizeiptr>(points.count * sizeof(KCPointVertex)), points.points);
        glDrawArrays(GL_POINTS, points.ringOffset, points.count);
        glBindVertexArray(0);
    }

private:
    static float channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; }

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
    }

    // Whether every pixel the batch writes comes out at full alpha under
    // normal blending: triangles of an opaque texture with opaque vertices.
    // Whether every triangle of the batch maps the screen onto its texture
    // by a whole-texel shift (rows possibly flipped), unscaled and unturned,
    // so that each pixel centre falls on a texel centre.
    bool pixelAligned(const Batch& batch) const
    {
        if (batch.primitive != PrimTriangles || m_boundTexture == 0 || m_viewportWidth <= 0 || m_viewportHeight <= 0)
            return false;
        const auto size = m_textureSizes.find(m_boundTexture);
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
        if (batch.primitive != PrimTriangles || m_boundTexture == 0)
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
        if (m_additive || batch.primitive != PrimTriangles || m_boundTexture == 0 ||
            !m_opaqueTextures.count(m_boundTexture))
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
            std::fprintf(stderr, "renderer: shader does not compile: %s\n", log);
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
            std::fprintf(stderr, "renderer: shader program does not link\n");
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
        glUniform1i(m_uTextured, m_boundTexture != 0);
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
    GLuint m_boundTexture = 0;
    GLfloat m_maxAnisotropy = 0.0f;
    bool m_additive = false;
    bool m_blending = false;
    // Textures whose every pixel has full alpha.
    std::unordered_set<uint32_t> m_opaqueTextures;
    std::unordered_map<uint32_t, std::pair<int, int>> m_textureSizes;
    int m_viewportWidth = 0, m_viewportHeight = 0;
    bool m_linear = false;
};

} // namespace

std::unique_ptr<KCRenderBackend> createGLRenderBackend()
{
    return std::make_unique<GLBackend>();
}
