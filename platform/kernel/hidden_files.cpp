// A save's own files beside the document; see hidden_files.h.
#include "kernel/hidden_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform {

namespace {

// The longest name a folder entry may have on the usual file systems.
constexpr size_t kMaxNameBytes = 255;
// A fresh name adds "-" and this many letters or digits.
constexpr size_t kFreshLetters = 6;
constexpr char kFreshAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Fresh names tried before a save gives up: a planted name is hit by chance one time in
// 56 billion, so only a folder gone wrong reaches this.
constexpr int kFreshTries = 100;

std::string FreshName(const std::string& document, const char* suffix)
{
    unsigned char random[kFreshLetters];
    if (::getrandom(random, sizeof random, 0) != sizeof random) {
        // Without the kernel's generator, the time and process still make names that differ.
        uint64_t seed = uint64_t(::getpid()) * 2654435761u ^ uint64_t(std::time(nullptr)) ^ uint64_t(::clock());
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name = HiddenName(document, suffix) + "-";
    for (unsigned char byte : random)
        name.push_back(kFreshAlphabet[byte % (sizeof kFreshAlphabet - 1)]);
    return name;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsOwnLeftover(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

enum class Occupant { Free, DeadSave, LiveSave, Other };

struct Claim {
    Occupant occupant = Occupant::Other;
    UniqueFd fd;  // a dead save's leftover, open and locked
};

// Who holds name in folder. Only a file that passes the trust rule is opened at all, and
// without following a link or blocking; it must still be the file looked at.
Claim Inspect(int folder, const std::string& name)
{
    Claim claim;
    struct stat st;
    if (hostio::Lstat(folder, name, st) != 0) {
        if (errno == ENOENT)
            claim.occupant = Occupant::Free;
        return claim;
    }
    if (!IsOwnLeftover(st))
        return claim;
    UniqueFd fd(hostio::Open(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat opened;
    if (!fd.valid() || hostio::Fstat(fd.get(), opened) != 0 || !SameFile(opened, st))
        return claim;
    if (!TakeLock(fd.get())) {
        if (errno == EWOULDBLOCK)
            claim.occupant = Occupant::LiveSave;
        return claim;
    }
    claim.occupant = Occupant::DeadSave;
    claim.fd = std::move(fd);
    return claim;
}

// Removes name from folder if it still names the open file fd.
bool RemoveName(int folder, const std::string& name, int fd)
{
    struct stat named;
    struct stat held;
    return hostio::Lstat(folder, name, named) == 0 && hostio::Fstat(fd, held) == 0 && SameFile(named, held) &&
           hostio::Unlink(folder, name) == 0;
}

// Runs make(name) at the usual hidden name for suffix, then at fresh names while the name
// is taken (make fails with EEXIST). Before the fresh names, the usual name's holder is
// looked at: a live save of ours fails the attempt with EBUSY; a dead save's leftover is
// removed and the name tried again where leftover allows.
template <class Make>
bool AtHiddenName(int folder, const std::string& document, const char* suffix, Leftover leftover, Make make)
{
    std::string usual = HiddenName(document, suffix);
    if (make(usual))
        return true;
    if (errno != EEXIST)
        return false;
    Claim claim = Inspect(folder, usual);
    if (claim.occupant == Occupant::LiveSave) {
        errno = EBUSY;
        return false;
    }
    if (claim.occupant == Occupant::DeadSave && leftover == Leftover::Remove &&
        RemoveName(folder, usual, claim.fd.get())) {
        if (make(usual))
            return true;
        if (errno != EEXIST)
            return false;
    }
    for (int tries = 0; tries < kFreshTries; ++tries) {
        if (make(FreshName(document, suffix)))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}  // namespace

std::string HiddenName(const std::string& document, const char* suffix)
{
    std::string name = document;
    size_t longest = 1 + name.size() + std::strlen(kBackupSuffix) + 1 + kFreshLetters;
    if (longest > kMaxNameBytes) {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (unsigned char byte : name)
            hash = (hash ^ byte) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        name = name.substr(0, 200) + "~" + hex;
    }
    return "." + name + suffix;
}

bool IsHiddenNameOf(const std::string& entry, const std::string& document, const char* suffix)
{
    std::string usual = HiddenName(document, suffix);
    if (entry == usual)
        return true;
    if (entry.size() != usual.size() + 1 + kFreshLetters || entry.compare(0, usual.size(), usual) != 0 ||
        entry[usual.size()] != '-')
        return false;
    for (size_t i = usual.size() + 1; i < entry.size(); ++i)
        if (entry[i] == '\0' || std::strchr(kFreshAlphabet, entry[i]) == nullptr)
            return false;
    return true;
}

bool TakeLock(int fd)
{
    return hostio::Lock(fd) == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
}

std::optional<HiddenFile> CreateHiddenFile(int folder, const std::string& document)
{
    HiddenFile file;
    file.fd = UniqueFd(hostio::CreateUnnamed(folder));
    if (!file.fd.valid()) {
        if (errno != EOPNOTSUPP)
            return std::nullopt;
        bool made = AtHiddenName(folder, document, kNewSuffix, Leftover::Remove, [&](const std::string& name) {
            file.fd = UniqueFd(hostio::CreateExclusive(folder, name));
            file.name = name;
            return file.fd.valid();
        });
        if (!made)
            return std::nullopt;
    }
    // A lock we cannot take on a file nobody else has seen is a lock the host does not have.
    if (!TakeLock(file.fd.get())) {
        int error = errno;
        if (!file.name.empty())
            hostio::Unlink(folder, file.name);
        errno = error;
        return std::nullopt;
    }
    return file;
}

bool NameHiddenFile(HiddenFile& file, int folder, const std::string& document, const char* suffix, Leftover leftover)
{
    return AtHiddenName(folder, document, suffix, leftover, [&](const std::string& name) {
        if (file.name == name)
            return true;
        bool named = file.name.empty() ? hostio::LinkUnnamed(file.fd.get(), folder, name) == 0
                                       : hostio::Rename(folder, file.name, name, hostio::Replace::No) == 0;
        if (named)
            file.name = name;
        return named;
    });
}

void Discard(int folder, HiddenFile& file)
{
    if (!file.name.empty())
        RemoveName(folder, file.name, file.fd.get());
    file = HiddenFile();
}

std::optional<HiddenFile> OlderOfTwoBackups(int folder, const std::string& document)
{
    std::vector<std::string> names;
    if (hostio::ListNames(folder, names) != 0)
        return std::nullopt;
    int found = 0;
    std::string oldest;
    struct timespec oldestTime {};
    for (const std::string& name : names) {
        if (!IsHiddenNameOf(name, document, kBackupSuffix))
            continue;
        Claim claim = Inspect(folder, name);
        struct stat st;
        if (claim.occupant != Occupant::DeadSave || hostio::Fstat(claim.fd.get(), st) != 0)
            continue;
        ++found;
        if (oldest.empty() || st.st_mtim.tv_sec < oldestTime.tv_sec ||
            (st.st_mtim.tv_sec == oldestTime.tv_sec && st.st_mtim.tv_nsec < oldestTime.tv_nsec)) {
            oldest = name;
            oldestTime = st.st_mtim;
        }
    }
    if (found < 2)
        return std::nullopt;
    // Inspect's descriptor only reads; the one that writes must be the same trusted file.
    Claim claim = Inspect(folder, oldest);
    if (claim.occupant != Occupant::DeadSave)
        return std::nullopt;
    struct stat trusted;
    if (hostio::Fstat(claim.fd.get(), trusted) != 0)
        return std::nullopt;
    claim.fd = UniqueFd();
    HiddenFile file{UniqueFd(hostio::Open(folder, oldest, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)), oldest};
    struct stat opened;
    if (!file.fd.valid() || hostio::Fstat(file.fd.get(), opened) != 0 || !SameFile(opened, trusted) ||
        !IsOwnLeftover(opened) || !TakeLock(file.fd.get()))
        return std::nullopt;
    return file;
}

void RemoveLeftovers(int folder, const std::string& document)
{
    std::vector<std::string> names;
    if (hostio::ListNames(folder, names) != 0)
        names = {HiddenName(document, kNewSuffix), HiddenName(document, kBackupSuffix)};  // a folder we may not read
    for (const std::string& name : names) {
        if (!IsHiddenNameOf(name, document, kNewSuffix) && !IsHiddenNameOf(name, document, kBackupSuffix))
            continue;
        Claim claim = Inspect(folder, name);
        if (claim.occupant == Occupant::DeadSave)
            RemoveName(folder, name, claim.fd.get());
    }
}

}  // namespace platform
