// Reading and giving a file's owner, mode and extended attributes; see file_metadata.h.
#include "kernel/file_metadata.h"

#include "kernel/host_io.h"

#include <algorithm>
#include <cerrno>

namespace platform {

// Reads the names first, then each value. Any error but a vanished attribute discards everything,
// so a caller never takes a partial set for the whole. A file system without attributes still
// succeeds, with an empty list.
std::optional<FileMetadata> ReadMetadata(int fd)
{
    FileMetadata metadata;
    std::vector<std::string> names;
    if (hostio::Fstat(fd, metadata.st) != 0 || hostio::ListAttributes(fd, names) != 0)
        return std::nullopt;
    for (const std::string& name : names) {
        std::string value;
        if (hostio::GetAttribute(fd, name, value) != 0) {
            if (errno == ENODATA)
                continue;  // removed since the list was read
            return std::nullopt;
        }
        metadata.attributes.emplace_back(name, std::move(value));
    }
    return metadata;
}

bool GiveMetadata(int fd, const FileMetadata& from, mode_t mode)
{
    // The owner goes first because changing it can clear the set-user-ID and set-group-ID bits,
    // which the mode then restores.
    if (hostio::Chown(fd, from.st.st_uid, from.st.st_gid) != 0 || hostio::Chmod(fd, mode) != 0)
        return false;
    for (const auto& [name, value] : from.attributes) {
        if (hostio::SetAttribute(fd, name, value) != 0)
            return false;
    }
    std::vector<std::string> present;
    if (hostio::ListAttributes(fd, present) != 0)
        return false;
    // With user.a in from, and user.a and user.b now on fd, only user.b is removed.
    for (const std::string& name : present) {
        bool inherited = std::none_of(from.attributes.begin(), from.attributes.end(),
                                      [&](const auto& attribute) { return attribute.first == name; });
        if (inherited && hostio::RemoveAttribute(fd, name) != 0)
            return false;
    }
    return true;
}

}  // namespace platform
