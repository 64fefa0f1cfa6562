// What every export shares: the console font, a page drawn as the show shows it, and the
// one way an exported file is written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Display.h"
#include "platform/Types.h"

class FileReplacement;
struct ConsoleFont;
struct SetCommitFailure;
struct PageRecord;

// The console font of every exported picture (read once; the window draws with the same
// one); nullptr after a message when there is none.
const ConsoleFont* ExportFont();

// A page's cells as the screen holds them.
ScreenImage ScreenOf(const PageRecord& page);

// A picture page's picture, read as the show reads it (Picture false for a page that shows
// its text); false after a message when it cannot be read.
struct PagePicture {
    bool Picture = false;
    std::unique_ptr<GraphicsState> Frame;
};
bool ReadPagePicture(const PageRecord& page, PagePicture& out);

// A page as the show shows it, in pixels (0xAARRGGBB): a picture page its 640x480 picture,
// every other page its text at 720x400 as the window draws it (blinking text visible, no
// cursor). False after a message when the picture cannot be read.
struct PagePixels {
    int Width = 0, Height = 0;
    bool Picture = false;
    std::vector<std::uint32_t> Pixels;
};
bool DrawPage(const PageRecord& page, PagePixels& out);

// Why `name` can take no exported file, whatever its folder allows: it is a folder, a
// device, a FIFO or a socket, also behind a link ("ist ein Ordner", CP437). Empty for a
// plain file, a link to one, a link to nothing, or a free name. A file put in the place of
// a FIFO or a device would take it away from whoever uses it.
CountedString NotAFileReason(const CountedString& name);
// Begins the new file that replaces `name` (FileReplacement::Begin) and writes bytes into
// it, or refuses a name that is no file: why not ("ist ein Ordner", "schreibgeschützt"),
// empty when it is written. Whoever tells it abandons the files first, so that none of
// them is beside the targets while the message waits.
CountedString StartExportFile(FileReplacement& file, const CountedString& name,
                              std::span<const Byte> bytes);
// The same for a file to be begun now and written later; false after the message.
bool BeginExportFile(FileReplacement& file, const CountedString& name);
// "Kann nicht geschrieben werden (why): name"
void CannotWriteBecause(const CountedString& name, const CountedString& why);
// Puts the written files in place under their names, all of them or none (CommitTogether):
// false after the message, which names the file that failed and any that could not be
// put back. A browser offers each of them as a download.
bool CommitExportFiles(std::span<FileReplacement* const> files,
                       const std::vector<CountedString>& names);
// Writes bytes as the whole file `name`: beside it first, then in its place, or not at all
// (false after a message).
bool WriteExportFile(const CountedString& name, const std::vector<Byte>& bytes);
// The message for a file that cannot be written, from the I/O result of the failed step.
void CannotWrite(const CountedString& name, int io);
// What a set that failed left new (empty when every name is as it was): the first such
// name, the name its previous file stays under, and how many more there are.
CountedString NotPutBackMessage(const std::vector<CountedString>& names,
                                const SetCommitFailure& failure);
