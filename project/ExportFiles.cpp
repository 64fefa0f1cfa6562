#include "project/ExportFiles.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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

namespace {

constexpr std::size_t MessageRoom = 76;  // the widest message a box can show

ScreenImage ScreenOf(const PageRecord& page) {
    ScreenImage screen;
    std::memcpy(screen.data(), page.Screen(), screen.size());
    return screen;
}

}  // namespace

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

namespace {

void CannotWriteBecause(const CountedString& name, const CountedString& reason) {
    const std::string before = "Kann nicht geschrieben werden (" + reason + "): ";
    Notice(before + ShortenFront(name, MessageRoom - before.size()));
}

}  // namespace

void CannotWrite(const CountedString& name, int io) {
    CannotWriteBecause(name, WriteFailureReason(io));
}

CountedString NotAFileReason(const CountedString& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Through links: the rename would replace only a link to a FIFO, but the name given
    // means the FIFO.
    switch (fs::status(ToFileSystemName(ExpandFileName(name)), error).type()) {
        case fs::file_type::directory:
            return "ist ein Ordner";
        case fs::file_type::block:
        case fs::file_type::character:
            return "ist ein Gerät"_cp;
        case fs::file_type::fifo:
            return "ist eine benannte Pipe";
        case fs::file_type::socket:
            return "ist ein Socket";
        default:
            return {};
    }
}

bool BeginExportFile(FileReplacement& file, const CountedString& name) {
    if (const CountedString reason = NotAFileReason(name); !reason.empty()) {
        CannotWriteBecause(name, reason);
        return false;
    }
    if (file.Begin(name)) return true;
    CannotWrite(name, IoResult());
    return false;
}

bool WriteExportFile(const CountedString& name, const std::vector<Byte>& bytes) {
    FileReplacement file;
    if (!BeginExportFile(file, name)) return false;
    if (!file.Write(0, bytes.data(), bytes.size()) || !file.Commit("")) {
        CannotWrite(name, IoResult());
        return false;
    }
    AnnounceSavedFile(name);
    return true;
}
