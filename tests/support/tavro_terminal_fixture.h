// The end-to-end fixture for build/tavro in a pseudo-terminal (80x24, see pty_terminal.h):
// each test starts the editor on notes.txt in a fresh folder, drives it with keys and mouse
// reports, reads libvterm's screen and the file's bytes, and checks that the terminal was
// left as it was. Also small helpers those tests share.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/pty_terminal.h"
#include "support/temp_folder.h"
#include "support/test_text.h"

namespace tavro_test {

inline bool EndsWith(const std::string& s, std::string_view tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline bool StartsWith(const std::string& s, std::string_view head)
{
    return s.rfind(head, 0) == 0;
}

// Bytes as hex, for a readable failure.
inline std::string Hex(std::string_view bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}

// Keys as a terminal sends them.
inline constexpr char kCtrlS[] = "\x13";
inline constexpr char kDelete[] = "\x1b[3~";

class TavroTerminalTest : public ::testing::Test {
protected:
    void start(std::string_view fileBytes, PtyTerminal::Options options = {})
    {
        WriteBytes(folder_.file("notes.txt"), fileBytes);
        options.cwd = folder_.path();
        ASSERT_TRUE(pty_.start({TAVRO_BINARY, "notes.txt"}, options));
        ASSERT_TRUE(pty_.waitForText("File  Edit  Help")) << pty_.screenText();
        pty_.waitQuiet();
    }

    // Exit from the File menu; the document must be unmodified (no prompt).
    void quit()
    {
        pty_.send("\033f");
        ASSERT_TRUE(pty_.waitForText("Exit")) << pty_.screenText();
        pty_.send("x");
        expectExitCode0();
    }

    // The program ends by itself, with exit code 0.
    void expectExitCode0()
    {
        std::optional<int> status = pty_.waitExit();
        ASSERT_TRUE(status) << pty_.screenText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }

    // Ctrl+S, then Exit; the file's bytes after the program ended.
    std::string saveAndQuit()
    {
        pty_.send(kCtrlS);
        quit();
        return ReadBytes(folder_.file("notes.txt"));
    }

    // A click on text shown on the screen (its first cell).
    void clickText(std::string_view text)
    {
        std::optional<VTermPos> at = pty_.find(text);
        ASSERT_TRUE(at) << "no \"" << text << "\" on the screen:\n" << pty_.screenText();
        ASSERT_TRUE(pty_.click(at->col, at->row)) << "the editor turned no mouse reporting on";
    }

    void expectRestored()
    {
        EXPECT_TRUE(SameSettings(pty_.settingsBefore(), pty_.settingsNow()));
        for (int mode : {1, 1000, 1002, 1006, 1036, 2004, 1049, 2026})
            EXPECT_EQ(pty_.privateMode(mode), 0) << "mode " << mode << " left on";
        EXPECT_EQ(pty_.privateMode(7), 1) << "auto-wrap not back on";
        EXPECT_NE(pty_.insertMode(), 1) << "insert mode left on";
        EXPECT_EQ(pty_.privateMode(25), 1) << "cursor not shown";
        EXPECT_FALSE(pty_.altScreen());
    }

    TempFolder folder_;
    PtyTerminal pty_;
};

}  // namespace tavro_test
