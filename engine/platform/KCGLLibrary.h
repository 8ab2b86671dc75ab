#pragma once

// What the OpenGL backend keeps of the driver's library across windows, and
// how the software rasteriser is set up before the first context.

// The backend keeps the OpenGL library loaded from its first start on, for
// the windows that follow. The reference is given back before the video
// subsystem ends: the video driver's record of the library goes with the
// last reference only, and the end of the video subsystem forgets it.
void keepGLLibrary();
void releaseGLLibrary();
// Once a context is made: in the builds with the leak scan, the OpenGL
// driver stays loaded to the end of the process.
void keepDriverToTheEnd();

// Before the OpenGL driver loads (the window's creation): a software
// rasteriser runs two drawing threads, unless the user chose otherwise.
void chooseRasterizerThreads();
