// The save algorithm behind a replacing handle (see safe_save.h).
//
// Begin (CreateFileW with CREATE_ALWAYS):
//   1. Follow symbolic links, a chain too, to the file they name: that file is replaced,
//      the links stay links. In a sticky folder that everyone may write (/tmp), a link is
//      followed only when it belongs to this process's user or to the folder's owner, as
//      the kernel's protected-symlinks rule has it: otherwise anyone could point a name
//      there at a file of ours.
//   2. An existing target must be a regular file that is writable: it has a write
//      permission bit (a read-only file is refused even for root, who could write it) and
//      this process may write it. Anything else (directory, FIFO, socket, device, a file
//      we may not write) is refused; nothing changes. The target is opened without
//      following a link and must be the very file that was checked; its owner, mode and
//      extended attributes (ACLs among them) are read from that descriptor.
//   3. Normal case: create a new file in the target's folder, without a name where the host
//      allows it (else exclusively as .NAME.tavro-new), and try giving it the old file's
//      metadata; the writes go there.
//      In-place case: a file with several hard links (a new file would break the links),
//      a file whose owner or group a new file could not be given (another user's file we may
//      write), a file whose metadata a new file cannot be given (an attribute this process
//      may not set, a file system without them), or a folder where no new file may be
//      made: open the target itself for writing, without truncating it; the writes are
//      collected in memory.
// Commit (CloseHandle, only if something was written and no write failed):
//   Normal: give the new file the old one's metadata (the writes cleared what a write
//      clears: set-id bits, file capabilities), or 0666 less the umask for a new file;
//      flush it to disk; name it .NAME.tavro-new if it has no name yet; close it and check
//      the close; check that the target is still the file that was checked; rename the new
//      file over it; flush the folder so that the rename itself is durable.
//   In place: read the old contents into memory; keep them in a backup beside the file,
//      .NAME.tavro-backup, flushed to disk (file and folder) before the first byte of the
//      target changes, wherever the folder takes a new file; write the new contents over
//      the old from offset 0; cut the file to the new length; put back the set-id bits and
//      file capabilities the write cleared, where we may; flush; close; remove the backup.
//      If any step fails, write the old contents back and restore the old length.
// Abandon (any failure, or a handle closed without a write): remove the new file. The
//   target was never touched.
//
// A save's own files beside the document have names made from the document's, so a later
// save knows them: .NAME.tavro-new (a new text, or a backup being made, before it is
// complete: never the only copy of anything) and .NAME.tavro-backup (the whole old text of
// an in-place save that was interrupted). A save holds an exclusive lock on each while it
// uses it. Another save that finds one locked leaves it alone and fails rather than race
// it; one that finds it unlocked knows its save died: a new file it removes, a backup it
// keeps until its own new text is on disk, and only then removes. A backup found is never
// rewritten: the file beside it may be torn, and the backup the only whole copy.
#include "kernel/safe_save.h"

#include "kernel/file_metadata.h"
#include "kernel/file_object.h"
#include "kernel/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace platform {

namespace {

// As the host's own path resolution allows (Linux: 40).
constexpr int kMaxLinkHops = 40;
// The longest name a folder entry may have on the usual file systems.
constexpr size_t kMaxNameBytes = 255;
constexpr char kNewSuffix[] = ".tavro-new";
constexpr char kBackupSuffix[] = ".tavro-backup";

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The hidden name beside target for one of its save's own files: ".NAME" + suffix. A name
// too long for that keeps its start and gains a hash of the whole, so that it stays the
// document's own.
std::string HiddenPath(const std::string& target, const char* suffix)
{
    size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    if (1 + name.size() + std::char_traits<char>::length(suffix) > kMaxNameBytes) {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (unsigned char byte : name)
            hash = (hash ^ byte) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        name = name.substr(0, 200) + "~" + hex;
    }
    return folder + "." + name + suffix;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The kernel's protected-symlinks rule, applied whether or not the host enforces it: in a
// sticky folder that everyone may write, follow only a link of our own user (the effective
// user, which is the file-system user here) or of the folder's owner.
bool MayFollow(const std::string& link, const struct stat& linkStat)
{
    struct stat folder;
    if (hostio::Stat(FolderOf(link), folder) != 0)
        return false;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && linkStat.st_uid != ::geteuid() && linkStat.st_uid != folder.st_uid) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Follows symbolic links from path to the name of a file that is not a link (or does not
// exist yet: a dangling link is saved through, creating the file it names).
std::optional<std::string> ResolveLinks(std::string path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (hostio::Lstat(path, st) != 0)
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return path;
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return std::nullopt;
        }
        std::string target;
        if (!MayFollow(path, st) || hostio::ReadLink(path, target) != 0)
            return std::nullopt;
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
    return hostio::AccessWrite(path) == 0;
}

// Opens the file at path, never through a link and never blocking on a FIFO, and only if
// it is still the file expected.
UniqueFd OpenChecked(const std::string& path, int flags, const struct stat& expected)
{
    UniqueFd fd(hostio::Open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid())
        return fd;
    struct stat opened;
    if (hostio::Fstat(fd.Get(), opened) != 0)
        return UniqueFd();
    if (!SameFile(opened, expected)) {
        errno = EACCES;  // replaced by something else since we looked
        return UniqueFd();
    }
    return fd;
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

// The save's lock on one of its own files. A file system without locks leaves the
// hidden names unguarded against a second editor; the identity checks still hold.
bool TakeLock(int fd)
{
    return hostio::Lock(fd) == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
}

// One of a save's own files beside the document, locked by it. path is empty while the
// file has no name.
struct HiddenFile {
    UniqueFd fd;
    std::string path;
};

// Whether the leftover at path (if any) is a dead save's: it is then opened and locked by
// the returned descriptor. An invalid descriptor with errno 0 means nothing is there;
// EBUSY, that a live save holds it (or that this process may not open it to tell).
UniqueFd ClaimLeftover(const std::string& path)
{
    UniqueFd fd(hostio::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) {
        if (errno == ENOENT)
            errno = 0;
        else
            errno = EBUSY;
        return fd;
    }
    struct stat st;
    if (hostio::Fstat(fd.Get(), st) != 0 || !S_ISREG(st.st_mode) || !TakeLock(fd.Get())) {
        errno = EBUSY;
        return UniqueFd();
    }
    return fd;
}

// Removes the name path if it still names the open file fd.
bool RemoveName(const std::string& path, int fd)
{
    struct stat named;
    struct stat held;
    return hostio::Lstat(path, named) == 0 && hostio::Fstat(fd, held) == 0 && SameFile(named, held) &&
           hostio::Unlink(path) == 0;
}

// Removes what a dead save left at path; true when nothing is there any more.
bool RemoveLeftover(const std::string& path)
{
    UniqueFd leftover = ClaimLeftover(path);
    if (!leftover.Valid())
        return errno == 0;
    return RemoveName(path, leftover.Get());
}

// Creates a save's own file in the target's folder, locked: unnamed where the host
// allows, else at newPath (removing a dead save's leftover there first).
std::optional<HiddenFile> CreateHiddenFile(const std::string& folder, const std::string& newPath)
{
    HiddenFile file;
    file.fd = UniqueFd(hostio::CreateUnnamed(folder));
    if (!file.fd.Valid()) {
        if (errno != EOPNOTSUPP)
            return std::nullopt;
        file.fd = UniqueFd(hostio::CreateExclusive(newPath));
        if (!file.fd.Valid() && errno == EEXIST && RemoveLeftover(newPath))
            file.fd = UniqueFd(hostio::CreateExclusive(newPath));
        if (!file.fd.Valid())
            return std::nullopt;
        file.path = newPath;
    }
    // A lock we cannot take on a file nobody else has seen is a lock the host does not have.
    if (!TakeLock(file.fd.Get())) {
        int error = errno;
        if (!file.path.empty())
            hostio::Unlink(file.path);
        errno = error;
        return std::nullopt;
    }
    return file;
}

enum class Leftover { Remove, Keep };

// Gives a save's own file the name path, now that its text is complete and flushed: an
// unnamed one is linked there exclusively, a named one renamed there. A dead save's file
// already at path is removed first only where that is allowed.
bool NameHiddenFile(HiddenFile& file, const std::string& path, Leftover leftover)
{
    if (file.path.empty()) {
        int linked = hostio::LinkUnnamed(file.fd.Get(), path);
        if (linked != 0 && errno == EEXIST && leftover == Leftover::Remove && RemoveLeftover(path))
            linked = hostio::LinkUnnamed(file.fd.Get(), path);
        if (linked != 0) {
            if (errno == EEXIST)
                errno = EBUSY;
            return false;
        }
    } else if (file.path != path && hostio::Rename(file.path, path) != 0) {
        return false;
    }
    file.path = path;
    return true;
}

// Removes the save's own file, if it has a name.
void Discard(HiddenFile& file)
{
    if (!file.path.empty())
        RemoveName(file.path, file.fd.Get());
    file = HiddenFile();
}

int SyncFolder(const std::string& folder)
{
    UniqueFd fd(hostio::Open(folder, O_RDONLY | O_DIRECTORY));
    return fd.Valid() ? hostio::Sync(fd.Get()) : -1;
}

class ReplacingFile final : public FileObject {
public:
    // Normal case: writes go to body, a second descriptor on newFile, which replaces target
    // on commit. old is the file being replaced, if there is one, and oldFd that file, open:
    // held until the rename so that its inode number cannot pass to a file swapped in. newFile's
    // own descriptor keeps the save's lock until the rename, whatever becomes of body.
    ReplacingFile(std::string target, std::optional<FileMetadata> old, UniqueFd oldFd, HiddenFile newFile,
                  UniqueFd body)
        : target_(std::move(target)), old_(std::move(old)), targetFd_(std::move(oldFd)),
          newName_(std::move(newFile)), newFile_(std::make_unique<DescriptorFile>(std::move(body)))
    {
    }
    // In-place case: writes collect in memory; targetFd is the target, open for writing.
    ReplacingFile(std::string target, FileMetadata old, UniqueFd targetFd, bool backupPossible)
        : target_(std::move(target)), old_(std::move(old)), targetFd_(std::move(targetFd)),
          text_(std::make_unique<MemoryFile>()), backupPossible_(backupPossible)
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
        bool given = old_ ? GiveMetadata(fd, *old_, old_->st.st_mode & 07777)
                          : hostio::Chmod(fd, 0666 & ~CurrentUmask()) == 0;
        if (!given || hostio::Sync(fd) != 0)
            return AbandonWith(errno);
        // A new file still without a name gets one only now that its text is complete.
        if (!NameHiddenFile(newName_, HiddenPath(target_, kNewSuffix), Leftover::Remove))
            return AbandonWith(errno);
        bool closed = newFile_->Close();  // a failed close may mean lost data (NFS, quotas)
        newFile_.reset();
        if (!closed) {
            DWORD error = GetLastError();
            Abandon();
            SetLastError(error);
            return false;
        }
        // The target must still be the file that was checked (or still be missing). What is
        // left is the moment between this look and the rename: a file swapped in then is
        // replaced, never written, as rename(2) neither follows nor opens what it replaces.
        struct stat now;
        if (hostio::Lstat(target_, now) == 0) {
            if (!old_ || !SameFile(now, old_->st))
                return AbandonWith(EBUSY);
        } else if (old_ || errno != ENOENT) {
            return AbandonWith(old_ && errno == ENOENT ? EBUSY : errno);
        }
        if (hostio::Rename(newName_.path, target_) != 0)
            return AbandonWith(errno);
        newName_ = HiddenFile();
        // Best effort from here: after the rename the new text is the file and there is
        // nothing to go back to. A failed folder flush only leaves the rename's durability
        // to the host; a backup an interrupted save left is no longer needed once it is.
        if (SyncFolder(FolderOf(target_)) == 0)
            RemoveLeftover(HiddenPath(target_, kBackupSuffix));
        return true;
    }

    // Keeps old (the file's whole old text) in a backup beside the file, on disk before the
    // file changes; or holds the backup an interrupted save left. The backup then stays
    // locked in backup_. True also where the folder takes no new file: there is no backup.
    bool KeepBackup(const std::vector<char>& old)
    {
        std::string backupPath = HiddenPath(target_, kBackupSuffix);
        UniqueFd found = ClaimLeftover(backupPath);
        if (found.Valid()) {
            backup_ = HiddenFile{std::move(found), backupPath};
            backupAdopted_ = true;
            return true;
        }
        if (errno != 0)
            return false;
        std::optional<HiddenFile> made = CreateHiddenFile(FolderOf(target_), HiddenPath(target_, kNewSuffix));
        if (!made)
            return errno == EACCES || errno == EPERM || errno == EROFS;  // no place for one
        backup_ = std::move(*made);
        if (hostio::Write(backup_.fd.Get(), old.data(), old.size(), 0) != old.size() ||
            hostio::Sync(backup_.fd.Get()) != 0 || !NameHiddenFile(backup_, backupPath, Leftover::Keep) ||
            SyncFolder(FolderOf(target_)) != 0) {
            int error = errno;
            Discard(backup_);
            errno = error;
            return false;
        }
        return true;
    }

    // Puts back what a write by this process cleared: the set-id bits (where it is the
    // owner; the kernel clears them for anyone without the power to keep them) and file
    // capabilities (where it may set them). Best effort: the text is written either way.
    void RestorePrivileges(int fd)
    {
        const struct stat& st = old_->st;
        if ((st.st_mode & (S_ISUID | S_ISGID)) && st.st_uid == ::geteuid())
            (void)hostio::Chmod(fd, st.st_mode & 07777);
        for (const auto& [name, value] : old_->attributes) {
            if (name == "security.capability")
                (void)hostio::SetAttribute(fd, name, value);
        }
    }

    bool CommitInPlace()
    {
        int fd = targetFd_.Get();
        struct stat now;
        if (hostio::Fstat(fd, now) != 0)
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
        if (backupPossible_ && !KeepBackup(old))
            return Fail(errno);

        const std::vector<char>& text = text_->Bytes();
        // A second descriptor on the same open file, so the old contents can still be
        // written back if the close itself fails.
        UniqueFd spare(hostio::Duplicate(fd));
        if (!spare.Valid())
            return DropBackupAndFail(errno);
        auto restore = [&](int error) {
            int out = spare.Get();
            bool whole = hostio::Write(out, old.data(), oldSize, 0) == oldSize &&
                         hostio::Truncate(out, static_cast<off_t>(oldSize)) == 0 && hostio::Sync(out) == 0;
            // A backup is the only whole copy of the old text where it could not be put back.
            if (whole)
                return DropBackupAndFail(error);
            backup_ = HiddenFile();
            return Fail(error);
        };
        if (hostio::Write(fd, text.data(), text.size(), 0) != text.size())
            return restore(errno);
        if (oldSize > text.size() && hostio::Truncate(fd, static_cast<off_t>(text.size())) != 0)
            return restore(errno);
        RestorePrivileges(fd);
        if (hostio::Sync(fd) != 0)
            return restore(errno);
        if (hostio::Close(targetFd_.Release()) != 0)
            return restore(errno);
        // The new text is on disk: no backup is needed any more, ours or an earlier one.
        Discard(backup_);
        RemoveLeftover(HiddenPath(target_, kNewSuffix));
        return true;
    }

    // A failed in-place save whose target holds the old text again: the backup it made is
    // not needed; one an interrupted save left stays, as the file may be torn.
    bool DropBackupAndFail(int error)
    {
        if (backupAdopted_)
            backup_ = HiddenFile();
        else
            Discard(backup_);
        return Fail(error);
    }

    bool AbandonWith(int error)
    {
        Abandon();
        return Fail(error);
    }

    // Drops the new text; the target is untouched.
    void Abandon()
    {
        Discard(newName_);
        newFile_.reset();
        targetFd_ = UniqueFd();
    }

    std::string target_;
    std::optional<FileMetadata> old_;  // the file being replaced, if there was one
    UniqueFd targetFd_;  // the target, open (for writing in the in-place case)
    HiddenFile newName_;  // normal case: the new file, locked, and its name once it has one
    std::unique_ptr<DescriptorFile> newFile_;  // normal case: the writes' descriptor on it
    std::unique_ptr<MemoryFile> text_;  // in-place case
    bool backupPossible_ = false;  // in-place case: the folder takes a new file
    HiddenFile backup_;  // in-place case, while the target is written
    bool backupAdopted_ = false;  // backup_ is one an interrupted save left
    bool written_ = false;
    bool failed_ = false;
    DWORD failure_ = ERROR_SUCCESS;
    bool closed_ = false;
};

std::unique_ptr<FileObject> FailWith(int error)
{
    SetLastErrorFromErrno(error);
    return nullptr;
}

// Begins a save that writes the new file, then renames it over the target (oldFd, if any).
std::unique_ptr<FileObject> BeginNewFile(const std::string& target, std::optional<FileMetadata> old, UniqueFd oldFd,
                                         HiddenFile file)
{
    UniqueFd body(hostio::Duplicate(file.fd.Get()));
    if (!body.Valid()) {
        int error = errno;
        Discard(file);
        return FailWith(error);
    }
    return std::make_unique<ReplacingFile>(target, std::move(old), std::move(oldFd), std::move(file),
                                           std::move(body));
}

// Begins a save that writes the target itself; see the top of this file.
std::unique_ptr<FileObject> BeginInPlace(const std::string& target, FileMetadata old, bool backupPossible)
{
    UniqueFd fd = OpenChecked(target, O_RDWR, old.st);
    if (!fd.Valid())
        return FailWith(errno);
    if (static_cast<uint64_t>(old.st.st_size) > kMaxInPlaceBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return std::make_unique<ReplacingFile>(target, std::move(old), std::move(fd), backupPossible);
}

}  // namespace

std::unique_ptr<FileObject> BeginReplacement(const std::string& hostPath)
{
    std::optional<std::string> target = ResolveLinks(hostPath);
    if (!target)
        return FailWith(errno);
    std::string folder = FolderOf(*target);
    std::string newPath = HiddenPath(*target, kNewSuffix);
    struct stat st;
    if (hostio::Lstat(*target, st) != 0) {
        if (errno != ENOENT)
            return FailWith(errno);
        std::optional<HiddenFile> created = CreateHiddenFile(folder, newPath);
        if (!created)
            return FailWith(errno);
        return BeginNewFile(*target, std::nullopt, UniqueFd(), std::move(*created));
    }
    if (!S_ISREG(st.st_mode) || !MayWrite(*target, st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Read-only is enough to read the metadata; a file we may write but not read is
    // opened for writing, and only ever renamed over.
    UniqueFd fd = OpenChecked(*target, O_RDONLY, st);
    if (!fd.Valid() && errno == EACCES)
        fd = OpenChecked(*target, O_WRONLY, st);
    std::optional<FileMetadata> old = fd.Valid() ? ReadMetadata(fd.Get()) : std::nullopt;
    if (!old)
        return FailWith(errno);

    if (old->st.st_nlink > 1 || !CanKeepOwnership(old->st))
        return BeginInPlace(*target, std::move(*old), true);
    std::optional<HiddenFile> created = CreateHiddenFile(folder, newPath);
    if (!created) {
        if (errno != EACCES && errno != EPERM)
            return FailWith(errno);
        return BeginInPlace(*target, std::move(*old), false);  // the folder takes no new file
    }
    // Whether the new file can be given everything the old one has is known only by trying.
    // The set-id bits wait for the text, so that a file named while written never has them.
    if (!GiveMetadata(created->fd.Get(), *old, old->st.st_mode & 0777)) {
        Discard(*created);
        return BeginInPlace(*target, std::move(*old), true);
    }
    return BeginNewFile(*target, std::move(old), std::move(fd), std::move(*created));
}

}  // namespace platform
