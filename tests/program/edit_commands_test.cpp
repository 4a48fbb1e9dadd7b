// The Edit menu's commands and item state, the accelerators and the About box, end to end.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

#include "document/document.h"
#include "resources/resource.h"
#include "shell/main_window.h"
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

// Leaves "a" of "abc" selected: the state most accelerator rows start from.
void SelectFirst(ProgramSession& s)
{
    s.shift(VK_RIGHT);
}

// Leaves "xbcy" saved, with two steps to undo: "x" typed over "a", then "y" at the end.
void TwoUndoSteps(ProgramSession& s)
{
    s.shift(VK_RIGHT);
    s.type(u"x");
    s.key(VK_END);
    s.type(u"y");
    s.ctrl('s');
}

struct AcceleratorCase {
    const char* name;
    platform::KeyEvent key;
    WORD command;
    void (*prepare)(ProgramSession&);
    // What the command alone leaves: had the view also acted on the key (typed its
    // control character, deleted, undone or pasted a second time) these would differ.
    const char* textAfter;
    bool modifiedAfter;
    const char16_t* clipboardAfter;
};

// Each of the twelve keys runs its command once, and the text view never acts on the key
// itself. The clipboard starts with "Q".
TEST_F(EditCommands, TwelveAcceleratorsProduceTheirCommands)
{
    const AcceleratorCase cases[] = {
        {"Ctrl+N", {'N', 14, ModCtrl}, IDM_NEW, SelectFirst, "", false, u"Q"},
        {"Ctrl+O", {'O', 15, ModCtrl}, IDM_OPEN, SelectFirst, "abc", false, u"Q"},
        {"Ctrl+S", {'S', 19, ModCtrl}, IDM_SAVE, SelectFirst, "abc", false, u"Q"},
        {"Ctrl+Z", {'Z', 26, ModCtrl}, IDM_UNDO, TwoUndoSteps, "xbc", true, u"Q"},
        {"Alt+Backspace", {VK_BACK, 8, ModAlt}, IDM_UNDO, TwoUndoSteps, "xbc", true, u"Q"},
        {"Ctrl+X", {'X', 24, ModCtrl}, IDM_CUT, SelectFirst, "bc", true, u"a"},
        {"Shift+Delete", {VK_DELETE, 0, ModShift}, IDM_CUT, SelectFirst, "bc", true, u"a"},
        {"Ctrl+C", {'C', 3, ModCtrl}, IDM_COPY, SelectFirst, "abc", false, u"a"},
        {"Ctrl+Insert", {VK_INSERT, 0, ModCtrl}, IDM_COPY, SelectFirst, "abc", false, u"a"},
        {"Ctrl+V", {'V', 22, ModCtrl}, IDM_PASTE, SelectFirst, "Qbc", true, u"Q"},
        {"Shift+Insert", {VK_INSERT, 0, ModShift}, IDM_PASTE, SelectFirst, "Qbc", true, u"Q"},
        {"Delete", {VK_DELETE, 0, ModNone}, IDM_DELETE, SelectFirst, "bc", true, u"Q"},
    };
    for (const AcceleratorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = startWith("abc");
        c.prepare(s);
        s.settle();
        platform::SetClipboardText(u"Q");
        ASSERT_FALSE(modified());
        recordCommands();
        s.push(c.key);
        s.settle();
        EXPECT_EQ(g_commands, std::vector<WORD>{c.command});
        // Open shows its dialog: close it, which leaves the document as it was.
        if (c.command == IDM_OPEN) {
            EXPECT_TRUE(s.screenContains("File name:"));
            s.escape();
        }
        EXPECT_EQ(viewText(), c.textAfter);
        EXPECT_EQ(modified(), c.modifiedAfter);
        ASSERT_NE(platform::ClipboardText(), nullptr);
        EXPECT_EQ(*platform::ClipboardText(), c.clipboardAfter);
        // Save wrote the view's text; no key reached the file as a character either.
        EXPECT_EQ(readFile("e.txt"), c.prepare == TwoUndoSteps ? "xbcy" : "abc");
        session_.reset();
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
        {"alt+backspace undoes",
         [](ProgramSession& s) {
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

struct MenuCommandCase {
    const char* name;
    char letter;       // the item's mnemonic in the Edit menu
    const char* item;  // the item's text, for the mouse
    void (*prepare)(ProgramSession&);
    const char* textAfter;
    std::pair<DWORD, DWORD> selectionAfter;
    bool modifiedAfter;
    const char16_t* clipboardAfter;  // nullptr: the clipboard holds nothing
};

void SelectHello(ProgramSession& s)
{
    for (int i = 0; i < 5; ++i)
        s.shift(VK_RIGHT);
}

// Every Edit menu item, chosen by its letter and by a click: the view changes as the
// command says, and the document is marked modified exactly when its text changed.
TEST_F(EditCommands, EditMenuItemsByKeysAndByMouse)
{
    // A table laid out by hand, a case a line:
    // clang-format off
    const MenuCommandCase cases[] = {
        {"Undo", 'u', "Undo",
         [](ProgramSession& s) {
             s.key(VK_END);
             s.type(u"!");
             s.ctrl('s');  // saved: only the undo itself can mark the document
         },
         "hello world", {11, 11}, true, nullptr},
        {"Cut", 't', "Cut", SelectHello, " world", {0, 0}, true, u"hello"},
        {"Copy", 'c', "Copy", SelectHello, "hello world", {0, 5}, false, u"hello"},
        {"Paste", 'p', "Paste",
         [](ProgramSession& s) {
             SelectHello(s);
             s.ctrl('c');
             s.key(VK_END);
         },
         "hello worldhello", {16, 16}, true, u"hello"},
        {"Delete", 'l', "Delete", SelectHello, " world", {0, 0}, true, nullptr},
        {"Select All", 's', "Select All", [](ProgramSession&) {}, "hello world", {0, 11}, false, nullptr},
    };
    // clang-format on
    for (bool byMouse : {false, true}) {
        for (const MenuCommandCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byMouse ? " by mouse" : " by keys"));
            auto& s = startWith("hello world");
            c.prepare(s);
            ASSERT_FALSE(modified());
            std::string before = viewText();
            if (byMouse) {
                ASSERT_TRUE(ClickText(s, "Edit"));
                ASSERT_TRUE(ClickText(s, c.item)) << s.screenText();
            } else {
                chooseMenu('e', c.letter);
            }
            EXPECT_FALSE(s.screenContains("Select All")) << "the menu stayed open";
            EXPECT_EQ(viewText(), c.textAfter);
            EXPECT_EQ(selection(), c.selectionAfter);
            EXPECT_EQ(modified(), c.modifiedAfter);
            EXPECT_EQ(modified(), viewText() != before);
            if (c.clipboardAfter) {
                ASSERT_NE(platform::ClipboardText(), nullptr);
                EXPECT_EQ(*platform::ClipboardText(), c.clipboardAfter);
            } else {
                EXPECT_EQ(platform::ClipboardText(), nullptr);
            }
            // The view's first line, right under the bar, shows the text it holds.
            std::string shown = std::string(c.textAfter) + " ";
            EXPECT_EQ(s.row(1).substr(0, shown.size()), shown) << s.screenText();
            session_.reset();
        }
    }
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
