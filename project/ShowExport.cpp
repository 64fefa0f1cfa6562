/*
 * Writes a show, or the project's pages as a PDF, into one file whose extension decides the route.
 * ExportShow finds the format, the font and the encoders, tries out the target, and only then does
 * the long work. A PDF is drawn page by page from State; the other formats first play the show
 * into a ShowRecording, which FramesOf cuts into timed frames. Cast turns these into terminal
 * text, while Encode draws them one after another for a FrameSink, which for a video already has
 * Melody's samples. The bytes are gathered in memory and written in one go at the end, and
 * ReportPlay speaks only after a played show has been written.
 */
#include "project/ShowExport.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "formats/Asciicast.h"
#include "formats/media/MediaEncoders.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "platform/Modules.h"
#include "platform/SquareWave.h"
#include "platform/raster/VgaRaster.h"
#include "project/ExportFiles.h"
#include "project/ProjectFileNames.h"
#include "project/ShowFrames.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

constexpr const char* MediaModule = "presenter-media.so";
constexpr int VideoScale = 2;
// Melody makes its samples at this rate and ExportShow gives the encoder the same number; if the
// two differed, the sound's pitch and length would no longer fit the pictures.
constexpr int AudioRate = 48000;

enum class Kind { Gif, Webp, Cast, Mp4, WebM, Pdf };
struct Format {
    std::string Extension;
    Kind What;
};
// The one table of formats, from which ShowExportExtensions is built too. A new Kind also needs
// its own branch in ExportShow: the default case there takes whatever is left for a video and
// makes everything but Mp4 a WebM.
const std::vector<Format>& Formats() {
    static const std::vector<Format> formats = {
        {".gif", Kind::Gif}, {".webp", Kind::Webp}, {".cast", Kind::Cast},
        {".mp4", Kind::Mp4}, {".webm", Kind::WebM}, {".pdf", Kind::Pdf},
    };
    return formats;
}

// Compares the extension together with its dot after lowering A to Z only, so ".GIF" finds ".gif".
// The pointer aims into the static table and stays valid; nullptr means that no format has this
// extension.
const Format* FormatOf(const CountedString& name) {
    std::string ext = SplitPath(name).Ext;
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    for (const Format& f : Formats())
        if (f.Extension == ext) return &f;
    return nullptr;
}

// When the module's entry function cannot be had, the user is told here, so a caller that gets
// nullptr returns without a notice of its own.
const MediaEncoders* Encoders() {
    std::string why;
    auto* entry = ModuleFunction<const MediaEncoders*()>(MediaModule, MediaEncodersEntry, why);
    if (entry) return entry();
    // An installation without the encoders' module: the package that brings it.
    if (!ModuleInstalled(MediaModule)) why = "presenter-media ist nicht installiert";
    // The reason on a line of its own in the box; on stderr the one line as before.
    Notice(cp437::FromUtf8("Dieses Format kann hier nicht geschrieben werden"),
           cp437::FromUtf8("(" + why + ")."));
    return nullptr;
}

// Tells how far the export is once it has taken a second, then at most ten times a second.
class Progress {
  public:
    explicit Progress(const ShowExportOptions& options) : tell_(options.Progress) {}
    // Takes a function and not a string, so that the text is put together only when it is really
    // told; the loops can call this for each frame or page at little cost.
    void Tell(const std::function<std::string()>& text) {
        if (!tell_) return;
        const auto now = Clock::now();
        // An export that is done within a second says nothing. Later on, a call 40 ms after the
        // last report is dropped, not kept for another time.
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        tell_(text());
    }

  private:
    using Clock = std::chrono::steady_clock;
    std::function<void(const std::string&)> tell_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
};

// Rounds to the nearest second: 1499 ms gives "1 s", 1500 ms gives "2 s".
std::string SecondsText(std::uint64_t ms) {
    return std::to_string((ms + 500) / 1000) + " s";
}

// The speaker's square wave at the tones' frequencies and moments, as the window plays it.
std::vector<float> Melody(const ShowRecording& r) {
    const bool sounds = std::any_of(r.Tones.begin(), r.Tones.end(),
                                    [](const ToneRecord& t) { return t.divisor != 0; });
    // Without a sounding tone the result is empty, not a stretch of silence as long as the show.
    if (!sounds) return {};
    const auto at = [](std::uint64_t ms) {
        return static_cast<std::size_t>(ms * AudioRate / 1000);
    };
    std::vector<std::int16_t> samples(at(r.EndMs));
    SquareWave wave;
    wave.SampleRate = AudioRate;
    std::size_t from = 0;
    // Each turn fills the stretch before tone i with the divisor of the tone before it; the extra
    // last turn fills up to the end. With tones at 0 and 500 ms and an end at 800 ms the turns
    // fill nothing, then samples 0 to 23999, then 24000 to 38399.
    for (std::size_t i = 0; i <= r.Tones.size(); ++i) {
        const std::size_t to =
            i < r.Tones.size() ? std::min(at(r.Tones[i].atMs), samples.size()) : samples.size();
        if (to > from) FillSquareWave(wave, samples.data() + from, static_cast<int>(to - from));
        // Never moves back, so a tone at the same or an earlier moment only changes the divisor
        // and overwrites no samples.
        from = std::max(from, to);
        if (i < r.Tones.size()) wave.Divisor = r.Tones[i].divisor;
    }
    std::vector<float> out(samples.size());
    // Dividing by 32768 brings the 16-bit range to -1.0 up to just below 1.0.
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return out;
}

// Reports the show's own messages, the notes and why it ended.
void ReportPlay(const ShowRecording& r, const ShowFrames* frames, const ShowPlayOptions& play) {
    for (const std::string& m : r.Messages) Notice(m);
    for (const std::string& n : r.Notes) Notice(n);
    // A cast passes nullptr here, because its frames are never merged.
    if (frames && frames->Merged > 0)
        Notice(std::to_string(frames->Merged) + " Bilder unter " +
               std::to_string(ShortestGifDelayMs) +
               " ms mit dem folgenden zusammengelegt (Browser zeigen sie 100 ms lang)");
    Notice(ShowEndText(r, play));
}

// PlayShowUnwatched returns false only for a start page outside the project, so this one notice
// fits every failure.
bool Play(const ShowExportOptions& options, ShowRecording& r) {
    if (PlayShowUnwatched(options.Play, r)) return true;
    Notice("Seite " + std::to_string(options.Play.StartPage) + " gibt es nicht: das Projekt hat " +
           std::to_string(State.PageCount) + " Seiten.");
    return false;
}

// One buffer of the common frame size serves all frames. If the sink refuses a frame the loop ends
// early, but Finish is still called, and its answer decides between the finished bytes and the
// notice with the sink's error.
bool Encode(FrameSink& sink, const ShowRecording& r, const ShowFrames& frames,
            const ConsoleFont& font, Progress& progress, std::vector<Byte>& out) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(frames.Width) * frames.Height);
    for (const ShowFrame& f : frames.Frames) {
        progress.Tell([&] {
            return "Export: " + SecondsText(f.StartMs) + " von " + SecondsText(r.EndMs) +
                   " des Ablaufs, Seite " + std::to_string(r.States[f.State].Page);
        });
        DrawShowFrame(r, frames, f, font, pixels.data());
        if (!sink.Add(pixels.data(), static_cast<std::uint32_t>(f.EndMs - f.StartMs))) break;
    }
    if (sink.Finish(out)) return true;
    Notice(cp437::FromUtf8(sink.Error()));
    return false;
}

// The line a terminal shows for a picture: its name, in the middle of a black screen.
ScreenImage PictureLine(int page) {
    ScreenImage screen;
    // A cell is two bytes, the character and then its attribute; 0x07 is light grey on black. The
    // name's characters later replace only the first byte of their cells.
    for (std::size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = ' ';
        screen[i + 1] = 0x07;
    }
    CountedString picture;
    FindPageCommandIn(Page(page).Screen(), picture);
    CountedString line = "[Bild: " + picture + "]";
    // The cut has to come before the centring: a line longer than the row would give a start
    // column left of the screen.
    if (line.size() > ScreenCols) line = ShortenFront(line, ScreenCols);
    // Columns count from 1: on 80 columns a line of 20 characters starts at (80 - 20) / 2 + 1 =
    // 31.
    const int col = (ScreenCols - static_cast<int>(line.size())) / 2 + 1;
    for (std::size_t i = 0; i < line.size(); ++i)
        screen[CellOffset(col + static_cast<int>(i), ScreenRows / 2 + 1)] =
            static_cast<Byte>(line[i]);
    return screen;
}

bool Cast(const ShowRecording& r, const ConsoleFont& font, const CountedString& title,
          std::vector<Byte>& out) {
    // With 0 as the shortest time no frame counts as too short, so brief states and all blink
    // phases stay in the recording.
    const ShowFrames frames = FramesOf(r, font, 0);
    AsciicastWriter cast(cp437::ToUtf8(title));
    std::size_t step = 0;
    for (const ShowFrame& f : frames.Frames) {
        std::string marker;
        // The page's marker goes with the first frame that shows it.
        while (step < r.Steps.size() && r.Steps[step].AtMs <= f.StartMs) {
            // If several steps came since the frame before, each overwrites the marker and the
            // last page is the one named.
            marker = "Seite " + std::to_string(r.Steps[step].Page);
            ++step;
        }
        const ShownState& s = r.States[f.State];
        cast.Screen(f.StartMs,
                    s.Picture ? PictureLine(s.Page) : BlinkResolved(s.Screen, f.BlinkVisible),
                    marker);
    }
    const std::string text = cast.Finish(r.EndMs);
    out.assign(text.begin(), text.end());
    return true;
}

// The text a reader finds on a page: each row from its first to its last character that
// shows, blanks between; what cannot be seen (blanks, characters in their background's
// colour) is left out.
std::vector<PdfTextRun> PageText(const PageRecord& page, const ConsoleFont& font) {
    std::vector<PdfTextRun> runs;
    for (int row = 1; row <= ScreenRows; ++row) {
        std::u32string text;
        // 0 means that nothing visible has been found in this row yet; columns count from 1, so it
        // cannot be mistaken for one.
        int first = 0;
        for (int col = 1; col <= ScreenCols; ++col) {
            const Byte ch = page.Screen()[CellOffset(col, row)];
            const Byte attr = page.Screen()[CellOffset(col, row) + 1];
            const auto& glyph = font.Rows[ch];
            // The low four bits are the character's colour, bits 4 to 6 the background's. They are
            // compared as palette colours, so two different numbers with the same colour hide a
            // character too. The blink bit plays no part: a blinking character is text.
            const bool seen = VgaPalette[attr & 15] != VgaPalette[(attr >> 4) & 7] &&
                              std::any_of(glyph.begin(), glyph.end(), [](Byte b) { return b; }) &&
                              ch != ' ' && ch != 0 && ch != 255;
            if (!seen) {
                // Blanks count only after the first visible character, and those at the end are
                // taken off below. A row of two blanks, "AB", a blank, "C" and more blanks gives
                // the run "AB C" at column 3.
                if (first) text += U' ';
                continue;
            }
            if (!first) first = col;
            text += cp437::Glyphs[ch];
        }
        while (!text.empty() && text.back() == U' ') text.pop_back();
        if (text.empty()) continue;
        std::string utf8;
        for (char32_t c : text) cp437::AppendUtf8(utf8, c);
        runs.push_back({first, row, utf8});
    }
    return runs;
}

bool Pdf(const ShowExportOptions& options, const MediaEncoders& encoders, const ConsoleFont& font,
         Progress& progress, std::vector<Byte>& out) {
    // Page 0, which stands for every page, passes this check unless the project is empty.
    if (options.Page < 0 || options.Page > State.PageCount || State.PageCount == 0) {
        Notice("Seite " + std::to_string(options.Page) + " gibt es nicht: das Projekt hat " +
               std::to_string(State.PageCount) + " Seiten.");
        return false;
    }
    PdfSettings settings;
    settings.PagesPerSheet = options.PagesPerSheet;
    settings.Title = cp437::ToUtf8(SplitPath(State.ProjectFileName).Name);
    std::unique_ptr<PdfSink> pdf = encoders.Pdf(settings);
    // For a single page first and last are equal, so the progress line says 1 of 1, while
    // page.Number still gets the page's own number.
    const int first = options.Page ? options.Page : 1;
    const int last = options.Page ? options.Page : State.PageCount;
    for (int p = first; p <= last; ++p) {
        progress.Tell([&] {
            return "Export: Seite " + std::to_string(p - first + 1) + " von " +
                   std::to_string(last - first + 1);
        });
        PagePixels pixels;
        if (!DrawPage(Page(p), pixels)) return false;
        PdfPage page;
        page.Number = p;
        page.Width = pixels.Width;
        page.Height = pixels.Height;
        // Only the pixel buffer is moved away; pixels.Picture is still read below.
        page.Pixels = std::move(pixels.Pixels);
        page.CellWidth = CellWidth;
        page.CellHeight = GlyphHeight;
        // A page drawn as a picture gets no text runs, since the cells of its text screen are not
        // what the reader sees.
        if (!pixels.Picture) page.Text = PageText(Page(p), font);
        if (!pdf->Add(page)) break;
    }
    if (pdf->Finish(out)) return true;
    Notice(cp437::FromUtf8(pdf->Error()));
    return false;
}

}  // namespace

const std::vector<std::string>& ShowExportExtensions() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> l;
        for (const Format& f : Formats()) l.push_back(f.Extension);
        return l;
    }();
    return list;
}

bool IsShowExportName(const CountedString& name) {
    return FormatOf(name) != nullptr;
}

// An unknown extension gives false too, so false alone does not mean a PDF.
bool ShowExportPlays(const CountedString& name) {
    const Format* f = FormatOf(name);
    return f && f->What != Kind::Pdf;
}

bool ExportShow(const CountedString& name, const ShowExportOptions& options) {
    const Format* format = FormatOf(name);
    if (!format) return false;
    const ConsoleFont* font = ExportFont();
    if (!font) return false;
    // A cast is text put together here, so it can be written even where the encoders' module is
    // not installed.
    const MediaEncoders* encoders = format->What == Kind::Cast ? nullptr : Encoders();
    if (format->What != Kind::Cast && !encoders) return false;
    // The target first: a folder that takes no file is told before the work, not after it.
    FileReplacement probe;
    if (!BeginExportFile(probe, name)) return false;
    // The probe only tries the target; the real write is left to WriteExportFile, once all the
    // bytes are there.
    probe.Abandon();

    Progress progress(options);
    std::vector<Byte> bytes;
    const CountedString title = SplitPath(State.ProjectFileName).Name;
    if (format->What == Kind::Pdf) {
        if (!Pdf(options, *encoders, *font, progress, bytes)) return false;
        return WriteExportFile(name, bytes);
    }
    ShowRecording recording;
    if (!Play(options, recording)) return false;
    // The file first, then what there is to say about it (a box waits for a key).
    if (format->What == Kind::Cast) {
        Cast(recording, *font, title, bytes);
        if (!WriteExportFile(name, bytes)) return false;
        ReportPlay(recording, nullptr, options.Play);
        return true;
    }
    // The GIF limit is applied to WebP and video as well, so these formats all show the same
    // frames.
    const ShowFrames frames = FramesOf(recording, *font, ShortestGifDelayMs);
    std::unique_ptr<FrameSink> sink;
    switch (format->What) {
        case Kind::Gif:
            sink = encoders->Gif(frames.Width, frames.Height);
            break;
        case Kind::Webp:
            sink = encoders->Webp(frames.Width, frames.Height);
            break;
        // Only Mp4 and WebM get here, because Pdf and Cast have returned above.
        default: {
            VideoSettings video;
            video.Kind = format->What == Kind::Mp4 ? VideoKind::Mp4 : VideoKind::WebM;
            video.Width = frames.Width;
            video.Height = frames.Height;
            video.Scale = VideoScale;
            video.SampleRate = AudioRate;
            video.Samples = Melody(recording);
            sink = encoders->Video(video);
        }
    }
    // The order of the two calls matters: after a failed Encode the write is skipped and the
    // target keeps what it had.
    if (!Encode(*sink, recording, frames, *font, progress, bytes) || !WriteExportFile(name, bytes))
        return false;
    ReportPlay(recording, &frames, options.Play);
    return true;
}
