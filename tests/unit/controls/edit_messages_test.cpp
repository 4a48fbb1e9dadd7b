// The edit control's messages as programs send them: selection, text in and out, font,
// clipboard, and the text given at creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/edit_host.h"
#include "user/clipboard.h"

using namespace platform;
using tavro_test::EditHost;

// Sends one edit control the messages and window calls a program would use, then compares the
// replies with the control's own state. Selections are anchor and caret offsets in UTF-16 units,
// so the caret may lie before the anchor, while EM_GETSEL reports the lower offset first. Where a
// test loops over a table, its rows share one host with no reset in between, so a row can depend
// on what the one before it left.
TEST(EditMessagesTest, SetSelAndGetSel)
{
    struct Row {
        const char* name;
        WPARAM start;
        LPARAM end;
        size_t anchor, caret;
    };
    // Text: "ab", a surrogate pair at 2..3, "c", CR LF at 5..6, "d" at 7; size 8.
    const std::u16string text = u"ab\U0001F600c\r\nd";
    // The order matters: the last row expects 5 because the row before it left the caret there. An
    // offset inside a surrogate pair or a CR LF moves back to its start, so 3 becomes 2 and 6
    // becomes 5.
    const Row rows[] = {
        {"select all", 0, -1, 0, 8},
        {"a range", 1, 4, 1, 4},
        {"backwards: the caret at the end given last", 4, 1, 4, 1},
        {"beyond the end", 2, 100, 2, 8},
        {"inside a surrogate pair", 3, 3, 2, 2},
        {"inside CR LF", 0, 6, 0, 5},
        {"a start of -1 removes the selection, the caret stays", WPARAM(-1), 0, 5, 5},
    };
    EditHost host;
    host.setText(text);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.send(EM_SETSEL, r.start, r.end);
        EXPECT_EQ(host.state().sel, (Selection{r.anchor, r.caret}));
        // 99 is no offset in this text of eight units, so a value that the message fails to write
        // shows up.
        DWORD start = 99, end = 99;
        LRESULT packed = host.send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, std::min(r.anchor, r.caret));
        EXPECT_EQ(end, std::max(r.anchor, r.caret));
        // The start is in the low word and the end in the high word: 1 and 4 give 0x00040001.
        EXPECT_EQ(packed, LRESULT(MAKELRESULT(start, end)));
        EXPECT_EQ(host.send(EM_GETSEL), packed) << "the pointers may be null";
    }
    host.setText(u"");
    host.select(0, -1);
    EXPECT_EQ(host.send(EM_GETSEL), 0) << "select all on an empty text selects nothing";
}

TEST(EditMessagesTest, TextInAndOut)
{
    EditHost host;
    host.setText(u"hello\r\nworld");
    EXPECT_EQ(GetWindowTextLengthW(host.edit()), 12);
    // Six units hold five characters and the terminating zero, which the returned count leaves
    // out.
    WCHAR small[6];
    EXPECT_EQ(GetWindowTextW(host.edit(), small, 6), 5) << "cut to the buffer, zero-terminated";
    EXPECT_EQ(std::u16string(small), u"hello");
    WCHAR whole[13];
    EXPECT_EQ(GetWindowTextW(host.edit(), whole, 13), 12);
    EXPECT_EQ(std::u16string(whole), u"hello\r\nworld");
    // With a size of 0 there is no room even for the terminator, so the count is 0.
    EXPECT_EQ(host.send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(whole)), 0);

    // The control keeps its own copy of what it is given.
    std::u16string given = u"mine";
    host.send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(given.c_str()));
    given = u"changed";
    EXPECT_EQ(host.text(), u"mine");
    host.send(WM_SETTEXT, 0, 0);
    EXPECT_EQ(host.text(), u"") << "no text is an empty text";
    // A new text starts at the top with the caret at the start.
    host.setText(u"a\nb\nc");
    EXPECT_EQ(host.state().sel, (Selection{0, 0}));
    EXPECT_EQ(host.state().topLine, 0u);
}

TEST(EditMessagesTest, FontIsKept)
{
    EditHost host;
    LOGFONTW lf{};
    lf.lfHeight = 14;
    HFONT font = CreateFontIndirectW(&lf);
    EXPECT_EQ(host.send(WM_GETFONT), 0);
    host.send(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(host.send(WM_GETFONT), reinterpret_cast<LRESULT>(font));
}

TEST(EditMessagesTest, ClipboardMessagesAndKeys)
{
    EditHost host;
    host.setText(u"one two");
    host.select(0, 3);
    host.send(WM_COPY);
    // Must stop the test on failure, since the next line dereferences the pointer.
    ASSERT_NE(ClipboardText(), nullptr);
    EXPECT_EQ(*ClipboardText(), u"one");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(host.session().display().offeredClipboard(), u"one") << "offered to the terminal too";

    struct Row {
        const char* name;
        unsigned vk;
        uint8_t mods;
        long anchor, caret;
        std::u16string expectText;
        std::u16string expectClip;
    };
    // Text and clipboard carry over from row to row: the copy leaves "two", the cut takes " two"
    // out of the text and replaces the clipboard, and the paste puts that same " two" in front of
    // the remaining "one".
    const Row rows[] = {
        {"ctrl+insert copies", VK_INSERT, ModCtrl, 4, 7, u"one two", u"two"},
        {"shift+delete cuts", VK_DELETE, ModShift, 3, 7, u"one", u" two"},
        {"shift+insert pastes", VK_INSERT, ModShift, 0, 0, u" twoone", u" two"},
    };
    host.setText(u"one two");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host.select(r.anchor, r.caret);
        host.session().key(r.vk, r.mods);
        EXPECT_EQ(host.text(), r.expectText);
        EXPECT_EQ(*ClipboardText(), r.expectClip);
    }
    host.select(1, 1);
    host.send(WM_COPY);
    EXPECT_EQ(*ClipboardText(), u" two") << "copying nothing leaves the clipboard alone";
}

TEST(EditMessagesTest, TextGivenAtCreation)
{
    EditHost host;
    HWND second = CreateWindowExW(0, u"edit", u"first\nsecond", WS_CHILD | ES_MULTILINE, 0, 0, 10, 3, host.host(),
                                  reinterpret_cast<HMENU>(2), ProgramInstance(), nullptr);
    ASSERT_NE(second, nullptr);
    // The lone LF is kept as one unit and not widened to CR LF: 5 + 1 + 6 = 12.
    EXPECT_EQ(GetWindowTextLengthW(second), 12);
    EXPECT_EQ(SendMessageW(second, EM_GETLINECOUNT, 0, 0), 2);
    // The initial text does not count as an edit, so there is nothing to undo.
    EXPECT_EQ(SendMessageW(second, EM_CANUNDO, 0, 0), 0);
    DestroyWindow(second);
}
