// The list box and the drop-down list as controls of their own: their messages, the keys
// and mouse that move the selection, and the notifications a person's changes send (and
// a program's changes do not).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "support/modal_host.h"
#include "support/program_session.h"
#include "user/window.h"

using namespace platform;
using namespace tavro_test;

namespace {

// The control id comes back in the main window's log, where a notification reads as "command", the
// id and the notification code. Some expected strings below spell out 20, so a change to kListId
// has to reach them too.
constexpr int kListId = 20;
constexpr int kComboId = 21;
// The tests depend on these positions: "blueberry" is entry 2 with nine characters, "banana" and
// "blueberry" are the only two under b, and "grape" is entry 7, the last.
const char16_t* const kFruit[] = {u"apple", u"banana", u"blueberry", u"cherry", u"date", u"elder", u"fig", u"grape"};

// Overwritten whenever a session builds its control, so the handle belongs to the session running
// now and must not be kept from one case to the next.
HWND g_list = nullptr;
HWND g_combo = nullptr;

// A framed list of five rows holding eight entries, with the focus, on the main window.
INT_PTR MakeList(HWND main)
{
    // The border takes one cell on each side of the 20 by 7 window at (2, 2). That leaves screen
    // rows 3 to 7 for entries, and column 20 is the last one inside the frame. LBS_NOTIFY is what
    // makes a list box report selection changes to its parent.
    g_list = CreateWindowExW(0, u"listbox", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 2, 2, 20, 7, main,
                             reinterpret_cast<HMENU>(kListId), ProgramInstance(), nullptr);
    for (const char16_t* f : kFruit)
        SendMessageW(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
    // Keys go to the window with the focus, so without this the key tests would not reach the
    // list.
    SetFocus(g_list);
    return 0;
}

std::vector<std::string> Notifications(int id)
{
    // The match must begin at position 0, and the space after the id keeps 20 from also matching
    // an id such as 200. Lines keep the order in which they were logged.
    std::vector<std::string> out;
    for (const std::string& line : Host().mainLog)
        if (line.rfind("command " + std::to_string(id) + " ", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(ListBox, KeysMoveTheSelectionAndReportEachChange)
{
    // The keys are sent first, then the typed letters. A selected value of -1 stands for no
    // selection, and changes counts the notifications, so a key that leaves the selection where it
    // was adds none.
    struct Case {
        const char* name;
        std::vector<unsigned> keys;
        const char16_t* typed;
        int selected;
        size_t changes;
    };
    // A page step is four rows, one less than the five shown. PgDn goes from nothing to 4, then to
    // 7 because 8 is past the end, and a third press changes nothing, hence two changes. End then
    // PgUp gives 7 - 4 = 3. Typing b three times visits 1, 2 and 1 again.
    const std::vector<Case> cases = {
        {"Down from nothing selects the first", {VK_DOWN}, u"", 0, 1},
        {"Up from nothing selects the first", {VK_UP}, u"", 0, 1},
        {"Down twice", {VK_DOWN, VK_DOWN}, u"", 1, 2},
        {"End", {VK_END}, u"", 7, 1},
        {"Home at the top changes nothing", {VK_HOME, VK_HOME}, u"", 0, 1},
        {"PgDn moves a page less one", {VK_NEXT}, u"", 4, 1},
        {"PgDn stops at the end", {VK_NEXT, VK_NEXT, VK_NEXT}, u"", 7, 2},
        {"PgUp", {VK_END, VK_PRIOR}, u"", 3, 2},
        {"a letter jumps", {}, u"c", 3, 1},
        {"the same letter steps on", {}, u"bb", 2, 2},
        {"and wraps around", {}, u"bbb", 1, 3},
        {"a capital letter too", {}, u"B", 1, 1},
        {"a letter nothing starts with", {}, u"z", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case gives a new list with nothing selected and an empty count of
        // changes.
        ProgramSession session;
        StartModalHost(session, MakeList);
        for (unsigned vk : c.keys)
            session.key(vk);
        session.type(std::u16string_view(c.typed));
        session.settle();
        EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), c.selected == -1 ? LB_ERR : c.selected);
        EXPECT_EQ(Notifications(kListId).size(), c.changes);
        // Code 1 is LBN_SELCHANGE. The whole line is compared, so a notification of another kind
        // fails here even when the count is right.
        for (const std::string& n : Notifications(kListId))
            EXPECT_EQ(n, "command 20 1");
    }
}

TEST(ListBox, ShowsItsRowsWithTheSelectionAndAScrollBar)
{
    ProgramSession session;
    StartModalHost(session, MakeList);
    // End selects entry 7 and scrolls just far enough to show it: with five rows the first one
    // shown is 7 - 4 = 3, "cherry".
    session.key(VK_END);
    session.settle();
    // Five rows inside the frame: the last five entries, "grape" reversed.
    EXPECT_LT(RowOf(session, "blueberry"), 0);
    EXPECT_EQ(RowOf(session, "cherry"), 3);
    std::optional<POINT> grape = FindOnScreen(session, "grape");
    ASSERT_TRUE(grape);
    EXPECT_EQ(grape->y, 7);
    EXPECT_TRUE(Has(session.cell(grape->x, grape->y).style.attr, Attr::Reverse));
    EXPECT_TRUE(Has(session.cell(grape->x + 10, grape->y).style.attr, Attr::Reverse));  // the whole row
    EXPECT_FALSE(Has(session.cell(grape->x, grape->y - 1).style.attr, Attr::Reverse));
    // The scroll bar sits in the last column inside the frame, its thumb at the bottom.
    EXPECT_TRUE(Has(session.cell(20, 7).style.attr, Attr::Reverse));
    EXPECT_FALSE(Has(session.cell(20, 3).style.attr, Attr::Reverse));
    EXPECT_EQ(SendMessageW(g_list, LB_GETTOPINDEX, 0, 0), 3);
}

TEST(ListBox, TheScrollBarsThumbFollowsTheFirstRowShown)
{
    // Eight entries in five rows: a thumb of three rows that moves two rows over three steps,
    // to the nearest row, as the edit control's thumb does.
    struct Case {
        int top;
        int thumbRow;  // the thumb's first row inside the frame
    };
    // The thumb's row is top * 2 / 3 rounded to the nearest: 0, 0.67, 1.33 and 2 become 0, 1, 1
    // and 2. The largest top is 8 - 5 = 3.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first row shown " << c.top);
        ProgramSession session;
        StartModalHost(session, MakeList);
        SendMessageW(g_list, LB_SETTOPINDEX, WPARAM(c.top), 0);
        // Each of the five rows is checked for being reversed exactly when the thumb covers it, so
        // a thumb of the wrong length fails as well as one in the wrong place.
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(Has(session.cell(20, 3 + row).style.attr, Attr::Reverse),
                      row >= c.thumbRow && row < c.thumbRow + 3)
                << "row " << row;
    }
}

TEST(ListBox, TheMouseSelectsScrollsAndDoubleClicks)
{
    ProgramSession session;
    StartModalHost(session, MakeList);
    session.click(5, 5);  // the third row inside the frame
    session.settle();
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), 2);
    // Row 6 is entry 3. The first press of the double click changes the selection and reports code
    // 1, and the second adds code 2, LBN_DBLCLK.
    session.doubleClick(5, 6);
    session.settle();
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Notifications(kListId), (std::vector<std::string>{"command 20 1", "command 20 1", "command 20 2"}));
    // One notch brings the first row shown from 0 to 3, the furthest it can go with eight entries.
    // The wheel scrolls only, so the selection stays on entry 3.
    session.wheel(5, 5, MouseAction::WheelDown);
    session.settle();
    EXPECT_EQ(SendMessageW(g_list, LB_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), 3);
    session.wheel(5, 5, MouseAction::WheelUp);
    session.settle();
    EXPECT_EQ(SendMessageW(g_list, LB_GETTOPINDEX, 0, 0), 0);
    // A click below the last entry chooses nothing.
    SendMessageW(g_list, LB_DELETESTRING, 7, 0);
    // Deleting from the end backwards keeps the remaining indexes valid. Entries 0 to 3 are left
    // in screen rows 3 to 6, so the click in row 7 falls on an empty row.
    SendMessageW(g_list, LB_DELETESTRING, 6, 0);
    SendMessageW(g_list, LB_DELETESTRING, 5, 0);
    SendMessageW(g_list, LB_DELETESTRING, 4, 0);
    session.click(5, 7);
    session.settle();
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), 3);
}

TEST(ListBox, MessagesReadAndChangeTheEntries)
{
    ProgramSession session;
    StartModalHost(session, MakeList);
    WCHAR text[32] = {};
    EXPECT_EQ(SendMessageW(g_list, LB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(SendMessageW(g_list, LB_GETTEXTLEN, 2, 0), 9);
    // The length returned leaves out the terminating null, so the buffer needs room for one
    // character more than the nine reported.
    EXPECT_EQ(SendMessageW(g_list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 9);
    EXPECT_EQ(std::u16string(text), u"blueberry");
    // Valid indexes run from 0 to 7, so 8 is the first one past the end.
    EXPECT_EQ(SendMessageW(g_list, LB_GETTEXTLEN, 8, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(g_list, LB_GETTEXT, 8, reinterpret_cast<LPARAM>(text)), LB_ERR);

    EXPECT_EQ(SendMessageW(g_list, LB_SETCURSEL, 5, 0), 5);
    EXPECT_EQ(SendMessageW(g_list, LB_GETTOPINDEX, 0, 0), 1);  // scrolled to show it
    // The new entry goes in before the selected one, so the selection moves from 5 to 6 to stay on
    // the same text.
    EXPECT_EQ(SendMessageW(g_list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"avocado")), 0);
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), 6);  // still "elder"
    // Nine entries less one leaves the 8 returned. Deleting the selected entry leaves nothing
    // selected; the selection does not pass to a neighbour.
    EXPECT_EQ(SendMessageW(g_list, LB_DELETESTRING, 6, 0), 8);
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(g_list, LB_SETCURSEL, 99, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(g_list, LB_SETTOPINDEX, 7, 0), 0);
    EXPECT_EQ(SendMessageW(g_list, LB_GETTOPINDEX, 0, 0), 3);  // no further than the last page
    SendMessageW(g_list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(g_list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(g_list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Changes made by messages are not reported.
    EXPECT_TRUE(Notifications(kListId).empty());
}

TEST(ListBox, ASortedListInsertsInOrderWithoutRegardToCase)
{
    ProgramSession session;
    StartModalHost(session, [](HWND main) {
        // This list is driven by messages alone, so it has no border, no LBS_NOTIFY and no focus.
        g_list = CreateWindowExW(0, u"listbox", nullptr, WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 0, 20, 5, main,
                                 reinterpret_cast<HMENU>(kListId), ProgramInstance(), nullptr);
        return INT_PTR(0);
    });
    // LB_ADDSTRING picks the position itself under LBS_SORT. The last "apple" goes in right after
    // "Apple", ahead of "banana" and "pear".
    for (const char16_t* s : {u"pear", u"Apple", u"banana", u"apple"})
        SendMessageW(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    std::vector<std::u16string> order;
    for (int i = 0; i < 4; ++i) {
        WCHAR text[16];
        SendMessageW(g_list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        order.emplace_back(text);
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Apple", u"apple", u"banana", u"pear"}));
}

INT_PTR MakeCombo(HWND main)
{
    // The control is one row high at screen row 2, which is where the clicks below aim and where
    // the chosen text is looked for.
    g_combo = CreateWindowExW(0, u"combobox", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 2, 2, 24, 1, main,
                              reinterpret_cast<HMENU>(kComboId), ProgramInstance(), nullptr);
    for (const char16_t* s : {u"All Files (*.*)", u"Text Files (*.TXT)", u"ASCII Files (*.ASC)"})
        SendMessageW(g_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Each case starts from the first choice, so its expected index counts from 0. This change is
    // made by a message and adds nothing to the notification counts.
    SendMessageW(g_combo, CB_SETCURSEL, 0, 0);
    SetFocus(g_combo);
    return 0;
}

TEST(ComboBox, KeysClicksAndTheWheelStepThroughTheChoices)
{
    // Changes counts notifications, not key presses. Four Downs from 0 reach 1 and 2 and then
    // stop, giving two, while three Spaces go to 1, 2 and back to 0, giving three because Space
    // wraps where Down does not.
    struct Case {
        const char* name;
        std::function<void(ProgramSession&)> act;
        int selected;
        size_t changes;
    };
    // A table laid out by hand, a case a line:
    // clang-format off
    const std::vector<Case> cases = {
        {"Down", [](ProgramSession& s) { s.key(VK_DOWN); }, 1, 1},
        {"Down stops at the end", [](ProgramSession& s) { for (int i = 0; i < 4; ++i) s.key(VK_DOWN); }, 2, 2},
        {"Up at the top changes nothing", [](ProgramSession& s) { s.key(VK_UP); }, 0, 0},
        {"End then Left", [](ProgramSession& s) { s.key(VK_END); s.key(VK_LEFT); }, 1, 2},
        {"Space wraps around", [](ProgramSession& s) { for (int i = 0; i < 3; ++i) s.key(VK_SPACE, ModNone, U' '); }, 0, 3},
        {"a click steps on", [](ProgramSession& s) { s.click(5, 2); }, 1, 1},
        {"the wheel", [](ProgramSession& s) { s.wheel(5, 2, MouseAction::WheelDown); }, 1, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        StartModalHost(session, MakeCombo);
        c.act(session);
        session.settle();
        EXPECT_EQ(SendMessageW(g_combo, CB_GETCURSEL, 0, 0), c.selected);
        // This counts the combo's commands whatever their code, so an extra notification of
        // another kind would fail the case too.
        EXPECT_EQ(Notifications(kComboId).size(), c.changes);
        const char* labels[] = {"All Files (*.*)", "Text Files (*.TXT)", "ASCII Files (*.ASC)"};
        EXPECT_EQ(RowOf(session, labels[c.selected]), 2);
    }
}

TEST(ComboBox, MessagesReadAndChangeTheChoice)
{
    ProgramSession session;
    StartModalHost(session, MakeCombo);
    EXPECT_EQ(SendMessageW(g_combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(g_combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageW(g_combo, CB_SETCURSEL, 3, 0), CB_ERR);
    // The refused index does more than return CB_ERR: it also clears the choice of entry 2 made
    // just before.
    EXPECT_EQ(SendMessageW(g_combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessageW(g_combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(g_combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Notifications(kComboId).empty());
}

}  // namespace
