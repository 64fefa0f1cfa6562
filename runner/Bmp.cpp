/*
 * Turns a BMP file into a frame of one byte per pixel plus palette, and such a frame back into the
 * bytes of a BMP. ReadBmpFile does all the checking and decoding and reports a refusal only as a
 * fault code. ReadBmp wraps it and puts that code into a message, and ShowBmp copies the finished
 * frame to the display. EncodeBmp mirrors the decoding, so a change to row order, bit order or
 * colour scaling on one side has to be made on the other too.
 */
#include "runner/Bmp.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "ui/Dialogs.h"

namespace {

// Palette register n points to colour register n, so a pixel value from the file picks the colour
// loaded under the same number.
constexpr std::array<Byte, 17> PaletteRegisterTable = {0, 1,  2,  3,  4,  5,  6,  7, 8,
                                                       9, 10, 11, 12, 13, 14, 15, 0};

// Low byte first: the bytes 128, 2, 0, 0 give 128 + 2 * 256 = 640. Each byte is widened to
// unsigned before its shift, since a top byte of 128 or more would not fit a signed int. The
// caller keeps at + 3 inside the header.
std::uint32_t Le32(const BmpHeader& h, std::size_t at) {
    return static_cast<std::uint32_t>(h[at]) | static_cast<std::uint32_t>(h[at + 1]) << 8 |
           static_cast<std::uint32_t>(h[at + 2]) << 16 |
           static_cast<std::uint32_t>(h[at + 3]) << 24;
}
unsigned Le16(const BmpHeader& h, std::size_t at) {
    return h[at] | h[at + 1] << 8;
}

// A message line holds at most 76 characters; a longer path keeps its end.
constexpr std::size_t LongestMessage = 76;

void NotFound(const CountedString& path) {
    const std::string before = "Grafikdatei: ", after = " nicht gefunden!";
    std::size_t room = LongestMessage - before.size() - after.size();
    // The fixed words take 13 + 16 characters, which leaves 47 for the path. A longer one is cut
    // to its last 44 behind "...", so the file name at its end is the part that stays readable.
    CountedString shown =
        path.size() <= room ? path : "..." + path.substr(path.size() - (room - 3));
    Notice(before + shown + after);
}

// The two pixels of each byte of a 4-bit row, high nibble left.
struct NibblePairs {
    // Indexed by the stored byte: 0x1F gives the pixels 1 and 15. Filled at compile time, so
    // drawing a row costs one lookup per byte.
    std::array<std::array<Byte, 2>, 256> Pair{};
    constexpr NibblePairs() {
        for (int b = 0; b < 256; ++b)
            Pair[b] = {static_cast<Byte>(b >> 4), static_cast<Byte>(b & 15)};
    }
};
constexpr NibblePairs Nibbles;

// Draws the first `bytes` bytes of a stored row into frame row y.
void DrawRow(Byte* frameRow, const Byte* data, std::size_t bytes, unsigned bits) {
    // A full row is 320 bytes here and 80 in the 1-bit case, 640 pixels either way. With fewer
    // bytes the rest of the frame row keeps what it had.
    if (bits == 4) {
        for (std::size_t i = 0; i < bytes; ++i)
            std::memcpy(frameRow + 2 * i, Nibbles.Pair[data[i]].data(), 2);
    } else {
        // Bit 7 is the leftmost pixel: 0xA0 gives 1, 0, 1 and then five zeros.
        for (std::size_t i = 0; i < bytes; ++i)
            for (int k = 0; k < 8; ++k) frameRow[8 * i + k] = (data[i] >> (7 - k)) & 1;
    }
}

}  // namespace

void SetPixel(int x, int y, Byte colour) {
    PutPixel(x, y, colour);
}

// Every check that can refuse the file comes before the first write to frame and colours, so after
// Refused both still hold what the caller had in them. Once the frame is being filled, the result
// can only be Complete or Incomplete, and fault stays None.
BmpRead ReadBmpFile(const CountedString& path, GraphicsState& frame, int& colours,
                    BmpFault& fault) {
    fault = BmpFault::None;
    BmpHeader header{};
    {
        RecordFile file;
        // The header is one record of 38 bytes, so a file too short for it fails the single read
        // below.
        if (!file.OpenForReading(path, static_cast<int>(BmpLayout::HeaderSize))) {
            fault = BmpFault::NotFound;
            return BmpRead::Refused;
        }
        bool read = file.Read(header.data());
        unsigned bits = Le16(header, BmpLayout::BitsPerPixel);
        // Height is compared as unsigned, so a picture stored from the top down is refused as
        // well: -480 reads as 4294966816.
        if (!read || header[0] != 'B' || header[1] != 'M' || (bits != 4 && bits != 1) ||
            Le32(header, BmpLayout::Width) != GraphicsWidth ||
            Le32(header, BmpLayout::Height) != GraphicsHeight ||
            Le32(header, BmpLayout::Compression) != 0) {
            fault = BmpFault::WrongFormat;
            return BmpRead::Refused;
        }
    }
    const unsigned bits = Le16(header, BmpLayout::BitsPerPixel);

    RecordFile file;
    // Record size 1 this time, so that the positions and lengths below count in bytes.
    if (!file.OpenForReading(path, 1)) {  // the file went away since the header was read
        fault = BmpFault::NotFound;
        return BmpRead::Refused;
    }
    std::array<Byte, 64> colourTable{};
    const std::uint32_t infoSize = Le32(header, BmpLayout::InfoSize);
    // An information header of 108 bytes puts the table at 14 + 108 = 122. Sizes of 40 or less, or
    // above 124, fall back to 54.
    const std::size_t tableAt = infoSize > 40 && infoSize <= BmpLayout::LongestInfoSize
                                    ? BmpLayout::InfoSize + infoSize
                                    : BmpLayout::ColourTable;
    if (bits == 4 && !(file.Seek(tableAt) && file.BlockRead(colourTable.data(), 64))) {
        file.Close();
        fault = BmpFault::BadPalette;
        return BmpRead::Refused;
    }

    // Rows that a short file does not deliver keep this 0 and so appear in colour 0.
    frame.Pixels.fill(0);
    frame.PaletteRegisters = PaletteRegisterTable;
    frame.ColourRegisters = {};
    colours = bits == 4 ? 16 : 2;
    if (bits == 4) {
        // The file holds 8 bits per colour part and the registers 6, so 255 becomes 63. The file's
        // order is blue, green, red, the registers' red, green, blue.
        for (std::size_t i = 0; i < 16; ++i)
            frame.ColourRegisters[i] = {static_cast<Byte>(colourTable[i * 4 + 2] >> 2),   // red
                                        static_cast<Byte>(colourTable[i * 4 + 1] >> 2),   // green
                                        static_cast<Byte>(colourTable[i * 4 + 0] >> 2)};  // blue
    } else {
        frame.ColourRegisters[1] = {63, 63, 63};  // 0 black, 1 white, whatever the file says
    }

    // All rows in one read, from the bottom up; the rows of a file that ends early are
    // there as far as they go.
    const std::size_t rowBytes = GraphicsWidth * bits / 8;
    std::vector<Byte> rows(rowBytes * GraphicsHeight);
    std::size_t got = 0;
    // When the seek fails, nothing is read and got stays 0: the loop below draws no row and the
    // result is Incomplete.
    bool complete = file.Seek(Le32(header, BmpLayout::PixelOffset)) &&
                    file.BlockRead(rows.data(), rows.size(), &got);
    file.Close();
    for (int stored = 0; stored < GraphicsHeight && got > 0; ++stored) {
        // The last row may be partial. With 500 bytes of a 16-colour picture, 320 fill y = 479 and
        // the other 180 fill the left 360 pixels of y = 478.
        std::size_t bytes = std::min(got, rowBytes);
        int y = GraphicsHeight - 1 - stored;
        DrawRow(frame.Pixels.data() + static_cast<std::size_t>(y) * GraphicsWidth,
                rows.data() + stored * rowBytes, bytes, bits);
        got -= bytes;
    }
    return complete ? BmpRead::Complete : BmpRead::Incomplete;
}

// Incomplete comes back with BmpFault::None and so without a message; the caller has to look at
// the result and report it.
BmpRead ReadBmp(const CountedString& path, GraphicsState& frame, int& colours) {
    BmpFault fault;
    const BmpRead read = ReadBmpFile(path, frame, colours, fault);
    switch (fault) {
        case BmpFault::NotFound:
            NotFound(path);
            break;
        case BmpFault::WrongFormat:
            Notice("Diese BMP-Grafikdatei ist defekt oder liegt im falschen Format vor!",
                   "(nur 640x480 Pixel mit 16 oder 2 Farben)");
            break;
        case BmpFault::BadPalette:
            Notice("Grafikdatei (Pal) defekt!");
            break;
        case BmpFault::None:
            break;
    }
    return read;
}

// Any value of colours other than 2 is written as 4 bits per pixel. The rows then begin at 54 + 64
// = 118, or at 54 + 8 = 62 for two colours.
std::vector<Byte> EncodeBmp(const GraphicsState& frame, int colours) {
    const unsigned bits = colours == 2 ? 1 : 4;
    const std::size_t tableEntries = bits == 4 ? 16 : 2;
    const std::size_t rowBytes = GraphicsWidth * bits / 8;  // a multiple of 4 already
    const std::size_t pixelsAt = 14 + 40 + tableEntries * 4;
    // The zero fill matters: header fields not set below, compression among them, must be 0, and
    // the pixels are only OR-ed into their bytes.
    std::vector<Byte> out(pixelsAt + rowBytes * GraphicsHeight, 0);
    // Writes the low byte first, the order in which Le32 and Le16 read: 640 becomes 128, 2, 0, 0.
    auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) out[at + k] = static_cast<Byte>(v >> (8 * k));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<std::uint32_t>(out.size()), 4);
    put(BmpLayout::PixelOffset, static_cast<std::uint32_t>(pixelsAt), 4);
    put(BmpLayout::InfoSize, 40, 4);
    put(BmpLayout::Width, GraphicsWidth, 4);
    put(BmpLayout::Height, GraphicsHeight, 4);
    put(26, 1, 2);  // one plane
    put(BmpLayout::BitsPerPixel, bits, 2);
    put(34, static_cast<std::uint32_t>(rowBytes * GraphicsHeight), 4);
    put(46, static_cast<std::uint32_t>(tableEntries), 4);
    for (std::size_t i = 0; i < tableEntries; ++i) {
        const auto& rgb = frame.ColourRegisters[i];  // 6 bits each, read back as they are
        out[BmpLayout::ColourTable + i * 4 + 0] = static_cast<Byte>(rgb[2] << 2);
        out[BmpLayout::ColourTable + i * 4 + 1] = static_cast<Byte>(rgb[1] << 2);
        out[BmpLayout::ColourTable + i * 4 + 2] = static_cast<Byte>(rgb[0] << 2);
    }
    for (int y = 0; y < GraphicsHeight; ++y) {
        const Byte* pixels = frame.Pixels.data() + static_cast<std::size_t>(y) * GraphicsWidth;
        Byte* row = out.data() + pixelsAt + (GraphicsHeight - 1 - y) * rowBytes;  // bottom up
        for (int x = 0; x < GraphicsWidth; ++x) {
            // The even x goes into the high nibble, the odd one into the low, as NibblePairs takes
            // them apart. The masks keep a larger pixel value from spilling into its neighbour.
            if (bits == 4)
                row[x / 2] |= static_cast<Byte>((pixels[x] & 15) << (x % 2 ? 0 : 4));
            else
                row[x / 8] |= static_cast<Byte>((pixels[x] & 1) << (7 - x % 8));
        }
    }
    return out;
}

bool ShowBmp(const CountedString& path) {
    // The pixels alone take 640 * 480 = 307200 bytes, so the frame is kept on the heap and not on
    // the stack.
    auto frame = std::make_unique<GraphicsState>();
    int colours = 0;
    const BmpRead read = ReadBmp(path, *frame, colours);
    if (read == BmpRead::Refused) return false;
    // The mode changes only after the file has been read, so a refused file never switches the
    // display to graphics. Palette and colours are set before the pixels are copied in.
    SetGraphicsMode();
    SetPaletteRegisters(frame->PaletteRegisters);
    // A 1-bit picture loads only its two colours; the others keep the adapter's defaults.
    SetColourRegisters(0, colours, frame->ColourRegisters[0].data());
    Graphics().Pixels = frame->Pixels;
    if (read == BmpRead::Complete) return true;
    SetTextMode();
    Notice("Grafikdatei unvollständig!"_cp);
    return false;
}
