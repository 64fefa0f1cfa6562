// A show as one HTML page: what the page's head says of the project, the show's settings,
// and the pages on which a visitor would be stuck, named page by page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "project/HtmlExport.h"
#include "state/ProgramState.h"
#include "tests/project/ProjectFixture.h"

namespace {

// The parts of the player that the export fills in, and nothing else.
const std::string Player =
    "<html><head><title>presenter</title></head><body><!--PRESENTER-SHOW--></body></html>";

class HtmlExportTest : public ProjectTest {
  protected:
    // A page with text at (col, row) in the attribute and its jump data.
    static PageRecord MakePage(int n, const std::string& jumps) {
        PageRecord page;
        MakeBlankPage(page, n, 0x07);
        page.SetJumpData(jumps);
        return page;
    }
    static void Write(PageRecord& page, int col, int row, const std::string& text, Byte attr) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t at = CellOffset(col + static_cast<int>(i), row);
            page.Screen()[at] = static_cast<Byte>(text[i]);
            page.Screen()[at + 1] = attr;
        }
    }
    static std::string Bytes(const std::vector<PageRecord>& pages) {
        std::string project;
        for (const PageRecord& p : pages)
            project.append(reinterpret_cast<const char*>(p.Bytes.data()), p.Bytes.size());
        return project;
    }
    // The export of these pages as the project `name`; the page written, or "" on failure.
    std::string Export(const std::vector<PageRecord>& pages, const CountedString& name,
                       HtmlExportResult& result, bool links = true) {
        WriteFile(dir / "player.html", Player);
        HtmlExportOptions options;
        options.Links = links;
        if (!ExportShowHtmlOf(Bytes(pages), name, "show.html", (dir / "player.html").string(),
                              options, result))
            return {};
        return ReadFile(dir / "show.html");
    }
};

TEST_F(HtmlExportTest, TheHeadNamesTheProjectAndSaysWhatPageOneSays) {
    PageRecord one = MakePage(1, "*>2");
    Write(one, 10, 3, "Willkommen & \"Grüße\" <hier>"_cp, 0x1E);
    Write(one, 10, 5, "\xC9\xCD\xCD\xBB", 0x1E);  // a frame's corner and lines: left out
    Write(one, 20, 7, "SOUND:CDE", 0x11);         // drawn in its background colour
    Write(one, 10, 9, "Weiter mit Enter", 0x0F);
    PageRecord two = MakePage(2, "*>0");
    Write(two, 5, 1, "SOUND:CEG", 0x07);  // a melody that starts later
    HtmlExportResult result;
    const std::string page = Export({one, two}, "/irgendwo/Reise <1>.ZOK", result);
    ASSERT_FALSE(page.empty()) << result.error;
    EXPECT_NE(page.find("<title>Reise &lt;1&gt;</title>"), std::string::npos)
        << page.substr(0, 300);
    EXPECT_NE(
        page.find("<meta name=\"description\" content=\"001 Willkommen &amp; &quot;Grüße&quot; "
                  "&lt;hier&gt; Weiter mit Enter\">"),
        std::string::npos)
        << page.substr(0, 400);
    EXPECT_EQ(page.find("<title>presenter</title>"), std::string::npos);
    // A melody on any page asks for the sound at the start; the address follows the page.
    EXPECT_NE(page.find("music: true"), std::string::npos);
    EXPECT_NE(page.find("links: true"), std::string::npos);
    EXPECT_EQ(page.find("/irgendwo"), std::string::npos);  // no folder of the author's disk
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();

    EXPECT_FALSE(Export({MakePage(1, "*>0")}, "K.ZOK", result, false).empty());
    const std::string kiosk = ReadFile(dir / "show.html");
    EXPECT_NE(kiosk.find("links: false"), std::string::npos);
    EXPECT_NE(kiosk.find("music: false"), std::string::npos);
}

TEST_F(HtmlExportTest, PagesOnWhichAVisitorWouldBeStuckAreNamedPageByPage) {
    HtmlExportResult result;
    const std::string page =
        Export({MakePage(1, "!>2 5=3"), MakePage(2, ""), MakePage(3, "A>7 9=1"), MakePage(4, "X Y"),
                MakePage(5, "*>300"), MakePage(6, "!>0")},
               "V.ZOK", result);
    ASSERT_FALSE(page.empty()) << result.error;  // warnings never stop the export
    const std::vector<std::string> expected = {
        "Seite 2: keine Sprungdaten, die Vorführung endet hier",
        "Seite 3: Sprung zur Seite 7, die es nicht gibt: die Vorführung endet dort",
        "Seite 4: weder eine Taste noch die Zeit führt weiter",
        "Seite 5: Sprung zur Seite 300, die es nicht gibt: die Vorführung endet dort",
    };
    EXPECT_EQ(result.warnings, expected);
}

TEST_F(HtmlExportTest, APlayerWithoutItsTitleOrShowMarkIsRefused) {
    for (const std::string player :
         {"<html><!--PRESENTER-SHOW--></html>", "<title>presenter</title>", ""}) {
        WriteFile(dir / "player.html", player);
        HtmlExportResult result;
        EXPECT_FALSE(ExportShowHtmlOf(Bytes({MakePage(1, "*>0")}), "V.ZOK", "show.html",
                                      (dir / "player.html").string(), {}, result));
        EXPECT_NE(result.error.find("kein Abspieler"), std::string::npos) << result.error;
        EXPECT_FALSE(std::filesystem::exists(dir / "show.html"));
    }
}

}  // namespace
