// Scrolling in the edit control: whatever moves the caret brings it into view, and the
// caret on screen is always where the text says it is. The view is 40 x 10: 39 columns
// and 9 rows of text, with the scroll bars in column 39 and row 9.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/edit_host.h"
#include "support/test_text.h"

using namespace platform;
using tavro_test::EditHost;
using tavro_test::NumberedLines;

namespace {

// Drives the edit control through EditHost with keys, typed text, window messages and resizes,
// then compares its scroll offsets and selection with the caret the host reports. Fixed cases pin
// exact offsets for typing, paging, resizing and scrolling away. The last test presses random keys
// over mixed text and asks only that the rules hold after each one. ExpectCaretShown is the check
// they share when the exact offset is not the point.
constexpr int kRows = 9;
constexpr int kColumns = 39;

// The caret is inside the text area, and the screen's caret is at the same place.
void ExpectCaretShown(EditHost& host)
{
    // The returned rows are dropped here; the call comes first so that the offsets and the host's
    // caret are read after the screen is taken.
    host.screen();
    EditControl& e = host.state();
    long row = long(e.text.lineOf(e.sel.caret)) - long(e.topLine);
    long col = long(e.columnOf(e.sel.caret)) - e.leftColumn;
    EXPECT_GE(row, 0);
    EXPECT_LT(row, kRows);
    EXPECT_GE(col, 0);
    EXPECT_LT(col, kColumns);
    EXPECT_EQ(host.caret(), (CaretPos{true, int(col), int(row)}));
}

}  // namespace

TEST(EditScrollTest, TypingPastTheBottomScrolls)
{
    EditHost host;
    for (int i = 0; i < 20; ++i)
        host.session().type("L" + std::to_string(i) + "\n");
    std::vector<std::string> screen = host.screen();
    EXPECT_EQ(host.state().topLine, 12u);
    EXPECT_EQ(screen[7].substr(0, 4), "L19 ");
    EXPECT_EQ(host.caret(), (CaretPos{true, 0, 8}));
}

TEST(EditScrollTest, TypingPastTheRightEdgeScrolls)
{
    EditHost host;
    host.session().type(std::string(50, 'x') + "y");
    std::vector<std::string> screen = host.screen();
    // When the caret first passes the view's last column (at column kColumns), the view
    // jumps on by half its width, so the next keys need no scrolling.
    constexpr int kLeft = 1 + kColumns / 2;
    // kLeft is 1 + 19 = 20, so columns 20 to 58 show and the caret at column 51 needs no second
    // jump. It stands in cell 31, just after the "y" in cell 30.
    EXPECT_EQ(host.state().leftColumn, kLeft);
    EXPECT_EQ(host.caret(), (CaretPos{true, 51 - kLeft, 0}));
    EXPECT_EQ(screen[0].substr(50 - kLeft, 2), "y ");
    host.session().key(VK_HOME);
    host.screen();
    EXPECT_EQ(host.state().leftColumn, 0);
    EXPECT_EQ(host.caret(), (CaretPos{true, 0, 0}));
}

TEST(EditScrollTest, PagesMoveTheViewAndTheCaret)
{
    EditHost host;
    host.setText(NumberedLines(30));  // lines 0..29; the view shows 9, the last top line is 21
    struct Step {
        const char* name;
        unsigned vk;
        uint8_t mods;
        size_t top, caretLine;
    };
    // A page is eight lines, one less than the view, so one row stays in sight. From 16 the view
    // can move only to 21 while the caret still goes the full page to 24; the next page takes the
    // caret alone to 29.
    const Step steps[] = {
        {"page down", VK_NEXT, ModNone, 8, 8},
        {"page down", VK_NEXT, ModNone, 16, 16},
        {"page down at the end of the range", VK_NEXT, ModNone, 21, 24},
        {"page down at the end", VK_NEXT, ModNone, 21, 29},
        {"page up", VK_PRIOR, ModNone, 13, 21},
        {"ctrl+home", VK_HOME, ModCtrl, 0, 0},
        {"ctrl+end", VK_END, ModCtrl, 21, 29},
        {"up from the top row scrolls a line", VK_UP, ModNone, 21, 28},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        host.session().key(s.vk, s.mods);
        EditControl& e = host.state();
        EXPECT_EQ(e.topLine, s.top);
        EXPECT_EQ(e.text.lineOf(e.sel.caret), s.caretLine);
        ExpectCaretShown(host);
    }
    std::vector<std::string> screen = host.screen();
    EXPECT_EQ(screen[0].substr(0, 3), "21 ");
    EXPECT_EQ(screen[8].substr(0, 3), "29 ");
}

TEST(EditScrollTest, ResizeKeepsTheCaretInView)
{
    EditHost host;
    host.setText(NumberedLines(30));
    host.session().key(VK_END, ModCtrl);
    host.session().resize(40, 5);
    host.screen();
    EditControl& e = host.state();
    EXPECT_GE(e.topLine, 26u);
    EXPECT_EQ(host.caret(), (CaretPos{true, 2, 3}));
    host.session().resize(40, 10);
    host.screen();
    EXPECT_EQ(host.state().topLine, 21u) << "a larger view shows more, up to the last line";
}

TEST(EditScrollTest, ScrollingAwayLeavesTheCaretUntilItMoves)
{
    EditHost host;
    host.setText(NumberedLines(30));
    host.send(WM_VSCROLL, SB_BOTTOM);
    host.screen();
    EXPECT_EQ(host.state().topLine, 21u);
    EXPECT_EQ(host.state().sel.caret, 0u);
    EXPECT_FALSE(host.caret().visible) << "the caret's line is out of view";
    host.send(EM_SCROLLCARET);
    EXPECT_EQ(host.state().topLine, 0u);
    // The view is moved off the caret again, this time for typing rather than a message to bring
    // it back.
    host.send(WM_VSCROLL, SB_PAGEDOWN);
    host.session().type(std::u16string_view(u"x"));
    ExpectCaretShown(host);
    EXPECT_EQ(host.state().topLine, 0u);
}

TEST(EditScrollTest, RandomKeysKeepTheCaretInViewAndOnABoundary)
{
    EditHost host;
    // In the Win32 message, zero asks for the largest limit, not for an empty text.
    host.send(EM_LIMITTEXT, 0);
    std::u16string text;
    // Line lengths vary from 0 to 119, so some fit the 39 columns and others need sideways
    // scrolling. Tabs, a wide character, surrogate pairs and all three line breaks are mixed in.
    for (int i = 0; i < 40; ++i) {
        text += std::u16string(size_t((i * 37) % 120), u'a');
        text += (i % 3 == 0) ? u"\t日\U0001F600" : u"é";
        text += (i % 4 == 0) ? u"\r\n" : (i % 4 == 1) ? u"\n" : (i % 4 == 2) ? u"\r" : u"\r\n";
    }
    host.setText(text);
    // A table laid out by hand:
    // clang-format off
    const KeyEvent keys[] = {
        {VK_LEFT, 0, ModNone},    {VK_RIGHT, 0, ModNone},      {VK_UP, 0, ModNone},
        {VK_DOWN, 0, ModNone},    {VK_HOME, 0, ModNone},       {VK_END, 0, ModNone},
        {VK_NEXT, 0, ModNone},    {VK_PRIOR, 0, ModNone},      {VK_END, 0, ModCtrl},
        {VK_HOME, 0, ModCtrl},    {VK_RIGHT, 0, ModCtrl},      {VK_LEFT, 0, ModCtrl},
        {VK_DOWN, 0, ModShift},   {VK_RIGHT, 0, ModShift},     {'Q', U'q', ModNone},
        {VK_RETURN, 13, ModNone}, {VK_BACK, 8, ModNone},       {VK_DELETE, 0, ModNone},
        {VK_TAB, 9, ModNone},     {0, U'\U0001F601', ModNone}, {'Y', 25, ModCtrl},
    };
    // clang-format on
    std::mt19937 rng(7);
    // The distribution includes both ends, hence the - 1.
    std::uniform_int_distribution<size_t> pick(0, std::size(keys) - 1);
    for (int i = 0; i < 400; ++i) {
        const KeyEvent& k = keys[pick(rng)];
        SCOPED_TRACE("key " + std::to_string(i) + ": vk " + std::to_string(k.vk));
        host.session().push(k);
        // Undo follows keys 49, 99 and so on up to 399, so a caret placed by undo meets the same
        // checks.
        if (i % 50 == 49)
            host.send(WM_UNDO);
        ExpectCaretShown(host);
        EditControl& e = host.state();
        // Neither end of the selection may fall inside a surrogate pair or between CR and LF.
        EXPECT_TRUE(e.text.isBoundary(e.sel.caret));
        EXPECT_TRUE(e.text.isBoundary(e.sel.anchor));
        // EXPECT failures do not end the test, so it stops here, leaving the first bad key as the
        // one reported.
        if (HasFailure())
            return;
    }
}
