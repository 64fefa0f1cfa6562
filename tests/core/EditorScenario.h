// Scenario helpers for the editor: start presenter over the headless backend as a person
// would, optionally prepare the page, then run the main loop on a script of keys.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Dos.h"
#include "platform/KeyQueue.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

// How a scenario ends: the exit code that Halt was given.
struct EditorHalt {
    int code;
};

// The screen at the moment of the halt. The halt unwinds the program, and the windows
// open at that moment (a question, the menu) close on the way; this is what the user saw.
inline ScreenImage& ScreenAtHalt() {
    static ScreenImage screen{};
    return screen;
}

// A script typed as a person types: one event every 10 ms of virtual time, so that the
// program has seen each one (Alt held opens the menu) before the next arrives. Releasing
// a modifier goes with the key before it.
class EditorKeys {
  public:
    explicit EditorKeys(HeadlessBackend& backend) : backend_(backend) {}
    EditorKeys& Key(Byte value) { return Add(ScriptEvent::Key, value); }
    EditorKeys& Keys(std::string_view cp437Text) {
        for (char c : cp437Text) Key(static_cast<Byte>(c));
        return *this;
    }
    EditorKeys& Ext(Byte scanCode) { return Add(ScriptEvent::Extended, scanCode); }
    EditorKeys& Press(Modifier m) { return Add(ScriptEvent::Press, m); }
    EditorKeys& Release(Modifier m) {
        backend_.Release(m, clock_);
        return *this;
    }
    EditorKeys& EndRequest() { return Add(ScriptEvent::EndRequest, 0); }
    // Ended from outside (SIGTERM, SIGHUP) at this point of the script.
    EditorKeys& Hangup() { return Add(ScriptEvent::Hangup, 0); }
    // The next event comes ms later (a start that loads a project takes a second).
    EditorKeys& Wait(std::uint64_t ms) {
        clock_ += ms;
        return *this;
    }
    // The mouse on a cell: press, drag, release (left button unless told).
    EditorKeys& Mouse(InputEvent::Kind kind, int col, int row, int button = 0) {
        clock_ += 10;
        backend_.Input({kind, button, col, row, {}}, clock_);
        return *this;
    }
    EditorKeys& Click(int col, int row) {
        return Mouse(InputEvent::Press, col, row).Mouse(InputEvent::Release, col, row);
    }
    EditorKeys& Paste(std::string utf8) {
        clock_ += 10;
        backend_.Input({InputEvent::Paste, 0, 1, 1, std::move(utf8)}, clock_);
        return *this;
    }
    // Another program puts text on the system clipboard.
    EditorKeys& CopyElsewhere(std::string utf8) {
        clock_ += 10;
        backend_.At(clock_, [&b = backend_, utf8] { b.clipboard = utf8; });
        return *this;
    }
    HeadlessBackend& Backend() { return backend_; }

  private:
    EditorKeys& Add(ScriptEvent::Kind kind, Byte value) {
        clock_ += 10;
        backend_.Event({kind, value, clock_});
        return *this;
    }
    HeadlessBackend& backend_;
    std::uint64_t clock_ = 0;
};

// A fresh console and headless backend whose halt keeps the screen (ScreenAtHalt) and
// ends the scenario (RunToHalt).
inline HeadlessBackend& FreshScenario() {
    HeadlessBackend& backend = FreshHeadless();
    SetHaltHandler([](int code) {
        ScreenAtHalt() = TextScreen();
        throw EditorHalt{code};
    });
    return backend;
}

// A fresh scenario for the whole program, with the keys that the start needs first.
inline EditorKeys& EditorScript() {
    static std::optional<EditorKeys> keys;
    keys.emplace(FreshScenario());
    return *keys;
}

// Runs body; the exit code when it ended through Halt, with the screen put back to what
// it showed at the halt.
inline std::optional<int> RunToHalt(const std::function<void()>& body) {
    try {
        body();
    } catch (const EditorHalt& halt) {
        TextScreen() = ScreenAtHalt();
        return halt.code;
    }
    return std::nullopt;
}

// Starts presenter, runs prepare on the first page, then the main loop until the script
// is used up (HeadlessBackend::ScriptEndedCode) or the program ends (its exit code).
inline int RunEditor(const std::function<void()>& prepare = {}) {
    std::optional<int> code = RunToHalt([&] {
        InitPresenter();
        PushKey(KeyEnter);  // closes the info screen of the start
        StartUp();
        if (prepare) prepare();
        MainLoop();
    });
    return code.value_or(-1);
}

// Writes text into a row from col on, in attribute attr (direct cell access).
inline void PutText(int row, std::string_view text, int col = 1, int attr = 7) {
    for (char ch : text) WriteCell(col++, row, static_cast<Byte>(ch), attr);
}

// A whole row of blanks in attribute attr.
inline void BlankRow(int row, int attr = 7) {
    for (int c = 1; c <= ScreenCols; ++c) WriteCell(c, row, ' ', attr);
}
