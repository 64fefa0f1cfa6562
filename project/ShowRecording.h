// A show played with nobody watching, for the exports that play it: the runner on the
// headless backend's virtual clock, every page that waits for a key given the next key of a
// key path (or its own first key entry) after a wait. What comes out is what the screen
// showed and when, the speaker's tones, and why the show ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/HeadlessBackend.h"
#include "platform/Types.h"

struct ShowPlayOptions {
    int StartPage = 1;
    // Key characters as the jump data write them ("!" Enter, "_" Space, ">" and "<" the
    // arrows, letters and digits), one for each page that waits for a key. Without a path
    // such a page takes its first key entry.
    bool KeyPathGiven = false;
    std::string KeyPath;
    std::uint64_t WaitMs = 3000;    // how long a page that waits for a key is shown
    std::uint64_t MaxMs = 300'000;  // the show is cut here
};

enum class ShowEnd {
    PageZero,    // a jump to page 0
    KeysUsedUp,  // a page waits for a key and the key path has none left
    Loop,        // a page comes again at the same place of the key path (played once)
    TimeLimit,   // MaxMs reached
    Stopped,     // the show stopped by itself (its message tells why)
};

// One state of the screen, from AtMs until the next state (the last until EndMs).
struct ShownState {
    std::uint64_t AtMs = 0;
    int Page = 0;                                  // the show's current page
    std::shared_ptr<const GraphicsState> Picture;  // set: the picture of graphics mode
    ScreenImage Screen{};                          // otherwise: the text screen
};

// A page the show stepped to: when, and the key that led there (0: a timer, or the start).
struct ShowStep {
    std::uint64_t AtMs;
    int Page;
    char Key;
};

struct ShowRecording {
    std::vector<ShownState> States;
    std::vector<ShowStep> Steps;
    std::vector<ToneRecord> Tones;  // speaker changes up to EndMs (divisor 0: silent)
    std::uint64_t EndMs = 0;
    ShowEnd End = ShowEnd::Stopped;
    int EndPage = 0;                    // the page on the screen at the end
    std::vector<std::string> Messages;  // the show's own messages (CP437), as they came
    std::vector<std::string> Notes;     // what the export could not play as the show would
};

// Plays the project in State from options.StartPage, as a show started with the project on
// the command line plays it (no question first, Esc does nothing). The console, the page on
// the screen, the current page and the backend are as before afterwards. False when the
// start page does not exist (nothing played).
bool PlayShowUnwatched(const ShowPlayOptions& options, ShowRecording& out);

// Why the export ended, one German line for the user (CP437).
std::string ShowEndText(const ShowRecording& recording, const ShowPlayOptions& options);
