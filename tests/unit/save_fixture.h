// Shared helpers for the save tests: extended attributes and ACLs read and made raw (no ACL
// library), running a save as the unprivileged user nobody, and killing saves at random.
#pragma once

#include "storage_fixture.h"

#include <grp.h>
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

#include "support/child_process.h"

namespace tavro_test {

constexpr uid_t kNobody = 65534;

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
    put(2, 4);  // version
    entry(0x01, (mode >> 6) & 7, ~0u);  // the owner
    entry(0x02, perms, user);  // the named user
    entry(0x04, (mode >> 3) & 7, ~0u);  // the owning group
    entry(0x10, ((mode >> 3) & 7) | perms, ~0u);  // the mask
    entry(0x20, mode & 7, ~0u);  // others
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
        if (IsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 100;
        return body();
    });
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
        if (asNobody && IsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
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

    // Saves B, A, B, A to fast/doc (as nobody when asked) and spreads the kills' delays over
    // the time that took.
    void TimeFourSaves(HWND hwndEdit, bool asNobody)
    {
        auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; ++i) {
            SetWindowTextW(hwndEdit, (i % 2 ? textA : textB).c_str());
            ASSERT_EQ(SaveAsUser(hwndEdit, asNobody, fast.file("doc")), 0);
        }
        auto fourSaves =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        delayMicros = std::uniform_int_distribution<int>(0, int(std::max<int64_t>(3000, fourSaves.count())));
    }

    // One round: a child saving A and B in turn to fast/doc, killed at a random moment once
    // it has finished one or two saves (by the round).
    void KillOnce(HWND hwndEdit, bool asNobody, int round)
    {
        KillWhileSaving(hwndEdit, fast.file("doc"), textA, textB, asNobody, 1 + round % 2,
                        std::chrono::microseconds(delayMicros(random)));
    }

    bool Whole(const std::string& bytes) const { return bytes == bytesA || bytes == bytesB; }

    TempFolder fast;
    // A is the shorter, so a save of A over B that is not cut to length shows.
    const std::u16string textA = std::u16string(50000, u'a');
    const std::u16string textB = std::u16string(30000, u'b') + std::u16string(30001, u'B');
    const std::string bytesA = std::string(50000, 'a');
    const std::string bytesB = std::string(30000, 'b') + std::string(30001, 'B');
    std::mt19937 random;
    std::uniform_int_distribution<int> delayMicros{0, 3000};
};

}  // namespace tavro_test
