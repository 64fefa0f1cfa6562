// MP4 (H.264 and AAC) and WebM (VP9 and Opus) through libavformat and libavcodec. The frames
// keep their own times (one frame for each change of the screen, on a clock of
// milliseconds), each page pixel a square of whole video pixels: at twice the size every
// pixel covers exactly one sample of the video's halved colour planes, so that thin coloured
// lines keep their colour. The file is made in memory; the MP4's index goes before its
// data, so that a browser plays it while it loads.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>

#include "formats/media/MediaEncoders.h"
#include "formats/media/MediaParts.h"

namespace {

// One unit of a video frame's time is one millisecond, so Add can use its durations as timestamps
// without converting them.
constexpr AVRational Milliseconds{1, 1000};
// The encoder's own gop_size counts frames, and frames come only when the screen changes, so 70 of
// them can span minutes. This limit counts time instead.
constexpr std::int64_t KeyFrameMs = 10'000;

// The libraries' own words stay off the terminal; the last error among them goes into the
// message of a failed export.
std::mutex LogLock;
// Shared by every sink in the process and guarded by LogLock, as the codec's threads may log at
// the same moment.
std::string LastLogError;

// Levels grow as messages matter less, so everything above AV_LOG_ERROR (warnings, information) is
// dropped before the lock is taken. A message longer than the buffer is cut.
void KeepLogError(void* context, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(context, level, format, args, line, sizeof line, &prefix);
    std::lock_guard<std::mutex> guard(LogLock);
    LastLogError = line;
    while (!LastLogError.empty() && LastLogError.back() == '\n') LastLogError.pop_back();
}

// The code's standard text, with the last logged error in brackets if there is one. It takes
// LogLock itself, so a caller must not hold it.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::lock_guard<std::mutex> guard(LogLock);
    return LastLogError.empty() ? text : std::string(text) + " (" + LastLogError + ")";
}

// A file in memory that the muxer may seek in and read back (for the MP4's index).
struct MemoryFile {
    std::vector<Byte> Bytes;
};
// The position is kept apart from the bytes, so that two contexts can be open on one MemoryFile,
// one reading and one writing, each at its own place.
struct MemoryCursor {
    MemoryFile* File;
    std::int64_t Pos = 0;
};

// A short read is allowed, but the end must be AVERROR_EOF and not 0. With 100 bytes and Pos 90, a
// request for 64 gives 10, and the next one gives the end.
int ReadMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* c = static_cast<MemoryCursor*>(opaque);
    const std::int64_t left = static_cast<std::int64_t>(c->File->Bytes.size()) - c->Pos;
    if (left <= 0) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::int64_t>(left, size));
    std::memcpy(buffer, c->File->Bytes.data() + c->Pos, static_cast<std::size_t>(n));
    c->Pos += n;
    return n;
}

// The buffer of a write is const from libavformat 61 on.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const std::uint8_t*;
#else
using WrittenBytes = std::uint8_t*;
#endif

// Writing inside the file overwrites and keeps its length; only writing past the end makes it
// grow. With 100 bytes, 8 bytes at 40 leave 100, and 8 bytes at 96 make it 104. The pointer is
// taken after the resize, which may move the bytes.
int WriteMemory(void* opaque, WrittenBytes buffer, int size) {
    auto* c = static_cast<MemoryCursor*>(opaque);
    std::vector<Byte>& bytes = c->File->Bytes;
    const auto end = static_cast<std::size_t>(c->Pos) + static_cast<std::size_t>(size);
    if (bytes.size() < end) bytes.resize(end);
    std::memcpy(bytes.data() + c->Pos, buffer, static_cast<std::size_t>(size));
    c->Pos += size;
    return size;
}

// AVSEEK_SIZE only asks for the length and leaves the position alone. AVSEEK_FORCE is a hint that
// may be mixed into whence, so it is masked off before the comparison. A position past the end is
// accepted: a read there finds the end, a write fills the gap with zeros.
std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* c = static_cast<MemoryCursor*>(opaque);
    const auto size = static_cast<std::int64_t>(c->File->Bytes.size());
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            c->Pos = offset;
            break;
        case SEEK_CUR:
            c->Pos += offset;
            break;
        case SEEK_END:
            c->Pos = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (c->Pos < 0) c->Pos = 0;
    return c->Pos;
}

constexpr int IoBufferSize = 1 << 16;

// The context takes over the buffer once it exists; before that a failure frees it here. The
// cursor stays the caller's.
AVIOContext* OpenMemory(MemoryCursor* cursor, bool write) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!buffer) return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, IoBufferSize, write ? 1 : 0, cursor, ReadMemory,
                                         write ? WriteMemory : nullptr, SeekMemory);
    if (!io) av_free(buffer);
    return io;
}

// A context over a cursor of its own, which it owns from then on (CloseMemory frees it).
AVIOContext* OpenMemory(MemoryFile* file, bool write) {
    // The unique_ptr frees the cursor if no context can be made. On success it is released, and
    // io->opaque is then the only pointer to it.
    auto cursor = std::make_unique<MemoryCursor>(MemoryCursor{file, 0});
    AVIOContext* io = OpenMemory(cursor.get(), write);
    if (io) cursor.release();
    return io;
}

// The flush comes first, as it still writes through the cursor. The buffer is freed through
// io->buffer because libavformat may have replaced the one given at the start, and
// avio_context_free does not free it. The bytes in the MemoryFile stay.
void CloseMemory(AVIOContext* io) {
    if (!io) return;
    avio_flush(io);
    std::unique_ptr<MemoryCursor> cursor(static_cast<MemoryCursor*>(io->opaque));
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// The muxer opens the file it writes once more, to read it back: the same memory.
int OpenAgain(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
    *io = OpenMemory(static_cast<MemoryFile*>(format->opaque), (flags & AVIO_FLAG_WRITE) != 0);
    return *io ? 0 : AVERROR(ENOMEM);
}
// Must stay the partner of OpenAgain: libavformat's own closing function expects a context that it
// opened itself and would not free the cursor.
int CloseAgain(AVFormatContext*, AVIOContext* io) {
    CloseMemory(io);
    return 0;
}

// The named encoder is preferred because the options set later are written for it; otherwise any
// encoder of the same format will do. Null when there is neither.
const AVCodec* FindEncoder(const char* name, AVCodecID id) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    return codec ? codec : avcodec_find_encoder(id);
}

// The constructor opens the muxer, the encoders and the header, Add encodes a picture and the
// sound up to its end, and Finish drains the encoders and completes the file. Any failure clears
// ok_, after which Add and Finish return false at once and Error keeps the first reason.
class VideoSink : public FrameSink {
  public:
    // The last log error is cleared so that a message from an earlier export is not added to this
    // one's. A constructor cannot return a failure, so ok_ carries it to the first Add or Finish.
    explicit VideoSink(const VideoSettings& settings) : settings_(settings) {
        av_log_set_callback(KeepLogError);
        {
            std::lock_guard<std::mutex> guard(LogLock);
            LastLogError.clear();
        }
        ok_ = Open();
    }
    // Also runs after an Open that stopped halfway, so each pointer may still be null. The memory
    // context is closed by hand because avformat_free_context leaves it open; its last flush goes
    // to file_, which outlives this body.
    ~VideoSink() override {
        if (format_ && format_->pb) CloseMemory(format_->pb);
        if (format_) format_->pb = nullptr;
        avformat_free_context(format_);
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        av_frame_free(&picture_);
        av_frame_free(&sound_);
        av_packet_free(&packet_);
        sws_freeContext(scaler_);
    }
    // format_ holds the address of file_, and the raw pointers have one owner, so the object can
    // be neither copied nor moved.
    VideoSink(const VideoSink&) = delete;
    VideoSink& operator=(const VideoSink&) = delete;

    bool Add(const std::uint32_t* pixels, std::uint32_t durationMs) override {
        if (!ok_) return false;
        // The encoder may still hold the buffer of the frame before. This gives the picture a
        // buffer of its own then, so it must come before the scaler writes.
        if (av_frame_make_writable(picture_) < 0) return Fail("ffmpeg: kein Bildspeicher");
        const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(pixels)};
        const int stride[1] = {settings_.Width * 4};
        sws_scale(scaler_, source, stride, 0, settings_.Height, picture_->data, picture_->linesize);
        picture_->pts = timeMs_;
        // A key frame at least every KeyFrameMs of the show, for a player that seeks.
        const bool key = timeMs_ == 0 || timeMs_ - keyAtMs_ >= KeyFrameMs;
        // Set for every frame, as picture_ is reused; NONE leaves the choice to the encoder. With
        // frames at 0, 4000, 9000 and 12000 ms, those at 0 and 12000 are key frames, and the next
        // is forced from 22000 on.
        picture_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (key) keyAtMs_ = timeMs_;
        // The encoder may return a packet some calls later, so its duration waits here under the
        // frame's start time, which comes back as the packet's pts.
        durations_[timeMs_] = durationMs;
        timeMs_ += durationMs;
        if (!Encode(video_, videoStream_, picture_)) return false;
        // The sound follows to the end of this picture, so that the muxer need not hold back much
        // of one track while it waits for the other.
        return EncodeSoundUntil(timeMs_, false);
    }

    bool Finish(std::vector<Byte>& out) override {
        if (!ok_) return false;
        if (timeMs_ == 0) return Fail("Das Video hat kein Bild.");
        // The rest of the sound goes in before the encoders are drained, because an encoder takes
        // no more frames after the null one.
        if (!EncodeSoundUntil(timeMs_, true) || !Encode(video_, videoStream_, nullptr) ||
            (audio_ && !Encode(audio_, audioStream_, nullptr)))
            return false;
        // Here the MP4 muxer moves its index to the front and reads the file back through
        // OpenAgain.
        const int written = av_write_trailer(format_);
        if (written < 0) return Fail("ffmpeg: " + AvError(written));
        // Closing flushes up to 64 KB still in the buffer, so the bytes may be taken only
        // afterwards. The null pointer keeps the destructor from closing it again.
        CloseMemory(format_->pb);
        format_->pb = nullptr;
        out = std::move(file_.Bytes);
        return true;
    }

  private:
    // A failed step leaves nothing to go on with.
    bool Fail(const std::string& why) {
        // Hides the base class's Fail, so that each failure in this class also stops the sink.
        ok_ = false;
        return SinkError::Fail(why);
    }

    bool Open() {
        const bool mp4 = settings_.Kind == VideoKind::Mp4;
        if (avformat_alloc_output_context2(&format_, nullptr, mp4 ? "mp4" : "webm", nullptr) < 0)
            return Fail("ffmpeg kennt das Format nicht");
        // OpenAgain finds the memory through this pointer, so it and both callbacks must be set
        // before the header is written.
        format_->opaque = &file_;
        format_->io_open = OpenAgain;
        format_->io_close2 = CloseAgain;
        // The context frees this string itself, so it must come from av_strdup. OpenAgain ignores
        // the name, so no such file is opened on disk.
        format_->url = av_strdup("show");
        format_->pb = OpenMemory(&file_, true);
        packet_ = av_packet_alloc();
        if (!format_->pb || !format_->url || !packet_) return Fail("ffmpeg: kein Speicher");
        if (!OpenVideo(mp4)) return false;
        // Without samples audio_ stays null, which the later steps take as "no sound track". Both
        // streams must exist before the header is written.
        if (!settings_.Samples.empty() && !OpenSound(mp4)) return false;
        AVDictionary* options = nullptr;
        if (mp4) av_dict_set(&options, "movflags", "+faststart", 0);
        const int header = avformat_write_header(format_, &options);
        av_dict_free(&options);
        if (header < 0) return Fail("ffmpeg: " + AvError(header));
        return true;
    }

    bool OpenVideo(bool mp4) {
        const AVCodec* codec = mp4 ? FindEncoder("libx264", AV_CODEC_ID_H264)
                                   : FindEncoder("libvpx-vp9", AV_CODEC_ID_VP9);
        if (!codec)
            return Fail(mp4 ? "ffmpeg hat keinen H.264-Kodierer"
                            : "ffmpeg hat keinen VP9-Kodierer");
        video_ = avcodec_alloc_context3(codec);
        videoStream_ = avformat_new_stream(format_, nullptr);
        if (!video_ || !videoStream_) return Fail("ffmpeg: kein Speicher");
        // The halved colour planes need even sizes, which a Scale of 2 gives for any page: 720 x
        // 400 becomes 1440 x 800.
        const int w = settings_.Width * settings_.Scale, h = settings_.Height * settings_.Scale;
        video_->width = w;
        video_->height = h;
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        video_->time_base = Milliseconds;
        video_->framerate = {70, 1};  // the adapter's rate, of which blinking is a part
        video_->gop_size = 70;
        // A few threads: the frames are few, more threads only take memory (each one a
        // window of frames of its own).
        video_->thread_count = 4;
        // These four only label the colours for the player. They must agree with the conversion
        // set up for scaler_ below, or the colours shift.
        video_->colorspace = AVCOL_SPC_BT709;
        video_->color_primaries = AVCOL_PRI_BT709;
        video_->color_trc = AVCOL_TRC_BT709;
        video_->color_range = AVCOL_RANGE_MPEG;
        // Such a container keeps the codec's headers once, in its own header. The flag has to be
        // set before avcodec_open2, which produces them.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (mp4) {
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "crf", "18", 0);
        } else {
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "crf", "24", 0);
            // For VP9 a bit rate of 0 makes crf a pure quality setting; with another rate that
            // rate would be a ceiling.
            av_dict_set(&options, "b", "0", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            av_dict_set(&options, "tune-content", "screen", 0);
        }
        const int opened = avcodec_open2(video_, codec, &options);
        av_dict_free(&options);
        if (opened < 0) return Fail("ffmpeg: " + AvError(opened));
        // Only after opening does the encoder have the headers that the stream must carry.
        if (avcodec_parameters_from_context(videoStream_->codecpar, video_) < 0)
            return Fail("ffmpeg: Bildspur nicht angelegt");
        videoStream_->time_base = video_->time_base;
        picture_ = av_frame_alloc();
        if (!picture_) return Fail("ffmpeg: kein Speicher");
        picture_->format = video_->pix_fmt;
        picture_->width = w;
        picture_->height = h;
        picture_->color_range = AVCOL_RANGE_MPEG;
        picture_->colorspace = AVCOL_SPC_BT709;
        if (av_frame_get_buffer(picture_, 0) < 0) return Fail("ffmpeg: kein Bildspeicher");
        // Whole pixels: each a square of Scale x Scale, no smoothing.
        scaler_ = sws_getContext(settings_.Width, settings_.Height, AV_PIX_FMT_BGRA, w, h,
                                 AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler_) return Fail("ffmpeg: die Umrechnung der Farben fehlt");
        // The pixels use the full range (1) and the video the limited one (0): black goes from 0
        // to 16 and white from 255 to 235 in the luma plane. The last two values are contrast and
        // saturation in 16.16 fixed point, so 1 << 16 leaves them unchanged.
        sws_setColorspaceDetails(scaler_, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    bool OpenSound(bool mp4) {
        const AVCodec* codec =
            mp4 ? avcodec_find_encoder(AV_CODEC_ID_AAC) : FindEncoder("libopus", AV_CODEC_ID_OPUS);
        if (!codec)
            return Fail(mp4 ? "ffmpeg hat keinen AAC-Kodierer" : "ffmpeg hat keinen Opus-Kodierer");
        audio_ = avcodec_alloc_context3(codec);
        audioStream_ = avformat_new_stream(format_, nullptr);
        if (!audio_ || !audioStream_) return Fail("ffmpeg: kein Speicher");
        audio_->sample_rate = settings_.SampleRate;
        const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&audio_->ch_layout, &mono);
        // The samples are copied as floats without conversion, so the encoder must take floats.
        // Planar or packed makes no difference with one channel: all samples lie in data[0] either
        // way.
        audio_->sample_fmt = AV_SAMPLE_FMT_NONE;
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) audio_->sample_fmt = *f;
        if (audio_->sample_fmt == AV_SAMPLE_FMT_NONE)
            return Fail("ffmpeg: der Tonkodierer nimmt keine Gleitkommawerte");
        audio_->bit_rate = 96000;
        // One unit is one sample, so the position in Samples serves directly as the timestamp.
        audio_->time_base = {1, settings_.SampleRate};
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(audio_, codec, nullptr);
        if (opened < 0) return Fail("ffmpeg: " + AvError(opened));
        if (avcodec_parameters_from_context(audioStream_->codecpar, audio_) < 0)
            return Fail("ffmpeg: Tonspur nicht angelegt");
        audioStream_->time_base = audio_->time_base;
        sound_ = av_frame_alloc();
        if (!sound_) return Fail("ffmpeg: kein Speicher");
        sound_->format = audio_->sample_fmt;
        sound_->sample_rate = audio_->sample_rate;
        av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
        // A frame_size of 0 means that the encoder takes any number of samples; 1024 is used then,
        // here and in EncodeSoundUntil, which must agree for the copy to fit.
        sound_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
        if (av_frame_get_buffer(sound_, 0) < 0) return Fail("ffmpeg: kein Tonspeicher");
        return true;
    }

    // The samples up to the moment ms, in whole frames of the encoder; at the end the rest.
    bool EncodeSoundUntil(std::uint64_t ms, bool last) {
        if (!audio_) return true;
        const std::size_t frame =
            static_cast<std::size_t>(audio_->frame_size > 0 ? audio_->frame_size : 1024);
        // Sound longer than the show is cut at its end; shorter sound just stops. At 48000 Hz, 50
        // ms are 2400 samples: with frames of 1024 two go out and 352 wait for the next call.
        const std::size_t until = std::min(
            settings_.Samples.size(), static_cast<std::size_t>(ms * settings_.SampleRate / 1000));
        // Only the very last frame may be short, so a remainder is held back until last is set.
        while (soundPos_ < until && (until - soundPos_ >= frame || last)) {
            const std::size_t n = std::min(frame, until - soundPos_);
            if (av_frame_make_writable(sound_) < 0) return Fail("ffmpeg: kein Tonspeicher");
            sound_->nb_samples = static_cast<int>(n);
            std::memcpy(sound_->data[0], settings_.Samples.data() + soundPos_, n * sizeof(float));
            sound_->pts = static_cast<std::int64_t>(soundPos_);
            soundPos_ += n;
            if (!Encode(audio_, audioStream_, sound_)) return false;
        }
        return true;
    }

    // One frame may yield no packet, one or several, so all that are ready are fetched before the
    // next frame is sent. A null frame tells the encoder that the input has ended and brings out
    // what it still holds.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        int sent = avcodec_send_frame(codec, frame);
        if (sent < 0) return Fail("ffmpeg: " + AvError(sent));
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet_);
            // EAGAIN means that it wants more input, EOF that it is drained; both are a normal end
            // here.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (received < 0) return Fail("ffmpeg: " + AvError(received));
            if (codec == video_) {
                // Each frame lasts until the next one: the last one to the end of the show.
                auto found = durations_.find(packet_->pts);
                // Must precede the rescaling, as the keys and durations are in the encoder's
                // milliseconds.
                if (found != durations_.end()) packet_->duration = found->second;
            }
            // The muxer may have chosen another time base for the stream when it wrote the header.
            av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            // Takes over the packet's data and leaves packet_ empty for the next round.
            const int written = av_interleaved_write_frame(format_, packet_);
            if (written < 0) return Fail("ffmpeg: " + AvError(written));
        }
    }

    VideoSettings settings_;
    bool ok_ = false;
    MemoryFile file_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    // Both streams belong to format_ and are freed with it.
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::map<std::int64_t, std::int64_t> durations_;
    // The end of the frames so far, and so the start of the next one.
    std::int64_t timeMs_ = 0;
    std::int64_t keyAtMs_ = 0;
    // Samples already given to the encoder.
    std::size_t soundPos_ = 0;
};

}  // namespace

// Never null: when the libraries refuse, the first Add or Finish returns false and Error says why.
std::unique_ptr<FrameSink> MakeVideoSink(const VideoSettings& settings) {
    return std::make_unique<VideoSink>(settings);
}
