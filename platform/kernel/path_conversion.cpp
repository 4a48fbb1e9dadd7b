// UTF-16 <-> host byte conversion with lone-surrogate escapes for undecodable bytes.
#include "kernel/path_conversion.h"

#include <utf8proc.h>

namespace platform {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

std::optional<std::string> ToHostBytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        char32_t cp = u;
        if (IsHighSurrogate(u)) {
            if (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1]))
                return std::nullopt;
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsLowSurrogate(u)) {
            if (u < 0xDC80 || u > 0xDCFF)
                return std::nullopt;
            out.push_back(static_cast<char>(u - kEscapeBase));
            continue;
        }
        utf8proc_uint8_t buf[4];
        utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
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
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        utf8proc_int32_t cp = -1;
        utf8proc_ssize_t n = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(bytes.size() - i), &cp);
        if (n <= 0 || cp < 0) {
            // utf8proc refuses overlong forms and encoded surrogates, so the bytes that
            // decode are exactly those that encode back to themselves.
            out.push_back(static_cast<char16_t>(kEscapeBase + p[i]));
            ++i;
            continue;
        }
        AppendUtf16(out, static_cast<char32_t>(cp));
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace platform
