// The compositor paints only the rows marked since the last frame, and what changes the
// window tree marks what it affects: after each change the frame equals a full composition.
// The check that compares the two catches a window that changes its drawing unmarked.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <windows.h>

#include "text/canvas.h"
#include "text/memory_display.h"
#include "user/window.h"

using namespace platform;

namespace {

// What a label without text paints, and the cells the watched window was first asked to
// paint in the last frame (frames composed in full for the check come after).
std::u16string g_drawn = u"first";
HWND g_watched = nullptr;
RECT g_firstClip{};
bool g_painted = false;

void PaintLabel(HWND hwnd, Canvas& canvas)
{
    if (hwnd == g_watched && !g_painted) {
        g_firstClip = canvas.clipRect();
        g_painted = true;
    }
    Window* w = FindWindowRecord(hwnd);
    canvas.text(0, 0, w && !w->text.empty() ? std::u16string_view(w->text) : std::u16string_view(g_drawn),
                Style{Attr::Bold});
    canvas.text(0, 2, u"third row", Style{});
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class CompositorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowManager();
        SetDisplay(&display_);
        RegisterPlatformClass(u"test-label", LabelProc, PaintLabel);
        main_ = CreateWindowExW(0, u"test-label", u"main", WS_VISIBLE, 0, 0, 40, 12, nullptr, nullptr,
                                ProgramInstance(), nullptr);
        child_ = CreateWindowExW(0, u"test-label", nullptr, WS_CHILD | WS_VISIBLE, 2, 3, 20, 4, main_, nullptr,
                                 ProgramInstance(), nullptr);
        popup_ = CreateWindowExW(0, u"test-label", u"popup", WS_POPUP | WS_VISIBLE, 10, 6, 15, 4, main_, nullptr,
                                 ProgramInstance(), nullptr);
        g_drawn = u"first";
        SetCompositionCheck(true);
        ComposeFrame();
    }
    void TearDown() override
    {
        SetCompositionCheck(false);
        ResetWindowManager();
        SetDisplay(nullptr);
    }

    MemoryDisplay display_{40, 12};
    HWND main_ = nullptr;
    HWND child_ = nullptr;
    HWND popup_ = nullptr;
};

TEST_F(CompositorTest, AnUnmarkedChangeIsCaughtAndAMarkedOneIsNot)
{
    g_drawn = u"second";  // the child draws something else, and says nothing
    ComposeFrame();
    EXPECT_NE(CompositionMismatch(), "");

    SetCompositionCheck(true);
    g_drawn = u"third";
    RECT firstRow{0, 0, 20, 1};
    InvalidateRect(child_, &firstRow, FALSE);
    ComposeFrame();
    EXPECT_EQ(CompositionMismatch(), "");
}

TEST_F(CompositorTest, OnlyTheMarkedRowsArePainted)
{
    g_drawn = u"again";
    RECT row{5, 0, 6, 1};  // a cell of the child's first row: its whole row is painted
    InvalidateRect(child_, &row, FALSE);
    g_watched = child_;
    g_painted = false;
    const CellScreen& frame = ComposeFrame();
    ASSERT_EQ(frame.changedRows.size(), 1u);
    EXPECT_EQ(frame.changedRows[0], (RowRange{3, 4}));
    EXPECT_EQ(g_firstClip.top, 0);
    EXPECT_EQ(g_firstClip.bottom, 1);
    EXPECT_EQ(g_firstClip.right, 20);

    const CellScreen& next = ComposeFrame();
    EXPECT_TRUE(next.changedRows.empty()) << "nothing marked, nothing painted";
    EXPECT_EQ(CompositionMismatch(), "");
}

TEST_F(CompositorTest, ChangesToTheWindowTreeMarkWhatTheyAffect)
{
    struct Row {
        const char* name;
        std::function<void(HWND main, HWND child, HWND popup)> change;
    };
    const Row rows[] = {
        {"child moved", [](HWND, HWND c, HWND) { MoveWindow(c, 5, 6, 20, 4, TRUE); }},
        {"child resized", [](HWND, HWND c, HWND) { MoveWindow(c, 2, 3, 30, 2, TRUE); }},
        {"popup moved", [](HWND, HWND, HWND p) { MoveWindow(p, 0, 0, 15, 4, TRUE); }},
        {"child hidden", [](HWND, HWND c, HWND) { ShowWindow(c, SW_HIDE); }},
        {"popup hidden, then shown",
         [](HWND, HWND, HWND p) {
             ShowWindow(p, SW_HIDE);
             ComposeFrame();
             ShowWindow(p, SW_SHOW);
         }},
        {"child destroyed", [](HWND, HWND c, HWND) { DestroyWindow(c); }},
        {"popup destroyed", [](HWND, HWND, HWND p) { DestroyWindow(p); }},
        {"child created",
         [](HWND m, HWND, HWND) {
             CreateWindowExW(0, u"test-label", u"new", WS_CHILD | WS_VISIBLE, 0, 8, 10, 3, m, nullptr,
                             ProgramInstance(), nullptr);
         }},
        {"text set", [](HWND, HWND, HWND p) { SetWindowTextW(p, u"renamed"); }},
        {"main window brought over the popup", [](HWND m, HWND, HWND) { BringToTop(m); }},
        {"style changed", [](HWND, HWND c, HWND) { SetWindowLongPtrW(c, GWL_STYLE, WS_CHILD); }},
        {"display resized", [](HWND, HWND, HWND) { InvalidateFrame(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        r.change(main_, child_, popup_);
        ComposeFrame();
        EXPECT_EQ(CompositionMismatch(), "");
    }
}

}  // namespace
