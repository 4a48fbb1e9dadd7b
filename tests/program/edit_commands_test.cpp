// The Edit menu's commands and item state, the accelerators and the About box, end to end.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

#include "document.h"
#include "main_window.h"
#include "resource.h"
#include "support/editor_fixture.h"
#include "support/modal_host.h"
#include "user/clipboard.h"

using namespace tavro_test;
using platform::ModAlt;
using platform::ModCtrl;
using platform::ModNone;
using platform::ModShift;

namespace {

// Commands the main window received, recorded by a window procedure placed in front of it.
std::vector<WORD> g_commands;
WNDPROC g_mainProc = nullptr;

LRESULT CALLBACK RecordCommands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam == 0)
        g_commands.push_back(LOWORD(wParam));
    return g_mainProc(hwnd, message, wParam, lParam);
}

class EditCommands : public EditorTest {
protected:
    ProgramSession& startWith(const std::string& text)
    {
        writeFile("e.txt", text);
        return start(path("e.txt"));
    }
    void recordCommands()
    {
        session().settle();
        g_commands.clear();
        HWND main = GetParent(hwndEdit);
        g_mainProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(main, GWL_WNDPROC));
        SetWindowLongPtrW(main, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands));
    }
    std::pair<DWORD, DWORD> selection()
    {
        session().settle();
        DWORD start = 0, end = 0;
        SendMessageW(hwndEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Opens the Edit menu and reads which of its items are greyed.
    bool greyed(UINT id)
    {
        session().settle();
        HMENU edit = GetSubMenu(CommandBar_GetMenu(hwndCB, 0), 1);
        return (GetMenuState(edit, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
};

struct AcceleratorCase {
    const char* name;
    platform::KeyEvent key;
    WORD command;
};

TEST_F(EditCommands, TwelveAcceleratorsProduceTheirCommands)
{
    const AcceleratorCase cases[] = {
        {"Ctrl+N", {'N', 14, ModCtrl}, IDM_NEW},
        {"Ctrl+O", {'O', 15, ModCtrl}, IDM_OPEN},
        {"Ctrl+S", {'S', 19, ModCtrl}, IDM_SAVE},
        {"Ctrl+Z", {'Z', 26, ModCtrl}, IDM_UNDO},
        {"Alt+Backspace", {VK_BACK, 8, ModAlt}, IDM_UNDO},
        {"Ctrl+X", {'X', 24, ModCtrl}, IDM_CUT},
        {"Shift+Delete", {VK_DELETE, 0, ModShift}, IDM_CUT},
        {"Ctrl+C", {'C', 3, ModCtrl}, IDM_COPY},
        {"Ctrl+Insert", {VK_INSERT, 0, ModCtrl}, IDM_COPY},
        {"Ctrl+V", {'V', 22, ModCtrl}, IDM_PASTE},
        {"Shift+Insert", {VK_INSERT, 0, ModShift}, IDM_PASTE},
        {"Delete", {VK_DELETE, 0, ModNone}, IDM_DELETE},
    };
    auto& s = startWith("abc");
    recordCommands();
    for (const AcceleratorCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_commands.clear();
        s.push(c.key);
        s.settle();
        // New and Open may show a dialog: close it so the next key reaches the editor.
        s.escape();
        s.settle();
        ASSERT_FALSE(g_commands.empty());
        EXPECT_EQ(g_commands.front(), c.command);
    }
}

TEST_F(EditCommands, DeleteWithoutSelectionDeletesNothing)
{
    auto& s = startWith("abc");
    s.key(VK_DELETE);
    EXPECT_EQ(viewText(), "abc");
    EXPECT_FALSE(modified());
    s.shift(VK_RIGHT);
    s.key(VK_DELETE);
    EXPECT_EQ(viewText(), "bc");
    EXPECT_TRUE(modified());
}

struct EditCase {
    const char* name;
    void (*act)(ProgramSession&);
    const char* textAfter;
    bool modifiedAfter;
};

TEST_F(EditCommands, CommandsChangeTheTextAndMarkModifiedOnlyWhenItChanged)
{
    const EditCase cases[] = {
        {"copy", [](ProgramSession& s) { s.ctrl('c'); }, "hello world", false},
        {"select all",
         [](ProgramSession& s) {
             s.alt('e');
             s.type(u"s");
         },
         "hello world", false},
        {"cut", [](ProgramSession& s) { s.ctrl('x'); }, " world", true},
        {"cut then paste at end",
         [](ProgramSession& s) {
             s.ctrl('x');
             s.key(VK_END, ModCtrl);
             s.ctrl('v');
         },
         " worldhello", true},
        {"delete selection", [](ProgramSession& s) { s.key(VK_DELETE); }, " world", true},
        {"typing then undo",
         [](ProgramSession& s) {
             s.key(VK_END);
             s.type(u"!");
             s.ctrl('z');
         },
         "hello world", true},
        {"alt+backspace undoes", [](ProgramSession& s) {
             s.key(VK_DELETE);
             s.key(VK_BACK, ModAlt, 8);
         },
         "hello world", true},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = startWith("hello world");
        // "hello" selected with Shift+Ctrl+Right would include the space: use Shift+Right five times.
        for (int i = 0; i < 5; ++i)
            s.shift(VK_RIGHT);
        c.act(s);
        EXPECT_EQ(viewText(), c.textAfter);
        EXPECT_EQ(modified(), c.modifiedAfter);
        session_.reset();
    }
}

TEST_F(EditCommands, MenuChoicesByMouseAndKeys)
{
    auto& s = startWith("hello");
    // Select All from the Edit menu with the keyboard, then Copy with the mouse.
    chooseMenu('e', 's');
    EXPECT_EQ(selection(), std::make_pair(DWORD(0), DWORD(5)));
    s.click(8, 0);  // "Edit" on the bar
    ASSERT_TRUE(ClickText(s, "Copy"));
    s.settle();
    ASSERT_NE(platform::ClipboardText(), nullptr);
    EXPECT_EQ(*platform::ClipboardText(), u"hello");
    EXPECT_FALSE(modified());
}

TEST_F(EditCommands, EditMenuGreysWhatCannotAct)
{
    auto& s = startWith("hello");
    s.alt('e');
    EXPECT_TRUE(greyed(IDM_UNDO));
    EXPECT_TRUE(greyed(IDM_PASTE));
    EXPECT_TRUE(greyed(IDM_CUT));
    EXPECT_TRUE(greyed(IDM_COPY));
    EXPECT_TRUE(greyed(IDM_DELETE));
    EXPECT_FALSE(greyed(IDM_SELECTALL));
    // A greyed item cannot be chosen: its letter does nothing.
    s.type(u"t");
    s.escape();
    EXPECT_EQ(viewText(), "hello");

    s.shift(VK_RIGHT);
    s.ctrl('c');
    s.type(u"x");
    s.alt('e');
    EXPECT_FALSE(greyed(IDM_UNDO));
    EXPECT_FALSE(greyed(IDM_PASTE));
    EXPECT_TRUE(greyed(IDM_CUT));
    s.escape();
    s.shift(VK_RIGHT);
    s.alt('e');
    EXPECT_FALSE(greyed(IDM_CUT));
    EXPECT_FALSE(greyed(IDM_COPY));
    EXPECT_FALSE(greyed(IDM_DELETE));
    s.escape();
}

TEST_F(EditCommands, SelectAllOnEmptyTextSelectsNothing)
{
    auto& s = start();
    chooseMenu('e', 's');
    EXPECT_EQ(selection(), std::make_pair(DWORD(0), DWORD(0)));
    EXPECT_FALSE(modified());
    (void)s;
}

TEST_F(EditCommands, AboutBoxShowsItsTextsAndClosesOnlyWithOk)
{
    auto& s = startWith("keep me");
    chooseMenu('h', 'a');
    EXPECT_TRUE(s.screenContains("Tavro"));
    EXPECT_TRUE(s.screenContains("Editor for Microsoft Windows CE"));
    EXPECT_TRUE(s.screenContains("OK"));
    s.escape();  // a cancel request leaves the box open
    EXPECT_TRUE(s.screenContains("Editor for Microsoft Windows CE"));
    s.enter();
    EXPECT_FALSE(s.screenContains("Editor for Microsoft Windows CE"));
    EXPECT_EQ(viewText(), "keep me");
    EXPECT_FALSE(modified());

    chooseMenu('h', 'a');
    s.type(u" ");  // Space on the focused OK button
    EXPECT_FALSE(s.screenContains("Editor for Microsoft Windows CE"));

    chooseMenu('h', 'a');
    ASSERT_TRUE(ClickText(s, "OK"));
    EXPECT_FALSE(s.screenContains("Editor for Microsoft Windows CE"));
    EXPECT_EQ(viewText(), "keep me");
}

}  // namespace
