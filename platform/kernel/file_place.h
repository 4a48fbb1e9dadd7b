// Where a file lives: an open descriptor on the folder that holds it and its name there,
// found by walking the path one name at a time. Every later call on the file works from
// that descriptor, so renaming a folder on the path or swapping a link in for it after the
// walk changes nothing.
//
// Symbolic links anywhere on the path are followed only as the kernel's protected-symlinks
// rule would, whether or not the host enforces it: a link in a sticky folder that everyone
// may write (/tmp) is followed only when it belongs to this process's user or to the
// folder's owner. Otherwise anyone could point a name there, or a folder on the way to it,
// at a file of ours.
#pragma once

#include "kernel/host_io.h"

#include <optional>
#include <string>

namespace platform {

struct FilePlace {
    UniqueFd folder;   // the folder, opened for lookups only (O_PATH)
    std::string name;  // one name in it, without a slash; never "." or ".."
};

// The place of the file path names, its last links followed too: the name there is not a
// link, or names nothing yet (a dangling link leads to the name it holds, where a save
// creates the file). nullopt, with errno, when a folder on the way is missing or no
// folder, a link may not be followed (EACCES), links loop (ELOOP), or path names a folder
// (EISDIR).
std::optional<FilePlace> ResolvePlace(const std::string& path);

// Whether a link whose lstat is link may be followed out of folder (an open descriptor on
// the folder holding it); false, with errno, when not.
bool MayFollowLink(int folder, const struct stat& link);

}  // namespace platform
