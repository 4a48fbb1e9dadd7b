// Saving that never loses a text. CreateFileW(path, GENERIC_WRITE, ..., CREATE_ALWAYS, ...)
// returns a "replacing" handle built here: its writes go to a new file (or, where the file
// must be written in place, to memory), and only its CloseHandle puts the new contents in
// the file's place, all at once (or, in place, behind a backup of the old). CloseHandle
// returns TRUE only when they landed; on any failure the old file is left byte-identical,
// its metadata too.
//
// The invariant, at every moment, a kill included: the document holds its old text or its
// new one, whole; or, during an in-place write, a whole copy of the bytes it held when this
// save began is on disk beside it, in a backup this save made (hidden_files.h names it).
// A leftover of an earlier save is never taken for that copy, and nothing that may be the
// only whole copy of a text is removed before a whole copy has taken its place.
//
// What it does not promise:
// - A folder that takes no new file (or, append-only, would never give one up) has no
//   place for a backup: a kill during an in-place write there can leave a torn file.
// - A file system without locks lets two editors' in-place writes of one file interleave.
// - Nothing guards a file against a writer that is not a save of ours.
// - Attributes this process may not read (trusted.* for an ordinary user) are not copied to
//   a new file; such a file is written in place where a new file could not take them all.
//
// Another user can neither steer a save (every link on the path is followed only as the
// protected-symlinks rule would, and the save works from the folder it checked) nor fake or
// block one (only this user's own leftovers are trusted; anything else at a hidden name is
// left alone and the save takes a fresh name).
//
// The whole algorithm is in safe_save.cpp, top to bottom.
#pragma once

#include "kernel/kernel_object.h"

#include <cstdint>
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

// What decides how an existing file is saved, as far as it is known before trying.
struct SaveFacts {
    bool hardLinked = false;        // a new file would break the other links
    bool ownershipKept = true;      // a new file could be given the file's owner and group
    bool mountPoint = false;        // a file mounted over another cannot be renamed over
    bool folderAppendOnly = false;  // the folder takes new names but never gives one up
};

enum class SaveRoute {
    NewFile,            // a new file beside the old, renamed over it
    InPlaceWithBackup,  // the file itself, behind a flushed backup beside it
    // The file itself, in a folder that never gives a name up (append-only): the backups
    // are two files that saves take turns to rewrite, the older each time.
    InPlaceReusingBackups,
    InPlaceWithoutBackup,  // the file itself: the folder has no place for a backup
};

// The route a save of an existing file takes. Two more in-place cases are found only by
// trying: a new file that cannot be made (no backup then) or given the file's metadata.
SaveRoute PlanSaveRoute(const SaveFacts& facts);

}  // namespace platform
