// Folder listings, patterns and path arithmetic for the file dialogs (see folder_listing.h).
#include "commdlg/folder_listing.h"

#include <sys/stat.h>

#include <utf8proc.h>

#include <algorithm>
#include <cerrno>

#include "text/unicode.h"
#include "kernel/host_io.h"
#include "kernel/path_conversion.h"

namespace platform {
namespace {

char32_t Fold(char32_t cp)
{
    return char32_t(utf8proc_tolower(utf8proc_int32_t(cp)));
}

// Turns UTF-16 into one folded element per code point, so that '?' in a pattern stands for a whole
// character even where UTF-16 needs two units for it. The loop relies on NextCodePoint moving i
// forward.
std::u32string FoldedCodePoints(std::u16string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size())
        out.push_back(Fold(NextCodePoint(s, i)));
    return out;
}

// Glob match with '*' and '?', backtracking to the last '*' on a mismatch.
bool Glob(const std::u32string& name, const std::u32string& pattern)
{
    size_t n = 0, p = 0;
    // starP is the place of the '*' to fall back to, npos while there is none; starN is where in
    // the name the text after that '*' is currently being tried.
    size_t starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            // Lets the '*' take one more character and retries what follows it. With "aab" against
            // "*ab", the first try fails at the second 'a'; p goes back to 1 and n to 1, and "ab"
            // then matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be '*', which can match
    // nothing: "ab" matches "ab*" but not "ab?".
    while (p < pattern.size() && pattern[p] == U'*')
        ++p;
    return p == pattern.size();
}

std::u16string_view Trim(std::u16string_view s)
{
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::u16string CurrentFolder()
{
    std::string path;
    if (hostio::WorkingFolder(path) != 0)
        return u"/";
    return FromHostBytes(path);
}

std::u16string ResolvePath(std::u16string_view folder, std::u16string_view typed)
{
    std::u16string joined;
    if (!typed.empty() && typed.front() == u'/') {
        joined = typed;
    } else {
        // When folder is "/" this gives a doubled slash, as in "//a"; the empty name it makes is
        // dropped in the loop below.
        joined = folder;
        joined += u'/';
        joined += typed;
    }
    // These are views into joined, which must stay unchanged until out has been built from them.
    std::vector<std::u16string_view> names;
    std::u16string_view rest = joined;
    while (!rest.empty()) {
        size_t slash = rest.find(u'/');
        std::u16string_view name = rest.substr(0, slash);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        if (name.empty() || name == u".")
            continue;
        if (name == u"..") {
            // A ".." at the root stays there: "/a/../../b" becomes "/b".
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    if (names.empty())
        return u"/";
    std::u16string out;
    for (std::u16string_view name : names) {
        out += u'/';
        out += name;
    }
    return out;
}

std::u16string ParentFolder(std::u16string_view path)
{
    size_t slash = path.rfind(u'/');
    // For "/name" the slash is at 0 and the cut below would give an empty string, so the root is
    // returned by itself.
    if (slash == std::u16string_view::npos || slash == 0)
        return u"/";
    return std::u16string(path.substr(0, slash));
}

std::u16string_view BaseName(std::u16string_view path)
{
    size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

PathKind KindOf(std::u16string_view path)
{
    std::optional<std::string> host = ToHostPath(path);
    struct stat st;
    if (!host)
        return PathKind::Missing;
    // errno has to be read straight after the failed Stat, before another call can change it.
    // ENOTDIR means that a step on the way is not a folder, so nothing can exist below it.
    if (hostio::Stat(*host, st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unreachable;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

FolderListing ListFolder(std::u16string_view folder, std::u16string_view patterns)
{
    FolderListing listing;
    std::optional<std::string> host = ToHostPath(folder);
    std::vector<hostio::FolderEntryBytes> found;
    if (!host || hostio::ListFolder(*host, found) != 0) {
        listing.readable = false;
        return listing;
    }
    std::vector<FolderEntry> folders, files;
    for (const hostio::FolderEntryBytes& entry : found) {
        // Links count as what they lead to; a broken one is listed as a file.
        std::u16string name = FromHostBytes(entry.name);
        // Patterns are applied to files alone: with "*.txt" the folder "src" is still listed, so a
        // person can go on into it.
        if (entry.isFolder)
            folders.push_back({std::move(name), true});
        else if (MatchesPattern(name, patterns))
            files.push_back({std::move(name), false});
    }
    auto order = [](const FolderEntry& a, const FolderEntry& b) { return ListedBefore(a.name, b.name); };
    // Folders and files are sorted apart and then joined, which keeps folders first without the
    // comparison having to know the kind.
    std::sort(folders.begin(), folders.end(), order);
    std::sort(files.begin(), files.end(), order);
    listing.entries = std::move(folders);
    listing.entries.insert(listing.entries.end(), std::make_move_iterator(files.begin()),
                           std::make_move_iterator(files.end()));
    return listing;
}

bool MatchesPattern(std::u16string_view name, std::u16string_view patterns)
{
    std::u32string folded = FoldedCodePoints(name);
    while (true) {
        size_t semicolon = patterns.find(u';');
        std::u16string_view pattern = Trim(patterns.substr(0, semicolon));
        // Tested before Glob because there "*.*" would demand a dot and so leave out a name like
        // "Makefile".
        if (pattern == u"*.*" || pattern == u"*")
            return true;
        // An empty piece, as between the semicolons of "*.c;;*.h", is passed over; an empty
        // pattern list therefore matches no name.
        if (!pattern.empty() && Glob(folded, FoldedCodePoints(pattern)))
            return true;
        if (semicolon == std::u16string_view::npos)
            return false;
        // For "*.c; *.h" the semicolon is at 3, so four units go and " *.h" remains, whose space
        // Trim takes off in the next round.
        patterns.remove_prefix(semicolon + 1);
    }
}

bool ListedBefore(std::u16string_view a, std::u16string_view b)
{
    std::u32string fa = FoldedCodePoints(a), fb = FoldedCodePoints(b);
    if (fa != fb)
        return fa < fb;
    // Breaks the tie between names that differ only in case, so their order does not depend on how
    // the host returned them: "README" comes before "readme".
    return a < b;
}

std::vector<FileFilter> ParseFilterList(LPCWSTR list)
{
    std::vector<FileFilter> filters;
    if (!list)
        return filters;
    const WCHAR* p = list;
    while (*p) {
        std::u16string label(p);
        // Steps over the string and its terminator. In "Text\0*.txt\0\0" p goes from 0 to 5, then
        // to 11, where the empty string ends the loop.
        p += label.size() + 1;
        if (!*p)
            break;  // a label without its pattern ends the list
        std::u16string pattern(p);
        p += pattern.size() + 1;
        filters.push_back({std::move(label), std::move(pattern)});
    }
    return filters;
}

}  // namespace platform
