#pragma once

// Shows part of an OpenGL window's back buffer without swapping buffers, where
// the window system offers it: the back buffer then keeps its picture from
// one frame to the next, and a frame only draws and shows what changed.
class KCWindowCopy {
public:
    // Whether the current context can: a GLX context whose display offers
    // the copy. Without it nothing is copied.
    bool start();
    bool available() const { return m_copy != nullptr; }
    // Shows the rectangle (window pixels, rows from the bottom) of the
    // current context's back buffer.
    void show(int x, int y, int width, int height) const;

private:
    // The window system's copy function.
    void (*m_copy)() = nullptr;
};
