// Host file calls with fault injection; see host_io.h.
#include "kernel/host_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr size_t kOpCount = static_cast<size_t>(FileOp::Count);

// Fires once: the countdown ends at 0, which is also the disarmed state.
struct ArmedFault {
    int remaining = 0;  // calls until it fires; 0 when disarmed
    int error = 0;
};

struct FaultState {
    std::array<int, kOpCount> calls{};
    std::array<ArmedFault, kOpCount> fail{};
    std::array<int, kOpCount> killAt{};  // calls until the process dies; 0 when disarmed
    ArmedFault shortWrite;
    int errorAfterShortWrite = 0;  // the write after a short one fails with this
};

// One state for the whole process, shared by the calls in hostio and by FileFaults.
FaultState& Faults()
{
    static FaultState state;
    return state;
}

// Counts a call of op; returns the error it must fail with, or 0 to go ahead.
int NextCall(FileOp op)
{
    FaultState& f = Faults();
    size_t i = static_cast<size_t>(op);
    ++f.calls[i];
    if (f.killAt[i] > 0 && --f.killAt[i] == 0)
        ::raise(SIGKILL);
    ArmedFault& armed = f.fail[i];
    if (armed.remaining > 0 && --armed.remaining == 0)
        return armed.error;
    return 0;
}

enum class WriteFault { None, Fail, Short };

// Decides the fate of one write attempt. An armed failure wins, then the error left by an earlier
// short write, then a new short write; the countdown for short writes moves only on attempts that
// pass the first two.
WriteFault NextWrite(int& error)
{
    FaultState& f = Faults();
    error = NextCall(FileOp::Write);
    if (error != 0)
        return WriteFault::Fail;
    if (f.errorAfterShortWrite != 0) {
        error = f.errorAfterShortWrite;
        f.errorAfterShortWrite = 0;
        return WriteFault::Fail;
    }
    if (f.shortWrite.remaining > 0 && --f.shortWrite.remaining == 0) {
        // Kept for the next attempt, so that some bytes land before the error, as on a disk that
        // fills up. With an error of 0 the next attempt goes ahead normally.
        f.errorAfterShortWrite = f.shortWrite.error;
        return WriteFault::Short;
    }
    return WriteFault::None;
}

// Runs a host call that may be faulted: fails with the injected error, or calls through.
template <class Call> int Guarded(FileOp op, Call call)
{
    if (int error = NextCall(op); error != 0) {
        errno = error;
        return -1;
    }
    return call();
}

}  // namespace

void FileFaults::Reset()
{
    // Clears the call counts as well as the armed faults, and an error still pending after a short
    // write.
    Faults() = FaultState{};
}

void FileFaults::FailNth(FileOp op, int n, int error)
{
    // n counts from this moment, not from the last Reset. Arming the same operation again replaces
    // the earlier fault, and an n of 0 disarms it.
    Faults().fail[static_cast<size_t>(op)] = ArmedFault{n, error};
}

void FileFaults::ShortWriteNth(int n, int error)
{
    Faults().shortWrite = ArmedFault{n, error};
}

void FileFaults::KillAtNth(FileOp op, int n)
{
    Faults().killAt[static_cast<size_t>(op)] = n;
}

int FileFaults::Calls(FileOp op)
{
    // Counts attempts, failed ones included, so a single hostio::Read or Write that loops can add
    // several.
    return Faults().calls[static_cast<size_t>(op)];
}

namespace hostio {
namespace {

// Retries a host call that an arriving signal interrupted.
template <class Call> auto Restarting(Call call)
{
    decltype(call()) r;
    do {
        r = call();
    } while (r < 0 && errno == EINTR);
    return r;
}

// Calls fill(buffer, size) with a growing buffer until the whole answer fits; fill returns
// the length of the answer or -1 with errno (ERANGE: too small).
template <class Fill> int ReadGrowing(std::string& out, size_t start, Fill fill)
{
    std::vector<char> buffer(start);
    for (;;) {
        ssize_t n = fill(buffer.data(), buffer.size());
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
            out.assign(buffer.data(), static_cast<size_t>(n));
            return 0;
        }
        if (n < 0 && errno != ERANGE)
            return -1;
        if (buffer.size() >= (size_t(1) << 24)) {
            errno = E2BIG;
            return -1;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

int Open(int folder, const std::string& name, int flags, mode_t mode)
{
    FileOp op = (flags & O_CREAT) ? FileOp::Create : FileOp::Open;
    return Guarded(op,
                   [&] { return Restarting([&] { return ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode); }); });
}

int CreateUnnamed(int folder)
{
    // An unnamed file is named later through /proc; without /proc it could not be.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd = Guarded(FileOp::Create, [&] { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
    // Refusals of the folder itself stand; a file system without unnamed files (or an older
    // kernel) answers one of these.
    if (fd < 0 && (errno == EISDIR || errno == EINVAL))
        errno = EOPNOTSUPP;
    return fd;
}

int CreateExclusive(int folder, const std::string& name)
{
    return Open(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
}

int LinkUnnamed(int fd, int folder, const std::string& name)
{
    std::string source = "/proc/self/fd/" + std::to_string(fd);
    return Guarded(FileOp::Link,
                   [&] { return ::linkat(AT_FDCWD, source.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW); });
}

// Reads until count bytes are in or nothing more comes. errno has a meaning only when the result
// is below count: 0 for end of file, otherwise the error. An offset of 0 or more leaves the file
// position alone; a negative one reads at that position and moves it.
size_t Read(int fd, void* buffer, size_t count, off_t offset)
{
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // Asked on every pass, so a fault can also strike after part of the data has arrived.
        if (int error = NextCall(FileOp::Read); error != 0) {
            errno = error;
            return done;
        }
        ssize_t n = offset >= 0 ? ::pread(fd, p + done, count - done, offset + static_cast<off_t>(done))
                                : ::read(fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done;
        }
        if (n == 0) {
            errno = 0;
            return done;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

// Goes on after partial writes until all is written or an attempt fails; a result below count
// means errno holds the reason. The offset works as in Read.
size_t Write(int fd, const void* buffer, size_t count, off_t offset)
{
    const auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    // A zero-byte write is still one call, so that its fault can be injected like any other.
    do {
        int error = 0;
        WriteFault fault = NextWrite(error);
        if (fault == WriteFault::Fail) {
            errno = error;
            return done;
        }
        size_t ask = count - done;
        // With ShortWriteNth(1, ENOSPC) a write of 100 bytes first puts down 50, then the second
        // pass fails and 50 is returned.
        if (fault == WriteFault::Short)
            ask /= 2;
        ssize_t n = offset >= 0 ? ::pwrite(fd, p + done, ask, offset + static_cast<off_t>(done))
                                : ::write(fd, p + done, ask);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done;
        }
        done += static_cast<size_t>(n);
        // The test of ask lets two cases through: a write of zero bytes, and a one-byte write that
        // a short fault has halved to 0, which then goes round again.
        if (n == 0 && ask > 0) {
            errno = EIO;  // no progress and no error: give up rather than spin
            return done;
        }
    } while (done < count);
    return done;
}

int Sync(int fd)
{
    return Guarded(FileOp::Sync, [&] { return ::fsync(fd); });
}

int Close(int fd)
{
    if (int error = NextCall(FileOp::Close); error != 0) {
        // The descriptor is released all the same, as a failed close(2) does on Linux.
        ::close(fd);
        errno = error;
        return -1;
    }
    // Not retried on EINTR: Linux has already released the number, and a second close could hit a
    // descriptor opened since.
    return ::close(fd);
}

int Rename(int folder, const std::string& from, const std::string& to, Replace replace)
{
    return Guarded(FileOp::Rename, [&] {
        if (replace == Replace::Yes)
            return ::renameat(folder, from.c_str(), folder, to.c_str());
        int r = ::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
        if (r == 0 || errno != EINVAL)
            return r;
        // A file system without the flag: look first. Only a process of the same user could
        // make the name in between, as the names are a save's own.
        struct stat st;
        if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
        return ::renameat(folder, from.c_str(), folder, to.c_str());
    });
}

int Truncate(int fd, off_t length)
{
    return Guarded(FileOp::Truncate, [&] { return Restarting([&] { return ::ftruncate(fd, length); }); });
}

int Lstat(int folder, const std::string& name, struct stat& st)
{
    return Guarded(FileOp::Stat, [&] { return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); });
}

int Stat(const std::string& path, struct stat& st)
{
    return Guarded(FileOp::Stat, [&] { return ::stat(path.c_str(), &st); });
}

int Fstat(int fd, struct stat& st)
{
    return Guarded(FileOp::Stat, [&] { return ::fstat(fd, &st); });
}

int Flags(int fd, FileFlags& flags)
{
    return Guarded(FileOp::Stat, [&] {
        struct statx sx {};
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) != 0)
            return -1;
        // An attribute the kernel or file system does not report reads as absent.
        auto has = [&](uint64_t attribute) {
            return (sx.stx_attributes_mask & attribute) && (sx.stx_attributes & attribute);
        };
        flags.mountRoot = has(STATX_ATTR_MOUNT_ROOT);
        flags.appendOnly = has(STATX_ATTR_APPEND);
        return 0;
    });
}

int ReadLink(int folder, const std::string& name, std::string& target)
{
    return Guarded(FileOp::ReadLink, [&] {
        // Some file systems report no size for a link, so the buffer grows until it fits.
        return ReadGrowing(target, 256, [&](char* buffer, size_t size) -> ssize_t {
            ssize_t n = ::readlinkat(folder, name.c_str(), buffer, size);
            if (n >= 0 && static_cast<size_t>(n) == size) {
                errno = ERANGE;
                return -1;
            }
            return n;
        });
    });
}

int AccessWrite(int folder, const std::string& name)
{
    return Guarded(FileOp::Access, [&] { return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS); });
}

int Chown(int fd, uid_t owner, gid_t group)
{
    return Guarded(FileOp::Chown, [&] { return ::fchown(fd, owner, group); });
}

int Chmod(int fd, mode_t mode)
{
    return Guarded(FileOp::Chmod, [&] { return ::fchmod(fd, mode); });
}

int Unlink(int folder, const std::string& name)
{
    return Guarded(FileOp::Unlink, [&] { return ::unlinkat(folder, name.c_str(), 0); });
}

int Lock(int fd)
{
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
    return Guarded(FileOp::Lock, [&] { return Restarting([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }); });
}

int Duplicate(int fd)
{
    // The copy shares the file position and any flock lock with fd, and such a lock lasts until
    // both are closed unless it is released explicitly.
    return Guarded(FileOp::Duplicate, [&] { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); });
}

int ListAttributes(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::string list;
    int r = Guarded(FileOp::ListAttributes, [&] {
        return ReadGrowing(list, 1024, [&](char* buffer, size_t size) { return ::flistxattr(fd, buffer, size); });
    });
    // A file system without extended attributes counts as a file that has none.
    if (r != 0)
        return errno == ENOTSUP ? 0 : -1;
    // The names follow one another, each ended by a zero.
    for (size_t start = 0; start < list.size();) {
        // For user.a and user.b the list is 14 bytes: the zeros are found at 6 and 13, and start
        // goes 0, 7, 14 and stops.
        size_t end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

int GetAttribute(int fd, const std::string& name, std::string& value)
{
    // The value keeps its exact length and may contain zeros. A missing attribute fails with
    // ENODATA, which ReadMetadata skips.
    return Guarded(FileOp::GetAttribute, [&] {
        return ReadGrowing(value, 256,
                           [&](char* buffer, size_t size) { return ::fgetxattr(fd, name.c_str(), buffer, size); });
    });
}

int SetAttribute(int fd, const std::string& name, const std::string& value)
{
    return Guarded(FileOp::SetAttribute, [&] { return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0); });
}

int RemoveAttribute(int fd, const std::string& name)
{
    return Guarded(FileOp::RemoveAttribute, [&] { return ::fremovexattr(fd, name.c_str()); });
}

off_t Seek(int fd, off_t offset, int whence)
{
    // Written out because Guarded returns int, which would cut off large positions.
    if (int error = NextCall(FileOp::Seek); error != 0) {
        errno = error;
        return -1;
    }
    return ::lseek(fd, offset, whence);
}

int ListFolder(const std::string& folder, std::vector<FolderEntryBytes>& entries)
{
    entries.clear();
    return Guarded(FileOp::ListFolder, [&] {
        struct Closer {
            void operator()(DIR* d) const { ::closedir(d); }
        };
        std::unique_ptr<DIR, Closer> dir(::opendir(folder.c_str()));
        if (!dir)
            return -1;
        while (dirent* entry = ::readdir(dir.get())) {
            std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat st;
            // Flags of 0 follow links, so a link to a folder counts as a folder. An entry that
            // cannot be examined, such as a dangling link, is still listed, as no folder.
            bool isFolder = ::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            entries.push_back({std::string(name), isFolder});
        }
        return 0;
    });
}

int ListNames(int folder, std::vector<std::string>& names)
{
    names.clear();
    return Guarded(FileOp::ListFolder, [&] {
        struct Closer {
            void operator()(DIR* d) const { ::closedir(d); }
        };
        // A descriptor of its own that may read, whatever kind folder is (O_PATH cannot).
        int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        std::unique_ptr<DIR, Closer> dir(::fdopendir(fd));
        if (!dir) {
            ::close(fd);
            return -1;
        }
        while (dirent* entry = ::readdir(dir.get())) {
            std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        return 0;
    });
}

int WorkingFolder(std::string& path)
{
    return Guarded(FileOp::WorkingFolder, [&] {
        return ReadGrowing(path, 256, [&](char* buffer, size_t size) -> ssize_t {
            if (::getcwd(buffer, size) == nullptr)
                return -1;  // ERANGE when it does not fit
            // getcwd returns a pointer, so the length ReadGrowing needs is measured here.
            return static_cast<ssize_t>(std::strlen(buffer));
        });
    });
}

}  // namespace hostio

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// Closes directly, past hostio::Close, so this close is neither counted nor faulted and its result
// is lost. Code that needs the result releases the descriptor and closes it itself, as
// DescriptorFile::Close does.
UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace platform
