// What a backend (window, terminal, headless) gives the common console: it shows the
// cell array or the graphics frame, delivers keys and the held modifiers, sounds the
// speaker, keeps the clock and runs a program of a page command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"

class Backend {
  public:
    virtual ~Backend() = default;

    // Shows the state; cheap when nothing changed since the last call.
    virtual void Present(const DisplayState& state) = 0;

    // Waits at most timeoutMs (0: only looks; WaitUntilInput: no limit) for input and hands
    // every key it has to PushKey / PushExtendedKey (platform/KeyQueue.h) and every mouse
    // action or pasted text to PushInputEvent (platform/InputEvents.h), in cells of the
    // 80x25 screen. Returns when at least one key or event arrived, a held modifier changed,
    // an end was requested (RequestEnd), or the time is up; it may return early for nothing,
    // callers look and wait again. While it waits, the backend keeps up on its own whatever
    // must go on meanwhile (the window's blink, a repaint, a held state it can only poll
    // for); a backend without a tick thread also runs the timer tick chain (platform/Timer.h)
    // while it waits, so that a melody plays on. The program's waits all come here: a page
    // or the editor waiting for a key sleeps until one comes, a timer waits to its deadline
    // (WaitForInput in Console.h).
    static constexpr int WaitUntilInput = -1;
    virtual void PollInput(int timeoutMs) = 0;

    // False where a held Alt cannot be seen by itself, only with a key or as F12 (a plain
    // terminal): the program then names F12 where it would tell the user to hold Alt. Held
    // Shift keys cannot be seen there either: Shift+arrow stands in for the left one and
    // Ctrl+arrow for the right one, and the program names those.
    virtual bool AltVisible() { return true; }
    virtual bool AltHeld() = 0;
    virtual bool LeftShiftHeld() = 0;
    virtual bool RightShiftHeld() = 0;
    // Brings the held modifiers up to date before the console reads them. A backend whose
    // keys and modifier changes come in one stream (a terminal) leaves a change for the next
    // PollInput: the key read last is still being handled under the state it came in.
    virtual void PollHeldKeys() { PollInput(0); }

    // The bell of text output (character 7).
    virtual void Bell() = 0;

    // The title of the display (UTF-8): the window's; a backend without one ignores it.
    virtual void SetTitle(const std::string& utf8Title) { (void)utf8Title; }

    // Speaker: divisor of the 1193181 Hz clock, 0 = silent. Called from the tick thread too.
    // The audio device is opened at the first tone, or before by PrepareSpeaker (from the
    // main program, so that the tick never waits for it).
    virtual void SetTone(unsigned divisor) = 0;
    virtual void PrepareSpeaker() {}

    // Milliseconds since some fixed moment, and a sleep that the clock sees.
    virtual std::uint64_t NowMs() = 0;
    virtual void SleepMs(unsigned ms) = 0;

    // The display can show 80x25 text (a terminal that is too small cannot).
    virtual bool TextModeAccepted() = 0;

    // Runs an existing, executable file with no arguments and waits for it; the screen is
    // given to it and taken back afterwards. Returns 0, or a start status of the services.
    virtual int RunChild(const std::string& utf8Path) = 0;

    // A file of the user's has been saved whole: a project or an exported page (the browser
    // offers it as a download and keeps a project for the next visit).
    virtual void FileSaved(const std::string& utf8Path) { (void)utf8Path; }

    // True when the page is drawn on the terminal that the file descriptor writes to.
    virtual bool DrawsOnTerminalOf(int fd) const {
        (void)fd;
        return false;
    }

    // A show has put page `page` on the screen (its text is in the screen image): the
    // browser reads it out to screen readers and puts its number in the address.
    virtual void ShowPageReached(int page) { (void)page; }

    // Puts the display back as it was before the program (terminal modes and screens).
    virtual void Shutdown() = 0;

    // True when the backend runs the timer tick chain itself, from its clock, whenever it
    // polls or sleeps (RunTicksBetween): the headless backend on its virtual clock, the
    // browser, which has no threads. Otherwise a tick thread runs beside the program.
    virtual bool DrivesTimerTicks() const { return false; }

    // The system clipboard as text (UTF-8). ClipboardText is false where no text could be
    // read: a backend without a clipboard, a terminal that does not answer its question
    // (OSC 52) or answers with no text. What a terminal pastes by its own key arrives as an
    // InputEvent::Paste (platform/InputEvents.h).
    virtual void SetClipboardText(const std::string& utf8) { (void)utf8; }
    virtual bool ClipboardText(std::string& utf8) {
        utf8.clear();
        return false;
    }
    // Reading the clipboard asks someone (the terminal, which may ask its user first): the
    // editor reads it only when nothing was copied inside.
    virtual bool ClipboardReadAsks() { return false; }
};

// The backend in use. InstallBackend(nullptr), or none installed, falls back to a silent
// screen with no input on a virtual clock.
void InstallBackend(std::unique_ptr<Backend> backend);
// Installs backend and hands back the one it replaces, still open (a show played for an
// export runs on a headless backend of its own while the window waits).
std::unique_ptr<Backend> ReplaceBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
void ShutdownBackend();
