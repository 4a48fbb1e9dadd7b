// A bounds-checked little-endian reader for the binary resource formats (resource file,
// menu, accelerator, dialog and icon templates). Every read checks what is left first, so
// a damaged or truncated resource makes a parse fail instead of reading past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace platform {

class ByteReader {
public:
    // size may be SIZE_MAX for memory whose end is unknown (a template handed over by the
    // application): then only the structure's own terminators end the reading.
    ByteReader(const void* data, size_t size) : base_(static_cast<const unsigned char*>(data)), size_(size) {}

    size_t offset() const { return offset_; }
    size_t remaining() const { return size_ - offset_; }
    const unsigned char* here() const { return base_ + offset_; }
    bool atEnd() const { return offset_ == size_; }

    [[nodiscard]] bool skip(size_t n)
    {
        if (n > remaining())
            return false;
        offset_ += n;
        return true;
    }
    [[nodiscard]] bool seek(size_t offset)
    {
        if (offset > size_)
            return false;
        offset_ = offset;
        return true;
    }
    // Advances to the next multiple of `to` bytes from the start (formats align records to
    // their start, which lies on a DWORD boundary). Running out of bytes while aligning is
    // not an error: the last record of a file may end unpadded.
    void align(size_t to)
    {
        size_t pad = (to - offset_ % to) % to;
        offset_ += pad < remaining() ? pad : remaining();
    }

    [[nodiscard]] bool u8(uint8_t& out) { return read(&out, 1); }
    [[nodiscard]] bool u16(uint16_t& out)
    {
        unsigned char b[2];
        if (!read(b, 2))
            return false;
        out = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    [[nodiscard]] bool u32(uint32_t& out)
    {
        unsigned char b[4];
        if (!read(b, 4))
            return false;
        out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return true;
    }
    [[nodiscard]] bool i16(int16_t& out)
    {
        uint16_t v;
        if (!u16(v))
            return false;
        out = int16_t(v);
        return true;
    }
    [[nodiscard]] bool i32(int32_t& out)
    {
        uint32_t v;
        if (!u32(v))
            return false;
        out = int32_t(v);
        return true;
    }
    // A zero-terminated UTF-16 string; the terminator is consumed, not stored.
    [[nodiscard]] bool string(std::u16string& out)
    {
        out.clear();
        for (;;) {
            uint16_t unit;
            if (!u16(unit))
                return false;
            if (unit == 0)
                return true;
            out.push_back(char16_t(unit));
        }
    }
    // A type, name, class or text field: 0x0000 (none: both left empty), 0xFFFF and a
    // 16-bit ordinal, or a zero-terminated string.
    [[nodiscard]] bool nameOrOrdinal(std::u16string& name, std::optional<uint16_t>& ordinal)
    {
        name.clear();
        ordinal.reset();
        uint16_t first;
        if (!u16(first))
            return false;
        if (first == 0xFFFF) {
            uint16_t value;
            if (!u16(value))
                return false;
            ordinal = value;
            return true;
        }
        if (first == 0)
            return true;
        if (!string(name))
            return false;
        name.insert(name.begin(), char16_t(first));
        return true;
    }

private:
    bool read(void* out, size_t n)
    {
        if (n > remaining())
            return false;
        std::memcpy(out, base_ + offset_, n);
        offset_ += n;
        return true;
    }

    const unsigned char* base_;
    size_t size_;
    size_t offset_ = 0;
};

}  // namespace platform
