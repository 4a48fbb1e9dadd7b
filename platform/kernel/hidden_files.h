// A save's own files beside the document: their names, which of them a save may trust,
// and their locks.
//
// Names, for a document NAME (a NAME too long for them keeps its first 200 bytes and gains
// "~" and a 16-digit hash of the whole):
//   .NAME.tavro-new     a new text before it is renamed over NAME, or a backup being
//                       written: never the only whole copy of anything;
//   .NAME.tavro-backup  the whole text an in-place save found in NAME when it began.
// Where that name is held by anything that is not this user's own leftover (or, for a
// backup, is held at all: an earlier one may be the only whole copy of its text), the save
// takes a fresh name of its own, the same with "-" and six letters or digits added.
//
// A leftover is trusted, to be removed, only when it is this user's own: a regular file
// owned by the effective user, with one link, that neither group nor others may write, and
// that no live save holds locked. Anything else at one of these names (another user's file,
// a link, a FIFO, a folder, a second link to some file) is never opened for reading,
// written, locked or removed.
#pragma once

#include "kernel/host_io.h"

#include <optional>
#include <string>

namespace platform {

constexpr char kNewSuffix[] = ".tavro-new";
constexpr char kBackupSuffix[] = ".tavro-backup";

// The usual hidden name of document's own file with suffix.
std::string HiddenName(const std::string& document, const char* suffix);
// Whether entry is the usual or a fresh hidden name of document's with suffix.
bool IsHiddenNameOf(const std::string& entry, const std::string& document, const char* suffix);

// One of a save's own files in the document's folder, locked by it. name is empty while the
// file has no name.
struct HiddenFile {
    UniqueFd fd;
    std::string name;
};

// Creates a save's own file in folder, locked: unnamed where the host allows, else at the
// hidden name for kNewSuffix. nullopt, with errno, when the folder takes no new file.
std::optional<HiddenFile> CreateHiddenFile(int folder, const std::string& document);

// What a dead save left at a hidden name may be removed; a live save's or anything of
// another's stays.
enum class Leftover { Remove, Keep };

// Gives file (its text complete and flushed) the hidden name for suffix: the usual one, or
// a fresh one where the usual is held. A dead save's own leftover at the usual name is
// removed first where leftover allows. Fails with EBUSY where a live save of this user's
// holds the usual name: two saves of one document never race.
bool NameHiddenFile(HiddenFile& file, int folder, const std::string& document, const char* suffix, Leftover leftover);

// Removes the save's own file, if it has a name and the name is still its own.
void Discard(int folder, HiddenFile& file);

// The older of this user's own backups of document in folder (by the time each was last
// written), open for writing and locked, where there are two or more; nullopt otherwise.
std::optional<HiddenFile> OlderOfTwoBackups(int folder, const std::string& document);

// Removes every trusted leftover of a dead save of document in folder (at usual and fresh
// names), once a save has put a whole new text in its place. Best effort.
void RemoveLeftovers(int folder, const std::string& document);

// The save's lock on a file it writes. A file system without locks leaves it unguarded
// against a second editor; the identity checks still hold.
bool TakeLock(int fd);

}  // namespace platform
