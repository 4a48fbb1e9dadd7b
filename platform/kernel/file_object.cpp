// Descriptor-backed and memory-backed file objects; see file_object.h.
#include "kernel/file_object.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace platform {

// Carries out file operations on two kinds of open file: one passes them to a host descriptor and
// turns errno into the last error, the other works on a byte vector with its own position. A
// failure returns false or nullopt with the last error set, which the API functions turn into
// their own failure values. Reads and writes report the bytes moved through done, on failure too.
bool DescriptorFile::read(void* buffer, size_t count, size_t& done)
{
    done = hostio::Read(fd_.get(), buffer, count);
    // A short count with errno at zero is the end of the file, which counts as success.
    if (done < count && errno != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool DescriptorFile::write(const void* buffer, size_t count, size_t& done)
{
    done = hostio::Write(fd_.get(), buffer, count);
    if (done < count) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

std::optional<uint64_t> DescriptorFile::size()
{
    struct stat st;
    if (hostio::Fstat(fd_.get(), st) != 0) {
        SetLastErrorFromErrno(errno);
        return std::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
}

std::optional<uint64_t> DescriptorFile::seek(int64_t offset, int whence)
{
    off_t position = hostio::Seek(fd_.get(), static_cast<off_t>(offset), whence);
    if (position < 0) {
        SetLastErrorFromErrno(errno);
        return std::nullopt;
    }
    return static_cast<uint64_t>(position);
}

bool DescriptorFile::setEnd()
{
    // Moving by zero only asks for the current position, which becomes the new length.
    off_t position = hostio::Seek(fd_.get(), 0, SEEK_CUR);
    if (position < 0 || hostio::Truncate(fd_.get(), position) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool DescriptorFile::flush()
{
    if (hostio::Sync(fd_.get()) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool DescriptorFile::close()
{
    // Ownership is given up before the close, so the destructor cannot close the same number
    // again, even after an error.
    if (hostio::Close(fd_.release()) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool MemoryFile::read(void* buffer, size_t count, size_t& done)
{
    done = 0;
    // A seek may leave the position past the end, where the subtraction below would wrap. With 10
    // bytes, position 8 and count 5, 2 bytes are read.
    if (position_ < bytes_.size()) {
        done = static_cast<size_t>(std::min<uint64_t>(count, bytes_.size() - position_));
        std::memcpy(buffer, bytes_.data() + position_, done);
        position_ += done;
    }
    return true;
}

bool MemoryFile::write(const void* buffer, size_t count, size_t& done)
{
    done = 0;
    // Writing nothing past the end must not grow the file.
    if (count == 0)
        return true;
    uint64_t end = position_ + count;
    try {
        if (end > bytes_.size())
            bytes_.resize(static_cast<size_t>(end));  // a gap before position_ reads as zeros
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    } catch (const std::length_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Position and count change only once the resize has succeeded, so a failed write leaves both
    // as they were.
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = end;
    done = count;
    return true;
}

std::optional<uint64_t> MemoryFile::seek(int64_t offset, int whence)
{
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(position_)
                                        : static_cast<int64_t>(bytes_.size());
    // Comparing against the maximum less offset avoids signed overflow. From base 10, an offset of
    // -11 is refused and the position stays.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    position_ = static_cast<uint64_t>(base + offset);
    return position_;
}

bool MemoryFile::setEnd()
{
    try {
        // This cuts the bytes or extends them with zeros; the position stays put.
        bytes_.resize(static_cast<size_t>(position_));
    } catch (const std::exception&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

}  // namespace platform
