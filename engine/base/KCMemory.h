#pragma once

namespace KCMemory {

// Hands the heap's free pages back to the system. Loading builds and drops
// much more than a running screen keeps (decoded pictures on their way to
// the graphics driver, parsed descriptions, archive bytes); the allocator
// keeps those freed pages mapped and counted as the process's own until it
// is asked to give them back. Worth calling after such a burst, never per
// frame: it walks the whole heap. False where the C library has no way to
// be asked.
bool returnFreedMemory();

} // namespace KCMemory
