// The backend of the tests: an in-memory display, a script of input events at given
// virtual times, a virtual clock that sleeping advances at once (timer ticks included),
// and a record of tones, bells and started programs.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/InputEvents.h"

struct ScriptEvent {
    // Hangup: ended from outside (SIGTERM, SIGHUP), as the terminal ends at once. Action:
    // something happens in the world meanwhile (a file is replaced), at its time.
    enum Kind { Key, Extended, Press, Release, CtrlBreak, EndRequest, Input, Hangup, Action } kind;
    Byte value;                      // key value, scan code, or a Modifier for Press/Release
    std::uint64_t atMs = 0;          // not delivered before this virtual time
    InputEvent input{};              // for Input: a mouse action or a pasted text
    std::function<void()> action{};  // for Action
};

enum Modifier : Byte { ModAlt = 1, ModLeftShift = 2, ModRightShift = 4 };

struct ToneRecord {
    std::uint64_t atMs;
    unsigned divisor;  // 0 = off
};

class HeadlessBackend : public Backend {
  public:
    // Script building: each call appends one event.
    HeadlessBackend& Key(Byte value, std::uint64_t atMs = 0);
    HeadlessBackend& Keys(std::string_view cp437Text);  // plain keys, one each
    HeadlessBackend& Ext(Byte scanCode, std::uint64_t atMs = 0);
    HeadlessBackend& Press(Modifier m, std::uint64_t atMs = 0);
    HeadlessBackend& Release(Modifier m, std::uint64_t atMs = 0);
    HeadlessBackend& Event(const ScriptEvent& e);
    HeadlessBackend& Input(const InputEvent& e, std::uint64_t atMs = 0);
    HeadlessBackend& At(std::uint64_t atMs, std::function<void()> action);

    // When the script is used up and the program waits longer than this (virtual time), the
    // scenario ends through Halt with ScriptEndedCode.
    static constexpr int ScriptEndedCode = 99;
    std::uint64_t idleLimitMs = 60'000;

    // Programs that RunChild pretends to run: status to give (default 0).
    std::function<int(const std::string&)> childRunner;

    // What happened.
    std::vector<ToneRecord> tones;
    std::vector<std::string> childrenRun;
    int bells = 0;
    // The screen as the user saw it when each scripted key arrived (index = key number).
    std::vector<ScreenImage> seenAtKey;
    int presents = 0;
    DisplayState lastPresented{};
    bool textModeAccepted = true;
    bool alt = false, leftShift = false, rightShift = false;
    std::uint64_t now = 0;
    // The time the display takes for each present (0: none), and the number of times the
    // program slept on the clock (waits for input and sleeps that moved it on).
    unsigned presentCostMs = 0;
    int wakeUps = 0;
    bool scriptDone() const { return script_.empty(); }

    void Present(const DisplayState& state) override;
    void PollInput(int timeoutMs) override;
    bool altVisible = true;
    bool AltVisible() override { return altVisible; }
    bool AltHeld() override { return alt; }
    bool LeftShiftHeld() override { return leftShift; }
    bool RightShiftHeld() override { return rightShift; }
    void Bell() override { ++bells; }
    std::string title;
    void SetTitle(const std::string& utf8Title) override { title = utf8Title; }
    void SetTone(unsigned divisor) override;
    std::uint64_t NowMs() override { return now; }
    void SleepMs(unsigned ms) override;
    bool TextModeAccepted() override { return textModeAccepted; }
    int RunChild(const std::string& utf8Path) override;
    void Shutdown() override {}
    bool DrivesTimerTicks() const override { return true; }
    void SetClipboardText(const std::string& utf8) override { clipboard = utf8; }
    bool ClipboardText(std::string& utf8) override {
        ++clipboardReads;
        utf8 = clipboardReadable ? clipboard : std::string();
        return clipboardReadable;
    }
    bool ClipboardReadAsks() override { return clipboardAsks; }
    std::string clipboard;  // the system clipboard of the tests
    // As a terminal: asked only with nothing copied inside, and perhaps without an answer.
    bool clipboardAsks = false, clipboardReadable = true;
    int clipboardReads = 0;

  private:
    void Advance(std::uint64_t to);
    bool DeliverDue();
    std::deque<ScriptEvent> script_;
    std::uint64_t lastActivity_ = 0;
    unsigned currentTone_ = 0;
};
