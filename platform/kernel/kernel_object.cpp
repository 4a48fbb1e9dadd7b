// Handle table and last error; see kernel_object.h.
#include "kernel/kernel_object.h"

#include <cerrno>

#include "kernel/handle_table.h"

namespace platform {

namespace {

using FileTable = HandleTable<FileObject, HANDLE, HandleKind::Kernel>;

// Built on the first call, so a static initialiser in another file can already use the table.
FileTable& Files()
{
    static FileTable table;
    return table;
}

// Each thread has its own value, while the table from Files() is shared by the whole process.
thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

HANDLE InsertFileObject(std::unique_ptr<FileObject> object)
{
    return Files().insert(std::move(object));
}

// The table keeps ownership: the pointer dangles once the object is taken out and dropped. Success
// leaves the last error as it was.
FileObject* FindFileObject(HANDLE handle)
{
    FileObject* object = Files().find(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

std::unique_ptr<FileObject> TakeFileObject(HANDLE handle)
{
    std::unique_ptr<FileObject> object = Files().take(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    // Any other errno lands here whatever the operation, so EIO from a failed read also becomes
    // ERROR_WRITE_FAULT.
    default:
        return ERROR_WRITE_FAULT;
    }
}

// An error of 0 stores ERROR_SUCCESS, wiping an earlier failure.
void SetLastErrorFromErrno(int error)
{
    SetLastError(ErrorFromErrno(error));
}

}  // namespace platform

// Reading does not clear the value.
DWORD GetLastError(void)
{
    return platform::lastError;
}

void SetLastError(DWORD dwErrCode)
{
    platform::lastError = dwErrCode;
}
