/*
 * Finds and builds the SAUCE record at the end of an art file. Reading works backwards from the
 * last byte, taking off the record, a comment block and an end-of-file mark, so that DataEnd is
 * left where the art itself stops. Writing puts the mark and a record without comments into one
 * array to be appended to the art. Both directions share the offsets in At.
 */
#include "formats/Sauce.h"

#include <algorithm>
#include <cstring>

namespace {

// Offsets inside the record.
namespace At {
constexpr std::size_t Id = 0;  // "SAUCE"
// 5: the version "00"
constexpr std::size_t Title = 7;
constexpr std::size_t TitleSize = 35;
constexpr std::size_t Author = 42;  // 20 bytes
// 62: the group, 20 bytes; 82: the date, 8 bytes CCYYMMDD
constexpr std::size_t FileSize = 90;
constexpr std::size_t DataType = 94;
constexpr std::size_t FileType = 95;
constexpr std::size_t TInfo1 = 96;
constexpr std::size_t TInfo2 = 98;
constexpr std::size_t TInfo3 = 100;
constexpr std::size_t TInfo4 = 102;
constexpr std::size_t Comments = 104;
constexpr std::size_t Flags = 105;
constexpr std::size_t FontName = 106;  // 22 bytes, zero-padded
}  // namespace At
// These checks tie the offsets to the record's layout, so a shifted field fails to compile: 106 +
// 22 = 128 bytes.
static_assert(At::FontName + 22 == SauceSize);
static_assert(At::Author - At::Title == At::TitleSize);
static_assert(At::TInfo4 + 2 == At::Comments);

constexpr Byte EndOfFile = 26;

// Low byte first; the caller makes sure that both bytes exist.
std::uint16_t Word(std::span<const Byte> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Long(std::span<const Byte> b, std::size_t at) {
    // Widened before shifting, since a high byte of 128 or more moved up by 24 bits would not fit
    // a signed int.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool Starts(std::span<const Byte> b, std::size_t at, std::string_view text) {
    return at + text.size() <= b.size() &&
           std::equal(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, Byte x) { return static_cast<Byte>(c) == x; });
}

// The lines of the COMNT block right before the record: the count the record gives when
// the mark is there, else the count at which the mark is, else none.
Byte CommentLines(std::span<const Byte> bytes, std::size_t record, Byte counted) {
    const auto markedAt = [&](int lines) {
        const std::size_t block = 5 + SauceCommentLine * static_cast<std::size_t>(lines);
        // The size comparison guards the subtraction, which would wrap around for a block larger
        // than what precedes the record.
        return block <= record && Starts(bytes, record - block, "COMNT");
    };
    if (counted > 0 && markedAt(counted)) return counted;
    // An int counter, because a Byte could not pass 255 to end the loop. The smallest count that
    // meets a mark wins.
    for (int lines = 1; lines <= 255; ++lines)
        if (markedAt(lines)) return static_cast<Byte>(lines);
    return 0;
}

// Writes the lowest `bytes` bytes of v, low byte first, the counterpart of Word and Long.
void PutWord(Byte* at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<Byte>(v >> (8 * i));
}

}  // namespace

SauceInfo ReadSauce(std::span<const Byte> bytes) {
    SauceInfo s;
    // Without a record the whole input counts as art.
    s.DataEnd = bytes.size();
    if (bytes.size() < SauceSize) return s;
    const std::size_t record = bytes.size() - SauceSize;
    const auto r = bytes.subspan(record);
    if (!Starts(r, At::Id, "SAUCE")) return s;
    s.Present = true;
    s.DataEnd = record;
    s.FileSize = Long(r, At::FileSize);
    s.DataType = r[At::DataType];
    s.FileType = r[At::FileType];
    s.TInfo1 = Word(r, At::TInfo1);
    s.TInfo2 = Word(r, At::TInfo2);
    s.Comments = r[At::Comments];
    s.Flags = r[At::Flags];
    s.CommentsFound = CommentLines(bytes, record, s.Comments);
    if (s.CommentsFound > 0) s.DataEnd = record - 5 - SauceCommentLine * s.CommentsFound;
    // Tested after the comment block is taken off, because the mark stands before it. For 4000
    // bytes of art, a mark and a record, DataEnd goes from 4129 to 4001 and then to 4000.
    if (s.DataEnd > 0 && bytes[s.DataEnd - 1] == EndOfFile) --s.DataEnd;
    std::string title(reinterpret_cast<const char*>(r.data() + At::Title), At::TitleSize);
    while (!title.empty() && (title.back() == ' ' || title.back() == '\0')) title.pop_back();
    s.Title = std::move(title);
    return s;
}

// Zero means that no width is known, and the caller picks a default. BIN records keep half the
// width in the file type, so 40 stands for 80 columns.
long SauceWidth(const SauceInfo& s) {
    if (!s.Present) return 0;
    if (s.DataType == SauceType::Character && s.FileType <= 2) return s.TInfo1;
    if (s.DataType == SauceType::BinaryText) return 2L * s.FileType;
    return 0;
}

std::array<Byte, SauceSize + 1> MakeSauce(const SauceFields& f) {
    std::array<Byte, SauceSize + 1> out{};
    out[0] = EndOfFile;
    // Past the mark, so the offsets in At apply as they do when reading.
    Byte* r = out.data() + 1;
    std::memcpy(r + At::Id, "SAUCE00", 7);
    // This fill also runs over the numeric fields from FileSize to Flags, so they have to be
    // written after it.
    std::memset(r + At::Title, ' ', At::FontName - At::Title);  // title, author, group, date
    // A longer title is cut, a shorter one keeps the blanks behind it.
    const std::size_t title = std::min(f.Title.size(), At::TitleSize);
    std::memcpy(r + At::Title, f.Title.data(), title);
    // Nothing here knows the day: the date stays blank, as the author and group do.
    PutWord(r + At::FileSize, f.FileSize, 4);
    r[At::DataType] = f.DataType;
    r[At::FileType] = f.FileType;
    PutWord(r + At::TInfo1, f.TInfo1, 2);
    PutWord(r + At::TInfo2, f.TInfo2, 2);
    PutWord(r + At::TInfo3, 0, 2);
    PutWord(r + At::TInfo4, 0, 2);
    r[At::Comments] = 0;
    r[At::Flags] = f.Flags;
    std::memset(r + At::FontName, 0, 22);
    if (f.DataType == SauceType::Character || f.DataType == SauceType::BinaryText)
        std::memcpy(r + At::FontName, "IBM VGA", 7);
    return out;
}
