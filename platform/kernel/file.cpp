// File services of the platform API over host descriptors: CreateFileW, ReadFile,
// WriteFile, GetFileSize, SetFilePointer, SetEndOfFile, FlushFileBuffers, CloseHandle,
// DeleteFileW. Saving (CREATE_ALWAYS) is in safe_save.cpp.
#include <windows.h>

#include "kernel/file_object.h"
#include "kernel/file_place.h"
#include "kernel/host_io.h"
#include "kernel/kernel_object.h"
#include "kernel/path_conversion.h"
#include "kernel/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

namespace {

using platform::FileObject;

// A null name and a name that ToHostPath cannot convert end alike, as nullopt with
// ERROR_PATH_NOT_FOUND set, so callers only return their own failure value. The null test comes
// first because building a u16string_view from a null pointer is undefined.
std::optional<std::string> HostPathOf(LPCWSTR name)
{
    std::optional<std::string> path;
    if (name != nullptr)
        path = platform::ToHostPath(std::u16string_view(name));
    if (!path)
        SetLastError(ERROR_PATH_NOT_FOUND);
    return path;
}

// Opening never blocks and never hands out anything but a regular file: O_NONBLOCK keeps a
// FIFO without a writer from blocking the open, and the fstat afterwards refuses whatever
// is not a regular file (a directory, FIFO, socket or device could block or never end).
// The path is walked as a save walks it (file_place.h), so a link planted on the way in a
// shared folder is not followed either.
HANDLE OpenDescriptor(const std::string& path, DWORD access, DWORD disposition)
{
    int flags = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (access & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (disposition) {
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::optional<platform::FilePlace> place = platform::ResolvePlace(path);
    if (!place) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    // Looking first spares devices the side effects some have on open; the fstat below
    // is the check that counts.
    struct stat st;
    if (platform::hostio::Lstat(place->folder.get(), place->name, st) == 0 && !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    platform::UniqueFd fd(platform::hostio::Open(place->folder.get(), place->name, flags, 0666));
    if (!fd.valid()) {
        platform::SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    if (platform::hostio::Fstat(fd.get(), st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return platform::InsertFileObject(std::make_unique<platform::DescriptorFile>(std::move(fd)));
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile)
{
    // Share modes, attributes and templates have no host counterpart.
    (void)dwShareMode;
    (void)lpSecurityAttributes;
    (void)dwFlagsAndAttributes;
    (void)hTemplateFile;
    std::optional<std::string> path = HostPathOf(lpFileName);
    if (!path)
        return INVALID_HANDLE_VALUE;
    if (dwCreationDisposition == CREATE_ALWAYS) {
        if (dwDesiredAccess != GENERIC_WRITE) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        std::unique_ptr<FileObject> replacement = platform::BeginReplacement(*path);
        if (!replacement)
            return INVALID_HANDLE_VALUE;
        return platform::InsertFileObject(std::move(replacement));
    }
    return OpenDescriptor(*path, dwDesiredAccess, dwCreationDisposition);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    (void)lpOverlapped;
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    FileObject* file = platform::FindFileObject(hFile);
    if (!file)
        return FALSE;
    if (lpBuffer == nullptr && nNumberOfBytesToRead > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t done = 0;
    bool ok = file->read(lpBuffer, nNumberOfBytesToRead, done);
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = static_cast<DWORD>(done);
    return ok ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    (void)lpOverlapped;
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    FileObject* file = platform::FindFileObject(hFile);
    if (!file)
        return FALSE;
    if (lpBuffer == nullptr && nNumberOfBytesToWrite > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t done = 0;
    bool ok = file->write(lpBuffer, nNumberOfBytesToWrite, done);
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = static_cast<DWORD>(done);
    return ok ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    FileObject* file = platform::FindFileObject(hFile);
    if (!file)
        return INVALID_FILE_SIZE;
    std::optional<uint64_t> size = file->size();
    if (!size)
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh) {
        *lpFileSizeHigh = static_cast<DWORD>(*size >> 32);
    } else if (*size > 0xFFFFFFFFu) {
        // Without a high part the size does not fit: say so rather than hand back the low
        // 32 bits, which would look like a small file.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    SetLastError(ERROR_SUCCESS);  // tells a size of exactly 0xFFFFFFFF from a failure
    return static_cast<DWORD>(*size);
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    FileObject* file = platform::FindFileObject(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int whence;
    switch (dwMoveMethod) {
    case FILE_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t distance = lpDistanceToMoveHigh
                           ? static_cast<int64_t>(
                                 (static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                 static_cast<uint32_t>(lDistanceToMove))
                           : static_cast<int64_t>(lDistanceToMove);
    std::optional<uint64_t> before = file->seek(0, SEEK_CUR);
    std::optional<uint64_t> position = file->seek(distance, whence);
    if (!before || !position)
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh) {
        *lpDistanceToMoveHigh = static_cast<LONG>(*position >> 32);
    } else if (*position >= INVALID_SET_FILE_POINTER) {
        (void)file->seek(static_cast<int64_t>(*before), SEEK_SET);  // it does not fit: stay put
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(*position);
}

BOOL SetEndOfFile(HANDLE hFile)
{
    FileObject* file = platform::FindFileObject(hFile);
    return file && file->setEnd() ? TRUE : FALSE;
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    FileObject* file = platform::FindFileObject(hFile);
    return file && file->flush() ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE hObject)
{
    std::unique_ptr<FileObject> file = platform::TakeFileObject(hObject);
    return file && file->close() ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    std::optional<std::string> path = HostPathOf(lpFileName);
    if (!path)
        return FALSE;
    struct stat st;
    if (platform::hostio::Lstat(platform::hostio::kWorkingFolder, *path, st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (platform::hostio::Unlink(platform::hostio::kWorkingFolder, *path) != 0) {
        platform::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}
