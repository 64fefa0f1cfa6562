// Screen primitives: the display check, direct cell access, cursor shapes, and framed
// windows that save the cells they cover and put them back when they close.
#pragma once

#include <memory>
#include <string_view>

#include "platform/Types.h"

// The editing cursor (CursorShape::Editing) follows this flag: set at start-up to the editor's
// overwrite mode.
void InitScreenPrimitives(const Byte* overwriteMode);

// Returns only when the display is in an accepted 80x25 text mode; otherwise writes
// "Textmodus 80x25 und CGA/VGA erforderlich" and halts with exit code 0.
void CheckVideoMode();

// Direct cell access by absolute column 1..80 and row 1..25; ignores the output area,
// the cursor and DrawAttr.
void ReadCell(int col, int row, int& ch, int& attr);
void WriteCell(int col, int row, int ch, int attr);  // a negative value keeps that byte
void FillAttr(int col, int row, int width, int height, Byte attr);

// The editing cursor is the half block in overwrite mode, the low cursor in insert mode.
enum class CursorShape { Editing, Block, HalfBlock, Low, Hidden };
void SetCursorShape(CursorShape shape);

struct WindowRecord {
    Byte Col, Row, Width, Height;
    Byte CurX, CurY;
    std::uint16_t SavedSize;
    std::unique_ptr<Byte[]> SavedCells;  // column by column from the left, top to bottom
    Byte FrameStyle;
    CountedString Title;
    Byte WindowAttr;
    Byte SavedDrawAttr;
};

// An open window: closing it (CloseWindow, or leaving its scope) puts back the cells it
// covered and the DrawAttr of its opening. Windows close in reverse order of opening.
class Window {
  public:
    Window() = default;
    explicit Window(std::unique_ptr<WindowRecord> record) : record_(std::move(record)) {}
    Window(Window&& other) noexcept = default;
    Window& operator=(Window&& other) noexcept {
        Close();
        record_ = std::move(other.record_);
        return *this;
    }
    ~Window() { Close(); }
    WindowRecord* operator->() const { return record_.get(); }
    explicit operator bool() const { return record_ != nullptr; }
    void Close();

  private:
    std::unique_ptr<WindowRecord> record_;
};

Window OpenWindow(int col, int row, int width, int height, std::string_view title, int frameStyle,
                  Byte attr);
// The text screen as closing every open window would leave it: the page without the boxes,
// menus and dialogs drawn over it.
ScreenImage ScreenUnderWindows();
void SelectWindow(const Window& w);
void CloseWindow(Window& w);  // w is empty afterwards
void WriteTopLine(const Window& w, std::string_view text);
void WriteBottomLine(const Window& w, std::string_view text, int indent);
void FillWindowAttr(const Window& w, int x, int y, int width, int height, Byte attr);

// The five-letter logo at the cursor, each letter in its own colour.
void WriteLogo();

// Text at (col, row) of the current output area, in DrawAttr.
void WriteAt(int col, int row, std::string_view text);
void DrawFrame(int left, int top, int right, int bottom, int style, std::string_view title);

// The eight box characters of frame styles 1 and 2: top-left, top, top-right, right,
// bottom-right, bottom, bottom-left, left.
struct FrameChars {
    Byte TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left;
};
const FrameChars& FrameStyleChars(int style);
