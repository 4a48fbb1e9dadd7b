// The kernel's handle table (files are its only objects today) and the thread's last error.
// A HANDLE is a number the table hands out once and never again, so a stale or forged
// handle finds nothing instead of a reused object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// An open file behind a HANDLE. Each call reports failure by returning false (or nullopt)
// after setting the last error.
class FileObject {
public:
    virtual ~FileObject() = default;

    // Reads up to count bytes at the position; fewer only at end of file or on error.
    virtual bool read(void* buffer, size_t count, size_t& done) = 0;
    // Writes count bytes at the position; fewer only on error.
    virtual bool write(const void* buffer, size_t count, size_t& done) = 0;
    virtual std::optional<uint64_t> size() = 0;
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position.
    virtual std::optional<uint64_t> seek(int64_t offset, int whence) = 0;
    // Cuts or extends the file to the current position.
    virtual bool setEnd() = 0;
    virtual bool flush() = 0;
    // Called once by CloseHandle, whose result it is. The object is dropped afterwards.
    virtual bool close() = 0;
};

// Takes ownership and returns the new handle.
HANDLE InsertFileObject(std::unique_ptr<FileObject> object);
// The object a handle names, or nullptr (last error ERROR_INVALID_HANDLE).
FileObject* FindFileObject(HANDLE handle);
// Removes the object from the table and hands it back; nullptr for an unknown handle.
std::unique_ptr<FileObject> TakeFileObject(HANDLE handle);

// The last error for a POSIX errno value, and setting it from one.
DWORD ErrorFromErrno(int error);
void SetLastErrorFromErrno(int error);

}  // namespace platform
