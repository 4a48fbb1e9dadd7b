// The program icon loaded by name and drawn in cells: every dark pixel of the 16-pixel
// image shows exactly once, at each size and in ASCII, inside the cells it claims.
#include <gtest/gtest.h>

#include <bit>

#include <windows.h>

#include "text/canvas.h"
#include "text/glyphs.h"
#include "user/icons.h"

using namespace platform;

namespace {

// Counts only Dark pixels: each comparison adds 0 or 1, and Light and Clear pixels add nothing.
// The drawing test uses the sum as the amount of ink that must appear on the screen.
int InkPixels(const IconImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.at(x, y) == IconPixel::Dark;
    return n;
}

TEST(IconsTest, LoadIconByNameGivesBothImages)
{
    HICON icon = LoadIconW(nullptr, u"tavro");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, u"TAVRO"), icon) << "one resource, one icon";
    EXPECT_EQ(LoadIconW(nullptr, u"Other"), nullptr);
    ASSERT_NE(FindIconImage(icon, 16), nullptr);
    EXPECT_EQ(FindIconImage(icon, 16)->width, 16);
    EXPECT_EQ(FindIconImage(icon, 32)->width, 32);
    // 24 is 8 away from both 16 and 32.
    EXPECT_EQ(FindIconImage(icon, 24)->width, 16) << "a tie goes to the smaller";
    EXPECT_EQ(FindIconImage(icon, 100)->width, 32);
    // A handle value that LoadIconW never gave out is answered with null.
    EXPECT_EQ(FindIconImage(reinterpret_cast<HICON>(uintptr_t(0x1234)), 16), nullptr);
}

TEST(IconsTest, DrawingShowsEveryDarkPixelOnce)
{
    struct Row {
        const char* name;
        IconSize size;
        bool unicode;
        bool consoleFont;  // the Linux console's: no braille, no half blocks
        // The expected size follows from the pixels a cell holds. Braille packs 2 by 4, so 16 by
        // 16 pixels take 8 by 4 cells; half blocks pack 1 by 2, which gives 16 by 8.
        SIZE cells;
    };
    const Row rows[] = {
        {"small, braille", IconSize::Small, true, false, {8, 4}},
        {"large, half blocks", IconSize::Large, true, false, {16, 8}},
        {"large, ASCII", IconSize::Large, false, false, {16, 8}},
        {"large, Linux console", IconSize::Large, true, true, {16, 8}},
    };
    HICON icon = LoadIconW(nullptr, u"Tavro");
    const IconImage* image = FindIconImage(icon, 16);
    ASSERT_NE(image, nullptr);
    int ink = InkPixels(*image);
    // A blank image would let the final comparison pass with nothing drawn.
    ASSERT_GT(ink, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both switches are global and affect the glyphs chosen, so they are set before the icon
        // is measured and drawn.
        SetUnicodeLines(row.unicode);
        SetLinuxConsoleFont(row.consoleFont);
        SIZE cells = IconCellSize(icon, row.size);
        EXPECT_EQ(cells.cx, row.cells.cx);
        EXPECT_EQ(cells.cy, row.cells.cy);
        // The screen is larger than the icon on every side: at (2, 1) the large one covers columns
        // 2 to 17 and rows 1 to 8, so a stray glyph would land in a visible cell.
        CellScreen screen(30, 12);
        Canvas canvas(screen, POINT{0, 0}, RECT{0, 0, 30, 12});
        DrawIcon(canvas, 2, 1, icon, row.size);
        int shown = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 30; ++x) {
                char32_t ch = screen.at(x, y).ch;
                if (ch == U' ')
                    continue;
                EXPECT_TRUE(x >= 2 && x < 2 + cells.cx && y >= 1 && y < 1 + cells.cy) << x << "," << y;
                // The low eight bits of a braille character are its dots, one bit each: U+2803 has
                // two bits set and counts as two pixels.
                if (ch >= 0x2800 && ch <= 0x28FF)
                    shown += std::popcount(unsigned(ch - 0x2800));
                else if (ch == U'█' || ch == U'#')
                    shown += 2;
                else if (ch == U'▀' || ch == U'▄' || ch == U'"' || ch == U'.')
                    shown += 1;
                else
                    ADD_FAILURE() << "unexpected glyph " << unsigned(ch);
                if (!row.unicode || row.consoleFont) {
                    EXPECT_LT(ch, 0x80u);
                }
            }
        }
        EXPECT_EQ(shown, ink);
    }
    // Puts the global switches back for the tests that run after this one.
    SetUnicodeLines(true);
    SetLinuxConsoleFont(false);
}

TEST(IconsTest, DrawingIsClippedToTheCanvas)
{
    HICON icon = LoadIconW(nullptr, u"Tavro");
    CellScreen screen(6, 3);
    Canvas canvas(screen, POINT{0, 0}, RECT{0, 0, 6, 3});
    DrawIcon(canvas, -3, -1, icon, IconSize::Large);  // mostly outside: nothing breaks
    // Only columns 4 and 5 of row 2 lie on this 6 by 3 screen. The test checks that clipped
    // drawing returns, not what the cells hold.
    DrawIcon(canvas, 4, 2, icon, IconSize::Small);
    SUCCEED();
}

}  // namespace
