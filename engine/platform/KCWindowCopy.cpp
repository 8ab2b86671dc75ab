/*
 * Finds the GLX_MESA_copy_sub_buffer entry point for the current GLX context, then calls it to
 * copy a back-buffer rectangle to the window. start must run while the context is current and
 * before show. show uses whichever display and drawable are current when it is called.
 */
#include "engine/platform/KCWindowCopy.h"

#include <GL/glx.h>

#include <cstring>

namespace {
using CopyFunction = void (*)(Display*, GLXDrawable, int, int, int, int);
}

bool KCWindowCopy::start()
{
    // The reset comes first, so a failed start leaves available() false even after an earlier
    // success.
    m_copy = nullptr;
    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    if (!display || !context)
        return false; // not a GLX context (EGL, an offscreen driver)
    int screen = 0;
    if (glXQueryContext(display, context, GLX_SCREEN, &screen) != Success)
        return false;
    const char* extensions = glXQueryExtensionsString(display, screen);
    // A name inside another one's does not count.
    const char* name = "GLX_MESA_copy_sub_buffer";
    const size_t length = std::strlen(name);
    // Each match must be bounded by blanks or the string's ends. The search resumes just past a
    // rejected match.
    for (const char* at = extensions; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) {
            m_copy = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
            break;
        }
    }
    return m_copy != nullptr;
}

void KCWindowCopy::show(int x, int y, int width, int height) const
{
    if (!m_copy || width <= 0 || height <= 0)
        return;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // With no current drawable, nothing is copied.
    if (display && drawable)
        reinterpret_cast<CopyFunction>(m_copy)(display, drawable, x, y, width, height);
}
