// A save changes nothing but the text: ACLs and extended attributes stay on both routes (in
// place where the new file cannot be given one), set-id bits stay after an in-place write,
// a link swapped into a shared sticky folder is not followed, and a target swapped while the
// new text was written is never replaced.
#include "save_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

using namespace tavro_test;
using platform::FileFaults;
using platform::FileOp;

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class SaveMetadataTest : public StorageTest {
protected:
    const std::string oldBytes = "the old text\n";
    const std::u16string newText = u"the new text, longer than the old one\n";
    const std::string newBytes = "the new text, longer than the old one\n";

    // Saves path as nobody (root steps down in a child) or as this process; the save's result.
    int SaveAs(bool asNobody, const std::string& path) { return SaveAsUser(hwndEdit, asNobody, path); }
};

// Each row: who owns the file and who saves it, what it carries, and which route must keep
// it. Attributes are compared raw, before and after; where the ACL names nobody, nobody
// must still be able to write the file afterwards.
TEST_F(SaveMetadataTest, ACLsAndAttributesSurviveASave)
{
    if (!AttributesSupported(folder.path()))
        GTEST_SKIP() << "this file system takes no ACLs or user attributes";
    const bool root = IsRoot();
    enum class Route { Renamed, InPlace };
    struct Row {
        const char* name;
        bool rootOnly;     // needs root to set up
        bool nobodySaves;  // the file is nobody's, and nobody saves it
        bool hardLinked;
        bool acl;                    // the file has an ACL of its own (else only user.origin)
        const char* extraAttribute;  // set by root besides those
        FileOp fault;                // a refusal injected into the first such call, or Open for none
        int faultError;
        Route route;
    };
    const Row rows[] = {
        {"ACL and attribute, renamed", false, false, false, true, nullptr, FileOp::Open, 0, Route::Renamed},
        {"ACL and attribute, hard links: in place", false, false, true, true, nullptr, FileOp::Open, 0, Route::InPlace},
        {"trusted attribute, renamed", true, false, false, true, "trusted.tavro", FileOp::Open, 0, Route::Renamed},
        {"nobody's own file, renamed", true, true, false, true, nullptr, FileOp::Open, 0, Route::Renamed},
        {"nobody's file with a security attribute nobody may not set: in place", true, true, false, true,
         "security.tavro", FileOp::Open, 0, Route::InPlace},
        {"an attribute the new file refuses: in place", false, false, false, true, nullptr, FileOp::SetAttribute, EPERM,
         Route::InPlace},
        {"a file system without attributes for the new file: in place", false, false, false, true, nullptr,
         FileOp::SetAttribute, ENOTSUP, Route::InPlace},
        {"no ACL, none inherited from the folder: renamed", false, false, false, false, nullptr, FileOp::Open, 0,
         Route::Renamed},
        {"an inherited ACL that cannot be removed: in place", false, false, false, false, nullptr,
         FileOp::RemoveAttribute, EPERM, Route::InPlace},
    };
    // A default ACL on the folder: a new file inherits an entry the old file does not have.
    std::string acl = AccessAcl(0770, kDaemon, 4);
    ASSERT_EQ(::setxattr(folder.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    SetViewText(newText);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.rootOnly && !root)
            continue;
        std::string doc = folder.file("doc");
        ::unlink(doc.c_str());
        ::unlink(folder.file("other-name").c_str());
        WriteBytes(doc, oldBytes);
        ASSERT_EQ(::chmod(doc.c_str(), 0640), 0);
        // What the file inherited is not what it carries; the rows give it its own.
        ASSERT_EQ(::removexattr(doc.c_str(), "system.posix_acl_access"), 0);
        if (row.nobodySaves) {
            ASSERT_EQ(::chown(doc.c_str(), kNobody, kNobody), 0);
        }
        if (row.acl) {
            ASSERT_TRUE(GiveAclAndAttribute(doc, row.nobodySaves ? 4 : 6));
        } else {
            ASSERT_EQ(::setxattr(doc.c_str(), "user.origin", "keep-me", 7, 0), 0);
        }
        if (row.extraAttribute) {
            ASSERT_EQ(::setxattr(doc.c_str(), row.extraAttribute, "x", 1, 0), 0);
        }
        if (row.hardLinked) {
            ASSERT_EQ(::link(doc.c_str(), folder.file("other-name").c_str()), 0);
        }
        Attributes before = AttributesOf(doc);
        mode_t modeBefore = ModeOf(doc);
        Inode inodeBefore = InodeOf(doc);
        std::set<std::string> entriesBefore = folder.entries();

        FileFaults::Reset();
        if (row.faultError != 0)
            FileFaults::FailNth(row.fault, 1, row.faultError);
        ASSERT_EQ(SaveAs(row.nobodySaves, doc), 0);
        FileFaults::Reset();

        EXPECT_EQ(ReadBytes(doc), newBytes);
        EXPECT_EQ(AttributesOf(doc), before);
        EXPECT_EQ(ModeOf(doc), modeBefore);  // the group class did not gain what the mask had
        EXPECT_EQ(InodeOf(doc) == inodeBefore, row.route == Route::InPlace);
        EXPECT_EQ(folder.entries(), entriesBefore);
        if (root && row.acl && !row.nobodySaves) {
            int code = RunAsNobody([&] {
                int fd = ::open(doc.c_str(), O_WRONLY);
                return fd >= 0 ? 0 : 1;
            });
            EXPECT_EQ(code, 0) << "nobody may no longer write the file";
        }
    }
}

// The kernel clears the set-id bits when a file is written by anyone without the power to
// keep them; the owner puts them back. Another user's file keeps the kernel's clearing.
TEST_F(SaveMetadataTest, SetIdBitsStayAfterAnInPlaceWrite)
{
    const bool root = IsRoot();
    struct Row {
        const char* name;
        bool nobodyOwns;
        bool nobodySaves;
        mode_t mode;
        mode_t after;
    };
    const Row rows[] = {
        {"owner saves a setgid file", true, true, 02775, 02775},
        {"owner saves a setuid file", true, true, 04755, 04755},
        {"owner saves a setuid and setgid file", true, true, 06775, 06775},
        {"root saves another user's setuid file", true, false, 04755, 04755},
        {"another user saves a setgid file it may write", false, true, 02777, 00777},
    };
    SetViewText(newText);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!root && (!row.nobodyOwns || !row.nobodySaves))
            continue;
        std::string doc = folder.file("doc");
        ::unlink(doc.c_str());
        ::unlink(folder.file("other-name").c_str());
        WriteBytes(doc, oldBytes);
        if (root && row.nobodyOwns) {
            ASSERT_EQ(::chown(doc.c_str(), kNobody, kNobody), 0);
        }
        ASSERT_EQ(::chmod(doc.c_str(), row.mode), 0);
        ASSERT_EQ(::link(doc.c_str(), folder.file("other-name").c_str()), 0);  // in place
        Inode inodeBefore = InodeOf(doc);
        ASSERT_EQ(SaveAs(row.nobodySaves, doc), 0);
        EXPECT_EQ(ReadBytes(doc), newBytes);
        EXPECT_EQ(InodeOf(doc), inodeBefore);
        EXPECT_EQ(ModeOf(doc), row.after);
    }
}

// Root follows a link in a shared sticky folder (like /tmp) only where the kernel's
// protected-symlinks rule would: the link is root's own, or the folder owner's. A link that
// a user swapped in for their file, pointing at a file of root's, is refused and nothing is
// written. Elsewhere links are followed as ever.
TEST_F(SaveMetadataTest, LinksInSharedStickyFoldersAreFollowedOnlyAsTheKernelWould)
{
    if (!IsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    struct Row {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool nobodySaves;
        bool followed;
    };
    const Row rows[] = {
        {"a user's link in root's sticky shared folder", 01777, 0, kNobody, false, false},
        {"root's own link there", 01777, 0, 0, false, true},
        {"the folder owner's link in their sticky shared folder", 01777, kNobody, kNobody, false, true},
        {"a user's link in a shared folder that is not sticky", 0777, 0, kNobody, false, true},
        {"a user's link in a sticky folder that is not shared", 01755, kNobody, kNobody, false, true},
        {"nobody follows the folder owner's link", 01777, 0, 0, true, true},
        {"nobody follows nobody's own link", 01777, 0, kNobody, true, true},
        {"nobody refuses a third user's link", 01777, 0, kDaemon, true, false},
    };
    SetViewText(newText);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string pub = folder.file("pub" + std::to_string(index++));
        std::string secret = pub + "-target";
        ASSERT_EQ(::mkdir(pub.c_str(), 0755), 0);
        ASSERT_EQ(::chown(pub.c_str(), row.folderOwner, row.folderOwner), 0);
        ASSERT_EQ(::chmod(pub.c_str(), row.folderMode), 0);
        WriteBytes(secret, oldBytes);
        ASSERT_EQ(::chmod(secret.c_str(), 0666), 0);  // anyone could write it, were the link followed
        std::string note = pub + "/note.txt";
        ASSERT_EQ(::symlink(secret.c_str(), note.c_str()), 0);
        ASSERT_EQ(::lchown(note.c_str(), row.linkOwner, row.linkOwner), 0);
        Inode inodeBefore = InodeOf(secret);

        int result = SaveAs(row.nobodySaves, note);
        EXPECT_EQ(result, row.followed ? 0 : -1);
        EXPECT_EQ(ReadBytes(secret), row.followed ? newBytes : oldBytes);
        struct stat st {};
        ASSERT_EQ(::lstat(note.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));  // the link stays a link either way
        if (!row.followed) {
            EXPECT_EQ(InodeOf(secret), inodeBefore);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pub), std::filesystem::directory_iterator()), 1);
    }
}

// A target swapped for something else while the new text was written is not replaced: the
// save fails and what now stands there is left alone.
TEST_F(SaveMetadataTest, ATargetSwappedDuringTheSaveIsNotReplaced)
{
    struct Row {
        const char* name;
        bool existed;      // the target existed when the save began
        const char* swap;  // what happens to it before the close
    };
    const Row rows[] = {
        {"replaced by another file", true, "file"},
        {"replaced by a link", true, "link"},
        {"removed", true, "remove"},
        {"made by someone else meanwhile", false, "file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string doc = folder.file("doc");
        std::string elsewhere = folder.file("elsewhere");
        ::unlink(doc.c_str());
        WriteBytes(elsewhere, "elsewhere");
        if (row.existed)
            WriteBytes(doc, oldBytes);
        std::u16string wide = platform::FromHostBytes(doc);
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(h, newBytes.data(), DWORD(newBytes.size()), &written, nullptr));

        std::string swap = row.swap;
        ::unlink(doc.c_str());
        if (swap == "file") {
            WriteBytes(doc, "swapped in");
        } else if (swap == "link") {
            ASSERT_EQ(::symlink(elsewhere.c_str(), doc.c_str()), 0);
        }
        EXPECT_FALSE(CloseHandle(h));
        if (swap == "file") {
            EXPECT_EQ(ReadBytes(doc), "swapped in");
        } else if (swap == "link") {
            struct stat st {};
            ASSERT_EQ(::lstat(doc.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        } else {
            EXPECT_NE(::access(doc.c_str(), F_OK), 0);
        }
        EXPECT_EQ(ReadBytes(elsewhere), "elsewhere");
        std::set<std::string> expected{"elsewhere"};
        if (swap != "remove")
            expected.insert("doc");
        EXPECT_EQ(folder.entries(), expected);  // the new file is gone too
    }
}

}  // namespace
