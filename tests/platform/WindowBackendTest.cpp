// The window backend under SDL's offscreen video driver: a page and a picture shown and read
// back, keys and text pushed as SDL events and read as BIOS keys and CP437, the held
// modifiers, the close request, the speaker's wave, and programs in the pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/EndSignals.h"
#include "platform/InputEvents.h"
#include "platform/KeyQueue.h"
#include "platform/SquareWave.h"
#include "platform/window/MakeWindowBackend.h"
#include "platform/window/WindowBackend.h"

namespace {

namespace fs = std::filesystem;

class WindowBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);  // no sound: silence, no failure
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ResetConsole();
        std::unique_ptr<Backend> made = MakeWindowBackend();
        if (!made) GTEST_SKIP() << "no offscreen video driver or no console font";
        window = static_cast<WindowBackend*>(made.get());
        InstallBackend(std::move(made));
        window->OverrideBlink(true, true);
    }
    void TearDown() override {
        InstallBackend(nullptr);
        ResetConsole();
        if (!dir.empty()) fs::remove_all(dir);
    }
    void Put(int col, int row, Byte ch, Byte attr) {
        TextScreen()[CellOffset(col, row)] = ch;
        TextScreen()[CellOffset(col, row) + 1] = attr;
    }
    std::uint32_t FrameAt(int x, int y) const {
        return window->FramePixels()[static_cast<std::size_t>(y) * window->FrameWidth() + x];
    }
    void PushKey(SDL_Scancode s, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = s;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    std::vector<int> TakeKeys() {
        window->PollInput(0);
        std::vector<int> keys;
        while (!KeyQueueEmpty()) keys.push_back(PopKey());
        return keys;
    }
    std::string Script(const std::string& name, const std::string& text, mode_t mode = 0755) {
        if (dir.empty()) {
            dir = fs::temp_directory_path() / ("win-child-" + std::to_string(::getpid()));
            fs::create_directories(dir);
        }
        std::string path = (dir / name).string();
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string ChildRow(int row, int col, int count) const {
        std::string s;
        for (int c = col; c < col + count; ++c)
            s += static_cast<char>(window->LastChildScreen()[CellOffset(c, row)]);
        return s;
    }
    WindowBackend* window = nullptr;
    fs::path dir;
};

TEST_F(WindowBackendTest, APageIsShownPixelExactAndNotDrawnAgainWhileNothingChanges) {
    Put(1, 1, 0xC4, 0x1E);    // a line character in yellow on blue
    Put(40, 12, 0xDB, 0x8C);  // a blinking light red full block on black
    GotoXY(10, 20);
    PresentScreen();
    int frames = window->FramesShown();
    ASSERT_EQ(window->FrameWidth(), TextWidth);
    // The line reaches across the ninth column; the blinking block shows in its on phase.
    int lineY = -1;
    for (int y = 0; y < 16 && lineY < 0; ++y)
        if (FrameAt(4, y) == 0xFFFFFF55) lineY = y;
    ASSERT_GE(lineY, 0);
    EXPECT_EQ(FrameAt(8, lineY), 0xFFFFFF55u);
    EXPECT_EQ(FrameAt(9 + 0, lineY), 0xFF000000u);  // the next cell is a black blank
    EXPECT_EQ(FrameAt(39 * 9 + 4, 11 * 16 + 8), 0xFFFF5555u);
    // The cursor: scan lines 6..7 of cell (10, 20) are pixel lines 12..15, in light grey.
    EXPECT_EQ(FrameAt(9 * 9 + 4, 19 * 16 + 12), 0xFFAAAAAAu);
    EXPECT_EQ(FrameAt(9 * 9 + 4, 19 * 16 + 11), 0xFF000000u);

    PresentScreen();
    window->PollInput(0);
    EXPECT_EQ(window->FramesShown(), frames) << "nothing changed, nothing drawn";

    window->OverrideBlink(false, true);
    window->PollInput(0);
    EXPECT_EQ(window->FramesShown(), frames + 1);
    EXPECT_EQ(FrameAt(39 * 9 + 4, 11 * 16 + 8), 0xFF000000u) << "blink off: background only";

    // What reaches the window: the middle of the block's cell is the block's colour.
    window->OverrideBlink(true, true);
    window->PollInput(0);
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadWindowPixels(shown, w, h));
    FrameRect r = PlaceFrame(w, h, TextWidth);
    int x = r.X + (39 * 9 + 4) * r.W / TextWidth, y = r.Y + (11 * 16 + 8) * r.H / TextHeight;
    EXPECT_EQ(shown[static_cast<std::size_t>(y) * w + x] | 0xFF000000u, 0xFFFF5555u);
}

TEST_F(WindowBackendTest, ThePictureIsShownWithItsColoursUntilTextModeComesBack) {
    PresentScreen();
    SetGraphicsMode();
    const Byte rgb[] = {0, 0, 0, 63, 0, 21};
    SetColourRegisters(0, 2, rgb);
    PutPixel(639, 479, 1);
    PresentScreen();
    ASSERT_EQ(window->FrameWidth(), GraphicsWidth);
    EXPECT_EQ(FrameAt(639, 479), 0xFFFF0055u);
    EXPECT_EQ(FrameAt(0, 0), 0xFF000000u);
    int frames = window->FramesShown();
    PresentScreen();
    EXPECT_EQ(window->FramesShown(), frames);
    PutPixel(0, 0, 1);  // a change of the frame shows
    PresentScreen();
    EXPECT_EQ(FrameAt(0, 0), 0xFFFF0055u);
    SetTextMode();
    PresentScreen();
    EXPECT_EQ(window->FrameWidth(), TextWidth);
}

TEST_F(WindowBackendTest, KeysAndTextArriveAsBiosKeysAndCodePage437) {
    PushKey(SDL_SCANCODE_F1, SDLK_F1);
    PushKey(SDL_SCANCODE_F10, SDLK_F10);
    PushKey(SDL_SCANCODE_UP, SDLK_UP);
    PushKey(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN);
    PushKey(SDL_SCANCODE_DELETE, SDLK_DELETE);
    PushKey(SDL_SCANCODE_KP_7, SDLK_KP_7);  // keypad without Num Lock: Home
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    PushKey(SDL_SCANCODE_TAB, SDLK_TAB);
    PushKey(SDL_SCANCODE_X, SDLK_x, KMOD_LALT);  // Alt-X: 0, 45; its text is not typed
    PushText("x");
    PushKey(SDL_SCANCODE_A, SDLK_a);             // a printable key types through its text only
    PushText("äöüßÄ@€a");                        // the euro sign has no code page 437 form
    PushKey(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT);  // AltGr-Q: its text "@" is the key
    PushText("@");
    std::vector<int> want = {0,  59, 0, 68, 0,  72,   0,    81,   0,    83,   0,   71,  13,
                             27, 8,  9, 0,  45, 0x84, 0x94, 0x81, 0xE1, 0x8E, '@', 'a', '@'};
    EXPECT_EQ(TakeKeys(), want);

    PushKey(SDL_SCANCODE_F11, SDLK_F11);  // the window's fullscreen key reaches no one
    EXPECT_TRUE(TakeKeys().empty());
    EXPECT_TRUE(window->Fullscreen());
    PushKey(SDL_SCANCODE_F11, SDLK_F11);
    EXPECT_TRUE(TakeKeys().empty());
    EXPECT_FALSE(window->Fullscreen());

    ASSERT_FALSE(TakeCtrlBreak());
    PushKey(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
    EXPECT_EQ(TakeKeys(), std::vector<int>{3});
    EXPECT_TRUE(TakeCtrlBreak());
}

TEST_F(WindowBackendTest, TheMouseArrivesAsEventsOnTheCellsAndTheClipboardKeepsText) {
    SDL_Window* sdlWindow = nullptr;
    for (Uint32 id = 1; id < 100 && !sdlWindow; ++id) sdlWindow = SDL_GetWindowFromID(id);
    ASSERT_NE(sdlWindow, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow, &w, &h);
    PresentScreen();
    FrameRect r = PlaceFrame(w, h, TextWidth);
    auto at = [&](double col, double row, Uint32 type, Uint32 state = 0) {
        SDL_Event e{};
        e.type = type;
        int x = r.X + static_cast<int>((col - 0.5) * r.W / ScreenCols);
        int y = r.Y + static_cast<int>((row - 0.5) * r.H / ScreenRows);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = state;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    };
    auto events = [&] {
        window->PollInput(0);
        std::vector<std::string> got;
        while (!KeyQueueEmpty()) {
            if (PopKey() != 0) continue;
            if (PopKey() != Scan::Input) continue;
            const InputEvent& e = LastInputEvent();
            got.push_back(std::to_string(e.kind) + ":" + std::to_string(e.Col) + "," +
                          std::to_string(e.Row));
        }
        return got;
    };
    at(10, 5, SDL_MOUSEBUTTONDOWN);
    at(10.2, 5.2, SDL_MOUSEMOTION, SDL_BUTTON_LMASK);  // the same cell: nothing new
    at(12, 5, SDL_MOUSEMOTION, SDL_BUTTON_LMASK);
    at(13, 6, SDL_MOUSEMOTION);  // no button held
    at(80, 25, SDL_MOUSEMOTION, SDL_BUTTON_LMASK);
    at(80, 25, SDL_MOUSEBUTTONUP);
    at(1, 1, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"0:10,5", "1:12,5", "1:80,25", "2:80,25", "0:1,1"}));

    window->SetClipboardText("Grüße");
    std::string text;
    EXPECT_TRUE(window->ClipboardText(text));
    EXPECT_EQ(text, "Grüße");
}

TEST_F(WindowBackendTest, HeldModifiersComeFromTheModifierStateLeftAndRightApart) {
    struct Case {
        SDL_Keymod mods;
        bool alt, left, right;
    } cases[] = {{KMOD_NONE, false, false, false},
                 {KMOD_LSHIFT, false, true, false},
                 {KMOD_RSHIFT, false, false, true},
                 {KMOD_RALT, false, false, false},  // AltGr types characters, never the menu
                 {static_cast<SDL_Keymod>(KMOD_LALT | KMOD_RSHIFT), true, false, true}};
    for (const Case& c : cases) {
        SDL_SetModState(c.mods);
        EXPECT_EQ(AltHeld(), c.alt) << c.mods;
        EXPECT_EQ(LeftShiftHeld(), c.left) << c.mods;
        EXPECT_EQ(RightShiftHeld(), c.right) << c.mods;
    }
    // A window without the keyboard holds nothing (Alt-Tab away leaves no Alt behind).
    SDL_SetModState(KMOD_LALT);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    EXPECT_FALSE(AltHeld());
    SDL_SetModState(KMOD_NONE);
}

TEST_F(WindowBackendTest, ClosingTheWindowReachesTheProgramAsAnEndRequest) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    ASSERT_FALSE(EndRequested());
    std::uint64_t before = window->NowMs();
    EXPECT_EQ(ReadKey(), KeyEsc) << "every dialog is left as with Esc";
    EXPECT_TRUE(EndRequested());
    EXPECT_LT(window->NowMs() - before, 200u) << "the wait for a key ends at the request";
    EXPECT_EQ(ReadKey(), KeyEsc) << "until the main loop takes the request";
    // The request stays until the program takes it; the window stays open for its questions.
    window->PollInput(0);
    EXPECT_TRUE(EndRequested());
    ClearEndRequest();
    PushKey(SDL_SCANCODE_J, SDLK_j);
    PushText("j");
    EXPECT_EQ(ReadKey(), 'j');
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PollInput(1000);
    EXPECT_TRUE(EndRequested());
}

// A kiosk's window: full screen from the start and for good, and neither its close button
// nor the window system's request to quit reaches the program.
TEST_F(WindowBackendTest, AKiosksWindowStaysInFullScreenAndCannotBeClosed) {
    InstallBackend(nullptr);
    SetVisitorsOnly(true);
    std::unique_ptr<Backend> made = MakeWindowBackend();
    ASSERT_TRUE(made);
    window = static_cast<WindowBackend*>(made.get());
    InstallBackend(std::move(made));
    EXPECT_TRUE(window->Fullscreen());
    PushKey(SDL_SCANCODE_F11, SDLK_F11);
    EXPECT_TRUE(TakeKeys().empty());
    EXPECT_TRUE(window->Fullscreen());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->PollInput(100);
    EXPECT_FALSE(EndRequested());
}

TEST_F(WindowBackendTest, AnEndSignalKeepsTheWorkThenEndsTheProgram) {
    // The work kept: exit code 0; the work could not be written: exit code 1. SIGQUIT too
    // (Ctrl-\ in the terminal that started the window) keeps the pages.
    static bool kept = false, fails = false;
    for (int sig : EndSignals)
        for (bool failing : {false, true}) {
            SCOPED_TRACE(failing ? "the work cannot be kept" : "the work is kept");
            SCOPED_TRACE(sig);
            kept = false;
            fails = failing;
            SetEmergencyHandler([] {
                kept = true;
                return std::string(fails ? "Die Arbeit konnte nicht gesichert werden" : "");
            });
            struct Ended {
                int code;
            };
            SetHaltHandler([](int code) { throw Ended{code}; });
            ::raise(sig);  // noted only: nothing happens inside the handler
            EXPECT_FALSE(kept);
            int code = -1;
            try {
                window->PollInput(10);
            } catch (const Ended& e) {
                code = e.code;
            }
            EXPECT_TRUE(kept);
            EXPECT_EQ(code, failing ? 1 : 0);
        }
    SetEmergencyHandler(nullptr);
    SetHaltHandler(nullptr);
}

// A kiosk's idle time counts from the last input of a person, also one that gives the
// program no key; what the window system does by itself is no input.
TEST_F(WindowBackendTest, EveryInputOfAPersonIsNotedAsInput) {
    struct Case {
        const char* what;
        SDL_EventType type;
        bool input;
    };
    const Case cases[] = {
        {"a key (a lone Shift)", SDL_KEYDOWN, true},
        {"a key let go", SDL_KEYUP, true},
        {"text", SDL_TEXTINPUT, true},
        {"a text being composed", SDL_TEXTEDITING, true},
        {"a button", SDL_MOUSEBUTTONDOWN, true},
        {"a button let go", SDL_MOUSEBUTTONUP, true},
        {"the mouse moved without a button", SDL_MOUSEMOTION, true},
        {"the wheel", SDL_MOUSEWHEEL, true},
        {"a touch", SDL_FINGERDOWN, true},
        {"a finger moved", SDL_FINGERMOTION, true},
        {"the window shown again", SDL_WINDOWEVENT, false},
    };
    SDL_Delay(2);  // the window's clock is past 0, which stands for nothing noted
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearKeyQueue();
        SDL_Event e{};
        e.type = c.type;
        if (c.type == SDL_KEYDOWN || c.type == SDL_KEYUP) {
            e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
            e.key.keysym.sym = SDLK_LSHIFT;
        }
        if (c.type == SDL_WINDOWEVENT) e.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&e);
        window->PollInput(0);
        EXPECT_EQ(LastInputActivityMs() != 0, c.input);
    }
    ClearKeyQueue();
}

TEST_F(WindowBackendTest, TheSpeakerIsASquareWaveAtTheToneFrequency) {
    SquareWave wave;
    wave.SampleRate = 48000;
    std::vector<std::int16_t> samples(48000);
    FillSquareWave(wave, samples.data(), 1000);  // silent before a tone
    EXPECT_EQ(std::count(samples.begin(), samples.begin() + 1000, 0), 1000);
    wave.Divisor = 1193181 / 880;  // as ToneOn(880) loads it
    FillSquareWave(wave, samples.data(), 48000);
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings / 2.0, 880.0, 8.8);
    ToneOn(880);  // the window without a sound device takes tones in silence
    ToneOff();
}

TEST_F(WindowBackendTest, AProgramRunsInTheTerminalAndThePageComesBack) {
    Put(1, 1, 'P', 0x1F);
    PresentScreen();
    std::string path = Script("show.sh",
                              "#!/bin/sh\n"
                              "printf 'Hallo \\033[1;31mrot\\033[0m \\303\\244\\303\\237\\n'\n"
                              "read line\n"
                              "printf '\\033[44mgot %s' \"$line\"\n");
    PushText("ab");
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_EQ(window->RunChild(path), 0);
    EXPECT_EQ(ChildRow(1, 1, 12), "Hallo rot \x84\xE1");
    EXPECT_EQ(window->LastChildScreen()[CellOffset(1, 1) + 1], 0x07);
    EXPECT_EQ(window->LastChildScreen()[CellOffset(7, 1) + 1], 0x0C) << "bold red: light red";
    EXPECT_EQ(ChildRow(3, 1, 6), "got ab") << "the typed keys went to the program";
    EXPECT_EQ(window->LastChildScreen()[CellOffset(1, 3) + 1], 0x17);
    // The page is back on the screen and in the window.
    EXPECT_EQ(TextScreen()[CellOffset(1, 1)], 'P');
    EXPECT_EQ(TextScreen()[CellOffset(1, 3)], ' ');
    EXPECT_EQ(FrameAt(4, 8), 0xFF0000AAu | (FrameAt(4, 8) & 0x00FFFF00u));
    EXPECT_TRUE(KeyQueueEmpty()) << "the program's keys are not the page's";
}

TEST_F(WindowBackendTest, ClosingTheWindowDuringAProgramHangsItUpAndAsksTheProgramToEnd) {
    Put(1, 1, 'P', 0x1F);
    std::string path = Script("waits.sh", "#!/bin/sh\nread line\necho never\n");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(window->RunChild(path), 0);  // it ends, as a terminal's programs do on hang-up
    EXPECT_TRUE(EndRequested());
    EXPECT_EQ(TextScreen()[CellOffset(1, 1)], 'P');
}

// A kiosk's program that nobody types at is ended after the idle limit, also one that
// does not end on SIGTERM; the page comes back.
TEST_F(WindowBackendTest, AProgramNobodyTypesAtIsEndedAfterTheIdleLimit) {
    Put(1, 1, 'P', 0x1F);
    std::string path = Script("stays.sh", "#!/bin/sh\ntrap '' TERM\nread line\nread line\n");
    SetProgramIdleLimit(200);
    int status = window->RunChild(path);
    EXPECT_EQ(status, ProgramEndedIdle);
    EXPECT_EQ(TextScreen()[CellOffset(1, 1)], 'P');
    // Someone who moves the mouse is there: the program goes on while that lasts (2 s, three
    // times its limit), then it gets its two lines and ends by itself.
    std::string reads = Script("reads.sh", "#!/bin/sh\nread line\nread line\n");
    std::atomic<int> moves = 0;
    SetProgramIdleLimit(600);
    std::thread mouse([&] {
        for (; moves < 20; ++moves) {
            SDL_Delay(100);
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            SDL_PushEvent(&e);
        }
        PushText("\r\r");
    });
    status = window->RunChild(reads);
    mouse.join();
    SetProgramIdleLimit(0);
    EXPECT_EQ(status, 0) << "ended after " << moves << " moves of the mouse";
}

TEST_F(WindowBackendTest, AProgramThatCannotStartGivesItsStartStatus) {
    std::string notAProgram = Script("data.bin", std::string("\x7f\x45\x4c\x00junk", 8));
    std::string file = Script("plain.txt", "text", 0644);
    struct Case {
        std::string path;
        int status;
    } cases[] = {
        {dir.string() + "/missing", 2}, {file + "/below", 3}, {dir.string(), 5}, {notAProgram, 11}};
    for (const Case& c : cases) EXPECT_EQ(window->RunChild(c.path), c.status) << c.path;
}

}  // namespace
