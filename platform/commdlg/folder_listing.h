// What the open and save dialogs know of the file system: folder listings filtered by a
// pattern, path arithmetic on typed names, and the filter list of OPENFILENAMEW. Paths are
// the application's UTF-16 form, '/'-separated; host names that are not UTF-8 come and go
// through the lone-surrogate escapes of path_conversion.h, so every entry can be chosen.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The directory the editor was started in (it never changes it); "/" if the host cannot
// say.
std::u16string CurrentFolder();

// The absolute path a typed name stands for: an absolute name as it is, a relative one
// under folder (itself absolute). "." and ".." steps are taken by the text, doubled and
// trailing '/' dropped: the result starts with '/' and ends with a name, or is "/".
std::u16string ResolvePath(std::u16string_view folder, std::u16string_view typed);

// The folder holding an absolute, resolved path ("/" for "/" and for "/name").
std::u16string ParentFolder(std::u16string_view path);
// The last name of a path ("" for "/").
std::u16string_view BaseName(std::u16string_view path);

enum class PathKind { Missing, Folder, File, Unreachable };
// What a path names now, following symbolic links. A name that is not there, or that the
// host cannot hold, is Missing; one that cannot be looked at (no permission to search a
// folder on the way, a loop of links) is Unreachable: it may well exist.
PathKind KindOf(std::u16string_view path);

struct FolderEntry {
    std::u16string name;
    bool folder = false;
    bool operator==(const FolderEntry&) const = default;
};

struct FolderListing {
    std::vector<FolderEntry> entries;  // folders first, then files, each sorted
    bool readable = true;              // false: the folder could not be read (shown empty)
};

// Lists a folder: every sub-folder, and the other entries whose names match one of the
// ';'-separated patterns. "." and ".." are not listed.
FolderListing ListFolder(std::u16string_view folder, std::u16string_view patterns);

// Whether a name matches one of the ';'-separated patterns, without regard to case: '*' is
// any run of characters, '?' one character, and "*.*" (or "*") matches every name.
bool MatchesPattern(std::u16string_view name, std::u16string_view patterns);

// The order names are listed in: without regard to case, then by code unit.
bool ListedBefore(std::u16string_view a, std::u16string_view b);

struct FileFilter {
    std::u16string label;
    std::u16string pattern;
};

// Reads a filter list: label and pattern strings, each zero-terminated, ended by an empty
// string. A list without any whole pair yields nothing.
std::vector<FileFilter> ParseFilterList(LPCWSTR list);

}  // namespace platform
