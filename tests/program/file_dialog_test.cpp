// The open and save dialogs as a person uses them, over a record filled the way the
// editor fills it: what the list shows for each filter, moving through folders with keys
// and the mouse, typed relative and absolute names, the create and replace questions, the
// buffer left alone on cancel and on a refused long path, and the filter choice carried
// over from one dialog to the next in the shared record.
#include <gtest/gtest.h>

#include <commdlg.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "commdlg/folder_listing.h"
#include "support/modal_host.h"
#include "support/program_session.h"
#include "support/temp_folder.h"
#include "user/window.h"

using namespace platform;
using namespace tavro_test;

namespace {

// Each filter is a label and a pattern, both ended by a NUL, and the literal's own terminator adds
// the second NUL that ends the whole list. nFilterIndex counts these pairs from 1, so 2 is the
// text filter and 3 the ASCII one; the tests' expected indexes depend on this order.
const WCHAR kFilters[] = u"All Files (*.*)\0*.*\0Text Files (*.TXT)\0*.txt\0ASCII Files (*.ASC)\0*.asc\0";
constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_CREATEPROMPT;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT;

// Widens one byte to one UTF-16 unit without decoding, so it is right for ASCII only. Paths of the
// temporary folder go through here and must therefore be plain ASCII.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}
// Keeps the low byte of each unit, which undoes Wide() for ASCII and loses anything else. Use it
// for paths and messages, not for names with other characters.
std::string Narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out.push_back(char(c));
    return out;
}

enum class Which { Open, Save };

// gtest builds a new fixture for each test, so the folder, the buffer and the record start fresh
// there. The loops inside one test share them across their cases, which is why many loops set the
// buffer or the filter index again before each dialog.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = Wide(temp_.path());
        // The names mix upper and lower case, and include a control character and a byte that is
        // not valid UTF-8, so that sorting, matching and display are all exercised. A hex escape
        // takes every hex digit after it: both escapes here are followed by "n", which ends them,
        // while a letter from a to f would be swallowed.
        for (const char* name :
             {"alpha.txt", "Beta.TXT", "gamma.asc", "notes.md", "ctl\x01name.txt", "bad\xffname.txt"})
            WriteBytes(temp_.file(name), "x");
        for (const char* folder : {"sub", "Zeta"})
            ::mkdir(temp_.file(folder).c_str(), 0700);
        // Needs the folder made by the loop above, so it has to stay after it.
        WriteBytes(temp_.file("sub/inner.txt"), "x");
        ofn_.lStructSize = 76;
        ofn_.lpstrFilter = kFilters;
        ofn_.nFilterIndex = 0;
        // Counted in WCHARs including the terminating NUL, and equal to the length of buffer_. A
        // test may lower it to make the buffer seem smaller, but must not raise it past the array.
        ofn_.nMaxFile = MAX_PATH;
        ofn_.nMaxFileTitle = MAX_PATH;
        ofn_.lpstrFile = buffer_;
        setInitialDir(root_);
    }

    // The record holds only a pointer, so the text is kept in a member that outlives the dialog.
    // Assigning may move the string's storage, hence the pointer is taken again after each change.
    void setInitialDir(std::u16string dir)
    {
        initialDir_ = std::move(dir);
        ofn_.lpstrInitialDir = initialDir_.c_str();
    }
    // Clears the whole array first, so that a shorter text leaves no tail of a longer one behind
    // it. The text must be shorter than MAX_PATH, so that at least one NUL remains after it.
    void setBuffer(std::u16string_view text)
    {
        std::fill(std::begin(buffer_), std::end(buffer_), u'\0');
        std::copy(text.begin(), text.end(), buffer_);
    }
    std::u16string buffer() const { return buffer_; }

    // Starts the host with the dialog up, as the editor's Open or Save As shows it.
    void show(ProgramSession& session, Which which)
    {
        // The action fills in the owner, the pointers and the flags each time it runs, but leaves
        // nFilterIndex alone. That lets RunActionAgain() show a second dialog that sees the filter
        // the first one wrote back. The captured choice is a copy, because the action can run
        // after show() has returned.
        StartModalHost(session, [this, which](HWND main) {
            ofn_.hwndOwner = main;
            ofn_.lpstrFile = buffer_;
            ofn_.lpstrInitialDir = initialDir_.c_str();
            ofn_.Flags = which == Which::Open ? kOpenFlags : kSaveFlags;
            return INT_PTR(which == Which::Open ? GetOpenFileNameW(&ofn_) : GetSaveFileNameW(&ofn_));
        });
    }

    // The one result of the dialog, after the inputs queued so far.
    INT_PTR result(ProgramSession& session)
    {
        // Queued input has to be worked through before the results are counted. Exactly one result
        // is expected, so this does not suit a test that runs the action twice.
        session.settle();
        EXPECT_EQ(Host().results.size(), 1u) << session.screenText();
        // -1 is neither TRUE nor FALSE, so a dialog that is still open also fails the caller's
        // comparison, and back() is not called on an empty vector.
        return Host().results.empty() ? -1 : Host().results.back();
    }

    // Joins without folding "." or "..", so an expected path has to be given in its final form.
    std::u16string path(std::u16string_view name) const { return root_ + u"/" + std::u16string(name); }

    TempFolder temp_;
    std::u16string root_;
    std::u16string initialDir_;
    WCHAR buffer_[MAX_PATH] = {};
    OPENFILENAMEW ofn_{};
};

// The rows of the list on screen, top to bottom, as far as they are among names.
std::vector<std::string> ShownInOrder(ProgramSession& session, const std::vector<std::string>& names)
{
    // The row comes first in the pair so that sorting orders by screen position. Comparing the
    // outcome with an expected list thus checks both which names show and their order; an entry on
    // screen that is not among the names goes unnoticed.
    std::vector<std::pair<int, std::string>> found;
    for (const std::string& name : names) {
        int row = RowOf(session, name);
        if (row >= 0)
            found.push_back({row, name});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

// Whether name shows in the list (above the file-name field, which may hold it too).
bool InList(ProgramSession& session, const std::string& name)
{
    // If the label is not on screen its row is negative, and the answer is false even when the
    // name was found.
    int row = RowOf(session, name);
    return row >= 0 && row < RowOf(session, "File name:");
}

// These are the names as drawn, in the order expected on screen: the parent, then the folders,
// then the files, sorted without regard to case, so "Beta.TXT" falls between "bad" and "ctl".
// Folders carry a slash, the control character shows as ^A, and the invalid byte as the
// replacement character.
const std::vector<std::string> kAllNames = {"../",      "sub/",          "Zeta/",     "alpha.txt", "bad\uFFFDname.txt",
                                            "Beta.TXT", "ctl^Aname.txt", "gamma.asc", "notes.md"};

TEST_F(FileDialogTest, ListsFoldersFirstThenTheFilesTheFilterMatches)
{
    struct Case {
        DWORD filterIndex;
        std::vector<std::string> shown;
    };
    // Folders show under every filter, and "*.txt" takes "Beta.TXT" too, so matching ignores case.
    // Index 0 lists the same entries as index 1.
    const std::vector<Case> cases = {
        {0, kAllNames},
        {1, kAllNames},
        {2, {"../", "sub/", "Zeta/", "alpha.txt", "bad\uFFFDname.txt", "Beta.TXT", "ctl^Aname.txt"}},
        {3, {"../", "sub/", "Zeta/", "gamma.asc"}},
        {7, kAllNames},  // past the end: the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        ofn_.nFilterIndex = c.filterIndex;
        setBuffer(u"");
        ProgramSession session;
        show(session, Which::Open);
        EXPECT_EQ(ShownInOrder(session, kAllNames), c.shown) << session.screenText();
        EXPECT_GE(RowOf(session, "Folder: " + Narrow(root_)), 0);
        EXPECT_GE(RowOf(session, " Open "), 0);
        session.escape();
        EXPECT_EQ(result(session), FALSE);
        // Cancelling writes nothing back: even 0 and the out-of-range 7 stay as they were, rather
        // than becoming the filter that was really in use.
        EXPECT_EQ(ofn_.nFilterIndex, c.filterIndex);
    }
}

TEST_F(FileDialogTest, TypedNamesAreTakenRelativeToTheFolderShown)
{
    struct Case {
        std::u16string typed;
        std::u16string expected;
    };
    // The result is expected absolute and folded. In the last case the doubled slash counts as
    // one, so "Zeta//../notes.md" steps into Zeta, back out, and ends at notes.md in the root.
    const std::vector<Case> cases = {
        {u"alpha.txt", path(u"alpha.txt")},
        {u"sub/inner.txt", path(u"sub/inner.txt")},
        {root_ + u"/sub/inner.txt", path(u"sub/inner.txt")},
        {u"sub/../Beta.TXT", path(u"Beta.TXT")},
        {u"./gamma.asc", path(u"gamma.asc")},
        {u"Zeta//../notes.md", path(u"notes.md")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        setBuffer(u"old.txt");
        ofn_.nFilterIndex = 0;
        ProgramSession session;
        show(session, Which::Open);
        session.type(c.typed);  // replaces the selected initial name
        session.enter();
        EXPECT_EQ(result(session), TRUE);
        EXPECT_EQ(buffer(), c.expected);
        // On success the index in use is written back, so the 0 that went in comes out as 1.
        EXPECT_EQ(ofn_.nFilterIndex, 1u);
        // The offset is the index of the name's first character. For "/t/alpha.txt" the last slash
        // is at 2, so the offset is 3.
        EXPECT_EQ(ofn_.nFileOffset, c.expected.rfind(u'/') + 1);
    }
}

TEST_F(FileDialogTest, ATypedFolderIsEntered)
{
    ProgramSession session;
    show(session, Which::Save);
    session.type(u"sub");
    session.enter();
    session.settle();
    // Entering a folder must not end the dialog, even in Save As, where the typed text could also
    // be taken as a file name.
    EXPECT_TRUE(Host().results.empty());
    EXPECT_GE(RowOf(session, "Folder: " + Narrow(root_) + "/sub"), 0);
    EXPECT_GE(RowOf(session, "inner.txt"), 0);
    EXPECT_LT(RowOf(session, "alpha.txt"), 0);
    // This is resolved against the folder now shown, not the initial one: from sub it goes up and
    // into Zeta. The trailing slash is accepted.
    session.type(u"../Zeta/");
    session.enter();
    EXPECT_GE(RowOf(session, "Folder: " + Narrow(root_) + "/Zeta"), 0);
    session.type(u"new.txt");
    session.enter();
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(buffer(), path(u"Zeta/new.txt"));
}

TEST_F(FileDialogTest, TheListIsWalkedWithKeys)
{
    ProgramSession session;
    show(session, Which::Open);
    session.key(VK_TAB, ModShift, 9);  // back from the name field to the list
    session.key(VK_DOWN);              // "../"
    session.key(VK_DOWN);              // "sub/"
    session.enter();
    ASSERT_GE(RowOf(session, "Folder: " + Narrow(root_) + "/sub"), 0) << session.screenText();
    std::optional<POINT> up = FindOnScreen(session, "../");  // chosen, to step back with Enter
    // An ASSERT rather than an EXPECT, because the point is dereferenced on the next line.
    ASSERT_TRUE(up);
    EXPECT_TRUE(Has(session.cell(up->x, up->y).style.attr, Attr::Reverse));
    session.key(VK_END);  // the last entry, a file: its name goes to the field
    int nameRow = RowOf(session, "File name:");
    EXPECT_NE(session.row(nameRow).find("inner.txt"), std::string::npos);
    session.key(VK_HOME);  // "../" goes back up, and the folder we left is chosen
    session.enter();
    std::optional<POINT> sub = FindOnScreen(session, "sub/");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(Has(session.cell(sub->x, sub->y).style.attr, Attr::Reverse));
    session.enter();      // into sub again
    session.key(VK_END);  // inner.txt
    session.enter();
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(buffer(), path(u"sub/inner.txt"));
}

TEST_F(FileDialogTest, TypedLettersAndPagesMoveThroughALongList)
{
    // The zero padding makes name order equal number order. All forty names sort before inner.txt,
    // which is therefore the last entry, where End lands.
    for (int i = 0; i < 40; ++i)
        WriteBytes(temp_.file("sub/file" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt"), "x");
    setInitialDir(path(u"sub"));
    ProgramSession session;
    show(session, Which::Open);
    session.key(VK_TAB, ModShift, 9);
    session.key(VK_END);
    EXPECT_GE(RowOf(session, "inner.txt"), 0);
    EXPECT_LT(RowOf(session, "file00.txt"), 0);  // scrolled off
    session.key(VK_HOME);
    session.key(VK_NEXT);
    int nameRow = RowOf(session, "File name:");
    std::string afterPage = session.row(nameRow);
    // The label is spelt "File" with a capital, so lower-case "file" can only come from the chosen
    // entry. The list has to be longer than a page, or Page Down would reach inner.txt and this
    // would fail.
    EXPECT_NE(afterPage.find("file"), std::string::npos) << afterPage;
    // With the focus in the list a letter jumps to an entry that starts with it instead of going
    // into the name field. Only inner.txt begins with "i".
    session.type(u"i");
    EXPECT_NE(session.row(nameRow).find("inner.txt"), std::string::npos);
    // The wheel scrolls without choosing.
    std::optional<POINT> inner = FindOnScreen(session, "inner.txt");
    ASSERT_TRUE(inner);
    session.wheel(inner->x, inner->y, MouseAction::WheelUp);
    session.wheel(inner->x, inner->y, MouseAction::WheelUp);
    EXPECT_NE(session.row(nameRow).find("inner.txt"), std::string::npos);
    session.enter();
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(buffer(), path(u"sub/inner.txt"));
}

TEST_F(FileDialogTest, TheMouseEntersFoldersAndChoosesFiles)
{
    struct Case {
        const char* name;
        std::function<void(ProgramSession&)> act;
        INT_PTR expected;
        std::u16string path;
    };
    // Entering a folder replaces the list, so the first case looks up inner.txt only after the
    // first double click. The Cancel case expects the starting text, which shows that the buffer
    // is written on OK alone.
    const std::vector<Case> cases = {
        {"double click a folder, then a file",
         [](ProgramSession& s) {
             std::optional<POINT> sub = FindOnScreen(s, "sub/");
             s.doubleClick(sub->x, sub->y);
             std::optional<POINT> inner = FindOnScreen(s, "inner.txt");
             s.doubleClick(inner->x + 2, inner->y);
         },
         TRUE, path(u"sub/inner.txt")},
        {"click a file, then OK",
         [](ProgramSession& s) {
             ClickText(s, "gamma.asc");
             ClickText(s, " OK ");
         },
         TRUE, path(u"gamma.asc")},
        {"click Cancel", [](ProgramSession& s) { ClickText(s, "Cancel"); }, FALSE, u"start.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBuffer(u"start.txt");
        ProgramSession session;
        show(session, Which::Open);
        c.act(session);
        EXPECT_EQ(result(session), c.expected);
        EXPECT_EQ(buffer(), c.path);
    }
}

// The list holds the mouse from the press of a double click; the question that click
// raises must still answer to the mouse, and so must the dialog after it.
TEST_F(FileDialogTest, AQuestionRaisedByADoubleClickAnswersTheMouse)
{
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        INT_PTR expected;
        std::u16string path;
    };
    // "No" only closes the question and returns to the dialog, so a second click on Cancel is
    // needed to get a result.
    const std::vector<Case> cases = {
        {"Yes replaces", {" Yes "}, TRUE, path(u"alpha.txt")},
        {"No, then Cancel", {" No ", "Cancel"}, FALSE, u"start.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBuffer(u"start.txt");
        ProgramSession session;
        show(session, Which::Save);
        std::optional<POINT> file = FindOnScreen(session, "alpha.txt");
        ASSERT_TRUE(file);
        session.doubleClick(file->x + 1, file->y);
        ASSERT_TRUE(session.screenContains("Do you want to replace it?")) << session.screenText();
        for (const std::string& text : c.clicks) {
            ASSERT_TRUE(ClickText(session, text)) << text << "\n" << session.screenText();
            // Lets the question close and the dialog beneath be redrawn before the next text is
            // looked for.
            session.settle();
        }
        EXPECT_EQ(result(session), c.expected);
        EXPECT_EQ(buffer(), c.path);
    }
}

TEST_F(FileDialogTest, TheChosenFilterIsWrittenBackAndKeptForTheNextDialog)
{
    ProgramSession session;
    show(session, Which::Open);
    session.tab();         // from the name field to the filter choice
    session.key(VK_DOWN);  // Text Files
    EXPECT_GE(RowOf(session, "Text Files (*.TXT)"), 0);
    // The list follows the filter at once, without Enter.
    EXPECT_FALSE(InList(session, "gamma.asc"));
    EXPECT_TRUE(InList(session, "alpha.txt"));
    session.key(VK_TAB, ModShift, 9);
    session.type(u"alpha.txt");
    session.enter();
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(ofn_.nFilterIndex, 2u);

    // The next dialog on the same record opens with that filter; cancelling keeps it.
    RunActionAgain(session);
    EXPECT_FALSE(InList(session, "gamma.asc"));
    EXPECT_GE(RowOf(session, "Text Files (*.TXT)"), 0);
    ClickText(session, "Text Files");  // a click steps to the next filter
    session.settle();
    EXPECT_TRUE(InList(session, "gamma.asc"));
    // InList() matters here: the buffer now names alpha.txt, so that name still stands in the
    // file-name field although the list has dropped it.
    EXPECT_FALSE(InList(session, "alpha.txt"));
    session.escape();
    session.settle();
    // Two dialogs have run in this session, so the results are read directly instead of through
    // result(). The ASSERT guards the index below.
    ASSERT_EQ(Host().results.size(), 2u);
    EXPECT_EQ(Host().results[1], FALSE);
    // The click had moved the choice on to the third filter, but cancelling leaves the 2 that the
    // first dialog stored.
    EXPECT_EQ(ofn_.nFilterIndex, 2u);
    EXPECT_EQ(buffer(), path(u"alpha.txt"));
}

TEST_F(FileDialogTest, AMissingFileIsCreatedOnlyWhenThePersonSaysYes)
{
    ProgramSession session;
    show(session, Which::Open);
    session.type(u"new.txt");
    session.enter();
    EXPECT_TRUE(session.screenContains("This file does not exist.")) << session.screenText();
    EXPECT_TRUE(session.screenContains("Create the file?"));
    session.type(u"n");
    EXPECT_FALSE(session.screenContains("Create the file?"));
    EXPECT_TRUE(Host().results.empty());
    EXPECT_TRUE(session.screenContains("File name:"));
    // The refused name is still in the field, so Enter alone raises the same question again.
    session.enter();
    session.type(u"y");
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(buffer(), path(u"new.txt"));
    // Yes only lets the dialog return the path. The dialog does not create the file itself.
    EXPECT_EQ(temp_.entries().count("new.txt"), 0u);
}

TEST_F(FileDialogTest, AnExistingFileIsReplacedOnlyWhenThePersonSaysYes)
{
    struct Case {
        std::u16string typed;
        bool asks;
    };
    for (const Case& c : {Case{u"alpha.txt", true}, Case{u"fresh.txt", false}}) {
        SCOPED_TRACE(Narrow(c.typed));
        ProgramSession session;
        show(session, Which::Save);
        EXPECT_GE(RowOf(session, " Save As "), 0);
        session.type(c.typed);
        session.enter();
        EXPECT_EQ(session.screenContains("already exists."), c.asks);
        if (c.asks) {
            // Esc answers the question and leaves the dialog open. The typed name stays, so the
            // next Enter asks once more.
            session.escape();  // No
            session.settle();
            EXPECT_TRUE(Host().results.empty());
            session.enter();
            session.type(u"y");
        }
        EXPECT_EQ(result(session), TRUE);
        EXPECT_EQ(buffer(), path(c.typed));
    }
}

TEST_F(FileDialogTest, CancelLeavesTheBufferAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(ProgramSession&)> act;
    };
    // The second case has both changed folder and typed a name before cancelling, so neither may
    // reach the buffer. The hang-up has to end the dialog with the same FALSE as Esc.
    const std::vector<Case> cases = {
        {"Esc", [](ProgramSession& s) { s.escape(); }},
        {"Esc after typing and moving",
         [](ProgramSession& s) {
             s.type(u"sub");
             s.enter();
             s.type(u"other.txt");
             s.escape();
         }},
        {"hang-up", [](ProgramSession& s) { s.signal(SignalKind::Hangup); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBuffer(u"keep.txt");
        ProgramSession session;
        show(session, Which::Save);
        c.act(session);
        EXPECT_EQ(result(session), FALSE);
        EXPECT_EQ(buffer(), u"keep.txt");
    }
}

TEST_F(FileDialogTest, APathLongerThanTheBufferIsRefused)
{
    setBuffer(u"keep.txt");
    // Folder, slash, six characters and the NUL. With a root of 10 characters this is 18: "six.tx"
    // needs exactly 18 and fits, while "longer.txt" needs 22 and is refused.
    ofn_.nMaxFile = DWORD(root_.size() + 1 + 6 + 1);  // room for a six-character name
    ProgramSession session;
    show(session, Which::Save);
    session.type(u"longer.txt");
    session.enter();
    EXPECT_TRUE(session.screenContains("This path is too long")) << session.screenText();
    session.enter();
    session.settle();
    EXPECT_TRUE(Host().results.empty());
    EXPECT_EQ(buffer(), u"keep.txt");
    // Typing replaces the refused name, as the exact path expected below shows, so the field is
    // not left holding both.
    session.type(u"six.tx");
    session.enter();
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(buffer(), path(u"six.tx"));
}

TEST_F(FileDialogTest, ATypedPathIntoAMissingFolderIsRefused)
{
    ProgramSession session;
    show(session, Which::Save);
    session.type(u"nowhere/x.txt");
    session.enter();
    EXPECT_TRUE(session.screenContains("This folder does not exist.")) << session.screenText();
    // Enter closes the message first. Only then does Esc reach the dialog and cancel it.
    session.enter();
    session.escape();
    EXPECT_EQ(result(session), FALSE);
}

TEST_F(FileDialogTest, TheInitialFolderIsShownWithTheBuffersPathAsTheName)
{
    struct Row {
        const char* name;
        std::u16string initialDir;
        std::u16string buffer;
        std::string folderShown;
        std::string nameShown;  // the whole field, trimmed
    };
    const std::string root = Narrow(root_);
    const std::vector<Row> rows = {
        {"a path in the folder shows as its name", path(u"sub"), path(u"sub/inner.txt"), root + "/sub", "inner.txt"},
        {"a path below it, relative to it", root_, path(u"sub/inner.txt"), root, "sub/inner.txt"},
        {"a path elsewhere, whole", path(u"Zeta"), path(u"alpha.txt"), root + "/Zeta", root + "/alpha.txt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setInitialDir(r.initialDir);
        setBuffer(r.buffer);
        ProgramSession session;
        show(session, Which::Open);
        // The space after the folder makes the match exact. Without it, the root would also match
        // when "/sub" follows it.
        EXPECT_GE(RowOf(session, "Folder: " + r.folderShown + " "), 0) << session.screenText();
        int nameRow = RowOf(session, "File name:");
        ASSERT_GE(nameRow, 0);
        // What stands after the label, up to the box's frame.
        std::string field = session.row(nameRow);
        field.erase(0, field.find("File name:") + std::strlen("File name:"));
        // Accepts either style of frame. A character that is not found gives npos, the largest
        // value, so min() picks the one that is there; at least one must be, since erase() throws
        // on npos.
        field.erase(std::min(field.find("\u2502"), field.find('|')));
        field.erase(0, field.find_first_not_of(' '));
        // For an all-blank field the line above has already emptied the string; npos + 1 then
        // wraps to 0 and this erase does nothing.
        field.erase(field.find_last_not_of(' ') + 1);
        EXPECT_EQ(field, r.nameShown);
        session.enter();  // the name as it stands is the file the buffer named
        EXPECT_EQ(result(session), TRUE);
        EXPECT_EQ(buffer(), r.buffer);
    }
}

TEST_F(FileDialogTest, WithoutAnInitialFolderTheCurrentOneIsShown)
{
    setInitialDir(u"");
    setBuffer(u"");
    ProgramSession session;
    show(session, Which::Open);
    std::u16string cwd = CurrentFolder();
    // Only the last component is compared, because a long folder path is shown with its beginning
    // cut off.
    std::string last = Narrow(BaseName(cwd));
    int folderRow = RowOf(session, "Folder: ");
    ASSERT_GE(folderRow, 0);
    EXPECT_NE(session.row(folderRow).find(last), std::string::npos);
    session.escape();
    EXPECT_EQ(result(session), FALSE);
}

TEST_F(FileDialogTest, AFolderThatCannotBeReadShowsEmpty)
{
    setInitialDir(path(u"missing"));
    ProgramSession session;
    show(session, Which::Open);
    EXPECT_TRUE(session.screenContains("(cannot be read)")) << session.screenText();
    // "../" remains, so there is still a way out of a folder that cannot be listed.
    EXPECT_EQ(ShownInOrder(session, kAllNames), std::vector<std::string>{"../"});
    session.key(VK_TAB, ModShift, 9);
    session.key(VK_DOWN);
    session.enter();  // up to the folder that holds it
    session.settle();
    EXPECT_EQ(ShownInOrder(session, kAllNames), kAllNames);
    session.escape();
    EXPECT_EQ(result(session), FALSE);
}

TEST_F(FileDialogTest, ALongFolderPathShowsItsEnd)
{
    // The path grows one level at a time because mkdir makes only the last component and needs its
    // parent to exist. Six levels of 26 characters add 156 to the root, more than the folder line
    // can show.
    std::string deep = temp_.path();
    for (int i = 0; i < 6; ++i) {
        deep += "/folder-with-a-long-name-" + std::to_string(i);
        ::mkdir(deep.c_str(), 0700);
    }
    setInitialDir(Wide(deep));
    ProgramSession session;
    show(session, Which::Open);
    int row = RowOf(session, "Folder: ...");
    ASSERT_GE(row, 0) << session.screenText();
    // The space after the 5 shows that the path is complete at its end and only its beginning was
    // dropped.
    EXPECT_NE(session.row(row).find("/folder-with-a-long-name-5 "), std::string::npos);
    session.escape();
    EXPECT_EQ(result(session), FALSE);
}

TEST_F(FileDialogTest, ALongNameInTheListKeepsItsEnd)
{
    // With "-folder" the name has 107 characters: too wide for the list, yet within the usual
    // limit of 255 for a file name.
    const std::string name(100, 'n');
    ::mkdir(temp_.file(name + "-folder").c_str(), 0700);
    ProgramSession session;
    show(session, Which::Open);
    int row = RowOf(session, "nnn...");
    ASSERT_GE(row, 0) << session.screenText();
    std::string shown = session.row(row);
    // A missing ending would give npos and still pass this comparison, so the check that follows
    // is needed as well.
    EXPECT_LT(shown.find("nnn..."), shown.find("nnn-folder/")) << shown;
    EXPECT_NE(shown.find("nnn-folder/"), std::string::npos) << shown;
    session.escape();
    EXPECT_EQ(result(session), FALSE);
}

TEST_F(FileDialogTest, AResizeLaysTheDialogOutAgain)
{
    ProgramSession session(80, 24);
    show(session, Which::Open);
    session.resize(50, 14);
    session.settle();
    // The whole box fits the smaller screen: both corners of its bottom line, the buttons
    // and the field are there, and the list still works.
    int bottom = RowOf(session, "\u2514");
    ASSERT_GE(bottom, 0) << session.screenText();
    EXPECT_LT(bottom, 14);
    EXPECT_NE(session.row(bottom).find("\u2518"), std::string::npos);
    EXPECT_GE(RowOf(session, "Cancel"), 0);
    EXPECT_GE(RowOf(session, "File name:"), 0);
    EXPECT_TRUE(InList(session, "sub/"));
    // Typing goes straight to the name field, so the focus has to survive the new layout.
    session.type(u"alpha.txt");
    session.enter();
    EXPECT_EQ(result(session), TRUE);
    EXPECT_EQ(buffer(), path(u"alpha.txt"));
}

// A screen too small for the whole box shows what fits, its buttons always, and nothing over
// its frame: each row is the frame's sides with the controls between them.
TEST_F(FileDialogTest, ATinyScreenShowsWhatFitsWithTheButtons)
{
    struct Case {
        int cols;
        int rows;
        bool list;
    };
    // Only the largest of the three sizes has room for the list. The name field and the buttons
    // are expected at all of them.
    for (const Case& c : {Case{20, 6, false}, Case{30, 8, false}, Case{40, 12, true}}) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        ProgramSession session(c.cols, c.rows);
        show(session, Which::Save);
        int top = RowOf(session, "Save As");
        int bottom = c.rows - 1;  // the box's bottom line, below the list's own
        // rfind() with position 0 asks whether the row starts with the corner. The box begins in
        // column 0 at these sizes, while the list's own corner lies further in and is passed over.
        while (bottom > 0 && session.row(bottom).rfind("\u2514", 0) != 0)
            --bottom;
        ASSERT_GE(top, 0) << session.screenText();
        ASSERT_GT(bottom, top) << session.screenText();
        for (int y = top + 1; y < bottom; ++y) {
            std::string row = session.row(y);
            EXPECT_EQ(row.rfind("\u2502", 0), 0u) << "row " << y << ": " << row;
            // Searching from byte 1 skips the left side: the character takes three bytes in UTF-8,
            // and a match cannot start in the middle of it, so what is found is another frame
            // character to the right.
            EXPECT_NE(row.find("\u2502", 1), std::string::npos) << "row " << y << ": " << row;
        }
        int buttons = RowOf(session, "Cancel");
        EXPECT_EQ(buttons, bottom - 1) << session.screenText();
        EXPECT_NE(session.row(buttons).find("OK"), std::string::npos) << session.screenText();
        EXPECT_GE(RowOf(session, "File name:"), 0) << session.screenText();
        EXPECT_EQ(InList(session, "sub/"), c.list) << session.screenText();
        session.type(u"tiny.txt");
        session.enter();
        EXPECT_EQ(result(session), TRUE);
        EXPECT_EQ(buffer(), path(u"tiny.txt"));
    }
}

TEST_F(FileDialogTest, ACallerTitleReplacesTheDefault)
{
    ofn_.lpstrTitle = u"Pick one";
    ProgramSession session;
    show(session, Which::Open);
    EXPECT_GE(RowOf(session, " Pick one "), 0);
    // The spaces on both sides tie the match to the title as it is drawn in the frame, so that
    // "Open" inside a longer word would not count.
    EXPECT_LT(RowOf(session, " Open "), 0);
    session.escape();
    EXPECT_EQ(result(session), FALSE);
}

}  // namespace
