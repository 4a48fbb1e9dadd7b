// The file commands end to end: the real editor on the in-memory display, driven by keys,
// with the screen and the files on disk as the evidence.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "document/document.h"
#include "document/storage.h"
#include "support/editor_fixture.h"
#include "support/modal_host.h"
#include "support/test_text.h"

using namespace tavro_test;
using platform::ModCtrl;

namespace {

class FileCommands : public EditorTest {};

// Whether the open or save dialog is up.
bool FileDialogShown(ProgramSession& s)
{
    return s.screenContains("File name:");
}

// Clicks the command bar's close button, [×] at the right of the bar.
void ClickCloseButton(ProgramSession& s)
{
    std::optional<POINT> button = FindOnScreen(s, "[\u00d7]");
    ASSERT_TRUE(button) << s.screenText();
    ASSERT_EQ(button->y, 0);
    s.click(button->x + 1, 0);
}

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

// Exit from the File menu and the command bar's close button take the same road.
TEST_F(FileCommands, ClosePromptOutcomes)
{
    const PromptCase cases[] = {
        {"yes saves and exits", 'y', true, "xold"},
        {"no exits without saving", 'n', true, "old"},
        {"cancel keeps editing", 'c', false, "old"},
    };
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"Exit", [this] { exitEditor(); }},
        {"close button", [this] { ClickCloseButton(session()); }},
    };
    for (const auto& [route, close] : routes) {
        for (const PromptCase& c : cases) {
            SCOPED_TRACE(std::string(route) + ": " + c.name);
            writeFile("p.txt", "old");
            auto& s = start(path("p.txt"));
            s.type(u"x");
            close();
            EXPECT_TRUE(s.screenContains("Save current changes in " + path("p.txt") + "?"));
            s.type(std::u16string(1, char16_t(c.answer)));
            EXPECT_EQ(s.finished(), c.exits);
            if (c.exits)
                EXPECT_EQ(s.exitCode(), 0);
            else
                EXPECT_EQ(viewText(), "xold");
            EXPECT_EQ(readFile("p.txt"), c.fileAfter);
            session_.reset();
        }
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

TEST_F(FileCommands, CloseButtonOnAnUnmodifiedDocumentExitsWithoutAsking)
{
    writeFile("p.txt", "old");
    auto& s = start(path("p.txt"));
    ClickCloseButton(s);
    ASSERT_TRUE(s.finished()) << s.screenText();
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(readFile("p.txt"), "old");
}

TEST_F(FileCommands, CloseButtonOnAnUnnamedDocumentSavesThroughTheDialog)
{
    auto& s = start();
    s.type(u"draft");
    ClickCloseButton(s);
    EXPECT_TRUE(s.screenContains("Save current changes in ?"));
    s.type(u"y");
    ASSERT_TRUE(FileDialogShown(s));
    answerFileDialog(path("d.txt"));
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(readFile("d.txt"), "draft");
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

// However the start-up read fails, its box stands over the drawn editor: the command bar,
// the text view's scroll bars, and the box in front; OK leaves the editor as it was drawn.
TEST_F(FileCommands, StartupReadFailureBoxStandsOverTheDrawnWindow)
{
    std::filesystem::create_directory(dir_ / "folder");
    const struct {
        const char* name;
        std::string commandLine;
    } cases[] = {
        {"missing file", path("missing.txt")},
        {"a folder", path("folder")},
        {"a path longer than any file's", path(std::string(300, 'x'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = start(c.commandLine, 80, 24);
        int boxRow = RowOf(s, "cannot be read!");
        ASSERT_GT(boxRow, 0) << s.screenText();
        EXPECT_EQ(s.row(0).rfind("  File  Edit  Help", 0), 0u) << s.screenText();
        EXPECT_TRUE(s.row(1).ends_with("\u25b2")) << "no vertical scroll bar:\n" << s.screenText();
        EXPECT_TRUE(s.row(23).starts_with("\u25c4")) << "no horizontal scroll bar:\n" << s.screenText();
        EXPECT_TRUE(s.row(boxRow).ends_with("\u2588")) << "no scroll bar beside the box:\n" << s.screenText();
        s.enter();
        EXPECT_FALSE(s.screenContains("cannot be read!"));
        EXPECT_TRUE(s.row(1).ends_with("\u25b2")) << s.screenText();
        session_.reset();
    }
}

// A file name with controls in it, in the editor's own boxes: every one shows in caret
// notation on the box's one line of text, and a name long enough to wrap keeps the box's
// frame straight, its cells counted as drawn.
TEST_F(FileCommands, ControlsInAFileNameShowAsPlaceholdersInItsBoxes)
{
    const std::string controls = "\x1b\x07\r\n\t\x7f\xc2\x85\xc2\x9b";  // ESC BEL CR LF TAB DEL, two C1
    const std::string shown = "^[^G^M^J^I^?<0085><009B>";
    const std::string name = "a" + controls + "b";
    auto& s = start(name, 100, 30);  // short enough for one row: the read fails anyway
    std::string readFailure = "File a" + shown + "b cannot be read!";
    int textRow = RowOf(s, readFailure);
    ASSERT_GT(textRow, 0) << s.screenText();
    EXPECT_EQ(RowOf(s, "< OK >"), textRow + 2) << s.screenText();
    s.enter();
    s.type(u"x");
    exitEditor();
    textRow = RowOf(s, "Save current changes in a" + shown + "b?");
    ASSERT_GT(textRow, 0) << s.screenText();
    EXPECT_EQ(RowOf(s, "< Yes >"), textRow + 2) << s.screenText();
    s.escape();
    session_.reset();

    // Wrapped over several rows at 40 columns: every row of the box ends at the same column.
    std::string longName;
    for (int i = 0; i < 8; ++i)
        longName += "part" + controls;
    auto& narrow = start(path(longName), 40, 24);
    int top = RowOf(narrow, "\u250c");
    int bottom = RowOf(narrow, "\u2518");
    ASSERT_GT(top, 0) << narrow.screenText();
    ASSERT_GT(bottom, top + 4) << narrow.screenText();
    auto column = [](const std::string& row, std::string_view border) {  // in cells, not bytes
        std::string before = row.substr(0, row.rfind(border));
        return std::count_if(before.begin(), before.end(), [](char c) { return (c & 0xC0) != 0x80; });
    };
    std::string text;
    auto right = column(narrow.row(top), "\u2510");
    for (int y = top + 1; y < bottom; ++y) {
        std::string row = narrow.row(y);
        EXPECT_EQ(column(row, "\u2502"), right) << "row " << y << ":\n" << narrow.screenText();
        text += row;
    }
    size_t placeholders = 0;
    for (size_t at = 0; (at = text.find("<009B>", at)) != std::string::npos; ++at)
        ++placeholders;
    EXPECT_EQ(placeholders, 8u) << narrow.screenText();
}

TEST_F(FileCommands, NewKeepsTheUtf16FormOfTheLastOpenedFile)
{
    writeFile("u.txt", std::string("\xFF\xFE"
                                   "a\0",
                                   4));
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

struct OpenCase {
    const char* name;
    std::string startupBytes;  // the file read at start-up; empty for none
    std::string chosenBytes;   // the file chosen in the open dialog
    const char* view;          // what the view shows of it (UTF-8)
    std::string savedAfterTyping;
};

// After an Open that reads the file, the document is named by the chosen path, is not
// modified, and saves in the form of that file whatever form came before.
TEST_F(FileCommands, OpenTakesTheChosenPathAndTheFilesForm)
{
    const OpenCase cases[] = {
        {"8-bit file after a UTF-16 one", Utf16File(u"old"), "abc", "abc", "xabc"},
        {"UTF-16 file after an 8-bit one", "old", Utf16File(u"abc"), "abc", Utf16File(u"xabc")},
        {"UTF-16 file first thing", "", Utf16File(u"abc"), "abc", Utf16File(u"xabc")},
        {"8-bit bytes above 0x7F kept", Utf16File(u"old"), "a\xE9\xFF", "a\u00e9\u00ff", "xa\xE9\xFF"},
    };
    std::filesystem::create_directory(dir_ / "sub");
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("start.txt", c.startupBytes);
        writeFile("sub/chosen.txt", c.chosenBytes);
        auto& s = start(c.startupBytes.empty() ? "" : path("start.txt"));
        s.ctrl('o');
        ASSERT_TRUE(FileDialogShown(s));
        answerFileDialog(path("sub/chosen.txt"));
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_EQ(fileName(), path("sub/chosen.txt"));
        EXPECT_FALSE(modified());
        EXPECT_EQ(viewText(), c.view);
        s.key(VK_HOME, ModCtrl);
        s.type(u"x");
        EXPECT_TRUE(modified());
        // A plain Save writes the chosen path at once, in that file's form.
        s.ctrl('s');
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_EQ(readFile("sub/chosen.txt"), c.savedAfterTyping);
        EXPECT_FALSE(modified());
        EXPECT_EQ(readFile("start.txt"), c.startupBytes);
        session_.reset();
    }
}

struct SaveNameCase {
    const char* name;
    std::string startup;  // file name of the start-up document; empty for none
    std::function<void()> save;
    std::string chosen;  // the name answered in the save dialog
    bool replaces;       // the chosen file exists: the dialog asks before replacing it
};

// A save that succeeded names the document by the path chosen: a later plain Save writes
// there without a dialog, and the file the document came from is left alone.
TEST_F(FileCommands, SuccessfulSaveNamesTheDocumentByTheChosenPath)
{
    const SaveNameCase cases[] = {
        {"Save of an unnamed document", "", [this] { session().ctrl('s'); }, "a.txt", false},
        {"Save As of a named document", "b.txt", [this] { chooseMenu('f', 'a'); }, "c.txt", false},
        {"Save As over another file", "b.txt", [this] { chooseMenu('f', 'a'); }, "exists.txt", true},
        {"Save As of an unnamed document", "", [this] { chooseMenu('f', 'a'); }, "d.txt", false},
    };
    for (const SaveNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("b.txt", "old");
        writeFile("exists.txt", "other");
        auto& s = start(c.startup.empty() ? "" : path(c.startup));
        s.key(VK_END, ModCtrl);
        s.type(u"one");
        c.save();
        ASSERT_TRUE(FileDialogShown(s));
        answerFileDialog(path(c.chosen));
        if (c.replaces) {
            EXPECT_TRUE(s.screenContains(path(c.chosen) + " already exists."));
            s.type(u"y");
        }
        EXPECT_FALSE(FileDialogShown(s));
        std::string saved = c.startup.empty() ? "one" : "oldone";
        EXPECT_EQ(readFile(c.chosen), saved);
        EXPECT_EQ(fileName(), path(c.chosen));
        EXPECT_FALSE(modified());
        s.type(u"2");
        s.ctrl('s');
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_EQ(readFile(c.chosen), saved + "2");
        EXPECT_EQ(readFile("b.txt"), "old");
        session_.reset();
    }
}

struct FailedSaveCase {
    const char* name;
    std::string startupBytes;  // of b.txt, the start-up document; empty for none
    std::function<void()> save;
    std::string savedAtLast;  // once the chosen file may be written
};

// A save that failed keeps the chosen path as the document's name, the edits marked and
// the file form: the next plain Save tries that path again, without a dialog, and once
// the file may be written it gets the text in the form the document had.
TEST_F(FileCommands, FailedSaveKeepsTheChosenPath)
{
    const FailedSaveCase cases[] = {
        {"Save As of a UTF-16 document", Utf16File(u"old"), [this] { chooseMenu('f', 'a'); }, Utf16File(u"xold")},
        {"Save As of an 8-bit document", "old", [this] { chooseMenu('f', 'a'); }, "xold"},
        {"Save of an unnamed document", "", [this] { session().ctrl('s'); }, "x"},
    };
    for (const FailedSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("b.txt", c.startupBytes);
        writeFile("ro.txt", "keep");
        chmod(path("ro.txt").c_str(), 0444);
        auto& s = start(c.startupBytes.empty() ? "" : path("b.txt"));
        s.type(u"x");
        c.save();
        answerFileDialog(path("ro.txt"));
        EXPECT_TRUE(s.screenContains(path("ro.txt") + " already exists."));
        s.type(u"y");
        EXPECT_TRUE(s.screenContains("Could not write file " + path("ro.txt")));
        s.enter();
        EXPECT_EQ(fileName(), path("ro.txt"));
        EXPECT_TRUE(modified());
        EXPECT_EQ(readFile("ro.txt"), "keep");
        EXPECT_EQ(readFile("b.txt"), c.startupBytes);
        s.ctrl('s');
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_TRUE(s.screenContains("Could not write file " + path("ro.txt")));
        s.enter();
        EXPECT_TRUE(modified());
        chmod(path("ro.txt").c_str(), 0644);
        s.ctrl('s');
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_FALSE(s.screenContains("Could not write file"));
        EXPECT_EQ(readFile("ro.txt"), c.savedAtLast);
        EXPECT_FALSE(modified());
        EXPECT_EQ(readFile("b.txt"), c.startupBytes);
        session_.reset();
    }
}

struct GuardCase {
    const char* name;
    char command;    // 'n' New, 'o' Open (their Ctrl keys)
    char answer;     // to the save prompt
    bool saveFails;  // the document's file is read-only, so Yes cannot save it
    bool proceeds;
    const char* fileAfter;
};

// The save prompt before New and Open: Yes saves and goes on, No goes on, Cancel and a
// Yes whose save failed stop the command with the edits kept.
TEST_F(FileCommands, GuardBeforeNewAndOpen)
{
    // A table laid out by hand:
    // clang-format off
    const GuardCase cases[] = {
        {"New, Yes", 'n', 'y', false, true, "xold"},
        {"New, No", 'n', 'n', false, true, "old"},
        {"New, Cancel", 'n', 'c', false, false, "old"},
        {"New, Yes but the save fails", 'n', 'y', true, false, "old"},
        {"Open, Yes", 'o', 'y', false, true, "xold"},
        {"Open, No", 'o', 'n', false, true, "old"},
        {"Open, Cancel", 'o', 'c', false, false, "old"},
        {"Open, Yes but the save fails", 'o', 'y', true, false, "old"},
    };
    // clang-format on
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("g.txt", "old");
        writeFile("other.txt", "other");
        chmod(path("g.txt").c_str(), c.saveFails ? 0444 : 0644);
        auto& s = start(path("g.txt"));
        s.type(u"x");
        s.ctrl(c.command);
        EXPECT_TRUE(s.screenContains("Save current changes in " + path("g.txt") + "?"));
        s.type(std::u16string(1, char16_t(c.answer)));
        if (c.saveFails) {
            EXPECT_TRUE(s.screenContains("Could not write file " + path("g.txt")));
            s.enter();
        }
        EXPECT_FALSE(s.screenContains("Save current changes"));
        EXPECT_EQ(readFile("g.txt"), c.fileAfter);
        if (!c.proceeds) {
            EXPECT_FALSE(FileDialogShown(s));
            EXPECT_EQ(viewText(), "xold");
            EXPECT_EQ(fileName(), path("g.txt"));
            EXPECT_TRUE(modified());
        } else if (c.command == 'o') {
            ASSERT_TRUE(FileDialogShown(s));
            answerFileDialog(path("other.txt"));
            EXPECT_EQ(viewText(), "other");
            EXPECT_EQ(fileName(), path("other.txt"));
            EXPECT_FALSE(modified());
        } else {
            EXPECT_FALSE(FileDialogShown(s));
            EXPECT_EQ(viewText(), "");
            EXPECT_EQ(fileName(), "");
            EXPECT_FALSE(modified());
        }
        session_.reset();
        chmod(path("g.txt").c_str(), 0644);
    }
}

struct CutFileCase {
    const char* name;
    bool throughOpen;  // else named on the command line
    std::string bytes;
    std::string savedAfterConfirming;  // after typing "x" at the start
    std::string savedAtLast;           // after typing "y" after the "x"
};

// A file whose text stops at a zero character shows only what comes before it, and its
// first plain Save goes through the save dialog and its replace question: No, or a
// cancelled dialog, leaves the file's bytes as they were.
TEST_F(FileCommands, FileCutAtAZeroAsksBeforeItsFirstSave)
{
    const std::string utf16Cut = Utf16File(u"ab") + std::string("\0\0c\0", 4);
    const CutFileCase cases[] = {
        {"8-bit zero byte, start-up", false, std::string("ab\0cd", 5), "xab", "xyab"},
        {"8-bit zero byte, Open", true, std::string("ab\0cd", 5), "xab", "xyab"},
        {"UTF-16 zero code unit, start-up", false, utf16Cut, Utf16File(u"xab"), Utf16File(u"xyab")},
        {"UTF-16 zero code unit, Open", true, utf16Cut, Utf16File(u"xab"), Utf16File(u"xyab")},
    };
    for (const CutFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("z.txt", c.bytes);
        auto& s = start(c.throughOpen ? "" : path("z.txt"));
        if (c.throughOpen) {
            s.ctrl('o');
            answerFileDialog(path("z.txt"));
        }
        EXPECT_EQ(viewText(), "ab");
        EXPECT_EQ(fileName(), path("z.txt"));
        EXPECT_FALSE(modified());
        s.key(VK_HOME, ModCtrl);
        s.type(u"x");

        // No to the replace question returns to the dialog, and so does Enter (No is the
        // default: Ctrl+S, Enter, Enter replaces nothing); cancelling it saves nothing.
        s.ctrl('s');
        ASSERT_TRUE(FileDialogShown(s));
        EXPECT_TRUE(s.screenContains(" Save As "));
        int nameRow = RowOf(s, "File name:");
        EXPECT_NE(s.row(nameRow).find("z.txt"), std::string::npos);
        s.enter();  // the name as it stands
        EXPECT_TRUE(s.screenContains(path("z.txt") + " already exists."));
        s.enter();
        EXPECT_FALSE(s.screenContains("already exists."));
        EXPECT_TRUE(FileDialogShown(s));
        EXPECT_EQ(readFile("z.txt"), c.bytes);
        s.enter();
        EXPECT_TRUE(s.screenContains(path("z.txt") + " already exists."));
        s.type(u"n");
        EXPECT_FALSE(s.screenContains("already exists."));
        EXPECT_TRUE(FileDialogShown(s));
        s.escape();
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_EQ(readFile("z.txt"), c.bytes);
        EXPECT_TRUE(modified());
        EXPECT_EQ(fileName(), path("z.txt"));

        // Still not confirmed: the next plain Save asks again; Yes replaces the file.
        s.ctrl('s');
        ASSERT_TRUE(FileDialogShown(s));
        s.enter();
        EXPECT_TRUE(s.screenContains("already exists."));
        s.type(u"y");
        EXPECT_EQ(readFile("z.txt"), c.savedAfterConfirming);
        EXPECT_FALSE(modified());

        // Once replaced, the file holds what the view holds: Save asks no more.
        s.type(u"y");
        s.ctrl('s');
        EXPECT_FALSE(FileDialogShown(s));
        EXPECT_FALSE(modified());
        EXPECT_EQ(readFile("z.txt"), c.savedAtLast);
        session_.reset();
    }
}

}  // namespace
