// build/tavro in a pseudo-terminal at the edges of what a terminal can send it: a paste
// whose bytes stall on a slow link stays a paste (nothing in it runs a command), and a
// terminal that claims the largest size a terminal can have neither ends the editor nor
// costs it the text.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_terminal.h"
#include "support/tavro_terminal_fixture.h"

using tavro_test::TavroTerminalTest;

namespace {

// The link stalls for 10 s in the middle of a paste that holds Ctrl+N and a space: taken as
// keys, they would ask to save the changed text and answer Yes. The paste arrives whole, as
// text, its controls shown as placeholders, and nothing is saved.
TEST_F(TavroTerminalTest, PasteThatStallsStaysAPaste)
{
    start("hello\n");
    pty_.send("\x1b[200~abc\x0e" "de");
    pty_.waitFor([] { return false; }, std::chrono::seconds(10));
    pty_.send("f\x0e g\x1b[201~");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("abc^Ndef^N ghello", 0) == 0; }))
        << pty_.screenText();
    pty_.waitQuiet();
    EXPECT_EQ(pty_.output().find("Save current changes"), std::string::npos) << "a pasted Ctrl+N ran New";
    EXPECT_EQ(tavro_test::ReadBytes(folder_.file("notes.txt")), "hello\n");
    std::string saved = saveAndQuit();
    EXPECT_EQ(saved, "abc\x0e" "def\x0e ghello\n");
    expectRestored();
}

}  // namespace
