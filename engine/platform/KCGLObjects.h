#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

// The OpenGL objects the backend draws with, made in the current context.

// The shader programs the OpenGL backend draws with, built in the current
// context: the full one (vertex colour, optional texture, point sprites) and,
// where it links, the plain picture one.
struct KCGLPrograms {
    GLuint program = 0;
    GLint uViewProjection = -1, uTextured = -1, uPointSprite = -1;
    // 0 when it does not link: the full program then serves.
    GLuint pictureProgram = 0;
    GLint uPictureViewProjection = -1;

    // False (saying why on standard error) when the full program cannot be had.
    bool build();
    void destroy();
};

// The vertex arrays and buffers: quads drawn as they come (vertices and
// indices of one batch), points, and a replayed frame's draws (vertices and
// indices in one buffer).
struct KCGLBuffers {
    GLuint quadArray = 0, pointArray = 0, frameArray = 0;
    GLuint quadBuffer = 0, indexBuffer = 0, pointBuffer = 0, frameBuffer = 0;

    void build();
    void destroy();
};

// Gives the bound texture its storage and pixels. A white picture is kept
// as its alpha alone (`whiteAlpha`: one byte a pixel), and the sampler hands
// out (1, 1, 1, alpha) for it, texel for texel what its RGBA bytes would give.
void specifyBoundTexture(int width, int height, const unsigned char* pixels, bool whiteAlpha);
