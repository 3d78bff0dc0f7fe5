// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/allocator.h"

// A C library header first: it is what defines __GLIBC__ (without one the test below is
// always false and the settings are silently not made).
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarven::platform {

void tuneAllocator() {
#if defined(__GLIBC__)
    // glibc gives threads heaps ("arenas") of their own, up to eight a core. Memory freed in a
    // worker's arena stays resident there (malloc_trim gives back only the top of each heap), so
    // a text read or coloured on a pool thread and then freed kept megabytes that nothing used
    // again: after a switch to a 100k-line file the process held 3.8 to 4.1 bytes a byte of the
    // file where its heap held 2.7. Two arenas: the window's thread keeps the main one, and the
    // few workers (the mod index, the switch made ahead, the compile's reader) share the other;
    // they seldom allocate at the same instant, so sharing costs them little waiting, and what
    // one frees the next reuses. One arena alone would make the workers wait on the window's
    // thread, which allocates at every keystroke and paint.
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace tarven::platform
