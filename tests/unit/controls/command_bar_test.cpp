// The command bar and its menus driven like a person would: keys and clicks in, the
// commands and WM_INITMENUPOPUP the owner receives and the screen out. A small program
// stands in for the editor: a main window with the bar (menu "Tavro", close button), a
// view under it that records the keys it gets, and the usual accelerator loop.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include <windows.h>

#include "text/glyphs.h"
#include "resources/resource.h"
#include "support/program_session.h"

using namespace platform;
using tavro_test::ProgramSession;

namespace {

// Written by the program's thread, read by the test's between turns (the harness runs
// one side at a time).
std::vector<std::string> g_log;
// Both handles are filled in by MainProc while the main window is being created. The owner's
// handlers use them, and one test asks the bar for its height.
HWND g_bar = nullptr;
HWND g_view = nullptr;
// Read each time the Edit popup is about to open, so a test must set it before it opens the menu.
bool g_greyCut = false;

// Stands for the editor's text view. The key entries carry the virtual key and the char entries
// the character, so a typed q appears as "view key 81" followed by "view char 113". Returning 0
// ends the handling there; other messages get the default treatment.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        g_log.push_back("view key " + std::to_string(wParam));
        return 0;
    case WM_CHAR:
        g_log.push_back("view char " + std::to_string(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        g_log.push_back("view click");
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The owner of the bar. It logs what the bar sends and otherwise does just enough to keep the bar,
// the view and the focus in order.
LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The bar and the view are both made here because the WM_SIZE handler needs both handles.
        // The view starts with no size and gets its place from that handler.
        g_bar = CommandBar_Create(nullptr, hwnd, IDC_CMDBAR);
        CommandBar_InsertMenubarEx(g_bar, nullptr, u"Tavro", 0);
        CommandBar_AddAdornments(g_bar, 0, 0);
        g_view = CreateWindowExW(0, u"TestView", u"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd, nullptr, nullptr,
                                 nullptr);
        return 0;
    case WM_SIZE:
        // The view takes what the bar leaves: under a bar of height 1, a client area 16 rows high
        // gives it 15.
        MoveWindow(g_view, 0, CommandBar_Height(g_bar), LOWORD(lParam), HIWORD(lParam) - CommandBar_Height(g_bar),
                   TRUE);
        return 0;
    case WM_SETFOCUS:
        // The main window passes the focus on, so keys typed outside a menu end up in the view's
        // log.
        SetFocus(g_view);
        return 0;
    case WM_INITMENUPOPUP: {
        // The low word of lParam is the popup's position in the bar: 0 File, 1 Edit, 2 Help. The
        // handle in wParam must be the submenu at that position; if it is not, the suffix added
        // below breaks the log comparison in the test.
        HMENU expected = GetSubMenu(CommandBar_GetMenu(g_bar, 0), LOWORD(lParam));
        g_log.push_back("initmenupopup " + std::to_string(lParam) +
                        (reinterpret_cast<HMENU>(wParam) == expected ? "" : " wrong menu"));
        // The state stays in the menu once set, so both cases are written each time and a popup
        // greyed earlier can become enabled again. It happens in this message because the popup is
        // drawn afterwards.
        if (lParam == 1)
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), IDM_CUT,
                           MF_BYCOMMAND | (g_greyCut ? MF_GRAYED : MF_ENABLED));
        return 0;
    }
    case WM_COMMAND:
        // The high word tells where a command came from: 0 for a menu item, 1 for an accelerator.
        // Save is therefore "command 12 0" from the File menu and "command 12 1" from Ctrl+S.
        g_log.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return 0;
    case WM_CLOSE:
        // Destroying the window leads to WM_DESTROY, which posts the quit message. That ends the
        // loop in TestProgram, and its 0 becomes the exit code the session reports.
        g_log.push_back("close");
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The program under test, run by the session. It returns when its message loop ends.
int TestProgram(std::u16string)
{
    // One structure serves for both classes, with only the procedure and the name changed. Both
    // must be registered before the main window is created, since its WM_CREATE handler already
    // creates a TestView.
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = u"TestMain";
    RegisterClassW(&wc);
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = u"TestView";
    RegisterClassW(&wc);
    HWND main = CreateWindowExW(0, u"TestMain", u"", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, nullptr, nullptr);
    ShowWindow(main, SW_SHOW);
    HACCEL accelerators = LoadAcceleratorsW(nullptr, u"Tavro");
    MSG msg;
    // A message taken as an accelerator is neither translated nor dispatched, so the view never
    // sees it. TranslateMessage posts a key's character as a message of its own, which comes round
    // this loop later and can then match a character accelerator.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (!TranslateAcceleratorW(main, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return int(msg.wParam);
}

// Starts a fresh program for each test on a screen of 60 by 16 cells, and offers the log and the
// state of the menu as simple questions.
class CommandBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log and the flag are globals and outlive a test, so they are reset before the new
        // program can write to them.
        g_log.clear();
        g_greyCut = false;
        SetUnicodeLines(true);
        session.start(u"", TestProgram);
    }
    // Line drawing is a setting of the whole process. Restoring it here keeps the ASCII test from
    // changing the screens that other tests compare.
    void TearDown() override { SetUnicodeLines(true); }

    // The log since the last call, then forgotten.
    std::vector<std::string> takeLog()
    {
        // The program has to work through its pending input first, or the log would be read too
        // early. The swap then leaves the log empty for the next call.
        session.settle();
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }
    // Keeps the entries that begin with "command" and drops the others. It empties the log as
    // takeLog does, so the entries it drops can't be looked at afterwards.
    std::vector<std::string> commands()
    {
        std::vector<std::string> out;
        for (const std::string& entry : takeLog())
            if (entry.rfind("command", 0) == 0)
                out.push_back(entry);
        return out;
    }
    // A popup hangs directly under the bar, so its top left corner is on row 1. This works only
    // while line drawing is on; with ASCII frames the answer would be false even for an open menu.
    bool menuOpen() { return session.row(1).find("┌") != std::string::npos; }

    ProgramSession session{60, 16};
};

TEST_F(CommandBarTest, BarShowsTitlesWithMnemonicsAndTheCloseButton)
{
    // The titles take 19 columns and the button 3, which leaves 38 blanks in a width of 60. The
    // button therefore covers columns 57 to 59.
    EXPECT_EQ(session.row(0), "  File  Edit  Help " + std::string(38, ' ') + "[×]");
    // Mnemonics underlined, the rest of the bar reversed.
    for (int x : {2, 8, 14})
        EXPECT_TRUE(Has(session.cell(x, 0).style.attr, Attr::Underline)) << x;
    EXPECT_FALSE(Has(session.cell(3, 0).style.attr, Attr::Underline));
    EXPECT_TRUE(Has(session.cell(3, 0).style.attr, Attr::Reverse));
    EXPECT_EQ(CommandBar_Height(g_bar), 1);
}

TEST_F(CommandBarTest, BarFollowsTheWindowWidth)
{
    // At 40 columns the blanks shrink to 18 and the button moves to columns 37 to 39. The click at
    // 38 shows that the place that reacts has moved along with the picture.
    session.resize(40, 12);
    EXPECT_EQ(session.row(0), "  File  Edit  Help " + std::string(18, ' ') + "[×]");
    session.click(38, 0);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"close"});
}

TEST_F(CommandBarTest, PopupListsItemsWithKeysSeparatorsAndMnemonics)
{
    session.alt('f');
    EXPECT_EQ(takeLog(), std::vector<std::string>{"initmenupopup 0"});
    // A table laid out by hand:
    // clang-format off
    const char* expected[] = {
        " ┌─────────────────────┐",
        " │ New          Ctrl+N │",
        " │ Open...      Ctrl+O │",
        " │ Save         Ctrl+S │",
        " │ Save As...          │",
        " ├─────────────────────┤",
        " │ Exit                │",
        " └─────────────────────┘",
    };
    // clang-format on
    for (int y = 1; y <= 8; ++y) {
        // A row is UTF-8 text in which a frame character takes several bytes. Comparing as many
        // bytes as the expected text has checks the popup and ignores what lies to its right.
        std::string row = session.row(y);
        EXPECT_EQ(row.substr(0, std::string(expected[y - 1]).size()), expected[y - 1]) << "row " << y;
    }
    // The first item is selected; mnemonics are underlined; the title shows as active.
    EXPECT_TRUE(Has(session.cell(3, 2).style.attr, Attr::Reverse));
    // The frame is at column 1 and the item text starts at column 3, so these cells are the first
    // letters of the items. Only the selected row is reversed.
    EXPECT_FALSE(Has(session.cell(3, 3).style.attr, Attr::Reverse));
    EXPECT_TRUE(Has(session.cell(3, 3).style.attr, Attr::Underline)) << "O of Open";
    EXPECT_TRUE(Has(session.cell(8, 5).style.attr, Attr::Underline)) << "A of Save As";
    EXPECT_TRUE(Has(session.cell(4, 7).style.attr, Attr::Underline)) << "x of Exit";
    // The bar itself is drawn reversed, so its active title is the one without that attribute.
    EXPECT_FALSE(Has(session.cell(3, 0).style.attr, Attr::Reverse)) << "File is the active title";
    EXPECT_TRUE(Has(session.cell(9, 0).style.attr, Attr::Reverse));
}

TEST_F(CommandBarTest, GreyedItemsLookGreyedAndCannotBeChosen)
{
    // Has to be set before the menu opens, because the owner reads it when the popup is announced.
    g_greyCut = true;
    session.alt('e');
    EXPECT_EQ(takeLog(), std::vector<std::string>{"initmenupopup 1"});
    EXPECT_NE(session.row(4).find("Cut"), std::string::npos);
    // The Edit popup starts at column 7, so its text starts at column 9.
    EXPECT_EQ(session.cell(9, 4).style.fg, kDarkGrey) << "Cut, greyed before the popup showed";
    EXPECT_FALSE(Has(session.cell(9, 4).style.attr, Attr::Dim)) << "faint dark grey vanishes in some terminals";
    EXPECT_EQ(session.cell(9, 5).style.fg, 0) << "Copy";
    session.key(VK_DOWN);  // Undo -> Cut: greyed items can be selected, not chosen
    session.enter();
    session.type("t");  // Cut's mnemonic
    session.click(10, 4);
    // Enter, the mnemonic and the click have all been tried by now, and none may send a command or
    // close the popup.
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(menuOpen());
    // Copy's mnemonic still works, so the popup was refusing the greyed item and had not stopped
    // listening.
    session.type("c");
    EXPECT_EQ(commands(), std::vector<std::string>{"command 22 0"});
}

// One keyboard case. The log must match in full and in order, so a message too many fails just as
// a missing one does.
struct KeyRow {
    const char* name;
    std::vector<platform::KeyEvent> keys;
    std::vector<std::string> log;  // what the owner and the view receive
};

// The character is given by hand because a control key has one of its own: Ctrl+S carries 19,
// which is 'S' (83) less 64. Keys without a character, such as the arrows, leave it at 0.
KeyEvent Key(unsigned vk, char32_t ch = 0, uint8_t mods = ModNone)
{
    return KeyEvent{vk, ch, mods};
}
KeyEvent Alt(char letter)
{
    return tavro_test::AltLetter(letter);
}
KeyEvent Letter(char letter)
{
    return tavro_test::Typed(char32_t(letter));
}
const KeyEvent kEnter = tavro_test::Pressed(VK_RETURN);
const KeyEvent kEsc = tavro_test::Pressed(VK_ESCAPE);
const KeyEvent kF10 = Key(VK_F10);

TEST_F(CommandBarTest, KeyboardDrivesTheMenus)
{
    // Popups are logged by position and commands by number. F10 only marks a title, so "F10 Right
    // Down Enter" logs no popup 0: Down opens Edit with its first item selected, and Enter sends
    // 20. Esc depends on how the menu was entered: after Alt+F it leaves altogether, after F10 it
    // first goes back to the bar.
    const KeyRow rows[] = {
        {"Alt+F Enter chooses New", {Alt('f'), kEnter}, {"initmenupopup 0", "command 10 0"}},
        {"Alt+F Down Enter chooses Open", {Alt('f'), Key(VK_DOWN), kEnter}, {"initmenupopup 0", "command 11 0"}},
        {"Alt+F Up wraps to Exit", {Alt('f'), Key(VK_UP), kEnter}, {"initmenupopup 0", "command 15 0"}},
        {"Alt+F x chooses Exit by mnemonic", {Alt('f'), Letter('x')}, {"initmenupopup 0", "command 15 0"}},
        {"Alt+F Shift+A chooses Save As", {Alt('f'), Key('A', 'A', ModShift)}, {"initmenupopup 0", "command 13 0"}},
        {"Alt+E Down skips the separator to Cut",
         {Alt('e'), Key(VK_DOWN), kEnter},
         {"initmenupopup 1", "command 21 0"}},
        {"Alt+E End is Select All", {Alt('e'), Key(VK_END), kEnter}, {"initmenupopup 1", "command 25 0"}},
        {"Alt+E l chooses Delete", {Alt('e'), Letter('l')}, {"initmenupopup 1", "command 24 0"}},
        {"Alt+H Enter chooses About", {Alt('h'), kEnter}, {"initmenupopup 2", "command 50 0"}},
        {"Right moves to the next popup",
         {Alt('f'), Key(VK_RIGHT), kEnter},
         {"initmenupopup 0", "initmenupopup 1", "command 20 0"}},
        {"Left from File wraps to Help",
         {Alt('f'), Key(VK_LEFT), kEnter},
         {"initmenupopup 0", "initmenupopup 2", "command 50 0"}},
        {"Alt+letter in a popup switches popups",
         {Alt('f'), Alt('h'), kEnter},
         {"initmenupopup 0", "initmenupopup 2", "command 50 0"}},
        {"F10 Right Down Enter", {kF10, Key(VK_RIGHT), Key(VK_DOWN), kEnter}, {"initmenupopup 1", "command 20 0"}},
        {"F10 Enter opens File", {kF10, kEnter, kEnter}, {"initmenupopup 0", "command 10 0"}},
        {"F10 e opens Edit", {kF10, Letter('e'), kEnter}, {"initmenupopup 1", "command 20 0"}},
        {"Esc closes a popup opened with Alt; the next key reaches the view",
         {Alt('f'), kEsc, Letter('q')},
         {"initmenupopup 0", "view key 81", "view char 113"}},
        {"after F10, Esc goes back to the bar and Down reopens",
         {kF10, kEnter, kEsc, Key(VK_DOWN), kEnter},
         {"initmenupopup 0", "initmenupopup 0", "command 10 0"}},
        {"after F10, Esc twice leaves",
         {kF10, kEnter, kEsc, kEsc, Letter('q')},
         {"initmenupopup 0", "view key 81", "view char 113"}},
        {"F10 again leaves", {kF10, kF10, Letter('q')}, {"view key 81", "view char 113"}},
        {"keys in the menu never reach the view or the accelerators",
         {Alt('e'), Key(VK_DELETE), Letter('z'), Key('S', 19, ModCtrl), kEsc},
         {"initmenupopup 1"}},
        {"an Alt+letter that is no mnemonic does nothing", {Alt('q')}, {}},
        // (The key-down of a character accelerator reaches the view; its character does not.)
        {"after the menu the accelerators work again",
         {Alt('f'), kEsc, Key('S', 19, ModCtrl)},
         {"initmenupopup 0", "view key 83", "command 12 1"}},
    };
    // The rows share one program, so each must end with the menu closed and the keys going to the
    // view again. The checks at the end of the loop hold each row to the first of these.
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (const KeyEvent& k : row.keys)
            session.push(k);
        // Reading the log also empties it, so the next row starts clean.
        EXPECT_EQ(takeLog(), row.log);
        EXPECT_FALSE(menuOpen());
        EXPECT_TRUE(Has(session.cell(3, 0).style.attr, Attr::Reverse)) << "no title left active";
    }
}

// F10 and the arrows move along the bar without opening anything, so the owner is sent no
// WM_INITMENUPOPUP. Escape gives the marked title its normal look back.
TEST_F(CommandBarTest, F10HighlightsTheFirstTitleWithoutOpeningIt)
{
    session.push(kF10);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(menuOpen());
    EXPECT_FALSE(Has(session.cell(3, 0).style.attr, Attr::Reverse)) << "File active";
    session.key(VK_RIGHT);
    EXPECT_TRUE(Has(session.cell(3, 0).style.attr, Attr::Reverse));
    EXPECT_FALSE(Has(session.cell(9, 0).style.attr, Attr::Reverse)) << "Edit active";
    session.escape();
    EXPECT_TRUE(Has(session.cell(9, 0).style.attr, Attr::Reverse));
}

// One mouse case: the clicks in order, what the owner and the view log, and whether a popup is
// still open afterwards.
struct ClickRow {
    const char* name;
    std::vector<POINT> clicks;
    std::vector<std::string> log;
    bool openAfter;
};

TEST_F(CommandBarTest, MouseOpensChoosesAndCloses)
{
    // Titles: File at x 1..6, Edit 7..12, Help 13..18. The Edit popup starts at x 7 with
    // Undo on row 2, a separator on row 3, Cut on row 4, Copy on row 5.
    const ClickRow rows[] = {
        {"title then item", {{9, 0}, {10, 5}}, {"initmenupopup 1", "command 22 0"}, false},
        {"title then the same title closes", {{9, 0}, {9, 0}}, {"initmenupopup 1"}, false},
        {"title then elsewhere closes, and the click is used up", {{9, 0}, {40, 12}}, {"initmenupopup 1"}, false},
        {"another title switches popups",
         {{2, 0}, {15, 0}, {16, 2}},
         {"initmenupopup 0", "initmenupopup 2", "command 50 0"},
         false},
        {"a separator chooses nothing", {{9, 0}, {10, 3}}, {"initmenupopup 1"}, true},
        {"the frame chooses nothing", {{9, 0}, {7, 2}}, {"initmenupopup 1"}, true},
        {"the bar between titles closes", {{9, 0}, {30, 0}}, {"initmenupopup 1"}, false},
    };
    for (const ClickRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected logs hold no "view click", so a click outside the popup closes it without
        // also reaching the view underneath.
        for (POINT p : row.clicks)
            session.click(p.x, p.y);
        EXPECT_EQ(takeLog(), row.log);
        EXPECT_EQ(menuOpen(), row.openAfter);
        // Rows that end with an open popup are cleaned up for the next one. Two Escapes cover the
        // popup and a bar that may still be active; one left over would be logged by the view,
        // which is why the log is thrown away.
        if (menuOpen()) {
            session.escape();
            session.escape();
            takeLog();
        }
        EXPECT_FALSE(menuOpen());
    }
}

TEST_F(CommandBarTest, DragFromTitleToItemChooses)
{
    // A single press, move and release. Row 1 is the popup's frame, so New is on row 2, Open on
    // row 3 and Save on row 4, and the release there sends 12.
    session.drag(2, 0, 4, 4);  // File, down to Save
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"initmenupopup 0", "command 12 0"}));
}

TEST_F(CommandBarTest, CloseButtonClosesTheOwner)
{
    // Column 58 is the middle of the three cells of the button. The click must run through
    // WM_CLOSE to the end of the program, with exit code 0.
    session.click(58, 0);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"close"});
    EXPECT_TRUE(session.finished());
    EXPECT_EQ(session.exitCode(), 0);
}

TEST_F(CommandBarTest, PressOnCloseButtonReleasedElsewhereDoesNotClose)
{
    // The button acts on release, and only over itself. The empty log also shows that the view,
    // where the mouse comes up, was not sent a press.
    session.drag(58, 0, 30, 5);
    EXPECT_TRUE(takeLog().empty());
    EXPECT_FALSE(session.finished());
}

TEST_F(CommandBarTest, AcceleratorsThroughTheMessageLoop)
{
    struct Row {
        const char* name;
        KeyEvent key;
        std::vector<std::string> log;
    };
    // An entry for a virtual key takes the key-down itself, so Delete logs its command and nothing
    // for the view. The modifiers must match as well: Delete and Shift+Delete send different
    // commands, while Ctrl+Delete has no entry and goes on to the view as key 46.
    const Row rows[] = {
        // A character entry takes the character: the key-down still reaches the view.
        {"Ctrl+S", Key('S', 19, ModCtrl), {"view key 83", "command 12 1"}},
        {"Ctrl+N", Key('N', 14, ModCtrl), {"view key 78", "command 10 1"}},
        {"Alt+Backspace", Key(VK_BACK, 8, ModAlt), {"command 20 1"}},
        {"Delete", Key(VK_DELETE), {"command 24 1"}},
        {"Shift+Delete", Key(VK_DELETE, 0, ModShift), {"command 21 1"}},
        {"Ctrl+Delete reaches the view", Key(VK_DELETE, 0, ModCtrl), {"view key 46"}},
        {"Ctrl+Insert", Key(VK_INSERT, 0, ModCtrl), {"command 22 1"}},
        {"Shift+Insert", Key(VK_INSERT, 0, ModShift), {"command 23 1"}},
        {"Insert reaches the view", Key(VK_INSERT), {"view key 45"}},
        {"Backspace reaches the view", Key(VK_BACK, 8), {"view key 8", "view char 8"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        session.push(row.key);
        EXPECT_EQ(takeLog(), row.log);
    }
}

TEST_F(CommandBarTest, AsciiWithoutLineDrawing)
{
    // Set before the menu opens so that the popup is drawn with the plain characters. TearDown
    // switches line drawing on again.
    SetUnicodeLines(false);
    session.alt('h');
    // These rows are pure ASCII, so a byte offset is also a column: 57 is the close button and 13
    // is where the Help title and its popup begin.
    EXPECT_EQ(session.row(0).substr(57), "[X]");
    EXPECT_EQ(session.row(1).substr(13, 18), "+----------------+");
    EXPECT_EQ(session.row(2).substr(13, 18), "| About Tavro... |");
    session.escape();
    session.escape();
}

}  // namespace
