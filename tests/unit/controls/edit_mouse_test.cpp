// The mouse in the edit control: clicks place the caret on the character drawn there,
// drags select (and scroll beyond the edges), double-clicks select a word, the wheel and
// the scroll bars scroll. The view is 40 x 10: text in columns 0..38 and rows 0..8, the
// vertical bar in column 39 (arrows at rows 0 and 8), the horizontal bar in row 9
// (arrows at columns 0 and 38).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_host.h"
#include "support/test_text.h"

using namespace platform;
using tavro_test::EditHost;
using tavro_test::NumberedLines;

namespace {

// Feeds mouse events at view cells into the session and checks the selection, the top line and the
// left column that result. Press, Move and Release push single events, so a test can look at the
// state while the button is still down; whole clicks and drags go through the session's own
// helpers. A press on the text sets the anchor, moves carry the caret and the release ends the
// drag, while a press on a bar scrolls and leaves the caret where it was. Table rows share one
// host, so scroll positions add up from row to row.
void Press(EditHost& h, int x, int y, uint8_t mods = ModNone)
{
    h.session().push(MouseEvent{MouseAction::Press, MouseButton::Left, x, y, mods});
}
// The left button is named in the move as well, which makes it a drag and not a mere hover.
void Move(EditHost& h, int x, int y)
{
    h.session().push(MouseEvent{MouseAction::Move, MouseButton::Left, x, y});
}
void Release(EditHost& h, int x, int y)
{
    h.session().push(MouseEvent{MouseAction::Release, MouseButton::Left, x, y});
}

}  // namespace

TEST(EditMouseTest, ClickPlacesTheCaretOnWhatIsDrawn)
{
    // Columns of line 2: 日 0-1, 本 2-3, tab 4-7, a 8.
    const std::u16string text = u"hello\nworld\n日本\ta";
    struct Row {
        const char* name;
        int x, y;
        size_t caret;
    };
    // Line starts are 0, 6 and 12, so column 2 of the second line is offset 8. On the third line
    // the offsets are 日 12, 本 13, tab 14 and a 15. A click on the left half of a character puts
    // the caret before it and on the right half after it: the tab covers columns 4 to 7, so column
    // 5 gives 14 and column 6 gives 15.
    const Row rows[] = {
        {"on a character: before it", 2, 0, 2},
        {"beyond the line's end", 10, 0, 5},
        {"second line", 2, 1, 8},
        {"below the last line", 0, 5, 12},
        {"first half of a wide character", 0, 2, 12},
        {"second half of a wide character", 1, 2, 13},
        {"second half of the next", 3, 2, 14},
        {"first half of a tab", 5, 2, 14},
        {"second half of a tab", 6, 2, 15},
        {"after the last character", 9, 2, 16},
    };
    EditHost host;
    host.setText(text);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.session().click(r.x, r.y);
        EXPECT_EQ(host.state().sel, (Selection{r.caret, r.caret}));
    }
}

TEST(EditMouseTest, DragShiftClickAndDoubleClickSelect)
{
    EditHost host;
    host.setText(u"hello\nworld foo bar");
    // The second line starts at offset 6, so column 3 there is offset 9.
    host.session().drag(1, 0, 3, 1);
    EXPECT_EQ(host.state().sel, (Selection{1, 9}));
    EXPECT_EQ(GetCapture(), nullptr) << "the release ends the drag";
    host.session().click(4, 1, ModShift);
    EXPECT_EQ(host.state().sel, (Selection{1, 10})) << "shift+click extends from the anchor";
    // Column 7 is inside "foo", which covers columns 6 to 8 of the line, that is offsets 12 up to
    // 15.
    host.session().doubleClick(7, 1);
    EXPECT_EQ(host.state().sel, (Selection{12, 15})) << "the word under the pointer";
    // The typed character replaces the word, which shows that the double-click left a real
    // selection.
    host.session().type(std::u16string_view(u"X"));
    EXPECT_EQ(host.text(), u"hello\nworld X bar");
}

TEST(EditMouseTest, DragBeyondTheEdgesScrolls)
{
    EditHost host;
    host.setText(NumberedLines(30));
    Press(host, 0, 0);
    Move(host, 0, 9);  // below the text area
    // Each move outside the text scrolls by one line, even when the pointer stays on the same
    // cell, so the second move below brings the top line to 2.
    EXPECT_EQ(host.state().topLine, 1u);
    Move(host, 0, 9);
    Release(host, 0, 9);
    EditControl& e = host.state();
    EXPECT_EQ(e.topLine, 2u);
    EXPECT_EQ(e.sel.anchor, 0u);
    // With the top line at 2 and nine rows shown, the last visible line is 2 + 8 = 10.
    EXPECT_EQ(e.text.lineOf(e.sel.caret), 10u) << "the last line shown";

    host.setText(std::u16string(100, u'x'));
    Press(host, 5, 0);
    // Column 39 belongs to the vertical bar, but a drag begun in the text goes on selecting there.
    // Two moves scroll two columns, and the caret ends at 2 + 38 = 40.
    Move(host, 39, 0);  // beyond the right edge
    Move(host, 39, 0);
    Release(host, 39, 0);
    EXPECT_EQ(host.state().leftColumn, 2);
    EXPECT_EQ(host.state().sel, (Selection{5, 40}));
}

TEST(EditMouseTest, WheelScrollsWithoutMovingTheCaret)
{
    EditHost host;
    host.setText(NumberedLines(30));
    struct Row {
        const char* name;
        MouseAction action;
        uint8_t mods;
        size_t top;
        int left;
    };
    // A notch moves three lines or six columns, and each row starts from where the previous one
    // stopped.
    const Row rows[] = {
        {"down", MouseAction::WheelDown, ModNone, 3, 0},
        {"down again", MouseAction::WheelDown, ModNone, 6, 0},
        {"up", MouseAction::WheelUp, ModNone, 3, 0},
        {"right", MouseAction::WheelRight, ModNone, 3, 6},
        {"left", MouseAction::WheelLeft, ModNone, 3, 0},
        {"shift+down goes right", MouseAction::WheelDown, ModShift, 3, 6},
    };
    // The line of 80 characters is wider than the 39 text columns; without it there would be
    // nothing to scroll to sideways.
    host.setText(NumberedLines(29) + u"\n" + std::u16string(80, u'w'));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.session().push(MouseEvent{r.action, MouseButton::None, 5, 5, r.mods});
        EXPECT_EQ(host.state().topLine, r.top);
        EXPECT_EQ(host.state().leftColumn, r.left);
        EXPECT_EQ(host.state().sel.caret, 0u);
    }
}

TEST(EditMouseTest, VerticalScrollBar)
{
    EditHost host;
    host.setText(NumberedLines(30));  // 30 lines, 9 shown: the top line goes 0..21
    struct Row {
        const char* name;
        int y;
        size_t top;
    };
    // Each row starts from the top line the previous one left. A page is eight lines, one less
    // than the nine shown, so one line stays in view.
    const Row rows[] = {
        {"down arrow", 8, 1},
        {"up arrow", 0, 0},
        {"up arrow at the top", 0, 0},
        {"track below the thumb pages down", 6, 8},
        {"track above the thumb pages up", 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.session().click(39, r.y);
        EXPECT_EQ(host.state().topLine, r.top);
        EXPECT_EQ(host.state().sel.caret, 0u) << "the caret stays";
    }
    // The thumb (rows 1 and 2 at the top) dragged to the bottom of the track.
    Press(host, 39, 1);
    // The track is rows 1 to 7 and the thumb takes two of them, which leaves five rows of travel
    // for 21 lines. A pull of six rows therefore stops at the end, and a pull of three gives 3 *
    // 21 / 5 = 12.6, rounded to 13.
    Move(host, 39, 7);
    EXPECT_EQ(host.state().topLine, 21u);
    Move(host, 39, 4);
    Release(host, 39, 4);
    EXPECT_EQ(host.state().topLine, 13u);
    std::vector<std::string> screen = host.screen();
    // The numbered lines count from 0, so the first row shows the number of the top line.
    EXPECT_EQ(screen[0].substr(0, 3), "13 ");
}

TEST(EditMouseTest, HorizontalScrollBar)
{
    EditHost host;
    host.setText(std::u16string(100, u'h'));  // 101 columns with the caret: left goes 0..62
    struct Row {
        const char* name;
        int x;
        int left;
    };
    // A page here is the full 39 columns. From 39 another page would be 78, which is held at the
    // limit of 62, and one page back from there is 23.
    const Row rows[] = {
        {"right arrow", 38, 1},
        {"left arrow", 0, 0},
        {"track right of the thumb pages right", 30, 39},
        {"again, up to the end", 30, 62},
        {"track left of the thumb pages left", 1, 23},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.session().click(r.x, 9);
        EXPECT_EQ(host.state().leftColumn, r.left);
    }
}

TEST(EditMouseTest, ClickTakesTheFocus)
{
    EditHost host;
    host.setText(u"abc");
    // Takes the focus away first, because the click has to bring it back and still place the
    // caret.
    SetFocus(nullptr);
    host.session().click(2, 0);
    EXPECT_EQ(host.state().sel, (Selection{2, 2}));
    EXPECT_EQ(GetFocus(), host.edit());
    EXPECT_TRUE(host.state().focused);
}
