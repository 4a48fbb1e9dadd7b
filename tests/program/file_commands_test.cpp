// The file commands end to end: the real editor on the in-memory display, driven by keys,
// with the screen and the files on disk as the evidence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "document.h"
#include "storage.h"
#include "support/editor_fixture.h"

using namespace tavro_test;

namespace {

class FileCommands : public EditorTest {};

TEST_F(FileCommands, StartsEmptyUnnamedAndClosesWithoutAsking)
{
    auto& s = start();
    EXPECT_EQ(viewText(), "");
    EXPECT_FALSE(modified());
    EXPECT_EQ(fileName(), "");
    exitEditor();
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.exitCode(), 0);
}

TEST_F(FileCommands, OpensTheStartupFileAndSavesWithCtrlS)
{
    writeFile("a.txt", "hello\r\nworld");
    auto& s = start(path("a.txt"));
    EXPECT_EQ(viewText(), "hello\r\nworld");
    EXPECT_TRUE(s.screenContains("hello"));
    EXPECT_FALSE(modified());
    s.key(VK_END, platform::ModCtrl);
    s.type(u"!");
    EXPECT_TRUE(modified());
    s.ctrl('s');
    EXPECT_FALSE(modified());
    EXPECT_EQ(readFile("a.txt"), "hello\r\nworld!");
}

struct PromptCase {
    const char* name;
    char answer;
    bool exits;
    const char* fileAfter;
};

TEST_F(FileCommands, ClosePromptOutcomes)
{
    const PromptCase cases[] = {
        {"yes saves and exits", 'y', true, "xold"},
        {"no exits without saving", 'n', true, "old"},
        {"cancel keeps editing", 'c', false, "old"},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("p.txt", "old");
        auto& s = start(path("p.txt"));
        s.type(u"x");
        exitEditor();
        EXPECT_TRUE(s.screenContains("Save current changes in " + path("p.txt") + "?"));
        s.type(std::u16string(1, char16_t(c.answer)));
        EXPECT_EQ(s.finished(), c.exits);
        EXPECT_EQ(readFile("p.txt"), c.fileAfter);
        session_.reset();
    }
}

// A request to close from outside (SIGTERM) while a box is up is not lost: once the box
// is answered, closing asks about the unsaved text as ever.
TEST_F(FileCommands, ACloseRequestDuringABoxWaitsForTheBox)
{
    writeFile("p.txt", "old");
    auto& s = start(path("p.txt"));
    s.type(u"x");
    s.ctrl('o');
    ASSERT_TRUE(s.screenContains("Save current changes in " + path("p.txt") + "?"));
    s.signal(platform::SignalKind::Close);
    s.type(u"c");  // cancel the Open
    EXPECT_FALSE(s.finished());
    ASSERT_TRUE(s.screenContains("Save current changes in " + path("p.txt") + "?")) << s.screenText();
    s.type(u"n");
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(readFile("p.txt"), "old");
}

TEST_F(FileCommands, UnnamedPromptYesOpensSaveDialogAndItsCancelCancelsTheClose)
{
    auto& s = start();
    s.type(u"draft");
    exitEditor();
    EXPECT_TRUE(s.screenContains("Save current changes in ?"));
    s.type(u"y");
    s.escape();  // cancel the save dialog
    EXPECT_FALSE(s.finished());
    EXPECT_EQ(viewText(), "draft");
    EXPECT_TRUE(modified());
}

TEST_F(FileCommands, FailedSaveInsidePromptReportsAndCancels)
{
    writeFile("ro.txt", "keep");
    chmod(path("ro.txt").c_str(), 0444);
    auto& s = start(path("ro.txt"));
    s.type(u"x");
    exitEditor();
    s.type(u"y");
    EXPECT_TRUE(s.screenContains("Could not write file " + path("ro.txt")));
    s.enter();
    EXPECT_FALSE(s.finished());
    EXPECT_TRUE(modified());
    EXPECT_EQ(readFile("ro.txt"), "keep");
}

TEST_F(FileCommands, NoThenCancelledOpenLeavesTextUnmodified)
{
    auto& s = start();
    s.type(u"edited");
    s.ctrl('o');
    s.type(u"n");
    s.escape();  // cancel the open dialog
    EXPECT_EQ(viewText(), "edited");
    EXPECT_FALSE(modified());
    exitEditor();
    EXPECT_TRUE(s.finished());
}

struct CommandLineCase {
    const char* name;
    std::string commandLine;  // with FILE replaced by the fixture folder
    std::string expectedName;
};

TEST_F(FileCommands, CommandLineForms)
{
    writeFile("with space.txt", "spaced");
    const CommandLineCase cases[] = {
        {"quoted path", "\"FILE/with space.txt\"", "FILE/with space.txt"},
        {"unquoted path with spaces taken whole", "FILE/with space.txt", "FILE/with space.txt"},
        {"opening quote only taken whole", "\"FILE/with space.txt", "\"FILE/with space.txt"},
        {"two quotes taken whole", "\"\"", "\"\""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto replace = [&](std::string s) {
            for (size_t at; (at = s.find("FILE")) != std::string::npos;)
                s.replace(at, 4, dir_.string());
            return s;
        };
        auto& s = start(replace(c.commandLine));
        EXPECT_EQ(fileName(), replace(c.expectedName));
        if (exists("with space.txt") && replace(c.expectedName) == path("with space.txt")) {
            EXPECT_EQ(viewText(), "spaced");
        } else {
            EXPECT_TRUE(s.screenContains("File " + replace(c.expectedName) + " cannot be read!"));
        }
        session_.reset();
    }
}

TEST_F(FileCommands, MissingStartupFileKeepsItsNameAndSaveCreatesIt)
{
    auto& s = start(path("new.txt"));
    EXPECT_TRUE(s.screenContains("File " + path("new.txt") + " cannot be read!"));
    s.enter();
    EXPECT_EQ(fileName(), path("new.txt"));
    s.type(u"fresh");
    s.ctrl('s');
    EXPECT_EQ(readFile("new.txt"), "fresh");
    EXPECT_FALSE(modified());
}

TEST_F(FileCommands, NewKeepsTheUtf16FormOfTheLastOpenedFile)
{
    writeFile("u.txt", std::string("\xFF\xFE" "a\0", 4));
    auto& s = start(path("u.txt"));
    EXPECT_EQ(viewText(), "a");
    s.ctrl('n');
    s.type(u"hi");
    s.ctrl('s');
    answerFileDialog(path("n.txt"));
    EXPECT_EQ(readFile("n.txt"), std::string("\xFF\xFEh\0i\0", 6));
}

TEST_F(FileCommands, OpenWhoseReadFailsLeavesNoNameAndRemembersTheFolder)
{
    writeFile("big.txt", std::string(64000, 'x'));
    auto& s = start();
    s.ctrl('o');
    answerFileDialog(path("big.txt"));
    EXPECT_TRUE(s.screenContains("File " + path("big.txt") + " cannot be read!"));
    s.enter();
    EXPECT_EQ(fileName(), "");
    EXPECT_EQ(viewText(), "");
    // Save now asks for a name.
    s.type(u"t");
    s.ctrl('s');
    answerFileDialog(path("t.txt"));
    EXPECT_EQ(readFile("t.txt"), "t");
}

TEST_F(FileCommands, RefusedStartupFileIsNeverReplacedByAPlainSave)
{
    std::string big(64000, 'x');
    writeFile("big.txt", big);
    auto& s = start(path("big.txt"));
    s.enter();  // dismiss "cannot be read"
    s.ctrl('s');
    // The save dialog appears instead of a silent overwrite; cancelling it keeps the file.
    s.escape();
    EXPECT_EQ(readFile("big.txt"), big);
    EXPECT_FALSE(s.finished());
}

TEST_F(FileCommands, FileCutAtAZeroIsNotSavedOverWithoutConfirmation)
{
    writeFile("z.txt", std::string("ab\0cd", 5));
    auto& s = start(path("z.txt"));
    EXPECT_EQ(viewText(), "ab");
    s.type(u"x");
    s.ctrl('s');
    s.escape();
    EXPECT_EQ(readFile("z.txt"), std::string("ab\0cd", 5));
    // Confirming the dialog's overwrite prompt saves what the view holds.
    s.ctrl('s');
    answerFileDialog(path("z.txt"));
    s.type(u"y");
    EXPECT_EQ(readFile("z.txt"), "xab");
}

TEST_F(FileCommands, OverlongCommandLinePathIsReportedAndLeavesNoName)
{
    std::string longPath = dir_.string() + "/" + std::string(300, 'a');
    auto& s = start(longPath);
    EXPECT_TRUE(s.screenContains("cannot be read!"));
    s.enter();
    EXPECT_EQ(fileName(), "");
}

}  // namespace
