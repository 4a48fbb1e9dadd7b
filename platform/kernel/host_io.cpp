// Host file calls with fault injection; see host_io.h.
#include "kernel/host_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr size_t kOpCount = static_cast<size_t>(FileOp::Link) + 1;

struct ArmedFault {
    int remaining = 0;  // calls until it fires; 0 when disarmed
    int error = 0;
};

struct FaultState {
    std::array<int, kOpCount> calls{};
    std::array<ArmedFault, kOpCount> fail{};
    ArmedFault shortWrite;
    int errorAfterShortWrite = 0;  // the write after a short one fails with this
};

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
    ArmedFault& armed = f.fail[i];
    if (armed.remaining > 0 && --armed.remaining == 0)
        return armed.error;
    return 0;
}

enum class WriteFault { None, Fail, Short };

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
        f.errorAfterShortWrite = f.shortWrite.error;
        return WriteFault::Short;
    }
    return WriteFault::None;
}

// Runs a host call that may be faulted: fails with the injected error, or calls through.
template <class Call>
int Guarded(FileOp op, Call call)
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
    Faults() = FaultState{};
}

void FileFaults::FailNth(FileOp op, int n, int error)
{
    Faults().fail[static_cast<size_t>(op)] = ArmedFault{n, error};
}

void FileFaults::ShortWriteNth(int n, int error)
{
    Faults().shortWrite = ArmedFault{n, error};
}

int FileFaults::Calls(FileOp op)
{
    return Faults().calls[static_cast<size_t>(op)];
}

namespace hostio {
namespace {

constexpr char kTemporaryPattern[] = ".tavro-XXXXXX";

std::string WithSlash(const std::string& folder)
{
    return folder.empty() || folder.back() != '/' ? folder + '/' : folder;
}

}  // namespace

int Open(const std::string& path, int flags, mode_t mode)
{
    FileOp op = (flags & O_CREAT) ? FileOp::Create : FileOp::Open;
    return Guarded(op, [&] {
        int fd;
        do {
            fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        return fd;
    });
}

int CreateTemporary(const std::string& folder, std::string& tempPath)
{
    tempPath.clear();
    // An unnamed file is named later through /proc; without /proc it could not be.
    if (::access("/proc/self/fd", X_OK) == 0) {
        int fd = Guarded(FileOp::Create,
                         [&] { return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
        // Refusals of the folder itself stand; a file system without unnamed files (or an
        // older kernel) gets a named one instead.
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return fd;
    }
    std::string pattern = WithSlash(folder) + kTemporaryPattern;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates with O_EXCL and mode 0600: nobody else sees the text before it is
    // complete, and an existing file is never opened by mistake.
    int fd = Guarded(FileOp::Create, [&] { return ::mkostemp(name.data(), O_CLOEXEC); });
    if (fd >= 0)
        tempPath.assign(name.data());
    return fd;
}

int NameTemporary(int fd, const std::string& folder, std::string& tempPath)
{
    if (int error = NextCall(FileOp::Link); error != 0) {
        errno = error;
        return -1;
    }
    std::string source = "/proc/self/fd/" + std::to_string(fd);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
            return -1;
        std::string name = WithSlash(folder) + kTemporaryPattern;
        for (size_t i = 0; i < sizeof random; ++i)
            name[name.size() - sizeof random + i] = kLetters[random[i] % (sizeof kLetters - 1)];
        // Exclusive like any creation: a name already there is never replaced.
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath = name;
            return 0;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

size_t Read(int fd, void* buffer, size_t count, off_t offset)
{
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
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
    return ::close(fd);
}

int Rename(const std::string& from, const std::string& to)
{
    return Guarded(FileOp::Rename, [&] { return ::rename(from.c_str(), to.c_str()); });
}

int Truncate(int fd, off_t length)
{
    return Guarded(FileOp::Truncate, [&] {
        int r;
        do {
            r = ::ftruncate(fd, length);
        } while (r < 0 && errno == EINTR);
        return r;
    });
}

}  // namespace hostio

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace platform
