// UTF-16 <-> host byte conversion with lone-surrogate escapes for undecodable bytes.
#include "kernel/path_conversion.h"

#include "text/unicode.h"

namespace platform {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

}  // namespace

std::optional<std::string> ToHostBytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (IsSurrogate(cp)) {
            // Only the escapes of single bytes stand alone; any other lone surrogate has no bytes.
            if (cp < kEscapeBase + 0x80 || cp > kEscapeBase + 0xFF)
                return std::nullopt;
            out.push_back(static_cast<char>(cp - kEscapeBase));
            continue;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::optional<std::string> ToHostPath(std::u16string_view path)
{
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    return ToHostBytes(path);
}

std::u16string FromHostBytes(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        size_t used = DecodeUtf8(bytes.substr(i), cp);
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (used == 0 || (used == 1 && byte >= 0x80)) {
            // Overlong forms and encoded surrogates are refused, so the bytes that decode
            // are exactly those that encode back to themselves.
            out.push_back(static_cast<char16_t>(kEscapeBase + byte));
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += used;
    }
    return out;
}

}  // namespace platform
