// The resource table and the resource functions of the API (see resources.h).
#include "user/resources.h"

#include <utf8proc.h>

#include <cstdint>

#include "text/unicode.h"
#include "user/byte_reader.h"

// The compiled resource file, embedded by the build (resources/embed.cmake).
extern const unsigned char g_tavroResources[];
extern const size_t g_tavroResourcesSize;

namespace platform {
namespace {

// HRSRC values are table positions with a tag, so that a stray pointer is not taken for one.
constexpr uintptr_t kResourceHandleTag = 0x7E500000;
constexpr uintptr_t kResourceHandleMask = 0xFFF00000;

// Folds one UTF-16 unit to upper case, ASCII without the library. Half of a surrogate pair is no
// character by itself, so it stays as it is and such pairs match only when identical.
char32_t FoldCase(char16_t unit)
{
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') ? char32_t(unit - u'a' + u'A') : char32_t(unit);
    if (IsSurrogate(unit))
        return unit;
    return char32_t(utf8proc_toupper(utf8proc_int32_t(unit)));
}

const ResourceEntry* EntryFromHandle(HRSRC handle)
{
    auto bits = reinterpret_cast<uintptr_t>(handle);
    if ((bits & kResourceHandleMask) != kResourceHandleTag)
        return nullptr;
    // Where pointers have 64 bits, bits above the low 32 are outside the mask and land in the
    // index, which the range test below then refuses.
    size_t index = bits & ~kResourceHandleMask;
    const auto& table = ProgramResources();
    // Positions in handles count from 1, so a bare tag names no entry.
    if (index == 0 || index > table.size())
        return nullptr;
    return &table[index - 1];
}

}  // namespace

bool ResourceNamesEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

ResourceId ResourceId::FromApi(LPCWSTR id)
{
    ResourceId out;
    // Must come before the string view below, which would read through a small integer as if it
    // were a pointer. Null also passes as ordinal 0, so callers turn it away beforehand.
    if (IS_INTRESOURCE(id)) {
        out.ordinal = WORD(reinterpret_cast<uintptr_t>(id));
        return out;
    }
    std::u16string_view s(id);
    // "#123" names the ordinal 123, as on the original platform.
    if (s.size() > 1 && s[0] == u'#') {
        uint32_t value = 0;
        bool digits = true;
        for (char16_t c : s.substr(1)) {
            // Checking the value before it is multiplied keeps it at 655359 or less, far from
            // overflow. "#12a" and "#70000" both fall through and stay names.
            if (c < u'0' || c > u'9' || value > 0xFFFF) {
                digits = false;
                break;
            }
            value = value * 10 + uint32_t(c - u'0');
        }
        if (digits && value <= 0xFFFF) {
            out.ordinal = WORD(value);
            return out;
        }
    }
    out.name = std::u16string(s);
    return out;
}

bool ResourceId::matches(const ResourceId& other) const
{
    // Tests whether an ordinal is present, not its value, so ordinal 0 counts. When just one side
    // has an ordinal the two differ: ordinal 5 does not match the name "5".
    if (ordinal || other.ordinal)
        return ordinal == other.ordinal;
    return ResourceNamesEqual(name, other.name);
}

std::optional<std::vector<ResourceEntry>> ParseResourceFile(std::span<const BYTE> image)
{
    std::vector<ResourceEntry> entries;
    ByteReader in(image.data(), image.size());
    for (;;) {
        in.align(4);
        if (in.atEnd())
            break;
        size_t start = in.offset();
        uint32_t dataSize, headerSize;
        if (!in.u32(dataSize) || !in.u32(headerSize))
            return std::nullopt;
        ResourceEntry entry;
        uint32_t dataVersion, version, characteristics;
        if (!in.nameOrOrdinal(entry.type.name, entry.type.ordinal) ||
            !in.nameOrOrdinal(entry.name.name, entry.name.ordinal))
            return std::nullopt;
        // The two names vary in length, so the fixed fields after them start at the next multiple
        // of 4.
        in.align(4);
        if (!in.u32(dataVersion) || !in.u16(entry.memoryFlags) || !in.u16(entry.language) || !in.u32(version) ||
            !in.u32(characteristics))
            return std::nullopt;
        size_t headerRead = in.offset() - start;
        // headerSize counts from the record's start, so it must cover at least what was read.
        // Comparing with the bytes that remain, here and for dataSize, avoids sums that could
        // wrap.
        if (headerSize < headerRead || headerSize > image.size() - start)
            return std::nullopt;
        size_t dataStart = start + headerSize;
        if (dataSize > image.size() - dataStart)
            return std::nullopt;
        entry.data = image.subspan(dataStart, dataSize);
        // The leading empty record only says "32-bit resource file".
        bool marker = dataSize == 0 && entry.type.ordinal == 0 && entry.name.ordinal == 0;
        // An ordinal that is not set does not equal 0, so an empty record with a string for type
        // or name is kept.
        if (!marker)
            entries.push_back(std::move(entry));
        // Goes by the declared sizes, which also skips header bytes not read here.
        if (!in.seek(dataStart + dataSize))
            return std::nullopt;
    }
    return entries;
}

const std::vector<ResourceEntry>& ProgramResources()
{
    // Built once and not changed afterwards, so entry pointers and the positions held in handles
    // stay valid. A damaged image leaves an empty table, and lookups simply find nothing.
    static const std::vector<ResourceEntry> table = [] {
        auto parsed = ParseResourceFile(std::span<const BYTE>(g_tavroResources, g_tavroResourcesSize));
        return parsed ? std::move(*parsed) : std::vector<ResourceEntry>{};
    }();
    return table;
}

const ResourceEntry* FindResourceEntry(const ResourceId& name, const ResourceId& type)
{
    for (const ResourceEntry& e : ProgramResources())
        if (e.type.matches(type) && e.name.matches(name))
            return &e;
    return nullptr;
}

std::span<const BYTE> FindResourceBytes(LPCWSTR name, LPCWSTR type)
{
    if (!name || !type)
        return {};
    const ResourceEntry* e = FindResourceEntry(ResourceId::FromApi(name), ResourceId::FromApi(type));
    return e ? e->data : std::span<const BYTE>{};
}

std::span<const BYTE> ResourceBytesFrom(const void* p)
{
    auto at = reinterpret_cast<uintptr_t>(p);
    for (const ResourceEntry& e : ProgramResources()) {
        auto begin = reinterpret_cast<uintptr_t>(e.data.data());
        // The end is excluded, so an empty resource contains no pointer. A pointer 8 bytes into a
        // 20-byte resource gets the last 12.
        if (at >= begin && at < begin + e.data.size())
            return e.data.subspan(at - begin);
    }
    return {};
}

}  // namespace platform

using namespace platform;

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type)
{
    if (!name || !type)
        return nullptr;
    const ResourceEntry* e = FindResourceEntry(ResourceId::FromApi(name), ResourceId::FromApi(type));
    if (!e)
        return nullptr;
    // The entry's place in the table plus one, as EntryFromHandle expects: the third entry becomes
    // 0x7E500003.
    size_t index = size_t(e - ProgramResources().data()) + 1;
    return reinterpret_cast<HRSRC>(kResourceHandleTag | index);
}

// The bytes stay where the program image holds them, so the loaded handle is the pointer
// itself and locking it changes nothing (templates may be passed on without LockResource).
HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    const ResourceEntry* e = EntryFromHandle(resource);
    return e ? const_cast<BYTE*>(e->data.data()) : nullptr;
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const ResourceEntry* e = EntryFromHandle(resource);
    // The cast loses nothing, since the size was read from a 32-bit field. A bad handle and an
    // empty resource both give 0.
    return e ? DWORD(e->data.size()) : 0;
}
