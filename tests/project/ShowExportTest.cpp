// The exports that play, read back: the frames of a GIF and a WebP (decoded with giflib and
// libwebp's demuxer, composed as a viewer composes them) against the PNG export of each
// page, their delays against the show's clock; the asciicast's events and markers, played
// into a terminal emulator; and the frames' blink phases and merges.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <vterm.h>
#include <webp/demux.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/Cp437.h"
#include "platform/raster/VgaRaster.h"
#include "platform/terminal/TerminalFrame.h"
#include "project/Export.h"
#include "project/ExportDialog.h"
#include "project/ShowExport.h"
#include "project/ShowFrames.h"
#include "state/ProgramState.h"
#include "tests/project/ProjectFixture.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/support/PngDecode.h"
#include "ui/Dialogs.h"

namespace fs = std::filesystem;

namespace {

// Pixels holds Width * Height words, row by row from the top. The defaulted comparison covers the
// size as well as the pixels, so two pictures match only when every pixel does.
struct Picture {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;  // 0x00RRGGBB
    bool operator==(const Picture&) const = default;
};

// A frame of the file as a viewer shows it, with how long it stays.
struct Shown {
    Picture Canvas;
    std::uint32_t DurationMs;
};

// Composes the frames on one canvas that lives through the whole loop: each image paints only its
// own rectangle over what earlier ones left, and a copy of the result is stored per frame. The raw
// delays are appended to delaysCs in hundredths of a second, while Shown carries the same value
// times ten.
std::vector<Shown> DecodeGif(const std::string& bytes, std::vector<int>& delaysCs) {
    struct Reader {
        const std::string* Bytes;
        std::size_t Pos = 0;
    } reader{&bytes};
    // giflib pulls its input through this callback. It hands out what is left in the string, so at
    // the end it returns fewer bytes than asked for, which giflib takes as a read error instead of
    // running past the buffer.
    auto read = [](GifFileType* gif, GifByteType* to, int n) {
        auto* r = static_cast<Reader*>(gif->UserData);
        const int k = static_cast<int>(std::min<std::size_t>(n, r->Bytes->size() - r->Pos));
        std::memcpy(to, r->Bytes->data() + r->Pos, static_cast<std::size_t>(k));
        r->Pos += static_cast<std::size_t>(k);
        return k;
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    std::vector<Shown> out;
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read the file";
        return out;
    }
    Picture canvas{
        gif->SWidth, gif->SHeight,
        std::vector<std::uint32_t>(static_cast<std::size_t>(gif->SWidth) * gif->SHeight)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        // Composing without ever clearing the canvas is only right if each frame stays in place. A
        // frame without a control block also fails here, because its disposal mode is then
        // unspecified.
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        // A frame's own colour table takes precedence over the file's global one.
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // A transparent index means "unchanged": the pixel of the earlier frame stays
                // visible.
                if (index == control.TransparentColor) continue;
                EXPECT_LT(index, map->ColorCount);
                const GifColorType c = map->Colors[index];
                canvas.Pixels[static_cast<std::size_t>(d.Top + y) * canvas.Width + d.Left + x] =
                    static_cast<std::uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue);
            }
        delaysCs.push_back(control.DelayTime);
        out.push_back({canvas, static_cast<std::uint32_t>(control.DelayTime * 10)});
    }
    DGifCloseFile(gif, &error);
    return out;
}

// The decoder composes the frames itself and reports for each the time at which it ends, counted
// from the start. The duration is therefore the difference to the previous end: 229 and then 458
// give 229 ms for the second frame.
std::vector<Shown> DecodeWebp(const std::string& bytes) {
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;  // as 0xAARRGGBB words in memory
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    std::vector<Shown> out;
    if (!decoder) {
        ADD_FAILURE() << "libwebp cannot read the file";
        return out;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    // A loop count of 0 means that the animation repeats without end.
    EXPECT_EQ(info.loop_count, 0u);
    int before = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
        Picture p{static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height), {}};
        p.Pixels.resize(static_cast<std::size_t>(p.Width) * p.Height);
        // The pixel buffer belongs to the decoder and is reused by the next call, so the frame is
        // copied out.
        std::memcpy(p.Pixels.data(), pixels, p.Pixels.size() * 4);
        // The alpha byte is dropped so that the words compare equal to the 0x00RRGGBB of the other
        // pictures.
        for (std::uint32_t& px : p.Pixels) px &= 0xFFFFFF;
        out.push_back({p, static_cast<std::uint32_t>(timestamp - before)});
        before = timestamp;
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

// A page's own picture in the middle of the 720x480 canvas.
Picture OnCanvas(int w, int h, const std::vector<std::uint32_t>& pixels) {
    Picture canvas{720, 480, std::vector<std::uint32_t>(720 * 480, 0)};
    // The margins are split evenly and stay black. A text page of 720x400 gets x0 = 0 and y0 = 40,
    // so its rows land on 40 to 439.
    const int x0 = (720 - w) / 2, y0 = (480 - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            canvas.Pixels[static_cast<std::size_t>(y0 + y) * 720 + x0 + x] =
                pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF;
    return canvas;
}

class ShowExportTest : public ProjectTest {
  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        std::string message;
        // Without a console font no page can be drawn, so the tests are skipped and not failed.
        if (!FindConsoleFont(font, message)) GTEST_SKIP() << message;
    }
    void TearDown() override {
        SendMessagesToStderr(false);
        ProjectTest::TearDown();
    }

    // Writes character and attribute pairs straight into the page's memory. Columns and rows count
    // from 1, and nothing wraps or clips, so the text has to fit in its row.
    static void Put(int page, int col, int row, std::string_view text, Byte attr) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            Byte* cell = Page(page).Screen() + CellOffset(col + static_cast<int>(i), row);
            cell[0] = static_cast<Byte>(text[i]);
            cell[1] = attr;
        }
    }

    // Page 1 blinks for a second, page 2 lasts 10 ms (too short for a browser's GIF), page 3
    // shows a picture for half a second, page 4 waits for Enter and jumps to page 0.
    void MakeShow() {
        MakePages(4);
        // The digit before "=" selects a waiting time and the number after it the next page: 6 is
        // 1000 ms, 0 is 10 ms and 5 is 500 ms, as the markers of the asciicast show. "!>0" leaves
        // for page 0 on Enter.
        const char* jumps[] = {"6=2", "0=3", "5=4", "!>0"};
        for (int n = 1; n <= 4; ++n) {
            MakeBlankPage(Page(n), n, 0x1E);
            Page(n).SetJumpData(jumps[n - 1]);
        }
        // Bit 7 of the attribute 0x9E makes the text blink. The text two rows below has 0x1F and
        // stands still, so the two phases differ only in row 3.
        Put(1, 5, 3, "Es blinkt", 0x9E);
        Put(1, 5, 5, "Grafik", 0x1F);
        Put(2, 5, 3, "kurz", 0x1E);
        ::WriteFile((dir / "BILD.BMP").string(), MakeBmp(BmpRecipe{}));
        Put(3, 1, 1, "GRAFIKDATEI:BILD.BMP", 0x1E);
        // Byte 0x10 is a control code in a terminal but an arrow glyph in code page 437, so the
        // asciicast has to translate it and cannot pass it through.
        Put(4, 5, 3, "Ende \x10 mit Enter", 0x4F);
        State.ProjectFileName = Dir() + "SHOW.ZOK";
        ShowPage(1);
    }

    // Pages 1, 3 and 4 as the PNG export writes them, page 1 also with its blinking hidden.
    void PagesAsPng(Picture& blinkOn, Picture& blinkOff, Picture& picture, Picture& last) {
        // Page 2 is left out because its 10 ms are merged away and no frame shows it. The ASSERTs
        // below leave only this helper, not the test that called it.
        for (int n : {1, 3, 4}) {
            ASSERT_TRUE(ExportPages("p.png", n));
            const std::string bytes = ReadFile(dir / "p.png");
            DecodedPng png;
            ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), png));
            Picture& to = n == 1 ? blinkOn : n == 3 ? picture : last;
            to = OnCanvas(png.width, png.height, png.pixels);
        }
        // The PNG of page 1 has the blinking text visible, so the hidden phase is drawn here
        // directly from the page's memory, with the blink argument false.
        ScreenImage screen;
        std::memcpy(screen.data(), Page(1).Screen(), screen.size());
        std::vector<std::uint32_t> hidden(static_cast<std::size_t>(TextWidth) * TextHeight);
        DrawTextFrame(screen, font, false, TextCursor{1, 1, 1, 0, false}, hidden.data());
        blinkOff = OnCanvas(TextWidth, TextHeight, hidden);
        // The tests compare the folder's contents with Files(), so the helper's own file has to
        // go.
        fs::remove(dir / "p.png");
    }

    // Runs the export with its messages sent to stderr and captures them into said. Each call
    // replaces the text of the one before, so a test has to check said before it exports again.
    bool Export(const std::string& name) {
        SendMessagesToStderr(true);
        testing::internal::CaptureStderr();
        const bool done = ExportShow(name, ShowExportOptions{});
        said = testing::internal::GetCapturedStderr();
        SendMessagesToStderr(false);
        return done;
    }

    // Directory order is unspecified, hence the sort. It goes by byte value, which puts BILD.BMP
    // before the lower-case names.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    ConsoleFont font;
    std::string said;
};

TEST_F(ShowExportTest, GifAndWebpHoldThePagesPixelForPixelWithTheShowsTimes) {
    MakeShow();
    Picture on, off, picture, last;
    // Blink boundaries round up to whole milliseconds: 229, 458, 686 and 915, then page 1 ends at
    // 1000, which leaves 229, 229, 228, 229 and 85. The picture gets 10 + 500 ms, and page 4 waits
    // 3000 ms for its key.
    PagesAsPng(on, off, picture, last);
    // The blink changes every 16 frames of 70 Hz; page 2's 10 ms go to page 3.
    const std::vector<std::pair<const Picture*, std::uint32_t>> expected = {
        {&on, 229}, {&off, 229}, {&on, 228}, {&off, 229}, {&on, 85}, {&picture, 510}, {&last, 3000},
    };
    // These are differences of the rounded end times, not rounded durations: 915 ms becomes 92 and
    // 1000 ms becomes 100, so the fifth frame gets 8. The sum is 451, exactly the show's 4510 ms,
    // so no rounding error builds up.
    const std::vector<int> delaysCs = {23, 23, 23, 23, 8, 51, 300};

    ASSERT_TRUE(Export("show.gif")) << said;
    EXPECT_NE(
        said.find(
            "1 Bilder unter 20 ms mit dem folgenden zusammengelegt (Browser zeigen sie 100 ms "
            "lang)"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("Export endet nach 5 s: Sprung auf Seite 0, das Ende des Ablaufs"),
              std::string::npos)
        << said;
    ASSERT_TRUE(Export("show.webp")) << said;
    std::vector<int> gifDelays;
    const std::vector<Shown> gif = DecodeGif(ReadFile(dir / "show.gif"), gifDelays);
    const std::vector<Shown> webp = DecodeWebp(ReadFile(dir / "show.webp"));
    EXPECT_EQ(gifDelays, delaysCs);
    // The loop below indexes both lists by the expected count, so a wrong number of frames must
    // end the test here.
    ASSERT_EQ(gif.size(), expected.size());
    ASSERT_EQ(webp.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // Comparing inside EXPECT_TRUE keeps a failure short, as each canvas has 345,600 pixels.
        EXPECT_TRUE(gif[i].Canvas == *expected[i].first);
        EXPECT_TRUE(webp[i].Canvas == *expected[i].first);
        // WebP keeps whole milliseconds and is checked exactly. The GIF's times were already
        // compared in hundredths above.
        EXPECT_EQ(webp[i].DurationMs, expected[i].second);
    }
    // Nothing but the picture and the two exports may remain, so a leftover temporary file would
    // show up here.
    EXPECT_EQ(Files(), (std::vector<std::string>{"BILD.BMP", "show.gif", "show.webp"}));
}

TEST_F(ShowExportTest, TheAsciicastPlaysThePagesWithAMarkerEachAndTheBlinkAsItsPhases) {
    MakeShow();
    ASSERT_TRUE(Export("show.cast")) << said;
    std::istringstream lines(ReadFile(dir / "show.cast"));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // The first line is the header object. Each line after it is an array of time in seconds,
    // event type and data.
    const nlohmann::json header = nlohmann::json::parse(line);
    EXPECT_EQ(header["version"], 2);
    EXPECT_EQ(header["width"], 80);
    EXPECT_EQ(header["height"], 25);
    EXPECT_EQ(header["title"], "SHOW");

    // Played into a terminal of 80x25 as a player does; the screen looked at after each
    // event.
    VTerm* vt = vterm_new(ScreenRows, ScreenCols);
    // The output carries the glyphs as UTF-8, so the terminal must be switched over before the
    // first byte is written to it.
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    // Takes columns and rows counted from 1, like the page memory, and returns the character, 0
    // for a cell never written. Colours may be stored as palette indexes or defaults, so they are
    // converted to RGB before they are packed.
    auto cell = [&](int col, int row, std::uint32_t& fg, std::uint32_t& bg) {
        VTermScreenCell c;
        vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
        VTermState* state = vterm_obtain_state(vt);
        vterm_state_convert_color_to_rgb(state, &c.fg);
        vterm_state_convert_color_to_rgb(state, &c.bg);
        fg = static_cast<std::uint32_t>(c.fg.rgb.red << 16 | c.fg.rgb.green << 8 | c.fg.rgb.blue);
        bg = static_cast<std::uint32_t>(c.bg.rgb.red << 16 | c.bg.rgb.green << 8 | c.bg.rgb.blue);
        return static_cast<char32_t>(c.chars[0]);
    };
    std::vector<std::string> markers, outputs;
    std::vector<bool> blinkShown;
    while (std::getline(lines, line)) {
        const nlohmann::json e = nlohmann::json::parse(line);
        // The stream's default format prints at most six significant digits without trailing
        // zeros, so times compare as plain text such as "0.229" or "1".
        std::ostringstream at;
        at << e[0].get<double>();
        // Markers carry no output, so they are collected and never reach the terminal.
        if (e[1] == "m") {
            markers.push_back(e[2].get<std::string>() + "@" + at.str());
            continue;
        }
        ASSERT_EQ(e[1], "o");
        const std::string out = e[2].get<std::string>();
        vterm_input_write(vt, out.data(), out.size());
        outputs.push_back(at.str());
        std::uint32_t fg = 0, bg = 0;
        const char32_t ch = cell(5, 3, fg, bg);
        // Cell (5, 3) holds the "E" of "Es blinkt". The hidden phase may be done by blanking it or
        // by giving it the background's colour, and both count as not shown.
        blinkShown.push_back(ch == U'E' && fg != bg);
    }
    EXPECT_EQ(markers,
              (std::vector<std::string>{"Seite 1@0", "Seite 2@1", "Seite 3@1.01", "Seite 4@1.51"}));
    // The first five are page 1's blink phases, followed by pages 2, 3 and 4. The last stands at
    // 1.51 + 3 = 4.51 s, so that the player holds page 4 for its full wait. Unlike in the GIF,
    // page 2 keeps its 10 ms.
    EXPECT_EQ(outputs, (std::vector<std::string>{"0", "0.229", "0.458", "0.686", "0.915", "1",
                                                 "1.01", "1.51", "4.51"}));
    // Only page 1's events are compared, since "Ende" on page 4 has an "E" in the same cell.
    const std::vector<bool> blinks = {true, false, true, false, true};
    EXPECT_EQ(std::vector<bool>(blinkShown.begin(), blinkShown.begin() + 5), blinks);
    // The end: page 4's characters in its colours, the page's glyphs as Unicode.
    for (int col = 1; col <= ScreenCols; ++col) {
        std::uint32_t fg = 0, bg = 0;
        const char32_t ch = cell(col, 3, fg, bg);
        const Byte* page = Page(4).Screen() + CellOffset(col, 3);
        // The terminal reports 0 for an empty cell where the page holds a space.
        EXPECT_EQ(ch == 0 ? U' ' : ch, cp437::Glyphs[page[0]]) << col;
        EXPECT_EQ(fg, VgaColours[page[1] & 15]) << col;
        // Only three bits make up the background colour, because bit 7 is the blink flag: 0x4F
        // gives foreground 15 on background 4.
        EXPECT_EQ(bg, VgaColours[(page[1] >> 4) & 7]) << col;
    }
    vterm_free(vt);
}

TEST_F(ShowExportTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    MakeShow();
    // One name for each kind of writer, all in a folder that does not exist. The failure has to
    // come before the show is played, hence no message about its end.
    for (const char* name : {"fehlt/show.gif", "fehlt/show.cast", "fehlt/show.pdf"}) {
        EXPECT_FALSE(Export(name)) << name;
        EXPECT_NE(said.find("Kann nicht geschrieben werden (Ordner nicht gefunden)"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Export endet"), std::string::npos) << "nothing was played: " << said;
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"BILD.BMP"}));
    // A picture that cannot be read stops a PDF, and the page says so.
    fs::remove(dir / "BILD.BMP");
    EXPECT_FALSE(Export("show.pdf"));
    EXPECT_NE(said.find("Grafikdatei: BILD.BMP nicht gefunden!"), std::string::npos) << said;
    // The picture was removed by the test itself, so an empty folder means that no partial PDF
    // stayed behind.
    EXPECT_TRUE(Files().empty());
}

TEST_F(ShowExportTest, TheMenuExportsTheShowAndGivesTheEditorItsPageBack) {
    MakeShow();
    ASSERT_TRUE(GoToPage(4));
    // The export plays the show on its own pages, so the editor's screen is kept here to compare
    // with after the dialog.
    const ScreenImage page4 = TextScreen();
    // A name of its own in the dialog, then the notices: the merged frame, why the show
    // ended, the file.
    const std::string name = "Vortrag.gif";
    // Backspaces clear the name that the dialog offers, so that only the typed one counts. All
    // keys must be queued before ExportDialog runs, as it reads them from the script.
    for (int i = 0; i < 60; ++i) backend->Key(KeyBackspace);
    backend->Keys(name).Key(KeyEnter).Key(KeyEnter).Key(KeyEnter).Key(KeyEnter);
    ExportDialog();
    // The script must be used up exactly: one Enter for the name and one for each of the three
    // notices.
    EXPECT_TRUE(backend->scriptDone());
    EXPECT_TRUE(backend->Showed("1 Bilder unter 20 ms"));
    EXPECT_TRUE(backend->Showed("Export endet nach 5 s: Sprung auf Seite 0, das Ende des Ablaufs"));
    EXPECT_TRUE(backend->Showed("Ablauf exportiert: "));
    EXPECT_EQ(ReadFile(dir / name).substr(0, 6), "GIF89a");
    EXPECT_EQ(TextScreen(), page4);
    EXPECT_EQ(State.CurrentPage, 4);
    // A PDF asks for all pages or this one: Esc gives this one, as one PDF page.
    for (int i = 0; i < 60; ++i) backend->Key(KeyBackspace);
    // The first Enter accepts the name, Esc answers the question about the pages, and the last
    // Enter closes the notice about the finished file.
    backend->Keys("Seite.pdf").Key(KeyEnter).Key(KeyEsc).Key(KeyEnter);
    ExportDialog();
    EXPECT_TRUE(backend->scriptDone());
    EXPECT_TRUE(backend->Showed("Alle 4 Seiten in die Datei? Sonst nur Seite 4."));
    EXPECT_TRUE(backend->Showed("Seite 4 exportiert: "));
    const std::string pdf = ReadFile(dir / "Seite.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(TextScreen(), page4);
}

TEST_F(ShowExportTest, FramesFollowTheBlinkAndShortFramesGiveWayToTheirNeighbours) {
    // Blink boundaries at the adapter's 70 Hz, 16 frames a phase.
    EXPECT_EQ(NextBlinkChange(0), 229u);
    EXPECT_EQ(NextBlinkChange(228), 229u);
    EXPECT_EQ(NextBlinkChange(229), 458u);
    EXPECT_EQ(NextBlinkChange(1000), 1143u);

    // Durations of four text states, the frames kept of them: (state, start, end).
    struct Case {
        std::vector<std::uint64_t> durations;
        std::string kept;
        int merged;
    };
    // With a minimum of 20 ms a short frame passes its time to the next one: 10 + 20 becomes state
    // 1 from 0 to 30. A short last frame goes back to its predecessor, so three of 19 end as state
    // 1 from 0 to 57. A lone frame has no neighbour and is stretched to 20.
    const Case cases[] = {
        {{10, 20, 500}, "1:0-30 2:30-530", 1},
        {{10, 10, 10, 500}, "1:0-20 3:20-530", 2},
        {{500, 10}, "0:0-510", 1},
        {{10}, "0:0-20", 0},
        {{19, 19, 19}, "1:0-57", 2},
    };
    for (const Case& c : cases) {
        ShowRecording r;
        std::uint64_t t = 0;
        for (std::size_t i = 0; i < c.durations.size(); ++i) {
            // States start where the previous one ended, and each fills its screen with a
            // different byte, so no two look alike.
            ShownState s;
            s.AtMs = t;
            s.Page = static_cast<int>(i) + 1;
            s.Screen.fill(static_cast<Byte>(i));  // no blink bit: one frame a state
            r.States.push_back(s);
            t += c.durations[i];
        }
        r.EndMs = t;
        const ShowFrames frames = FramesOf(r, font, 20);
        std::string kept;
        for (const ShowFrame& f : frames.Frames)
            kept += (kept.empty() ? "" : " ") + std::to_string(f.State) + ":" +
                    std::to_string(f.StartMs) + "-" + std::to_string(f.EndMs);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(frames.Merged, c.merged);
        // Text alone keeps the 720x400 of the text screen. The canvas of 480 rows is seen in the
        // show that also has a picture.
        EXPECT_EQ(frames.Width, 720);
        EXPECT_EQ(frames.Height, 400);
    }
}

}  // namespace
