// What the file dialogs know of folders: path arithmetic on typed names, patterns,
// listings of a real folder (with names in any bytes) and the filter list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <string>
#include <vector>

#include "commdlg/folder_listing.h"
#include "kernel/host_io.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

// Covers joining a typed name to the folder on show, then the two helpers that take a path apart.
// The expected values are plain strings, so the rows state rules of path arithmetic and do not
// depend on what the host's disk holds.
TEST(FolderListing, TypedPathsResolveAgainstTheFolderShown)
{
    struct Case {
        std::u16string folder;
        std::u16string typed;
        std::u16string expected;
    };
    // An absolute name replaces the folder, and a relative one is appended and then tidied:
    // "./a//b/" loses its dot, its doubled slash and its trailing slash. Climbing stops at the
    // root, so four ".." from the two-level /home/me still give "/". An empty name means the
    // folder itself.
    const std::vector<Case> cases = {
        {u"/home/me", u"a.txt", u"/home/me/a.txt"},
        {u"/home/me", u"docs/a.txt", u"/home/me/docs/a.txt"},
        {u"/home/me", u"/etc/hosts", u"/etc/hosts"},
        {u"/home/me", u"../you/b", u"/home/you/b"},
        {u"/home/me", u"./a//b/", u"/home/me/a/b"},
        {u"/home/me", u"../../../..", u"/"},
        {u"/", u"..", u"/"},
        {u"/", u"x", u"/x"},
        {u"/home/me", u".", u"/home/me"},
        {u"/home/me", u"", u"/home/me"},
        {u"/home/me", u"a b/c\u00E9", u"/home/me/a b/c\u00E9"},
    };
    for (const Case& c : cases) {
        // Each UTF-16 unit is narrowed to a char here, so the é of the last row is not readable in
        // a trace. It only labels a failure; the comparison below uses the full strings.
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        EXPECT_EQ(ResolvePath(c.folder, c.typed), c.expected);
    }
    // The root is its own parent, so a caller that walks upwards must stop when the path no longer
    // changes. The root also has an empty base name, since nothing follows its slash.
    EXPECT_EQ(ParentFolder(u"/home/me"), u"/home");
    EXPECT_EQ(ParentFolder(u"/home"), u"/");
    EXPECT_EQ(ParentFolder(u"/"), u"/");
    EXPECT_EQ(BaseName(u"/home/me"), u"me");
    EXPECT_EQ(BaseName(u"/"), u"");
}

TEST(FolderListing, PatternsMatchWithoutRegardToCase)
{
    struct Case {
        std::u16string name;
        std::u16string patterns;
        bool matches;
    };
    // Patterns are separated by semicolons, a space after one is skipped, and an empty list
    // matches nothing. Case folding reaches beyond ASCII, as É against é shows. The last row pairs
    // a long run of a's with many stars and a final c that is absent, which is costly for a
    // matcher that retries every split.
    const std::vector<Case> cases = {
        {u"notes.txt", u"*.txt", true},
        {u"NOTES.TXT", u"*.txt", true},
        {u"notes.txt.bak", u"*.txt", false},
        {u"notes", u"*.*", true},  // "*.*" is every name, with a dot or not
        {u".profile", u"*", true},
        {u"a.asc", u"*.txt;*.asc", true},
        {u"a.asc", u"*.txt; *.ASC", true},
        {u"a.md", u"*.txt;*.asc", false},
        {u"ab.c", u"a?.c", true},
        {u"abc.c", u"a?.c", false},
        {u"\u00C9t\u00E9.TXT", u"\u00E9*.txt", true},
        {u"x", u"", false},
        {u"aaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()) + " / " +
                     std::string(c.patterns.begin(), c.patterns.end()));
        EXPECT_EQ(MatchesPattern(c.name, c.patterns), c.matches);
    }
}

TEST(FolderListing, ListsFoldersFirstThenMatchingFilesEachSorted)
{
    tavro_test::TempFolder temp;
    // The bytes ff fe can't occur in UTF-8, and the escape character is legal in a host name
    // though it can't be shown as it is. The host's file system must accept both names for this
    // test to hold.
    for (const char* name : {"b.txt", "A.TXT", "c.md", "\xff\xfe.txt", "ctl\x1b.txt"})
        tavro_test::WriteBytes(temp.file(name), "x");
    // "dir.txt" is a folder with a file's name, which proves that entries are sorted into folders
    // and files by their kind and not by their extension.
    for (const char* name : {"zeta", "Alpha", "dir.txt"})
        ::mkdir(temp.file(name).c_str(), 0700);
    ::symlink("zeta", temp.file("link").c_str());
    ::symlink("nowhere", temp.file("broken.txt").c_str());
    // The path is widened byte by byte, which gives the right name as long as the temporary path
    // is plain ASCII.
    std::u16string folder(temp.path().begin(), temp.path().end());

    // The link counts as a folder because its target is one. The broken link has no target to ask,
    // yet it is still listed, among the files.
    FolderListing all = ListFolder(folder, u"*.*");
    EXPECT_TRUE(all.readable);
    // A table laid out by hand:
    // clang-format off
    std::vector<FolderEntry> expected = {
        {u"Alpha", true},
        {u"dir.txt", true},
        {u"link", true},
        {u"zeta", true},
        {u"A.TXT", false},
        {u"b.txt", false},
        {u"broken.txt", false},
        {u"c.md", false},
        {u"ctl\x1b.txt", false},
        {u"\xDCFF\xDCFE.txt", false},  // bytes that are not UTF-8 keep their escapes
    };
    // clang-format on
    EXPECT_EQ(all.entries, expected);

    // The pattern applies to files alone. Alpha, link and zeta stay although they don't end in
    // .txt, so the user can still move through them, while c.md drops out.
    FolderListing text = ListFolder(folder, u"*.txt");
    std::vector<std::u16string> names;
    for (const FolderEntry& e : text.entries)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"dir.txt", u"link", u"zeta", u"A.TXT", u"b.txt",
                                                  u"broken.txt", u"ctl\x1b.txt", u"\xDCFF\xDCFE.txt"}));

    // KindOf looks through links, so "link" is a folder and "broken.txt" is missing even though
    // the listing shows it. The escapes DCFF DCFE turn back into the original bytes and find the
    // file. A path that goes on below a plain file is missing too.
    EXPECT_EQ(KindOf(folder + u"/zeta"), PathKind::Folder);
    EXPECT_EQ(KindOf(folder + u"/link"), PathKind::Folder);
    EXPECT_EQ(KindOf(folder + u"/b.txt"), PathKind::File);
    EXPECT_EQ(KindOf(folder + u"/\xDCFF\xDCFE.txt"), PathKind::File);
    EXPECT_EQ(KindOf(folder + u"/missing"), PathKind::Missing);
    EXPECT_EQ(KindOf(folder + u"/broken.txt"), PathKind::Missing);
    EXPECT_EQ(KindOf(folder + u"/\xD800"), PathKind::Missing);  // no host form
    EXPECT_EQ(KindOf(folder + u"/b.txt/inside"), PathKind::Missing);
    // The target is relative to zeta, so the link points at itself and the lookup can't finish.
    // That is neither found nor absent, hence a kind of its own. The assertion matters because
    // without the link the answer would be Missing.
    ASSERT_EQ(::symlink("loop", temp.file("zeta/loop").c_str()), 0);
    EXPECT_EQ(KindOf(folder + u"/zeta/loop"), PathKind::Unreachable);

    // An unreadable folder and an empty one both have no entries; only the readable flag tells
    // them apart.
    FolderListing missing = ListFolder(folder + u"/missing", u"*.*");
    EXPECT_FALSE(missing.readable);
    EXPECT_TRUE(missing.entries.empty());
}

// A folder the host fails to read is shown as unreadable, and a current folder it cannot
// name becomes the root, rather than a listing cut short or an empty name.
TEST(FolderListing, HostFailuresReadAsUnreadableAndTheRoot)
{
    tavro_test::TempFolder temp;
    tavro_test::WriteBytes(temp.file("a.txt"), "x");
    std::u16string folder(temp.path().begin(), temp.path().end());
    // The faults are shared by whatever runs in this process, so they are cleared before the first
    // is armed and again once the failures have been seen.
    FileFaults::Reset();
    FileFaults::FailNth(FileOp::ListFolder, 1, EIO);
    FolderListing listing = ListFolder(folder, u"*.*");
    EXPECT_FALSE(listing.readable);
    EXPECT_TRUE(listing.entries.empty());
    FileFaults::FailNth(FileOp::WorkingFolder, 1, EACCES);
    EXPECT_EQ(CurrentFolder(), u"/");
    FileFaults::Reset();
    // The same folder lists normally once the faults are gone, so the failure above came from the
    // injected error and not from the folder.
    EXPECT_TRUE(ListFolder(folder, u"*.*").readable);
}

TEST(FolderListing, TheFilterListIsReadInPairs)
{
    // Labels and patterns alternate, each ended by a null. The written null after "*.txt" and the
    // one the compiler adds to a literal together make the empty string that ends the list.
    const WCHAR list[] = u"All Files (*.*)\0*.*\0Text Files (*.TXT)\0*.txt\0";
    std::vector<FileFilter> filters = ParseFilterList(list);
    // An assertion, since the lines below index both entries.
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].label, u"All Files (*.*)");
    EXPECT_EQ(filters[0].pattern, u"*.*");
    EXPECT_EQ(filters[1].label, u"Text Files (*.TXT)");
    EXPECT_EQ(filters[1].pattern, u"*.txt");
    EXPECT_TRUE(ParseFilterList(nullptr).empty());
    EXPECT_TRUE(ParseFilterList(u"").empty());
    // A label followed by an empty pattern is not a full pair, so it yields no filter.
    const WCHAR dangling[] = u"Label only\0\0";
    EXPECT_TRUE(ParseFilterList(dangling).empty());
}

}  // namespace
