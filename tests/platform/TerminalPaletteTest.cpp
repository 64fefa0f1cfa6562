// The terminal's palette: its colour names read, the VGA colours set and checked, and the
// terminal's own colours written back as they were named.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/TerminalFrame.h"
#include "platform/terminal/TerminalKeys.h"
#include "platform/terminal/TerminalPalette.h"

namespace {

TEST(TerminalPalette, ColourSpecificationsOfOneToFourDigits) {
    struct Case {
        const char* spec;
        bool ok;
        unsigned rgb;
    };
    for (const Case& c : {Case{"rgb:cdcd/0000/0000", true, 0xCD0000},
                          {"rgb:aa/55/ff", true, 0xAA55FF},
                          {"rgb:a/5/f", true, 0xAA55FF},
                          {"rgb:AAA/555/FFF", true, 0xAA55FF},
                          {"rgb:8000/8000/8000", true, 0x808080},
                          {"rgb:aa/55", false, 0},
                          {"rgb:aa/55/ff/00", false, 0},
                          {"rgb:aa//ff", false, 0},
                          {"rgb:aaaaa/55/ff", false, 0},
                          {"rgb:aa/55/fg", false, 0},
                          {"#aa55ff", false, 0},
                          {"", false, 0}}) {
        unsigned rgb = 0;
        EXPECT_EQ(ParseColourSpec(c.spec, rgb), c.ok) << c.spec;
        if (c.ok) {
            EXPECT_EQ(rgb, c.rgb) << c.spec;
        }
    }
}

// What the terminal would answer to each of its 16 colours.
std::string Answers(const char* (*spec)(int)) {
    std::string s;
    for (int i = 0; i < 16; ++i)
        s += "\x1b]4;" + std::to_string(i) + ";" + spec(i) + (i % 2 ? "\x07" : "\x1b\\");
    return s;
}

PaletteAnswers Decoded(const std::string& bytes) {
    KeyDecoder d;
    KeyOutput out;
    DecodeInput(d, bytes, 0, out);
    EXPECT_EQ(out.keys, "");
    return d.answers.paletteAnswers;
}

TEST(TerminalPalette, TheVgaColoursSetAreTheOnesAnswered) {
    // A terminal that takes what we set answers it back: each of the 16 is the VGA colour.
    std::string set = PaletteSetVga();
    std::string echoed;
    for (std::size_t at = 0; (at = set.find("\x1b]4;", at)) != std::string::npos; ++at)
        echoed += set.substr(at, set.find("\x1b\\", at) + 2 - at);
    EXPECT_EQ(echoed, set);
    PaletteAnswers vga = Decoded(set);
    EXPECT_TRUE(AllAnswered(vga));
    EXPECT_TRUE(ShowsVga(vga));
    // The terminal numbers its colours red, green, blue: its 1 is red, 3 brown, 4 blue.
    for (auto [n, rgb] : {std::pair{1, 0xAA0000u},
                          {3, 0xAA5500u},
                          {4, 0x0000AAu},
                          {6, 0x00AAAAu},
                          {9, 0xFF5555u},
                          {11, 0xFFFF55u},
                          {12, 0x5555FFu}}) {
        unsigned shown = 0;
        EXPECT_TRUE(ParseColourSpec(vga[static_cast<std::size_t>(n)], shown));
        EXPECT_EQ(shown, rgb) << n;
    }

    // A terminal of other colours, or one colour short, does not show them.
    PaletteAnswers xterm = Decoded(
        Answers([](int i) { return i == 1 ? "rgb:cdcd/0000/0000" : "rgb:0000/0000/0000"; }));
    EXPECT_TRUE(AllAnswered(xterm));
    EXPECT_FALSE(ShowsVga(xterm));
    PaletteAnswers shortOne = vga;
    shortOne[9].clear();
    EXPECT_FALSE(AllAnswered(shortOne));
    EXPECT_FALSE(ShowsVga(shortOne));
    EXPECT_EQ(PaletteRestore(shortOne), "");
}

TEST(TerminalPalette, TheTerminalsOwnColoursGoBackAsTheyWereNamed) {
    PaletteAnswers own = Decoded(Answers([](int i) {
        static const char* names[2] = {"rgb:cdcd/0000/0000", "rgb:1/2/3"};
        return names[i % 2];
    }));
    std::string restore = PaletteRestore(own);
    EXPECT_NE(restore.find("\x1b]4;0;rgb:cdcd/0000/0000\x1b\\"), std::string::npos);
    EXPECT_NE(restore.find("\x1b]4;15;rgb:1/2/3\x1b\\"), std::string::npos);
    EXPECT_EQ(Decoded(restore), own);
    // The questions are one for each colour.
    EXPECT_EQ(PaletteQuery().substr(0, 16), "\x1b]4;0;?\x1b\\\x1b]4;1;?");
    EXPECT_NE(PaletteQuery().find("\x1b]4;15;?\x1b\\"), std::string::npos);
}

}  // namespace
