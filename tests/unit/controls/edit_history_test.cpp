// Undo and redo in the edit control: what one step is, what EM_CANUNDO says, how the
// selection comes back, and what empties the history. Also the terminal's paste, which
// is one step with the text's own line ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/edit_host.h"
#include "user/clipboard.h"

using namespace platform;
using tavro_test::EditHost;

namespace {

// Goes in as key presses and not as a message that replaces text, so the control groups the
// letters into steps as it would for a person.
void Type(EditHost& h, std::u16string_view s)
{
    h.session().type(s);
}
// Redo is reached by its key. The 25 is the character Ctrl+Y carries, 'Y' (89) less 64.
void Redo(EditHost& h)
{
    h.session().key('Y', ModCtrl, 25);
}
// Asks the control by message, as its owner would, and doesn't look into the history itself.
bool CanUndo(EditHost& h)
{
    return h.send(EM_CANUNDO) != 0;
}

// Undoes until nothing is left, recording the text after each step.
std::vector<std::u16string> UndoAll(EditHost& h)
{
    // The result holds one text per step, the most recent undo last, so for a history that is
    // intact the final entry is the opening text. The limit of 20 ends the loop if the history
    // never runs dry; the longest list expected here has 10 entries.
    std::vector<std::u16string> texts;
    for (int i = 0; i < 20 && CanUndo(h); ++i) {
        h.send(WM_UNDO);
        texts.push_back(h.text());
    }
    return texts;
}

using Texts = std::vector<std::u16string>;

}  // namespace

// Shows where one step ends and the next begins. The number of texts in a row is the number of
// steps, and each text is what remains after one more undo.
TEST(EditHistoryTest, StepsOfTyping)
{
    struct Row {
        const char* name;
        std::function<void(EditHost&)> keys;
        Texts afterEachUndo;
    };
    // A line break belongs to the line it ends, so undoing "ab\ncd" gives "ab\n" first. In the
    // last row the cut takes a and the clear takes b, leaving "cd"; the undos then pass through
    // "bcd" and "abcd" before the typing goes as well.
    const std::vector<Row> rows = {
        {"typing is one step", [](EditHost& h) { Type(h, u"abc"); }, {u""}},
        {"each line typed is a step", [](EditHost& h) { Type(h, u"ab\ncd"); }, {u"ab\n", u""}},
        {"moving the caret starts a step",
         [](EditHost& h) {
             Type(h, u"ab");
             h.session().key(VK_LEFT);
             Type(h, u"x");
         },
         {u"ab", u""}},
        {"backspace joins the typing",
         [](EditHost& h) {
             Type(h, u"abd");
             h.session().key(VK_BACK, ModNone, 8);
             Type(h, u"c");
         },
         {u""}},
        {"paste is a step of its own",
         [](EditHost& h) {
             Type(h, u"ab");
             SetClipboardText(u"P");
             h.send(WM_PASTE);
             Type(h, u"c");
         },
         {u"abP", u"ab", u""}},
        {"cut and delete are steps",
         [](EditHost& h) {
             Type(h, u"abcd");
             h.select(0, 1);
             h.send(WM_CUT);
             h.select(0, 1);
             h.send(WM_CLEAR);
         },
         {u"bcd", u"abcd", u""}},
    };
    EditHost host;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Setting the text empties the history, which lets the rows share one control without
        // seeing each other's steps.
        host.setText(u"");
        EXPECT_FALSE(CanUndo(host)) << "a new text has no history";
        r.keys(host);
        EXPECT_TRUE(CanUndo(host));
        EXPECT_EQ(UndoAll(host), r.afterEachUndo);
        EXPECT_FALSE(CanUndo(host));
    }
}

TEST(EditHistoryTest, RedoWithCtrlY)
{
    EditHost host;
    host.setText(u"");
    // Two steps, one for each line, so two undos empty the text and two redos bring it back.
    Type(host, u"ab\ncd");
    host.send(WM_UNDO);
    host.send(WM_UNDO);
    EXPECT_EQ(host.text(), u"");
    Redo(host);
    EXPECT_EQ(host.text(), u"ab\n");
    Redo(host);
    EXPECT_EQ(host.text(), u"ab\ncd");
    // After a redo the caret stands behind the restored text, here at 5, the length of "ab\ncd".
    EXPECT_EQ(host.state().sel, (Selection{5, 5}));
    Redo(host);
    EXPECT_EQ(host.text(), u"ab\ncd") << "nothing more to redo";
    // A new edit forgets what could be redone.
    host.send(WM_UNDO);
    // The undo has left "ab\n". Typing x drops the step that held "cd", so the redo that follows
    // has nothing to apply.
    Type(host, u"x");
    Redo(host);
    EXPECT_EQ(host.text(), u"ab\nx");
}

TEST(EditHistoryTest, UndoBringsBackTheSelection)
{
    EditHost host;
    host.setText(u"hello world");
    // Delete removes positions 6 to 11. Undo must select that range again as well as restore its
    // text, while redo leaves a bare caret at 6, where the text was removed.
    host.select(6, 11);
    host.session().key(VK_DELETE);
    EXPECT_EQ(host.text(), u"hello ");
    host.send(WM_UNDO);
    EXPECT_EQ(host.text(), u"hello world");
    EXPECT_EQ(host.state().sel, (Selection{6, 11}));
    Redo(host);
    EXPECT_EQ(host.state().sel, (Selection{6, 6}));
}

TEST(EditHistoryTest, WhatEmptiesTheHistory)
{
    EditHost host;
    // The actions capture this string by reference and pass its address in a message, so it has to
    // outlive the table.
    const std::u16string x = u"X";
    struct Row {
        const char* name;
        std::function<void(EditHost&)> action;
        bool canUndo;
    };
    // The first parameter of EM_REPLACESEL says whether the change can be undone. With FALSE the
    // typing before it can't be undone either, since older steps would no longer fit the text.
    const std::vector<Row> rows = {
        {"set text", [](EditHost& h) { h.setText(u"new"); }, false},
        {"empty undo buffer", [](EditHost& h) { h.send(EM_EMPTYUNDOBUFFER); }, false},
        {"a replacement that cannot be undone", [&](EditHost& h) { h.send(EM_REPLACESEL, FALSE, LPARAM(x.c_str())); },
         false},
        {"an undoable replacement", [&](EditHost& h) { h.send(EM_REPLACESEL, TRUE, LPARAM(x.c_str())); }, true},
        {"selecting", [](EditHost& h) { h.select(0, -1); }, true},
        {"losing the focus", [](EditHost& h) { SetFocus(nullptr); }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.setText(u"");
        // The last row takes the focus away. Without this line, a row added after it would type
        // into nothing.
        SetFocus(host.edit());
        Type(host, u"typed");
        // Makes sure there is a history to lose; otherwise a row that expects none would pass
        // without proving anything.
        ASSERT_TRUE(CanUndo(host));
        r.action(host);
        EXPECT_EQ(CanUndo(host), r.canUndo);
    }
}

TEST(EditHistoryTest, ManyLevels)
{
    EditHost host;
    host.setText(u"");
    for (char16_t c = u'a'; c <= u'j'; ++c) {
        Type(host, std::u16string(1, c));
        host.session().key(VK_END);  // a caret move: each letter is its own step
    }
    Texts expect;
    // The counter is unsigned, so n >= 0 would always hold. The loop ends when n passes 0 and
    // wraps to the largest value, where n + 1 is 0. The expected texts run from "abcdefghi" down
    // to the empty one.
    for (size_t n = 9; n + 1 > 0; --n)
        expect.push_back(std::u16string(u"abcdefghij").substr(0, n));
    EXPECT_EQ(UndoAll(host), expect);
}

TEST(EditHistoryTest, ALargeTextUndoesToItsOpeningStateAfterThousandsOfEdits)
{
    std::u16string start;
    // A line is 63 units long, so the loop stops at 953 lines or 60039 units. The 3000 letters
    // typed later bring that to 63039, still under the limit set below.
    while (start.size() < 60000)
        start += u"The quick brown fox jumps over the lazy dog, line after line.\r\n";
    EditHost host;
    host.send(EM_LIMITTEXT, 64000);  // the editor's own limit
    host.setText(start);
    const int edits = 3000;
    // Down runs out of lines long before 3000 rounds. The count expected below therefore also
    // requires that the key ends a step when the caret has nowhere to go.
    for (int i = 0; i < edits; ++i) {
        Type(host, u"x");
        host.session().key(VK_DOWN);  // a caret move: each letter is its own step
    }
    // Checked first, because a letter lost to the length limit would make the count of steps below
    // meaningless.
    ASSERT_EQ(host.text().size(), start.size() + edits);
    int undone = 0;
    // The bound lets one undo more than expected through, so a history with too many steps gives a
    // wrong count and not an endless loop.
    while (CanUndo(host) && undone <= edits) {
        host.send(WM_UNDO);
        ++undone;
    }
    EXPECT_EQ(undone, edits);
    EXPECT_EQ(host.text(), start);
}

TEST(EditHistoryTest, TerminalPasteIsOneStepWithTheTextsLineEnds)
{
    struct Row {
        const char* name;
        std::u16string text;
        std::u16string pasted;
        std::u16string expect;
    };
    // The text's first line end decides what each pasted break becomes, and text without one gets
    // LF. In the row with a lone CR, a plain LF would merge with that CR into a single break, so
    // CR LF goes in and both lines survive.
    const std::vector<Row> rows = {
        {"into CR LF text", u"a\r\nb", u"x\ny\rz\r\n", u"a\r\nbx\r\ny\r\nz\r\n"},
        {"into LF text", u"a\nb", u"x\r\ny\r", u"a\nbx\ny\n"},
        {"into CR text", u"a\rb", u"x\ny", u"a\rbx\ry"},
        {"into text without a line end", u"ab", u"x\r\ny", u"abx\ny"},
        {"a break after a lone CR stays a line of its own", u"a\nb\r", u"\nx", u"a\nb\r\r\nx"},
        {"control characters go in literally", u"", u"\x1b[201~\x03\x1a", u"\x1b[201~\x03\x1a"},
    };
    EditHost host;
    host.send(EM_LIMITTEXT, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.setText(r.text);
        host.select(long(r.text.size()), long(r.text.size()));
        // The message takes the address of a string that can be modified, so the row's constant
        // text is copied first.
        std::u16string pasted = r.pasted;
        host.send(WMP_TERMINALPASTE, 0, reinterpret_cast<LPARAM>(&pasted));
        EXPECT_EQ(host.text(), r.expect);
        EXPECT_EQ(host.state().sel.caret, r.expect.size());
        host.send(WM_UNDO);
        EXPECT_EQ(host.text(), r.text) << "one step";
        // One undo was enough even where several breaks were pasted, and setText had already
        // cleared the step of the row before.
        EXPECT_FALSE(CanUndo(host));
    }
}

// A field holds one line, so both kinds of paste stop at the first line break. The selection
// covers the whole field before the second paste, which is why "other" replaces the file name and
// doesn't join it.
TEST(EditHistoryTest, SingleLineFieldTakesTheFirstLineOfAPaste)
{
    EditHost host(tavro_test::kFieldStyle);
    std::u16string pasted = u"name.txt\r\nrest";
    host.send(WMP_TERMINALPASTE, 0, reinterpret_cast<LPARAM>(&pasted));
    EXPECT_EQ(host.text(), u"name.txt");
    SetClipboardText(u"other\nline");
    host.select(0, -1);
    host.send(WM_PASTE);
    EXPECT_EQ(host.text(), u"other");
}

TEST(EditHistoryTest, RandomEditsUndoToTheStartAndRedoToTheEnd)
{
    // The pieces are chosen to join with their neighbours: a lone CR and a lone LF, or the two
    // halves of a surrogate pair, become one unit when they meet. The empty piece turns a
    // replacement into a plain deletion of the selection.
    const std::u16string fragments[] = {u"x",      u"\r",         u"\n",    u"\r\n", u"\xD83D",
                                        u"\xDE00", u"\U0001F600", u"ab cd", u""};
    // The starting text is 10 times 24 units, so 240, which leaves room for 60 more. Insertions
    // can therefore run into the limit during the test.
    const size_t limit = 300;
    EditHost host;
    host.send(EM_LIMITTEXT, limit);
    std::u16string start;
    for (int i = 0; i < 10; ++i)
        start += u"line\r\nmore\nlone\rend \U0001F600\xDC80\n";
    host.setText(start);
    // The fixed seed repeats the same edits on each run with the same library, so the edit number
    // in the trace leads back to the failure.
    std::mt19937 rng(99);
    // Gives a number from 0 to n - 1, so n must be at least 1. The calls for positions pass size +
    // 1, which allows the end of the text and also works when it is empty.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE("edit " + std::to_string(i));
        size_t size = host.text().size();
        switch (pick(8)) {
        case 0:
        case 1: {
            // The ends may come in either order and may fall inside a pair or a CR LF. The checks
            // after the switch require that neither end of the selection is left there.
            long a = long(pick(size + 1)), b = long(pick(size + 1));
            host.select(a, b);
            break;
        }
        case 2: {
            const std::u16string& f = fragments[pick(std::size(fragments))];
            host.send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(f.c_str()));
            break;
        }
        case 3:
            host.session().type(std::u16string_view(u"q\U0001F601"));
            break;
        case 4:
            host.session().key(VK_BACK, ModNone, 8);
            break;
        case 5:
            host.session().key(VK_DELETE);
            break;
        case 6:
            host.session().enter();
            break;
        case 7:
            host.send(pick(2) ? WM_CUT : WM_PASTE);
            break;
        }
        EditControl& e = host.state();
        // These must hold after each edit: the text stays within the limit, and neither end of the
        // selection splits a unit, since the next edit would start from there.
        ASSERT_LE(e.text.size(), limit);
        ASSERT_TRUE(e.text.isBoundary(e.sel.caret));
        ASSERT_TRUE(e.text.isBoundary(e.sel.anchor));
    }
    const std::u16string end = host.text();
    // Without a real change, the undo and redo below would prove nothing.
    ASSERT_NE(end, start);
    // The cap is well above the 150 edits, so a history that never ends shows up as a wrong text
    // and not as a hang. The checks are repeated because undo also sets text and selection.
    for (int i = 0; i < 400 && CanUndo(host); ++i) {
        host.send(WM_UNDO);
        EditControl& e = host.state();
        ASSERT_TRUE(e.text.isBoundary(e.sel.caret));
        ASSERT_LE(e.text.size(), limit);
    }
    EXPECT_EQ(host.text(), start);
    // Asks the history directly, as redo has no counterpart here to EM_CANUNDO, and then redoes
    // with the key as a user would.
    for (int i = 0; i < 400 && host.state().history.canRedo(); ++i)
        Redo(host);
    EXPECT_EQ(host.text(), end);
}
