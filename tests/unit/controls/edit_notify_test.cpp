// What the edit control tells its parent: EN_UPDATE for every edit that changed the text
// (and for nothing else), EN_MAXTEXT when an insertion was cut short at the capacity,
// EN_ERRSPACE when memory ran out. The capacity is never exceeded, and a cut never
// splits a surrogate pair or a CR LF.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/edit_host.h"
#include "user/clipboard.h"

using namespace platform;
using tavro_test::EditHost;

namespace {

// Records the notification codes the parent receives and compares them, in order, with what each
// action should send. The usual round is to set the text and the selection, call notices() to drop
// whatever is already recorded, run one action, and read notices() again. Capacity and memory
// failures are checked through both the codes and the text, since a refused edit must leave the
// text as it was. The one-letter constants keep the tables readable.
constexpr WORD U = EN_UPDATE, M = EN_MAXTEXT, E = EN_ERRSPACE;

// Passes a pointer into the string, so the string must outlive the send. The tests therefore keep
// such texts in named variables.
LPARAM Text(const std::u16string& s)
{
    return reinterpret_cast<LPARAM>(s.c_str());
}

// Unlike Text, this hands over the address of the string object itself and not of its characters.
// The by-value parameter keeps that object alive until the send returns.
void TerminalPaste(EditHost& host, std::u16string s)
{
    host.send(WMP_TERMINALPASTE, 0, reinterpret_cast<LPARAM>(&s));
}

// One case: the text and selection to start from, the action, and the codes expected from the
// action alone.
struct Row {
    const char* name;
    std::u16string text;
    long anchor, caret;
    std::function<void(EditHost&)> action;
    std::vector<WORD> expect;
};

}  // namespace

// Runs all cases on one host; this works because each case sets its own text and selection first.
// The clipboard is not reset between cases, so those that paste fill or clear it themselves.
TEST(EditNotifyTest, WhichActionsSendUpdate)
{
    EditHost host;
    // Lives outside the table because the lambdas capture it by reference and run later, in the
    // loop.
    const std::u16string replacement = u"new";
    // A table laid out by hand, a case a line:
    // clang-format off
    const std::vector<Row> rows = {
        {"typing", u"", 0, 0, [](EditHost& h) { h.session().type(std::u16string_view(u"a")); }, {U}},
        {"each character typed", u"", 0, 0, [](EditHost& h) { h.session().type(std::u16string_view(u"ab")); },
         {U, U}},
        {"backspace", u"ab", 2, 2, [](EditHost& h) { h.session().key(VK_BACK, ModNone, 8); }, {U}},
        {"backspace with nothing before", u"ab", 0, 0, [](EditHost& h) { h.session().key(VK_BACK, ModNone, 8); },
         {}},
        {"enter", u"ab", 1, 1, [](EditHost& h) { h.session().enter(); }, {U}},
        {"delete key", u"ab", 0, 0, [](EditHost& h) { h.session().key(VK_DELETE); }, {U}},
        {"arrows change nothing", u"ab", 0, 0, [](EditHost& h) { h.session().key(VK_RIGHT); }, {}},
        {"cut", u"abc", 0, 2, [](EditHost& h) { h.send(WM_CUT); }, {U}},
        {"cut without a selection", u"abc", 1, 1, [](EditHost& h) { h.send(WM_CUT); }, {}},
        {"copy", u"abc", 0, 2, [](EditHost& h) { h.send(WM_COPY); }, {}},
        {"paste", u"abc", 1, 1,
         [](EditHost& h) {
             SetClipboardText(u"xy");
             h.send(WM_PASTE);
         },
         {U}},
        {"paste from an empty clipboard", u"abc", 1, 1,
         [](EditHost& h) {
             ClearClipboard();
             h.send(WM_PASTE);
         },
         {}},
        {"clear", u"abc", 0, 2, [](EditHost& h) { h.send(WM_CLEAR); }, {U}},
        {"clear without a selection", u"abc", 1, 1, [](EditHost& h) { h.send(WM_CLEAR); }, {}},
        {"replace the selection", u"abc", 0, 1, [&](EditHost& h) { h.send(EM_REPLACESEL, TRUE, Text(replacement)); },
         {U}},
        {"terminal paste", u"abc", 0, 0, [](EditHost& h) { TerminalPaste(h, u"pasted"); }, {U}},
        {"set text", u"abc", 0, 0, [&](EditHost& h) { h.setText(replacement); }, {}},
        {"select", u"abc", 0, 0, [](EditHost& h) { h.select(0, -1); }, {}},
        {"undo with nothing to undo", u"abc", 0, 0, [](EditHost& h) { h.send(WM_UNDO); }, {}},
        {"undo", u"abc", 3, 3,
         [](EditHost& h) {
             h.session().type(std::u16string_view(u"d"));
             // Discards the notice for the typing, so that the single update left belongs to the
             // undo.
             h.notices();
             h.send(WM_UNDO);
         },
         {U}},
        {"redo", u"abc", 3, 3,
         [](EditHost& h) {
             h.session().type(std::u16string_view(u"d"));
             h.send(WM_UNDO);
             // Drops two updates, one for the typing and one for the undo, before the redo is
             // measured.
             h.notices();
             h.session().key('Y', ModCtrl, 25);
         },
         {U}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.setText(r.text);
        host.select(r.anchor, r.caret);
        // Empties the record so that nothing from the setup can be taken for a result of the
        // action.
        host.notices();
        r.action(host);
        EXPECT_EQ(host.notices(), r.expect);
    }
}

TEST(EditNotifyTest, UpdateComesAfterTheChangeAndBeforeTheRedraw)
{
    EditHost host;
    host.setText(u"abc");
    host.select(3, 3);
    // Draws "abc" first, so that the display has an old state that can be told apart from the new
    // one.
    host.screen();
    std::u16string textAtNotice;
    std::string rowAtNotice;
    // Runs while the control is still sending the notification, so it captures the text and the
    // screen at exactly that moment.
    host.onNotice([&](WORD code) {
        if (code != EN_UPDATE)
            return;
        // WM_GETTEXT returns the count without the terminator, so the 16-unit buffer is trimmed to
        // the four characters of "abcd".
        std::u16string s(16, u'\0');
        s.resize(size_t(SendMessageW(host.edit(), WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
        textAtNotice = s;
        // Reads the display directly and not through host.screen(), which could bring the drawing
        // up to date and hide the order under test.
        rowAtNotice = host.session().display().row(0);
    });
    host.session().type(std::u16string_view(u"d"));
    EXPECT_EQ(host.screen()[0].substr(0, 4), "abcd");
    EXPECT_EQ(textAtNotice, u"abcd") << "the parent sees the new text";
    EXPECT_EQ(rowAtNotice.substr(0, 4), "abc ") << "the screen is drawn only after the parent was told";
}

TEST(EditNotifyTest, CapacityCutsInsertionsShort)
{
    EditHost host;
    const std::u16string withPair = u"c\U0001F600";
    const std::u16string withCrLf = u"x\r\ny";
    const std::u16string big(10, u'z');
    // The room for an insertion is the limit less the text that remains once the selection is
    // gone. With limit 3 and one of three characters selected it is 3 - 2 = 1, so one z goes in.
    // If the room is 0, the selection is not deleted either. With limit 4 and "ab" two units fit,
    // but "x" plus a CR would split the CR LF, so just "x" is taken.
    struct CapRow {
        const char* name;
        size_t limit;
        std::u16string text;
        long anchor, caret;
        std::function<void(EditHost&)> action;
        std::u16string expect;
        std::vector<WORD> notices;
    };
    // A table laid out by hand, a case a line:
    // clang-format off
    const std::vector<CapRow> rows = {
        {"typing up to the limit", 5, u"abc", 3, 3,
         [](EditHost& h) { h.session().type(std::u16string_view(u"xyz")); }, u"abcxy", {U, U, M}},
        {"typing at the limit", 3, u"abc", 1, 1, [](EditHost& h) { h.session().type(std::u16string_view(u"x")); },
         u"abc", {M}},
        {"typing over a selection at the limit", 3, u"abc", 0, 1,
         [](EditHost& h) { h.session().type(std::u16string_view(u"x")); }, u"xbc", {U}},
        {"paste is cut to what fits", 5, u"ab", 2, 2,
         [](EditHost& h) {
             // Limit 5 less the two characters present leaves room for three of these five.
             SetClipboardText(u"12345");
             h.send(WM_PASTE);
         },
         u"ab123", {U, M}},
        {"a surrogate pair is never split", 4, u"ab", 2, 2,
         [&](EditHost& h) { h.send(EM_REPLACESEL, TRUE, Text(withPair)); }, u"abc", {U, M}},
        {"CR LF is never split", 4, u"ab", 2, 2, [&](EditHost& h) { h.send(EM_REPLACESEL, TRUE, Text(withCrLf)); },
         u"abx", {U, M}},
        {"enter needing CR LF with room for one", 5, u"a\r\nb", 4, 4, [](EditHost& h) { h.session().enter(); },
         u"a\r\nb", {M}},
        {"a selection makes room", 3, u"abc", 0, 1, [&](EditHost& h) { h.send(EM_REPLACESEL, TRUE, Text(big)); },
         u"zbc", {U, M}},
        {"nothing fits: the selection stays", 2, u"abc", 0, 1,
         [&](EditHost& h) { h.send(EM_REPLACESEL, TRUE, Text(big)); }, u"abc", {M}},
        {"terminal paste is cut too", 6, u"ab", 2, 2, [](EditHost& h) { TerminalPaste(h, u"\x1b[201~xyz"); },
         u"ab\x1b[20", {U, M}},
        {"a typed pair at the limit with room for half", 4, u"abc", 3, 3,
         [](EditHost& h) { h.session().type(std::u16string_view(u"\U0001F600")); }, u"abc", {M}},
    };
    // clang-format on
    for (const CapRow& r : rows) {
        SCOPED_TRACE(r.name);
        // The limit stays in force from case to case, so each case sets its own.
        host.send(EM_LIMITTEXT, r.limit);
        host.setText(r.text);
        host.select(r.anchor, r.caret);
        host.notices();
        r.action(host);
        EXPECT_EQ(host.text(), r.expect);
        EXPECT_EQ(host.notices(), r.notices);
        // A case may start above its limit, as "abc" does with limit 2. Such a text may stay that
        // long but must not grow.
        EXPECT_LE(host.text().size(), std::max(r.limit, r.text.size()));
    }
}

TEST(EditNotifyTest, LimitValues)
{
    EditHost host;
    EXPECT_EQ(host.send(EM_GETLIMITTEXT), 32767);
    host.send(EM_LIMITTEXT, 64000);
    EXPECT_EQ(host.send(EM_GETLIMITTEXT), 64000);
    host.send(EM_LIMITTEXT, 0);
    // The getter reports the value in effect, not the 0 that was sent.
    EXPECT_EQ(host.send(EM_GETLIMITTEXT), 0x7FFFFFFE) << "0 means the largest";
    // The capacity limits editing, not the text the program puts in.
    host.send(EM_LIMITTEXT, 4);
    host.setText(u"longer than four");
    EXPECT_EQ(host.text(), u"longer than four");
    host.select(0, 6);
    // Removes the six selected characters and leaves ten, still more than the limit of 4.
    host.session().key(VK_BACK, ModNone, 8);
    EXPECT_EQ(host.text(), u" than four") << "deleting works above the capacity";
}

TEST(EditNotifyTest, UndoNeverGrowsTheTextBeyondTheLimit)
{
    EditHost host;
    host.setText(u"abcdef");
    host.select(0, -1);
    host.send(WM_CLEAR);
    // Lowering the limit after the clear makes the stored undo too big: it would bring back six
    // characters where three are allowed.
    host.send(EM_LIMITTEXT, 3);
    host.notices();
    EXPECT_EQ(host.send(EM_CANUNDO), 0) << "undo would pass the capacity";
    host.send(WM_UNDO);
    EXPECT_EQ(host.text(), u"");
    // The refused undo reports EN_MAXTEXT and no update, because the text did not change.
    EXPECT_EQ(host.notices(), std::vector<WORD>{M});
    // The refusal did not use up the undo step; once six characters fit again, the same step
    // works.
    host.send(EM_LIMITTEXT, 6);
    EXPECT_NE(host.send(EM_CANUNDO), 0);
    host.send(WM_UNDO);
    EXPECT_EQ(host.text(), u"abcdef");
}

TEST(EditNotifyTest, MemoryFailureSendsErrSpaceAndChangesNothing)
{
    // Sets the ceiling back to 0 in its destructor, however the test ends. The setting is static
    // and so is not tied to this one control; left in place it would reach later tests.
    struct Ceiling {
        Ceiling() { EditText::SetMemoryCeilingForTesting(8); }
        ~Ceiling() { EditText::SetMemoryCeilingForTesting(0); }
    };
    EditHost host;
    // Lifts the capacity to its largest value, so that the failures below come from memory and not
    // from the limit.
    host.send(EM_LIMITTEXT, 0);
    host.setText(u"abc");
    host.select(3, 3);
    // Typed before the ceiling is in place, to give the history a step that must survive the
    // failures.
    host.session().type(std::u16string_view(u"x"));
    host.notices();
    Ceiling ceiling;
    const std::u16string big = u"0123456789";
    EXPECT_EQ(host.send(EM_REPLACESEL, TRUE, Text(big)), 0);
    EXPECT_EQ(host.notices(), std::vector<WORD>{E});
    EXPECT_EQ(host.text(), u"abcx");
    // Replacing the whole text fails in the same way: the old text stays and the caller gets
    // FALSE.
    EXPECT_EQ(host.send(WM_SETTEXT, 0, Text(big)), FALSE);
    EXPECT_EQ(host.notices(), std::vector<WORD>{E});
    EXPECT_EQ(host.text(), u"abcx");
    // The control is whole: the history still undoes the typing.
    host.send(WM_UNDO);
    EXPECT_EQ(host.text(), u"abc");
    // The ceiling is still active here, and a small edit goes through all the same.
    host.session().type(std::u16string_view(u"yz"));
    EXPECT_EQ(host.text(), u"abcyz");
}
