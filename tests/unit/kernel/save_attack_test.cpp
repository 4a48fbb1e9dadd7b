// Another user on a shared machine can neither steer a save nor fake or block one. Each
// attack is set up by a third user (daemon) in a sticky shared folder, on the kernel's
// default of no protected symlinks, so the editor's own rules are what hold; each case runs
// with root and with nobody as the one who saves.
#include "save_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

using namespace tavro_test;

namespace {

constexpr char kNew[] = ".doc.tavro-new";
constexpr char kBackup[] = ".doc.tavro-backup";
const std::string kSaversText = "the saver's own text\n";
const std::string kPrivateText = "the saver's private text\n";
const std::string kNewBytes = "the new text, longer than the one before it\n";

class SaveAttackTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        if (!IsRoot())
            GTEST_SKIP() << "only root can set up files of three users";
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    }

    // A fresh case folder with a sticky folder everyone may write in it, as /tmp is.
    std::string NewCase()
    {
        std::string base = folder.file("case" + std::to_string(cases_++));
        EXPECT_EQ(::mkdir(base.c_str(), 0755), 0);
        EXPECT_EQ(::mkdir((base + "/shared").c_str(), 0755), 0);
        EXPECT_EQ(::chmod((base + "/shared").c_str(), 01777), 0);
        return base;
    }

    static std::set<std::string> EntriesOf(const std::string& path)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    int cases_ = 0;
};

enum class Route { Renamed, InPlace };

// The attacker owns a folder on the path to the saver's file, in the shared folder. They
// rename it away and put a link to a folder of the saver's in its place, before the save or
// while it is under way. The saver's private file is never written; a save that began
// before the swap lands in the folder it checked, and opening refuses the link too.
TEST_F(SaveAttackTest, AFolderOnThePathSwappedForALinkLeadsNowhere)
{
    enum class When { BeforeTheSave, DuringTheSave };
    struct Row {
        const char* name;
        When when;
        Route route;
    };
    const Row rows[] = {
        {"swapped before the save, renamed", When::BeforeTheSave, Route::Renamed},
        {"swapped before the save, in place", When::BeforeTheSave, Route::InPlace},
        {"swapped during the save, renamed", When::DuringTheSave, Route::Renamed},
        {"swapped during the save, in place", When::DuringTheSave, Route::InPlace},
    };
    for (Saver saver : kSavers) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(NameOf(saver)) + ", " + row.name);
            std::string base = NewCase();
            std::string userdir = base + "/shared/userdir";
            std::string away = base + "/shared/userdir-away";
            std::string priv = base + "/private";
            ASSERT_TRUE(
                AsAttacker([&] { return ::mkdir(userdir.c_str(), 0777) == 0 && ::chmod(userdir.c_str(), 0777) == 0; }));
            std::string doc = userdir + "/doc.txt";
            MakeFile(doc, kSaversText, UidOf(saver), 0644);
            if (row.route == Route::InPlace) {
                ASSERT_EQ(::link(doc.c_str(), (userdir + "/second-name.txt").c_str()), 0);
            }
            ASSERT_EQ(::mkdir(priv.c_str(), 0700), 0);
            ASSERT_EQ(::chown(priv.c_str(), UidOf(saver), UidOf(saver)), 0);
            std::string secret = priv + "/doc.txt";
            MakeFile(secret, kPrivateText, UidOf(saver), 0600);
            Inode secretBefore = InodeOf(secret);
            auto swap = [&] {
                EXPECT_TRUE(AsAttacker([&] {
                    return ::rename(userdir.c_str(), away.c_str()) == 0 &&
                           ::symlink(priv.c_str(), userdir.c_str()) == 0;
                }));
            };

            if (row.when == When::BeforeTheSave) {
                swap();
                EXPECT_FALSE(OpensAs(saver, doc));
                EXPECT_EQ(SaveBytes(saver, doc, kNewBytes), kRefused);
                EXPECT_EQ(ReadBytes(away + "/doc.txt"), kSaversText);
            } else {
                EXPECT_EQ(SaveBytes(saver, doc, kNewBytes, {.between = swap}), kSaved);
                EXPECT_EQ(ReadBytes(away + "/doc.txt"), kNewBytes);  // where the save began
            }
            EXPECT_EQ(ReadBytes(secret), kPrivateText);
            EXPECT_EQ(InodeOf(secret), secretBefore);
            EXPECT_EQ(EntriesOf(priv), std::set<std::string>{"doc.txt"});
        }
    }
}

// Whatever the attacker plants at the hidden names of the saver's document, the save takes
// names of its own and succeeds, again and again; the planted thing is never written,
// read, locked, removed or followed, and nothing of the save's is left beside it.
TEST_F(SaveAttackTest, NothingPlantedAtAHiddenNameFakesOrBlocksASave)
{
    enum class Plant { OtherUsersFile, LinkToTheSaversFile, Fifo, Folder, LockedFile, SecondNameOfTheSaversFile };
    struct Planted {
        const char* name;
        Plant plant;
    };
    const Planted plants[] = {
        {"another user's file", Plant::OtherUsersFile},
        {"a link to a file of the saver's", Plant::LinkToTheSaversFile},
        {"a FIFO", Plant::Fifo},
        {"a folder", Plant::Folder},
        {"another user's file, locked", Plant::LockedFile},
        // Anyone may make one where protected hard links are off; here root makes it.
        {"a second name of a file of the saver's", Plant::SecondNameOfTheSaversFile},
    };
    const std::string attackerText = "ATTACKER TEXT: rm -rf ~\n";
    for (Saver saver : kSavers) {
        for (const Planted& planted : plants) {
            for (const char* hidden : {kNew, kBackup}) {
                for (Route route : {Route::Renamed, Route::InPlace}) {
                    SCOPED_TRACE(std::string(NameOf(saver)) + ", " + planted.name + " at " + hidden +
                                 (route == Route::InPlace ? ", in place" : ", renamed"));
                    std::string base = NewCase();
                    std::string shared = base + "/shared";
                    std::string doc = shared + "/doc";
                    std::string trap = shared + "/" + hidden;
                    std::string victim = base + "/victim";
                    MakeFile(doc, kSaversText, UidOf(saver), 0644);
                    if (route == Route::InPlace) {
                        ASSERT_EQ(::link(doc.c_str(), (shared + "/other-name").c_str()), 0);
                    }
                    MakeFile(victim, kPrivateText, UidOf(saver), 0600);
                    int holder = -1;
                    switch (planted.plant) {
                    case Plant::OtherUsersFile:
                    case Plant::LockedFile:
                        ASSERT_TRUE(AsAttacker([&] {
                            WriteBytes(trap, attackerText);
                            return ::chmod(trap.c_str(), 0644) == 0;
                        }));
                        break;
                    case Plant::LinkToTheSaversFile:
                        ASSERT_TRUE(AsAttacker([&] { return ::symlink(victim.c_str(), trap.c_str()) == 0; }));
                        break;
                    case Plant::Fifo:
                        ASSERT_TRUE(AsAttacker([&] { return ::mkfifo(trap.c_str(), 0666) == 0; }));
                        break;
                    case Plant::Folder:
                        ASSERT_TRUE(AsAttacker([&] { return ::mkdir(trap.c_str(), 0777) == 0; }));
                        break;
                    case Plant::SecondNameOfTheSaversFile:
                        ASSERT_EQ(::link(victim.c_str(), trap.c_str()), 0);
                        break;
                    }
                    if (planted.plant == Plant::LockedFile) {
                        holder = ::open(trap.c_str(), O_RDONLY);
                        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
                    }
                    struct stat trapBefore {};
                    ASSERT_EQ(::lstat(trap.c_str(), &trapBefore), 0);
                    std::string trapText = S_ISREG(trapBefore.st_mode) ? ReadBytes(trap) : "";
                    std::set<std::string> entriesBefore = EntriesOf(shared);

                    for (int save = 0; save < 2; ++save) {
                        SCOPED_TRACE("save " + std::to_string(save + 1));
                        std::string text = kNewBytes + std::to_string(save);
                        ASSERT_EQ(SaveBytes(saver, doc, text), kSaved);
                        EXPECT_EQ(ReadBytes(doc), text);
                        if (route == Route::InPlace) {
                            EXPECT_EQ(ReadBytes(shared + "/other-name"), text);
                        }
                        struct stat trapAfter {};
                        ASSERT_EQ(::lstat(trap.c_str(), &trapAfter), 0);
                        EXPECT_EQ(trapAfter.st_ino, trapBefore.st_ino);
                        EXPECT_EQ(trapAfter.st_mode, trapBefore.st_mode);
                        if (S_ISREG(trapBefore.st_mode)) {
                            EXPECT_EQ(ReadBytes(trap), trapText);
                        }
                        EXPECT_EQ(ReadBytes(victim), kPrivateText);
                        EXPECT_EQ(EntriesOf(shared), entriesBefore);
                    }
                    if (holder >= 0)
                        ::close(holder);
                }
            }
        }
    }
}

}  // namespace
