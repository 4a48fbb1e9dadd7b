// The walk from a path to a checked folder and a name; see file_place.h.
#include "kernel/file_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace platform {

namespace {

// As the host's own path resolution allows (Linux: 40).
constexpr int kMaxLinkHops = 40;

// The names of path, in order, with empty ones (doubled or trailing slashes) dropped.
std::deque<std::string> NamesOf(const std::string& path)
{
    std::deque<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

UniqueFd OpenFolder(int from, const std::string& name)
{
    return UniqueFd(hostio::Open(from, name, O_PATH | O_DIRECTORY | O_NOFOLLOW));
}

}  // namespace

bool MayFollowLink(int folder, const struct stat& link)
{
    struct stat holder;
    if (hostio::Fstat(folder, holder) != 0)
        return false;
    bool shared = (holder.st_mode & S_ISVTX) && (holder.st_mode & S_IWOTH);
    // The effective user is the file-system user here.
    if (shared && link.st_uid != ::geteuid() && link.st_uid != holder.st_uid) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::optional<FilePlace> ResolvePlace(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    // A path ending in a slash can only name a folder, which is never a file's place.
    if (path.back() == '/') {
        errno = EISDIR;
        return std::nullopt;
    }
    UniqueFd folder = OpenFolder(hostio::kWorkingFolder, path.front() == '/' ? "/" : ".");
    std::deque<std::string> pending = NamesOf(path);
    int hops = 0;
    while (folder.valid() && !pending.empty()) {
        std::string name = std::move(pending.front());
        pending.pop_front();
        bool last = pending.empty();
        if (name == "." || name == "..") {
            if (last)
                break;
            folder = OpenFolder(folder.get(), name);
            continue;
        }
        struct stat st;
        if (hostio::Lstat(folder.get(), name, st) != 0) {
            if (errno == ENOENT && last)
                return FilePlace{std::move(folder), std::move(name)};
            return std::nullopt;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            if (++hops > kMaxLinkHops) {
                errno = ELOOP;
                return std::nullopt;
            }
            if (!MayFollowLink(folder.get(), st) || hostio::ReadLink(folder.get(), name, target) != 0)
                return std::nullopt;
            if (target.empty()) {
                errno = ENOENT;
                return std::nullopt;
            }
            std::deque<std::string> names = NamesOf(target);
            if (target.back() == '/' && last) {
                errno = EISDIR;
                return std::nullopt;
            }
            pending.insert(pending.begin(), names.begin(), names.end());
            if (target.front() == '/')
                folder = OpenFolder(hostio::kWorkingFolder, "/");
            if (pending.empty())
                break;  // a link to "/"
            continue;
        }
        if (last) {
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
                return std::nullopt;
            }
            return FilePlace{std::move(folder), std::move(name)};
        }
        // O_NOFOLLOW with O_DIRECTORY fails on a link swapped in since the look above.
        folder = OpenFolder(folder.get(), name);
    }
    if (folder.valid())
        errno = EISDIR;
    return std::nullopt;
}

}  // namespace platform
