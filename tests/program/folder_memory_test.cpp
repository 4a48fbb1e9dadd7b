// The editor's shared dialog record and the folder its dialogs start in, end to end: the
// record as the main window fills it, the fields each dialog is given, and which commands
// change the remembered folder (only a confirmed Open, whether or not its read succeeds).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "text/unicode.h"
#include "document/document.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "support/editor_fixture.h"
#include "support/modal_host.h"

using namespace tavro_test;

namespace {

// The strings of a filter list, up to the empty string that ends it.
std::vector<std::string> FilterStrings(LPCWSTR list)
{
    std::vector<std::string> out;
    while (list && *list) {
        std::u16string_view one(list);
        out.push_back(platform::Utf16ToUtf8(one));
        list += one.size() + 1;
    }
    return out;
}

class FolderMemory : public EditorTest {
protected:
    std::string initialDir()
    {
        session().settle();
        return platform::Utf16ToUtf8(szInitialDir);
    }
    // The folder the dialog on screen shows.
    bool dialogShowsFolder(const std::string& folder) { return RowOf(session(), "Folder: " + folder + " ") >= 0; }
    void makeFolders()
    {
        for (const char* folder : {"sub", "other"})
            std::filesystem::create_directory(dir_ / folder);
        writeFile("sub/x.txt", "in sub");
        writeFile("other/y.txt", "in other");
    }
    // Opens sub/x.txt through the open dialog.
    void openInSub()
    {
        session().ctrl('o');
        answerFileDialog(path("sub/x.txt"));
        ASSERT_EQ(viewText(), "in sub");
    }
};

TEST_F(FolderMemory, TheRecordIsFilledWhenTheWindowIsCreated)
{
    start();
    session().settle();
    EXPECT_EQ(ofnShared.lStructSize, 76u);
    EXPECT_EQ(ofnShared.hwndOwner, GetParent(hwndEdit));
    EXPECT_EQ(ofnShared.hInstance, nullptr);
    EXPECT_EQ(FilterStrings(ofnShared.lpstrFilter),
              (std::vector<std::string>{"All Files (*.*)", "*.*", "Text Files (*.TXT)", "*.txt", "ASCII Files (*.ASC)",
                                        "*.asc"}));
    EXPECT_EQ(ofnShared.lpstrCustomFilter, nullptr);
    EXPECT_EQ(ofnShared.nMaxCustFilter, 0u);
    EXPECT_EQ(ofnShared.nFilterIndex, 0u);
    EXPECT_EQ(ofnShared.lpstrFile, nullptr);
    EXPECT_EQ(ofnShared.nMaxFile, 260u);
    EXPECT_EQ(ofnShared.lpstrFileTitle, nullptr);
    EXPECT_EQ(ofnShared.nMaxFileTitle, 260u);
    EXPECT_EQ(ofnShared.lpstrInitialDir, szInitialDir);
    EXPECT_EQ(initialDir(), "");
    EXPECT_EQ(ofnShared.lpstrTitle, nullptr);
    EXPECT_EQ(ofnShared.Flags, 0u);
    EXPECT_EQ(ofnShared.nFileOffset, 0u);
    EXPECT_EQ(ofnShared.nFileExtension, 0u);
    EXPECT_EQ(ofnShared.lpstrDefExt, nullptr);
    EXPECT_EQ(ofnShared.lCustData, 0);
    EXPECT_EQ(ofnShared.lpfnHook, nullptr);
    EXPECT_EQ(ofnShared.lpTemplateName, nullptr);
}

struct DialogCase {
    const char* name;
    std::function<void()> show;
    const char* title;
    DWORD flags;
};

// What each dialog is given, read from the record while the dialog is up.
TEST_F(FolderMemory, EachDialogIsGivenItsFlagsOwnerAndTheDocumentPath)
{
    const DialogCase cases[] = {
        {"Open", [this] { session().ctrl('o'); }, " Open ", 0x2004},
        {"Save As", [this] { chooseMenu('f', 'a'); }, " Save As ", 0x0002},
        {"Save of an unnamed document", [this] { session().ctrl('s'); }, " Save As ", 0x0002},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        c.show();
        ASSERT_GE(RowOf(session(), c.title), 0) << session().screenText();
        EXPECT_EQ(ofnShared.Flags, c.flags);
        EXPECT_EQ(ofnShared.hwndOwner, GetParent(hwndEdit));
        EXPECT_EQ(ofnShared.lpstrFile, DocumentState.szFileName);
        EXPECT_EQ(ofnShared.lpstrFileTitle, nullptr);
        EXPECT_EQ(ofnShared.lpstrInitialDir, szInitialDir);
        EXPECT_EQ(ofnShared.nMaxFile, 260u);
        session().escape();
        EXPECT_LT(RowOf(session(), "File name:"), 0);
        session_.reset();
    }
}

// What one dialog leaves in the shared record carries over to the next: the filter the
// person chose in Open is where Save As starts.
TEST_F(FolderMemory, TheChosenFilterCarriesOverToTheNextDialog)
{
    makeFolders();
    writeFile("sub/notes.asc", "asc");
    start();
    session().ctrl('o');
    session().tab();  // from the name field to the filter choice
    session().key(VK_DOWN);
    EXPECT_GE(RowOf(session(), "Text Files (*.TXT)"), 0);
    session().key(VK_TAB, platform::ModShift, 9);
    answerFileDialog(path("sub/x.txt"));
    ASSERT_EQ(viewText(), "in sub");
    EXPECT_EQ(ofnShared.nFilterIndex, 2u);

    chooseMenu('f', 'a');
    ASSERT_GE(RowOf(session(), " Save As "), 0);
    EXPECT_GE(RowOf(session(), "Text Files (*.TXT)"), 0) << session().screenText();
    EXPECT_GE(RowOf(session(), "x.txt"), 0);
    EXPECT_LT(RowOf(session(), "notes.asc"), 0);
    session().escape();
    EXPECT_EQ(ofnShared.nFilterIndex, 2u);
}

TEST_F(FolderMemory, RememberFolderKeepsWhatComesBeforeTheLastSlash)
{
    struct Case {
        const char16_t* before;
        const char16_t* path;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"/prev", u"/Docs/Notes/a.txt", u"/Docs/Notes"},
        {u"/prev", u"/a.txt", u""},
        {u"/prev", u"a.txt", u"/prev"},
        {u"", u"a.txt", u""},
        {u"/prev", u"Docs/a.txt", u"Docs"},
        {u"/prev", u"/Docs/Notes/", u"/Docs/Notes"},
        {u"/a/much/longer/folder/than/the/next", u"/b/c", u"/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.path));
        std::u16string before(c.before);
        std::copy(before.begin(), before.end() + 1, szInitialDir);
        EXPECT_EQ(RememberFolder(c.path), szInitialDir);
        EXPECT_EQ(std::u16string(szInitialDir), c.after);
    }
    szInitialDir[0] = 0;
}

TEST_F(FolderMemory, BeforeAnyOpenTheDialogsAreGivenAnEmptyFolder)
{
    makeFolders();
    // The file named on the command line does not count as an Open.
    start(path("sub/x.txt"));
    EXPECT_EQ(viewText(), "in sub");
    EXPECT_EQ(initialDir(), "");
    session().ctrl('n');
    session().ctrl('o');
    ASSERT_GE(RowOf(session(), "File name:"), 0);
    EXPECT_EQ(ofnShared.lpstrInitialDir[0], 0);
    EXPECT_FALSE(dialogShowsFolder(path("sub")));
    session().escape();
}

// After an Open of sub/x.txt, the next Open and Save As of an unnamed document start in
// sub: the record gives it, and the dialog shows it.
TEST_F(FolderMemory, TheNextOpenAndSaveAsStartInTheFolderOfTheLastOpen)
{
    makeFolders();
    start();
    openInSub();
    EXPECT_EQ(initialDir(), path("sub"));
    const std::pair<const char*, std::function<void()>> nextDialogs[] = {
        {"Open", [this] { session().ctrl('o'); }},
        {"Save As", [this] { chooseMenu('f', 'a'); }},
    };
    for (const auto& [name, show] : nextDialogs) {
        SCOPED_TRACE(name);
        session().ctrl('n');  // no name: the dialog goes by the record's folder alone
        show();
        ASSERT_GE(RowOf(session(), "File name:"), 0);
        EXPECT_EQ(platform::Utf16ToUtf8(ofnShared.lpstrInitialDir), path("sub"));
        EXPECT_TRUE(dialogShowsFolder(path("sub"))) << session().screenText();
        session().escape();
    }
}

struct FolderCase {
    const char* name;
    std::function<void()> act;
    const char* folderAfter;  // relative to the test folder
};

// Starting from sub remembered, which commands change the folder.
TEST_F(FolderMemory, OnlyAConfirmedOpenChangesTheFolder)
{
    const FolderCase cases[] = {
        {"Save As into another folder",
         [this] {
             chooseMenu('f', 'a');
             answerFileDialog(path("other/saved.txt"));
             EXPECT_EQ(readFile("other/saved.txt"), "in sub");
         },
         "sub"},
        {"Save of an unnamed document into another folder",
         [this] {
             session().ctrl('n');
             session().type(u"new");
             session().ctrl('s');
             answerFileDialog(path("other/new.txt"));
             EXPECT_EQ(readFile("other/new.txt"), "new");
         },
         "sub"},
        {"Open cancelled after moving to another folder",
         [this] {
             session().ctrl('o');
             answerFileDialog(path("other"));  // a folder is entered, not chosen
             EXPECT_TRUE(dialogShowsFolder(path("other")));
             session().escape();
         },
         "sub"},
        {"Save As cancelled after moving to another folder",
         [this] {
             chooseMenu('f', 'a');
             answerFileDialog(path("other"));
             session().escape();
         },
         "sub"},
        {"Open of a file in another folder",
         [this] {
             session().ctrl('o');
             answerFileDialog(path("other/y.txt"));
             EXPECT_EQ(viewText(), "in other");
         },
         "other"},
        {"Open whose read fails",
         [this] {
             writeFile("other/big.txt", std::string(64000, 'x'));
             session().ctrl('o');
             answerFileDialog(path("other/big.txt"));
             EXPECT_TRUE(session().screenContains("File " + path("other/big.txt") + " cannot be read!"));
             session().enter();
             EXPECT_EQ(fileName(), "");
         },
         "other"},
        {"Open of a new name accepted at the create question",
         [this] {
             session().ctrl('o');
             answerFileDialog(path("other/none.txt"));
             EXPECT_TRUE(session().screenContains("Create the file?"));
             session().type(u"y");
             EXPECT_TRUE(session().screenContains("File " + path("other/none.txt") + " cannot be read!"));
             session().enter();
             EXPECT_FALSE(exists("other/none.txt"));
         },
         "other"},
    };
    makeFolders();
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        openInSub();
        c.act();
        EXPECT_EQ(initialDir(), path(c.folderAfter));
        // The next Open of an unnamed document starts there.
        session().ctrl('n');
        session().ctrl('o');
        EXPECT_TRUE(dialogShowsFolder(path(c.folderAfter))) << session().screenText();
        session().escape();
        session_.reset();
    }
}

}  // namespace
