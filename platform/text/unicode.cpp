// UTF-8 and UTF-16 (see unicode.h).
#include "text/unicode.h"

namespace platform {

namespace {

// Bytes a UTF-8 sequence takes, from its first byte; 0 for a byte that cannot start one.
size_t Utf8Length(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

}  // namespace

char32_t NextCodePoint(std::u16string_view text, size_t& i)
{
    char16_t u = text[i++];
    if (IsHighSurrogate(u) && i < text.size() && IsLowSurrogate(text[i]))
        return CombineSurrogates(u, text[i++]);
    return u;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        out += HighSurrogateOf(cp);
        out += LowSurrogateOf(cp);
    } else {
        out += char16_t(cp);
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t DecodeUtf8(std::string_view in, char32_t& cp)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    size_t len = Utf8Length(byte(0));
    if (len == 1) {
        cp = byte(0);
        return 1;
    }
    cp = kReplacementCharacter;
    if (len == 0)
        return 1;
    // The second byte's range also rules out overlong forms, surrogates and values past
    // U+10FFFF, so a sequence is refused at its first wrong byte.
    unsigned char low = 0x80, high = 0xBF;
    if (byte(0) == 0xE0)
        low = 0xA0;
    else if (byte(0) == 0xED)
        high = 0x9F;
    else if (byte(0) == 0xF0)
        low = 0x90;
    else if (byte(0) == 0xF4)
        high = 0x8F;
    size_t have = in.size() < len ? in.size() : len;
    for (size_t k = 1; k < have; ++k) {
        bool fits = k == 1 ? byte(k) >= low && byte(k) <= high : IsContinuation(byte(k));
        if (!fits)
            return 1;
    }
    if (have < len)
        return 0;
    char32_t value = byte(0) & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
        value = (value << 6) | (byte(k) & 0x3F);
    cp = value;
    return len;
}

namespace {

// Calls put with each character of the whole of text, by the rules of Utf8ToUtf16.
template <typename Put> void ForEachCharacter(std::string_view text, Put put)
{
    for (size_t i = 0; i < text.size();) {
        char32_t cp = kReplacementCharacter;
        size_t used = DecodeUtf8(text.substr(i), cp);
        if (used == 0) {  // ends inside a character
            cp = kReplacementCharacter;
            used = 1;
        }
        put(cp);
        i += used;
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    ForEachCharacter(text, [&out](char32_t cp) { AppendUtf16(out, cp); });
    return out;
}

std::u32string Utf8ToUtf32(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    ForEachCharacter(text, [&out](char32_t cp) { out.push_back(cp); });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        AppendUtf8(out, IsSurrogate(cp) ? kReplacementCharacter : cp);
    }
    return out;
}

}  // namespace platform
