// Which way a file is saved, and the files that cannot be renamed over: a file mounted over
// another (as /etc/hosts is in containers) and a file in an append-only folder are written
// in place, and a save leaves nothing there that no later save can remove.
#include "save_fixture.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "kernel/safe_save.h"

using namespace tavro_test;
using platform::SaveFacts;
using platform::SaveRoute;

namespace {

TEST(SaveRouteTest, TheFactsOfAFileDecideItsRoute)
{
    struct Row {
        const char* name;
        SaveFacts facts;
        SaveRoute route;
    };
    const Row rows[] = {
        {"an ordinary file", {}, SaveRoute::NewFile},
        {"a file with two links", {.hardLinked = true}, SaveRoute::InPlaceWithBackup},
        {"another user's file", {.ownershipKept = false}, SaveRoute::InPlaceWithBackup},
        {"a mount point", {.mountPoint = true}, SaveRoute::InPlaceWithBackup},
        {"in an append-only folder", {.folderAppendOnly = true}, SaveRoute::InPlaceReusingBackups},
        {"a mount point in an append-only folder",
         {.mountPoint = true, .folderAppendOnly = true},
         SaveRoute::InPlaceReusingBackups},
        {"hard-linked, another user's, in an append-only folder",
         {.hardLinked = true, .ownershipKept = false, .folderAppendOnly = true},
         SaveRoute::InPlaceReusingBackups},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::PlanSaveRoute(row.facts), row.route) << row.name;
}

class SaveRoutesTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        if (!IsRoot())
            GTEST_SKIP() << "only root can mount files and make folders append-only";
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    }
};

// A file bind-mounted over another is saved in place, through the mount, by root and by
// nobody: the save neither fails (a rename over a mount point is refused) nor leaves a file.
TEST_F(SaveRoutesTest, AMountPointIsWrittenInPlace)
{
    // A mount namespace of this test's own, so nothing stays mounted whatever happens.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    for (Saver saver : kSavers) {
        SCOPED_TRACE(NameOf(saver));
        std::string sub = NewFolderOf(folder, saver);
        std::string source = sub + "/source";
        std::string doc = sub + "/doc";
        MakeFile(source, "the old text, longer than the new\n", UidOf(saver), 0644);
        MakeFile(doc, "", UidOf(saver), 0644);
        ASSERT_EQ(::mount(source.c_str(), doc.c_str(), nullptr, MS_BIND, nullptr), 0);
        for (const std::string text : {"the first new text\n", "the second\n"}) {
            EXPECT_EQ(SaveBytes(saver, doc, text), kSaved);
            EXPECT_EQ(ReadBytes(doc), text);
            EXPECT_EQ(ReadBytes(source), text);  // the same file, seen through the mount
            std::set<std::string> entries;
            for (const auto& entry : std::filesystem::directory_iterator(sub))
                entries.insert(entry.path().filename().string());
            EXPECT_EQ(entries, (std::set<std::string>{"source", "doc"}));
        }
        EXPECT_EQ(::umount(doc.c_str()), 0);
    }
}

// In a folder that takes new names but gives none up, a file is written in place, and its
// backups are two files that the saves take turns to rewrite; a new document is made at its
// name. Nothing else is ever left there.
TEST_F(SaveRoutesTest, AnAppendOnlyFolderIsWrittenInPlaceWithTwoBackupsAtMost)
{
    for (Saver saver : kSavers) {
        SCOPED_TRACE(NameOf(saver));
        std::string sub = NewFolderOf(folder, saver);
        std::string doc = sub + "/doc";
        MakeFile(doc, "the old text\n", UidOf(saver), 0644);
        if (!SetAppendOnly(sub, true))
            GTEST_SKIP() << "the temporary folder's file system has no append-only folders";
        std::set<std::string> backups;
        for (int save = 0; save < 5; ++save) {
            SCOPED_TRACE("save " + std::to_string(save + 1));
            std::string text = "text " + std::to_string(save) + "\n";
            EXPECT_EQ(SaveBytes(saver, doc, text), kSaved);
            EXPECT_EQ(ReadBytes(doc), text);
            std::set<std::string> entries;
            for (const auto& entry : std::filesystem::directory_iterator(sub))
                entries.insert(entry.path().filename().string());
            entries.erase("doc");
            EXPECT_EQ(entries.size(), size_t(std::min(save + 1, 2)));
            for (const std::string& name : entries) {
                EXPECT_EQ(name.rfind(".doc.tavro-backup", 0), 0u) << name;
                backups.insert(name);
            }
        }
        EXPECT_EQ(backups.size(), 2u);  // the same two, rewritten in turn
        EXPECT_EQ(SaveBytes(saver, sub + "/new-document", "a new document\n"), kSaved);
        EXPECT_EQ(ReadBytes(sub + "/new-document"), "a new document\n");
        ASSERT_TRUE(SetAppendOnly(sub, false));
    }
}

}  // namespace
