// UTF-8 and UTF-16, the one place the platform spells their arithmetic. Text is kept as
// UTF-16 units exactly as stored (a lone surrogate stays one); bytes from and to the
// terminal are UTF-8, validated on the way in. Paths keep their own rule, which carries
// undecodable bytes as U+DC80..U+DCFF (kernel/path_conversion.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}
constexpr char32_t CombineSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
constexpr char16_t HighSurrogateOf(char32_t cp)
{
    return char16_t(0xD800 + ((cp - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t cp)
{
    return char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
}
// UTF-16 units code point cp takes: 2 beyond the BMP.
constexpr size_t Utf16Length(char32_t cp)
{
    return cp >= 0x10000 ? 2 : 1;
}

// Decodes one code point from UTF-16 at text[i], advancing i. A lone surrogate comes back
// as itself (0xD800..0xDFFF), which GlyphOf shows as U+FFFD.
char32_t NextCodePoint(std::u16string_view text, size_t& i);
void AppendUtf16(std::u16string& out, char32_t cp);

// Appends cp (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// One character from UTF-8 at the start of `in` (not empty): sets cp and returns its length;
// returns 0 when `in` ends inside a sequence that is valid so far; sets U+FFFD and returns 1
// for a byte that cannot begin a character here (a stray continuation byte, an overlong
// form, an encoded surrogate, a code point past U+10FFFF).
size_t DecodeUtf8(std::string_view in, char32_t& cp);

// Whole strings: every invalid or unfinished sequence in UTF-8 becomes U+FFFD, one per
// byte that cannot begin a character; a lone surrogate in UTF-16 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace platform
