// Readers of menu templates, accelerator tables, icon groups and icon images
// (see resource_formats.h).
#include "user/resource_formats.h"

#include "user/byte_reader.h"

namespace platform {
namespace {

// Deeper nesting than any real menu; a damaged template must not recurse without bound.
constexpr int kMaxMenuDepth = 8;

// Appends the items of one level to out until it has read one flagged MF_END, calling itself for
// the contents of each popup. After a failure out may hold the items read so far;
// ParseMenuTemplate then drops the whole tree.
bool ReadMenuLevel(ByteReader& in, std::vector<MenuTemplateItem>& out, int depth)
{
    if (depth > kMaxMenuDepth)
        return false;
    for (;;) {
        uint16_t flags;
        if (!in.u16(flags))
            return false;
        MenuTemplateItem item;
        item.flags = flags & ~UINT(MF_END);
        // A popup record has no id word: its text follows the flags at once, then its own level,
        // which must be read to its end before the next item here can be found.
        if (flags & MF_POPUP) {
            if (!in.string(item.text) || !ReadMenuLevel(in, item.items, depth + 1))
                return false;
        } else {
            if (!in.u16(item.id) || !in.string(item.text))
                return false;
            if (item.id == 0 && item.text.empty())
                item.flags |= MF_SEPARATOR;
        }
        out.push_back(std::move(item));
        // Tests the flags as read, since item.flags has lost the bit. A popup that is last in its
        // level carries MF_END itself, apart from the one that ended its contents.
        if (flags & MF_END)
            return true;
    }
}

// Palette entries are blue, green, red, reserved.
IconPixel PaletteTone(const unsigned char* quad)
{
    // The weights add up to 1000, so luma stays within 0 to 255. Pure red gives 76 and counts as
    // dark, pure green gives 149 and counts as light.
    int luma = (299 * quad[2] + 587 * quad[1] + 114 * quad[0]) / 1000;
    return luma < 128 ? IconPixel::Dark : IconPixel::Light;
}

}  // namespace

std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::span<const BYTE> data)
{
    ByteReader in(data.data(), data.size());
    uint16_t version, headerSize;
    if (!in.u16(version) || !in.u16(headerSize))
        return std::nullopt;
    if (version != 0 || !in.skip(headerSize))  // version 1 is the extended format
        return std::nullopt;
    std::vector<MenuTemplateItem> items;
    if (!ReadMenuLevel(in, items, 0))
        return std::nullopt;
    return items;
}

std::optional<std::vector<ACCEL>> ParseAcceleratorTable(std::span<const BYTE> data)
{
    constexpr uint16_t kLastEntry = 0x80;
    ByteReader in(data.data(), data.size());
    std::vector<ACCEL> entries;
    // Empty data gives an empty table, and a table without an end marker ends with its bytes; an
    // entry cut short fails the whole table.
    while (!in.atEnd()) {
        uint16_t flags, key, command, padding;
        if (!in.u16(flags) || !in.u16(key) || !in.u16(command) || !in.u16(padding))
            return std::nullopt;
        entries.push_back(ACCEL{BYTE(flags & 0x7F), key, command});
        if (flags & kLastEntry)
            break;
    }
    return entries;
}

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> data)
{
    ByteReader in(data.data(), data.size());
    uint16_t reserved, type, count;
    if (!in.u16(reserved) || !in.u16(type) || !in.u16(count) || type != 1)
        return std::nullopt;
    std::vector<IconGroupEntry> entries;
    // The count is not trusted for any allocation: if it promises more entries than there are
    // bytes, a read fails and nothing is returned.
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t width, height, colors, reservedByte;
        uint16_t planes, bitCount, id;
        uint32_t bytes;
        if (!in.u8(width) || !in.u8(height) || !in.u8(colors) || !in.u8(reservedByte) || !in.u16(planes) ||
            !in.u16(bitCount) || !in.u32(bytes) || !in.u16(id))
            return std::nullopt;
        // A size byte of 0 means 256.
        entries.push_back(
            IconGroupEntry{width ? width : 256, height ? height : 256, colors, planes, bitCount, bytes, id});
    }
    return entries;
}

std::optional<IconImage> ParseIconImage(std::span<const BYTE> data)
{
    ByteReader in(data.data(), data.size());
    uint32_t headerSize, compression, sizeImage, colorsUsed, colorsImportant;
    int32_t width, doubleHeight, xppm, yppm;
    uint16_t planes, bitCount;
    if (!in.u32(headerSize) || !in.i32(width) || !in.i32(doubleHeight) || !in.u16(planes) || !in.u16(bitCount) ||
        !in.u32(compression) || !in.u32(sizeImage) || !in.i32(xppm) || !in.i32(yppm) || !in.u32(colorsUsed) ||
        !in.u32(colorsImportant))
        return std::nullopt;  // also what a PNG image comes to: its signature is no header
    // The fields read above take 40 bytes. A longer header is accepted, because the palette is
    // looked for at headerSize and not where reading stopped.
    if (headerSize < 40 || compression != 0 || (bitCount != 1 && bitCount != 4 && bitCount != 8))
        return std::nullopt;
    // The stored height covers colour rows and mask rows together, so a 32 by 32 icon says 64; an
    // odd value cannot be halved.
    if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight > 512 || doubleHeight % 2 != 0)
        return std::nullopt;
    int height = doubleHeight / 2;
    // Zero colours used means a full palette, 16 entries at 4 bits.
    size_t paletteSize = colorsUsed ? colorsUsed : (size_t(1) << bitCount);
    if (paletteSize > (size_t(1) << bitCount))
        return std::nullopt;
    // Rounds each row up to whole 32-bit units: 20 pixels at 4 bits are 80 bits, so 12 bytes, and
    // their mask row takes 4.
    size_t colorStride = (size_t(width) * bitCount + 31) / 32 * 4;
    size_t maskStride = (size_t(width) + 31) / 32 * 4;
    size_t paletteAt = headerSize;
    size_t colorAt = paletteAt + paletteSize * 4;
    size_t maskAt = colorAt + colorStride * size_t(height);
    // The parts lie end to end, so the end of the mask bounds them all. headerSize is tested first
    // so that a huge one cannot wrap the sum where size_t has 32 bits.
    if (paletteAt > data.size() || maskAt + maskStride * size_t(height) > data.size())
        return std::nullopt;

    IconImage image;
    image.width = width;
    image.height = height;
    image.bitCount = bitCount;
    image.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const BYTE* colorRow = data.data() + colorAt + colorStride * size_t(height - 1 - y);
        const BYTE* maskRow = data.data() + maskAt + maskStride * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            IconPixel& px = image.pixels[size_t(y) * size_t(width) + size_t(x)];
            // The highest bit is the leftmost pixel. A set mask bit makes the pixel clear whatever
            // its colour bits say.
            if (maskRow[x / 8] & (0x80 >> (x % 8))) {
                px = IconPixel::Clear;
                continue;
            }
            size_t bit = size_t(x) * bitCount;
            // At 4 bits, x = 3 starts at bit 12: byte 1, shifted by 0, the low half. Depths of 1,
            // 4 and 8 never straddle two bytes.
            unsigned index = (colorRow[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
            // A short palette may leave an index without an entry; reading it would take colour
            // bits for a palette entry.
            px = index < paletteSize ? PaletteTone(data.data() + paletteAt + index * 4) : IconPixel::Dark;
        }
    }
    return image;
}

}  // namespace platform
