// The window backend's pure pieces: the choice of display, X key presses as the terminal's
// key events, styles as window colours and the shapes of box-drawing and block characters.
#include <gtest/gtest.h>

#include <windows.h>

#include "startup/backends.h"
#include "window/box_drawing.h"
#include "window/cell_colours.h"
#include "window/window_keys.h"

using namespace platform;

namespace {

// The order of precedence matters: a window asked for wins even without a display, then a terminal
// wins even when a display is named. Only when neither holds does the display decide between
// trying a window and having no backend.
TEST(WindowBackendTest, TheDisplayIsChosenByWhatThereIs)
{
    struct Row {
        const char* name;
        bool windowAsked;
        bool inTerminal;
        bool displayNamed;
        Backend backend;
    };
    const Row rows[] = {
        {"in a terminal", false, true, true, Backend::Terminal},
        {"in a terminal, no display", false, true, false, Backend::Terminal},
        {"--window in a terminal", true, true, true, Backend::Window},
        {"--window without a display", true, true, false, Backend::Window},
        {"from a launcher", false, false, true, Backend::WindowIfPossible},
        {"from a pipe, no display", false, false, false, Backend::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChooseBackend(row.windowAsked, row.inTerminal, row.displayNamed), row.backend) << row.name;
}

// Keysyms are X's published values (keysymdef.h); the events are those the terminal's
// decoder makes of the same keys.
TEST(WindowBackendTest, KeyPressesBecomeTheTerminalsKeyEvents)
{
    constexpr unsigned kShift = kXShiftMask;
    constexpr unsigned kCtrl = kXControlMask;
    constexpr unsigned kAlt = kXMod1Mask;
    // The first three values after the name are what X delivers: keysym, modifier state and the
    // text looked up. The last is the list of events expected, each a virtual key, a character and
    // modifiers.
    struct Row {
        const char* name;
        unsigned long keysym;
        unsigned state;
        std::u32string text;
        std::vector<KeyEvent> keys;
    };
    // Both 'a' and 'A' give virtual key 'A'. Shift is dropped when the character already shows it,
    // but kept beside Ctrl and on keys such as Tab and the arrows. Ctrl+S has character 19 with or
    // without text from X, as 'S' is 83 and 83 & 31 = 19. Input method text has keysym 0 and gives
    // one event per character with virtual key 0. A modifier alone or a C1 control gives an empty
    // list.
    const Row rows[] = {
        {"a letter", 'a', 0, U"a", {{'A', U'a', ModNone}}},
        {"a capital", 'A', kShift, U"A", {{'A', U'A', ModNone}}},
        {"é from the input method", 0, 0, U"é", {{0, U'é', ModNone}}},
        {"two characters committed at once", 0, 0, U"日本", {{0, U'日', ModNone}, {0, U'本', ModNone}}},
        {"Ctrl+S", 's', kCtrl, U"\x13", {{'S', 19, ModCtrl}}},
        {"Ctrl+Shift+S, no text", 'S', kCtrl | kShift, U"", {{'S', 19, ModCtrl | ModShift}}},
        {"Alt+F", 'f', kAlt, U"f", {{'F', U'f', ModAlt}}},
        {"Alt+Backspace", 0xFF08, kAlt, U"\b", {{VK_BACK, 8, ModAlt}}},
        {"Enter", 0xFF0D, 0, U"\r", {{VK_RETURN, 13, ModNone}}},
        {"keypad Enter", 0xFF8D, 0, U"\r", {{VK_RETURN, 13, ModNone}}},
        {"Shift+Tab", 0xFE20, kShift, U"", {{VK_TAB, 9, ModShift}}},
        {"Esc", 0xFF1B, 0, U"\x1b", {{VK_ESCAPE, 27, ModNone}}},
        {"F10", 0xFFC7, 0, U"", {{VK_F10, 0, ModNone}}},
        {"Shift+Right", 0xFF53, kShift, U"", {{VK_RIGHT, 0, ModShift}}},
        {"Ctrl+Shift+End", 0xFF57, kCtrl | kShift, U"", {{VK_END, 0, ModCtrl | ModShift}}},
        {"Shift+Delete", 0xFFFF, kShift, U"", {{VK_DELETE, 0, ModShift}}},
        {"Ctrl+Insert", 0xFF63, kCtrl, U"", {{VK_INSERT, 0, ModCtrl}}},
        {"keypad PgDn, Num Lock off", 0xFF9B, 0, U"", {{VK_NEXT, 0, ModNone}}},
        {"space", ' ', 0, U" ", {{VK_SPACE, U' ', ModNone}}},
        {"Shift alone", 0xFFE1, kShift, U"", {}},
        {"a C1 control the input method made", 0, 0, U"\u0085", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KeysOfPress(row.keysym, row.state, row.text), row.keys) << row.name;
}

TEST(WindowBackendTest, StylesBecomeAWindowsColours)
{
    struct Row {
        const char* name;
        Style style;
        CellColours colours;
    };
    // Reverse swaps text and background, but with Bar the text keeps its colour and the background
    // turns grey. Greying comes before the swap, so a greyed selection has 0x808080 as its
    // background. In the last row colour 2 sets the text while 0 leaves the background at its
    // default.
    const Row rows[] = {
        {"text", {}, {kWindowText, kWindowBackground}},
        {"a selection, inverted", {Attr::Reverse}, {kWindowBackground, kWindowText}},
        {"the command bar, grey", {Attr::Reverse | Attr::Bar}, {kWindowText, kBarGrey}},
        {"greyed text", Greyed(Style{}), {0x808080, kWindowBackground}},
        {"a greyed item selected", Greyed(Style{Attr::Reverse}), {kWindowBackground, 0x808080}},
        {"faint text", {Attr::Dim}, {0x7F7F7F, kWindowBackground}},
        {"a colour", {Attr::None, 2, 0}, {0xAA0000, kWindowBackground}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ColoursOf(row.style), row.colours) << row.name;
}

TEST(WindowBackendTest, LinesAndBlocksAreShapes)
{
    constexpr LineWeight B = LineWeight::Blank;
    constexpr LineWeight L = LineWeight::Light;
    constexpr LineWeight D = LineWeight::Double;
    // The four weights are the arms up, down, left and right from the cell's centre. The corner
    // '┌' has arms down and right, giving {B, L, B, L}.
    EXPECT_EQ(BoxShapeOf(U'─'), (BoxShape{B, B, L, L}));
    EXPECT_EQ(BoxShapeOf(U'┌'), (BoxShape{B, L, B, L}));
    EXPECT_EQ(BoxShapeOf(U'┤'), (BoxShape{L, L, L, B}));
    EXPECT_EQ(BoxShapeOf(U'╬'), (BoxShape{D, D, D, D}));
    // A character that is not a line gives no shape rather than four blank arms, so a caller can
    // tell the two apart.
    EXPECT_EQ(BoxShapeOf(U'x'), std::nullopt);
    // The first four numbers are left, top, right and bottom in eighths of the cell, and the last
    // is the coverage in quarters. The lower half '▄' runs from 4 to 8 downwards, and the medium
    // shade '▒' fills the whole cell at 2 of 4.
    EXPECT_EQ(BlockShapeOf(U'█'), (BlockShape{0, 0, 8, 8, 4}));
    EXPECT_EQ(BlockShapeOf(U'▀'), (BlockShape{0, 0, 8, 4, 4}));
    EXPECT_EQ(BlockShapeOf(U'▄'), (BlockShape{0, 4, 8, 8, 4}));
    EXPECT_EQ(BlockShapeOf(U'▌'), (BlockShape{0, 0, 4, 8, 4}));
    EXPECT_EQ(BlockShapeOf(U'▒'), (BlockShape{0, 0, 8, 8, 2}));
    EXPECT_EQ(BlockShapeOf(U'▲'), std::nullopt);  // the font draws the arrows
}

}  // namespace
