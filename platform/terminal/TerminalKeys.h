// Terminal input as the keyboard of the console: xterm and kitty key sequences, typed UTF-8
// and the answers to our queries, decoded from a byte stream into key-queue bytes and the
// held Shift and Alt states. Pure over byte buffers: the backend feeds what it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputEvents.h"
#include "platform/Types.h"
#include "platform/terminal/TerminalPalette.h"

// The decoder's state, in the groups that live differently: what it knows of the terminal
// and the answers to the questions put to it stay; the held keys and the input between two
// reads are forgotten when the terminal is given back after a child program (ForgetInput).
struct KeyDecoder {
    struct Terminal {
        // Modifiers arrive as keys of their own (kitty flags pushed): the held state is exact.
        bool kittyKeys = false;
        // The held state comes from elsewhere (the Linux console): no fallbacks.
        bool exactElsewhere = false;
    } term;

    struct Held {
        // Exact state from kitty modifier key events.
        bool leftShift = false, rightShift = false, leftAlt = false, rightAlt = false;
        // Fallbacks: Alt with a key or F12 counts as held until the next key; Shift+arrow and
        // Ctrl+arrow hold left and right Shift until a key without that modifier.
        bool altOneLook = false, shiftByArrow = false, ctrlByArrow = false;
        bool altPressLook = false;  // a kitty Alt press is seen once, even if released at once
        // The keys after F12 or Alt+key wait until the program has looked at Alt (at most
        // AltLookWaitMs), so that a burst like F12, Down opens the menu and moves in it.
        bool altLookPending = false;
        std::uint64_t altSinceMs = 0;
    } held;

    struct Input {
        std::string pending;  // the start of a sequence whose end has not arrived yet
        std::uint64_t pendingSinceMs = 0;
        // A change of a held state ends a piece of decoding: what follows is decoded at the
        // next call, so that the program sees the state change before the keys after it.
        std::string deferred;       // keys that came with the change, handed out next time
        bool inputWaiting = false;  // pending holds input after a change, not a partial sequence
        int changes = 0;            // held-state changes so far
        int changesAtSequence = 0;  // ... when the sequence being decoded began
        // A change waits (with what follows) while the program has keys unread, and so does
        // one after keys of the same call: each key is read under the state it came in.
        bool changesWait = false;
        bool changeHeldBack = false;  // ... and it held one back

        // Mouse reports (SGR) and bracketed paste.
        bool skipReportTail = false;  // a broken mouse report: its rest is dropped, not typed
        bool pasting = false;         // between the start and the end mark of a paste
        std::string pasteText;

        // The answer to the clipboard's question (OSC 52), taken as it comes.
        bool clipboardAnswerOpen = false;
        std::string clipboardBody;  // after "OSC 52 ;" so far
    } input;

    struct Answers {
        bool clipboardAnswered = false;  // a whole clipboard answer came ...
        bool clipboardHasText = false;   // ... with text in it
        std::string clipboardText;
        // Answers to the start-up queries.
        bool kittyAnswered = false;
        int kittyFlags = 0;
        bool deviceAttributesAnswered = false;
        // The device attributes name sixel graphics (attribute 4, after the terminal's class).
        bool sixelAnnounced = false;
        PaletteAnswers paletteAnswers;  // the colours the terminal named (OSC 4)
    } answers;

    // The program has keys in its queue that it has not read: the backend says so before
    // each call.
    bool keysUnread = false;
    std::uint64_t nowMs = 0;  // the time of the input being decoded
    bool muted = false;       // measuring a sequence without acting on it
};

// Keys held or half-typed are gone (the terminal was another program's meanwhile).
inline void ForgetInput(KeyDecoder& d) {
    d.held = {};
    d.input = {};
}

// The held states that keys stand in for (Alt with a key or F12, Shift+arrow, kitty's Alt
// press seen once) go with keys that are dropped; the exact ones stay as the keys are held.
inline void ForgetKeyLooks(KeyDecoder& d) {
    d.held.altOneLook = d.held.shiftByArrow = d.held.ctrlByArrow = false;
    d.held.altPressLook = d.held.altLookPending = false;
}

// What one piece of input gave.
struct KeyOutput {
    // Bytes for the key queue: plain keys, 0 + scan code for extended ones; 0, Scan::Input
    // stands for the next of events, in order.
    std::string keys;
    std::vector<InputEvent> events;  // mouse reports in terminal cells (1-based), pastes
    int ctrlBreaks = 0;
    bool modifierChanged = false;
};

// A lone ESC (or a stale start of a sequence) is taken as what it is after this long.
inline constexpr std::uint64_t EscapeTimeoutMs = 40;
inline constexpr std::uint64_t AltLookWaitMs = 150;
// A paste whose end mark never comes ends after this long without input.
inline constexpr std::uint64_t PasteTimeoutMs = 1000;
inline constexpr std::size_t MaxPaste = 1u << 20;

void DecodeInput(KeyDecoder& d, std::string_view bytes, std::uint64_t nowMs, KeyOutput& out);
// Settles what is pending once it is older than EscapeTimeoutMs.
void DecodeTimeout(KeyDecoder& d, std::uint64_t nowMs, KeyOutput& out);
// Milliseconds until DecodeTimeout has something to settle; -1 when nothing is pending.
int MsUntilDecodeTimeout(const KeyDecoder& d, std::uint64_t nowMs);
// True when input is left from an earlier call (after a change of a held state) that may
// go now: a call of DecodeInput with no new bytes takes it, before any waiting. Input that
// waits for the program to read its keys (keysUnread) is not waiting here.
bool DecoderHasWaitingInput(const KeyDecoder& d);
// Lets the keys after F12 go when nobody has looked at Alt for AltLookWaitMs.
void ReleaseAltLookWait(KeyDecoder& d, std::uint64_t nowMs);

// The held states as the console reads them; Alt of the fallback is used up by one look.
bool DecoderAltHeld(KeyDecoder& d);
bool DecoderLeftShiftHeld(const KeyDecoder& d);
bool DecoderRightShiftHeld(const KeyDecoder& d);

// Kitty's modifier keys: a block of its numbers from left Shift to ISO level 5 Shift.
inline constexpr int KittyLeftShift = 57441, KittyLeftAlt = 57443, KittyRightShift = 57447,
                     KittyRightAlt = 57449, KittyLastModifier = 57454;
// Kitty numbers its other functional keys in Unicode's private use area.
inline constexpr long KittyFunctionalFirst = 0xE000, KittyFunctionalLast = 0xF8FF;
