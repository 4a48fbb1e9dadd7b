// File attributes: whether a path names anything, and whether it is a folder.
#include <windows.h>

#include <sys/stat.h>

#include "kernel/host_io.h"
#include "kernel/path_conversion.h"

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    if (!lpFileName)
        return INVALID_FILE_ATTRIBUTES;
    auto path = platform::ToHostPath(lpFileName);
    struct stat st;
    if (!path || platform::hostio::Stat(*path, st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}
