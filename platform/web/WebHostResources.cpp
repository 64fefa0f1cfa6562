// In the browser the heap is the wasm memory up to its limit, and the files live in the
// page's memory as well: both report what the heap can still grow by and has free.
#include <emscripten.h>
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

// The page keeps its own source as it was loaded (before the program changed anything in
// it) and writes it to the file; false where it has none.
EM_JS(int, web_write_player, (const char* path),
      { return Module.web.writePlayer(UTF8ToString(path)); });

std::string FindWebPlayer() {
    static const std::string path = "/tmp/presenter-player.html";
    return web_write_player(path.c_str()) ? path : std::string();
}
