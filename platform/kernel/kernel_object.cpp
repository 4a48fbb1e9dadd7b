// Handle table and last error; see kernel_object.h.
#include "kernel/kernel_object.h"

#include <cerrno>
#include <unordered_map>

namespace platform {

namespace {

struct HandleTable {
    // Handle values climb by 4 from 0x1000 and are never reused; they can never equal
    // NULL or INVALID_HANDLE_VALUE.
    uintptr_t next = 0x1000;
    std::unordered_map<uintptr_t, std::unique_ptr<FileObject>> files;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

HANDLE InsertFileObject(std::unique_ptr<FileObject> object)
{
    HandleTable& table = Table();
    uintptr_t value = table.next;
    table.next += 4;
    table.files.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

FileObject* FindFileObject(HANDLE handle)
{
    HandleTable& table = Table();
    auto it = table.files.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.files.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

std::unique_ptr<FileObject> TakeFileObject(HANDLE handle)
{
    HandleTable& table = Table();
    auto it = table.files.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.files.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::unique_ptr<FileObject> object = std::move(it->second);
    table.files.erase(it);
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
    default:
        return ERROR_WRITE_FAULT;
    }
}

void SetLastErrorFromErrno(int error)
{
    SetLastError(ErrorFromErrno(error));
}

}  // namespace platform

DWORD GetLastError(void)
{
    return platform::lastError;
}

void SetLastError(DWORD dwErrCode)
{
    platform::lastError = dwErrCode;
}
