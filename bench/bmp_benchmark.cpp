// The picture display against SDL_LoadBMP: time to get a 640x480 4-bit file into the
// 16-colour frame (colour indices and 6-bit colour registers), file reading included.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "runner/Bmp.h"
#include "tests/runner/BmpFixtures.h"

namespace {

const std::string& PictureFile() {
    static const std::string path = [] {
        std::string p =
            (std::filesystem::temp_directory_path() / "bmp_benchmark_640x480x4.bmp").string();
        BmpRecipe recipe;
        recipe.pixel = [](int x, int y) { return (x * 7 / 13 + y / 5 + (x ^ y)) % 16; };
        WriteFile(p, MakeBmp(recipe));
        return p;
    }();
    return path;
}

void BM_ShowBmp(benchmark::State& state) {
    ResetConsole();
    InstallBackend(std::make_unique<HeadlessBackend>());
    const std::string& path = PictureFile();
    for (auto _ : state) {
        if (!ShowBmp(path)) state.SkipWithError("picture refused");
        benchmark::DoNotOptimize(Graphics().Pixels.data());
    }
    SetTextMode();
}
BENCHMARK(BM_ShowBmp)->Unit(benchmark::kMicrosecond);

// The same result through SDL: load, then copy the 8-bit indices and the palette (as
// 6-bit components) into a frame like ours.
void BM_SdlLoadBmpToFrame(benchmark::State& state) {
    const std::string& path = PictureFile();
    static GraphicsState frame;
    for (auto _ : state) {
        SDL_Surface* s = SDL_LoadBMP(path.c_str());
        if (!s || s->format->BitsPerPixel != 8) {
            state.SkipWithError("SDL could not load the picture as 8-bit indices");
            if (s) SDL_FreeSurface(s);
            break;
        }
        const auto* pixels = static_cast<const Byte*>(s->pixels);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(frame.Pixels.data() + y * GraphicsWidth, pixels + y * s->pitch,
                        GraphicsWidth);
        for (int i = 0; i < 16 && i < s->format->palette->ncolors; ++i) {
            const SDL_Color& c = s->format->palette->colors[i];
            frame.ColourRegisters[i] = {static_cast<Byte>(c.r >> 2), static_cast<Byte>(c.g >> 2),
                                        static_cast<Byte>(c.b >> 2)};
        }
        benchmark::DoNotOptimize(frame.Pixels.data());
        SDL_FreeSurface(s);
    }
    // Both roads must give the same frame.
    ResetConsole();
    InstallBackend(std::make_unique<HeadlessBackend>());
    if (!ShowBmp(path) || Graphics().Pixels != frame.Pixels ||
        Graphics().ColourRegisters != frame.ColourRegisters)
        state.SkipWithError("the frames differ");
    SetTextMode();
}
BENCHMARK(BM_SdlLoadBmpToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
