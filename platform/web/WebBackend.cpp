#include "platform/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/InputEvents.h"
#include "platform/KeyQueue.h"
#include "platform/PhysicalKeys.h"
#include "platform/Timer.h"
#include "platform/raster/TextFrame.h"
#include "platform/raster/VgaRaster.h"

// The page's side (platform/web/shell.html keeps its state in Module.web).
EM_JS(void, web_init, (const unsigned char* screen, const unsigned* glyphs),
      { Module.web.start(screen, glyphs); });
EM_JS(void, web_present, (const unsigned* pixels, int fw, int fh, int x, int y, int w, int h),
      { Module.web.present(pixels, fw, fh, x, y, w, h); });
EM_JS(int, web_viewport, (int* size), {
    const v = Module.web.viewport();
    HEAP32[size >> 2] = v[0];
    HEAP32[(size >> 2) + 1] = v[1];
    return v[2];
});
EM_JS(void, web_place, (int x, int y, int w, int h, int sharp),
      { Module.web.place(x, y, w, h, sharp); });
// Layer 0 (the blinking cells in their hidden phase) or 1 (the cursor's cell with the
// cursor): the area of the frame's pixels goes to a small canvas over the screen that the
// page shows and hides in its phase; w 0 takes the layer away.
EM_JS(void, web_layer,
      (int layer, const unsigned* pixels, int fw, int fh, int x, int y, int w, int h),
      { Module.web.layer(layer, pixels, fw, fh, x, y, w, h); });
// The moment (performance.now) at which the program's clock reads 0, and the adapter's frame
// rate: the phases of both layers follow from them.
EM_JS(void, web_blink_clock, (double origin, int framesPerSecond),
      { Module.web.blinkClock(origin, framesPerSecond); });
EM_JS(int, web_next_event, (int* fields), {
    const e = Module.web.queue.shift();
    if (!e) return 0;
    Module.web.current = e.text || "";
    HEAP32[fields >> 2] = e.flags || 0;
    HEAP32[(fields >> 2) + 1] = e.letter || 0;
    HEAP32[(fields >> 2) + 2] = e.col || 1;
    HEAP32[(fields >> 2) + 3] = e.row || 1;
    return e.kind;
});
EM_JS(int, web_event_text_size, (), { return lengthBytesUTF8(Module.web.current) + 1; });
EM_JS(void, web_event_text, (char* text, int size),
      { stringToUTF8(Module.web.current, text, size); });
EM_JS(void, web_set_clipboard, (const char* text),
      { Module.web.setClipboard(UTF8ToString(text)); });
EM_ASYNC_JS(void, web_wait, (int ms, int wakeForInput),
            { await Module.web.wait(ms, wakeForInput); });
EM_JS(void, web_tone, (double hz), { Module.web.tone(hz); });
EM_JS(void, web_bell, (), { Module.web.bell(); });
EM_JS(void, web_fullscreen, (), { Module.web.fullscreen(); });
EM_JS(void, web_file_saved, (const char* path), { Module.web.saved(UTF8ToString(path)); });
EM_JS(void, web_ended, (), { Module.web.ended(); });
EM_JS(void, web_page_shown, (int page), { Module.web.pageShown(page); });
// Waits while the page asks for the tap that lets the sound in, or until an event comes; the
// milliseconds it waited.
EM_JS(int, web_asking, (), { return Module.web.hintShown ? 1 : 0; });
EM_ASYNC_JS(double, web_hold, (), { return await Module.web.hold(); });

namespace {

// What the page queues, in the order it happened.
enum EventKind {
    NoEvent = 0,
    KeyDownEvent = 1,
    KeyUpEvent = 2,
    TextEvent = 3,
    BlurEvent = 4,
    ResizeEvent = 5,
    MouseEvent = 6,  // flags: the button (or the wheel's direction); letter: the InputEvent kind
    PasteEvent = 7,
};
enum EventFlags { CtrlFlag = 1, ShiftFlag = 2, NumLockFlag = 4 };

std::map<std::string, std::function<void()>>& BuiltIns() {
    static std::map<std::string, std::function<void()>> programs;
    return programs;
}

class WebBackend : public Backend {
  public:
    WebBackend() {
        FindConsoleFont(font_, fontMessage_);
        text_.SetFont(font_);
        hiddenPhase_.SetFont(font_);
        withCursor_.SetFont(font_);
        web_init(TextScreen().data(), reinterpret_cast<const unsigned*>(cp437::Glyphs.data()));
        start_ = emscripten_get_now();
    }

    void Present(const DisplayState& s) override {
        last_ = s;
        havePresented_ = true;
        Layout(false);
        if (s.VideoMode == GraphicsMode640x480 && s.Graphics) {
            if (shownMode_ == GraphicsMode640x480 && shownGraphicsVersion_ == s.GraphicsVersion)
                return;
            graphics_.resize(std::size_t(GraphicsWidth) * GraphicsHeight);
            DrawGraphicsFrame(*s.Graphics, graphics_.data());
            shownMode_ = GraphicsMode640x480;
            shownGraphicsVersion_ = s.GraphicsVersion;
            web_layer(0, nullptr, 0, 0, 0, 0, 0, 0);
            web_layer(1, nullptr, 0, 0, 0, 0, 0, 0);
            layersDue_ = true;  // back in text, both layers are put anew
            Layout(true);
            web_present(graphics_.data(), GraphicsWidth, GraphicsHeight, 0, 0, GraphicsWidth,
                        GraphicsHeight);
            return;
        }
        bool wasText = shownMode_ == TextMode80x25;
        shownMode_ = TextMode80x25;
        if (!wasText) {
            text_.Invalidate();
            Layout(true);
        }
        ShowText(*s.Screen, {s.CursorCol, s.CursorRow, s.CursorStart, s.CursorEnd, true});
    }

    void PollInput(int timeoutMs) override {
        HoldWhileAsked();
        std::uint64_t until = timeoutMs == WaitUntilInput
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
        for (;;) {
            RunDueTicks();
            if (DrainEvents()) return;
            std::uint64_t now = NowMs();
            if (now >= until) return;
            web_wait(static_cast<int>(WaitFrom(now, until)), 1);
        }
    }

    bool AltHeld() override { return alt_; }
    bool LeftShiftHeld() override { return leftShift_; }
    bool RightShiftHeld() override { return rightShift_; }
    void Bell() override { web_bell(); }
    void SetTone(unsigned divisor) override { web_tone(divisor ? 1193181.0 / divisor : 0.0); }

    // The time the show waited for the tap that lets the sound in is not the show's: no
    // timer and no melody moves on behind the hint.
    std::uint64_t NowMs() override {
        return static_cast<std::uint64_t>(emscripten_get_now() - start_ - heldMs_);
    }

    // The ticks of the sleep run on time; keys typed meanwhile wait in the page's queue.
    void SleepMs(unsigned ms) override {
        HoldWhileAsked();
        std::uint64_t until = NowMs() + ms;
        for (;;) {
            RunDueTicks();
            std::uint64_t now = NowMs();
            if (now >= until) return;
            web_wait(static_cast<int>(WaitFrom(now, until)), 0);
        }
    }

    bool TextModeAccepted() override { return true; }

    int RunChild(const std::string& utf8Path) override {
        std::size_t slash = utf8Path.find_last_of('/');
        std::string name = slash == std::string::npos ? utf8Path : utf8Path.substr(slash + 1);
        auto it = BuiltIns().find(name);
        if (it == BuiltIns().end()) return 11;  // the page can start no other program
        ClearKeyQueue();
        it->second();
        ClearKeyQueue();
        return 0;
    }

    void FileSaved(const std::string& utf8Path) override { web_file_saved(utf8Path.c_str()); }

    // The first page of a show waits on the screen while the page asks for the tap that lets
    // the sound in (the page holds nothing when it was not asked, or has been answered).
    void ShowPageReached(int page) override {
        if (!pageReached_) holdDue_ = true;
        pageReached_ = true;
        web_page_shown(page);
    }

    // The page keeps what was copied; the system clipboard gets it too where the browser
    // lets the page write there (it never lets a page read it without asking).
    void SetClipboardText(const std::string& utf8) override {
        clipboard_ = utf8;
        web_set_clipboard(utf8.c_str());
    }
    bool ClipboardText(std::string& utf8) override {
        utf8 = clipboard_;
        return true;
    }

    void Shutdown() override {
        web_tone(0);
        web_ended();
    }

    bool DrivesTimerTicks() const override { return true; }

  private:
    // The time to wait from now: until `until`, but no later than the next timer tick (while
    // a handler is installed). Blinking needs no wake-up: the page shows and hides its layers.
    std::uint64_t WaitFrom(std::uint64_t now, std::uint64_t until) {
        std::uint64_t wait = until - now;
        if (TimerVectorInstalled()) {
            double tickMs = 1000.0 / TicksPerSecond;
            auto next = static_cast<std::uint64_t>((static_cast<std::uint64_t>(now / tickMs) + 1) *
                                                   tickMs) +
                        1;
            wait = std::min(wait, next > now ? next - now : 1);
        }
        // The page wakes the wait for every event; the limit only keeps setTimeout's range.
        return std::clamp<std::uint64_t>(wait, 1, 600'000);
    }

    // The page stays on the screen and follows the page's size (a phone turned) until the
    // visitor answers.
    void HoldWhileAsked() {
        if (!holdDue_) return;
        holdDue_ = false;
        while (web_asking()) {
            heldMs_ += web_hold();
            web_blink_clock(start_ + heldMs_, FramesPerSecond);
            Layout(false);
            if (havePresented_) Present(last_);
        }
    }

    void RunDueTicks() {
        std::uint64_t now = NowMs();
        if (now > tickedUntil_) RunTicksBetween(tickedUntil_, now);
        tickedUntil_ = now;
    }

    // The canvas shows the text in its visible blink phase, without the cursor, like the PNG
    // export. Over it lie two small layers that the page shows and hides in their phases, so
    // that a blink costs the program nothing and the browser the few cells of a layer: the
    // blinking cells in their hidden phase, and the cursor's cell with the cursor.
    void ShowText(const ScreenImage& screen, const TextCursor& cursor) {
        TextCursor none = cursor;
        none.Visible = false;
        int first = 0, last = 0;
        if (text_.Update(screen, none, true, first, last)) {
            // Only the cells drawn go to the canvas.
            TextFrame::Area a = text_.Changed();
            PutText(wholeTextDue_
                        ? TextArea{}
                        : TextArea{(first - 1) * GlyphHeight, last * GlyphHeight - 1,
                                   (a.FirstCol - 1) * CellWidth, a.LastCol * CellWidth - 1});
        } else if (wholeTextDue_) {
            PutText({});
        }
        const bool blinkChanged = hiddenPhase_.Update(screen, none, false, first, last);
        const bool cursorChanged = withCursor_.Update(screen, cursor, true, first, last);
        if (blinkChanged || layersDue_) PutBlinkLayer(screen);
        if (cursorChanged || layersDue_) PutCursorLayer(cursor);
        layersDue_ = false;
    }

    // The smallest rectangle of cells that holds every blinking cell.
    void PutBlinkLayer(const ScreenImage& screen) {
        int c0 = ScreenCols + 1, c1 = 0, r0 = ScreenRows + 1, r1 = 0;
        for (int row = 1; row <= ScreenRows; ++row)
            for (int col = 1; col <= ScreenCols; ++col)
                if (screen[CellOffset(col, row) + 1] & 0x80) {
                    c0 = std::min(c0, col), c1 = std::max(c1, col);
                    r0 = std::min(r0, row), r1 = std::max(r1, row);
                }
        if (c1 == 0) {
            web_layer(0, nullptr, 0, 0, 0, 0, 0, 0);
            return;
        }
        PutLayer(0, hiddenPhase_,
                 {(r0 - 1) * GlyphHeight, r1 * GlyphHeight - 1, (c0 - 1) * CellWidth,
                  c1 * CellWidth - 1});
    }

    void PutCursorLayer(const TextCursor& cursor) {
        int first = 0, last = 0;
        if (!CursorPixelLines(cursor.Start, cursor.End, first, last)) {
            web_layer(1, nullptr, 0, 0, 0, 0, 0, 0);
            return;
        }
        PutLayer(1, withCursor_,
                 {(cursor.Row - 1) * GlyphHeight, cursor.Row * GlyphHeight - 1,
                  (cursor.Col - 1) * CellWidth, cursor.Col * CellWidth - 1});
    }

    // The area of a frame to a layer, scaled as the canvas is.
    void PutLayer(int layer, const TextFrame& frame, TextArea a) {
        web_blink_clock(start_ + heldMs_, FramesPerSecond);
        if (scaledW_ == 0) {
            web_layer(layer, frame.Pixels(), TextWidth, TextHeight, a.FirstCol, a.FirstRow,
                      a.LastCol - a.FirstCol + 1, a.LastRow - a.FirstRow + 1);
            return;
        }
        layerPixels_.resize(scaled_.size());
        const TextArea done =
            ScaleTextEvenly(frame.Pixels(), a, scaledW_, scaledH_, layerPixels_.data(), scaledW_);
        web_layer(layer, layerPixels_.data(), scaledW_, scaledH_, done.FirstCol, done.FirstRow,
                  done.LastCol - done.FirstCol + 1, done.LastRow - done.FirstRow + 1);
    }

    // The text frame's pixels of the area to the canvas: as they are, or scaled evenly to
    // the device pixels of the canvas's place, as the window scales them.
    void PutText(TextArea a) {
        wholeTextDue_ = false;
        if (scaledW_ == 0) {
            web_present(text_.Pixels(), TextWidth, TextHeight, a.FirstCol, a.FirstRow,
                        a.LastCol - a.FirstCol + 1, a.LastRow - a.FirstRow + 1);
            return;
        }
        const TextArea done =
            ScaleTextEvenly(text_.Pixels(), a, scaledW_, scaledH_, scaled_.data(), scaledW_);
        if (done.LastRow >= done.FirstRow)
            web_present(scaled_.data(), scaledW_, scaledH_, done.FirstCol, done.FirstRow,
                        done.LastCol - done.FirstCol + 1, done.LastRow - done.FirstRow + 1);
    }

    // The canvas placed in the page as the window places its frame: 4:3, whole multiples
    // where they nearly fill it.
    void Layout(bool force) {
        int size[2] = {0, 0};
        bool changed = web_viewport(size) != 0;
        if (!changed && !force) return;
        int frameWidth = shownMode_ == GraphicsMode640x480 ? GraphicsWidth : TextWidth;
        FrameRect r = PlaceFrame(size[0], size[1], frameWidth);
        // Text of at least 720x400 device pixels is scaled here, evenly: the browser's
        // nearest pixel would draw some lines twice as thick as others, its smoothing blurs.
        // The canvas then has the device pixels of its place.
        const bool scale = shownMode_ == TextMode80x25 && r.W >= TextWidth && r.H >= TextHeight;
        web_place(r.X, r.Y, r.W, r.H, r.Integer || scale ? 1 : 0);
        const int w = scale ? r.W : 0, h = scale ? r.H : 0;
        if (w != scaledW_ || h != scaledH_) {
            scaledW_ = w, scaledH_ = h;
            scaled_.assign(static_cast<std::size_t>(w) * h, VgaPalette[0]);
            wholeTextDue_ = true;  // the next showing of the text puts all of it
            layersDue_ = true;
        }
    }

    // Takes every queued event; true when a key arrived or a held modifier changed.
    bool DrainEvents() {
        bool news = false;
        int f[4];
        for (;;) {
            int kind = web_next_event(f);
            if (kind == NoEvent) return news;
            std::string text(static_cast<std::size_t>(web_event_text_size()), '\0');
            web_event_text(text.data(), static_cast<int>(text.size()));
            text.resize(text.size() - 1);
            if (kind == KeyDownEvent || kind == KeyUpEvent) {
                bool down = kind == KeyDownEvent;
                int usage = UsageOfCodeName(text);
                if (usage == Usage::LeftAlt) news |= Set(alt_, down);
                if (usage == Usage::LeftShift) news |= Set(leftShift_, down);
                if (usage == Usage::RightShift) news |= Set(rightShift_, down);
                if (down) news |= KeyDown(usage, f[0], static_cast<char>(f[1]));
            } else if (kind == TextEvent) {
                news |= TakeTypedText(keys_, text);
            } else if (kind == ResizeEvent) {
                Layout(false);  // the canvas follows the page at once, not at the next frame
            } else if (kind == BlurEvent) {
                // The keys let go while the page had no focus are not seen: all count as up.
                news |= Set(alt_, false);
                news |= Set(leftShift_, false);
                news |= Set(rightShift_, false);
            } else if (kind == MouseEvent) {
                InputEvent e;
                e.kind = static_cast<InputEvent::Kind>(f[1]);
                e.Button = f[0];
                e.Col = std::clamp(f[2], 1, ScreenCols);
                e.Row = std::clamp(f[3], 1, ScreenRows);
                PushInputEvent(e);
                news = true;
            } else if (kind == PasteEvent) {
                InputEvent e;
                e.kind = InputEvent::Paste;
                e.Text = text;
                PushInputEvent(e);
                news = true;
            }
        }
    }

    static bool Set(bool& held, bool now) {
        bool changed = held != now;
        held = now;
        return changed;
    }

    bool KeyDown(int usage, int flags, char letter) {
        KeyModifiers m{alt_, (flags & CtrlFlag) != 0, (flags & ShiftFlag) != 0,
                       (flags & NumLockFlag) != 0};
        bool fullscreen = false;
        bool queued = TakeKeyPress(keys_, usage, m, letter, fullscreen);
        if (fullscreen) web_fullscreen();
        return queued;
    }

    ConsoleFont font_;
    std::string fontMessage_;
    TextFrame text_;
    TextFrame hiddenPhase_, withCursor_;  // the frames of the two layers
    std::vector<std::uint32_t> layerPixels_;
    bool layersDue_ = true;
    std::vector<std::uint32_t> scaled_;  // the text scaled to the canvas's place, if it is
    int scaledW_ = 0, scaledH_ = 0;
    bool wholeTextDue_ = false;  // the canvas was made anew: all of the text goes to it
    std::vector<std::uint32_t> graphics_;
    DisplayState last_{};
    bool havePresented_ = false;
    int shownMode_ = -1;
    std::uint64_t shownGraphicsVersion_ = 0;
    double start_ = 0;
    double heldMs_ = 0;
    bool pageReached_ = false, holdDue_ = false;
    std::uint64_t tickedUntil_ = 0;
    bool alt_ = false, leftShift_ = false, rightShift_ = false;
    KeysAndText keys_;
    std::string clipboard_;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() {
    return std::make_unique<WebBackend>();
}

void SetBuiltInProgram(const std::string& fileName, std::function<void()> run) {
    BuiltIns()[fileName] = std::move(run);
}
