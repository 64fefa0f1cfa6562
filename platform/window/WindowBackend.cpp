#include "platform/window/WindowBackend.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/Dos.h"
#include "platform/EndSignals.h"
#include "platform/InputEvents.h"
#include "platform/KeyQueue.h"
#include "platform/StderrLine.h"
#include "platform/window/MakeWindowBackend.h"
#include "platform/window/WindowIcon.h"

namespace {

constexpr std::uint64_t EndSignalLookMs = 250;
constexpr std::uint64_t QuietCloseSpareMs = 100;

// True for an OpenGL renderer drawn by the processor (Mesa's llvmpipe, as under Xvfb).
bool OpenGlWithoutGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const char* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "swrast"));
}

bool HaveGpuRenderNode() {
    for (int n = 128; n < 136; ++n)
        if (::access(("/dev/dri/renderD" + std::to_string(n)).c_str(), R_OK | W_OK) == 0)
            return true;
    return false;
}

// The renderer SDL has by that name, or nullptr.
SDL_Renderer* RendererNamed(SDL_Window* window, const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0)
            return SDL_CreateRenderer(window, i, 0);
    }
    return nullptr;
}

// SDL_RENDER_DRIVER chooses. Otherwise, without a GPU render node OpenGL would be drawn by the
// processor: SDL's own software renderer costs less there. Where the window system has no
// surface for it (SDL's Wayland driver), the renderers SDL offers are taken, OpenGL ES first
// (desktop OpenGL drawn by the processor shows nothing on some Wayland compositors).
SDL_Renderer* OpenRenderer(SDL_Window* window) {
    if (std::getenv("SDL_RENDER_DRIVER")) return SDL_CreateRenderer(window, -1, 0);
    if (!HaveGpuRenderNode()) {
        for (const char* name : {"software", "opengles2"})
            if (SDL_Renderer* r = RendererNamed(window, name)) return r;
        return SDL_CreateRenderer(window, -1, 0);
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
    if (r && OpenGlWithoutGpu(r)) {
        // A GPU node that OpenGL does not use: the processor draws, SDL's own way is cheaper.
        SDL_DestroyRenderer(r);
        r = RendererNamed(window, "software");
        if (!r) r = SDL_CreateRenderer(window, -1, 0);
    }
    return r ? r : RendererNamed(window, "software");
}

}  // namespace

WindowBackend::~WindowBackend() {
    Shutdown();
    if (signalsNoted_) ReleaseSignals();  // the handlers of before are back
}

bool WindowBackend::Open(const ConsoleFont& font) {
    videoUp_ = true;
    text_.SetFont(font);
    // The first size: the largest whole multiple of the 4:3 frame that leaves some room.
    int k = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        k = std::max(
            1, std::min(usable.w * 9 / 10 / TextWidth, usable.h * 9 / 10 / (TextWidth * 3 / 4)));
    window_.reset(SDL_CreateWindow("presenter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   k * TextWidth, k * TextWidth * 3 / 4,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       (VisitorsOnly() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_.get(), 320, 240);
    // The icon of its own, also where no desktop entry names the program.
    std::vector<std::uint32_t> icon = WindowIconPixels();
    if (SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), WindowIconSize, WindowIconSize, 32,
                                               WindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window_.get(), surface);
        SDL_FreeSurface(surface);
    }
    renderer_.reset(OpenRenderer(window_.get()));
    if (!renderer_) return false;
    textTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, TextWidth, TextHeight));
    graphicsTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, GraphicsWidth,
                                             GraphicsHeight));
    if (!textTexture_ || !graphicsTexture_) return false;
    SDL_StartTextInput();
    speaker_ = std::make_unique<SpeakerOnDemand>();
    return true;
}

// F11; a kiosk stays in full screen, where its visitors have no close button.
void WindowBackend::ToggleFullscreen() {
    if (VisitorsOnly()) return;
    bool isFull = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_.get(), isFull ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowBackend::Shutdown() {
    speaker_.reset();
    textTexture_.reset();
    graphicsTexture_.reset();
    scaledTexture_.reset();
    renderer_.reset();
    window_.reset();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // also lets go of D-Bus
}

// ----- speaker -----

void WindowBackend::SetTone(unsigned divisor) {
    if (speaker_) speaker_->SetTone(divisor);
}

void WindowBackend::SetTitle(const std::string& utf8Title) {
    if (!window_) return;
    // The X11 driver converts the title through the C library's character type, which is
    // ASCII in the "C" locale the program runs in: for the title alone it is UTF-8.
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(window_.get(), utf8Title.c_str());
    std::setlocale(LC_CTYPE, saved.c_str());
}

void WindowBackend::Bell() {
    if (speaker_) speaker_->Bell();
}

// ----- clock -----

std::uint64_t WindowBackend::NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
}

namespace {

// The X display went away (its server ended): the library would end the program, and the
// window torn down on the way out would wait for the server for ever, at full speed. The
// user's work is kept, then the program ends at once.
int DisplayLost(void*) {
    RunEmergencyHandler();
    _exit(1);
}

void CatchLostDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // The X library SDL has loaded, asked for by name without loading it again.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(DisplayLost);
    dlclose(x11);  // SDL keeps it loaded
}

// The events of a person at the keyboard, the mouse or the touch screen, whether or not
// they give the program a key: a lone Shift or Alt, a key the program has no use for, the
// mouse moved over the window without a button.
bool IsPersonsInput(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            return false;
    }
}

}  // namespace

void WindowBackend::NoteEndSignals() {
    NoteSignals(EndSignals);
    signalsNoted_ = true;
}

// Closing the window is a request to end: the program asks its closing questions, and a
// program of a page command hangs up. A kiosk's window cannot be closed by its visitors.
bool WindowBackend::CloseAsked() {
    if (VisitorsOnly()) return false;
    RequestEnd();
    if (child_) child_->HangUp();
    return true;
}

// A signal that ends the program is only noted when it comes; the waits for input take it,
// an orderly place where the unsaved work can be written.
void WindowBackend::TakeEndSignal() {
    if (TakeNotedSignal() != 0) EndKeepingWork();
}

void WindowBackend::SleepMs(unsigned ms) {
    // The window goes on answering (blink, repaint, keys into the buffer) while the program waits.
    std::uint64_t until = NowMs() + ms;
    for (;;) {
        TakeEndSignal();
        DrainEvents();
        RefreshBlink();
        std::uint64_t now = NowMs();
        if (now >= until) return;
        WaitForEvent(until - now);
    }
}

// ----- display -----

void WindowBackend::OverrideBlink(bool textVisible, bool cursorVisible) {
    blinkOverride_ = true;
    overrideText_ = textVisible;
    overrideCursor_ = cursorVisible;
}
bool WindowBackend::TextBlinkNow() {
    return blinkOverride_ ? overrideText_ : TextBlinkVisible(NowMs());
}
bool WindowBackend::CursorBlinkNow() {
    return blinkOverride_ ? overrideCursor_ : CursorBlinkVisible(NowMs());
}

bool WindowBackend::BlinkMatters() const {
    return shownMode_ == TextMode80x25 && text_.BlinkMatters();
}

// Brings the text frame to the screen, the cursor and the blink phases given, drawing only
// the cells that look different; true when any did.
bool WindowBackend::UpdateText(const ScreenImage& screen, TextCursor cursor, bool textBlink) {
    int firstRow = 0, lastRow = 0;
    if (!text_.Update(screen, cursor, textBlink, firstRow, lastRow)) return false;
    SDL_Rect rows{0, (firstRow - 1) * GlyphHeight, TextWidth,
                  (lastRow - firstRow + 1) * GlyphHeight};
    SDL_UpdateTexture(textTexture_.get(), &rows, text_.Pixels() + rows.y * TextWidth,
                      TextWidth * 4);
    dirtyFirst_ = std::min(dirtyFirst_, rows.y);
    dirtyLast_ = std::max(dirtyLast_, rows.y + rows.h - 1);
    return true;
}

bool WindowBackend::ScaleTextHere(int w, int h, const FrameRect& r) const {
    return scaleHere_ && r.W >= TextWidth && r.H >= TextHeight && r.X >= 0 && r.Y >= 0 &&
           r.X + r.W <= w && r.Y + r.H <= h;
}

void WindowBackend::ShowScaledText(int w, int h, const FrameRect& r) {
    bool fresh = !scaledTexture_ || w != scaledW_ || h != scaledH_ || r.X != scaledRect_.X ||
                 r.Y != scaledRect_.Y || r.W != scaledRect_.W || r.H != scaledRect_.H;
    if (fresh) {
        scaledTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, w, h));
        if (!scaledTexture_) {
            scaleHere_ = false;  // the renderer scales, as it does elsewhere
            ShowFrame();
            return;
        }
        scaledPixels_.assign(static_cast<std::size_t>(w) * h, 0xFF000000u);
        scaledW_ = w, scaledH_ = h, scaledRect_ = r;
        dirtyFirst_ = 0, dirtyLast_ = TextHeight - 1;
    }
    // Each window pixel shows the text pixels it covers, by their share.
    const TextArea done =
        ScaleTextEvenly(text_.Pixels(), {dirtyFirst_, dirtyLast_}, r.W, r.H,
                        scaledPixels_.data() + static_cast<std::size_t>(r.Y) * w + r.X, w);
    int first = done.FirstRow, last = done.LastRow;
    if (last < first) first = last = -1;
    dirtyFirst_ = TextHeight, dirtyLast_ = -1;
    if (fresh) {
        SDL_UpdateTexture(scaledTexture_.get(), nullptr, scaledPixels_.data(), w * 4);
    } else if (first >= 0) {
        SDL_Rect band{0, r.Y + first, w, last - first + 1};
        SDL_UpdateTexture(scaledTexture_.get(), &band,
                          scaledPixels_.data() + static_cast<std::size_t>(band.y) * w, w * 4);
    }
    if (fresh || wholeCopy_) {
        SDL_RenderCopy(renderer_.get(), scaledTexture_.get(), nullptr, nullptr);
        wholeCopy_ = false;
    } else if (first >= 0) {
        SDL_Rect band{0, r.Y + first, w, last - first + 1};
        SDL_RenderCopy(renderer_.get(), scaledTexture_.get(), &band, &band);
    }
    SDL_RenderPresent(renderer_.get());
    ++framesShown_;
}

void WindowBackend::ShowFrame() {
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    bool graphics = showingGraphics_;
    FrameRect r = PlaceFrame(w, h, graphics ? GraphicsWidth : TextWidth);
    if (!graphics && ScaleTextHere(w, h, r)) {
        ShowScaledText(w, h, r);
        return;
    }
    SDL_Texture* t = graphics ? graphicsTexture_.get() : textTexture_.get();
    SDL_SetTextureScaleMode(t, r.Integer ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The bars beside a frame that does not fill the window are black; a frame that fills
    // it covers every pixel, and the clearing would be work for nothing.
    if (r.X != 0 || r.Y != 0 || r.W != w || r.H != h) {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    SDL_Rect dst{r.X, r.Y, r.W, r.H};
    SDL_RenderCopy(renderer_.get(), t, nullptr, &dst);
    wholeCopy_ = true;  // the window's surface no longer holds the scaled text
    SDL_RenderPresent(renderer_.get());
    ++framesShown_;
}

void WindowBackend::Present(const DisplayState& s) {
    if (!child_) {
        lastState_ = s;
        havePresented_ = true;
    }
    if (s.VideoMode == GraphicsMode640x480 && s.Graphics) {
        if (shownMode_ == GraphicsMode640x480 && shownGraphicsVersion_ == s.GraphicsVersion) return;
        DrawGraphicsFrame(*s.Graphics, graphicsPixels_.data());
        SDL_UpdateTexture(graphicsTexture_.get(), nullptr, graphicsPixels_.data(),
                          GraphicsWidth * 4);
        showingGraphics_ = true;
        shownMode_ = GraphicsMode640x480;
        shownGraphicsVersion_ = s.GraphicsVersion;
        ShowFrame();
        return;
    }
    TextCursor cursor{s.CursorCol, s.CursorRow, s.CursorStart, s.CursorEnd, CursorBlinkNow()};
    bool wasText = shownMode_ == TextMode80x25;
    shownMode_ = TextMode80x25;
    showingGraphics_ = false;
    if (UpdateText(*s.Screen, cursor, TextBlinkNow()) || !wasText) ShowFrame();
}

// Redraws the text when a blink phase that shows on the screen has changed.
void WindowBackend::RefreshBlink() {
    if (!BlinkMatters()) return;
    TextCursor cursor = text_.Cursor();
    cursor.Visible = CursorBlinkNow();
    if (UpdateText(text_.Screen(), cursor, TextBlinkNow())) ShowFrame();
}

bool WindowBackend::ReadWindowPixels(std::vector<std::uint32_t>& pixels, int& w, int& h) {
    if (!renderer_) return false;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    ShowFrame();  // reading needs the frame in the back buffer
    return SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                w * 4) == 0;
}

// ----- input -----

HeldModifiers WindowBackend::Held() {
    return keys_.Held(SDL_GetModState());
}

// One event; true when the program has something new: a key, a changed modifier, an end request.
bool WindowBackend::HandleEvent(const SDL_Event& e) {
    bool news = false;
    if (IsPersonsInput(e.type)) NoteInputActivity(NowMs());
    switch (e.type) {
        case SDL_QUIT:
            if (CloseAsked()) news = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (CloseAsked()) news = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    keys_.SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    keys_.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    wholeCopy_ = true;
                    if (shownMode_ != -1 || child_) ShowFrame();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) break;  // held F11
            if (child_) {
                SendKeyToChild(e.key.keysym);
            } else {
                bool fullscreen = false;
                news = keys_.KeyDown(e.key.keysym, fullscreen);
                if (fullscreen) ToggleFullscreen();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            if (!child_) news = HandleMouse(e);
            break;
        case SDL_TEXTINPUT:
            if (child_) {
                child_->SendText(e.text.text);
            } else {
                news = keys_.Text(e.text.text);
            }
            break;
        default:
            break;
    }
    // SDL's modifier state is already that after every event pumped, so a change is found
    // against the state last seen, not the state before this event.
    HeldModifiers held = Held();
    bool heldChanged = !(held == heldSeen_);
    heldSeen_ = held;
    return news || heldChanged;
}

// The screen cell under a point of the window (touches arrive as the mouse too); false
// beside the page.
bool WindowBackend::CellAt(int x, int y, int& col, int& row) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_.get(), &winW, &winH);
    SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH);
    if (winW <= 0 || winH <= 0) return false;
    // High-density displays: the renderer has more pixels than the window has points.
    long px = static_cast<long>(x) * outW / winW, py = static_cast<long>(y) * outH / winH;
    FrameRect r = PlaceFrame(outW, outH, showingGraphics_ ? GraphicsWidth : TextWidth);
    if (r.W <= 0 || r.H <= 0) return false;
    long c = (px - r.X) * ScreenCols / r.W, w = (py - r.Y) * ScreenRows / r.H;
    bool inside = px >= r.X && py >= r.Y && c < ScreenCols && w < ScreenRows;
    col = static_cast<int>(std::clamp(c, 0L, static_cast<long>(ScreenCols) - 1)) + 1;
    row = static_cast<int>(std::clamp(w, 0L, static_cast<long>(ScreenRows) - 1)) + 1;
    return inside;
}

// Buttons, drags and the wheel as events on screen cells; a drag is handed on once a cell.
bool WindowBackend::HandleMouse(const SDL_Event& e) {
    auto button = [](int sdl) {
        return sdl == SDL_BUTTON_MIDDLE ? 1 : sdl == SDL_BUTTON_RIGHT ? 2 : 0;
    };
    InputEvent ev;
    int col = 0, row = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool inside = CellAt(e.button.x, e.button.y, col, row);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down && !inside) return false;  // beside the page: nobody's
            ev.kind = down ? InputEvent::Press : InputEvent::Release;
            ev.Button = button(e.button.button);
            dragCol_ = col;
            dragRow_ = row;
            break;
        }
        case SDL_MOUSEMOTION: {
            Uint32 held = e.motion.state;
            if (!(held & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK))) return false;
            CellAt(e.motion.x, e.motion.y, col, row);  // outside: held at the edge
            if (col == dragCol_ && row == dragRow_) return false;
            dragCol_ = col;
            dragRow_ = row;
            ev.kind = InputEvent::Drag;
            ev.Button = (held & SDL_BUTTON_LMASK) ? 0 : (held & SDL_BUTTON_MMASK) ? 1 : 2;
            break;
        }
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            if (e.wheel.y == 0 || !CellAt(x, y, col, row)) return false;
            int up = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.kind = InputEvent::Wheel;
            ev.Button = up > 0 ? -1 : 1;
            break;
        }
        default:
            return false;
    }
    ev.Col = col;
    ev.Row = row;
    PushInputEvent(std::move(ev));
    return true;
}

void WindowBackend::SetClipboardText(const std::string& utf8) {
    SDL_SetClipboardText(utf8.c_str());
}

bool WindowBackend::ClipboardText(std::string& utf8) {
    utf8.clear();
    if (!SDL_HasClipboardText()) return true;  // the clipboard holds no text
    char* text = SDL_GetClipboardText();
    if (text) utf8 = text;
    SDL_free(text);
    return true;
}

// Handles the events that are waiting. The window system is asked at most once a
// millisecond: a polling loop looks at the keyboard several times a pass.
bool WindowBackend::DrainEvents() {
    auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ >= std::chrono::milliseconds(1)) {
        SDL_PumpEvents();
        lastPump_ = now;
    }
    bool news = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        news = HandleEvent(e) || news;
    return news;
}

// Sleeps until an event comes (and handles it) or maxMs pass, waking for the blink.
void WindowBackend::WaitForEvent(std::uint64_t maxMs) {
    if (BlinkMatters()) maxMs = std::min(maxMs, MsUntilBlinkChange(NowMs()));
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min(maxMs, EndSignalLookMs)));
    lastPump_ = std::chrono::steady_clock::now();
    if (got) HandleEvent(e);
}

void WindowBackend::PollInput(int timeoutMs) {
    std::uint64_t until = timeoutMs < 0
                              ? ~std::uint64_t{0}
                              : NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    for (;;) {
        TakeEndSignal();
        if (DrainEvents()) return;
        RefreshBlink();
        // Closing the silent speaker takes a while (tens of milliseconds): only in a wait that
        // has the time, and before the clock is read for it.
        if (speaker_ && until > NowMs() + QuietCloseSpareMs) speaker_->CloseWhenQuiet();
        std::uint64_t now = NowMs();
        if (now >= until) return;
        // A signal that ends the program is noted by its handler and does not wake the
        // window system's wait: it is looked at every EndSignalLookMs at the latest.
        std::uint64_t wait = std::min<std::uint64_t>(until - now, EndSignalLookMs);
        if (BlinkMatters()) wait = std::min(wait, MsUntilBlinkChange(now));
        if (int quiet = speaker_ ? speaker_->MsUntilQuietClose() : -1; quiet > 0)
            wait = std::min(wait, static_cast<std::uint64_t>(quiet));
        SDL_Event e;
        bool got = SDL_WaitEventTimeout(&e, static_cast<int>(wait));
        lastPump_ = std::chrono::steady_clock::now();
        if (got && HandleEvent(e)) {
            DrainEvents();
            return;
        }
    }
}

// ----- programs of page commands -----

void WindowBackend::SendKeyToChild(const SDL_Keysym& key) {
    int mods = 0;
    if (key.mod & KMOD_SHIFT) mods |= VTERM_MOD_SHIFT;
    if (key.mod & KMOD_CTRL) mods |= VTERM_MOD_CTRL;
    if (key.mod & KMOD_LALT) mods |= VTERM_MOD_ALT;
    VTermModifier mod = static_cast<VTermModifier>(mods);
    bool numLock = key.mod & KMOD_NUM;
    VTermKey k = VTERM_KEY_NONE;
    switch (key.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            k = VTERM_KEY_ENTER;
            break;
        case SDL_SCANCODE_TAB:
            k = VTERM_KEY_TAB;
            break;
        case SDL_SCANCODE_BACKSPACE:
            k = VTERM_KEY_BACKSPACE;
            break;
        case SDL_SCANCODE_ESCAPE:
            k = VTERM_KEY_ESCAPE;
            break;
        case SDL_SCANCODE_UP:
            k = VTERM_KEY_UP;
            break;
        case SDL_SCANCODE_DOWN:
            k = VTERM_KEY_DOWN;
            break;
        case SDL_SCANCODE_LEFT:
            k = VTERM_KEY_LEFT;
            break;
        case SDL_SCANCODE_RIGHT:
            k = VTERM_KEY_RIGHT;
            break;
        case SDL_SCANCODE_INSERT:
            k = VTERM_KEY_INS;
            break;
        case SDL_SCANCODE_DELETE:
            k = VTERM_KEY_DEL;
            break;
        case SDL_SCANCODE_HOME:
            k = VTERM_KEY_HOME;
            break;
        case SDL_SCANCODE_END:
            k = VTERM_KEY_END;
            break;
        case SDL_SCANCODE_PAGEUP:
            k = VTERM_KEY_PAGEUP;
            break;
        case SDL_SCANCODE_PAGEDOWN:
            k = VTERM_KEY_PAGEDOWN;
            break;
        case SDL_SCANCODE_KP_8:
            if (!numLock) k = VTERM_KEY_UP;
            break;
        case SDL_SCANCODE_KP_2:
            if (!numLock) k = VTERM_KEY_DOWN;
            break;
        case SDL_SCANCODE_KP_4:
            if (!numLock) k = VTERM_KEY_LEFT;
            break;
        case SDL_SCANCODE_KP_6:
            if (!numLock) k = VTERM_KEY_RIGHT;
            break;
        default:
            break;
    }
    if (key.scancode == SDL_SCANCODE_F11) {
        ToggleFullscreen();
        return;
    }
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12)
        k = static_cast<VTermKey>(VTERM_KEY_FUNCTION(1 + key.scancode - SDL_SCANCODE_F1));
    if (k != VTERM_KEY_NONE) {
        child_->SendKey(k, mod);
        return;
    }
    // Control and Alt with a letter or digit: the bytes a terminal sends (text comes alone).
    if ((mods & (VTERM_MOD_CTRL | VTERM_MOD_ALT)) && key.sym >= 0x20 && key.sym < 0x7F)
        child_->SendChar(static_cast<std::uint32_t>(key.sym), mod);
}

int WindowBackend::RunChild(const std::string& utf8Path) {
    ChildTerminal terminal;
    int status = terminal.Start(utf8Path);
    if (status != 0) return status;
    // The program gets the cleared text screen; the page comes back when it ends.
    ScreenImage saved = TextScreen();
    ScreenImage& screen = TextScreen();
    for (std::size_t i = 0; i < screen.size(); i += 2) screen[i] = ' ', screen[i + 1] = 7;
    child_ = &terminal;
    const std::uint64_t startedMs = NowMs();
    // A kiosk's program that nobody has typed at for its idle limit is ended.
    const std::uint64_t idleLimitMs = ProgramIdleLimitMs();
    bool endedIdle = false;
    int bells = 0;
    for (;;) {
        // Whatever the person does in the window counts, the mouse too.
        const std::uint64_t inputMs = std::max(startedMs, LastInputActivityMs());
        if (idleLimitMs > 0 && !endedIdle && NowMs() - inputMs >= idleLimitMs) {
            terminal.Stop(ProgramStopGraceMs);
            endedIdle = true;
        }
        bool running = terminal.Pump(15);
        if (terminal.Changed()) {
            DisplayState s{};
            bool visible = true;
            s.Screen = &screen;
            s.VideoMode = TextMode80x25;
            terminal.CopyCells(screen, s.CursorCol, s.CursorRow, visible);
            s.CursorStart = visible ? 6 : 1;
            s.CursorEnd = visible ? 7 : 0;
            Present(s);
        }
        while (bells < terminal.Bells()) ++bells, Bell();
        if (!running) break;
        // Ended from outside meanwhile: the work first, then the program gets its hang-up.
        if (TakeNotedSignal() != 0) EndKeepingWork([&terminal] { terminal.HangUp(); });
        DrainEvents();
        RefreshBlink();
    }
    childScreen_ = screen;
    child_ = nullptr;
    screen = saved;
    shownMode_ = -1;  // whatever was shown before is drawn again
    if (havePresented_) Present(lastState_);
    return endedIdle ? ProgramEndedIdle : 0;
}

// ----- making it -----

std::unique_ptr<Backend> MakeWindowBackend(std::string* whyNot) {
    auto failed = [whyNot] {
        if (whyNot) *whyNot = SDL_GetError();
        return nullptr;
    };
    if (!DisplayNamed()) return nullptr;
    // Only the drivers of the displays named: not a console frame buffer or offscreen when
    // the display named cannot be opened.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!(driver && *driver)) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, !(x11 && *x11)        ? "wayland"
                                          : wayland && *wayland ? "x11,wayland"
                                                                : "x11");
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals stay the program's own
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // software frames go straight out
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failed();
    ConsoleFont font;
    std::string message;
    if (!FindConsoleFont(font, message)) {
        WriteStderrLine(message);
        if (whyNot) *whyNot = "keine Bildschirmschrift";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->Open(font)) {
        failed();
        return nullptr;  // its destructor takes SDL down again
    }
    backend->NoteEndSignals();
    CatchLostDisplay();
    return backend;
}

// The D-Bus library that SDL opens for input methods keeps an error text it never frees when
// no session bus is there (as under Xvfb); the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
