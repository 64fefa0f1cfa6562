// The pictures of an exported show: what a GRAFIKDATEI: can name, and what of it goes into
// the page. Only the picture the show would show, read by the show's own reader, goes in;
// anything else (another file, a device, a pipe, a folder, a damaged picture) leaves the
// page without its picture and a warning that names the page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>

#include "platform/Base64.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/HtmlExport.h"
#include "runner/Bmp.h"
#include "tests/project/ProjectFixture.h"
#include "tests/runner/BmpFixtures.h"

namespace fs = std::filesystem;

namespace {

// The files embedded in the page: path -> bytes.
std::map<std::string, std::string> Embedded(const std::string& html) {
    std::map<std::string, std::string> files;
    const std::string pathMark = "{path: \"", dataMark = "data: \"";
    for (std::size_t at = html.find(pathMark); at != std::string::npos;
         at = html.find(pathMark, at)) {
        at += pathMark.size();
        const std::string path = html.substr(at, html.find('"', at) - at);
        const std::size_t data = html.find(dataMark, at) + dataMark.size();
        std::string bytes;
        EXPECT_TRUE(Base64Decode(html.substr(data, html.find('"', data) - data), bytes)) << path;
        files[path] = bytes;
    }
    return files;
}

// The frame the show's reader makes of a file (complete pictures only).
bool ReadFrame(const std::string& path, GraphicsState& frame, int& colours) {
    BmpFault fault;
    return ReadBmpFile(FromFileSystemName(path), frame, colours, fault) == BmpRead::Complete;
}

class HtmlExportPictureTest : public ProjectTest {
  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        WriteFile(dir / "player.html",
                  "<html><head><title>presenter</title></head><!--PRESENTER-SHOW--></html>");
    }
    // A project of one page that names the picture; the export's page and its warnings.
    std::string ExportNaming(const std::string& picture, HtmlExportResult& result) {
        MakeBlankPage(Page(1), 1, 7);
        const std::string command = "GRAFIKDATEI:" + picture;
        for (std::size_t i = 0; i < command.size(); ++i)
            Page(1).Screen()[CellOffset(5 + static_cast<int>(i), 1)] =
                static_cast<Byte>(command[i]);
        Page(1).SetJumpData("!>0");
        State.PageCount = 1;
        WriteFile(dir / "Show.ZOK", RecordsOf(1, 1));
        fs::remove(dir / "show.html");
        result = {};
        EXPECT_TRUE(
            ExportShowHtml("Show.ZOK", "show.html", (dir / "player.html").string(), {}, result))
            << result.error;
        return ReadFile(dir / "show.html");
    }
};

TEST_F(HtmlExportPictureTest, OnlyThePictureTheShowWouldShowGoesIntoThePage) {
    const std::vector<std::uint8_t> bild = MakeBmp(BmpRecipe{});
    ::WriteFile((dir / "BILD.BMP").string(), bild);
    BmpRecipe oneBit;
    oneBit.bits = 1;
    oneBit.pixel = [](int x, int y) { return (x / 3 + y) % 2; };
    ::WriteFile((dir / "ZWEI.BMP").string(), MakeBmp(oneBit));
    // A picture with a secret after its rows: the show shows the picture alone.
    std::vector<std::uint8_t> tail = bild;
    const std::string secret = "root:$6$geheim:19000:0:99999:7:::";
    tail.insert(tail.end(), secret.begin(), secret.end());
    ::WriteFile((dir / "ANHANG.BMP").string(), tail);
    WriteFile(dir / "shadow", secret + "\n");
    std::vector<std::uint8_t> cut = bild;
    cut.resize(cut.size() / 2);
    ::WriteFile((dir / "HALB.BMP").string(), cut);
    BmpRecipe small;
    small.width = 320;
    small.height = 200;
    ::WriteFile((dir / "KLEIN.BMP").string(), MakeBmp(small));
    fs::create_directory(dir / "ORDNER.BMP");
    ASSERT_EQ(::mkfifo((dir / "ROHR.BMP").c_str(), 0600), 0);
    fs::create_symlink(dir / "BILD.BMP", dir / "VERWEIS.BMP");
    // 4 GiB on the disk's books, the picture at its start: the show reads the picture only.
    ::WriteFile((dir / "RIESIG.BMP").string(), bild);
    ASSERT_EQ(::truncate((dir / "RIESIG.BMP").c_str(), std::int64_t{4} << 30), 0);

    struct Case {
        std::string named;    // what the page's command names
        const char* picture;  // the file whose picture goes in, or nullptr: none
        const char* warning;  // what the warning says then
    } cases[] = {
        {"BILD.BMP", "BILD.BMP", nullptr},
        {"ZWEI.BMP", "ZWEI.BMP", nullptr},
        {"VERWEIS.BMP", "BILD.BMP", nullptr},
        {"ANHANG.BMP", "BILD.BMP", nullptr},
        {"RIESIG.BMP", "BILD.BMP", nullptr},
        {(dir / "shadow").string(), nullptr, "ist kein Bild, das der Ablauf zeigen kann"},
        {"FEHLT.BMP", nullptr, "nicht gefunden"},
        {"HALB.BMP", nullptr, "unvollständig"},
        {"KLEIN.BMP", nullptr, "ist kein Bild, das der Ablauf zeigen kann"},
        {"/dev/zero", nullptr, "nicht gefunden (keine lesbare Datei)"},
        {"ROHR.BMP", nullptr, "nicht gefunden (keine lesbare Datei)"},
        {"ORDNER.BMP", nullptr, "nicht gefunden (keine lesbare Datei)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        HtmlExportResult result;
        const std::string html = ExportNaming(c.named, result);
        const std::map<std::string, std::string> files = Embedded(html);
        EXPECT_EQ(html.find(Base64Encode(secret).substr(0, 20)), std::string::npos);
        EXPECT_LT(html.size(), 1u << 20) << "no more than one picture's bytes";
        const std::string inPage = c.named[0] == '/' ? c.named : "/show/" + c.named;
        if (!c.picture) {
            EXPECT_EQ(files.size(), 1u) << "the project alone";
            EXPECT_FALSE(files.count(inPage));
            ASSERT_EQ(result.warnings.size(), 1u);
            EXPECT_NE(result.warnings[0].find("Seite 1: GRAFIKDATEI:" + c.named), std::string::npos)
                << result.warnings[0];
            EXPECT_NE(result.warnings[0].find(cp437::ToUtf8(cp437::FromUtf8(c.warning))),
                      std::string::npos)
                << result.warnings[0];
            EXPECT_NE(result.warnings[0].find("die Seite bleibt ohne Bild"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
        ASSERT_TRUE(files.count(inPage));
        // The page's picture reads as the same frame as the file the show would show.
        const std::string embedded = files.at(inPage);
        WriteFile(dir / "eingebettet.bmp", embedded);
        auto want = std::make_unique<GraphicsState>(), got = std::make_unique<GraphicsState>();
        int wantColours = 0, gotColours = 0;
        ASSERT_TRUE(ReadFrame((dir / c.picture).string(), *want, wantColours));
        ASSERT_TRUE(ReadFrame((dir / "eingebettet.bmp").string(), *got, gotColours));
        EXPECT_EQ(gotColours, wantColours);
        EXPECT_TRUE(got->Pixels == want->Pixels);
        EXPECT_TRUE(got->ColourRegisters == want->ColourRegisters);
        EXPECT_LE(embedded.size(), 14u + 40 + 64 + 640 * 480 / 2);
    }
}

TEST_F(HtmlExportPictureTest, AReadOnlyPageIsNotReplaced) {
    WriteFile(dir / "show.html", "fremd");
    fs::permissions(dir / "show.html", fs::perms::owner_read | fs::perms::others_read);
    MakeBlankPage(Page(1), 1, 7);
    State.PageCount = 1;
    WriteFile(dir / "Show.ZOK", RecordsOf(1, 1));
    HtmlExportResult result;
    EXPECT_FALSE(
        ExportShowHtml("Show.ZOK", "show.html", (dir / "player.html").string(), {}, result));
    EXPECT_NE(result.error.find("schreibgeschützt"), std::string::npos) << result.error;
    EXPECT_EQ(ReadFile(dir / "show.html"), "fremd");
}

}  // namespace
