// In the browser the heap is the wasm memory up to its limit, and the files live in the
// page's memory as well: both report what the heap can still grow by and has free.
#include <emscripten/heap.h>
#include <malloc.h>
#include <unistd.h>

#include "platform/HostResources.h"

std::int64_t AvailableMemoryBytes() {
    auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    auto max = static_cast<std::uintptr_t>(emscripten_get_heap_max());
    struct mallinfo info = mallinfo();
    std::int64_t room = max > top ? static_cast<std::int64_t>(max - top) : 0;
    return room + static_cast<std::int64_t>(info.fordblks);
}

std::int64_t AvailableDiskBytes() {
    return AvailableMemoryBytes();
}
