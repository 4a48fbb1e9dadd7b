// Reading of classic dialog templates (see dialog_template.h).
#include "user/dialog_template.h"

#include <cstdint>

#include "user/byte_reader.h"
#include "user/resources.h"

namespace platform {
namespace {

std::u16string PredefinedClass(WORD atom)
{
    switch (atom) {
    case 0x0080:
        return u"button";
    case 0x0081:
        return u"edit";
    case 0x0082:
        return u"static";
    case 0x0083:
        return u"listbox";
    case 0x0084:
        return u"scrollbar";
    case 0x0085:
        return u"combobox";
    default:
        return u"";
    }
}

bool ReadItem(ByteReader& in, DialogItemTemplate& item)
{
    in.align(4);
    int16_t x, y, cx, cy;
    uint16_t id;
    if (!in.u32(item.style) || !in.u32(item.exStyle) || !in.i16(x) || !in.i16(y) || !in.i16(cx) || !in.i16(cy) ||
        !in.u16(id))
        return false;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;

    TemplateName cls;
    if (!in.nameOrOrdinal(cls.text, cls.ordinal))
        return false;
    if (cls.ordinal) {
        item.className = PredefinedClass(*cls.ordinal);
        if (item.className.empty())
            return false;  // an atom of a class we do not have
    } else {
        item.className = cls.text;
    }
    if (!in.nameOrOrdinal(item.text.text, item.text.ordinal))
        return false;

    // Creation data: a WORD count of the bytes that follow (resource scripts give none).
    uint16_t extra;
    if (!in.u16(extra))
        return false;
    if (extra > 0) {
        if (extra > in.remaining())
            return false;
        item.creationData.assign(in.here(), in.here() + extra);
        if (!in.skip(extra))
            return false;
    }
    return true;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size)
{
    if (!data)
        return std::nullopt;
    ByteReader in(data, size);
    DialogTemplate t;
    uint16_t count;
    int16_t x, y, cx, cy;
    if (!in.u32(t.style) || !in.u32(t.exStyle))
        return std::nullopt;
    // An extended template starts with version 1 and signature 0xFFFF in place of the style.
    if ((t.style & 0xFFFF0000u) == 0xFFFF0000u && (t.style & 0xFFFF) == 1)
        return std::nullopt;
    if (!in.u16(count) || !in.i16(x) || !in.i16(y) || !in.i16(cx) || !in.i16(cy))
        return std::nullopt;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;

    if (!in.nameOrOrdinal(t.menu.text, t.menu.ordinal) ||
        !in.nameOrOrdinal(t.windowClass.text, t.windowClass.ordinal) || !in.string(t.title))
        return std::nullopt;
    if (t.style & DS_SETFONT) {
        t.hasFont = true;
        if (!in.u16(t.pointSize) || !in.string(t.faceName))
            return std::nullopt;
    }
    // Never trust the count for a reservation: a damaged one must not allocate gigabytes.
    for (uint16_t i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ReadItem(in, item))
            return std::nullopt;
        t.items.push_back(std::move(item));
    }
    return t;
}

std::optional<DialogTemplate> ParseDialogTemplate(LPCDLGTEMPLATEW tmpl)
{
    if (!tmpl)
        return std::nullopt;
    std::span<const BYTE> resource = ResourceBytesFrom(tmpl);
    if (!resource.empty())
        return ParseDialogTemplate(resource.data(), resource.size());
    return ParseDialogTemplate(tmpl, SIZE_MAX);
}

}  // namespace platform
