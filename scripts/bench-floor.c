/* The floor under the game's costs: the least a program built on the same
 * libraries (SDL2 window and events, OpenGL 3.3 through the same driver,
 * OpenAL Soft with a context and a playing source) spends for the same
 * screen work, measured by scripts/bench.sh beside the game and the peer.
 *
 * It starts like the game (window, GL context, sound device and context),
 * shows a first picture of a full-window background with the green mark the
 * bench looks for, then waits for events. While a button is held, each
 * pointer move over the board redraws what the game redraws for it: the
 * strip of the old and the new lit column (the clue strip and the board,
 * with the same margins), laid as the game lays it (the opaque background,
 * a blended board picture, a blended highlight), and shows only that strip.
 * It holds no game data: no pictures beyond those three, no fonts, no XML.
 *
 * With "cell" it redraws only the cell under the pointer: the least any
 * program on these libraries can show for a stroke's step.
 *
 *   bench-floor CELLS-A-SIDE CELL-SIZE CENTRE-X CENTRE-Y CLUE-STRIP-HEIGHT [cell]
 */
#define GL_GLEXT_PROTOTYPES 1
#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { W = 1024, H = 768 };

static const char *vertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 1) in vec2 aTexCoord;\n"
    "out vec2 vTexCoord;\n"
    "void main() { gl_Position = vec4(aPosition.x / 512.0 - 1.0, 1.0 - aPosition.y / 384.0, 0.0, 1.0);\n"
    "              vTexCoord = aTexCoord; }\n";
static const char *fragmentSource =
    "#version 330 core\n"
    "in vec2 vTexCoord;\n"
    "uniform sampler2D uTexture;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = texture(uTexture, vTexCoord); }\n";

static GLuint texture(int w, int h, uint32_t (*colour)(int, int))
{
    uint32_t *pixels = malloc((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[y * w + x] = colour(x, y);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
    return id;
}

/* RGBA in memory order. */
static uint32_t background(int x, int y) { return 0xFF000000u | (uint32_t)(200 + y % 40) << 16 | (uint32_t)(210 + x % 30) << 8 | 220u; }
static uint32_t paper(int x, int y) { return (x < 2 || y < 2) ? 0x80707070u : 0xF0E8F4F8u; }
static uint32_t light(int x, int y) { (void)x; (void)y; return 0x50E0A060u; }
static uint32_t green(int x, int y) { (void)x; (void)y; return 0xFF30C030u; }

static void quad(GLuint tex, float x0, float y0, float x1, float y1, float u1, float v1)
{
    const float v[] = {x0, y0, 0, 0, x1, y0, u1, 0, x1, y1, u1, v1, x0, y0, 0, 0, x1, y1, u1, v1, x0, y1, 0, v1};
    glBindTexture(GL_TEXTURE_2D, tex);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

typedef void (*CopySubBuffer)(Display *, GLXDrawable, int, int, int, int);

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: bench-floor CELLS-A-SIDE CELL-SIZE CENTRE-X CENTRE-Y CLUE-STRIP-HEIGHT [cell]\n");
        return 2;
    }
    const int cells = atoi(argv[1]), cell = atoi(argv[2]), cx = atoi(argv[3]), cy = atoi(argv[4]);
    const int left = cx - cells * cell / 2, top = cy - cells * cell / 2;
    /* The game's column strip: its clue strip above the board, the board,
     * and 3 px of margin at either end. */
    const int cellOnly = argc > 6 && strcmp(argv[6], "cell") == 0;
    int stripTop = top - atoi(argv[5]) - 3, stripBottom = top + cells * cell + 3;

    /* The driver's threads as the game sets them. */
    setenv("LP_NUM_THREADS", "2", 0);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window *window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(0);
    CopySubBuffer copy = (CopySubBuffer)glXGetProcAddressARB((const GLubyte *)"glXCopySubBufferMESA");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window, &info);

    /* Sound as the game holds it: a device, a context and a playing source. */
    ALCdevice *device = alcOpenDevice(NULL);
    ALCcontext *sound = device ? alcCreateContext(device, NULL) : NULL;
    if (sound) {
        alcMakeContextCurrent(sound);
        static int16_t silence[4410];
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_STEREO16, silence, sizeof silence, 44100);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, (ALint)buffer);
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcePlay(source);
    }

    GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(shaders[0], 1, &vertexSource, NULL);
    glShaderSource(shaders[1], 1, &fragmentSource, NULL);
    GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        glCompileShader(shaders[i]);
        glAttachShader(program, shaders[i]);
    }
    glLinkProgram(program);
    glUseProgram(program);
    GLuint array = 0, buffer = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 24 * sizeof(float), NULL, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void *)0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), (void *)(2 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const GLuint back = texture(W, H, background), board = texture(cell * 5 + 4, cell * 5 + 4, paper),
                 lit = texture(16, 16, light), mark = texture(16, 16, green);
    const float boardSide = (float)(cells * cell);

    /* The first picture: the background and the mark where the game's title
     * has its first button. */
    glViewport(0, 0, W, H);
    quad(back, 0, 0, W, H, 1, 1);
    quad(mark, 400, 330, 620, 390, 1, 1);
    SDL_GL_SwapWindow(window);

    int held = 0, column = -1;
    for (SDL_Event e; SDL_WaitEvent(&e);) {
        if (e.type == SDL_QUIT)
            break;
        if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            held = e.type == SDL_MOUSEBUTTONDOWN;
            continue;
        }
        if (e.type != SDL_MOUSEMOTION || !held)
            continue;
        const int x = e.motion.x, y = e.motion.y;
        if (x < left || y < top || x >= left + cells * cell || y >= top + cells * cell)
            continue;
        const int now = (x - left) / cell;
        if (now == column)
            continue;
        int from = column < 0 || column > now ? now : column, to = column > now ? column : now;
        column = now;
        if (cellOnly) {
            const int row = (y - top) / cell;
            from = to = now;
            stripTop = top + row * cell;
            stripBottom = stripTop + cell;
        }
        const int margin = cellOnly ? 0 : 3;
        const int x0 = left + from * cell - margin, x1 = left + (to + 1) * cell + margin;
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, H - stripBottom, x1 - x0, stripBottom - stripTop);
        glDisable(GL_BLEND);
        quad(back, 0, 0, W, H, 1, 1);
        glEnable(GL_BLEND);
        quad(board, (float)left, (float)top, left + boardSide, top + boardSide, boardSide / (cell * 5 + 4),
             boardSide / (cell * 5 + 4));
        if (!cellOnly)
            quad(lit, (float)(left + now * cell), (float)stripTop + 3, (float)(left + (now + 1) * cell),
                 (float)stripBottom - 3, 1, 1);
        glDisable(GL_SCISSOR_TEST);
        if (copy && info.subsystem == SDL_SYSWM_X11)
            copy(info.info.x11.display, info.info.x11.window, x0, H - stripBottom, x1 - x0, stripBottom - stripTop);
        else
            SDL_GL_SwapWindow(window);
    }
    if (sound) {
        alcMakeContextCurrent(NULL);
        alcDestroyContext(sound);
    }
    if (device)
        alcCloseDevice(device);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
