// The window backend (SDL2): an emulated VGA text screen and 640x480 graphics mode in a
// resizable window, the keyboard with its held modifiers, the speaker as a square wave and
// programs of page commands in a pseudo-terminal shown in the text screen.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/Backend.h"
#include "platform/SpeakerOnDemand.h"
#include "platform/raster/ConsoleFont.h"
#include "platform/raster/TextFrame.h"
#include "platform/raster/VgaRaster.h"
#include "platform/window/ChildTerminal.h"
#include "platform/window/KeyInput.h"

class WindowBackend : public Backend {
  public:
    WindowBackend() = default;
    ~WindowBackend() override;
    // Opens the window (SDL video is initialised); false when it cannot be made.
    bool Open(const ConsoleFont& font);
    // From now until the backend goes, the signals that end the program are noted for the
    // waits for input, which keep the user's work before the end.
    void NoteEndSignals();

    void Present(const DisplayState& state) override;
    void PollInput(int timeoutMs) override;
    bool AltHeld() override { return Held().Alt; }
    bool LeftShiftHeld() override { return Held().LeftShift; }
    bool RightShiftHeld() override { return Held().RightShift; }
    void Bell() override;
    void SetTitle(const std::string& utf8Title) override;
    void SetTone(unsigned divisor) override;
    void PrepareSpeaker() override {
        if (speaker_) speaker_->Prepare();
    }
    std::uint64_t NowMs() override;
    void SleepMs(unsigned ms) override;
    bool TextModeAccepted() override { return true; }
    int RunChild(const std::string& utf8Path) override;
    void Shutdown() override;
    void SetClipboardText(const std::string& utf8) override;
    bool ClipboardText(std::string& utf8) override;

    // What the tests look at: the last frame as drawn (720x400 text or 640x480 graphics),
    // the window's own pixels, the cells a program left, and how often a frame was shown.
    const std::vector<std::uint32_t>& FramePixels() const {
        return showingGraphics_ ? graphicsPixels_ : text_.PixelRows();
    }
    int FrameWidth() const { return showingGraphics_ ? GraphicsWidth : TextWidth; }
    bool ReadWindowPixels(std::vector<std::uint32_t>& pixels, int& w, int& h);
    const ScreenImage& LastChildScreen() const { return childScreen_; }
    int FramesShown() const { return framesShown_; }
    bool Fullscreen() const {
        return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN);
    }
    // Fixes the blink phases (tests); the clock decides again after ClearBlinkOverride.
    void OverrideBlink(bool textVisible, bool cursorVisible);
    void ClearBlinkOverride() { blinkOverride_ = false; }

  private:
    struct WindowCloser {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct RendererCloser {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct TextureCloser {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    HeldModifiers Held();
    bool TextBlinkNow();
    bool CursorBlinkNow();
    bool BlinkMatters() const;
    bool UpdateText(const ScreenImage& screen, TextCursor cursor, bool textBlink);
    void ShowFrame();
    void RefreshBlink();
    bool HandleEvent(const SDL_Event& e);
    bool HandleMouse(const SDL_Event& e);
    bool CellAt(int x, int y, int& col, int& row) const;
    bool DrainEvents();
    // SIGTERM, SIGHUP or SIGINT came: the user's work is kept, then the program ends.
    void TakeEndSignal();
    bool CloseAsked();           // false where the window cannot be closed
    bool signalsNoted_ = false;  // given back by the destructor
    void WaitForEvent(std::uint64_t maxMs);
    void SendKeyToChild(const SDL_Keysym& key);
    void ToggleFullscreen();

    std::unique_ptr<SDL_Window, WindowCloser> window_;
    int dragCol_ = 0, dragRow_ = 0;  // the cell of the last drag handed on
    std::unique_ptr<SDL_Renderer, RendererCloser> renderer_;
    std::unique_ptr<SDL_Texture, TextureCloser> textTexture_, graphicsTexture_;
    // Where the frame is at least 720x400, the text is scaled here into a frame of the
    // window's size, evenly (a renderer's nearest pixel draws some lines twice as thick as
    // others, its smoothing blurs all), only the rows that changed (a blinking cursor is
    // one cell), and shown unscaled.
    bool ScaleTextHere(int w, int h, const FrameRect& r) const;
    void ShowScaledText(int w, int h, const FrameRect& r);
    bool scaleHere_ = true;
    std::unique_ptr<SDL_Texture, TextureCloser> scaledTexture_;
    std::vector<std::uint32_t> scaledPixels_;
    int scaledW_ = 0, scaledH_ = 0;
    FrameRect scaledRect_{};
    int dirtyFirst_ = 0, dirtyLast_ = TextHeight - 1;  // text pixel rows not yet scaled
    // The software renderer draws into the window's own surface, which keeps what was
    // drawn: only changed rows are copied, except after the window was exposed or resized.
    bool wholeCopy_ = true;
    std::unique_ptr<SpeakerOnDemand> speaker_;
    bool videoUp_ = false;
    KeyInput keys_;
    HeldModifiers heldSeen_{};  // the held modifiers as the last event left them
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastPump_{};

    // What is shown now.
    TextFrame text_;
    std::vector<std::uint32_t> graphicsPixels_ =
        std::vector<std::uint32_t>(GraphicsWidth * GraphicsHeight);
    bool showingGraphics_ = false;
    int shownMode_ = -1;  // -1: nothing yet, or the screen was lent to a program
    std::uint64_t shownGraphicsVersion_ = 0;
    DisplayState lastState_{};
    bool havePresented_ = false;
    bool blinkOverride_ = false, overrideText_ = true, overrideCursor_ = true;
    int framesShown_ = 0;

    ChildTerminal* child_ = nullptr;  // while a program has the screen
    ScreenImage childScreen_{};
};
