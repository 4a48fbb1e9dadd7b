// Saving that never loses the previous file. CreateFileW(path, GENERIC_WRITE, ...,
// CREATE_ALWAYS, ...) returns a "replacing" handle built here: its writes go to a new file
// (or, where that is impossible, to memory), and only its CloseHandle puts the new
// contents in the file's place, all at once (or, written in place, behind a backup of the
// old). CloseHandle returns TRUE only when they landed; on any failure the old file is left
// byte-identical, its metadata too, and no stray file remains.
// The whole algorithm is in safe_save.cpp, top to bottom.
#pragma once

#include "kernel/kernel_object.h"

#include <memory>
#include <string>

namespace platform {

// Starts replacing the file at hostPath (a host path; symbolic links are followed to the
// file they name, the links themselves stay). Returns nullptr, with the last error set,
// when that file must not or cannot be replaced; nothing has changed then.
std::unique_ptr<FileObject> BeginReplacement(const std::string& hostPath);

// The largest old file a save will overwrite in place: its contents are kept in memory
// to be written back if the save fails.
constexpr uint64_t kMaxInPlaceBytes = 64u << 20;

}  // namespace platform
