// Editing with the keyboard: a table of starting text and selection, keys typed, and the
// text and selection that result. Line ends and surrogate pairs are stepped over whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_host.h"
#include "support/keys.h"

using namespace platform;
using tavro_test::EditHost;

namespace {

// Keys as the terminal delivers them.
struct Script {
    // The keys in the order they are pressed. The methods below add to this list and return the
    // script itself, so a table row can chain them in one expression.
    std::vector<KeyEvent> keys;
    // The modifiers come before the character here, the reverse of their order in KeyEvent, so
    // that most calls can leave the character out.
    Script& key(unsigned vk, uint8_t mods = ModNone, char32_t ch = 0)
    {
        keys.push_back(KeyEvent{vk, ch, mods});
        return *this;
    }
    Script& shift(unsigned vk) { return key(vk, ModShift); }
    Script& ctrl(unsigned vk) { return key(vk, ModCtrl); }
    Script& ctrlShift(unsigned vk) { return key(vk, ModCtrl | ModShift); }
    Script& type(std::u32string_view s)
    {
        for (char32_t c : s) {
            // A small letter gets the virtual key of its capital: 'b' becomes 'B'. Other
            // characters get key 0, so for them the character is all the control has to go by.
            unsigned vk = (c >= U'a' && c <= U'z') ? unsigned(c - U'a' + U'A') : 0;
            key(vk, ModNone, c);
        }
        return *this;
    }
    Script& press(unsigned vk)
    {
        keys.push_back(tavro_test::Pressed(vk));
        return *this;
    }
    Script& backspace() { return press(VK_BACK); }
    Script& enter() { return press(VK_RETURN); }
    Script& tab() { return press(VK_TAB); }
    // Delete types no character, so the plain key with character 0 describes it fully.
    Script& del() { return key(VK_DELETE); }
};

// One case: the state before, the keys, and the state after. Positions count UTF-16 units, so a
// character beyond the BMP takes two and CR LF takes two.
struct Row {
    const char* name;
    std::u16string text;
    // The anchor is the end that stays and the caret the end that moves. An anchor behind the
    // caret's position, as in 4 and 1, is a selection made backwards; equal values are a bare
    // caret.
    size_t anchor, caret;  // before
    Script keys;
    std::u16string expect;
    size_t expectAnchor, expectCaret;
};

std::string Printable(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s) {
        if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else
            out += "\\u" + std::to_string(unsigned(c));
    }
    return out;
}

// Runs the cases on one control. Text and selection are set anew for each, so a row doesn't depend
// on the one before, and the keys then pass through the session one at a time.
void RunTable(EditHost& host, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.setText(r.text);
        host.select(long(r.anchor), long(r.caret));
        for (const KeyEvent& k : r.keys.keys)
            host.session().push(k);
        EXPECT_EQ(Printable(host.text()), Printable(r.expect));
        // Anchor and caret are compared separately, because a selection with its ends exchanged
        // covers the same text but would extend differently.
        const Selection& sel = host.state().sel;
        EXPECT_EQ(sel.anchor, r.expectAnchor);
        EXPECT_EQ(sel.caret, r.expectCaret);
    }
}

}  // namespace

// With a selection, Backspace and Delete remove just that, whichever end the caret is at. Without
// one they remove a whole unit, so Backspace at 3 in "a\r\nb" goes to 1. Control characters are
// dropped when typed, Ctrl+J's line feed included; a line break comes from Enter.
TEST(EditKeysTest, TypingAndDeleting)
{
    EditHost host;
    // A table laid out by hand, a case a line:
    // clang-format off
    RunTable(host, {
        {"type into empty", u"", 0, 0, Script().type(U"abc"), u"abc", 3, 3},
        {"type in the middle", u"ad", 1, 1, Script().type(U"bc"), u"abcd", 3, 3},
        {"typing replaces the selection", u"hello", 0, 5, Script().type(U"x"), u"x", 1, 1},
        {"backspace", u"abc", 3, 3, Script().backspace(), u"ab", 2, 2},
        {"backspace at the start", u"abc", 0, 0, Script().backspace(), u"abc", 0, 0},
        {"backspace deletes the selection", u"hello", 1, 4, Script().backspace(), u"ho", 1, 1},
        {"delete", u"abc", 1, 1, Script().del(), u"ac", 1, 1},
        {"delete at the end", u"abc", 3, 3, Script().del(), u"abc", 3, 3},
        {"delete deletes the selection", u"hello", 4, 1, Script().del(), u"ho", 1, 1},
        {"tab inserts a tab", u"ab", 1, 1, Script().tab(), u"a\tb", 2, 2},
        {"control characters are never typed", u"ab", 1, 1,
         Script().key('A', ModCtrl, 1).key(VK_ESCAPE, ModNone, 27).key(0, ModNone, 0x7F).key(0, ModNone, 0x85)
             .key('J', ModCtrl, 10),
         u"ab", 1, 1},
        {"a character beyond the BMP", u"", 0, 0, Script().type(U"\U0001F600!"), u"\U0001F600!", 3, 3},
        {"backspace deletes a surrogate pair whole", u"a\U0001F600", 3, 3, Script().backspace(), u"a", 1, 1},
        {"delete deletes a surrogate pair whole", u"\U0001F600b", 0, 0, Script().del(), u"b", 0, 0},
        {"backspace deletes CR LF whole", u"a\r\nb", 3, 3, Script().backspace(), u"ab", 1, 1},
        {"delete deletes CR LF whole", u"a\r\nb", 1, 1, Script().del(), u"ab", 1, 1},
        {"backspace joins lines ended by a lone CR", u"a\rb", 2, 2, Script().backspace(), u"ab", 1, 1},
    });
    // clang-format on
}

// The first line end in the text sets the style, even where a later one is nearer: Enter after
// "a\r\nb\nc" adds CR LF and moves the caret from 6 to 8.
TEST(EditKeysTest, EnterInsertsTheTextsOwnLineEnd)
{
    EditHost host;
    // A table laid out by hand, a case a line:
    // clang-format off
    RunTable(host, {
        {"LF text", u"a\nb", 1, 1, Script().enter(), u"a\n\nb", 2, 2},
        {"CR LF text", u"a\r\nb", 1, 1, Script().enter(), u"a\r\n\r\nb", 3, 3},
        {"CR text", u"a\rb", 1, 1, Script().enter(), u"a\r\rb", 2, 2},
        {"the first line end counts", u"a\r\nb\nc", 6, 6, Script().enter(), u"a\r\nb\nc\r\n", 8, 8},
        {"no line end yet: LF", u"ab", 1, 1, Script().enter(), u"a\nb", 2, 2},
        {"enter replaces the selection", u"abc", 1, 2, Script().enter(), u"a\nc", 2, 2},
        // The text's own break would join a lone CR or LF beside it; CR LF keeps them apart.
        {"CR text, before a lone LF", u"p\rq\nz", 3, 3, Script().enter(), u"p\rq\r\n\nz", 5, 5},
        {"LF text, after a lone CR", u"a\nb\rc", 4, 4, Script().enter(), u"a\nb\r\r\nc", 6, 6},
    });
    // clang-format on
}

// Up and Down aim for a screen column, remembered across a short line: from 5, Down stops at 9,
// the end of "ab", and the next Down reaches 10 + 5 = 15. Columns are not characters: the caret
// behind a tab is at column 8, so Down lands on 3 + 8 = 11. Column 3 falls inside the second wide
// character, so the caret stops before it, at 6.
TEST(EditKeysTest, CaretMotion)
{
    EditHost host;
    // Lines: "abcdef" 0..6, "ab" 7..9, "abcdef" 10..16.
    const std::u16string three = u"abcdef\nab\nabcdef";
    // A table laid out by hand, a case a line:
    // clang-format off
    RunTable(host, {
        {"left collapses to the start", u"hello", 1, 4, Script().key(VK_LEFT), u"hello", 1, 1},
        {"right collapses to the end", u"hello", 4, 1, Script().key(VK_RIGHT), u"hello", 4, 4},
        {"shift extends", u"hello", 3, 3, Script().shift(VK_LEFT).shift(VK_LEFT), u"hello", 3, 1},
        {"shift+right then left", u"hello", 1, 1, Script().shift(VK_RIGHT).shift(VK_RIGHT).shift(VK_LEFT),
         u"hello", 1, 2},
        {"left over a surrogate pair", u"a\U0001F600b", 3, 3, Script().key(VK_LEFT), u"a\U0001F600b", 1, 1},
        {"right over CR LF", u"a\r\nb", 1, 1, Script().key(VK_RIGHT), u"a\r\nb", 3, 3},
        {"left over CR LF", u"a\r\nb", 3, 3, Script().key(VK_LEFT), u"a\r\nb", 1, 1},
        {"left at the start stays", u"ab", 0, 0, Script().key(VK_LEFT), u"ab", 0, 0},
        {"home and end", u"abc\ndef", 5, 5, Script().key(VK_HOME), u"abc\ndef", 4, 4},
        {"end", u"abc\r\ndef", 1, 1, Script().key(VK_END), u"abc\r\ndef", 3, 3},
        {"shift+end selects to the line end", u"abc\ndef", 1, 1, Script().shift(VK_END), u"abc\ndef", 1, 3},
        {"ctrl+home", u"abc\ndef", 6, 6, Script().ctrl(VK_HOME), u"abc\ndef", 0, 0},
        {"ctrl+end", u"abc\ndef", 1, 1, Script().ctrl(VK_END), u"abc\ndef", 7, 7},
        {"ctrl+shift+end", u"abc\ndef", 1, 1, Script().ctrlShift(VK_END), u"abc\ndef", 1, 7},
        {"down keeps its column over a short line", three, 5, 5, Script().key(VK_DOWN), three, 9, 9},
        {"and takes it back on a long one", three, 5, 5, Script().key(VK_DOWN).key(VK_DOWN), three, 15, 15},
        {"up on the first line stays", three, 2, 2, Script().key(VK_UP), three, 2, 2},
        {"down on the last line stays", three, 12, 12, Script().key(VK_DOWN), three, 12, 12},
        {"shift+down selects", three, 1, 1, Script().shift(VK_DOWN), three, 1, 8},
        {"down by columns past a tab", u"\tx\nabcdefghij", 1, 1, Script().key(VK_DOWN), u"\tx\nabcdefghij", 11, 11},
        {"down into a wide character stops before it", u"abcd\n日本語", 3, 3, Script().key(VK_DOWN),
         u"abcd\n日本語", 6, 6},
        {"up over CR LF lines", u"ab\r\ncd", 5, 5, Script().key(VK_UP), u"ab\r\ncd", 1, 1},
        {"ctrl+right by words", u"foo bar", 0, 0, Script().ctrl(VK_RIGHT), u"foo bar", 4, 4},
        {"ctrl+shift+right extends", u"foo bar", 4, 4, Script().ctrlShift(VK_RIGHT), u"foo bar", 4, 7},
        {"ctrl+left by words", u"foo bar", 7, 7, Script().ctrl(VK_LEFT).ctrl(VK_LEFT), u"foo bar", 0, 0},
        {"ctrl+right stops at a line end", u"foo\nbar", 0, 0, Script().ctrl(VK_RIGHT).ctrl(VK_RIGHT),
         u"foo\nbar", 4, 4},
    });
    // clang-format on
}

// Enter, Tab and Escape reach the field but must leave its text and caret alone. The row for Home
// and End also shows the two ends of a selection: End puts both at 3, then Shift+Home moves the
// caret to 0 and leaves the anchor.
TEST(EditKeysTest, SingleLineFieldLeavesDialogKeysAlone)
{
    EditHost host(tavro_test::kFieldStyle);
    // A table laid out by hand, a case a line:
    // clang-format off
    RunTable(host, {
        {"typing", u"", 0, 0, Script().type(U"name"), u"name", 4, 4},
        {"enter is the dialog's", u"ab", 1, 1, Script().enter(), u"ab", 1, 1},
        {"tab is the dialog's", u"ab", 1, 1, Script().tab(), u"ab", 1, 1},
        {"escape is the dialog's", u"ab", 1, 1, Script().key(VK_ESCAPE, ModNone, 27), u"ab", 1, 1},
        {"home and end", u"abc", 1, 1, Script().key(VK_END).shift(VK_HOME), u"abc", 3, 0},
        {"backspace", u"abc", 2, 2, Script().backspace(), u"ac", 1, 1},
    });
    // clang-format on
    EXPECT_EQ(host.send(WM_GETDLGCODE), LRESULT(DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL));
}

// The answer differs from the field's by DLGC_WANTALLKEYS, which tells a dialog to leave keys such
// as Enter and Tab to the control. The view needs them, since it turns them into text.
TEST(EditKeysTest, TextViewWantsAllKeys)
{
    EditHost host;
    EXPECT_EQ(host.send(WM_GETDLGCODE), LRESULT(DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTALLKEYS));
}
