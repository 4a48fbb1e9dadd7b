// build/tavro in a pseudo-terminal (80x24), its output drawn by libvterm: start-up draws the
// window with the file, keys reach the text view, typed text saved with Ctrl+S lands on disk
// byte for byte in the file's own form, a resize lays the window out again, a polite SIGTERM
// still asks about unsaved changes, a hostile file shows as placeholders without a byte of
// it acting on the terminal, and every exit leaves the terminal as it was. The mouse and the
// menus are in tavro_mouse_test.cpp.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "support/pty_terminal.h"
#include "support/tavro_terminal_fixture.h"
#include "support/temp_folder.h"

using tavro_test::EndsWith;
using tavro_test::Hex;
using tavro_test::PtyTerminal;
using tavro_test::SleepCount;
using tavro_test::TavroTerminalTest;
using tavro_test::Utf16File;

namespace {

// Code points in a UTF-8 row (columns, for rows without wide characters).
size_t Columns(const std::string& row)
{
    size_t n = 0;
    for (unsigned char c : row)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST_F(TavroTerminalTest, StartsWithTheFileAndExitsLeavingTheTerminalAsItWas)
{
    start("hello world\nsecond line\n");
    EXPECT_TRUE(pty_.altScreen());
    EXPECT_EQ(pty_.row(1).rfind("hello world", 0), 0u) << pty_.screenText();
    EXPECT_EQ(pty_.row(2).rfind("second line", 0), 0u);
    EXPECT_TRUE(EndsWith(pty_.row(0), "[×]")) << pty_.row(0);
    EXPECT_EQ(pty_.cursor().row, 1);
    EXPECT_EQ(pty_.cursor().col, 0);
    EXPECT_TRUE(pty_.cursorVisible());
    quit();
    expectRestored();
}

TEST_F(TavroTerminalTest, IdleEditorSleeps)
{
    start("hello\n");
    long before = SleepCount(pty_.pid());
    ASSERT_GE(before, 0);
    ::usleep(300000);
    EXPECT_EQ(SleepCount(pty_.pid()), before) << "the editor woke up without input";
}

TEST_F(TavroTerminalTest, KeysReachTheTextView)
{
    start("hello world\n");
    pty_.send("xyz");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("xyzhello world", 0) == 0; })) << pty_.screenText();
    EXPECT_EQ(pty_.cursor().col, 3);
    pty_.send("\x1b[D\x1b[D\x7f");  // Left, Left, Backspace
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("yzhello world", 0) == 0; })) << pty_.screenText();
    pty_.send("\x1a\x1a");  // Ctrl+Z undoes
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("hello world", 0) == 0; })) << pty_.screenText();
}

// Typed text saved with Ctrl+S lands on disk in the file's own form: an 8-bit file's bytes
// are its characters' codes (what it held beyond ASCII comes back unchanged), a UTF-16 file
// keeps FF FE and takes characters beyond the 16-bit range as surrogate pairs, and Enter
// inserts the line end the text already uses (LF in a text without one).
struct SaveRow {
    const char* name;
    std::string file;
    std::string keys;  // as the terminal sends them: UTF-8 and key sequences
    std::string expected;
};

// The row's name, not its bytes, in test lists and failures.
void PrintTo(const SaveRow& row, std::ostream* out)
{
    *out << row.name;
}

class TavroSaveTest : public TavroTerminalTest, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(TavroSaveTest, TypedTextIsSavedByteForByte)
{
    const SaveRow& row = GetParam();
    start(row.file);
    pty_.send(row.keys);
    std::string saved = saveAndQuit();
    EXPECT_EQ(Hex(saved), Hex(row.expected));
    expectRestored();
}

// "été" and Enter at the start, then Down and End: the rest goes at the end of the file's
// second line.
const std::string kTypedAtStartAndEnd = "\xC3\xA9t\xC3\xA9\r\x1b[B\x1b[F";

INSTANTIATE_TEST_SUITE_P(Forms, TavroSaveTest,
                         ::testing::Values(SaveRow{"EightBitLf", "caf\xE9\nline two\n", kTypedAtStartAndEnd + "!",
                                                   "\xE9t\xE9\ncaf\xE9\nline two!\n"},
                                           SaveRow{"Utf16CrLf", Utf16File(u"one\r\ntwo\r\n"),
                                                   kTypedAtStartAndEnd +
                                                       "\xE2\x82\xAC\xF0\x9F\x98\x80",  // € and U+1F600
                                                   Utf16File(u"\u00E9t\u00E9\r\none\r\ntwo\u20AC\U0001F600\r\n")},
                                           SaveRow{"Utf16WithoutLineEnd", Utf16File(u""), "a\rb", Utf16File(u"a\nb")}),
                         [](const ::testing::TestParamInfo<SaveRow>& info) { return std::string(info.param.name); });

// The horizontal scroll bar's arrows, chosen by TERM: the Linux console's font has no ◄ ►.
struct ArrowsRow {
    const char* term;
    const char* left;
    const char* right;
};

void PrintTo(const ArrowsRow& row, std::ostream* out)
{
    *out << row.term;
}

class TavroArrowsTest : public TavroTerminalTest, public ::testing::WithParamInterface<ArrowsRow> {};

TEST_P(TavroArrowsTest, ScrollBarArrowsAreOnesTheTerminalsFontHas)
{
    const ArrowsRow& row = GetParam();
    PtyTerminal::Options options;
    for (std::string& variable : options.env)
        if (variable.starts_with("TERM="))
            variable = std::string("TERM=") + row.term;
    start("text\n", options);
    std::string bar = pty_.row(23);
    EXPECT_EQ(bar.rfind(row.left, 0), 0u) << bar;
    EXPECT_NE(bar.find(row.right), std::string::npos) << bar;
    quit();
}

INSTANTIATE_TEST_SUITE_P(Terms, TavroArrowsTest,
                         ::testing::Values(ArrowsRow{"xterm-256color", "◄", "►"}, ArrowsRow{"linux", "←", "→"}),
                         [](const ::testing::TestParamInfo<ArrowsRow>& info) {
                             return std::string(info.param.term[0] == 'l' ? "LinuxConsole" : "Xterm");
                         });

TEST_F(TavroTerminalTest, ResizeLaysTheWindowOutAgain)
{
    start("hello world\n");
    pty_.resize(100, 30);
    ASSERT_TRUE(pty_.waitFor([&] { return Columns(pty_.row(0)) == 100; })) << pty_.screenText();
    EXPECT_TRUE(EndsWith(pty_.row(0), "[×]")) << pty_.row(0);
    EXPECT_EQ(pty_.row(1).rfind("hello world", 0), 0u);
    pty_.resize(40, 10);
    ASSERT_TRUE(pty_.waitFor([&] { return Columns(pty_.row(0)) == 40; })) << pty_.screenText();
    EXPECT_TRUE(EndsWith(pty_.row(0), "[×]")) << pty_.row(0);
    EXPECT_EQ(pty_.row(1).rfind("hello world", 0), 0u);
    pty_.resize(80, 24);
    ASSERT_TRUE(pty_.waitFor([&] { return Columns(pty_.row(0)) == 80; })) << pty_.screenText();
    quit();
    expectRestored();
}

TEST_F(TavroTerminalTest, TermSignalAsksAboutUnsavedChanges)
{
    start("hello\n");
    pty_.send("abc");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("abchello", 0) == 0; })) << pty_.screenText();
    pty_.signal(SIGTERM);
    ASSERT_TRUE(pty_.waitForText("Save current changes")) << pty_.screenText();
    EXPECT_TRUE(pty_.running());
    pty_.send("n");
    expectExitCode0();
    EXPECT_EQ(tavro_test::ReadBytes(folder_.file("notes.txt")), "hello\n") << "No saves nothing";
    expectRestored();
}

TEST_F(TavroTerminalTest, HostileFileShowsPlaceholdersAndChangesNothingInTheTerminal)
{
    // An 8-bit file: escape sequences that would clear the screen, set the title, reach the
    // clipboard (OSC 52), ring the bell, and C1 controls as single bytes.
    start(
        "A\x1b[2J\x1b]0;owned\x07\x1b]52;c;aGk=\x07\x9b"
        "31m\x9d"
        "x\x9c"
        "Z\n");
    std::string row = pty_.row(1);
    EXPECT_EQ(row.rfind("A^[[2J^[]0;owned^G^[]52;c;aGk=^G<009B>31m<009D>x<009C>Z", 0), 0u) << row;
    pty_.send("\x1b[F");  // End: the view scrolls over the placeholders
    pty_.waitQuiet();
    quit();
    EXPECT_EQ(tavro_test::ForeignControl(pty_.output()), "");
    EXPECT_EQ(pty_.output().find("\x1b]"), std::string::npos);
    expectRestored();
}

// A UTF-16 file with every C0 control but the line ends and the zero (where loading
// stops), DEL, the C1 controls, a lone surrogate (shown as U+FFFD), bidirectional and
// invisible format characters and a letter under 10,000 combining marks: each shows as
// the editor's own placeholder and nothing reaches the terminal as itself.
TEST_F(TavroTerminalTest, HostileUnicodeFileShowsPlaceholders)
{
    std::u16string text = u"C0:";
    for (char16_t c = 1; c < 0x20; ++c)
        if (c != u'\r' && c != u'\n')
            text += c;
    text += u"\x7F\r\nC1:";
    for (char16_t c = 0x80; c <= 0x9F; ++c)
        text += c;
    text +=
        u"\r\nbidi:\x202E"
        u"abc\x202C\x200F\x2066\x061C\xFEFF\x200B"
        u"end\r\nlone:\xD800!\r\nmarks:e";
    text += std::u16string(10000, u'\x0301');
    text += u"!\r\n";
    start(Utf16File(text));

    std::string screen = pty_.screenText();
    EXPECT_EQ(pty_.row(1).rfind("C0:^A^B^C^D^E^F^G^H", 0), 0u) << screen;
    EXPECT_NE(pty_.row(1).find("^Z^[^\\^]^^^_^?"), std::string::npos) << screen;
    EXPECT_EQ(pty_.row(2).rfind("C1:<0080><0081>", 0), 0u) << screen;
    EXPECT_EQ(pty_.row(3).rfind("bidi:<202E>abc<202C><200F><2066><061C><FEFF><200B>end", 0), 0u) << screen;
    EXPECT_EQ(pty_.row(4).rfind("lone:\xEF\xBF\xBD!", 0), 0u) << screen;
    // The marks sit on their letter, capped, and the next character keeps its column.
    std::string marks = pty_.row(5);
    EXPECT_EQ(marks.rfind("marks:e\xCC\x81", 0), 0u) << marks;
    EXPECT_LT(marks.size(), 200u) << "combining marks are not capped";
    EXPECT_EQ(pty_.cell(7, 5).chars[0], uint32_t('!'));

    pty_.send("\x1b[B\x1b[B\x1b[B\x1b[F");  // down to the bidi line, End: the caret crosses it all
    pty_.waitQuiet();
    quit();
    EXPECT_EQ(tavro_test::ForeignControl(pty_.output()), "");
    expectRestored();
}

// A file name that is itself a terminal command, reported in a message box: the name shows
// in caret notation and sets no title.
TEST_F(TavroTerminalTest, HostileFileNameInAMessageBoxShowsPlaceholders)
{
    std::string name =
        "x\x1b]0;owned\x07\x1b[2J\xc2\x9b"
        "31m";
    ASSERT_EQ(::mkdir(folder_.file(name).c_str(), 0700), 0);  // a folder cannot be read
    PtyTerminal::Options options;
    options.cwd = folder_.path();
    ASSERT_TRUE(pty_.start({TAVRO_BINARY, name}, options));
    ASSERT_TRUE(pty_.waitForText("cannot be read!")) << pty_.screenText();
    pty_.waitQuiet();
    EXPECT_TRUE(pty_.screenText().find("x^[]0;owned^G^[[2J<009B>31m") != std::string::npos) << pty_.screenText();
    pty_.send("\r");  // OK
    ASSERT_TRUE(pty_.waitForText("File  Edit  Help")) << pty_.screenText();
    pty_.waitQuiet();
    quit();
    EXPECT_EQ(tavro_test::ForeignControl(pty_.output()), "");
    expectRestored();
}

}  // namespace
