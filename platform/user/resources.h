// The program's resources: the compiled resource file (tavro.res) embedded in the binary,
// read into a table of entries at first use. FindResourceW, LoadResource, LockResource and
// SizeofResource work on this table; the loaders of menus, accelerators, icons and dialogs
// find their bytes through it. Entries point into the embedded bytes and live as long as
// the process.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A resource type or name: a 16-bit ordinal or a string. Strings compare without case.
struct ResourceId {
    std::optional<WORD> ordinal;
    std::u16string name;  // as stored (resource compilers store names in upper case)

    // From the API's LPCWSTR form: MAKEINTRESOURCE values and "#123" become ordinals.
    static ResourceId FromApi(LPCWSTR id);
    bool matches(const ResourceId& other) const;
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    WORD memoryFlags = 0;
    std::span<const BYTE> data;
};

// Reads a resource file image (a sequence of RESOURCEHEADER records, each followed by its
// data, both DWORD-aligned; the first, empty record marks the 32-bit format). Returns
// nothing when the image is damaged; never reads outside the given bytes.
std::optional<std::vector<ResourceEntry>> ParseResourceFile(std::span<const BYTE> image);

// The embedded resources, parsed at first use (empty if the image were damaged).
const std::vector<ResourceEntry>& ProgramResources();

// The first entry with this name and type (any language), or nullptr.
const ResourceEntry* FindResourceEntry(const ResourceId& name, const ResourceId& type);
// The bytes of the named resource; empty when there is none.
std::span<const BYTE> FindResourceBytes(LPCWSTR name, LPCWSTR type);
// The rest of the resource whose bytes contain p, from p to the resource's end; empty when
// p does not point into a resource. Bounds parsing of templates handed over by pointer.
std::span<const BYTE> ResourceBytesFrom(const void* p);

// Case-insensitive equality of resource names (simple case folding, as resource
// compilers upper-case names).
bool ResourceNamesEqual(std::u16string_view a, std::u16string_view b);

}  // namespace platform
