// The adapter's colours: the registers of graphics mode 0x12 at its start, the ANSI order
// and the exchange of foreground and background.
#include <gtest/gtest.h>

#include "platform/Vga.h"

namespace {

TEST(VgaTest, ColourRegistersAtTheStartOfGraphicsMode) {
    using Rgb = std::array<Byte, 3>;
    EXPECT_EQ(VgaColourRegisters[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(VgaColourRegisters[1], (Rgb{0, 0, 42}));
    EXPECT_EQ(VgaColourRegisters[4], (Rgb{42, 0, 0}));
    EXPECT_EQ(VgaColourRegisters[6], (Rgb{42, 21, 0}));  // brown
    EXPECT_EQ(VgaColourRegisters[7], (Rgb{42, 42, 42}));
    EXPECT_EQ(VgaColourRegisters[8], (Rgb{21, 21, 21}));
    EXPECT_EQ(VgaColourRegisters[14], (Rgb{63, 63, 21}));
    EXPECT_EQ(VgaColourRegisters[15], (Rgb{63, 63, 63}));
    EXPECT_EQ(VgaPalette[6], 0xFFAA5500u);
}

TEST(VgaTest, AnsiOrderAndSwappedColours) {
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(AnsiOrder(i), ansi[i]) << i;
        EXPECT_EQ(AnsiOrder(AnsiOrder(i)), i) << i;
    }
    const std::pair<Byte, Byte> swaps[] = {
        {0x70, 0x07}, {0x07, 0x70}, {0x1E, 0x69}, {0x9F, 0xF9}, {0xC2, 0xA4}};
    for (const auto& [attr, swapped] : swaps) EXPECT_EQ(SwappedColours(attr), swapped) << +attr;
}

}  // namespace
