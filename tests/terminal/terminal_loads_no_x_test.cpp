// The editor in a terminal loads no X library: the window backend is a module of its own
// (tavro-window.so), opened only when a window is wanted. After the first frame, with an X
// display named in the environment as on any desktop, the process maps none of libX11,
// libxcb, libXft, libfontconfig, libfreetype or the module itself. The maps are what the
// process really has, whatever the binary's DT_NEEDED says.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/tavro_terminal_fixture.h"

namespace tavro_test {
namespace {

// The files mapped into process pid, one a line as /proc/PID/maps names them.
std::vector<std::string> MappedFiles(pid_t pid)
{
    std::vector<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t slash = line.find('/');
        if (slash != std::string::npos)
            files.push_back(line.substr(slash));
    }
    return files;
}

class TerminalLoadsNoXTest : public TavroTerminalTest {};

TEST_F(TerminalLoadsNoXTest, NoXLibraryIsMappedAfterTheFirstFrame)
{
    PtyTerminal::Options options;
    options.env.push_back("DISPLAY=:0");
    start("alpha beta\n", options);
    std::vector<std::string> files = MappedFiles(pty_.pid());
    ASSERT_FALSE(files.empty()) << "no maps for process " << pty_.pid();
    // The program itself is mapped: the list is the editor's.
    bool sawProgram = false;
    for (const std::string& file : files)
        sawProgram = sawProgram || EndsWith(file, "/tavro");
    EXPECT_TRUE(sawProgram);
    const char* forbidden[] = {"libX11",        "libxcb",      "libXft",         "libXrender",
                               "libfontconfig", "libfreetype", "tavro-window.so"};
    for (const std::string& file : files)
        for (const char* name : forbidden)
            EXPECT_EQ(file.find(name), std::string::npos) << name << " is mapped: " << file;
    // Still so once it has read keys and drawn again.
    pty_.send("x");
    ASSERT_TRUE(pty_.waitForText("xalpha beta")) << pty_.screenText();
    for (const std::string& file : MappedFiles(pty_.pid()))
        for (const char* name : forbidden)
            EXPECT_EQ(file.find(name), std::string::npos) << name << " is mapped after a key: " << file;
    pty_.send("\033f");
    ASSERT_TRUE(pty_.waitForText("Exit")) << pty_.screenText();
    pty_.send("x");
    ASSERT_TRUE(pty_.waitForText("Save current changes")) << pty_.screenText();
    pty_.send("n");
    expectExitCode0();
}

}  // namespace
}  // namespace tavro_test
