// In-place saves keep the old text in a flushed backup beside the file until the new text
// is on disk: a kill at any moment leaves the file whole or the backup whole, a file-size
// limit fails the save like any write error, and a save's leftovers are recognised and
// removed by the next save (never a live save's, never a backup before the new text is on
// disk).
#include "save_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

using namespace tavro_test;

namespace {

constexpr char kBackup[] = ".doc.tavro-backup";
constexpr char kNew[] = ".doc.tavro-new";

class SaveBackupTest : public StorageTest {
protected:
    int SaveAs(bool asNobody, const std::string& path) { return SaveAsUser(hwndEdit, asNobody, path); }
};

// Why the save writes in place, and who saves: a file with another hard link, saved by its
// owner; another user's file that nobody may write, in a folder that takes new files.
struct InPlaceCase {
    const char* name;
    bool rootOnly;
    bool hardLinked;
    bool nobodySaves;  // root's file, saved by nobody
};
const InPlaceCase kInPlaceCases[] = {
    {"a file with two hard links", false, true, false},
    {"another user's writable file", true, false, true},
};

// Prepares folder/doc for an in-place case with text, in a folder anyone may write.
void PrepareInPlace(const TempFolder& folder, const InPlaceCase& c, const std::string& text)
{
    ::chmod(folder.path().c_str(), 01777);
    WriteBytes(folder.file("doc"), text);
    ::chmod(folder.file("doc").c_str(), 0666);
    if (c.hardLinked)
        ::link(folder.file("doc").c_str(), folder.file("other-name").c_str());
}

// A child saves two texts in turn, over and over, in place, and is killed at random moments.
// Whenever it dies the file holds one whole text, or the backup beside it does; at most
// one hidden file is left, and the next save removes it. (More kills: --gtest_repeat.)
TEST_F(SaveBackupTest, AKilledInPlaceSaveLeavesAWholeFileOrAWholeBackup)
{
    KilledSaves kills(folder, 20240612);
    TempFolder& fast = kills.fast;
    constexpr int kRounds = 40;

    for (const InPlaceCase& c : kInPlaceCases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && !IsRoot())
            continue;
        for (const std::string& name : fast.entries())
            ::unlink(fast.file(name).c_str());
        PrepareInPlace(fast, c, kills.bytesA);
        std::set<std::string> documentNames = fast.entries();

        kills.TimeFourSaves(hwndEdit, c.nobodySaves);
        if (HasFatalFailure())
            return;
        int tornWithBackup = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            kills.KillOnce(hwndEdit, c.nobodySaves, round);
            if (HasFatalFailure())
                return;

            std::string now = ReadBytes(fast.file("doc"));
            std::set<std::string> hidden;
            for (const std::string& name : fast.entries())
                if (!documentNames.count(name))
                    hidden.insert(name);
            ASSERT_LE(hidden.size(), 1u);
            ASSERT_TRUE(hidden.empty() || *hidden.begin() == kBackup || *hidden.begin() == kNew) << *hidden.begin();
            if (!kills.Whole(now)) {
                ASSERT_TRUE(hidden.count(kBackup)) << "torn file of " << now.size() << " bytes without a backup";
                ASSERT_TRUE(kills.Whole(ReadBytes(fast.file(kBackup)))) << "torn file and torn backup";
                ++tornWithBackup;
            }
        }
        std::printf("%s: %d kills, %d left a torn file with a whole backup\n", c.name, kRounds, tornWithBackup);
        // The next save finishes and removes whatever the last kill left.
        SetViewText(kills.textB);
        ASSERT_EQ(SaveAs(c.nobodySaves, fast.file("doc")), 0);
        EXPECT_EQ(ReadBytes(fast.file("doc")), kills.bytesB);
        EXPECT_EQ(fast.entries(), documentNames);
    }
}

// Under a real file-size limit, with the limit's signal ignored, a save that would pass the
// limit fails like any write error and leaves the old file whole, with no backup or new file
// beside it: whether the new text or already the old one (as a backup) passes the limit.
TEST_F(SaveBackupTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
    constexpr rlim_t kLimit = 10240;
    struct Row {
        const char* name;
        size_t oldSize;
        size_t newSize;
        bool hardLinked;
        bool nobodySaves;
    };
    const Row rows[] = {
        {"in place, the new text passes the limit", 3000, 20000, true, false},
        {"in place, the old text is already past it", 20000, 30000, true, false},
        {"in place as nobody", 3000, 20000, true, true},
        {"new file and rename", 3000, 20000, false, false},
    };
    ::chmod(folder.path().c_str(), 0777);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.nobodySaves && !IsRoot())
            continue;
        for (const std::string& name : folder.entries())
            ::unlink(folder.file(name).c_str());
        std::string oldBytes(row.oldSize, 'o');
        oldBytes.back() = 'E';
        WriteBytes(folder.file("doc"), oldBytes);
        ::chmod(folder.file("doc").c_str(), 0666);
        if (row.nobodySaves) {
            ASSERT_EQ(::chown(folder.file("doc").c_str(), kNobody, kNobody), 0);
        }
        if (row.hardLinked) {
            ASSERT_EQ(::link(folder.file("doc").c_str(), folder.file("other-name").c_str()), 0);
        }
        std::set<std::string> entriesBefore = folder.entries();
        SetViewText(std::u16string(row.newSize, u'n'));
        std::u16string wide = platform::FromHostBytes(folder.file("doc"));

        int code = RunInChildForCode([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 100;
            if (row.nobodySaves && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                return 100;
            return SaveTextFile(hwndEdit, wide.c_str()) + 10;
        });
        ASSERT_NE(code, 100);
        EXPECT_LT(code - 10, 0) << "the save reported success";
        EXPECT_EQ(ReadBytes(folder.file("doc")), oldBytes);
        EXPECT_EQ(folder.entries(), entriesBefore);
    }
}

// A save recognises the hidden files a killed save of the same document left, by name:
// a new file it removes; a backup it keeps through its own write (the file beside it may
// be torn) and removes only once the new text is on disk. A live save's files, locked by
// it, are left alone and the save fails rather than race it.
TEST_F(SaveBackupTest, LeftoversOfAnInterruptedSaveAreRecognised)
{
    enum class Route { Renamed, InPlace };
    enum class Outcome { Saved, Failed };
    struct Row {
        const char* name;
        const char* leftover;
        Route route;
        bool locked;  // a live save holds it
        bool failWrite;  // the save's in-place write fails
        Outcome outcome;
        bool leftoverStays;
    };
    const Row rows[] = {
        {"a new file, renamed", kNew, Route::Renamed, false, false, Outcome::Saved, false},
        {"a new file, in place", kNew, Route::InPlace, false, false, Outcome::Saved, false},
        {"a backup, renamed", kBackup, Route::Renamed, false, false, Outcome::Saved, false},
        {"a backup, in place", kBackup, Route::InPlace, false, false, Outcome::Saved, false},
        {"a backup, in place, the write fails", kBackup, Route::InPlace, false, true, Outcome::Failed, true},
        {"a live save's backup, in place", kBackup, Route::InPlace, true, false, Outcome::Failed, true},
    };
    const std::string leftoverText = "the text before an interrupted save";
    const std::string tornText = "a torn text";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string& name : folder.entries())
            ::unlink(folder.file(name).c_str());
        WriteBytes(folder.file("doc"), tornText);
        if (row.route == Route::InPlace) {
            ASSERT_EQ(::link(folder.file("doc").c_str(), folder.file("other-name").c_str()), 0);
        }
        WriteBytes(folder.file(row.leftover), leftoverText);
        ::chmod(folder.file(row.leftover).c_str(), 0600);
        int holder = -1;
        if (row.locked) {
            holder = ::open(folder.file(row.leftover).c_str(), O_RDONLY);
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        }
        SetViewText(u"new");
        if (row.failWrite)
            platform::FileFaults::FailNth(platform::FileOp::Write, 1, EIO);
        int result = Save("doc");
        platform::FileFaults::Reset();
        if (holder >= 0)
            ::close(holder);

        EXPECT_EQ(result == 0, row.outcome == Outcome::Saved);
        EXPECT_EQ(ReadBytes(folder.file("doc")), row.outcome == Outcome::Saved ? "new" : tornText);
        std::set<std::string> expected{"doc"};
        if (row.route == Route::InPlace)
            expected.insert("other-name");
        if (row.leftoverStays)
            expected.insert(row.leftover);
        EXPECT_EQ(folder.entries(), expected);
        if (row.leftoverStays) {
            EXPECT_EQ(ReadBytes(folder.file(row.leftover)), leftoverText);  // never rewritten
        }
    }
}

// A name too long to take the hidden suffixes still gets hidden names of its own.
TEST_F(SaveBackupTest, LongNamesGetHiddenNamesOfTheirOwn)
{
    std::string name(250, 'x');
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "in place" : "renamed");
        for (const std::string& entry : folder.entries())
            ::unlink(folder.file(entry).c_str());
        WriteBytes(folder.file(name), "old");
        if (hardLinked) {
            ASSERT_EQ(::link(folder.file(name).c_str(), folder.file("other-name").c_str()), 0);
        }
        std::set<std::string> entriesBefore = folder.entries();
        SetViewText(u"new");
        ASSERT_EQ(Save(name), 0);
        EXPECT_EQ(ReadBytes(folder.file(name)), "new");
        EXPECT_EQ(folder.entries(), entriesBefore);
    }
}

}  // namespace
