// The encoders of the exports that play and of the PDF, each through the library made for
// it (giflib, libwebp's animation encoder, libavformat and libavcodec, cairo). They live in
// a module of their own that the program loads only when such an export runs
// (project/MediaModule.h), so that no other start of the program maps these libraries.
// Pure over memory: frames and samples in, the file's bytes out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

// What every encoder keeps: why its last step failed (German, UTF-8).
class SinkError {
  public:
    std::string Error() const { return error_; }

  protected:
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }

  private:
    std::string error_;
};

// An animation or a video, fed one frame at a time: pixels are width x height words
// 0xAARRGGBB, row by row (alpha is not kept); each frame is shown for durationMs.
class FrameSink : public SinkError {
  public:
    virtual ~FrameSink() = default;
    virtual bool Add(const std::uint32_t* pixels, std::uint32_t durationMs) = 0;
    // The whole file; false (with Error) when the library refused.
    virtual bool Finish(std::vector<Byte>& out) = 0;
};

// The smallest GIF delay browsers keep as it is (they show 10 ms and less as 100 ms).
inline constexpr std::uint32_t ShortestGifDelayMs = 20;

enum class VideoKind { Mp4, WebM };  // H.264 and AAC, VP9 and Opus

struct VideoSettings {
    VideoKind Kind = VideoKind::Mp4;
    int Width = 0, Height = 0;  // of the frames given
    int Scale = 2;              // every pixel a square of Scale x Scale in the video
    // The sound: mono samples at SampleRate from the first frame on; empty: no audio track.
    int SampleRate = 48000;
    std::vector<float> Samples;
};

// One page of a PDF: its picture, and the text a reader finds on it (rows of UTF-8, each
// placed at its column; empty for a page that shows a picture).
struct PdfTextRun {
    int Col, Row;  // 1-based cell of the first character
    std::string Utf8;
};
struct PdfPage {
    int Number = 0;  // the page's number in the project, written under it on a handout
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    int CellWidth = 9, CellHeight = 16;  // the text grid over the picture
    std::vector<PdfTextRun> Text;
};
struct PdfSettings {
    int PagesPerSheet = 0;  // 0: one PDF page for each page, as large as its picture
    std::string Title;      // UTF-8, the document's title
};
// A PDF, fed one page at a time (the pages of a long project need not all be in memory).
class PdfSink : public SinkError {
  public:
    virtual ~PdfSink() = default;
    virtual bool Add(const PdfPage& page) = 0;
    virtual bool Finish(std::vector<Byte>& out) = 0;
};

struct MediaEncoders {
    std::unique_ptr<FrameSink> (*Gif)(int width, int height);
    std::unique_ptr<FrameSink> (*Webp)(int width, int height);
    std::unique_ptr<FrameSink> (*Video)(const VideoSettings& settings);
    std::unique_ptr<PdfSink> (*Pdf)(const PdfSettings& settings);
};

// The module's one entry point, found by name when it is loaded.
inline constexpr const char* MediaEncodersEntry = "PresenterMediaEncoders";
extern "C" const MediaEncoders* PresenterMediaEncoders();
