// SPDX-License-Identifier: GPL-3.0-or-later
// Starts threads that all allocate at once and prints how many heaps the C library then has:
// with the program's allocator settings made first ("tuned"), or without them ("untuned").
#include "platform/allocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <barrier>
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    if (argc > 1 && std::strcmp(argv[1], "tuned") == 0)
        tarven::platform::tuneAllocator();
    constexpr int threads = 8;
    // Every thread holds its block until all have allocated, so that none can take over the
    // heap of one that has finished.
    std::barrier allocated(threads);
    std::vector<std::thread> started;
    for (int i = 0; i < threads; ++i)
        started.emplace_back([&allocated] {
            void* block = std::malloc(4096);
            allocated.arrive_and_wait();
            std::free(block);
        });
    for (std::thread& thread : started)
        thread.join();
    char* report = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&report, &size);
    malloc_info(0, out);
    std::fclose(out);
    int heaps = 0;
    for (const char* at = report; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++heaps;
    std::free(report);
    std::printf("%d\n", heaps);
    return 0;
#else
    (void)argc;
    (void)argv;
    std::printf("no glibc\n");
    return 0;
#endif
}
