#include "project/Export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

#include "formats/ArtFiles.h"
#include "formats/Png.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "project/ExportFiles.h"
#include "project/ProjectFileNames.h"
#include "project/ShowExport.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

// A picture page shows its picture in the show, so its PNG is the 640x480 picture; every
// other page is drawn as the window draws text.
bool WritePngPage(const PageRecord& page, std::string_view, std::vector<Byte>& out) {
    PagePicture picture;
    if (!ReadPagePicture(page, picture)) return false;
    const ConsoleFont* font = picture.Picture ? nullptr : ExportFont();
    if (!picture.Picture && !font) return false;
    if (picture.Picture ? GraphicsFramePng(*picture.Frame, out)
                        : TextPagePng(ScreenOf(page), *font, out))
        return true;
    Notice("Das PNG-Bild kann nicht erzeugt werden!");
    return false;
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
    for (const std::string& e : ShowExportExtensions()) list += " " + e;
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
    std::string number = std::to_string(page);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    return s.Dir + s.Name + "-" + number + s.Ext;
}

std::vector<CountedString> ExportedFileNames(const CountedString& name, int page, int pageCount) {
    if (page != 0) return {name};
    std::vector<CountedString> names;
    for (int p = 1; p <= pageCount; ++p) names.push_back(NumberedName(name, p));
    return names;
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
    const std::vector<CountedString> names = ExportedFileNames(name, page, State.PageCount);
    // Every page is made first (a picture that cannot be read is told before any file is
    // there), then written beside its name; they take their names together or not at all.
    std::vector<std::vector<Byte>> pages(names.size());
    for (int p = first; p <= last; ++p)
        if (!format->Write(Page(p), title, pages[static_cast<std::size_t>(p - first)]))
            return false;
    std::vector<std::unique_ptr<FileReplacement>> files;
    std::vector<FileReplacement*> set;
    for (std::size_t i = 0; i < names.size(); ++i) {
        files.push_back(std::make_unique<FileReplacement>());
        set.push_back(files.back().get());
        if (const CountedString why = StartExportFile(*files.back(), names[i], pages[i]);
            !why.empty()) {
            files.clear();  // none of them stays beside the targets while the message waits
            CannotWriteBecause(names[i], why);
            return false;
        }
    }
    if (!CommitExportFiles(set, names)) return false;
    if (format->Extension == ".ans") TellAnsiBlanks(first, last);
    return true;
}
