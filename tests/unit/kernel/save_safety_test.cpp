// Saving never loses the previous file: every single failing host call leaves the target
// byte-identical with no stray file; files we may not write are refused; links, hard
// links, permissions and owners survive; a save killed at any moment leaves the complete
// old or the complete new text; a really full disk is handled like an injected one.
#include "save_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "support/child_process.h"

using namespace tavro_test;
using platform::FileFaults;
using platform::FileOp;

namespace {

// The calls whose failure must fail the save: without them the new text is not whole and
// on disk (a failed flush, write, close...). A failure of any other call may also be met
// by a route that does without it (in place where the new file cannot be given the old
// one's attributes); either way nothing may be lost.
bool MustFailTheSave(FileOp op)
{
    switch (op) {
    case FileOp::Create:
    case FileOp::Read:
    case FileOp::Write:
    case FileOp::Sync:
    case FileOp::Close:
    case FileOp::Rename:
    case FileOp::Truncate:
    case FileOp::Link:
        return true;
    default:
        return false;
    }
}

struct FileIdentity {
    dev_t device;
    ino_t inode;
    nlink_t links;
    mode_t mode;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_dev, st.st_ino, st.st_nlink, st.st_mode};
}

// How the target is laid out before the save; each takes a different path through it.
enum class Layout {
    Replaced,        // a regular file with one link: new file and rename
    HardLinked,      // two links: written in place
    Absent,          // no file yet: new file and rename
    WithAttributes,  // one link, an ACL and an attribute: new file given both, and rename
};

const char* LayoutName(Layout layout)
{
    switch (layout) {
    case Layout::Replaced:
        return "replaced file";
    case Layout::HardLinked:
        return "hard-linked file";
    case Layout::Absent:
        return "new file";
    case Layout::WithAttributes:
        return "file with an ACL and an attribute";
    }
    return "?";
}

class SaveSafetyTest : public StorageTest {
protected:
    // The old text is longer than the new one, so that an in-place save must also cut.
    const std::string oldBytes = std::string(3000, 'o') + "\r\nold end";
    const std::u16string newText = u"the new text\r\n\u00E9";

    void Prepare(Layout layout)
    {
        for (const std::string& name : folder.entries())
            std::filesystem::remove_all(folder.file(name));
        if (layout != Layout::Absent) {
            WriteBytes(folder.file("doc"), oldBytes);
            ::chmod(folder.file("doc").c_str(), 0640);
        }
        if (layout == Layout::HardLinked)
            ::link(folder.file("doc").c_str(), folder.file("other-name").c_str());
        if (layout == Layout::WithAttributes) {
            EXPECT_TRUE(GiveAclAndAttribute(folder.file("doc")));
        }
        SetViewText(newText);
    }

    std::string NewBytes() const
    {
        std::string bytes;
        if (fUnicode)
            return Utf16File(newText);
        for (char16_t unit : newText)
            bytes.push_back(static_cast<char>(unit & 0xFF));
        return bytes;
    }

    std::map<FileOp, int> CountCalls(Layout layout)
    {
        Prepare(layout);
        FileFaults::Reset();
        EXPECT_EQ(Save("doc"), 0);
        EXPECT_EQ(ReadBytes(folder.file("doc")), NewBytes());
        std::map<FileOp, int> calls;
        for (FileOp op : AllOps())
            calls[op] = FileFaults::Calls(op);
        FileFaults::Reset();
        return calls;
    }
};

// The table: for each layout and form, every call of every kind fails in turn (and every
// write is cut short in turn). Each must leave the target as it was, with no stray file.
// Only the folder's flush comes after the point of no return (the rename), so its
// failure cannot undo the save and is no failure of it.
TEST_F(SaveSafetyTest, EachFailingCallLeavesTheOldFileWhole)
{
    for (Layout layout : {Layout::Replaced, Layout::HardLinked, Layout::Absent, Layout::WithAttributes}) {
        if (layout == Layout::WithAttributes && !AttributesSupported(folder.path()))
            continue;
        for (BOOL unicode : {FALSE, TRUE}) {
            SCOPED_TRACE(std::string(LayoutName(layout)) + (unicode ? ", UTF-16" : ", 8-bit"));
            fUnicode = unicode;
            std::map<FileOp, int> calls = CountCalls(layout);
            // The table is only as good as the calls the save makes.
            EXPECT_EQ(calls[FileOp::Create], 1);  // the new file, or the backup
            if (layout == Layout::HardLinked) {
                EXPECT_GE(calls[FileOp::Read], 1);
                EXPECT_GE(calls[FileOp::Truncate], 1);
                EXPECT_GE(calls[FileOp::Lock], 2);  // the file itself and the backup
                EXPECT_EQ(calls[FileOp::Link], 1);
            } else if (layout == Layout::Absent) {
                EXPECT_EQ(calls[FileOp::Link], 1);  // made at its name, never over anything
                EXPECT_EQ(calls[FileOp::Rename], 0);
            } else {
                EXPECT_EQ(calls[FileOp::Rename], 1);
            }
            EXPECT_GE(calls[FileOp::Write], 1);
            EXPECT_GE(calls[FileOp::Sync], 1);
            EXPECT_GE(calls[FileOp::Close], 1);

            struct Fault {
                FileOp op;
                int n;
                bool shortWrite;
                int error;
            };
            std::vector<Fault> faults;
            for (FileOp op : AllOps())
                for (int n = 1; n <= calls[op]; ++n)
                    faults.push_back({op, n, false, n % 2 ? ENOSPC : EIO});
            for (int n = 1; n <= calls[FileOp::Write]; ++n)
                faults.push_back({FileOp::Write, n, true, ENOSPC});

            for (const Fault& fault : faults) {
                std::string row = std::string(fault.shortWrite ? "short " : "") + OpName(fault.op) + " #" +
                                  std::to_string(fault.n) + (fault.error == ENOSPC ? " ENOSPC" : " EIO");
                SCOPED_TRACE(row);
                Prepare(layout);
                std::set<std::string> entriesBefore = folder.entries();
                FileIdentity before = IdentityOf(folder.file("doc"));
                Attributes attributesBefore = AttributesOf(folder.file("doc"));
                FileFaults::Reset();
                if (fault.shortWrite)
                    FileFaults::ShortWriteNth(fault.n, fault.error);
                else
                    FileFaults::FailNth(fault.op, fault.n, fault.error);
                int result = Save("doc");

                bool folderFlush = layout != Layout::HardLinked && fault.op == FileOp::Sync &&
                                   fault.n == calls[FileOp::Sync];
                if (fault.shortWrite || (MustFailTheSave(fault.op) && !folderFlush)) {
                    EXPECT_LT(result, 0);
                }
                std::set<std::string> entriesAfter = entriesBefore;
                if (result == 0)
                    entriesAfter.insert("doc");
                // A backup whose removal failed after the save stays, whole, for the next save.
                bool backupLeft = result == 0 && layout == Layout::HardLinked &&
                                  (fault.op == FileOp::Stat || fault.op == FileOp::Unlink) &&
                                  ReadBytes(folder.file(".doc.tavro-backup")) == oldBytes;
                if (backupLeft)
                    entriesAfter.insert(".doc.tavro-backup");
                EXPECT_EQ(folder.entries(), entriesAfter);  // no stray file
                if (layout != Layout::Absent) {
                    EXPECT_EQ(AttributesOf(folder.file("doc")), attributesBefore);
                    EXPECT_EQ(IdentityOf(folder.file("doc")).mode, before.mode);
                }
                if (result == 0) {
                    EXPECT_EQ(ReadBytes(folder.file("doc")), NewBytes());
                } else if (layout != Layout::Absent) {
                    EXPECT_EQ(ReadBytes(folder.file("doc")), oldBytes);
                    EXPECT_EQ(IdentityOf(folder.file("doc")), before);
                }
                if (layout == Layout::HardLinked) {
                    EXPECT_EQ(ReadBytes(folder.file("other-name")), result == 0 ? NewBytes() : oldBytes);
                }
            }
        }
    }
}

TEST_F(SaveSafetyTest, AReadOnlyFileIsRefusedEvenForRoot)
{
    Prepare(Layout::Replaced);
    ASSERT_EQ(::chmod(folder.file("doc").c_str(), 0444), 0);
    EXPECT_EQ(Save("doc"), -1);
    EXPECT_EQ(ReadBytes(folder.file("doc")), oldBytes);
    EXPECT_EQ(IdentityOf(folder.file("doc")).mode & 07777, 0444u);
    EXPECT_EQ(folder.entries(), std::set<std::string>{"doc"});

    // The same through a link to it.
    ASSERT_EQ(::symlink("doc", folder.file("link").c_str()), 0);
    EXPECT_EQ(Save("link"), -1);
    EXPECT_EQ(ReadBytes(folder.file("doc")), oldBytes);
}

TEST_F(SaveSafetyTest, SavesThroughSymbolicLinksAndKeepsThem)
{
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name -> what it holds
        std::string saved;                                       // the name the document has
    };
    const Row rows[] = {
        {"relative link", {{"link", "doc"}}, "link"},
        {"absolute link", {{"link", folder.file("doc")}}, "link"},
        {"chain of links", {{"link1", "doc"}, {"link2", "link1"}, {"link3", folder.file("link2")}}, "link3"},
        {"link into a sub-folder", {{"link", "sub/doc"}}, "link"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Prepare(Layout::Absent);
        std::string target = std::string(row.name) == "link into a sub-folder" ? "sub/doc" : "doc";
        if (target == "sub/doc") {
            ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0700), 0);
        }
        WriteBytes(folder.file(target), oldBytes);
        ::chmod(folder.file(target).c_str(), 0604);
        for (const auto& [name, holds] : row.links)
            ASSERT_EQ(::symlink(holds.c_str(), folder.file(name).c_str()), 0);
        std::set<std::string> entriesBefore = folder.entries();

        ASSERT_EQ(Save(row.saved), 0);
        EXPECT_EQ(ReadBytes(folder.file(target)), NewBytes());
        EXPECT_EQ(IdentityOf(folder.file(target)).mode & 07777, 0604u);
        for (const auto& [name, holds] : row.links) {
            struct stat st;
            ASSERT_EQ(::lstat(folder.file(name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
        }
        EXPECT_EQ(folder.entries(), entriesBefore);
    }

    // A dangling link is saved through: the file it names is created, the link stays.
    Prepare(Layout::Absent);
    ASSERT_EQ(::symlink("made-by-save", folder.file("dangling").c_str()), 0);
    ASSERT_EQ(Save("dangling"), 0);
    EXPECT_EQ(ReadBytes(folder.file("made-by-save")), NewBytes());
    struct stat st;
    ASSERT_EQ(::lstat(folder.file("dangling").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A loop of links is refused.
    ASSERT_EQ(::symlink("loop-b", folder.file("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", folder.file("loop-b").c_str()), 0);
    EXPECT_EQ(Save("loop-a"), -1);
}

TEST_F(SaveSafetyTest, KeepsPermissionsAndHardLinks)
{
    for (mode_t mode : {0600u, 0640u, 0664u, 0751u, 0606u}) {
        SCOPED_TRACE(mode);
        Prepare(Layout::Replaced);
        ASSERT_EQ(::chmod(folder.file("doc").c_str(), mode), 0);
        ASSERT_EQ(Save("doc"), 0);
        EXPECT_EQ(IdentityOf(folder.file("doc")).mode & 07777, mode);
        EXPECT_EQ(ReadBytes(folder.file("doc")), NewBytes());
    }

    Prepare(Layout::HardLinked);
    FileIdentity before = IdentityOf(folder.file("doc"));
    ASSERT_EQ(Save("doc"), 0);
    EXPECT_EQ(IdentityOf(folder.file("doc")), before);  // same inode, still two links
    EXPECT_EQ(ReadBytes(folder.file("other-name")), NewBytes());
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"doc", "other-name"}));

    // A longer text written in place grows the file.
    SetViewText(std::u16string(5000, u'g'));
    ASSERT_EQ(Save("doc"), 0);
    EXPECT_EQ(ReadBytes(folder.file("other-name")), std::string(5000, 'g'));
}

TEST_F(SaveSafetyTest, KeepsTheOwnerWherePermitted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    Prepare(Layout::Replaced);
    ASSERT_EQ(::chown(folder.file("doc").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(Save("doc"), 0);
    struct stat st;
    ASSERT_EQ(::stat(folder.file("doc").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(ReadBytes(folder.file("doc")), NewBytes());
}

// A file system that cannot make a file without a name gets a named new file instead,
// and the save is just as whole, with nothing left beside it.
TEST_F(SaveSafetyTest, WithoutUnnamedFilesANamedNewFileServes)
{
    for (Layout layout : {Layout::Replaced, Layout::Absent}) {
        SCOPED_TRACE(LayoutName(layout));
        Prepare(layout);
        std::set<std::string> entriesBefore = folder.entries();
        entriesBefore.insert("doc");
        FileFaults::FailNth(FileOp::Create, 1, EOPNOTSUPP);
        ASSERT_EQ(Save("doc"), 0);
        EXPECT_EQ(FileFaults::Calls(FileOp::Link), 0);
        EXPECT_EQ(ReadBytes(folder.file("doc")), NewBytes());
        EXPECT_EQ(folder.entries(), entriesBefore);
        FileFaults::Reset();
    }
}

// Where no new file may be made in the folder, a writable file is written in place.
TEST_F(SaveSafetyTest, WritesInPlaceWhenTheFolderTakesNoNewFile)
{
    Prepare(Layout::Replaced);
    FileIdentity before = IdentityOf(folder.file("doc"));
    FileFaults::FailNth(FileOp::Create, 1, EACCES);  // as a folder we may not write answers
    ASSERT_EQ(Save("doc"), 0);
    EXPECT_EQ(ReadBytes(folder.file("doc")), NewBytes());
    EXPECT_EQ(IdentityOf(folder.file("doc")), before);

    // Any other reason not to make the new file fails the save.
    Prepare(Layout::Replaced);
    FileFaults::FailNth(FileOp::Create, 1, ENOSPC);
    EXPECT_EQ(Save("doc"), -1);
    EXPECT_EQ(ReadBytes(folder.file("doc")), oldBytes);
}

// The permission cases as a user without root's powers: root, when the suite runs as
// root, steps down to nobody in a child process.
TEST_F(SaveSafetyTest, PermissionsAsAnOrdinaryUser)
{
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    SetViewText(newText);
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool fileOwnedByRoot;  // only when running as root
        int result;
        bool folderOwnedByRoot = false;
        bool inPlace = false;  // the same file afterwards, owner included
    };
    const Case cases[] = {
        {"own file writable only by its group", 0755, 0420, false, -1},
        {"read-only file", 0755, 0444, false, -1},
        {"folder takes no new file, file writable", 0555, 0644, false, 0},
        {"folder takes no new file, file read-only", 0555, 0444, false, -1},
        {"another user's file in our folder", 0755, 0644, true, -1},
        {"another user's file, group and others may write", 0755, 0666, true, 0, false, true},
        {"another user's writable file in a sticky folder", 01777, 0666, true, 0, true, true},
        {"another user's read-only file in a sticky folder", 01777, 0644, true, -1, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileOwnedByRoot && !root)
            continue;  // an ordinary user cannot make a file owned by someone else
        std::string sub = folder.file("case" + std::to_string(index++));
        std::string doc = sub + "/doc";
        ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
        WriteBytes(doc, oldBytes);
        if (root) {
            if (!c.folderOwnedByRoot) {
                ASSERT_EQ(::chown(sub.c_str(), kNobody, kNobody), 0);
            }
            if (!c.fileOwnedByRoot) {
                ASSERT_EQ(::chown(doc.c_str(), kNobody, kNobody), 0);
            }
        }
        ASSERT_EQ(::chmod(doc.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(sub.c_str(), c.folderMode), 0);
        std::u16string path = platform::FromHostBytes(doc);
        FileIdentity before = IdentityOf(doc);

        int code = RunInChildForCode([&] {
            if (root && !StepDownTo(kNobody))
                return 100;
            return SaveTextFile(hwndEdit, path.c_str()) + 10;
        });
        ASSERT_NE(code, 100) << "could not step down to nobody";
        EXPECT_EQ(code - 10, c.result);
        ::chmod(sub.c_str(), 0755);
        EXPECT_EQ(ReadBytes(doc), c.result == 0 ? NewBytes() : oldBytes);
        if (c.inPlace) {
            EXPECT_EQ(IdentityOf(doc), before);
            struct stat st;
            ASSERT_EQ(::stat(doc.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
        }
        EXPECT_EQ(std::filesystem::directory_iterator(sub)->path().filename(), "doc");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sub), std::filesystem::directory_iterator()), 1);
    }
}

// A child saves the two texts in turn, over and over, and is killed at random moments.
// Whenever it dies, the file holds one whole text or the other.
TEST_F(SaveSafetyTest, AKilledSaveLeavesTheOldOrTheNewText)
{
    KilledSaves kills(folder, 20240611);
    WriteBytes(kills.fast.file("doc"), kills.bytesA);
    kills.TimeFourSaves(hwndEdit, false);
    if (HasFatalFailure())
        return;
    int seenA = 0;
    int seenB = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        kills.KillOnce(hwndEdit, false, round);
        if (HasFatalFailure())
            return;

        std::string now = ReadBytes(kills.fast.file("doc"));
        ASSERT_TRUE(kills.Whole(now)) << "file of " << now.size() << " bytes is neither text";
        (now == kills.bytesA ? seenA : seenB)++;
        // A save killed half-way may leave its new file behind; the next round ignores it.
    }
    // Both texts landed many times, so the kills did fall inside saves.
    EXPECT_GT(seenA, 10);
    EXPECT_GT(seenB, 10);
}

// A real full disk: a small tmpfs in a private mount namespace of a child process, so that
// nothing stays mounted whatever happens.
TEST_F(SaveSafetyTest, ARealFullDiskLeavesTheOldFileWhole)
{
    std::string disk = folder.file("disk");
    ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
    const std::u16string bigText(64000, u'n');
    constexpr int kSkipped = 77;
    int code = RunInChildForCode([&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tavro-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return kSkipped;
        std::string doc = disk + "/doc";
        WriteBytes(doc, oldBytes);
        if (::link(doc.c_str(), (disk + "/hard").c_str()) != 0)
            return 2;
        // Fill what is left.
        int fd = ::open((disk + "/filler").c_str(), O_CREAT | O_WRONLY, 0600);
        std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
        SetViewText(bigText);
        std::u16string hard = platform::FromHostBytes(disk + "/hard");
        std::u16string fresh = platform::FromHostBytes(disk + "/fresh");
        ::unlink((disk + "/hard").c_str());  // doc has one link again: new file and rename
        if (SaveTextFile(hwndEdit, platform::FromHostBytes(doc).c_str()) >= 0)
            return 3;
        if (ReadBytes(doc) != oldBytes)
            return 4;
        ::link(doc.c_str(), (disk + "/hard").c_str());  // two links: in place
        if (SaveTextFile(hwndEdit, hard.c_str()) >= 0)
            return 5;
        if (ReadBytes(doc) != oldBytes)
            return 6;
        if (SaveTextFile(hwndEdit, fresh.c_str()) >= 0)
            return 7;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk))
            names.insert(entry.path().filename().string());
        if (names != std::set<std::string>{"doc", "hard", "filler"})
            return 8;
        return 0;
    });
    if (code == kSkipped)
        GTEST_SKIP() << "mounting a small tmpfs is not permitted here (needs root and a private mount namespace)";
    EXPECT_EQ(code, 0) << "1-8: the step that went wrong, see the test";
}

}  // namespace
