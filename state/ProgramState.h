// The shared state of presenter and its pages: one PageRecord of 4096 bytes per page (the
// same bytes in memory and in the project file), the page table, and the fields that
// nearly every command reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

inline constexpr int MaxPages = 125;
inline constexpr std::int32_t MinFreeMemory = 10000;

// Byte layout of a page record.
namespace PageLayout {
inline constexpr std::size_t Magic = 0;       // "ZOK" and a carriage return
inline constexpr std::size_t JumpLength = 4;  // 0..90
inline constexpr std::size_t JumpText = 5;
inline constexpr std::size_t JumpCapacity = 90;
inline constexpr std::size_t Attr = 95;    // the page attribute
inline constexpr std::size_t Screen = 96;  // the page's ScreenImage
inline constexpr std::size_t Size = 4096;
}  // namespace PageLayout
static_assert(PageLayout::JumpText + PageLayout::JumpCapacity == PageLayout::Attr);
static_assert(PageLayout::Screen + sizeof(ScreenImage) == PageLayout::Size);

struct PageRecord {
    std::array<Byte, PageLayout::Size> Bytes{};

    Byte* Screen() { return Bytes.data() + PageLayout::Screen; }
    const Byte* Screen() const { return Bytes.data() + PageLayout::Screen; }
    Byte& Attr() { return Bytes[PageLayout::Attr]; }
    Byte Attr() const { return Bytes[PageLayout::Attr]; }
    // The character byte of cell (col, row), 1-based.
    Byte CharAt(int col, int row) const { return Screen()[CellOffset(col, row)]; }
    CountedString JumpData() const;
    void SetJumpData(const CountedString& text);  // cut to 90 characters
    bool HasMagic() const;
};
static_assert(sizeof(PageRecord) == PageLayout::Size);

struct ProgramState {
    std::int16_t CursorCol = 1;
    std::int16_t CursorRow = 1;
    Byte CurrentPage = 1;
    Byte PageCount = 0;
    std::array<std::unique_ptr<PageRecord>, MaxPages + 1> PageTable;  // 1..PageCount used
    Byte KeepBackground = 0;
    Byte OverwriteMode = 0;
    Byte ProjectSaved = 1;
    Byte AutoRun = 0;
    CountedString ProjectFileName;
    Byte PageAttr = 7;
    std::int32_t MemAtStart = 0;
};

// The one instance.
extern ProgramState State;

PageRecord& Page(int n);  // PageTable entry n, 1..PageCount

void InitProgramState();
bool AddPage();
void ShowPage(int n);
void StorePage(int n);
bool GoToPage(Byte n);

// "Seite 7 gibt es nicht: das Projekt hat 3 Seiten." (or "... hat 1 Seite.") for a page
// asked for that the project does not hold.
std::string NoSuchPageMessage(int page);

// A blank page record: the magic, no jump data, the attribute, blanks in 7 and the
// number stamped into row 1 as three digits.
void MakeBlankPage(PageRecord& page, int number, Byte attr);
