// Conversion between UTF-16 paths and host bytes: valid UTF-8 both ways, undecodable
// bytes as U+DC80..U+DCFF and back, and the UTF-16 that has no host form.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kernel/path_conversion.h"

using platform::FromHostBytes;
using platform::ToHostBytes;
using platform::ToHostPath;

namespace {

// Each row is used in both directions: bytes must decode to text, and text must encode to exactly
// those bytes.
struct DecodeRow {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(PathConversionTest, HostBytesBecomeUtf16AndBackUnchanged)
{
    // A byte that is not part of valid UTF-8 becomes one unit, 0xDC00 plus the byte: E9 gives
    // U+DCE9. Invalid sequences are escaped byte by byte. If ED B2 80 were decoded to U+DC80
    // instead, it would come back as the single byte 80 and name another file.
    const DecodeRow rows[] = {
        {"ASCII", "dir/file.txt", u"dir/file.txt"},
        {"two-byte UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
        {"three-byte UTF-8", "\xE2\x82\xAC", u"\u20AC"},
        {"four-byte UTF-8 is a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"Latin-1 byte", "caf\xE9", u"caf\xDCE9"},
        {"lone continuation byte", "\x80", u"\xDC80"},
        {"byte FF", "\xFF", u"\xDCFF"},
        {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"encoded escape itself", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
        {"truncated sequence", "\xE2\x82", u"\xDCE2\xDC82"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"valid after invalid", "\xFF\xC3\xA9", u"\xDCFF\u00E9"},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FromHostBytes(row.bytes), row.text);
        std::optional<std::string> back = ToHostBytes(row.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, row.bytes);
    }
}

TEST(PathConversionTest, EveryByteStringRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(ToHostBytes(FromHostBytes(one)), one) << "byte " << b;
    }
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(static_cast<size_t>(length(random)), '\0');
        // About half the bytes get their top bit forced on, which makes some three quarters of
        // them 0x80 or above. Lead and continuation bytes then meet often, in valid and broken
        // sequences.
        for (char& c : bytes)
            c = static_cast<char>(byte(random) < 128 ? byte(random) : 0x80 | byte(random));
        std::optional<std::string> back = ToHostBytes(FromHostBytes(bytes));
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(*back, bytes);
    }
}

TEST(PathConversionTest, Utf16WithoutAHostFormIsRefused)
{
    struct Row {
        const char* name;
        std::u16string text;
    };
    // Only U+DC80..U+DCFF stand for a byte when alone; the rows on either side test the borders of
    // that range.
    const Row rows[] = {
        {"lone high surrogate", u"a\xD800"},
        {"high surrogate before a letter", u"\xD83Dx"},
        {"lone low surrogate below the escapes", u"\xDC7F"},
        {"lone low surrogate above the escapes", u"\xDD00"},
        {"two high surrogates", u"\xD800\xD800"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ToHostBytes(row.text).has_value());
        EXPECT_FALSE(ToHostPath(row.text).has_value());
    }
    // ToHostPath is stricter than ToHostBytes, which accepts both of these. An empty path names
    // nothing, and a zero would end the host's string early, turning "a\0b" into "a".
    EXPECT_FALSE(ToHostPath(u"").has_value());
    EXPECT_FALSE(ToHostPath(std::u16string(u"a\0b", 3)).has_value());
    EXPECT_EQ(ToHostPath(u"relative/name"), std::optional<std::string>("relative/name"));
}

}  // namespace
