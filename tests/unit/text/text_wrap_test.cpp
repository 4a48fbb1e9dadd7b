// Line breaking for labels and message boxes: soft breaks at spaces, hard breaks inside
// words too wide for the line, line ends, and widths as the screen draws them. Shortening
// a name to a width with "..." in its middle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_wrap.h"
#include "text/text_measure.h"

using platform::Shortened;
using platform::TextWidth;
using platform::WrapLine;
using platform::WrapText;

namespace {

// Copies each line into a string of its own, so the result compares directly with the expected
// vector and no longer depends on what the views point to.
std::vector<std::u16string> Lines(std::u16string_view text, int width)
{
    std::vector<std::u16string> out;
    for (std::u16string_view line : WrapText(text, width))
        out.emplace_back(line);
    return out;
}

TEST(TextWrap, BreaksLikeAPersonWould)
{
    struct Case {
        const char* name;
        std::u16string text;
        int width;
        std::vector<std::u16string> lines;
    };
    // Empty text still gives one line, an empty one. In "in /abcdefgh" at width 5 the word does
    // not fit after "in", so it starts a new line and is cut there into "/abcd" and "efgh". Two
    // placeholders of two cells each need 4, so width 3 holds just one.
    const std::vector<Case> cases = {
        {"fits", u"Save changes?", 20, {u"Save changes?"}},
        {"empty", u"", 10, {u""}},
        {"at the last space that fits", u"one two three", 9, {u"one two", u"three"}},
        {"a space exactly at the edge", u"abcd efgh", 4, {u"abcd", u"efgh"}},
        {"spaces at a break are dropped", u"ab    cd", 3, {u"ab", u"cd"}},
        {"a long word breaks hard", u"/a/very/long/path", 6, {u"/a/ver", u"y/long", u"/path"}},
        {"a word after text moves down, then breaks", u"in /abcdefgh", 5, {u"in", u"/abcd", u"efgh"}},
        {"leading spaces stay", u"  x", 5, {u"  x"}},
        {"LF, CR LF and CR end lines", u"a\nb\r\nc\rd", 10, {u"a", u"b", u"c", u"d"}},
        {"an empty line between", u"a\n\nb", 10, {u"a", u"", u"b"}},
        {"wide characters take two cells", u"\u4E00\u4E01\u4E02", 4, {u"\u4E00\u4E01", u"\u4E02"}},
        {"a surrogate pair is never split", u"a\U0001F600b", 2, {u"a", u"\U0001F600", u"b"}},
        {"placeholders count their width", u"\x01\x01", 3, {u"\x01", u"\x01"}},
        {"a width below one is one", u"ab", 0, {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text, c.width), c.lines);
    }
}

// One line whatever it holds: line ends are characters, drawn and counted as placeholders.
TEST(TextWrap, WrapLineKeepsLineEndsAsCharacters)
{
    struct Case {
        const char* name;
        std::u16string line;
        int width;
        std::vector<std::u16string> lines;
    };
    // A line end counts two cells here. "ab\n" fills width 4 exactly and pushes "cd" down; of
    // three line feeds at width 5, two take 4 cells and the third would reach 6.
    const std::vector<Case> cases = {
        {"LF, CR LF and CR stay in the line", u"a\nb\r\nc\rd", 20, {u"a\nb\r\nc\rd"}},
        {"a line end takes its placeholder's two cells", u"ab\ncd", 4, {u"ab\n", u"cd"}},
        {"soft breaks still at spaces", u"x\ny z", 5, {u"x\ny", u"z"}},
        {"hard breaks between controls", u"\n\n\n", 5, {u"\n\n", u"\n"}},
        {"empty", u"", 10, {u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> got;
        for (std::u16string_view line : WrapLine(c.line, c.width)) {
            // Measured in cells, since a line end is one unit but two cells and size() would come
            // out too small.
            EXPECT_LE(TextWidth(line), c.width);
            got.emplace_back(line);
        }
        EXPECT_EQ(got, c.lines);
    }
}

TEST(TextWrap, NoCharacterIsLostAndNoLineIsTooWide)
{
    std::u16string text = u"Save current changes in /home/someone/";
    // Forty folders make the text longer than the widest width tried, so it has to break at each
    // of them.
    for (int i = 0; i < 40; ++i)
        text += u"folder name " + std::u16string(1, char16_t(u'a' + i % 26)) + u"/";
    text += u"file.txt?";
    for (int width : {1, 7, 20, 59, 60, 300}) {
        SCOPED_TRACE(width);
        std::u16string joined;
        for (std::u16string_view line : WrapText(text, width)) {
            // The unit count can stand for the width here because the text is plain ASCII, one
            // cell to a unit. Adding wide characters to it would need TextWidth instead.
            EXPECT_LE(int(line.size()), width);
            joined += line;
        }
        // Spaces at a break are dropped, so the joined lines cannot equal the text as it stands.
        // Both sides are compared without spaces, which still shows any other character lost,
        // repeated or out of order.
        std::u16string withoutSpaces;
        for (char16_t c : text)
            if (c != u' ')
                withoutSpaces += c;
        std::u16string joinedWithoutSpaces;
        for (char16_t c : joined)
            if (c != u' ')
                joinedWithoutSpaces += c;
        EXPECT_EQ(joinedWithoutSpaces, withoutSpaces);
    }
}

TEST(TextWrap, ShortenedKeepsTheEndAndNeverSplitsACharacter)
{
    struct Row {
        const char* name;
        std::u16string text;
        int width, tailWidth;
        std::u16string expect;
    };
    // The dots take three cells, and the tail is served before the start. Width 8 leaves 5: two
    // for "ij" and three for "abc". A tail of 9 in width 5 is cut to the 2 cells left, and no
    // start remains. With the surrogate pairs, width 7 leaves 4: two for "ef" and two for one
    // whole emoji.
    const std::vector<Row> rows = {
        {"fits as it is", u"abc", 3, 1, u"abc"},
        {"start, dots, end", u"abcdefghij", 8, 2, u"abc...ij"},
        {"all end", u"/a/b/c/d/e", 7, 7, u".../d/e"},
        {"a tail wider than the room", u"abcdefghij", 5, 9, u"...ij"},
        {"a wide character that does not fit is left out whole", u"ab\u4E16\u754Cxyz", 8, 3, u"ab...xyz"},
        {"a surrogate pair stays whole", u"\U0001F600\U0001F600abcdef", 7, 2, u"\U0001F600...ef"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::u16string got = Shortened(r.text, r.width, r.tailWidth);
        EXPECT_EQ(got, r.expect);
        // An upper bound in cells, not in units: the emoji result is 7 cells wide.
        EXPECT_LE(TextWidth(got), r.width);
    }
}

}  // namespace
