// What a file carries besides its text (owner, group, mode, extended attributes: POSIX ACLs,
// user.*, trusted.*, security.*), read from one open file and given to another, so that a
// save's new file is, to everyone who uses it, the file it replaces. Raw attribute values
// are copied as they are; no ACL library is needed.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct FileMetadata {
    struct stat st {};
    // Every extended attribute this process can see, name and raw value.
    std::vector<std::pair<std::string, std::string>> attributes;
};

// The metadata of the open file fd; nullopt, with errno, when it cannot be read whole.
std::optional<FileMetadata> ReadMetadata(int fd);

// Gives the open file fd the owner and group of from, then mode, then every one of from's
// extended attributes, and removes any it has that from has not (one inherited from the
// folder's default ACL, say). Mode comes before the attributes because setting the mode
// rewrites an ACL's mask. False, with errno, when any of it cannot be given.
bool GiveMetadata(int fd, const FileMetadata& from, mode_t mode);

}  // namespace platform
