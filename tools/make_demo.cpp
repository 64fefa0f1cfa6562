// make_demo: builds the demo show from its readable sources at build time: the project
// file (one 4096-byte page record per page source, in the order of the file names) and
// the 640x480 16-colour picture that one of its pages shows.
//
//   make_demo PAGES_DIR PROJECT_FILE PICTURE_FILE PICTURE_PATH CHATTER_PATH
//
// PICTURE_PATH and CHATTER_PATH are the paths the page commands name ({picture} and
// {chatter} in the sources); a relative one is found beside the project file when the
// current directory does not hold it, so the show's folder can be moved. They are checked
// to survive the page command reading, so a path with a blank is refused here rather than
// failing in the show.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/Cp437.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "tools/DemoPicture.h"
#include "tools/PageSource.h"

namespace fs = std::filesystem;

namespace {

// Every entry in its compact form (the player reads no other) and every target a page of
// the show or 0; the page must have jump data, or the show would stop there.
bool CheckJumps(const std::string& jump, int pageCount, std::string& error) {
    if (jump.empty()) return error = "the page has no jump data", false;
    if (jump.size() > 50) return error = "jump data longer than the 50 the editor takes", false;
    CountedString checked = jump;
    Byte errorPos = 0;
    if (!CheckJumpData(checked, errorPos))
        return error = "jump data refused at position " + std::to_string(errorPos), false;
    if (checked != jump) return error = "write the jump data in capitals", false;
    std::size_t start = 0;
    while (start < jump.size()) {
        std::size_t end = std::min(jump.find(' ', start), jump.size());
        std::string entry = jump.substr(start, end - start);
        start = end + 1;
        if (entry.empty()) continue;
        // The checked text has no other form of entry than key or digit, sign, digits.
        std::string digits = entry.size() > 2 ? entry.substr(2) : "";
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return error = "write every entry without blanks inside: " + entry, false;
        if (digits.size() > 3 || std::stoi(digits) > pageCount)
            return error = "the target of " + entry + " is not a page", false;
    }
    return true;
}

bool CheckCommand(const PageRecord& page, const std::string& expected, std::string& error) {
    CountedString argument;
    PageCommandKind kind = FindPageCommandIn(page.Screen(), argument);
    if (expected.empty()) {
        if (kind != NoCommand) return error = "row 1 holds a page command by accident", false;
        return true;
    }
    std::size_t colon = expected.find(':');
    if (kind == NoCommand || colon == std::string::npos || argument != expected.substr(colon + 1))
        return error =
                   "the page command in row 1 does not read back as written (a blank in a "
                   "path?): " +
                   cp437::ToUtf8(expected),
               false;
    return true;
}

bool WriteProject(const fs::path& file, const std::vector<PageRecord>& pages, std::string& error) {
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const PageRecord& p : pages)
            out.write(reinterpret_cast<const char*>(p.Bytes.data()),
                      static_cast<std::streamsize>(p.Bytes.size()));
        if (!out.flush()) return error = temp.string() + ": cannot be written", false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) return error = file.string() + ": " + ec.message(), false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: make_demo PAGES_DIR PROJECT_FILE PICTURE_FILE PICTURE_PATH "
                     "CHATTER_PATH\n";
        return 2;
    }
    fs::path pagesDir = argv[1], projectFile = argv[2], pictureFile = argv[3];
    PagePlaceholders values{cp437::FromUtf8(argv[4]), cp437::FromUtf8(argv[5])};

    std::vector<fs::path> sources;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(pagesDir, ec))
        if (entry.path().extension() == ".page") sources.push_back(entry.path());
    if (ec || sources.empty()) {
        std::cerr << "make_demo: no page sources in " << pagesDir << "\n";
        return 1;
    }
    if (sources.size() > MaxPages) {
        std::cerr << "make_demo: more than " << MaxPages << " pages\n";
        return 1;
    }
    std::sort(sources.begin(), sources.end());

    std::vector<PageRecord> pages(sources.size());
    const int pageCount = static_cast<int>(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string command, error;
        bool ok = ReadPageSource(sources[i], values, pages[i], command, error);
        if (ok && (!CheckJumps(pages[i].JumpData(), pageCount, error) ||
                   !CheckCommand(pages[i], command, error)))
            error = sources[i].string() + ": " + error, ok = false;
        if (!ok) {
            std::cerr << "make_demo: " << error << "\n";
            return 1;
        }
    }

    fs::create_directories(projectFile.parent_path().empty() ? "." : projectFile.parent_path(), ec);
    fs::create_directories(pictureFile.parent_path().empty() ? "." : pictureFile.parent_path(), ec);
    std::string error;
    fs::path tempPicture = pictureFile;
    tempPicture += ".tmp";
    if (!WriteProject(projectFile, pages, error) ||
        !WriteBmp4(tempPicture, DrawDemoPicture(), error)) {
        std::cerr << "make_demo: " << error << "\n";
        return 1;
    }
    fs::rename(tempPicture, pictureFile, ec);
    if (ec) {
        std::cerr << "make_demo: " << pictureFile << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
