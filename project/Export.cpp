#include "project/Export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/ArtFiles.h"
#include "formats/Png.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "platform/raster/ConsoleFont.h"
#include "project/HtmlExport.h"
#include "project/ProjectFileNames.h"
#include "runner/Bmp.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

constexpr std::size_t MessageRoom = 76;  // the widest message a box can show
constexpr int NameFieldLength = 50;

ScreenImage ScreenOf(const PageRecord& page) {
    ScreenImage screen;
    std::memcpy(screen.data(), page.Screen(), screen.size());
    return screen;
}

// The console font, read once: the window and every exported page draw with the same one.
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

bool Encoded(bool done) {
    if (!done) Notice("Das PNG-Bild kann nicht erzeugt werden!");
    return done;
}

// A picture page shows its picture in the show, so its PNG is the 640x480 picture; every
// other page is drawn as the window draws text.
bool WritePngPage(const PageRecord& page, std::string_view, std::vector<Byte>& out) {
    CountedString picture;
    if (FindPageCommandIn(page.Screen(), picture) == PictureCommand) {
        auto frame = std::make_unique<GraphicsState>();
        int colours = 0;
        BmpRead read = ReadBmp(PageCommandFile(picture), *frame, colours);
        if (read == BmpRead::Refused) return false;  // it has said why
        if (read == BmpRead::Incomplete) {
            Notice("Grafikdatei unvollständig!"_cp);
            return false;
        }
        return Encoded(GraphicsFramePng(*frame, out));
    }
    const ConsoleFont* font = ExportFont();
    return font && Encoded(TextPagePng(ScreenOf(page), *font, out));
}

// The text art formats keep the text of every page, a picture page's command included.
template <std::vector<Byte> (*Writer)(const ScreenImage&, std::string_view)>
bool WriteArtPage(const PageRecord& page, std::string_view title, std::vector<Byte>& out) {
    out = Writer(ScreenOf(page), title);
    return true;
}

const ExportFormat Formats[] = {
    {".ans", WriteArtPage<WriteAnsiArt>},
    {".bin", WriteArtPage<WriteBinArt>},
    {".xb", WriteArtPage<WriteXBinArt>},
    {".png", WritePngPage},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string KnownExtensions() {
    std::string list;
    for (const ExportFormat& f : Formats)
        list += (list.empty() ? "" : " ") + std::string(f.Extension);
    return list + " .html";
}

// The cells the .ans files could not hold as glyphs, told once for all pages: how many,
// which of the five, and the formats that keep them.
void TellAnsiBlanks(int first, int last) {
    std::array<long, AnsiBlankedChars.size()> counts{};
    for (int p = first; p <= last; ++p) CountAnsiBlanked(ScreenOf(Page(p)), counts);
    long total = 0;
    std::string which;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        if (counts[k] == 0) continue;
        total += counts[k];
        which += ' ';
        which += static_cast<char>(AnsiBlankedChars[k]);  // the glyph of the code
    }
    if (total == 0) return;
    Notice(total == 1
               ? "1 Zeichen" + which + " ist in .ans ein Leerzeichen; .xb und .bin behalten es."
               : std::to_string(total) + " Zeichen" + which +
                     " sind in .ans Leerzeichen; .xb und .bin behalten sie.");
}

void CannotWrite(const CountedString& name, int io) {
    const std::string before = "Kann nicht geschrieben werden (" + WriteFailureReason(io) + "): ";
    Notice(before + ShortenFront(name, MessageRoom - before.size()));
}

}  // namespace

std::span<const ExportFormat> ExportFormats() {
    return Formats;
}

const ExportFormat* FindExportFormat(const CountedString& name) {
    const std::string ext = Lower(SplitPath(name).Ext);
    for (const ExportFormat& f : Formats)
        if (ext == f.Extension) return &f;
    return nullptr;
}

CountedString NumberedName(const CountedString& name, int page) {
    SplitName s = SplitPath(name);
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", page);
    return s.Dir + s.Name + number + s.Ext;
}

bool ExportPages(const CountedString& name, int page) {
    const ExportFormat* format = FindExportFormat(name);
    if (!format) {
        const CountedString ext = SplitPath(name).Ext;
        Notice(ext.empty() ? "Der Dateiname braucht eine Endung: " + KnownExtensions()
                           : "Unbekanntes Format " + ShortenFront(ext, 20) +
                                 ", bekannt sind: " + KnownExtensions());
        return false;
    }
    if (page < 0 || page > State.PageCount) {
        Notice(NoSuchPageMessage(page));
        return false;
    }
    const CountedString title = SplitPath(State.ProjectFileName).Name;
    const int first = page == 0 ? 1 : page, last = page == 0 ? State.PageCount : page;
    // Every file is made and written beside its name before any of them takes its name.
    std::vector<std::unique_ptr<FileReplacement>> files;
    std::vector<CountedString> names;
    std::vector<Byte> bytes;
    for (int p = first; p <= last; ++p) {
        if (!format->Write(Page(p), title, bytes)) return false;
        const CountedString target = page == 0 ? NumberedName(name, p) : name;
        auto file = std::make_unique<FileReplacement>();
        if (!file->Begin(target) || !file->Write(0, bytes.data(), bytes.size())) {
            CannotWrite(target, IoResult());
            return false;  // the files not committed remove themselves
        }
        files.push_back(std::move(file));
        names.push_back(target);
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i]->Commit("")) {
            CannotWrite(names[i], IoResult());
            return false;
        }
    for (const CountedString& n : names) AnnounceSavedFile(n);  // a browser offers them
    if (format->Extension == ".ans") TellAnsiBlanks(first, last);
    return true;
}

// The whole show as it is in the editor, saved or not, as one HTML file for the browser.
bool ExportShowOfEditor(const CountedString& name) {
    std::string project;
    for (int p = 1; p <= State.PageCount; ++p)
        project.append(reinterpret_cast<const char*>(Page(p).Bytes.data()), Page(p).Bytes.size());
    HtmlExportResult result;
    if (!ExportShowHtmlOf(project, State.ProjectFileName, name, FindWebPlayer(), {}, result)) {
        Notice(ShortenFront(cp437::FromUtf8(result.error), MessageRoom));
        return false;
    }
    // The first warning, and how many more the command line would name.
    if (!result.warnings.empty()) {
        Notice(ShortenFront(cp437::FromUtf8(result.warnings.front()), MessageRoom));
        if (result.warnings.size() > 1)
            Notice("Dazu " + std::to_string(result.warnings.size() - 1) +
                   " weitere Warnungen (presenter --export nennt alle).");
    }
    AnnounceSavedFile(name);
    Notice("Ablauf exportiert: " + ShortenFront(name, MessageRoom - 19));
    return true;
}

void ExportDialog() {
    StorePage(State.CurrentPage);
    // The project's name with the extension of the format used last.
    static CountedString lastExtension = ".png";
    const SplitName project = SplitPath(State.ProjectFileName);
    CountedString name = project.Dir + project.Name + lastExtension;
    if (name.size() > NameFieldLength) name = project.Name + lastExtension;
    if (!InputBox(" Exportieren ", "Dateiname: ", NameFieldLength, name) || name.empty()) return;
    name = ExpandFileName(name);
    if (IsHtmlName(name)) {
        if (ExportShowOfEditor(name)) lastExtension = SplitPath(name).Ext;
        return;
    }
    int page = State.CurrentPage;
    if (State.PageCount > 1 && Ask("Alle " + std::to_string(State.PageCount) +
                                       " Seiten exportieren, je eine Datei? Sonst nur Seite " +
                                       std::to_string(State.CurrentPage) + ".",
                                   "Nein mit [Esc]", "Ja mit [<─┘]"_cp))
        page = 0;
    if (!ExportPages(name, page)) return;
    lastExtension = SplitPath(name).Ext;
    const std::string done = page == 0 ? std::to_string(State.PageCount) + " Seiten exportiert: "
                                       : "Seite " + std::to_string(page) + " exportiert: ";
    const CountedString shown = page == 0 ? NumberedName(name, 1) + " ..." : name;
    Notice(done + ShortenFront(shown, MessageRoom - done.size()));
}
