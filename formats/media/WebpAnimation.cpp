// Animated WebP through libwebp's animation encoder, lossless: every pixel as the page
// shows it. The encoder itself keeps only what changed from one frame to the next.
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>

#include "formats/media/MediaEncoders.h"
#include "formats/media/MediaParts.h"

namespace {

// The effort of the lossless coding, 0..9: 6 packs text pages nearly as small as 9 does,
// several times faster.
constexpr int LosslessLevel = 6;

// Collects frames through Add and writes the whole file in Finish. Both return false through Fail
// when libwebp refuses. The encoder belongs to this object from constructor to destructor, which
// is why copying is deleted: two owners would delete it twice.
class WebpSink : public FrameSink {
  public:
    WebpSink(int width, int height) : width_(width), height_(height) {
        WebPAnimEncoderOptions options;
        // A constructor cannot return failure, so encoder_ stays null here, and Add and Finish
        // each test it before use.
        if (!WebPAnimEncoderOptionsInit(&options)) return;
        options.anim_params.loop_count = 0;  // again and again
        options.anim_params.bgcolor = 0xFF000000;
        // Keeps the encoder from choosing lossy coding for single frames.
        options.allow_mixed = 0;
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        WebPConfigInit(&config_);
        WebPConfigLosslessPreset(&config_, LosslessLevel);
        config_.lossless = 1;
        config_.exact = 1;
    }
    ~WebpSink() override {
        if (encoder_) WebPAnimEncoderDelete(encoder_);
    }
    WebpSink(const WebpSink&) = delete;
    WebpSink& operator=(const WebpSink&) = delete;

    bool Add(const std::uint32_t* pixels, std::uint32_t durationMs) override {
        if (!encoder_) return Fail("libwebp kann keine Animation anlegen.");
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) return Fail("libwebp: falsche Version");
        // Set before WebPPictureAlloc, which reads it to decide between an ARGB buffer and YUV
        // planes; the loop below writes to argb.
        picture.use_argb = 1;
        picture.width = width_;
        picture.height = height_;
        if (!WebPPictureAlloc(&picture)) return Fail("libwebp: kein Speicher für ein Bild");
        // libwebp's pixels are 0xAARRGGBB words as well; every one opaque.
        for (int y = 0; y < height_; ++y) {
            // The source rows lie width_ pixels apart, the picture's rows argb_stride apart, so
            // each row is copied by itself.
            const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * width_;
            std::transform(from, from + width_,
                           picture.argb + static_cast<std::size_t>(y) * picture.argb_stride,
                           [](std::uint32_t p) { return p | 0xFF000000u; });
        }
        // libwebp takes the time a frame begins, not how long it lasts. Frames of 100 and 50 ms go
        // in at 0 and 100, and Finish closes the animation at 150.
        const bool added = WebPAnimEncoderAdd(encoder_, &picture, timestampMs_, &config_);
        // Freed before the result is tested, so that the failing path releases the picture too.
        WebPPictureFree(&picture);
        if (!added) return Fail(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_));
        timestampMs_ += static_cast<int>(durationMs);
        ++frames_;
        return true;
    }

    bool Finish(std::vector<Byte>& out) override {
        if (!encoder_) return Fail("libwebp kann keine Animation anlegen.");
        if (frames_ == 0) return Fail("Die Animation hat kein Bild.");
        WebPData data;
        WebPDataInit(&data);
        // The null frame marks the end: its timestamp gives the last picture its duration. It has
        // to come before the assembling.
        if (!WebPAnimEncoderAdd(encoder_, nullptr, timestampMs_, nullptr) ||
            !WebPAnimEncoderAssemble(encoder_, &data))
            return Fail(std::string("libwebp: ") + WebPAnimEncoderGetError(encoder_));
        // The assembled bytes belong to libwebp; they are copied out before WebPDataClear releases
        // them.
        out.assign(data.bytes, data.bytes + data.size);
        WebPDataClear(&data);
        return true;
    }

  private:
    int width_, height_;
    WebPAnimEncoder* encoder_ = nullptr;
    WebPConfig config_{};
    int timestampMs_ = 0;
    int frames_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> MakeWebpSink(int width, int height) {
    return std::make_unique<WebpSink>(width, height);
}
