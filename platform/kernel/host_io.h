// The host file calls through which the platform does all its file input and output (the
// kernel's file API and saves, and the file dialogs' folder listings), and the test hook
// that makes any one of them fail (FileFaults). Everything here returns POSIX results (-1
// and errno on failure); the Windows-style API in kernel/file.cpp sits on top.
//
// Reads and writes move the whole count unless an error or end of file stops them, so a
// short count always comes with a reason (errno, or 0 for end of file).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The host calls a test can make fail.
enum class FileOp {
    Open,    // opening an existing file (no creation)
    Create,  // creating a file (the save's new file, or a create flag)
    Read,
    Write,  // one write(2) call; ShortWriteNth makes one write partial
    Sync,   // fsync of a file or a folder
    Close,
    Rename,
    Truncate,
    Link,  // giving an unnamed new file its name
    Stat,  // lstat, stat or fstat
    ReadLink,
    Access,  // whether this process may write a file
    Chown,
    Chmod,
    Unlink,
    Lock,            // taking a save's lock on one of its own files
    Duplicate,       // a second descriptor on the same open file
    ListAttributes,  // the names of a file's extended attributes
    GetAttribute,
    SetAttribute,
    RemoveAttribute,
    Seek,           // moving a descriptor's file position
    ListFolder,     // reading the entries of a folder
    WorkingFolder,  // asking which folder is the current one
    Count,          // not a call: how many kinds there are, so that tables over them follow this list
};

// Test-only fault injection for the kernel's file layer. Calls are counted per operation
// from the last Reset(); a fault fires once, on the nth call from then (1-based), and
// disarms itself. Single-threaded, like the rest of the platform.
class FileFaults {
public:
    // Clears every armed fault and every call count.
    static void Reset();
    // The nth call of op from now fails with error (for example ENOSPC or EIO), having done
    // nothing.
    static void FailNth(FileOp op, int n, int error);
    // The nth write from now writes only half its bytes (rounded down) and reports that
    // count; the write call after it then fails with error, as on a disk that just filled.
    static void ShortWriteNth(int n, int error);
    // The nth call of op from now ends the process with SIGKILL before it is made, as a kill
    // at that moment would: for tests that run a save in a child and look at what it left.
    static void KillAtNth(FileOp op, int n);
    // How many calls of op were made since Reset() (counting faulted ones).
    static int Calls(FileOp op);
};

namespace hostio {

// Names are looked up from a folder descriptor (folder), so that a folder checked once stays
// the folder every later call works in; kWorkingFolder looks a relative name up from the
// current folder, and an absolute name ignores folder.
constexpr int kWorkingFolder = AT_FDCWD;

// openat(2) with O_CLOEXEC added; counted as Create when flags hold O_CREAT, else Open.
int Open(int folder, const std::string& name, int flags, mode_t mode = 0);
// Creates a file without a name in the folder of the descriptor folder, mode 0600 (Create).
// Fails with EOPNOTSUPP where the host has no unnamed files (or could not name one later:
// no /proc).
int CreateUnnamed(int folder);
// Creates the file name in folder exclusively, mode 0600, never through a link (Create).
int CreateExclusive(int folder, const std::string& name);
// Gives the unnamed file of fd the name name in folder (Link); an existing name is never
// replaced (EEXIST).
int LinkUnnamed(int fd, int folder, const std::string& name);
// Reads count bytes at the file position (or at offset when offset >= 0). Returns the
// bytes read; fewer than count means end of file (errno 0) or an error (errno set).
size_t Read(int fd, void* buffer, size_t count, off_t offset = -1);
// Writes count bytes at the file position (or at offset when offset >= 0). Returns the
// bytes written; fewer than count means an error, whose errno is set.
size_t Write(int fd, const void* buffer, size_t count, off_t offset = -1);
int Sync(int fd);
int Close(int fd);
enum class Replace { Yes, No };
// Renames from to to, both in folder; with Replace::No an existing to is never replaced
// (EEXIST), also on a file system whose rename cannot promise it (then checked first).
int Rename(int folder, const std::string& from, const std::string& to, Replace replace);
int Truncate(int fd, off_t length);
int Lstat(int folder, const std::string& name, struct stat& st);  // never follows a last link
int Stat(const std::string& path, struct stat& st);               // follows links
int Fstat(int fd, struct stat& st);
// What the file system says of an open file beyond stat: whether it is the root of a mount
// (a file bind-mounted over another cannot be renamed over) and whether it is append-only
// (a folder that takes new names but never gives one up). Counted as Stat.
struct FileFlags {
    bool mountRoot = false;
    bool appendOnly = false;
};
int Flags(int fd, FileFlags& flags);
// The text of the symbolic link name in folder, whatever its length.
int ReadLink(int folder, const std::string& name, std::string& target);
// Whether this process (its effective ids) may write name in folder: 0, or -1 with errno.
int AccessWrite(int folder, const std::string& name);
int Chown(int fd, uid_t owner, gid_t group);
int Chmod(int fd, mode_t mode);
int Unlink(int folder, const std::string& name);
// Takes an exclusive lock on the open file of fd without waiting; EWOULDBLOCK when another
// open file holds it. The lock goes with the last descriptor of that open file.
int Lock(int fd);
int Duplicate(int fd);
// The names of fd's extended attributes, as far as this process may see them; a file
// system without them has none.
int ListAttributes(int fd, std::vector<std::string>& names);
int GetAttribute(int fd, const std::string& name, std::string& value);
int SetAttribute(int fd, const std::string& name, const std::string& value);
int RemoveAttribute(int fd, const std::string& name);
// lseek(2): the new position, or -1 with errno.
off_t Seek(int fd, off_t offset, int whence);

// One entry of a folder: its name as the host spells it, and whether it leads to a folder
// (a link counts as what it leads to; a broken one leads to no folder).
struct FolderEntryBytes {
    std::string name;
    bool isFolder;
};
// The entries of folder, but for "." and "..", in the host's order.
int ListFolder(const std::string& folder, std::vector<FolderEntryBytes>& entries);
// The names in the folder of the descriptor folder, but for "." and ".." (ListFolder).
int ListNames(int folder, std::vector<std::string>& names);
// The absolute name of the current folder, whatever its length.
int WorkingFolder(std::string& path);

}  // namespace hostio

// Owns a descriptor; closes it unchecked when dropped. Use Release() and hostio::Close
// where the close result matters.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

}  // namespace platform
