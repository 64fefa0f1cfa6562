// Animated GIF through giflib. Every frame after the first is only the rectangle that
// changed, written in the smaller of two forms: with its own pixels, or with the pixels that
// stay as they were made transparent (long runs of one index pack well). The colours are
// exactly the frame's own: the colours of the first frame as the file's table, a table of
// the rectangle's own colours where that is smaller or where it shows other colours. No
// colour is approximated, nothing is dithered.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "formats/media/MediaEncoders.h"
#include "formats/media/MediaParts.h"

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<Byte>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

int BitsFor(std::size_t colours) {
    int bits = 1;
    while ((std::size_t{1} << bits) < colours) ++bits;
    return bits;
}

struct Rect {
    int X = 0, Y = 0, W = 0, H = 0;
};

// One frame ready to be written: its rectangle's colour indices into its table.
struct GifImage {
    Rect Area;
    std::vector<Byte> Indices;
    std::vector<std::uint32_t> Table;  // empty: the file's table
    int Transparent = -1;
};

using GifFile = std::unique_ptr<GifFileType, void (*)(GifFileType*)>;
// The colour table of the image written last: giflib 5.2.1 forgets it without freeing it
// when the next image has none, so it goes before every image and at the end.
void DropImageTable(GifFileType* gif) {
    if (!gif->Image.ColorMap) return;
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
}

void CloseGif(GifFileType* gif) {
    DropImageTable(gif);
    int error = 0;
    EGifCloseFile(gif, &error);
}

GifFile OpenGif(std::vector<Byte>& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
    return GifFile(gif, CloseGif);
}

using ColourMap = std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)>;
ColourMap MakeMap(const std::vector<std::uint32_t>& colours) {
    const int size = 1 << BitsFor(colours.size());
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours.size(); ++i)
        entries[i] = {static_cast<GifByteType>(colours[i] >> 16),
                      static_cast<GifByteType>(colours[i] >> 8),
                      static_cast<GifByteType>(colours[i])};
    return ColourMap(GifMakeMapObject(size, entries.data()), GifFreeMapObject);
}

bool PutImage(GifFileType* gif, const GifImage& image, std::uint32_t delayCs) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delayCs);
    control.TransparentColor = image.Transparent < 0 ? NO_TRANSPARENT_COLOR : image.Transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) return false;
    ColourMap local(nullptr, GifFreeMapObject);
    if (!image.Table.empty()) local = MakeMap(image.Table);
    DropImageTable(gif);
    if (EGifPutImageDesc(gif, image.Area.X, image.Area.Y, image.Area.W, image.Area.H, false,
                         local.get()) == GIF_ERROR)
        return false;
    std::vector<GifPixelType> row(static_cast<std::size_t>(image.Area.W));
    for (int y = 0; y < image.Area.H; ++y) {
        std::memcpy(row.data(), image.Indices.data() + static_cast<std::size_t>(y) * image.Area.W,
                    row.size());
        if (EGifPutLine(gif, row.data(), image.Area.W) == GIF_ERROR) return false;
    }
    return true;
}

// The bytes a frame would take, measured by writing it alone.
std::size_t SizeOf(const GifImage& image, int width, int height) {
    std::vector<Byte> bytes;
    GifFile gif = OpenGif(bytes);
    ColourMap map = MakeMap({0, 0});
    if (!gif || EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR ||
        !PutImage(gif.get(), image, 2))
        return ~std::size_t{0};
    gif.reset();
    return bytes.size();
}

class GifSink : public FrameSink {
  public:
    GifSink(int width, int height)
        : width_(width),
          height_(height),
          canvas_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    bool Add(const std::uint32_t* pixels, std::uint32_t durationMs) override {
        const std::size_t count = canvas_.size();
        if (started_ && std::equal(pixels, pixels + count, canvas_.begin(),
                                   [](std::uint32_t a, std::uint32_t b) {
                                       return (a & 0xFFFFFF) == (b & 0xFFFFFF);
                                   })) {
            pendingEndMs_ += durationMs;  // nothing to see changes: the frame before lasts on
            return true;
        }
        if (started_ && !WritePending()) return false;
        if (!Prepare(pixels)) return false;
        std::transform(pixels, pixels + count, canvas_.begin(),
                       [](std::uint32_t p) { return p & 0xFFFFFF; });
        pendingStartMs_ = pendingEndMs_;
        pendingEndMs_ += durationMs;
        started_ = true;
        return true;
    }

    bool Finish(std::vector<Byte>& out) override {
        if (!started_) return Fail("Die Animation hat kein Bild.");
        if (!WritePending()) return false;
        gif_.reset();
        out = std::move(bytes_);
        return true;
    }

  private:
    // The indices of the rectangle's pixels in a table of their colours.
    bool Index(const std::uint32_t* pixels, const Rect& r, const std::vector<Byte>* keep,
               std::vector<std::uint32_t>& table, std::vector<Byte>& indices, int& transparent) {
        std::unordered_map<std::uint32_t, Byte> known;
        table.clear();
        transparent = -1;
        if (keep) {
            transparent = 0;
            table.push_back(0);  // the slot that shows what was there
        }
        indices.resize(static_cast<std::size_t>(r.W) * static_cast<std::size_t>(r.H));
        std::size_t k = 0;
        std::uint32_t lastColour = 0xFFFFFFFF;
        Byte lastIndex = 0;
        for (int y = r.Y; y < r.Y + r.H; ++y)
            for (int x = r.X; x < r.X + r.W; ++x, ++k) {
                const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
                if (keep && (*keep)[at]) {
                    indices[k] = 0;
                    continue;
                }
                const std::uint32_t c = pixels[at] & 0xFFFFFF;
                if (c != lastColour) {
                    auto found = known.find(c);
                    if (found == known.end()) {
                        if (table.size() == 256) return Fail("Ein Bild hat mehr als 256 Farben.");
                        found = known.emplace(c, static_cast<Byte>(table.size())).first;
                        table.push_back(c);
                    }
                    lastColour = c;
                    lastIndex = found->second;
                }
                indices[k] = lastIndex;
            }
        return true;
    }

    // The same indices in the file's table, where it has every colour of the rectangle.
    bool InGlobal(GifImage& image) const {
        std::array<int, 256> to{};
        for (std::size_t i = 0; i < image.Table.size(); ++i) {
            if (static_cast<int>(i) == image.Transparent) continue;
            auto found = std::find(global_.begin(), global_.end(), image.Table[i]);
            if (found == global_.end()) return false;
            to[i] = static_cast<int>(found - global_.begin());
        }
        int transparent = -1;
        if (image.Transparent >= 0) {
            if (global_.size() >= (std::size_t{1} << globalBits_)) return false;  // no slot free
            transparent = static_cast<int>(global_.size());
            to[static_cast<std::size_t>(image.Transparent)] = transparent;
        }
        for (Byte& b : image.Indices) b = static_cast<Byte>(to[b]);
        image.Table.clear();
        image.Transparent = transparent;
        return true;
    }

    bool Prepare(const std::uint32_t* pixels) {
        if (!started_) return PrepareFirst(pixels);
        // The rectangle around every pixel that changes.
        Rect r{width_, height_, 0, 0};
        int right = -1, bottom = -1;
        std::vector<Byte> keep(canvas_.size(), 0);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
                if ((pixels[at] & 0xFFFFFF) == canvas_[at]) {
                    keep[at] = 1;
                    continue;
                }
                r.X = std::min(r.X, x);
                r.Y = std::min(r.Y, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        r.W = right - r.X + 1;
        r.H = bottom - r.Y + 1;
        std::vector<GifImage> candidates(2);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            GifImage& c = candidates[i];
            c.Area = r;
            if (!Index(pixels, r, i == 1 ? &keep : nullptr, c.Table, c.Indices, c.Transparent))
                return false;
        }
        // Each also in the file's table, where that holds its colours.
        for (std::size_t i = 0, n = candidates.size(); i < n; ++i) {
            GifImage global = candidates[i];
            if (InGlobal(global)) candidates.push_back(std::move(global));
        }
        std::size_t best = 0, bestSize = ~std::size_t{0};
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::size_t size = SizeOf(candidates[i], width_, height_);
            if (size < bestSize) {
                best = i;
                bestSize = size;
            }
        }
        pending_ = std::move(candidates[best]);
        return true;
    }

    bool PrepareFirst(const std::uint32_t* pixels) {
        GifImage first;
        first.Area = {0, 0, width_, height_};
        if (!Index(pixels, first.Area, nullptr, first.Table, first.Indices, first.Transparent))
            return false;
        global_ = first.Table;
        globalBits_ = BitsFor(global_.size());
        first.Table.clear();
        gif_ = OpenGif(bytes_);
        if (!gif_) return Fail("giflib kann keine Datei anlegen.");
        EGifSetGifVersion(gif_.get(), true);
        ColourMap map = MakeMap(global_);
        if (EGifPutScreenDesc(gif_.get(), width_, height_, 8, 0, map.get()) == GIF_ERROR)
            return Fail("giflib: Kopf nicht geschrieben");
        // Played again and again, as animations are.
        static const GifByteType Loop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif_.get(), 3, Loop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_.get()) == GIF_ERROR)
            return Fail("giflib: Wiederholung nicht geschrieben");
        pending_ = std::move(first);
        return true;
    }

    bool WritePending() {
        // Delays in hundredths from the rounded moments, so that they add up to the show.
        const auto cs = [](std::uint64_t ms) { return (ms + 5) / 10; };
        std::uint64_t delay = cs(pendingEndMs_) - cs(pendingStartMs_);
        delay = std::clamp<std::uint64_t>(delay, ShortestGifDelayMs / 10, 65535);
        if (!PutImage(gif_.get(), pending_, static_cast<std::uint32_t>(delay)))
            return Fail("giflib: ein Bild wurde nicht geschrieben");
        return true;
    }

    int width_, height_;
    std::vector<std::uint32_t> canvas_;  // what the file shows after the frames so far
    std::vector<std::uint32_t> global_;
    int globalBits_ = 1;
    std::vector<Byte> bytes_;
    GifFile gif_{nullptr, CloseGif};
    bool started_ = false;
    GifImage pending_;
    std::uint64_t pendingStartMs_ = 0, pendingEndMs_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> MakeGifSink(int width, int height) {
    return std::make_unique<GifSink>(width, height);
}
