// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tarven::platform {

// Sets the C library's allocator for this program's way of using memory. Called at the very
// start of main, before any thread is started (the settings are not safe to change while
// other threads allocate), and by the benchmarks before they build the window, so that they
// measure what the program does. Does nothing where the C library is not glibc.
void tuneAllocator();

} // namespace tarven::platform
