// The one key table from physical keys: the browser's code names reach the same usages as
// SDL's scancodes, and each usage with its modifiers gives the BIOS key.
#include <gtest/gtest.h>

#include <string>

#include "platform/Console.h"
#include "platform/KeyQueue.h"
#include "platform/PhysicalKeys.h"

namespace {

TEST(PhysicalKeysTest, CodeNamesGiveTheirUsageNumbers) {
    struct Case {
        const char* name;
        int usage;
    } cases[] = {
        {"KeyA", 4},
        {"KeyZ", 29},
        {"Digit1", 30},
        {"Digit0", 39},
        {"Enter", 40},
        {"Escape", 41},
        {"F1", 58},
        {"F10", 67},
        {"F12", 69},
        {"ArrowUp", 82},
        {"Numpad7", 95},
        {"Numpad0", 98},
        {"NumpadDecimal", 99},
        {"NumpadEnter", 88},
        {"AltLeft", 226},
        {"AltRight", 230},
        {"ShiftLeft", 225},
        {"ShiftRight", 229},
        {"F13", 0},
        {"F01", 0},
        {"Key", 0},
        {"Keya", 0},
        {"", 0},
        {"Unidentified", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UsageOfCodeName(c.name), c.usage) << c.name;
}

TEST(PhysicalKeysTest, KeysGiveTheirBiosValues) {
    KeyModifiers none, alt{true}, ctrl{false, true}, shift{false, false, true},
        numLock{false, false, false, true};
    struct Case {
        int usage;
        KeyModifiers mods;
        char letter;
        BiosKey::Kind kind;
        int value;
    } cases[] = {
        {Usage::F1, none, 0, BiosKey::Extended, 59},
        {Usage::F10, shift, 0, BiosKey::Extended, 93},
        {Usage::F1 + 4, ctrl, 0, BiosKey::Extended, 98},
        {Usage::F1 + 2, alt, 0, BiosKey::Extended, 106},
        {Usage::F11, none, 0, BiosKey::Fullscreen, 0},
        {Usage::F12, none, 0, BiosKey::Extended, Scan::F12},
        {Usage::Up, none, 0, BiosKey::Extended, Scan::Up},
        {Usage::Left, ctrl, 0, BiosKey::Extended, 115},
        {Usage::Keypad1 + 6, none, 0, BiosKey::Extended, Scan::Home},  // keypad 7
        {Usage::Keypad1 + 6, numLock, 0, BiosKey::None, 0},            // types a 7
        {Usage::KeypadPeriod, none, 0, BiosKey::Extended, Scan::Del},
        {Usage::Keypad1 + 4, none, 0, BiosKey::None, 0},  // keypad 5 is no cursor key
        {Usage::Enter, none, 0, BiosKey::Plain, KeyEnter},
        {Usage::KeypadEnter, ctrl, 0, BiosKey::Plain, 10},
        {Usage::Backspace, none, 0, BiosKey::Plain, KeyBackspace},
        {Usage::Tab, shift, 0, BiosKey::Extended, 15},
        {Usage::Pause, none, 0, BiosKey::None, 0},
        {Usage::Pause, ctrl, 0, BiosKey::Plain, 3},
        // Ctrl follows the layout's letter (Y and Z swap on German keyboards), Alt the place.
        {Usage::A + ('z' - 'a'), ctrl, 'y', BiosKey::Plain, 25},
        {Usage::A + ('q' - 'a'), alt, 'q', BiosKey::Extended, 16},
        {Usage::A + ('m' - 'a'), alt, 'm', BiosKey::Extended, 50},
        {Usage::Digit1, alt, 0, BiosKey::Extended, 120},
        {Usage::A, none, 'a', BiosKey::None, 0},
        {Usage::Space, none, 0, BiosKey::None, 0},
    };
    for (const Case& c : cases) {
        BiosKey k = BiosKeyOf(c.usage, c.mods, c.letter);
        EXPECT_EQ(k.kind, c.kind) << "usage " << c.usage;
        EXPECT_EQ(k.value, c.value) << "usage " << c.usage;
    }
    EXPECT_TRUE(BiosKeyOf(Usage::Pause, ctrl).ctrlBreak);
    EXPECT_TRUE(BiosKeyOf(Usage::A + 2, ctrl, 'c').ctrlBreak);
    EXPECT_TRUE(BiosKeyOf(Usage::A, alt, 'a').swallowText);
    EXPECT_FALSE(BiosKeyOf(Usage::F1, alt).swallowText);
}

// The key queue's bytes, taken.
std::string Queued() {
    std::string keys;
    while (!KeyQueueEmpty()) keys += static_cast<char>(PopKey());
    return keys;
}

TEST(PhysicalKeysTest, PressesAndTypedTextReachTheQueueOnce) {
    ClearKeyQueue();
    KeysAndText k;
    bool fullscreen = false;
    // Alt+A is its key, and the "a" the system types for it is swallowed; the next is not.
    EXPECT_TRUE(TakeKeyPress(k, Usage::A, {true, false, false, false}, 'a', fullscreen));
    EXPECT_FALSE(TakeTypedText(k, "a"));
    EXPECT_TRUE(TakeTypedText(k, "Grüße €1"));
    EXPECT_EQ(Queued(), std::string("\0\x1e", 2) +
                            "Gr\x81\xe1"
                            "e 1");
    // A printable key types nothing itself; F11 is the display's.
    EXPECT_FALSE(TakeKeyPress(k, Usage::A, {}, 'a', fullscreen));
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(TakeKeyPress(k, Usage::F11, {}, 0, fullscreen));
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(Queued(), "");
}

}  // namespace
