// The menu bar: the bar texts, the four pull-downs, moving the highlight, the remembered
// items and the screen put back after the menu.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"
#include "ui/MenuBar.h"
#include "ui/Screen.h"

namespace {

// The menu works on globals (State, LastMenu, MenuLayout), so every test starts from Fresh. A test
// queues keys and calls Run; when the script runs out while the menu is open, the screen stays as
// it is and can be checked cell by cell.
class MenuBar : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    // Also called inside the tests, once for each row of a table, so that neither keys nor a
    // remembered item pass from one case to the next.
    void Fresh() {
        backend = &FreshScenario();
        InitProgramState();
        InitMenuBar();
        State.PageCount = 1;
    }
    // Queues extended keys only; characters, Enter and Esc go to the backend directly, after the
    // moves.
    void Script(const std::vector<Byte>& scans) {
        for (Byte s : scans) backend->Ext(s);
    }
    // Runs the menu; the item code, or nothing when the script ran out with the menu open.
    std::optional<MenuItem> Run(Byte page = 1) {
        // None is a real answer, the one Esc gives. A menu that was still open is therefore
        // reported as an empty optional and not as None.
        MenuItem result = MenuItem::None;
        std::optional<int> halted = RunToHalt([&] {
            result = RunMenuBar(
                {page, State.PageCount, State.OverwriteMode != 0, State.ProjectFileName});
        });
        if (halted) return std::nullopt;
        return result;
    }
    // The text of the highlighted item of the open pull-down; "" when none or several are.
    std::string Highlighted() {
        // LastMenu follows the pull-down that is open, not just the one left by a choice, so it
        // gives the right layout row even after the script ran out.
        const MenuLayoutRow& L = MenuLayout[LastMenu];
        std::string found;
        int count = 0;
        // The rows inside the pull-down's frame.
        for (int r = 3; r <= ScreenRows && CharAt(L.ItemCol - 1, r) == 0xB3; ++r)
            if (AttrAt(L.ItemCol, r) == 0x07 && AttrAt(L.ItemCol + L.ItemWidth - 1, r) == 0x07) {
                ++count;
                // An item begins with a blank at ItemCol, so its text starts one column later and
                // is one cell shorter than ItemWidth.
                found = RowText(r, L.ItemCol + 1, L.ItemWidth - 1);
            }
        while (!found.empty() && found.back() == ' ') found.pop_back();
        return count == 1 ? found : "";
    }
    HeadlessBackend* backend = nullptr;
};

TEST_F(MenuBar, BarShowsModePageCountFileAndLogo) {
    struct Case {
        Byte overwrite;
        Byte page, count;
        const char* file;
        std::string mode, pages, name;
    };
    // The name is shown without directory and extension. The longest texts just fit:
    // "Seite:125(125) " fills columns 47 to 61, and "C:" with ten characters of the name fills 62
    // to 73, right before the logo at 74. The blanks at the end of the expected texts prove that
    // nothing follows a shorter one.
    const Case cases[] = {
        {0, 3, 12, "/home/u/Neu.ZOK", "<Einf>", "Seite:3(12) ", "C:Neu "},
        {1, 125, 125, "/home/u/vortrag.zok", "<Über>"_cp, "Seite:125(125) ", "C:vortrag "},
        {0, 1, 1, "/home/u/Eine lange Projektdatei.ZOK", "<Einf>", "Seite:1(1) ", "C:Eine lange"},
    };
    for (const Case& c : cases) {
        Fresh();
        State.OverwriteMode = c.overwrite;
        State.PageCount = c.count;
        State.ProjectFileName = c.file;
        // Without any keys the menu opens and the script ends at once, which leaves the first
        // pull-down on the screen.
        ASSERT_FALSE(Run(c.page));
        EXPECT_EQ(RowText(1, 1, 33), "  Projekt  Seite  Zeichen  Pinsel");
        EXPECT_EQ(RowText(1, 38, 6), c.mode);
        EXPECT_EQ(RowText(1, 47, c.pages.size()), c.pages);
        EXPECT_EQ(RowText(1, 62, c.name.size()), c.name);
        EXPECT_EQ(RowText(1, 74, 5), "LOMRA");
        EXPECT_EQ(AttrAt(74, 1), 0x7A);
        EXPECT_EQ(AttrAt(78, 1), 0x7B);
        EXPECT_EQ(AttrAt(60, 1), 0x70);
        EXPECT_EQ(CursorStartLine(), 3);  // hidden while the menu is open
        EXPECT_EQ(CursorEndLine(), 0);
    }
}

TEST_F(MenuBar, EachPullDownHasItsPlaceAndFirstHighlight) {
    struct Case {
        std::vector<Byte> keys;
        int barCol, barWidth, left, right, bottom;
        std::string first;
    };
    // The fields of the bar touch each other: 2 + 9 = 11, 11 + 7 = 18 and 18 + 9 = 27. Left from
    // the first menu goes round to the last, and Right from there comes back to the first.
    const Case cases[] = {
        {{}, 2, 9, 2, 24, 17, "neu erstellen"},
        {{Scan::Right}, 11, 7, 9, 38, 19, "zur nächsten Seite    <F3>"_cp},
        // Zeichen with undo and redo below its own items.
        {{Scan::Right, Scan::Right}, 18, 9, 16, 41, 9, "Farbpalette      <F4!>"},
        {{Scan::Left}, 27, 8, 24, 49, 10, "Sonderzeichen ... <F6>"},
        {{Scan::Left, Scan::Right}, 2, 9, 2, 24, 17, "neu erstellen"},
    };
    for (const Case& c : cases) {
        Fresh();
        Script(c.keys);
        ASSERT_FALSE(Run());
        EXPECT_EQ(Highlighted(), c.first);
        // The cells on both sides of the name must keep the bar colour, so a highlight that is one
        // column too wide or shifted is found.
        EXPECT_EQ(AttrAt(c.barCol - 1, 1), 0x70);
        EXPECT_EQ(AttrAt(c.barCol, 1), 0x07);
        EXPECT_EQ(AttrAt(c.barCol + c.barWidth - 1, 1), 0x07);
        EXPECT_EQ(AttrAt(c.barCol + c.barWidth, 1), 0x70);
        EXPECT_EQ(CharAt(c.left, 2), 0xDA);
        EXPECT_EQ(CharAt(c.right, 2), 0xBF);
        EXPECT_EQ(CharAt(c.left, c.bottom), 0xC0);
        EXPECT_EQ(CharAt(c.right, c.bottom), 0xD9);
        EXPECT_EQ(AttrAt(c.right + 1, 2), 7);  // nothing drawn beside it
        EXPECT_EQ(CharAt(c.left, c.bottom + 1), ' ');
    }
    // The name of the menu left is no longer highlighted.
    EXPECT_EQ(AttrAt(27, 1), 0x70);
}

TEST_F(MenuBar, HighlightSkipsSeparatorsAndStopsAtTheEnds) {
    struct Case {
        std::vector<Byte> keys;
        std::string shown;
    };
    // Only items are counted, since one Down also passes over a separator. From "neu erstellen"
    // seven steps reach "Ablauf starten" and the eighth "Ablauf fortsetzen"; twelve run into the
    // last item and stay there.
    const std::vector<Byte> sevenDown(7, Scan::Down);
    std::vector<Byte> eightDown = sevenDown;
    eightDown.push_back(Scan::Down);
    std::vector<Byte> pastTheEnd(12, Scan::Down);
    // Up from "neu erstellen" has nowhere to go, but Pinsel opens on "Sonderzeichen", which is not
    // its first item, so there Up still moves and ends at the line brush.
    const Case cases[] = {
        {{Scan::Up}, "neu erstellen"},
        {sevenDown, "Ablauf starten"},
        {eightDown, "Ablauf fortsetzen"},
        {pastTheEnd, "Programmende"},
        {{Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down}, "exportieren ..."},
        {{Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down}, "Grafik laden"},
        {{Scan::Right, Scan::Right, Scan::Down}, "Sonderzeichen ... <F5>"},
        {{Scan::Right, Scan::Right, Scan::Down, Scan::Up}, "Farbpalette      <F4!>"},
        {{Scan::Right, Scan::Right, Scan::Down, Scan::Down}, "rückgängig    <Strg+Z>"_cp},
        {{Scan::Right, Scan::Right, Scan::Down, Scan::Down, Scan::Down, Scan::Down},
         "wiederholen   <Strg+Y>"},
        {{Scan::Right, Scan::Right, Scan::Down, Scan::Down, Scan::Up}, "Sonderzeichen ... <F5>"},
        {{Scan::Left, Scan::Up, Scan::Up, Scan::Up}, "Linienpinsel ────"_cp},
        {{Scan::Left, Scan::Down}, "Farbpinsel        <F7>"},
        {{Scan::Left, Scan::Down, Scan::Up}, "Sonderzeichen ... <F6>"},
        {{Scan::Left, Scan::Down, Scan::Down, Scan::Down, Scan::Down}, "Zeichen normal"},
        {{Scan::Right, Scan::Down, Scan::Down, Scan::Down, Scan::Down}, "Seite löschen"_cp},
        {{Scan::Right, Scan::Home, Scan::F1, Scan::Del}, "zur nächsten Seite    <F3>"_cp},
    };
    for (const Case& c : cases) {
        Fresh();
        Script(c.keys);
        // These come after the moves and must leave the highlight where the moves put it.
        backend->Keys("a\t ");  // other keys do nothing
        ASSERT_FALSE(Run());
        EXPECT_EQ(Highlighted(), c.shown);
    }
}

TEST_F(MenuBar, EnterGivesTheItemAndEscNone) {
    struct Case {
        std::vector<Byte> scans;
        Byte key;
        MenuItem item;
    };
    // Two steps to the left from the first menu go round over Pinsel to Zeichen, where one Down
    // gives PickCharacter, two Undo and three Redo.
    const Case cases[] = {
        {{}, KeyEnter, MenuItem::NewProject},
        {{}, KeyEsc, MenuItem::None},
        {{Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down}, KeyEnter, MenuItem::Export},
        {{Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down},
         KeyEnter,
         MenuItem::LoadPicture},
        {{Scan::Right, Scan::Up}, KeyEnter, MenuItem::PreviousPage},
        {{Scan::Left, Scan::Down}, KeyEsc, MenuItem::None},
        {{Scan::Left, Scan::Down, Scan::Down}, KeyEnter, MenuItem::BlinkOn},
        {{Scan::Left, Scan::Left, Scan::Down}, KeyEnter, MenuItem::PickCharacter},
        {{Scan::Left, Scan::Left, Scan::Down, Scan::Down}, KeyEnter, MenuItem::Undo},
        {{Scan::Left, Scan::Left, Scan::Down, Scan::Down, Scan::Down}, KeyEnter, MenuItem::Redo},
    };
    for (const Case& c : cases) {
        Fresh();
        Script(c.scans);
        backend->Key(c.key);
        // Comparing with a filled optional also fails when the menu did not return, which a
        // comparison with None alone could not tell from Esc.
        EXPECT_EQ(Run(), std::optional<MenuItem>(c.item));
    }
}

TEST_F(MenuBar, RemembersTheChosenItemAndTheLastMenu) {
    // "Seite entfernen" chosen: the next opening of Seite shows it again.
    Script({Scan::Right, Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down, Scan::Down,
            Scan::Down});
    // Enter is what stores the item; the seven moves before it only carry the highlight from
    // NextPage to RemovePage.
    backend->Key(KeyEnter);
    ASSERT_EQ(Run(), std::optional<MenuItem>(MenuItem::RemovePage));
    ASSERT_FALSE(Run());  // opens on Seite, the menu open last
    EXPECT_EQ(LastMenu, 1);
    EXPECT_EQ(Highlighted(), "Seite entfernen");
    // Moving without choosing, then Esc: the remembered item stays, LastMenu follows.
    Fresh();
    // The menus visited are 1, then 0, then round to 3, with one move in Seite that is not
    // confirmed.
    Script({Scan::Right, Scan::Down, Scan::Left, Scan::Left, Scan::Down});
    backend->Key(KeyEsc);
    ASSERT_EQ(Run(), std::optional<MenuItem>(MenuItem::None));
    EXPECT_EQ(LastMenu, 3);
    // From menu 3, Right goes round to 0 and then to 1. Seite must show its first highlight,
    // because the earlier Down there was given up with Esc.
    Script({Scan::Right, Scan::Right});
    ASSERT_FALSE(Run());
    EXPECT_EQ(LastMenu, 1);
    EXPECT_EQ(Highlighted(), "zur nächsten Seite    <F3>"_cp.str());
    // Start-up brings the first menu and the first items back.
    InitMenuBar();
    EXPECT_EQ(LastMenu, 0);
    EXPECT_EQ(MenuLayout[1].RememberedItem, MenuItem::NextPage);
}

TEST_F(MenuBar, EscPutsBackEveryCellAndTheDrawingAttribute) {
    // Both factors are odd, so the bytes run through all 256 values before they repeat, and a cell
    // differs from its neighbours to the side and below. A cell put back in the wrong column or
    // row would show.
    for (int i = 0; i < ScreenCols * ScreenRows; ++i) {
        TextScreen()[i * 2] = static_cast<Byte>(i * 7 + 1);
        TextScreen()[i * 2 + 1] = static_cast<Byte>(i * 13 + 5);
    }
    const ScreenImage before = TextScreen();
    DrawAttr = 0x1E;
    // The way leads through menus 0, 1, 2, 3, 2, 1 and 0, so pull-downs of different width and
    // height are opened and removed over the same cells before Esc.
    Script({Scan::Right, Scan::Down, Scan::Down, Scan::Right, Scan::Right, Scan::Down, Scan::Left,
            Scan::Left, Scan::Left});
    backend->Key(KeyEsc);
    ASSERT_EQ(Run(), std::optional<MenuItem>(MenuItem::None));
    EXPECT_EQ(TextScreen(), before);
    EXPECT_EQ(DrawAttr, 0x1E);
    EXPECT_EQ(CursorStartLine(), 5);  // the editing cursor again (insert mode)
}

TEST_F(MenuBar, ItemTextsAndSeparators) {
    int separators = 0;
    // The codes run from 0 without gaps, and a separator needs a text as well.
    for (int code = 0; code < MenuItemCount; ++code) {
        const MenuItem item = static_cast<MenuItem>(code);
        EXPECT_FALSE(MenuItemText(item).empty()) << code;
        EXPECT_LE(MenuItemText(item).size(), 35u);
        if (IsMenuSeparator(item)) ++separators;
    }
    EXPECT_EQ(separators, 10);
    // Every pull-down begins and ends with an item, and no two separators touch.
    for (const MenuLayoutRow& L : MenuLayout) {
        EXPECT_FALSE(IsMenuSeparator(L.FirstItem));
        EXPECT_FALSE(IsMenuSeparator(L.LastItem));
        // Stops one before LastItem because each step looks at an item and the one after it.
        for (int i = static_cast<int>(L.FirstItem); i < static_cast<int>(L.LastItem); ++i)
            EXPECT_FALSE(IsMenuSeparator(static_cast<MenuItem>(i)) &&
                         IsMenuSeparator(static_cast<MenuItem>(i + 1)));
    }
    EXPECT_EQ(MenuItemText(MenuItem::Export), "exportieren ...");
    EXPECT_EQ(MenuItemText(MenuItem::EndProgram), "Programmende");
    EXPECT_EQ(MenuItemText(MenuItem::SingleLineBrush),
              std::string("Linienpinsel \xC4\xC4\xC4\xC4"));
    EXPECT_EQ(MenuItemText(MenuItem::DoubleLineBrush),
              std::string("Linienpinsel \xCD\xCD\xCD\xCD"));
    // \x81 is the u with two dots in code page 437. The g after it is not a hexadecimal digit, so
    // the literal needs no split here.
    EXPECT_EQ(MenuItemText(MenuItem::AddProject), "hinzuf\x81gen");
    EXPECT_FALSE(IsMenuSeparator(MenuItem::None));
}

}  // namespace
