// In-place saves keep the old text in a flushed backup beside the file until the new text
// is on disk: a kill at any moment leaves the file whole or the backup whole, a file-size
// limit fails the save like any write error, and a save's leftovers are recognised and
// removed by the next save (never a live save's, never a backup before the new text is on
// disk).
#include "save_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace tavro_test;
using platform::FileFaults;
using platform::FileOp;

namespace {

constexpr char kBackup[] = ".doc.tavro-backup";
constexpr char kNew[] = ".doc.tavro-new";

class SaveBackupTest : public StorageTest {
protected:
    int SaveAs(bool asNobody, const std::string& path) { return SaveAsUser(hwndEdit, asNobody, path); }
};

// Why the save writes in place, who saves, and what stands beside the file.
enum class InPlaceSetup {
    HardLinked,      // a file with a second name
    OtherUsersFile,  // root's file that nobody may write, saved by nobody
    StaleBackup,     // hard-linked, with a backup of the saver's own from long ago beside it
    PlantedBackup,   // hard-linked, with another user's file at the backup's name
    MountPoint,      // a file bind-mounted over the document
    AppendOnly,      // in a folder that gives no name up
};
struct InPlaceCase {
    const char* name;
    InPlaceSetup setup;
    Saver saver;
};
const InPlaceCase kInPlaceCases[] = {
    {"a file with two hard links, root saves", InPlaceSetup::HardLinked, Saver::Root},
    {"a file with two hard links, nobody saves", InPlaceSetup::HardLinked, Saver::Nobody},
    {"another user's writable file", InPlaceSetup::OtherUsersFile, Saver::Nobody},
    {"a stale backup beside it, root saves", InPlaceSetup::StaleBackup, Saver::Root},
    {"a stale backup beside it, nobody saves", InPlaceSetup::StaleBackup, Saver::Nobody},
    {"a backup planted by another user, root saves", InPlaceSetup::PlantedBackup, Saver::Root},
    {"a backup planted by another user, nobody saves", InPlaceSetup::PlantedBackup, Saver::Nobody},
    {"a mount point, root saves", InPlaceSetup::MountPoint, Saver::Root},
    {"a mount point, nobody saves", InPlaceSetup::MountPoint, Saver::Nobody},
    {"an append-only folder, root saves", InPlaceSetup::AppendOnly, Saver::Root},
    {"an append-only folder, nobody saves", InPlaceSetup::AppendOnly, Saver::Nobody},
};
const std::string kStaleText = "a text from long ago, which no save of this run wrote\n";

// A whole copy of a text among the save's own backups in folder: a file at a backup name,
// the saver's, holding one of the two texts.
bool HasWholeBackup(const std::string& folder, const KilledSaves& kills, uid_t saver)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        struct stat st {};
        if (name.rfind(kBackup, 0) == 0 && ::lstat(entry.path().c_str(), &st) == 0 && st.st_uid == saver &&
            S_ISREG(st.st_mode) && kills.Whole(ReadBytes(entry.path().string())))
            return true;
    }
    return false;
}

// A child saves two texts in turn, over and over, in place, and is killed at random moments.
// Whenever it dies the file holds one whole text, or a backup of the saver's beside it holds
// the whole text the file had when the killed save began: never a stale backup's text or a
// planted one's. Nothing but the save's own hidden names is left, and the next save removes
// them (but for the two an append-only folder keeps). (More kills: --gtest_repeat.)
TEST_F(SaveBackupTest, AKilledInPlaceSaveLeavesAWholeFileOrAWholeBackup)
{
    KilledSaves kills(folder, 20240612);
    TempFolder& fast = kills.fast;
    constexpr int kRounds = 100;
    // The mount point's case needs a mount namespace of this test's own.
    const bool mounts = IsRoot() && ::unshare(CLONE_NEWNS) == 0 &&
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    ASSERT_EQ(::chmod(fast.path().c_str(), 01777), 0);  // shared and sticky, as /tmp is

    int index = 0;
    for (const InPlaceCase& c : kInPlaceCases) {
        SCOPED_TRACE(c.name);
        bool needsRoot = c.saver == Saver::Nobody || c.setup != InPlaceSetup::HardLinked;
        if ((needsRoot && !IsRoot()) || (c.setup == InPlaceSetup::MountPoint && !mounts))
            continue;
        uid_t saver = UidOf(c.saver);
        std::string sub = fast.file("case" + std::to_string(index++));
        ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(sub.c_str(), c.setup == InPlaceSetup::AppendOnly ? 0755 : 01777), 0);
        ASSERT_EQ(::chown(sub.c_str(), c.setup == InPlaceSetup::AppendOnly ? saver : 0, 0), 0);
        std::string doc = sub + "/doc";
        MakeFile(doc, kills.bytesA, c.setup == InPlaceSetup::OtherUsersFile ? 0 : saver, 0666);
        switch (c.setup) {
        case InPlaceSetup::HardLinked:
        case InPlaceSetup::StaleBackup:
        case InPlaceSetup::PlantedBackup:
            ASSERT_EQ(::link(doc.c_str(), (sub + "/other-name").c_str()), 0);
            break;
        case InPlaceSetup::MountPoint:
            MakeFile(sub + "/source", kills.bytesA, saver, 0666);
            ASSERT_EQ(::mount((sub + "/source").c_str(), doc.c_str(), nullptr, MS_BIND, nullptr), 0);
            break;
        case InPlaceSetup::AppendOnly:
            if (!SetAppendOnly(sub, true)) {
                std::printf("%s: skipped, no append-only folders on this file system\n", c.name);
                continue;
            }
            break;
        case InPlaceSetup::OtherUsersFile:
            break;
        }
        if (c.setup == InPlaceSetup::PlantedBackup) {
            ASSERT_TRUE(AsAttacker([&] {
                WriteBytes(sub + "/" + kBackup, kills.bytesB);  // a whole text, but not the saver's
                return ::chmod((sub + "/" + kBackup).c_str(), 0644) == 0;
            }));
        }
        auto plantStale = [&] {
            if (c.setup == InPlaceSetup::StaleBackup && ::access((sub + "/" + kBackup).c_str(), F_OK) != 0)
                MakeFile(sub + "/" + kBackup, kStaleText, saver, 0600);
        };
        plantStale();
        std::set<std::string> documentNames;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            documentNames.insert(entry.path().filename().string());

        kills.doc = doc;
        kills.TimeFourSaves(hwndEdit, c.saver == Saver::Nobody);
        if (HasFatalFailure())
            return;
        int tornWithBackup = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            plantStale();
            kills.KillOnce(hwndEdit, c.saver == Saver::Nobody, round);
            if (HasFatalFailure())
                return;

            std::string now = ReadBytes(doc);
            for (const auto& entry : std::filesystem::directory_iterator(sub)) {
                std::string name = entry.path().filename().string();
                ASSERT_TRUE(documentNames.count(name) || name.rfind(kBackup, 0) == 0 || name.rfind(kNew, 0) == 0)
                    << name;
            }
            if (!kills.Whole(now)) {
                ASSERT_TRUE(HasWholeBackup(sub, kills, saver))
                    << "a torn file of " << now.size() << " bytes without a whole backup of the saver's";
                ++tornWithBackup;
            }
        }
        std::printf("%s: %d kills, %d left a torn file with a whole backup\n", c.name, kRounds, tornWithBackup);
        // The next save finishes and removes whatever the kills left.
        SetViewText(kills.textB);
        ASSERT_EQ(SaveAsUser(hwndEdit, c.saver == Saver::Nobody, doc), 0);
        EXPECT_EQ(ReadBytes(doc), kills.bytesB);
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            if (!documentNames.count(entry.path().filename().string()))
                left.insert(entry.path().filename().string());
        if (c.setup == InPlaceSetup::AppendOnly) {
            EXPECT_LE(left.size(), 2u);  // the two backups the saves there take turns with
            EXPECT_TRUE(SetAppendOnly(sub, false));
        } else if (c.setup == InPlaceSetup::StaleBackup) {
            EXPECT_EQ(left, std::set<std::string>{});
            EXPECT_NE(::access((sub + "/" + kBackup).c_str(), F_OK), 0) << "the stale backup outlived a whole save";
        } else {
            EXPECT_EQ(left, std::set<std::string>{});
        }
        if (c.setup == InPlaceSetup::MountPoint) {
            EXPECT_EQ(::umount(doc.c_str()), 0);
        }
    }
}

// A save killed at each of its steps in turn (every host call of every kind): the file
// holds its old or its new text, whole, or a backup of the saver's own beside it holds the
// old text; only the save's own hidden names are left, and the next save removes them (an
// append-only folder keeps two backups, which the save there rewrites the older of).
TEST_F(SaveBackupTest, AKillAtEveryStepLeavesAWholeFileOrAWholeBackup)
{
    enum class Setup { Renamed, HardLinked, StaleBackup, PlantedBackup, AppendOnly };
    struct Case {
        const char* name;
        Setup setup;
    };
    const Case cases[] = {
        {"renamed", Setup::Renamed},
        {"in place, hard-linked", Setup::HardLinked},
        {"in place, a stale backup beside it", Setup::StaleBackup},
        {"in place, a backup planted by another user", Setup::PlantedBackup},
        {"in place, an append-only folder", Setup::AppendOnly},
    };
    const std::string oldText = std::string(3000, 'o') + "\n";
    const std::string newText = "the new text\n";
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    int index = 0;
    for (Saver saver : kSavers) {
        if (!CanRunAs(saver))
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(NameOf(saver)) + ", " + c.name);
            if (!IsRoot() && c.setup != Setup::Renamed && c.setup != Setup::HardLinked)
                continue;
            std::string sub = folder.file("case" + std::to_string(index++));
            std::string doc = sub + "/doc";
            ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
            ASSERT_EQ(::chmod(sub.c_str(), 01777), 0);
            auto prepare = [&] {
                SetAppendOnly(sub, false);
                for (const auto& entry : std::filesystem::directory_iterator(sub))
                    ::unlink(entry.path().c_str());
                MakeFile(doc, oldText, UidOf(saver), 0644);
                if (c.setup != Setup::Renamed && c.setup != Setup::AppendOnly)
                    ::link(doc.c_str(), (sub + "/other-name").c_str());
                if (c.setup == Setup::StaleBackup)
                    MakeFile(sub + "/" + kBackup, "stale", UidOf(saver), 0600);
                if (c.setup == Setup::AppendOnly) {
                    // The two backups saves there take turns with, the older to be rewritten.
                    MakeFile(sub + "/" + kBackup, "the older backup", UidOf(saver), 0600);
                    MakeFile(sub + "/" + kBackup + "-x3Fq9a", "the newer backup", UidOf(saver), 0600);
                    struct timespec older[2] = {{1000, 0}, {1000, 0}};
                    ::utimensat(AT_FDCWD, (sub + "/" + kBackup).c_str(), older, 0);
                }
                if (c.setup == Setup::PlantedBackup) {
                    EXPECT_TRUE(AsAttacker([&] {
                        WriteBytes(sub + "/" + kBackup, oldText);  // the right text, but not the saver's
                        return true;
                    }));
                }
                return c.setup != Setup::AppendOnly || SetAppendOnly(sub, true);
            };
            if (!prepare()) {
                SetAppendOnly(sub, false);
                continue;  // no append-only folders on this file system
            }
            std::set<std::string> documentNames;
            for (const auto& entry : std::filesystem::directory_iterator(sub))
                documentNames.insert(entry.path().filename().string());
            // The steps: every call of every kind that a whole save makes.
            std::vector<std::pair<FileOp, int>> steps;
            ASSERT_TRUE(prepare());
            int counts[2];
            ASSERT_EQ(::pipe(counts), 0);
            auto tell = [&] {
                for (FileOp op : AllOps()) {
                    int calls = FileFaults::Calls(op);
                    (void)!::write(counts[1], &calls, sizeof calls);
                }
            };
            ASSERT_EQ(SaveBytes(saver, doc, newText, {.before = [] { FileFaults::Reset(); }, .after = tell}), kSaved);
            ::close(counts[1]);
            for (FileOp op : AllOps()) {
                int calls = 0;
                ASSERT_EQ(::read(counts[0], &calls, sizeof calls), ssize_t(sizeof calls));
                for (int n = 1; n <= calls; ++n)
                    steps.push_back({op, n});
            }
            ::close(counts[0]);
            int killed = 0;
            for (const auto& [op, n] : steps) {
                SCOPED_TRACE(std::string("killed at ") + OpName(op) + " #" + std::to_string(n));
                ASSERT_TRUE(prepare());
                int result = SaveBytes(saver, doc, newText, {.before = [op = op, n = n] {
                                           FileFaults::Reset();
                                           FileFaults::KillAtNth(op, n);
                                       }});
                ASSERT_TRUE(result == kKilled || result == kSaved) << result;
                killed += result == kKilled;
                std::string now = ReadBytes(doc);
                bool wholeCopy = false;
                for (const auto& entry : std::filesystem::directory_iterator(sub)) {
                    std::string name = entry.path().filename().string();
                    ASSERT_TRUE(documentNames.count(name) || name.rfind(kBackup, 0) == 0 || name.rfind(kNew, 0) == 0)
                        << name;
                    struct stat st {};
                    ::lstat(entry.path().c_str(), &st);
                    wholeCopy = wholeCopy || (name.rfind(kBackup, 0) == 0 && st.st_uid == UidOf(saver) &&
                                              ReadBytes(entry.path().string()) == oldText);
                }
                if (now != oldText && now != newText) {
                    ASSERT_TRUE(wholeCopy) << "a torn file of " << now.size() << " bytes and no whole backup";
                }
                // The next save finishes and clears what this one left.
                ASSERT_EQ(SaveBytes(saver, doc, "after\n"), kSaved);
                EXPECT_EQ(ReadBytes(doc), "after\n");
                std::set<std::string> left;
                for (const auto& entry : std::filesystem::directory_iterator(sub))
                    if (!documentNames.count(entry.path().filename().string()))
                        left.insert(entry.path().filename().string());
                EXPECT_EQ(left, std::set<std::string>{});
            }
            std::printf("%s, %s: killed at %d of %zu steps\n", NameOf(saver), c.name, killed, steps.size());
            EXPECT_GT(killed, 20);
            SetAppendOnly(sub, false);
        }
    }
}

// Every in-place save makes a backup of its own of the bytes the file held when it began:
// one an earlier save left (a crash just after its write, or a removal that failed) is
// never taken for it, and stays until a whole new text is in place. A disk that fills
// during the write, and again while the old text is put back, leaves the file torn: the
// text it held when that save began is then beside it, whole.
TEST_F(SaveBackupTest, EveryInPlaceSaveMakesItsOwnBackup)
{
    const std::string v0 = "version 0, which an earlier save backed up\n";
    const std::string v1 = "version 1, saved whole; its save died before removing its backup\n";
    const std::string v2 = std::string(4000, '2') + "\n";
    const std::string v3 = "version 3\n";
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    for (Saver saver : kSavers) {
        SCOPED_TRACE(NameOf(saver));
        if (!CanRunAs(saver))
            continue;
        std::string sub = NewFolderOf(folder, saver);
        std::string doc = sub + "/doc";
        MakeFile(doc, v0, UidOf(saver), 0644);
        ASSERT_EQ(::link(doc.c_str(), (sub + "/other-name").c_str()), 0);

        // A removal of the backup that fails is tried again before the save ends.
        ASSERT_EQ(SaveBytes(saver, doc, v1, {.before = [] { FileFaults::FailNth(FileOp::Unlink, 1, EIO); }}), kSaved);
        EXPECT_EQ(ReadBytes(doc), v1);
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"doc", "other-name"}));

        // What a crash right after that save would have left: the v0 backup.
        MakeFile(sub + "/" + kBackup, v0, UidOf(saver), 0600);
        // Write calls: 1 the backup, 2 the text (cut short), 3 its rest (the disk is full),
        // 4 putting v1 back (it fails too).
        auto fillTheDisk = [] {
            FileFaults::ShortWriteNth(2, ENOSPC);
            FileFaults::FailNth(FileOp::Write, 4, EIO);
        };
        EXPECT_EQ(SaveBytes(saver, doc, v2, {.before = fillTheDisk}), kFailedAtClose);
        std::string torn = ReadBytes(doc);
        EXPECT_NE(torn, v1);
        EXPECT_NE(torn, v2);
        std::map<std::string, std::string> backups;
        for (const auto& entry : std::filesystem::directory_iterator(sub)) {
            std::string name = entry.path().filename().string();
            if (name != "doc" && name != "other-name")
                backups[name] = ReadBytes(entry.path().string());
        }
        EXPECT_EQ(backups[kBackup], v0);  // the earlier one, kept
        bool v1Kept = false;
        for (const auto& [name, bytes] : backups) {
            EXPECT_EQ(name.rfind(kBackup, 0), 0u) << name;
            v1Kept = v1Kept || (bytes == v1 && name != kBackup);
        }
        EXPECT_TRUE(v1Kept) << "no backup of this save's own holds what the file held";

        // A whole save removes them all.
        ASSERT_EQ(SaveBytes(saver, doc, v3), kSaved);
        EXPECT_EQ(ReadBytes(sub + "/other-name"), v3);
        names.clear();
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"doc", "other-name"}));
    }
}

// Two saves of one file under two of its names never interleave: while one writes it in
// place, a save under the other name fails and changes nothing; then it may save.
TEST_F(SaveBackupTest, OneFileHasOneWriterWhateverItsName)
{
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    for (Saver saver : kSavers) {
        SCOPED_TRACE(NameOf(saver));
        if (!CanRunAs(saver))
            continue;
        std::string sub = NewFolderOf(folder, saver);
        std::string first = sub + "/first-name";
        std::string second = sub + "/second-name";
        MakeFile(first, "the old text\n", UidOf(saver), 0644);
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        const std::string textA = std::string(5000, 'A');
        const std::string textB = std::string(3000, 'B');

        EXPECT_EQ(SaveBytes(saver, first, textA,
                            {.between =
                                 [&] {
                                     EXPECT_EQ(SaveBytes(saver, second, textB), kRefused);
                                     EXPECT_EQ(ReadBytes(first), "the old text\n");
                                 }}),
                  kSaved);
        EXPECT_EQ(ReadBytes(second), textA);
        EXPECT_EQ(SaveBytes(saver, second, textB), kSaved);
        EXPECT_EQ(ReadBytes(first), textB);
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
            struct rlimit limit {
                kLimit, kLimit
            };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 100;
            if (row.nobodySaves && !StepDownTo(kNobody))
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
        bool locked;     // a live save holds it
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
