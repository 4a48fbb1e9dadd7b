// The '&' mnemonic as every label reads it: what is shown, which character is marked, the
// key that picks it and the cells the label takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_measure.h"

namespace {

using platform::ButtonWidth;
using platform::LabelWidth;
using platform::MnemonicOf;
using platform::ParseMnemonic;

// The position expected when a label marks no character; it goes together with a key of 0.
constexpr size_t kNone = std::u16string::npos;

TEST(TextMeasure, MnemonicMarkers)
{
    // The mnemonic is an index into the shown text, not the label: in "&&&x" the x is unit 3 of
    // the label but unit 1 of "&x". The key is a char32_t because a character outside the basic
    // plane takes two UTF-16 units, and the width counts cells, so an ideograph and an x make 3.
    struct Row {
        const char* name;
        std::u16string label;
        std::u16string shown;
        size_t mnemonic;
        char32_t key;
        int width;
    };
    const std::vector<Row> rows = {
        {"none", u"Open", u"Open", kNone, 0, 4},
        {"a letter, upper-cased as the key", u"&open", u"open", 0, U'O', 4},
        {"inside the label", u"Save &As...", u"Save As...", 5, U'A', 10},
        {"&& is one ampersand, no mnemonic", u"Fish && Chips", u"Fish & Chips", kNone, 0, 12},
        {"&& and then a mnemonic", u"&&&x", u"&x", 1, U'X', 2},
        {"a trailing & shows nothing and marks nothing", u"Tab&", u"Tab", kNone, 0, 3},
        {"only the first mark is the mnemonic", u"&a&b", u"ab", 0, U'A', 2},
        {"before a wide character", u"&\u4E00x", u"\u4E00x", 0, U'\u4E00', 3},
        {"before a surrogate pair: the whole character", u"&\U0001F600", u"\U0001F600", 0, U'\U0001F600', 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        platform::MnemonicLabel parsed = ParseMnemonic(r.label);
        EXPECT_EQ(parsed.shown, r.shown);
        EXPECT_EQ(parsed.mnemonic, r.mnemonic);
        EXPECT_EQ(MnemonicOf(r.label), r.key);
        EXPECT_EQ(LabelWidth(r.label), r.width);
        // A button needs four cells beyond its label, so "Fish && Chips", 12 cells as shown, gives
        // 16.
        EXPECT_EQ(ButtonWidth(r.label), r.width + 4);
    }
}

}  // namespace
