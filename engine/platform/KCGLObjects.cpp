/*
 * Builds the OpenGL objects the backend draws with: two shader programs, the vertex arrays with
 * their buffers, and texture uploads. Both `build` methods must run in a current context before
 * any draw, and `destroy` must run in that same context. The attribute locations 0 to 3 in the
 * shaders are the indices that `quadAttributes` and the point setup feed. After
 * `KCGLPrograms::build`, the full program stays in use, with its sampler on texture unit 0.
 */
#include "engine/platform/KCGLObjects.h"

#include <cstddef>
#include <cstdint>

#include "engine/base/KCVertex.h"
#include "engine/base/KCLog.h"

namespace {

// Attribute 3 sets `gl_PointSize`, which only matters for points; quad draws read the constant
// that `KCGLBuffers::build` gives it.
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

// There is no vertex colour here, so this program matches the full one only for white, opaque
// vertices (texture times 1.0).
const char* kPictureFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(uTexture, vTexCoord);
}
)";

// Returns 0 on failure and deletes the shader, so a failed compile leaves nothing behind; the log
// is cut at 1023 characters.
GLuint compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer is zeroed so the log ends in a terminator even if the driver writes nothing.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        logLine("renderer: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A program of the two shaders, or 0.
GLuint link(const char* vertex, const char* fragment)
{
    // Both shaders are compiled even when the first fails, so each one logs its own error.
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
        // A link failure is not logged here; `build` logs it for the full program, and the picture
        // program is simply left at 0.
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Deleting 0 (a shader that did not compile) is no error.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// The bound vertex array reads quad vertices from the bound array buffer.
void quadAttributes()
{
    // Each attribute is read at its offset inside the interleaved `KCVertex`, one vertex every
    // `sizeof(KCVertex)` bytes.
    const GLsizei stride = sizeof(KCVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(KCVertex, x)));
    // Packed ARGB is B, G, R, A in memory.
    glEnableVertexAttribArray(1);
    // A size of GL_BGRA with normalised bytes reorders the memory B, G, R, A into (R, G, B, A) in
    // 0 to 1. For example, 0x80FF0000 gives (1, 0, 0, 0.502).
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(KCVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(KCVertex, u)));
}

} // namespace

bool KCGLPrograms::build()
{
    program = link(kVertexShader, kFragmentShader);
    if (!program) {
        logLine("renderer: shader program does not link");
        return false;
    }
    // `glUniform` acts on the program in use, so each program is bound before its uniforms are
    // set. The sampler stays on unit 0 from then on.
    glUseProgram(program);
    uViewProjection = glGetUniformLocation(program, "uViewProjection");
    uTextured = glGetUniformLocation(program, "uTextured");
    uPointSprite = glGetUniformLocation(program, "uPointSprite");
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    pictureProgram = link(kPictureVertexShader, kPictureFragmentShader);
    if (pictureProgram) {
        glUseProgram(pictureProgram);
        uPictureViewProjection = glGetUniformLocation(pictureProgram, "uViewProjection");
        glUniform1i(glGetUniformLocation(pictureProgram, "uTexture"), 0);
        // The full program is left in use on return.
        glUseProgram(program);
    }
    return true;
}

void KCGLPrograms::destroy()
{
    // Deleting 0 is ignored, and the names are zeroed so a second `destroy` deletes nothing.
    glDeleteProgram(program);
    glDeleteProgram(pictureProgram);
    program = pictureProgram = 0;
}

void KCGLBuffers::build()
{
    glGenVertexArrays(1, &quadArray);
    glGenVertexArrays(1, &pointArray);
    glGenVertexArrays(1, &frameArray);
    glGenBuffers(1, &quadBuffer);
    glGenBuffers(1, &indexBuffer);
    glGenBuffers(1, &pointBuffer);
    glGenBuffers(1, &frameBuffer);

    glBindVertexArray(quadArray);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    // Room for 8192 vertices. The index buffer holds (8192 - 2) * 6 = 49140 uint16 indices, which
    // is 98280 bytes.
    glBufferData(GL_ARRAY_BUFFER, 8192 * sizeof(KCVertex), nullptr, GL_DYNAMIC_DRAW);
    // The element-array binding is part of the vertex array's state, so `quadArray` keeps
    // `indexBuffer`.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (8192 - 2) * 6 * sizeof(uint16_t), nullptr, GL_DYNAMIC_DRAW);
    quadAttributes();
    // A replayed frame's vertices and indices share one buffer.
    glBindVertexArray(frameArray);
    glBindBuffer(GL_ARRAY_BUFFER, frameBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameBuffer);
    quadAttributes();
    // Quads have no point size of their own.
    glVertexAttrib1f(3, 1.0f);

    // No texture coordinates are given for points: the fragment shader takes `gl_PointCoord` when
    // `uPointSprite` is set.
    glBindVertexArray(pointArray);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer);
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
    // Unbinding keeps later buffer binds from changing `pointArray`.
    glBindVertexArray(0);
}

void KCGLBuffers::destroy()
{
    GLuint buffers[4] = {quadBuffer, indexBuffer, pointBuffer, frameBuffer};
    // The names are not reset here; a zero name among them is ignored.
    glDeleteBuffers(4, buffers);
    GLuint arrays[3] = {quadArray, pointArray, frameArray};
    glDeleteVertexArrays(3, arrays);
}

void specifyBoundTexture(int width, int height, const unsigned char* pixels, bool whiteAlpha)
{
    // Rows are read without padding. An R8 row of width 3 is 3 bytes, which is not a multiple of
    // the default 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (whiteAlpha) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Swizzle is texture state, so both branches set it; a reused texture must not keep the
        // other branch's mapping.
        static const GLint kWhiteAlpha[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, kWhiteAlpha);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        static const GLint kAsStored[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, kAsStored);
    }
}
