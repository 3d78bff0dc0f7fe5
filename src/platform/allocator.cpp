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
    // worker's arena stays resident there, so a text read or coloured on a pool thread and then
    // freed kept megabytes that nothing used again: after a switch to a 100k-line file the
    // process held 3.8 to 4.1 bytes a byte of the file where its heap held 2.7. One arena, the
    // main heap, for every thread: what a worker frees the window's thread reuses, and the
    // trim gives it back. Two arenas (the window's thread on one, the workers sharing the
    // other) still held 3.8 bytes a byte in three switches of five. The workers are few (the mod
    // index, the switch made ahead, the compile's reader) and their small blocks come from
    // glibc's per-thread cache without the arena's lock, so sharing costs the window's thread
    // no measurable time.
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace tarven::platform
