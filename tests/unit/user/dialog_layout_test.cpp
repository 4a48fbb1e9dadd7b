// Dialog units to cells: the plain mapping, the box widened (and its controls spread) until
// every one-row text fits, and the limit the display sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_measure.h"
#include "user/dialog_layout.h"
#include "user/window.h"

using namespace platform;

namespace {

DialogItemTemplate Item(std::u16string cls, std::u16string text, DWORD style, short x, short y, short cx, short cy)
{
    DialogItemTemplate item;
    item.className = std::move(cls);
    item.text.text = std::move(text);
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

DialogTemplate Box(short cx, short cy, std::vector<DialogItemTemplate> items)
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_DLGFRAME;
    t.cx = cx;
    t.cy = cy;
    t.items = std::move(items);
    return t;
}

TEST(DialogLayout, UnitsMapToCellsInsideTheFrame)
{
    DialogTemplate t = Box(
        160, 80,
        {Item(u"button", u"OK", BS_DEFPUSHBUTTON, 40, 60, 32, 14), Item(u"static", u"Hi", SS_LEFT, 8, 8, 40, 8)});
    DialogLayout layout = LayoutDialog(t, 200, ProgramInstance());
    // 40 columns and 10 rows inside, a column of air each side, and the frame.
    EXPECT_EQ(layout.box.cx, 40 + 2 + 2);
    EXPECT_EQ(layout.box.cy, 10 + 2);
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[0].left, 10 + 2);
    EXPECT_EQ(layout.items[0].top, 8 + 1);  // 60 units is 7.5 rows, rounded
    EXPECT_EQ(layout.items[0].right - layout.items[0].left, 8);
    EXPECT_EQ(layout.items[0].bottom - layout.items[0].top, 1);
    EXPECT_EQ(layout.items[1].left, 2 + 2);
    EXPECT_EQ(layout.items[1].top, 1 + 1);
}

TEST(DialogLayout, TheBoxWidensUntilEveryOneRowTextFits)
{
    struct Case {
        const char* name;
        int maxWidth;
        int minInner;  // the inside must be at least this wide
        int maxInner;  // ... and no wider
    };
    const std::u16string line = u"Copyright (c) 2026 the Tavro developers";  // 39 cells
    for (const Case& c : {Case{"room enough", 200, 39, 41}, Case{"a narrow display limits it", 30, 30, 30}}) {
        SCOPED_TRACE(c.name);
        DialogTemplate t = Box(120, 80,
                               {Item(u"static", u"Tavro", SS_CENTER, 0, 12, 120, 8),
                                Item(u"static", line, SS_CENTER, 0, 48, 120, 8),
                                Item(u"button", u"OK", BS_DEFPUSHBUTTON, 45, 60, 32, 14)});
        DialogLayout layout = LayoutDialog(t, c.maxWidth, ProgramInstance());
        int inner = layout.box.cx - 4;
        EXPECT_GE(inner, c.minInner);
        EXPECT_LE(inner, c.maxInner);
        const RECT& notice = layout.items[1];
        if (c.maxWidth >= 43) {
            EXPECT_GE(notice.right - notice.left, 39);
        }
        // Spread with the box: the button stays in the middle.
        const RECT& ok = layout.items[2];
        int middle = (ok.left + ok.right) / 2;
        EXPECT_NEAR(middle, layout.box.cx / 2, 2);
        EXPECT_GE(ok.right - ok.left, ButtonWidth(u"OK"));
    }
}

// Where the display is too narrow for a one-row text, it wraps at a space onto the rows
// below that no control takes, so no word is cut; with no free row it keeps its one row.
TEST(DialogLayout, ATextTooWideForTheDisplayWrapsOntoFreeRows)
{
    const std::u16string line = u"Copyright (c) 2026 the Tavro developers";  // 39 cells
    struct Case {
        const char* name;
        short buttonY;  // the OK button's row in units: 60 leaves a free row under the text
        LONG rows;
    };
    for (const Case& c : {Case{"a free row below", 60, 2}, Case{"the button right below", 56, 1}}) {
        SCOPED_TRACE(c.name);
        DialogTemplate t = Box(120, 80,
                               {Item(u"static", line, SS_CENTER, 0, 48, 120, 8),
                                Item(u"button", u"OK", BS_DEFPUSHBUTTON, 45, c.buttonY, 32, 14)});
        DialogLayout layout = LayoutDialog(t, 40, ProgramInstance());
        const RECT& notice = layout.items[0];
        EXPECT_EQ(notice.bottom - notice.top, c.rows);
        EXPECT_LE(notice.right, layout.box.cx - 1);
        EXPECT_FALSE(notice.bottom > layout.items[1].top && notice.top < layout.items[1].bottom &&
                     notice.left < layout.items[1].right && layout.items[1].left < notice.right);
    }
}

TEST(DialogLayout, ATextOfSeveralRowsWrapsInsteadOfWidening)
{
    DialogTemplate t = Box(80, 40, {Item(u"static", std::u16string(100, u'x'), SS_LEFT, 0, 0, 80, 24)});
    DialogLayout layout = LayoutDialog(t, 200, ProgramInstance());
    EXPECT_EQ(layout.box.cx, 20 + 4);
}

}  // namespace
