// build/tavro in a pseudo-terminal at the edges of what a terminal can send it: a paste
// whose bytes stall on a slow link stays a paste (nothing in it runs a command), and a
// terminal that claims the largest size a terminal can have neither ends the editor nor
// costs it the text.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_terminal.h"
#include "support/sanitized.h"
#include "support/tavro_terminal_fixture.h"

using namespace std::chrono_literals;
using tavro_test::PtyTerminal;
using tavro_test::TavroTerminalTest;

namespace {

// The terminal claims 65535 x 65535 cells while the editor holds unsaved text, under a
// 1 GiB limit on its address space: a screen that size would take some 86 GB a copy. The
// editor draws its capped screen (into the emulator, which keeps 80 x 24), goes on
// answering keys, and when the terminal comes back to 80 x 24 the text is all there.
TEST_F(TavroTerminalTest, HugeTerminalKeepsTheEditorAndItsText)
{
    PtyTerminal::Options options;
    // A sanitizer build reserves terabytes of address space at start-up and cannot run
    // under the limit: there the test shows only that the cap holds.
    if (!tavro_test::kSanitized)
        options.addressSpaceLimit = rlim_t(1) << 30;
    start("hello\n", options);
    pty_.send("typed ");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("typed hello", 0) == 0; })) << pty_.screenText();

    // The emulator's screen means nothing meanwhile (rows drawn past its bottom scroll it),
    // so the answer to a key is looked for in the bytes.
    pty_.announceSize(65535, 65535);
    ASSERT_TRUE(pty_.waitQuiet(300ms, 10s));
    ASSERT_TRUE(pty_.running()) << "ended by the resize";
    size_t before = pty_.output().size();
    pty_.send("more ");
    EXPECT_TRUE(pty_.waitFor([&] { return pty_.output().find("more", before) != std::string::npos; }, 10s))
        << "no answer to keys";

    pty_.announceSize(80, 24);
    ASSERT_TRUE(pty_.waitFor([&] { return tavro_test::EndsWith(pty_.row(0), "[×]"); }, 10s)) << pty_.screenText();
    EXPECT_EQ(pty_.row(1).rfind("typed more hello", 0), 0u) << pty_.screenText();
    EXPECT_EQ(saveAndQuit(), "typed more hello\n");
    expectRestored();
}

// The link stalls for 10 s in the middle of a paste that holds Ctrl+N and a space: taken as
// keys, they would ask to save the changed text and answer Yes. The paste arrives whole, as
// text, its controls shown as placeholders, and nothing is saved.
TEST_F(TavroTerminalTest, PasteThatStallsStaysAPaste)
{
    start("hello\n");
    pty_.send(
        "\x1b[200~abc\x0e"
        "de");
    pty_.waitFor([] { return false; }, 10s);
    pty_.send("f\x0e g\x1b[201~");
    ASSERT_TRUE(pty_.waitFor([&] { return pty_.row(1).rfind("abc^Ndef^N ghello", 0) == 0; })) << pty_.screenText();
    pty_.waitQuiet();
    EXPECT_EQ(pty_.output().find("Save current changes"), std::string::npos) << "a pasted Ctrl+N ran New";
    EXPECT_EQ(tavro_test::ReadBytes(folder_.file("notes.txt")), "hello\n");
    std::string saved = saveAndQuit();
    EXPECT_EQ(saved,
              "abc\x0e"
              "def\x0e ghello\n");
    expectRestored();
}

}  // namespace
