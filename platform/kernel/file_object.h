// The two kinds of open file behind a HANDLE's FileObject: a host descriptor, and a file
// held in memory (the new text of a save that will be written in place on commit).
#pragma once

#include "kernel/host_io.h"
#include "kernel/kernel_object.h"

#include <vector>

namespace platform {

// A file over a host descriptor. Close() reports the host close's result.
class DescriptorFile : public FileObject {
public:
    explicit DescriptorFile(UniqueFd fd) : fd_(std::move(fd)) {}

    bool read(void* buffer, size_t count, size_t& done) override;
    bool write(const void* buffer, size_t count, size_t& done) override;
    std::optional<uint64_t> size() override;
    std::optional<uint64_t> seek(int64_t offset, int whence) override;
    bool setEnd() override;
    bool flush() override;
    bool close() override;

    int fd() const { return fd_.get(); }
    // Hands the descriptor over, for a caller that closes it and reads the result itself.
    int releaseFd() { return fd_.release(); }

protected:
    UniqueFd fd_;
};

// A file of bytes in memory, starting empty, with a position like a host file's.
class MemoryFile : public FileObject {
public:
    bool read(void* buffer, size_t count, size_t& done) override;
    bool write(const void* buffer, size_t count, size_t& done) override;
    std::optional<uint64_t> size() override { return bytes_.size(); }
    std::optional<uint64_t> seek(int64_t offset, int whence) override;
    bool setEnd() override;
    bool flush() override { return true; }
    bool close() override { return true; }

    const std::vector<char>& bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
    uint64_t position_ = 0;
};

}  // namespace platform
