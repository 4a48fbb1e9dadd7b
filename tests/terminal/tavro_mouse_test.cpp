// build/tavro in a pseudo-terminal driven by the mouse, as a terminal reports it in the
// encoding the editor turns on (SGR): the File menu opens with Alt+F and with a click on its
// title, menu items and the close button are chosen by clicks, a click places the caret
// (never inside a wide character), a drag selects, and the wheel scrolls the view. Each
// test ends with the file's bytes on disk and the terminal as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_terminal.h"
#include "support/tavro_terminal_fixture.h"
#include "support/temp_folder.h"

using tavro_test::Hex;
using tavro_test::kDelete;
using tavro_test::StartsWith;
using tavro_test::TavroTerminalTest;
using tavro_test::Utf16File;

namespace {

// The File menu, opened from the keyboard and with a click on its title, shows each item
// under the title, in order, its mnemonic underlined and its key name right-aligned; Esc
// closes it and the text shows again.
TEST_F(TavroTerminalTest, FileMenuOpensWithAltFAndWithAClick)
{
    start("hello\n");
    // The clicks go out as SGR reports, which the editor must have asked for, with drags.
    EXPECT_EQ(pty_.privateMode(1000), 1);
    EXPECT_EQ(pty_.privateMode(1002), 1);
    EXPECT_EQ(pty_.privateMode(1006), 1);
    std::optional<VTermPos> title = pty_.find("File");
    ASSERT_TRUE(title);
    ASSERT_EQ(title->row, 0);
    EXPECT_TRUE(pty_.cell(title->col, 0).attrs.underline) << "the F of File is not marked";

    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"Alt+F", [&] { pty_.send("\033f"); }},
        // On the title's second letter: anywhere on the title opens it.
        {"click on File", [&] { ASSERT_TRUE(pty_.click(title->col + 1, 0)); }},
    };
    struct Item {
        const char* label;
        int mnemonic;  // the underlined letter's place in the label
        const char* key;
    };
    const Item items[] = {
        {"New", 0, "Ctrl+N"}, {"Open...", 0, "Ctrl+O"}, {"Save", 0, "Ctrl+S"}, {"Save As...", 5, ""}, {"Exit", 1, ""}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        ASSERT_TRUE(pty_.waitForText("Save As...")) << pty_.screenText();
        pty_.waitQuiet();
        int lastRow = 0;
        std::optional<int> keyEnd;
        for (const Item& item : items) {
            SCOPED_TRACE(item.label);
            std::optional<VTermPos> at = pty_.find(item.label);
            ASSERT_TRUE(at) << pty_.screenText();
            EXPECT_GT(at->row, lastRow) << pty_.screenText();
            lastRow = at->row;
            EXPECT_LE(std::abs(at->col - title->col), 3) << "not under its title\n" << pty_.screenText();
            for (int i = 0; item.label[i]; ++i)
                EXPECT_EQ(bool(pty_.cell(at->col + i, at->row).attrs.underline), i == item.mnemonic) << "letter " << i;
            if (*item.key) {
                std::optional<VTermPos> key = pty_.find(item.key);
                ASSERT_TRUE(key) << pty_.screenText();
                EXPECT_EQ(key->row, at->row) << pty_.screenText();
                int end = key->col + int(std::strlen(item.key));
                EXPECT_EQ(end, keyEnd.value_or(end)) << "key names not right-aligned\n" << pty_.screenText();
                keyEnd = end;
            }
        }
        pty_.send("\x1b");  // a lone Esc
        ASSERT_TRUE(pty_.waitFor([&] { return !pty_.find("Save As..."); })) << pty_.screenText();
        EXPECT_TRUE(StartsWith(pty_.row(1), "hello")) << pty_.screenText();
        EXPECT_FALSE(pty_.find("Exit")) << pty_.screenText();
    }
    quit();
    expectRestored();
}

// A whole session by mouse: Edit > Select All, typing replaces the text, File > Save writes
// it, File > Exit ends the program without a question (the document is saved).
TEST_F(TavroTerminalTest, MenuItemsChosenByMouse)
{
    start("old text\nmore\n");
    clickText("Edit");  // the bar is the first row: the title, not anything below
    ASSERT_TRUE(pty_.waitForText("Select All")) << pty_.screenText();
    clickText("Select All");
    ASSERT_TRUE(pty_.waitFor([&] { return !pty_.find("Select All"); })) << pty_.screenText();
    pty_.send("new");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.text(0, 1, 79) == "new" && pty_.text(0, 2, 79).empty(); }))
        << pty_.screenText();

    clickText("File");
    ASSERT_TRUE(pty_.waitForText("Save As...")) << pty_.screenText();
    clickText("Save");  // the first of the two: Save itself
    ASSERT_TRUE(pty_.waitFor([&] { return !pty_.find("Save As..."); })) << pty_.screenText();
    EXPECT_TRUE(pty_.waitFor([&] { return tavro_test::ReadBytes(folder_.file("notes.txt")) == "new"; }))
        << "not saved: " << tavro_test::ReadBytes(folder_.file("notes.txt"));

    clickText("File");
    ASSERT_TRUE(pty_.waitForText("Exit")) << pty_.screenText();
    clickText("Exit");
    expectExitCode0();
    EXPECT_EQ(tavro_test::ReadBytes(folder_.file("notes.txt")), "new");
    expectRestored();
}

// The close button at the right of the bar, clicked with unsaved changes, asks first; Yes,
// clicked too, saves and ends the program.
TEST_F(TavroTerminalTest, CloseButtonClickedAsksAndSaves)
{
    start("hello\n");
    pty_.send("abc");
    ASSERT_TRUE(pty_.waitFor([&] { return StartsWith(pty_.row(1), "abchello"); })) << pty_.screenText();
    clickText("\xC3\x97");  // the cross in [×]
    ASSERT_TRUE(pty_.waitForText("Save current changes")) << pty_.screenText();
    EXPECT_TRUE(pty_.running());
    clickText("Yes");
    expectExitCode0();
    EXPECT_EQ(tavro_test::ReadBytes(folder_.file("notes.txt")), "abchello\n");
    expectRestored();
}

// A click puts the caret where it was made: on the cell clicked, at the end of a shorter
// line, on the last line below the text. The letter typed next lands there.
TEST_F(TavroTerminalTest, AClickPlacesTheCaret)
{
    start("hello world\nsecond line\n");
    struct Row {
        const char* name;
        int x, y;            // the click, in cells
        int caretX, caretY;  // where the terminal cursor goes
        const char* line;    // that line after typing X
    };
    const Row rows[] = {
        {"inside a line", 6, 2, 6, 2, "secondX line"},
        {"past the end of a line", 40, 1, 11, 1, "hello worldX"},
        {"below the last line", 3, 12, 0, 3, "X"},
        {"at the start", 0, 1, 0, 1, "Xhello world"},
    };
    auto unchanged = [&] {
        return pty_.text(0, 1, 79) == "hello world" && pty_.text(0, 2, 79) == "second line" &&
               pty_.text(0, 3, 79).empty();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(pty_.click(row.x, row.y));
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.cursor().col == row.caretX && pty_.cursor().row == row.caretY; }))
            << "cursor at " << pty_.cursor().col << "," << pty_.cursor().row;
        EXPECT_TRUE(pty_.cursorVisible());
        pty_.send("X");
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.text(0, row.caretY, 79) == row.line; })) << pty_.screenText();
        EXPECT_EQ(pty_.cursor().col, row.caretX + 1);
        pty_.send("\x1a");  // Ctrl+Z: the text as it was, for the next row
        ASSERT_TRUE(pty_.waitFor(unchanged)) << pty_.screenText();
    }
    pty_.click(6, 2);
    pty_.send("X");
    EXPECT_EQ(saveAndQuit(), "hello world\nsecondX line\n");
    expectRestored();
}

// A click on either half of a wide character (here a surrogate pair and a CJK letter) puts
// the caret beside the character, never inside it: the letter typed next keeps the pair
// whole on screen and on disk.
TEST_F(TavroTerminalTest, AClickOnAWideCharacterNeverSplitsIt)
{
    const std::u16string line = u"a\U0001F600\u4E2Db";  // cells: a, 2 for U+1F600, 2 for U+4E2D, b
    start(Utf16File(line + u"\r\n"));
    struct Row {
        const char* name;
        int x;
        std::vector<std::string> lines;  // after typing X: either side of the character
    };
    // A table laid out by hand, a case a line:
    // clang-format off
    const Row rows[] = {
        {"left half of the pair", 1, {"aX\xF0\x9F\x98\x80\xE4\xB8\xAD" "b"}},
        {"right half of the pair", 2,
         {"aX\xF0\x9F\x98\x80\xE4\xB8\xAD" "b", "a\xF0\x9F\x98\x80X\xE4\xB8\xAD" "b"}},
        {"right half of the CJK letter", 4,
         {"a\xF0\x9F\x98\x80X\xE4\xB8\xAD" "b", "a\xF0\x9F\x98\x80\xE4\xB8\xAD" "Xb"}},
    };
    // clang-format on
    auto typedLine = [&](const Row& row) {
        for (const std::string& expected : row.lines)
            if (pty_.text(0, 1, 79) == expected)
                return true;
        return false;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(pty_.click(row.x, 1));
        pty_.send("X");
        ASSERT_TRUE(pty_.waitFor([&] { return typedLine(row); })) << pty_.screenText();
        pty_.send("\x1a");  // Ctrl+Z: the line as it was, for the next row
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.text(0, 1, 79) == "a😀中b"; })) << pty_.screenText();
    }
    pty_.click(2, 1);
    pty_.send("X");
    std::string saved = saveAndQuit();
    EXPECT_TRUE(saved == Utf16File(u"aX\U0001F600\u4E2Db\r\n") || saved == Utf16File(u"a\U0001F600X\u4E2Db\r\n"))
        << Hex(saved);
    expectRestored();
}

// A drag selects from where the button went down to where the pointer is when it comes
// up, in either direction, across lines and past the end of the text; Delete removes it.
TEST_F(TavroTerminalTest, ADragSelects)
{
    start("hello world\nsecond line\n");
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> path;  // press, moves, release at the last
        const char* line1;
        const char* line2;
    };
    const Row rows[] = {
        {"forward across lines", {{6, 1}, {9, 1}, {2, 2}}, "hello cond line", ""},
        {"backward in a line", {{11, 1}, {8, 1}, {6, 1}}, "hello", "second line"},
        {"past the end of the text", {{7, 2}, {20, 5}, {30, 15}}, "hello world", "second"},
        {"back and forth", {{0, 1}, {3, 1}, {5, 2}, {1, 2}}, "econd line", ""},
    };
    auto unchanged = [&] {
        return pty_.text(0, 1, 79) == "hello world" && pty_.text(0, 2, 79) == "second line" &&
               pty_.text(0, 3, 79).empty();
    };
    auto drag = [&](const Row& row) {
        const auto& path = row.path;
        ASSERT_TRUE(pty_.mousePress(path.front().first, path.front().second));
        for (size_t i = 1; i < path.size(); ++i)
            ASSERT_TRUE(pty_.mouseDrag(path[i].first, path[i].second));
        ASSERT_TRUE(pty_.mouseRelease(path.back().first, path.back().second));
        pty_.send(kDelete);
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.text(0, 1, 79) == row.line1 && pty_.text(0, 2, 79) == row.line2; }))
            << pty_.screenText();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        drag(row);
        if (HasFatalFailure())
            return;
        pty_.send("\x1a");  // Ctrl+Z: the text as it was, for the next row
        ASSERT_TRUE(pty_.waitFor(unchanged)) << pty_.screenText();
    }
    drag(rows[0]);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(saveAndQuit(), "hello cond line\n");
    expectRestored();
}

// The wheel over the text scrolls the view (three lines a notch), not past the top, and
// leaves the caret where it was: hidden while its line is out of view, shown again where
// it is when the view comes back, and typing brings it into view.
TEST_F(TavroTerminalTest, TheWheelScrollsTheView)
{
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    start(text);
    ASSERT_EQ(pty_.text(0, 1, 79), "line 1");
    struct Step {
        const char* name;
        bool down;
        int notches;
        const char* top;  // the first line shown after it
    };
    const Step steps[] = {
        {"down", true, 1, "line 4"},
        {"down two more", true, 2, "line 10"},
        {"up", false, 1, "line 7"},
        {"up past the top", false, 5, "line 1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (int i = 0; i < step.notches; ++i)
            ASSERT_TRUE(pty_.wheel(10, 5, step.down));
        ASSERT_TRUE(pty_.waitFor([&] { return pty_.text(0, 1, 79) == step.top; })) << pty_.screenText();
        pty_.waitQuiet();
        EXPECT_EQ(pty_.text(0, 1, 79), step.top) << "the view went on moving\n" << pty_.screenText();
        bool caretShown = std::string_view(step.top) == "line 1";
        EXPECT_EQ(pty_.cursorVisible(), caretShown);
        if (caretShown) {
            EXPECT_EQ(pty_.cursor().row, 1);
            EXPECT_EQ(pty_.cursor().col, 0);
        }
    }
    // Far down: the last lines show.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(pty_.wheel(10, 5, true));
    ASSERT_TRUE(pty_.waitForText("line 100")) << pty_.screenText();
    pty_.waitQuiet();
    EXPECT_FALSE(pty_.text(0, 1, 79).empty()) << pty_.screenText();
    // Typing goes to the caret, on the first line, and shows it.
    pty_.send("X");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.text(0, 1, 79) == "Xline 1"; })) << pty_.screenText();
    EXPECT_TRUE(pty_.cursorVisible());
    EXPECT_EQ(pty_.cursor().row, 1);
    EXPECT_EQ(pty_.cursor().col, 1);
    EXPECT_EQ(saveAndQuit(), "X" + text);
    expectRestored();
}

}  // namespace
