// Shared helpers for the save tests: extended attributes and ACLs read and made raw (no ACL
// library), running a save as the unprivileged user nobody, and killing saves at random.
#pragma once

#include "support/storage_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace tavro_test {

constexpr uid_t kNobody = 65534;
constexpr uid_t kDaemon = 1;  // some user that is neither root nor nobody

struct Inode {
    dev_t device;
    ino_t inode;
    bool operator==(const Inode&) const = default;
};

inline Inode InodeOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return {st.st_dev, st.st_ino};
}

// Makes this process user (and group) uid, dropping every other group; false when it cannot.
inline bool StepDownTo(uid_t uid)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

// A file's extended attributes (its ACLs among them), name to raw value.
using Attributes = std::map<std::string, std::string>;

inline Attributes AttributesOf(const std::string& path)
{
    Attributes attributes;
    char names[4096];
    ssize_t length = ::llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t start = 0; start < length; start += ssize_t(std::strlen(names + start)) + 1) {
        char value[4096];
        ssize_t size = ::lgetxattr(path.c_str(), names + start, value, sizeof value);
        attributes[names + start] = std::string(value, size_t(std::max<ssize_t>(size, 0)));
    }
    return attributes;
}

// The raw value of an access ACL: the owner, group and others as in mode, plus one named
// user with perms (and the mask that lets them count), in the kernel's own layout.
inline std::string AccessAcl(mode_t mode, uid_t user, unsigned perms)
{
    std::string value;
    auto put = [&](uint32_t number, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            value.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    };
    auto entry = [&](uint16_t tag, unsigned entryPerms, uint32_t id) {
        put(tag, 2);
        put(entryPerms, 2);
        put(id, 4);
    };
    put(2, 4);                                    // version
    entry(0x01, (mode >> 6) & 7, ~0u);            // the owner
    entry(0x02, perms, user);                     // the named user
    entry(0x04, (mode >> 3) & 7, ~0u);            // the owning group
    entry(0x10, ((mode >> 3) & 7) | perms, ~0u);  // the mask
    entry(0x20, mode & 7, ~0u);                   // others
    return value;
}

// Gives path an ACL entry for nobody and a user attribute; false where the file system
// takes neither.
inline bool GiveAclAndAttribute(const std::string& path, unsigned nobodyPerms = 6)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    std::string acl = AccessAcl(st.st_mode, kNobody, nobodyPerms);
    return ::setxattr(path.c_str(), "user.origin", "keep-me", 7, 0) == 0 &&
           ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
}

// Whether files in folder take ACLs and user attributes.
inline bool AttributesSupported(const std::string& folder)
{
    std::string probe = folder + "/.attribute-probe";
    WriteBytes(probe, "");
    bool supported = GiveAclAndAttribute(probe);
    ::unlink(probe.c_str());
    return supported;
}

// Whether the process runs as root, who can step down to nobody.
inline bool IsRoot()
{
    return ::geteuid() == 0;
}

// Runs body in a child process as nobody (root steps down; anyone else stays who they
// are) and returns its exit code; 100 when the child could not step down.
inline int RunAsNobody(const std::function<int()>& body)
{
    return RunInChildForCode([&] {
        if (IsRoot() && !StepDownTo(kNobody))
            return 100;
        return body();
    });
}

// Sets or clears a folder's append-only flag; false where its file system has none.
inline bool SetAppendOnly(const std::string& path, bool on)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Names of the host calls, for the rows of the tables that fail or kill each in turn.
inline const char* OpName(platform::FileOp op)
{
    using platform::FileOp;
    switch (op) {
    case FileOp::Open:
        return "open";
    case FileOp::Create:
        return "create";
    case FileOp::Read:
        return "read";
    case FileOp::Write:
        return "write";
    case FileOp::Sync:
        return "flush";
    case FileOp::Close:
        return "close";
    case FileOp::Rename:
        return "rename";
    case FileOp::Truncate:
        return "truncate";
    case FileOp::Link:
        return "link";
    case FileOp::Stat:
        return "stat";
    case FileOp::ReadLink:
        return "readlink";
    case FileOp::Access:
        return "access";
    case FileOp::Chown:
        return "chown";
    case FileOp::Chmod:
        return "chmod";
    case FileOp::Unlink:
        return "unlink";
    case FileOp::Lock:
        return "lock";
    case FileOp::Duplicate:
        return "dup";
    case FileOp::ListAttributes:
        return "listxattr";
    case FileOp::GetAttribute:
        return "getxattr";
    case FileOp::SetAttribute:
        return "setxattr";
    case FileOp::RemoveAttribute:
        return "removexattr";
    case FileOp::Seek:
        return "seek";
    case FileOp::ListFolder:
        return "list folder";
    case FileOp::WorkingFolder:
        return "getcwd";
    case FileOp::Count:
        break;
    }
    return "?";
}

// Every kind of host call, in the order the enumeration lists them (a kind without a name
// above is a compiler warning).
inline std::vector<platform::FileOp> AllOps()
{
    std::vector<platform::FileOp> ops;
    for (int op = 0; op < static_cast<int>(platform::FileOp::Count); ++op)
        ops.push_back(static_cast<platform::FileOp>(op));
    return ops;
}

// Who saves, in the tests that run each case as root and as nobody in one run.
enum class Saver { Root, Nobody };
constexpr Saver kSavers[] = {Saver::Root, Saver::Nobody};

inline uid_t UidOf(Saver saver)
{
    return saver == Saver::Root ? 0 : kNobody;
}

inline const char* NameOf(Saver saver)
{
    return saver == Saver::Root ? "root saves" : "nobody saves";
}

// Whether this run can save as saver: nobody only when the suite runs as root.
inline bool CanRunAs(Saver saver)
{
    return saver == Saver::Root || ::geteuid() == 0;
}

// A new folder in parent that belongs to saver and that anyone may enter.
inline std::string NewFolderOf(const TempFolder& parent, Saver saver)
{
    static int made = 0;
    std::string path = parent.file("folder" + std::to_string(made++));
    EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(::chown(path.c_str(), UidOf(saver), UidOf(saver)), 0);
    return path;
}

// Writes path with bytes, owned by owner (and the owner's group) with mode.
inline void MakeFile(const std::string& path, const std::string& bytes, uid_t owner, mode_t mode)
{
    WriteBytes(path, bytes);
    ::chown(path.c_str(), owner, owner);
    ::chmod(path.c_str(), mode);
}

// What a save in a child does around its own steps.
struct SaveSteps {
    std::function<void()> before = {};   // in the child, as the saver, before the save (arms faults)
    std::function<void()> between = {};  // in this process, once the new text is written and
                                         // before the handle is closed
    std::function<void()> after = {};    // in the child, once the handle is closed
};

// A save's result in SaveBytes: 0 saved, -1 refused at the start, -2 failed at the close.
// -3 killed: it ended by SIGKILL (FileFaults::KillAtNth).
enum SaveResult { kSaved = 0, kRefused = -1, kFailedAtClose = -2, kKilled = -3, kNotRun = -100 };

// Saves bytes to path through the file API (CreateFileW with CREATE_ALWAYS, WriteFile,
// CloseHandle) as saver, in a child process.
inline int SaveBytes(Saver saver, const std::string& path, const std::string& bytes, const SaveSteps& steps = {})
{
    int toParent[2];
    int toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
        return kNotRun;
    pid_t pid = ::fork();
    if (pid < 0)
        return kNotRun;
    if (pid == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        if (saver == Saver::Nobody && !StepDownTo(kNobody))
            ::_exit(100);
        if (steps.before)
            steps.before();
        std::u16string wide = platform::FromHostBytes(path);
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            ::_exit(11);
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr))
            ::_exit(13);
        char byte = 'w';
        if (::write(toParent[1], &byte, 1) != 1 || ::read(toChild[0], &byte, 1) != 1)
            ::_exit(14);
        bool closed = CloseHandle(h);
        if (steps.after)
            steps.after();
        ::_exit(closed ? 0 : 12);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    char byte;
    if (::read(toParent[0], &byte, 1) == 1) {
        if (steps.between)
            steps.between();
        (void)!::write(toChild[1], &byte, 1);
    }
    ::close(toParent[0]);
    ::close(toChild[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return kKilled;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    switch (code) {
    case 0:
        return kSaved;
    case 11:
        return kRefused;
    case 12:
        return kFailedAtClose;
    default:
        ADD_FAILURE() << "the saving child ended with " << code;
        return kNotRun;
    }
}

// Whether saver may open path for reading, as the editor opens a file.
inline bool OpensAs(Saver saver, const std::string& path)
{
    return RunInChildForCode([&] {
               if (saver == Saver::Nobody && !StepDownTo(kNobody))
                   return 100;
               std::u16string wide = platform::FromHostBytes(path);
               HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
               if (h == INVALID_HANDLE_VALUE)
                   return 1;
               CloseHandle(h);
               return 0;
           }) == 0;
}

// Runs body as another user (daemon), in a child: the attacker on a shared machine. True
// when it did all it meant to.
inline bool AsAttacker(const std::function<bool()>& body)
{
    return RunInChildForCode([&] { return StepDownTo(kDaemon) && body() ? 0 : 1; }) == 0;
}

// Saves the view's text to path as nobody (root steps down in a child) or as this process,
// and returns the save's result.
inline int SaveAsUser(HWND hwndEdit, bool asNobody, const std::string& path)
{
    std::u16string wide = platform::FromHostBytes(path);
    if (!asNobody)
        return SaveTextFile(hwndEdit, wide.c_str());
    int code = RunAsNobody([&] { return SaveTextFile(hwndEdit, wide.c_str()) + 10; });
    EXPECT_NE(code, 100) << "could not step down to nobody";
    return code - 10;
}

// Saves textA and textB in turn to path in a child (as nobody when asked) and kills it
// with SIGKILL `delay` after it has finished `finishedFirst` saves. The child tells each save
// it finishes, so the clock starts after a fork that can take longer than a save (much
// longer under the sanitizers), and the kill lands inside a later save, with either text the
// last one written.
inline void KillWhileSaving(HWND hwndEdit, const std::string& path, const std::u16string& textA,
                            const std::u16string& textB, bool asNobody, int finishedFirst,
                            std::chrono::microseconds delay)
{
    std::u16string wide = platform::FromHostBytes(path);
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(saved[0]);
        if (asNobody && IsRoot() && !StepDownTo(kNobody))
            ::_exit(100);
        for (unsigned i = 0;; ++i) {
            SetWindowTextW(hwndEdit, (i % 2 ? textA : textB).c_str());
            if (SaveTextFile(hwndEdit, wide.c_str()) == 0)
                (void)!::write(saved[1], "s", 1);
        }
    }
    ::close(saved[1]);
    char byte;
    for (int finished = 0; finished < finishedFirst; ++finished)
        ASSERT_EQ(::read(saved[0], &byte, 1), 1);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(saved[0]);  // only now: a closed pipe would end the child with SIGPIPE
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// What the kill tests share: a folder in memory where possible (flushes cost nothing there,
// so the kills land all over a save rather than mostly inside a flush), two texts saved in
// turn, and kills spread over a few saves' time, whatever a save costs on this build (a
// sanitizer build saves several times slower).
struct KilledSaves {
    // seed: each test kills at its own, repeatable moments.
    KilledSaves(const TempFolder& fallback, unsigned seed)
        : fast(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fallback.path()), random(seed)
    {
    }

    // Saves B, A, B, A to doc (as nobody when asked) and spreads the kills' delays over the
    // time that took.
    void TimeFourSaves(HWND hwndEdit, bool asNobody)
    {
        auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i) {
            SetWindowTextW(hwndEdit, (i % 2 ? textA : textB).c_str());
            ASSERT_EQ(SaveAsUser(hwndEdit, asNobody, doc), 0);
        }
        auto fourSaves = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                               started);
        delayMicros = std::uniform_int_distribution<int>(0, int(std::max<int64_t>(3000, fourSaves.count())));
    }

    // One round: a child saving A and B in turn to doc, killed at a random moment once it
    // has finished one or two saves (by the round).
    void KillOnce(HWND hwndEdit, bool asNobody, int round)
    {
        KillWhileSaving(hwndEdit, doc, textA, textB, asNobody, 1 + round % 2,
                        std::chrono::microseconds(delayMicros(random)));
    }

    bool Whole(const std::string& bytes) const { return bytes == bytesA || bytes == bytesB; }

    TempFolder fast;
    std::string doc = fast.file("doc");  // the file the saves write
    // A is the shorter, so a save of A over B that is not cut to length shows.
    const std::u16string textA = std::u16string(50000, u'a');
    const std::u16string textB = std::u16string(30000, u'b') + std::u16string(30001, u'B');
    const std::string bytesA = std::string(50000, 'a');
    const std::string bytesB = std::string(30000, 'b') + std::string(30001, 'B');
    std::mt19937 random;
    std::uniform_int_distribution<int> delayMicros{0, 3000};
};

}  // namespace tavro_test
