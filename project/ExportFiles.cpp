/*
 * Turns page records into pixels and puts finished export files in place under their names. For
 * drawing, DrawPage lets ReadPagePicture decide between the page's picture and its text, and
 * fetches the console font only for text. For writing, a file is begun beside its target, filled,
 * and then committed as part of a set, even when it is alone. Functions that return a reason treat
 * an empty string as success and leave the message to their caller; those that return bool have
 * already shown the message when they give false.
 */
#include "project/ExportFiles.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "platform/raster/ConsoleFont.h"
#include "platform/raster/VgaRaster.h"
#include "project/ProjectFileNames.h"
#include "runner/Bmp.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

ScreenImage ScreenOf(const PageRecord& page) {
    ScreenImage screen;
    std::memcpy(screen.data(), page.Screen(), screen.size());
    return screen;
}

// The static pointer owns the font, so the returned pointer stays valid while the program runs and
// callers must not delete it. A failed search is not remembered: the next call searches again and
// shows its message again.
const ConsoleFont* ExportFont() {
    static std::unique_ptr<ConsoleFont> font;
    if (font) return font.get();
    auto loaded = std::make_unique<ConsoleFont>();
    std::string message;
    if (!FindConsoleFont(*loaded, message)) {
        Notice(cp437::FromUtf8(message));
        return nullptr;
    }
    font = std::move(loaded);
    return font.get();
}

// Callers must go by the result before using the frame: on a failed read Picture is already true
// and Frame is allocated, though it holds no complete picture. For a text page Frame is left as it
// was.
bool ReadPagePicture(const PageRecord& page, PagePicture& out) {
    CountedString picture;
    out.Picture = FindPageCommandIn(page.Screen(), picture) == PictureCommand;
    if (!out.Picture) return true;
    out.Frame = std::make_unique<GraphicsState>();
    int colours = 0;
    BmpRead read = ReadBmp(PageCommandFile(picture), *out.Frame, colours);
    if (read == BmpRead::Refused) return false;  // it has said why
    if (read == BmpRead::Incomplete) {
        Notice("Grafikdatei unvollständig!"_cp);
        return false;
    }
    return true;
}

bool DrawPage(const PageRecord& page, PagePixels& out) {
    PagePicture picture;
    if (!ReadPagePicture(page, picture)) return false;
    out.Picture = picture.Picture;
    if (picture.Picture) {
        out.Width = GraphicsWidth;
        out.Height = GraphicsHeight;
        // The cast comes before the multiplication so that the product is computed in size_t, not
        // int.
        out.Pixels.resize(static_cast<std::size_t>(out.Width) * out.Height);
        DrawGraphicsFrame(*picture.Frame, out.Pixels.data());
        return true;
    }
    const ConsoleFont* font = ExportFont();
    if (!font) return false;
    out.Width = TextWidth;
    out.Height = TextHeight;
    out.Pixels.resize(static_cast<std::size_t>(out.Width) * out.Height);
    const TextCursor noCursor{1, 1, 1, 0, false};  // start above end: hidden
    DrawTextFrame(ScreenOf(page), *font, true, noCursor, out.Pixels.data());
    return true;
}

void CannotWriteBecause(const CountedString& name, const CountedString& why) {
    const std::string before = "Kann nicht geschrieben werden (" + why + "): ";
    // The name gets only the room the reason leaves, so a longer reason shortens it more.
    Notice(before + ShortenFront(name, MessageRoom - before.size()));
}

void CannotWrite(const CountedString& name, int io) {
    CannotWriteBecause(name, WriteFailureReason(io));
}

CountedString NotAFileReason(const CountedString& name) {
    // Through links (stat, not lstat): the rename would replace only a link to a FIFO, but
    // the name given means the FIFO. (stat rather than std::filesystem, whose error texts
    // would bring printf into the browser's program, 15 KB.)
    struct stat st {};
    // A failed stat is no objection here. It may be a free name or a folder that cannot be
    // searched; beginning the file then finds out which.
    if (::stat(ToFileSystemName(ExpandFileName(name)).c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return "ist ein Ordner";
    // The umlaut needs the conversion to CP437; the other reasons are plain ASCII.
    if (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) return "ist ein Gerät"_cp;
    if (S_ISFIFO(st.st_mode)) return "ist eine benannte Pipe";
    if (S_ISSOCK(st.st_mode)) return "ist ein Socket";
    return {};
}

namespace {

// The kind of the name is checked before Begin touches anything. IoResult is asked directly after
// the failed step, before another file operation can change it.
CountedString BeginReason(FileReplacement& file, const CountedString& name) {
    if (CountedString why = NotAFileReason(name); !why.empty()) return why;
    return file.Begin(name) ? CountedString() : WriteFailureReason(IoResult());
}

}  // namespace

CountedString StartExportFile(FileReplacement& file, const CountedString& name,
                              std::span<const Byte> bytes) {
    if (CountedString why = BeginReason(file, name); !why.empty()) return why;
    return file.Write(0, bytes.data(), bytes.size()) ? CountedString()
                                                     : WriteFailureReason(IoResult());
}

bool BeginExportFile(FileReplacement& file, const CountedString& name) {
    const CountedString why = BeginReason(file, name);
    if (why.empty()) return true;
    CannotWriteBecause(name, why);
    return false;
}

// NotPutBack holds indexes into names, so names must be in the order of the committed files. With
// three indexes the text names the first and ends in " (und 2 weitere)".
CountedString NotPutBackMessage(const std::vector<CountedString>& names,
                                const SetCommitFailure& failure) {
    if (failure.NotPutBack.empty()) return {};
    const SplitName first = SplitPath(names[failure.NotPutBack.front()]);
    const std::string& kept = failure.KeptLeaves.front();
    const std::size_t more = failure.NotPutBack.size() - 1;
    return "Nicht zurückgesetzt: "_cp.str() + first.Name + first.Ext +
           (kept.empty() ? "" : ", alte Fassung: " + FromFileSystemName(kept)) +
           (more == 0 ? "" : " (und " + std::to_string(more) + " weitere)");
}

// files[i] must belong to names[i], because the failure reports its file by index. Saved files are
// announced only once the whole set is in place.
bool CommitExportFiles(std::span<FileReplacement* const> files,
                       const std::vector<CountedString>& names) {
    SetCommitFailure failure;
    if (!CommitTogether(files, failure)) {
        CannotWrite(names[failure.Failed], failure.Io);
        if (const CountedString left = NotPutBackMessage(names, failure); !left.empty())
            Notice(ShortenFront(left, MessageRoom));
        return false;
    }
    for (const CountedString& n : names) AnnounceSavedFile(n);
    return true;
}

bool WriteExportFile(const CountedString& name, const std::vector<Byte>& bytes) {
    FileReplacement file;
    if (const CountedString why = StartExportFile(file, name, bytes); !why.empty()) {
        file.Abandon();
        CannotWriteBecause(name, why);
        return false;
    }
    FileReplacement* const set[] = {&file};
    return CommitExportFiles(set, {name});
}
