// The save algorithm behind a replacing handle (see safe_save.h; the hidden files' names,
// trust and locks are in hidden_files.h).
//
// Begin (CreateFileW with CREATE_ALWAYS):
//   1. Walk the path to the folder that holds the file and its name there (file_place.h):
//      every link on the way, the last ones too, is followed only as the protected-symlinks
//      rule would; every later step works from that folder's descriptor. The links stay.
//   2. An existing target must be a regular file that is writable: it has a write
//      permission bit (a read-only file is refused even for root, who could write it) and
//      this process may write it. Anything else (folder, FIFO, socket, device, a file we
//      may not write) is refused; nothing changes. The target is opened without following a
//      link and must be the very file that was checked; its owner, mode and extended
//      attributes (ACLs among them) are read from that descriptor.
//   3. PlanSaveRoute picks the route. New file: create one in the folder, without a name
//      where the host allows it (else exclusively at a hidden name), and try giving it the
//      old file's metadata; the writes go there. In place (a file with several hard links,
//      another user's file we may write, a mount point, an append-only folder, and, found by
//      trying, metadata a new file cannot be given or a folder where no new file may be
//      made): open the target itself for writing, without truncating it, and lock it, so
//      that two saves of one file under two names cannot interleave; the writes are
//      collected in memory.
// Commit (CloseHandle, only if something was written and no write failed):
//   New file: give it the old one's metadata (the writes cleared what a write clears:
//      set-id bits, file capabilities), or 0666 less the umask for a new file; flush it;
//      close it and check the close. A file that did not exist is linked at its name, never
//      over anything. Otherwise name the new file (a hidden name), check that the target is
//      still the file that was checked, rename the new file over it, and flush the folder so
//      that the rename itself is durable.
//   In place: read the old contents; copy them to a backup of this save's own, flushed to
//      disk (file and folder) before the first byte of the target changes, wherever the
//      folder allows one; write the new contents over the old from offset 0; cut the file to
//      the new length; put back the set-id bits and file capabilities the write cleared,
//      where we may; flush; close; remove the backup. If any step fails, write the old
//      contents back and restore the old length; the backup goes only once they are back.
//   Then either way: remove what dead saves of this document left, now that a whole new
//      text stands in their place.
// Abandon (any failure, or a handle closed without a write): remove the new file. The
//   target was never touched.
// The two routes are NewFileReplacement and InPlaceReplacement over one Replacement; each step
// of a commit returns a SaveStatus naming it, and the platform's last error is set once, where
// CloseHandle ends.
#include "kernel/safe_save.h"

#include "kernel/file_metadata.h"
#include "kernel/file_object.h"
#include "kernel/file_place.h"
#include "kernel/hidden_files.h"
#include "kernel/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

SaveRoute PlanSaveRoute(const SaveFacts& facts)
{
    bool inPlace = facts.hardLinked || !facts.ownershipKept || facts.mountPoint || facts.folderAppendOnly;
    if (!inPlace)
        return SaveRoute::NewFile;
    // A backup in an append-only folder could never be removed again.
    return facts.folderAppendOnly ? SaveRoute::InPlaceReusingBackups : SaveRoute::InPlaceWithBackup;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// Whether this process may write the existing file st describes, at place.
bool MayWrite(const FilePlace& place, const struct stat& st)
{
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;  // read-only for everyone: refused even though root could write it
    return hostio::AccessWrite(place.folder.get(), place.name) == 0;
}

// Opens the file at place, never through a link and never blocking on a FIFO, and only if
// it is still the file expected.
UniqueFd OpenChecked(const FilePlace& place, int flags, const struct stat& expected)
{
    UniqueFd fd(hostio::Open(place.folder.get(), place.name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid())
        return fd;
    struct stat opened;
    if (hostio::Fstat(fd.get(), opened) != 0)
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

int SyncFolder(int folder)
{
    UniqueFd fd(hostio::Open(folder, ".", O_RDONLY | O_DIRECTORY));
    return fd.valid() ? hostio::Sync(fd.get()) : -1;
}

// Which step of a save failed, and the host's error there. The error is read once, where the
// host call returned, and becomes the platform's last error only at the file API's edge
// (CloseHandle).
enum class SaveStep : uint8_t {
    Metadata,
    Flush,
    Name,
    Close,
    Check,
    Rename,
    Link,
    Read,
    Memory,
    Backup,
    Write,
    Truncate
};

struct [[nodiscard]] SaveStatus {
    std::optional<SaveStep> failed;  // none: the step went through
    int error = 0;

    static SaveStatus Done() { return {}; }
    static SaveStatus Failed(SaveStep step, int error) { return {step, error}; }
    bool done() const { return !failed; }
};

// What both routes share: a write-only handle whose writes go to a body, and the rule that a
// failed change, or a handle closed without a write, leaves the target as it was.
class Replacement : public FileObject {
public:
    bool read(void*, size_t, size_t& done) final
    {
        done = 0;
        SetLastError(ERROR_ACCESS_DENIED);  // a replacing handle is write-only
        return false;
    }
    bool write(const void* buffer, size_t count, size_t& done) final
    {
        written_ = true;
        return check(body().write(buffer, count, done));
    }
    std::optional<uint64_t> size() final { return body().size(); }
    std::optional<uint64_t> seek(int64_t offset, int whence) final { return body().seek(offset, whence); }
    bool setEnd() final { return check(body().setEnd()); }
    bool flush() final { return check(body().flush()); }

    bool close() final
    {
        closed_ = true;
        if (failed_ || !written_) {
            abandon();
            SetLastError(failed_ ? failure_ : ERROR_CANCELLED);
            return false;
        }
        SaveStatus status = commit();
        if (!status.done()) {
            abandon();
            SetLastErrorFromErrno(status.error);
            return false;
        }
        // A whole new text stands where dead saves left their files: they may go.
        if (sweepsLeftovers())
            RemoveLeftovers(folder(), place_.name);
        return true;
    }

protected:
    explicit Replacement(FilePlace place) : place_(std::move(place)) {}

    virtual FileObject& body() = 0;
    // Puts the written text in the target's place; on failure the target is as it was (or
    // has a whole copy of it beside it, the in-place route's backup).
    virtual SaveStatus commit() = 0;
    // Lets go of what the save holds, removing only what is no copy of anything.
    virtual void abandon() = 0;
    virtual bool sweepsLeftovers() const { return true; }

    int folder() const { return place_.folder.get(); }
    bool closed() const { return closed_; }

    FilePlace place_;

private:
    // A failed change poisons the handle: closing it then leaves the target as it was.
    bool check(bool ok)
    {
        if (!ok && !failed_) {
            failed_ = true;
            failure_ = GetLastError();
        }
        return ok;
    }

    bool written_ = false;
    bool failed_ = false;
    DWORD failure_ = ERROR_SUCCESS;
    bool closed_ = false;
};

// The new-file route: the writes go to a new file in the target's folder, which takes the
// target's place on commit.
class NewFileReplacement final : public Replacement {
public:
    // body is a second descriptor on newFile. old is the file being replaced, if there is
    // one, and oldFd that file, open: held until the rename so that its inode number cannot
    // pass to a file swapped in. newFile's own descriptor keeps the save's lock.
    NewFileReplacement(FilePlace place, std::optional<FileMetadata> old, UniqueFd oldFd, HiddenFile newFile,
                       UniqueFd body)
        : Replacement(std::move(place)), old_(std::move(old)), oldFd_(std::move(oldFd)), newName_(std::move(newFile)),
          body_(std::make_unique<DescriptorFile>(std::move(body)))
    {
    }
    ~NewFileReplacement() override
    {
        if (!closed())
            abandon();
    }

private:
    FileObject& body() override { return *body_; }

    SaveStatus commit() override
    {
        int fd = body_->fd();
        bool given = old_ ? GiveMetadata(fd, *old_, old_->st.st_mode & 07777)
                          : hostio::Chmod(fd, 0666 & ~CurrentUmask()) == 0;
        if (!given)
            return SaveStatus::Failed(SaveStep::Metadata, errno);
        if (hostio::Sync(fd) != 0)
            return SaveStatus::Failed(SaveStep::Flush, errno);
        // A file that replaces another needs a name to be renamed from; it gets one only now
        // that its text is complete.
        if (old_ && !NameHiddenFile(newName_, folder(), place_.name, kNewSuffix, Leftover::Remove))
            return SaveStatus::Failed(SaveStep::Name, errno);
        // A failed close may mean lost data (NFS, quotas).
        if (hostio::Close(body_->releaseFd()) != 0)
            return SaveStatus::Failed(SaveStep::Close, errno);
        SaveStatus put = old_ ? renameOverTarget() : putAtFreeName();
        if (!put.done())
            return put;
        newName_ = HiddenFile();
        // Best effort from here: the new text is the file and there is nothing to go back
        // to. A failed folder flush only leaves the name's durability to the host.
        (void)SyncFolder(folder());
        return SaveStatus::Done();
    }

    // A file that did not exist is made at its name only if nothing has been made there
    // meanwhile (by someone else: that is never replaced).
    SaveStatus putAtFreeName()
    {
        bool put = newName_.name.empty()
                       ? hostio::LinkUnnamed(newName_.fd.get(), folder(), place_.name) == 0
                       : hostio::Rename(folder(), newName_.name, place_.name, hostio::Replace::No) == 0;
        if (put)
            return SaveStatus::Done();
        int error = errno;
        return SaveStatus::Failed(SaveStep::Link, error == EEXIST ? EBUSY : error);
    }

    // The target must still be the file that was checked. What is left is the moment between
    // this look and the rename: a file swapped in then is replaced, never written, as
    // rename(2) neither follows nor opens what it replaces.
    SaveStatus renameOverTarget()
    {
        struct stat now;
        if (hostio::Lstat(folder(), place_.name, now) != 0) {
            int error = errno;
            return SaveStatus::Failed(SaveStep::Check, error == ENOENT ? EBUSY : error);
        }
        if (!SameFile(now, old_->st))
            return SaveStatus::Failed(SaveStep::Check, EBUSY);
        if (hostio::Rename(folder(), newName_.name, place_.name, hostio::Replace::Yes) != 0)
            return SaveStatus::Failed(SaveStep::Rename, errno);
        return SaveStatus::Done();
    }

    // Drops the new text; the target is untouched.
    void abandon() override
    {
        Discard(folder(), newName_);
        body_.reset();
        oldFd_ = UniqueFd();
    }

    std::optional<FileMetadata> old_;  // the file being replaced, if there was one
    UniqueFd oldFd_;
    HiddenFile newName_;                    // the new file, locked, and its name once it has one
    std::unique_ptr<DescriptorFile> body_;  // the writes' descriptor on it
};

// The in-place route: the writes collect in memory, and on commit they go over the target
// itself (open for writing and locked), behind a backup of the text it holds.
class InPlaceReplacement final : public Replacement {
public:
    InPlaceReplacement(FilePlace place, FileMetadata old, UniqueFd targetFd, SaveRoute route)
        : Replacement(std::move(place)), old_(std::move(old)), targetFd_(std::move(targetFd)), route_(route)
    {
    }
    ~InPlaceReplacement() override
    {
        if (!closed())
            abandon();
    }

private:
    FileObject& body() override { return text_; }
    bool sweepsLeftovers() const override { return route_ != SaveRoute::InPlaceReusingBackups; }

    SaveStatus commit() override
    {
        int fd = targetFd_.get();
        struct stat now;
        if (hostio::Fstat(fd, now) != 0)
            return SaveStatus::Failed(SaveStep::Read, errno);
        if (static_cast<uint64_t>(now.st_size) > kMaxInPlaceBytes)
            return SaveStatus::Failed(SaveStep::Memory, EFBIG);
        size_t oldSize = static_cast<size_t>(now.st_size);
        std::vector<char> old;
        try {
            old.resize(oldSize);
        } catch (const std::exception&) {
            return SaveStatus::Failed(SaveStep::Memory, ENOMEM);
        }
        if (hostio::Read(fd, old.data(), oldSize, 0) != oldSize)
            return SaveStatus::Failed(SaveStep::Read, errno != 0 ? errno : EIO);  // shrank: nothing written yet
        if (route_ != SaveRoute::InPlaceWithoutBackup) {
            SaveStatus backup = makeBackup(old);
            if (!backup.done())
                return backup;
        }
        // A second descriptor on the same open file, so the old contents can still be
        // written back if the close itself fails.
        UniqueFd spare(hostio::Duplicate(fd));
        if (!spare.valid()) {
            int error = errno;
            releaseBackup();
            return SaveStatus::Failed(SaveStep::Write, error);
        }
        SaveStatus written = writeOver(fd, old.size());
        if (!written.done()) {
            putBack(spare.get(), old);
            return written;
        }
        releaseBackup();  // the new text is on disk
        return SaveStatus::Done();
    }

    // The new text over the old from offset 0, cut to its length, flushed and closed.
    SaveStatus writeOver(int fd, size_t oldSize)
    {
        const std::vector<char>& text = text_.bytes();
        if (hostio::Write(fd, text.data(), text.size(), 0) != text.size())
            return SaveStatus::Failed(SaveStep::Write, errno);
        if (oldSize > text.size() && hostio::Truncate(fd, static_cast<off_t>(text.size())) != 0)
            return SaveStatus::Failed(SaveStep::Truncate, errno);
        restorePrivileges(fd);
        if (hostio::Sync(fd) != 0)
            return SaveStatus::Failed(SaveStep::Flush, errno);
        if (hostio::Close(targetFd_.release()) != 0)
            return SaveStatus::Failed(SaveStep::Close, errno);
        return SaveStatus::Done();
    }

    // After a failed write, the old text goes back. The backup is not needed once it is back;
    // where it could not be put back, the backup is the only whole copy and stays.
    void putBack(int fd, const std::vector<char>& old)
    {
        bool whole = hostio::Write(fd, old.data(), old.size(), 0) == old.size() &&
                     hostio::Truncate(fd, static_cast<off_t>(old.size())) == 0 && hostio::Sync(fd) == 0;
        if (whole)
            releaseBackup();
        else
            backup_ = HiddenFile();
    }

    // Copies old (the target's whole text as this save found it) to a backup of this save's
    // own beside it, on disk before the target changes; the backup then stays locked in
    // backup_. Done also where the folder takes no new file: there is no backup then.
    SaveStatus makeBackup(const std::vector<char>& old)
    {
        if (route_ == SaveRoute::InPlaceReusingBackups) {
            if (std::optional<HiddenFile> older = OlderOfTwoBackups(folder(), place_.name))
                return rewriteBackup(std::move(*older), old);
        }
        std::optional<HiddenFile> made = CreateHiddenFile(folder(), place_.name);
        if (!made) {
            int error = errno;
            if (error == EACCES || error == EPERM || error == EROFS)
                return SaveStatus::Done();  // no place for one
            return SaveStatus::Failed(SaveStep::Backup, error);
        }
        backup_ = std::move(*made);
        // An earlier backup at the usual name may be the only whole copy of its text: it
        // stays, and this one takes a fresh name.
        int error = 0;
        if (hostio::Write(backup_.fd.get(), old.data(), old.size(), 0) != old.size() ||
            hostio::Sync(backup_.fd.get()) != 0 ||
            !NameHiddenFile(backup_, folder(), place_.name, kBackupSuffix, Leftover::Keep) || SyncFolder(folder()) != 0)
            error = errno;
        if (error == 0)
            return SaveStatus::Done();
        Discard(folder(), backup_);
        return SaveStatus::Failed(SaveStep::Backup, error);
    }

    // Rewrites the older of an append-only folder's two backups with old; the newer one
    // keeps the text the last save began with while this one is written.
    SaveStatus rewriteBackup(HiddenFile older, const std::vector<char>& old)
    {
        backup_ = std::move(older);
        int fd = backup_.fd.get();
        if (hostio::Write(fd, old.data(), old.size(), 0) != old.size() ||
            hostio::Truncate(fd, static_cast<off_t>(old.size())) != 0 || hostio::Sync(fd) != 0) {
            int error = errno;
            backup_ = HiddenFile();  // it stays, for the next save to rewrite
            return SaveStatus::Failed(SaveStep::Backup, error);
        }
        return SaveStatus::Done();
    }

    // Lets the backup go once it is not needed: removed, or kept for the next save to
    // rewrite in a folder that gives no name up.
    void releaseBackup()
    {
        if (route_ == SaveRoute::InPlaceReusingBackups)
            backup_ = HiddenFile();
        else
            Discard(folder(), backup_);
    }

    // Puts back what a write by this process cleared: the set-id bits (where it is the
    // owner; the kernel clears them for anyone without the power to keep them) and file
    // capabilities (where it may set them). Best effort: the text is written either way.
    void restorePrivileges(int fd)
    {
        const struct stat& st = old_.st;
        if ((st.st_mode & (S_ISUID | S_ISGID)) && st.st_uid == ::geteuid())
            (void)hostio::Chmod(fd, st.st_mode & 07777);
        for (const auto& [name, value] : old_.attributes) {
            if (name == "security.capability")
                (void)hostio::SetAttribute(fd, name, value);
        }
    }

    // The backup's fate is decided by the time a commit returns; what is left is let go.
    void abandon() override
    {
        backup_ = HiddenFile();
        targetFd_ = UniqueFd();
    }

    FileMetadata old_;
    UniqueFd targetFd_;  // the target, open for writing and locked
    MemoryFile text_;
    SaveRoute route_;
    HiddenFile backup_;  // while the target is written
};

std::unique_ptr<FileObject> FailWith(int error)
{
    SetLastErrorFromErrno(error);
    return nullptr;
}

// Begins a save that writes a new file, then puts it in the target's place (oldFd, if any).
std::unique_ptr<FileObject> BeginNewFile(FilePlace place, std::optional<FileMetadata> old, UniqueFd oldFd,
                                         HiddenFile file)
{
    UniqueFd body(hostio::Duplicate(file.fd.get()));
    if (!body.valid()) {
        int error = errno;
        Discard(place.folder.get(), file);
        return FailWith(error);
    }
    return std::make_unique<NewFileReplacement>(std::move(place), std::move(old), std::move(oldFd), std::move(file),
                                                std::move(body));
}

// Begins a save that writes the target itself; see the top of this file.
std::unique_ptr<FileObject> BeginInPlace(FilePlace place, FileMetadata old, SaveRoute route)
{
    if (static_cast<uint64_t>(old.st.st_size) > kMaxInPlaceBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    UniqueFd fd = OpenChecked(place, O_RDWR, old.st);
    if (!fd.valid())
        return FailWith(errno);
    // One writer per file, whatever name it was opened by.
    if (!TakeLock(fd.get()))
        return FailWith(errno);
    return std::make_unique<InPlaceReplacement>(std::move(place), std::move(old), std::move(fd), route);
}

// What PlanSaveRoute needs of the open target and its folder.
std::optional<SaveFacts> FactsOf(const FilePlace& place, int targetFd, const struct stat& st)
{
    hostio::FileFlags file;
    hostio::FileFlags folder;
    struct stat folderStat;
    if (hostio::Flags(targetFd, file) != 0 || hostio::Flags(place.folder.get(), folder) != 0 ||
        hostio::Fstat(place.folder.get(), folderStat) != 0)
        return std::nullopt;
    SaveFacts facts;
    facts.hardLinked = st.st_nlink > 1;
    facts.ownershipKept = CanKeepOwnership(st);
    // A file mounted from another file system sits on another device than its folder.
    facts.mountPoint = file.mountRoot || st.st_dev != folderStat.st_dev;
    facts.folderAppendOnly = folder.appendOnly;
    return facts;
}

}  // namespace

std::unique_ptr<FileObject> BeginReplacement(const std::string& hostPath)
{
    std::optional<FilePlace> place = ResolvePlace(hostPath);
    if (!place)
        return FailWith(errno);
    int folder = place->folder.get();
    struct stat st;
    if (hostio::Lstat(folder, place->name, st) != 0) {
        if (errno != ENOENT)
            return FailWith(errno);
        std::optional<HiddenFile> created = CreateHiddenFile(folder, place->name);
        if (!created)
            return FailWith(errno);
        return BeginNewFile(std::move(*place), std::nullopt, UniqueFd(), std::move(*created));
    }
    if (!S_ISREG(st.st_mode) || !MayWrite(*place, st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Read-only is enough to read the metadata; a file we may write but not read is
    // opened for writing, and only ever renamed over.
    UniqueFd fd = OpenChecked(*place, O_RDONLY, st);
    if (!fd.valid() && errno == EACCES)
        fd = OpenChecked(*place, O_WRONLY, st);
    std::optional<FileMetadata> old = fd.valid() ? ReadMetadata(fd.get()) : std::nullopt;
    std::optional<SaveFacts> facts = old ? FactsOf(*place, fd.get(), old->st) : std::nullopt;
    if (!facts)
        return FailWith(errno);

    SaveRoute route = PlanSaveRoute(*facts);
    if (route != SaveRoute::NewFile)
        return BeginInPlace(std::move(*place), std::move(*old), route);
    std::optional<HiddenFile> created = CreateHiddenFile(folder, place->name);
    if (!created) {
        if (errno != EACCES && errno != EPERM)
            return FailWith(errno);
        return BeginInPlace(std::move(*place), std::move(*old), SaveRoute::InPlaceWithoutBackup);
    }
    // Whether the new file can be given everything the old one has is known only by trying.
    // The set-id bits wait for the text, so that a file named while written never has them.
    if (!GiveMetadata(created->fd.get(), *old, old->st.st_mode & 0777)) {
        Discard(folder, *created);
        return BeginInPlace(std::move(*place), std::move(*old), SaveRoute::InPlaceWithBackup);
    }
    return BeginNewFile(std::move(*place), std::move(old), std::move(fd), std::move(*created));
}

}  // namespace platform
