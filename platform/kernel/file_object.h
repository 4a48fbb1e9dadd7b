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

    bool Read(void* buffer, size_t count, size_t& done) override;
    bool Write(const void* buffer, size_t count, size_t& done) override;
    std::optional<uint64_t> Size() override;
    std::optional<uint64_t> Seek(int64_t offset, int whence) override;
    bool SetEnd() override;
    bool Flush() override;
    bool Close() override;

    int Fd() const { return fd_.Get(); }

protected:
    UniqueFd fd_;
};

// A file of bytes in memory, starting empty, with a position like a host file's.
class MemoryFile : public FileObject {
public:
    bool Read(void* buffer, size_t count, size_t& done) override;
    bool Write(const void* buffer, size_t count, size_t& done) override;
    std::optional<uint64_t> Size() override { return bytes_.size(); }
    std::optional<uint64_t> Seek(int64_t offset, int whence) override;
    bool SetEnd() override;
    bool Flush() override { return true; }
    bool Close() override { return true; }

    const std::vector<char>& Bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
    uint64_t position_ = 0;
};

}  // namespace platform
