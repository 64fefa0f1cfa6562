// A program of a page command in a pseudo-terminal of 80x25: libvterm turns its output into
// cells of code page 437 in the 16 colours of the text mode, and keys are sent to it as a
// terminal would send them.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <string>

#include "platform/Types.h"

class ChildTerminal {
  public:
    ChildTerminal();
    ~ChildTerminal();
    ChildTerminal(const ChildTerminal&) = delete;
    ChildTerminal& operator=(const ChildTerminal&) = delete;

    // Starts the file itself (no shell, no arguments); 0, or the start status of the
    // services when it cannot be run (2 not found, 3 no such directory, 5 not allowed,
    // 8 out of memory, 11 not a program).
    int Start(const std::string& path);

    // Takes the program's output, waiting up to timeoutMs for some; false once it ended
    // (its last output taken).
    bool Pump(int timeoutMs);

    // The terminal's cells and cursor; Changed says whether they changed since the last copy.
    bool Changed() const { return changed_; }
    void CopyCells(ScreenImage& screen, int& cursorCol, int& cursorRow, bool& cursorVisible);
    int Bells() const { return bells_; }

    void SendText(const char* utf8);
    void SendKey(VTermKey key, VTermModifier mod);
    void SendChar(std::uint32_t ch, VTermModifier mod);

    // The window goes away: the program gets its hang-up and is waited for.
    void HangUp();
    // The program is ended (SIGTERM, SIGKILL after graceMs) and waited for; its last output
    // is still taken by Pump.
    void Stop(int graceMs);

  private:
    static int OnDamage(VTermRect rect, void* self);
    static int OnMoveCursor(VTermPos pos, VTermPos old, int visible, void* self);
    static int OnTermProp(VTermProp prop, VTermValue* value, void* self);
    static int OnBell(void* self);
    static void OnOutput(const char* bytes, std::size_t len, void* self);
    void WriteToChild(const char* bytes, std::size_t len);
    void Reap(bool block);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    bool changed_ = true;
    bool cursorVisible_ = true;
    int bells_ = 0;
};

// The nearest of the 16 text colours to an RGB colour.
int NearestVgaColour(Byte r, Byte g, Byte b, int count = 16);
