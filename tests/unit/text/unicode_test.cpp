// UTF-8 and UTF-16: what the platform accepts from the terminal and what it sends back.
#include <gtest/gtest.h>

#include <string>

#include "text/unicode.h"

using namespace platform;

namespace {

struct Row {
    const char* name;
    std::string bytes;
    std::u16string text;  // what the bytes read as, U+FFFD for each refused byte
};

// Bytes a terminal or a paste may send; the first wrong byte of a sequence is refused alone,
// so a valid character right after it is kept.
// A table laid out by hand, a case a line:
// clang-format off
const Row kRows[] = {
    {"ASCII", "a~", u"a~"},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes become a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"U+FFFD itself", "\xEF\xBF\xBD", u"\uFFFD"},
    {"stray continuation", "\x80" "a", u"\uFFFDa"},
    {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"no lead byte F5", "\xF5" "a", u"\uFFFDa"},
    {"broken by ASCII", "\xE2\x82" "a", u"\uFFFD\uFFFDa"},
    {"unfinished at the end", "a\xF0\x9F\x98", u"a\uFFFD\uFFFD\uFFFD"},
};
// clang-format on

TEST(UnicodeTest, Utf8ReadsAsUtf16WithEachRefusedByteReplaced)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToUtf16(row.bytes), row.text);
        // The same characters, by the same rules, a code point each.
        std::u16string fromUtf32;
        for (char32_t cp : Utf8ToUtf32(row.bytes))
            AppendUtf16(fromUtf32, cp);
        EXPECT_EQ(fromUtf32, row.text);
    }
}

TEST(UnicodeTest, DecodingWaitsOnlyForASequenceValidSoFar)
{
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98", cp), 0u);
    EXPECT_EQ(DecodeUtf8("\xE2", cp), 0u);
    EXPECT_EQ(DecodeUtf8("\xE0\x80", cp), 1u);  // overlong already at its second byte
    EXPECT_EQ(cp, kReplacementCharacter);
    EXPECT_EQ(DecodeUtf8("\xED\xA0", cp), 1u);  // a surrogate already at its second byte
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", cp), 4u);
    EXPECT_EQ(cp, U'\U0001F600');
}

TEST(UnicodeTest, Utf16WalksByCodePointAndLoneSurrogatesStayThemselves)
{
    const std::u16string text = u"a\U0001F600\xD800z\xDC00";
    std::u32string seen;
    for (size_t i = 0; i < text.size();)
        seen += NextCodePoint(text, i);
    EXPECT_EQ(seen, U"a\U0001F600\xD800z\xDC00");
    // Sent out, a lone surrogate is U+FFFD; everything else round-trips.
    EXPECT_EQ(Utf16ToUtf8(text), "a\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD");
    for (const Row& row : kRows)
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(row.text)), row.text) << row.name;
}

}  // namespace
