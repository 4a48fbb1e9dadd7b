// The save algorithm behind a replacing handle (see safe_save.h).
//
// Begin (CreateFileW with CREATE_ALWAYS):
//   1. Follow symbolic links, a chain too, to the file they name: that file is replaced,
//      the links stay links.
//   2. An existing target must be a regular file that is writable: it has a write
//      permission bit (a read-only file is refused even for root, who could write it) and
//      this process may write it. Anything else (directory, FIFO, socket, device, a file
//      we may not write) is refused; nothing changes.
//   3. Normal case: create a new file in the target's folder, mode 0600, without a name
//      where the host allows it (else exclusively as .tavro-XXXXXX); the writes go there.
//      In-place case, for a file with several hard links (a new file would break the links),
//      a file whose owner or group a new file could not be given (another user's file we may
//      write), or in a folder where no new file may be made: open the target itself for
//      writing, without truncating it; the writes are collected in memory.
// Commit (CloseHandle, only if something was written and no write failed):
//   Normal: give the new file the old one's owner and group (where permitted) and mode, or
//      0666 less the umask for a new file; flush it to disk; name it if it has no name yet;
//      close it and check the close; rename it over the target; flush the folder so that
//      the rename itself is durable.
//   In place: read the old contents into memory; write the new contents over them from
//      offset 0; cut the file to the new length; flush; close. If any step fails, write the
//      old contents back and restore the old length.
// Abandon (any failure, or a handle closed without a write): remove the new file. The
//   target was never touched.
#include "kernel/safe_save.h"

#include "kernel/file_object.h"
#include "kernel/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

namespace platform {

namespace {

// As the host's own path resolution allows (Linux: 40).
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Follows symbolic links from path to the name of a file that is not a link (or does not
// exist yet: a dangling link is saved through, creating the file it names).
std::optional<std::string> ResolveLinks(std::string path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return path;
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return std::nullopt;
        }
        // Some file systems report no size for a link: grow until the text fits.
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n;
        while ((n = ::readlink(path.c_str(), link.data(), link.size())) >= 0 &&
               static_cast<size_t>(n) == link.size()) {
            if (link.size() > PATH_MAX) {
                errno = ENAMETOOLONG;
                return std::nullopt;
            }
            link.resize(link.size() * 2);
        }
        if (n < 0)
            return std::nullopt;
        std::string target(link.data(), static_cast<size_t>(n));
        if (target.empty()) {
            errno = ENOENT;
            return std::nullopt;
        }
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
}

// Whether a new file can be given the old one's owner and group: root can; anyone else
// only for a file of their own, in one of their own groups. Otherwise a replacement would
// hand another user's file (a shared one, writable by its group) to whoever saved it, and
// in a sticky folder (/tmp) the rename would be refused anyway.
bool CanKeepOwnership(const struct stat& file)
{
    uid_t self = ::geteuid();
    if (self == 0)
        return true;
    if (file.st_uid != self)
        return false;
    if (file.st_gid == ::getegid())
        return true;
    int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    count = count > 0 ? ::getgroups(count, groups.data()) : 0;
    return count > 0 && std::find(groups.begin(), groups.begin() + count, file.st_gid) != groups.begin() + count;
}

// Whether this process may write the existing file st describes, at path.
bool MayWrite(const std::string& path, const struct stat& st)
{
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;  // read-only for everyone: refused even though root could write it
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

mode_t CurrentUmask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool Fail(int error)
{
    SetLastErrorFromErrno(error);
    return false;
}

class ReplacingFile final : public FileObject {
public:
    // Normal case: writes go to the new file at tempPath, which replaces target on commit.
    ReplacingFile(std::string target, std::optional<struct stat> old, UniqueFd temp, std::string tempPath)
        : target_(std::move(target)), old_(old), newFile_(std::make_unique<DescriptorFile>(std::move(temp))),
          tempPath_(std::move(tempPath))
    {
    }
    // In-place case: writes collect in memory; targetFd is the target, open for writing.
    ReplacingFile(std::string target, struct stat old, UniqueFd targetFd)
        : target_(std::move(target)), old_(old), targetFd_(std::move(targetFd)),
          text_(std::make_unique<MemoryFile>())
    {
    }
    ~ReplacingFile() override
    {
        if (!closed_)
            Abandon();
    }

    bool Read(void*, size_t, size_t& done) override
    {
        done = 0;
        SetLastError(ERROR_ACCESS_DENIED);  // a replacing handle is write-only
        return false;
    }
    bool Write(const void* buffer, size_t count, size_t& done) override
    {
        written_ = true;
        return Check(Body().Write(buffer, count, done));
    }
    std::optional<uint64_t> Size() override { return Body().Size(); }
    std::optional<uint64_t> Seek(int64_t offset, int whence) override { return Body().Seek(offset, whence); }
    bool SetEnd() override { return Check(Body().SetEnd()); }
    bool Flush() override { return Check(Body().Flush()); }

    bool Close() override
    {
        closed_ = true;
        if (failed_ || !written_) {
            Abandon();
            SetLastError(failed_ ? failure_ : ERROR_CANCELLED);
            return false;
        }
        return newFile_ ? CommitNewFile() : CommitInPlace();
    }

private:
    FileObject& Body() { return newFile_ ? static_cast<FileObject&>(*newFile_) : *text_; }

    // A failed change poisons the handle: closing it then leaves the target as it was.
    bool Check(bool ok)
    {
        if (!ok && !failed_) {
            failed_ = true;
            failure_ = GetLastError();
        }
        return ok;
    }

    bool CommitNewFile()
    {
        int fd = newFile_->Fd();
        mode_t mode;
        if (old_) {
            // Owner and group where permitted; set-id bits only on a file whose owner we kept.
            bool ownerKept = ::fchown(fd, old_->st_uid, old_->st_gid) == 0;
            mode = old_->st_mode & 07777;
            if (!ownerKept)
                mode &= ~mode_t(S_ISUID | S_ISGID);
        } else {
            mode = 0666 & ~CurrentUmask();
        }
        if (::fchmod(fd, mode) != 0 || hostio::Sync(fd) != 0)
            return AbandonWith(errno);
        // A new file still without a name gets one only now that its text is complete.
        if (tempPath_.empty() && hostio::NameTemporary(fd, FolderOf(target_), tempPath_) != 0)
            return AbandonWith(errno);
        bool closed = newFile_->Close();  // a failed close may mean lost data (NFS, quotas)
        newFile_.reset();
        if (!closed) {
            DWORD error = GetLastError();
            Abandon();
            SetLastError(error);
            return false;
        }
        if (hostio::Rename(tempPath_, target_) != 0)
            return AbandonWith(errno);
        tempPath_.clear();
        // Best effort: after the rename the new text is the file and there is nothing to go
        // back to; a failed folder flush only leaves the rename's durability to the host.
        SyncFolder();
        return true;
    }

    bool CommitInPlace()
    {
        int fd = targetFd_.Get();
        struct stat now;
        if (::fstat(fd, &now) != 0)
            return Fail(errno);
        if (static_cast<uint64_t>(now.st_size) > kMaxInPlaceBytes)
            return Fail(EFBIG);
        size_t oldSize = static_cast<size_t>(now.st_size);
        std::vector<char> old;
        try {
            old.resize(oldSize);
        } catch (const std::exception&) {
            return Fail(ENOMEM);
        }
        if (hostio::Read(fd, old.data(), oldSize, 0) != oldSize)
            return Fail(errno != 0 ? errno : EIO);  // shrank under us: nothing written yet

        const std::vector<char>& text = text_->Bytes();
        // A second descriptor on the same open file, so the old contents can still be
        // written back if the close itself fails.
        UniqueFd spare(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!spare.Valid())
            return Fail(errno);
        auto restore = [&](int error) {
            int out = spare.Get();
            hostio::Write(out, old.data(), oldSize, 0);
            hostio::Truncate(out, static_cast<off_t>(oldSize));
            hostio::Sync(out);
            return Fail(error);
        };
        if (hostio::Write(fd, text.data(), text.size(), 0) != text.size())
            return restore(errno);
        if (oldSize > text.size() && hostio::Truncate(fd, static_cast<off_t>(text.size())) != 0)
            return restore(errno);
        if (hostio::Sync(fd) != 0)
            return restore(errno);
        if (hostio::Close(targetFd_.Release()) != 0)
            return restore(errno);
        return true;
    }

    bool AbandonWith(int error)
    {
        Abandon();
        return Fail(error);
    }

    // Drops the new text; the target is untouched.
    void Abandon()
    {
        newFile_.reset();
        targetFd_ = UniqueFd();
        if (!tempPath_.empty()) {
            ::unlink(tempPath_.c_str());
            tempPath_.clear();
        }
    }

    void SyncFolder()
    {
        int fd = hostio::Open(FolderOf(target_), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            hostio::Sync(fd);
            ::close(fd);
        }
    }

    std::string target_;
    std::optional<struct stat> old_;  // the file being replaced, if there was one
    std::unique_ptr<DescriptorFile> newFile_;  // normal case
    std::string tempPath_;  // normal case: its name once it has one, until renamed or removed
    UniqueFd targetFd_;  // in-place case
    std::unique_ptr<MemoryFile> text_;  // in-place case
    bool written_ = false;
    bool failed_ = false;
    DWORD failure_ = ERROR_SUCCESS;
    bool closed_ = false;
};

}  // namespace

std::unique_ptr<FileObject> BeginReplacement(const std::string& hostPath)
{
    std::optional<std::string> target = ResolveLinks(hostPath);
    if (!target) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    std::optional<struct stat> old;
    struct stat st;
    if (::lstat(target->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !MayWrite(*target, st)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        old = st;
    } else if (errno != ENOENT) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }

    bool inPlace = old && (old->st_nlink > 1 || !CanKeepOwnership(*old));
    if (!inPlace) {
        std::string tempPath;
        int fd = hostio::CreateTemporary(FolderOf(*target), tempPath);
        if (fd >= 0)
            return std::make_unique<ReplacingFile>(*target, old, UniqueFd(fd), tempPath);
        if (!old || (errno != EACCES && errno != EPERM)) {
            SetLastErrorFromErrno(errno);
            return nullptr;
        }
        inPlace = true;  // the folder takes no new file, but the file itself is writable
    }

    UniqueFd fd(hostio::Open(*target, O_RDWR | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    struct stat opened;
    if (::fstat(fd.Get(), &opened) != 0 || opened.st_dev != old->st_dev || opened.st_ino != old->st_ino) {
        SetLastError(ERROR_ACCESS_DENIED);  // replaced by something else since we looked
        return nullptr;
    }
    if (static_cast<uint64_t>(opened.st_size) > kMaxInPlaceBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return std::make_unique<ReplacingFile>(*target, opened, std::move(fd));
}

}  // namespace platform
