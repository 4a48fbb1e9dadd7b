// What the edit control draws: placeholders for every control and invisible character,
// wide characters in two cells, tabs, line breaks, the selection in reverse video, the
// scroll bars; and the caret exactly where the drawing puts the character after it.
// The view is 40 x 10: text in columns 0..38 and rows 0..8, the vertical bar in column 39,
// the horizontal bar in row 9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/glyphs.h"
#include "support/edit_host.h"

using namespace platform;
using tavro_test::EditHost;

namespace {

// Sets a text, lets the host draw, and compares rows of the screen, single cells and the caret
// with what should be there. Rows are UTF-8 strings, so substr counts bytes, while cell() and the
// caret count screen columns; the two differ as soon as a character is not ASCII. Attributes such
// as reverse video are read from cells, because the row strings carry characters alone. Tests call
// screen() after a change and before they look at cells.
bool HasAttr(const Cell& c, Attr a)
{
    return Has(c.style.attr, a);
}

// The bar at each end makes trailing blanks and the true end of a row visible in a failure
// message.
std::string Dump(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& r : rows)
        out += "|" + r + "\n";
    return out;
}

}  // namespace

TEST(EditRenderTest, CharactersAndTheCaretAfterThem)
{
    struct Row {
        const char* name;
        std::u16string text;
        std::string shown;  // row 0, up to the scroll bar
        int caretX;         // after Ctrl+End
    };
    // caretX is the sum of the cells before the caret: "<0085>" takes six and the x one, which
    // gives 7. A tab runs to the next multiple of 8, so it fills seven cells after "a" but six
    // after the two-cell 日, and b ends at column 9 both times. The three jamo of a syllable share
    // one wide cell pair, so with the x the caret is at 3.
    const std::vector<Row> rows = {
        {"C0 control",
         u"a\x01"
         u"b",
         "a^Ab", 4},
        {"escape sequence", u"\x1b[2J", "^[[2J", 5},
        {"DEL", u"\x7f", "^?", 2},
        {"C1 control", u"\u0085x", "<0085>x", 7},
        {"CSI as C1", u"\u009b", "<009B>", 6},
        {"bidi override",
         u"\u202E"
         u"abc",
         "<202E>abc", 9},
        {"byte-order mark inside the text", u"a\uFEFF", "a<FEFF>", 7},
        {"lone surrogate", u"\xDC80z", "\xEF\xBF\xBDz", 2},
        {"surrogate pair, wide", u"\U0001F600x", "\xF0\x9F\x98\x80x", 3},
        {"wide characters", u"日本x", "日本x", 5},
        {"tab stops every 8", u"a\tb", "a       b", 9},
        {"tab after a wide character", u"日\tb", "日      b", 9},
        {"combining mark", u"e\u0301x", "e\xCC\x81x", 2},
        {"Hangul syllable in jamo: one wide cell", u"\u1100\u1161\u11A8x", "\u1100\u1161\u11A8x", 3},
        {"Hangul extended jamo", u"\uA960\uD7B0\uD7CBx", "\uA960\uD7B0\uD7CBx", 3},
    };
    EditHost host;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.setText(r.text);
        // Puts the caret behind the last character, where its column shows whether drawing and
        // measuring agree on every width before it.
        host.session().key(VK_END, ModCtrl);
        std::vector<std::string> screen = host.screen();
        std::string row0 = screen[0];
        // Up to the vertical bar's arrow at the right.
        EXPECT_EQ(row0.substr(0, r.shown.size()), r.shown) << Dump(screen);
        EXPECT_EQ(host.caret(), (CaretPos{true, r.caretX, 0}));
    }
}

TEST(EditRenderTest, PlaceholdersStandOut)
{
    EditHost host;
    // The literal is split because "b" is a hex digit and would otherwise become part of the \x
    // escape. The text is drawn as "a^Ab", so cells 1 and 2 are the placeholder and must both
    // carry its attribute.
    host.setText(
        u"a\x01"
        u"b");
    host.screen();
    EXPECT_FALSE(HasAttr(host.cell(0, 0), Attr::Bold));
    EXPECT_TRUE(HasAttr(host.cell(1, 0), kPlaceholderAttr));
    EXPECT_TRUE(HasAttr(host.cell(2, 0), kPlaceholderAttr));
    EXPECT_FALSE(HasAttr(host.cell(3, 0), Attr::Bold));
}

TEST(EditRenderTest, HostileTextNeverReachesACellRaw)
{
    // Every C0 control but NUL, which ends the text WM_SETTEXT takes.
    std::u16string hostile;
    // CR and LF are left out because they would end the line; the other control characters are
    // wanted together on row 0.
    for (char16_t c = 1; c < 0x20; ++c)
        if (c != u'\r' && c != u'\n')
            hostile += c;
    hostile += u"\x7f\n";
    // All 32 C1 controls go on the second line, as the LF after DEL closed the first.
    for (char16_t c = 0x80; c <= 0x9F; ++c)
        hostile += c;
    // Whole escape sequences fill the third line, and direction marks and invisible characters the
    // fourth, so each group has a row of its own to check.
    hostile += u"\n\x1b]0;x\x07\x1b]52;c;aGk=\x07\x1b[2J\x1bP1$r\x1b\\\n\u202E\u2066\u200B\u061C\uFEFF\n";
    // Ten thousand marks on one letter test the cap: the last check expects "e" with two of them
    // and then a blank.
    hostile += u"e" + std::u16string(10000, u'\u0301');
    EditHost host(tavro_test::kTextViewStyle, 80, 10);
    host.send(EM_LIMITTEXT, 0);
    host.setText(hostile);
    std::vector<std::string> screen = host.screen();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 80; ++x) {
            const Cell& c = host.cell(x, y);
            // Accepts 0 and any character outside the listed ranges: C0, DEL, C1, the zero-width
            // and direction marks, the embeddings and overrides, the invisible format characters,
            // U+061C and the byte-order mark.
            auto safe = [](char32_t ch) {
                return ch == 0 || (ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch <= 0x9F) &&
                                   !(ch >= 0x200B && ch <= 0x200F) && !(ch >= 0x202A && ch <= 0x202E) &&
                                   !(ch >= 0x2060 && ch <= 0x206F) && ch != 0x061C && ch != 0xFEFF);
            };
            EXPECT_TRUE(safe(c.ch)) << "cell " << x << "," << y << " holds U+" << std::hex << unsigned(c.ch);
        }
    }
    EXPECT_EQ(screen[0].substr(0, 12), "^A^B^C^D^E^F");
    EXPECT_EQ(screen[1].substr(0, 12), "<0080><0081>");
    // The introducer of a sequence is drawn as ^[ and the rest as ordinary text, so the sequence
    // can be read but does nothing.
    EXPECT_EQ(screen[2].substr(0, 14), "^[]0;x^G^[]52;");
    EXPECT_EQ(screen[3].substr(0, 12), "<202E><2066>");
    // Combining marks are capped per cell.
    EXPECT_EQ(screen[4].substr(0, 6), "e\xCC\x81\xCC\x81 ");
}

TEST(EditRenderTest, LineBreaksOfEveryKind)
{
    EditHost host;
    // CR LF counts as one break, and LF and CR alone as one each. The CR at the end opens an empty
    // fifth line, hence the count of 5 for four letters.
    host.setText(u"a\r\nb\nc\rd\r");
    std::vector<std::string> screen = host.screen();
    EXPECT_EQ(screen[0].substr(0, 2), "a ");
    EXPECT_EQ(screen[1].substr(0, 2), "b ");
    EXPECT_EQ(screen[2].substr(0, 2), "c ");
    EXPECT_EQ(screen[3].substr(0, 2), "d ");
    EXPECT_EQ(host.send(EM_GETLINECOUNT), 5);
}

TEST(EditRenderTest, SelectionInReverseVideo)
{
    EditHost host;
    host.setText(u"abcd\nef");
    host.select(1, 3);
    host.screen();
    EXPECT_FALSE(HasAttr(host.cell(0, 0), Attr::Reverse));
    EXPECT_TRUE(HasAttr(host.cell(1, 0), Attr::Reverse));
    EXPECT_TRUE(HasAttr(host.cell(2, 0), Attr::Reverse));
    EXPECT_FALSE(HasAttr(host.cell(3, 0), Attr::Reverse));
    // A selected line break shows as one selected cell at the end of its line.
    host.select(2, 6);
    host.screen();
    EXPECT_TRUE(HasAttr(host.cell(3, 0), Attr::Reverse));
    EXPECT_TRUE(HasAttr(host.cell(4, 0), Attr::Reverse)) << "the break";
    EXPECT_FALSE(HasAttr(host.cell(5, 0), Attr::Reverse));
    EXPECT_TRUE(HasAttr(host.cell(0, 1), Attr::Reverse));
    EXPECT_FALSE(HasAttr(host.cell(1, 1), Attr::Reverse));
    EXPECT_EQ(host.caret(), (CaretPos{true, 1, 1}));
}

TEST(EditRenderTest, SelectionWithoutTheFocus)
{
    struct Row {
        const char* name;
        DWORD style;
        bool shown;
    };
    const Row rows[] = {
        {"kept with ES_NOHIDESEL", tavro_test::kTextViewStyle, true},
        {"hidden without it", tavro_test::kTextViewStyle & ~DWORD(ES_NOHIDESEL), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new host for each row, since the style is given at creation.
        EditHost host(r.style);
        host.setText(u"abcd");
        host.select(0, 2);
        SetFocus(nullptr);
        host.screen();
        EXPECT_EQ(HasAttr(host.cell(0, 0), Attr::Reverse), r.shown);
        EXPECT_FALSE(host.caret().visible) << "only the focus shows a caret";
        // The selection was just not drawn; with the focus back it shows again without being set
        // anew.
        SetFocus(host.edit());
        host.screen();
        EXPECT_TRUE(HasAttr(host.cell(0, 0), Attr::Reverse));
        EXPECT_TRUE(host.caret().visible);
    }
}

TEST(EditRenderTest, ScrollBars)
{
    struct Row {
        const char* name;
        bool unicode;
        bool consoleFont;
        const char* up;
        const char* down;
        const char* left;
        const char* right;
        const char* thumb;
    };
    const Row rows[] = {
        {"line drawing", true, false, "▲", "▼", "◄", "►", "█"},
        {"the Linux console's font: no ◄ ►", true, true, "▲", "▼", "←", "→", "█"},
        {"ASCII", false, false, "^", "v", "<", ">", "#"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both switches are global and not part of the host, so they are set before it is built
        // and put back at the end of each pass for the tests that follow.
        SetUnicodeLines(r.unicode);
        SetLinuxConsoleFont(r.consoleFont);
        EditHost host;
        std::u16string lines;
        // Thirty breaks make 31 lines, far more than the nine rows, so the vertical thumb has room
        // to move. The lines themselves are short, which leaves nothing to scroll sideways.
        for (int i = 0; i < 30; ++i)
            lines += u"line\n";
        host.setText(lines);
        std::vector<std::string> screen = host.screen();
        // Encodes the one cell as UTF-8; indexing into a row string would go wrong after the first
        // character of more than one byte.
        auto at = [&](int x, int y) {
            std::string s;
            AppendUtf8(s, host.cell(x, y).ch);
            return s;
        };
        EXPECT_EQ(at(39, 0), r.up) << Dump(screen);
        EXPECT_EQ(at(39, 8), r.down);
        EXPECT_EQ(at(0, 9), r.left);
        EXPECT_EQ(at(38, 9), r.right);
        EXPECT_EQ(at(39, 9), " ") << "the corner";
        EXPECT_EQ(at(39, 1), r.thumb) << "thumb at the top";
        EXPECT_NE(at(39, 7), r.thumb);
        // Moves the caret to the last line, which scrolls the view and with it the thumb to the
        // bottom.
        host.session().key(VK_END, ModCtrl);
        host.screen();
        EXPECT_NE(at(39, 1), r.thumb);
        EXPECT_EQ(at(39, 7), r.thumb) << "thumb at the bottom";
        EXPECT_EQ(at(1, 9), r.thumb) << "every column fits: the thumb fills the track";
        SetUnicodeLines(true);
        SetLinuxConsoleFont(false);
    }
}

TEST(EditRenderTest, CharactersCutByTheLeftEdge)
{
    EditHost host;
    // The long runs of x and y make both lines wider than the view, so that it can scroll right at
    // all. The placeholder covers columns 3 to 8 of the first line, and 日 columns 1 and 2 of the
    // second.
    host.setText(u"abc\u202E" + std::u16string(60, u'x') + u"\na日" + std::u16string(60, u'y'));
    // SB_THUMBPOSITION takes the new position in the high word. At 5 the first two cells of
    // "<202E>" are cut off and "02E>" remains.
    host.send(WM_HSCROLL, SB_THUMBPOSITION | (5 << 16));
    std::vector<std::string> screen = host.screen();
    EXPECT_EQ(screen[0].substr(0, 6), "02E>xx") << "the tail of the placeholder";
    EXPECT_TRUE(HasAttr(host.cell(0, 0), kPlaceholderAttr));
    host.send(WM_HSCROLL, SB_THUMBPOSITION | (2 << 16));
    screen = host.screen();
    EXPECT_EQ(screen[1].substr(0, 3), " yy") << "half a wide character is blank";
}

TEST(EditRenderTest, SingleLineFieldIsUnderlined)
{
    EditHost host(tavro_test::kFieldStyle, 20, 3);
    host.setText(u"name");
    std::vector<std::string> screen = host.screen();
    // The row string ends after the text although the field is 20 cells wide, so the blank rest
    // has to be checked by cell.
    EXPECT_EQ(screen[0], "name");
    EXPECT_TRUE(HasAttr(host.cell(0, 0), Attr::Underline));
    EXPECT_TRUE(HasAttr(host.cell(19, 0), Attr::Underline)) << "the whole field shows";
    EXPECT_FALSE(HasAttr(host.cell(0, 1), Attr::Underline));
    EXPECT_EQ(host.caret(), (CaretPos{true, 0, 0}));
}

TEST(EditRenderTest, TinyViewsClipWithoutCrashing)
{
    EditHost host;
    host.setText(u"some text\nmore\ttext 日本");
    // Covers a view with no cells at all and views too small for text and both bars. The normal
    // size comes last, so that the content can be checked afterwards.
    const int sizes[][2] = {{1, 1}, {2, 2}, {0, 0}, {3, 1}, {1, 5}, {40, 10}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        host.session().resize(size[0], size[1]);
        // The LF adds a line at every size, so the text keeps growing while the view is small.
        host.session().type(std::u16string_view(u"ab\n"));
        host.session().key(VK_NEXT);
        host.session().click(0, 0);
        host.screen();
    }
    // Shows that the original words came through all the resizing, typing and clicking in one
    // piece.
    EXPECT_NE(host.text().find(u"some text"), std::u16string::npos);
    EXPECT_EQ(host.screen()[0].substr(0, 3), "ab ") << "typed at the top-left corner clicked last";
}
