// MessageBoxW as a person meets it: caption, text, icon marker and buttons on the screen,
// the answer each key and click gives, long texts wrapped whole inside the screen, and the
// owner left alone while the box is up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "document/document.h"
#include "shell/main_window.h"
#include "support/editor_fixture.h"
#include "support/modal_host.h"
#include "support/program_session.h"
#include "user/clipboard.h"
#include "user/message_box.h"
#include "user/window.h"

using namespace platform;
using namespace tavro_test;

namespace {

// One step of input for Send. The kind decides how value is read: a virtual key code for Key and
// Shift, a character for Char and Alt. K, C, S and A build the four kinds so that the case tables
// stay short.
struct Input {
    enum Kind { Key, Char, Shift, Alt } kind;
    unsigned value;
};
Input K(unsigned vk)
{
    return {Input::Key, vk};
}
// Only ASCII letters are passed here, so the conversion to unsigned keeps the character's value.
Input C(char ch)
{
    return {Input::Char, unsigned(ch)};
}
Input S(unsigned vk)
{
    return {Input::Shift, vk};
}
Input A(char letter)
{
    return {Input::Alt, unsigned(letter)};
}

// Plays the steps in order and settles once at the end, so a caller may look at results and screen
// straight afterwards.
void Send(ProgramSession& session, const std::vector<Input>& inputs)
{
    for (const Input& in : inputs) {
        switch (in.kind) {
        case Input::Key:
            // A key press carries the character that goes with it: 13 for Enter, 27 for Esc, 9 for
            // Tab and 32 for Space. Keys that produce no character, such as the arrows, carry 0. A
            // new key that does produce one needs its own line here.
            session.key(in.value, ModNone,
                        in.value == VK_RETURN   ? 13
                        : in.value == VK_ESCAPE ? 27
                        : in.value == VK_TAB    ? 9
                        : in.value == VK_SPACE  ? 32
                                                : 0);
            break;
        case Input::Char:
            session.type(std::u16string(1, char16_t(in.value)));
            break;
        case Input::Shift:
            // Shift+Tab still carries the tab character 9; the modifier is what tells it apart
            // from Tab.
            session.key(in.value, ModShift, in.value == VK_TAB ? 9 : 0);
            break;
        case Input::Alt:
            session.alt(char(in.value));
            break;
        }
    }
    session.settle();
}

std::function<INT_PTR(HWND)> ShowBox(std::u16string text, UINT type)
{
    // The text is captured by value, so the pointer handed to MessageBoxW stays valid for as long
    // as the box is up, even after the caller's string is gone. The box's answer is the function's
    // return value, which the tests find in Host().results.
    return [text, type](HWND main) { return MessageBoxW(main, text.c_str(), u"Tavro", type); };
}

struct KeyCase {
    const char* name;
    UINT type;
    std::vector<Input> keys;
    int expected;
};

TEST(MessageBox, EachKeyGivesItsAnswer)
{
    const UINT yesNoCancel = MB_YESNOCANCEL | MB_ICONQUESTION;
    const UINT ok = MB_OK | MB_ICONEXCLAMATION;
    // Tab and Right move from Yes to No to Cancel and wrap, so three Tabs end on Yes again and
    // Shift+Tab or Left from Yes lands on Cancel. Esc gives Cancel where there is such a button,
    // No in a Yes/No box and OK in a box with OK alone. Letters answer at once in either case,
    // with or without Alt.
    const std::vector<KeyCase> cases = {
        {"ok: Enter", ok, {K(VK_RETURN)}, IDOK},
        {"ok: Esc", ok, {K(VK_ESCAPE)}, IDOK},
        {"ok: letter o", ok, {C('o')}, IDOK},
        {"ok: Space", ok, {K(VK_SPACE)}, IDOK},
        {"stop sign ok: Enter", MB_OK | MB_ICONHAND, {K(VK_RETURN)}, IDOK},
        {"ync: Enter presses Yes", yesNoCancel, {K(VK_RETURN)}, IDYES},
        {"ync: y", yesNoCancel, {C('y')}, IDYES},
        {"ync: n", yesNoCancel, {C('n')}, IDNO},
        {"ync: c", yesNoCancel, {C('c')}, IDCANCEL},
        {"ync: capital N", yesNoCancel, {C('N')}, IDNO},
        {"ync: Alt+N", yesNoCancel, {A('n')}, IDNO},
        {"ync: Esc", yesNoCancel, {K(VK_ESCAPE)}, IDCANCEL},
        {"ync: Tab Enter", yesNoCancel, {K(VK_TAB), K(VK_RETURN)}, IDNO},
        {"ync: Tab Tab Enter", yesNoCancel, {K(VK_TAB), K(VK_TAB), K(VK_RETURN)}, IDCANCEL},
        {"ync: Tab wraps", yesNoCancel, {K(VK_TAB), K(VK_TAB), K(VK_TAB), K(VK_RETURN)}, IDYES},
        {"ync: Shift+Tab Enter", yesNoCancel, {S(VK_TAB), K(VK_RETURN)}, IDCANCEL},
        {"ync: Right Enter", yesNoCancel, {K(VK_RIGHT), K(VK_RETURN)}, IDNO},
        {"ync: Left wraps", yesNoCancel, {K(VK_LEFT), K(VK_RETURN)}, IDCANCEL},
        {"ync: Tab Space", yesNoCancel, {K(VK_TAB), K(VK_SPACE)}, IDNO},
        {"ync: other letters do nothing", yesNoCancel, {C('x'), C('q'), K(VK_RETURN)}, IDYES},
        {"ync second default", yesNoCancel | MB_DEFBUTTON2, {K(VK_RETURN)}, IDNO},
        {"yes/no: Esc answers No", MB_YESNO, {K(VK_ESCAPE)}, IDNO},
        {"yes/no: y", MB_YESNO, {C('y')}, IDYES},
        {"ok/cancel: Esc", MB_OKCANCEL, {K(VK_ESCAPE)}, IDCANCEL},
        {"ok/cancel: Enter", MB_OKCANCEL, {K(VK_RETURN)}, IDOK},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        StartModalHost(session, ShowBox(u"Question?", c.type));
        // No result yet means that the box is still waiting, so the answer checked below comes
        // from the keys sent next.
        ASSERT_TRUE(Host().results.empty());
        Send(session, c.keys);
        // Exactly one answer is required, and the test stops here otherwise, since the next line
        // reads the first element.
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], c.expected);
        // The owner is back: enabled, focused, and it got none of the keys.
        EXPECT_TRUE(Host().mainEnabledAfter);
        EXPECT_TRUE(Host().mainFocusedAfter);
        // The message after the check is evaluated only on failure, when the log has at least one
        // line, so front() is never called on an empty log.
        EXPECT_TRUE(Host().mainLog.empty()) << Host().mainLog.front();
        // The text must be gone from the screen once the box has been answered.
        EXPECT_FALSE(session.screenContains("Question?"));
    }
}

TEST(MessageBox, ShowsCaptionTextIconAndButtons)
{
    // A null icon means that the box has no marker to look for. The first button listed must be
    // the focused one, written with angle brackets where the others have square ones.
    struct Case {
        UINT type;
        const char* icon;
        std::vector<const char*> buttons;
    };
    const std::vector<Case> cases = {
        {MB_YESNOCANCEL | MB_ICONQUESTION, " ? ", {"< Yes >", "[ No ]", "[ Cancel ]"}},
        {MB_OK | MB_ICONEXCLAMATION, " ! ", {"< OK >"}},
        {MB_OK | MB_ICONHAND, " X ", {"< OK >"}},
        {MB_YESNO, nullptr, {"< Yes >", "[ No ]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons[0]);
        ProgramSession session;
        StartModalHost(session, ShowBox(u"Save current changes in /tmp/a.txt?", c.type));
        // RowOf gives a negative number when the text is not on the screen, so the row is checked
        // before it is compared with others.
        int textRow = RowOf(session, "Save current changes in /tmp/a.txt?");
        ASSERT_GE(textRow, 0) << session.screenText();
        // The caption sits in the top frame line, above the text.
        int captionRow = RowOf(session, " Tavro ");
        ASSERT_GE(captionRow, 0);
        EXPECT_LT(captionRow, textRow);
        // The horizontal line character in the caption's row shows that the caption is part of the
        // frame.
        EXPECT_NE(session.row(captionRow).find("\u2500"), std::string::npos);
        if (c.icon) {
            std::optional<POINT> icon = FindOnScreen(session, c.icon);
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->y, textRow);
            // The marker is three cells wide with a blank on each side, so x + 1 is the sign
            // itself.
            EXPECT_TRUE(Has(session.cell(icon->x + 1, icon->y).style.attr, Attr::Reverse));
        }
        int buttonRow = RowOf(session, c.buttons[0]);
        EXPECT_GT(buttonRow, textRow);
        for (const char* button : c.buttons)
            EXPECT_EQ(RowOf(session, button), buttonRow) << button;
        // The first button has the focus: reversed, with its letter underlined.
        std::optional<POINT> first = FindOnScreen(session, c.buttons[0]);
        EXPECT_TRUE(Has(session.cell(first->x, first->y).style.attr, Attr::Reverse));
        // In "< Yes >" the bracket and the blank take cells 0 and 1, so the underlined letter is
        // at x + 2.
        EXPECT_TRUE(Has(session.cell(first->x + 2, first->y).style.attr, Attr::Underline));
    }
}

TEST(MessageBox, ClicksPressTheButtonUnderThePointer)
{
    struct Case {
        const char* label;
        int expected;
    };
    const std::vector<Case> cases = {{"Yes", IDYES}, {"No ", IDNO}, {"Cancel", IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramSession session;
        StartModalHost(session, ShowBox(u"Save current changes in ?", MB_YESNOCANCEL | MB_ICONQUESTION));
        // The click lands on the label itself, inside the button's brackets.
        ASSERT_TRUE(ClickText(session, c.label));
        session.settle();
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], c.expected);
    }
}

TEST(MessageBox, PressingAButtonAndLettingGoElsewhereDoesNothing)
{
    ProgramSession session;
    StartModalHost(session, ShowBox(u"Sure?", MB_YESNOCANCEL));
    std::optional<POINT> no = FindOnScreen(session, "[ No ]");
    ASSERT_TRUE(no);
    // The press is on the N of "[ No ]" and the release two rows higher, off the button.
    session.drag(no->x + 2, no->y, no->x + 2, no->y - 2);
    // A click beside the box reaches nothing: the owner takes no input meanwhile.
    session.click(0, 0);
    session.settle();
    EXPECT_TRUE(Host().results.empty());
    EXPECT_TRUE(Host().mainLog.empty());
    // The letter still answers the box, which shows that the abandoned press and the click outside
    // left it open and working.
    session.type(u"n");
    session.settle();
    ASSERT_EQ(Host().results.size(), 1u);
    EXPECT_EQ(Host().results[0], IDNO);
    // Afterwards the owner has the keyboard again.
    session.type(u"z");
    session.settle();
    // The main window sees the key code 90 for Z and then the character 122 for z. The log holds
    // nothing else, so the n that answered the box did not reach the owner.
    EXPECT_EQ(Host().mainLog, (std::vector<std::string>{"key 90", "char 122"}));
}

TEST(MessageBox, ALongPathWrapsInsideTheScreenAndStaysWhole)
{
    // The slash and 25 folders of eight characters make 201, the x padding brings it to 255 and
    // ".txt" to 259, the longest path that fits MAX_PATH with its terminating null. Each folder
    // ends in a different letter, so a lost or swapped piece would show.
    std::u16string path = u"/";
    for (int i = 0; i < 25; ++i)
        path += u"folder" + std::u16string(1, char16_t(u'a' + i % 26)) + u"/";
    while (path.size() < 255)
        path += u'x';
    path += u".txt";
    ASSERT_EQ(path.size(), 259u);
    std::u16string text = u"Save current changes in " + path + u"?";
    // The text is 284 characters long, so it has to wrap at both widths, and at 40 columns over
    // about twice as many rows.
    for (int width : {80, 40}) {
        SCOPED_TRACE(width);
        ProgramSession session(width, 24);
        StartModalHost(session, ShowBox(text, MB_YESNOCANCEL | MB_ICONQUESTION));
        // Read the box's text rows back: every character of the path is there, in order.
        int first = RowOf(session, "Save current");
        ASSERT_GE(first, 0);
        int buttons = RowOf(session, "Yes");
        // Collects the rows with frame, padding and icon stripped. The path has no blanks of its
        // own, so it comes out unbroken only if wrapping neither dropped nor added a character.
        std::string joined;
        for (int y = first; y < buttons; ++y) {
            std::string row = session.row(y);
            // The row is UTF-8, where the frame's vertical line takes three bytes, hence the + 3
            // to get past the left edge. Leading blanks and the question mark of the icon are
            // skipped as well.
            size_t start = row.find_first_not_of(" \u2502?", row.find("\u2502") + 3);
            size_t end = row.find_last_not_of(" \u2502");
            // A blank row, such as the one above the buttons, has nothing but blanks and frame and
            // adds nothing.
            if (start != std::string::npos && end != std::string::npos && end >= start)
                joined += row.substr(start, end - start + 1);
        }
        std::string expected;
        // The path is plain ASCII, so each character narrows to one byte and can be compared with
        // the screen's text.
        for (char16_t c : path)
            expected += char(c);
        EXPECT_NE(joined.find(expected), std::string::npos) << session.screenText();
        // The box's corners are on the screen.
        EXPECT_NE(session.screenText().find("\u250c"), std::string::npos);
        EXPECT_NE(session.screenText().find("\u2518"), std::string::npos);
        // The box is answered before the session ends, which also shows that Esc still works on a
        // box this tall.
        session.escape();
        session.settle();
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], IDCANCEL);
    }
}

// Every control in a box's text shows as its placeholder, line breaks too: a name
// formatted into the text may hold any of them. The platform's own boxes hand their lines
// over apart, and break only there.
TEST(MessageBox, ControlCharactersInTheTextShowAsPlaceholders)
{
    struct Case {
        const char* name;
        std::function<INT_PTR(HWND)> show;
        std::vector<std::string> rows;  // consecutive rows of the box's text
    };
    // Holds an escape character, an ampersand and a line feed. On the screen the escape becomes
    // "^[", so the bracket that follows it in the name makes "^[[31m", and the line feed becomes
    // "^J". The ampersand stays as it is and marks no letter.
    const std::u16string name = u"a\x1b[31mb&c\nd";
    // The last case captures this by reference, so it has to outlive the sessions that show the
    // box.
    const std::vector<std::u16string> lines = {name, u"This file does not exist."};
    const Case cases[] = {
        {"escape, ampersand and LF in one line",
         ShowBox(u"File " + name + u" cannot be read!", MB_OK),
         {"File a^[[31mb&c^Jd cannot be read!"}},
        {"every line end of the text", ShowBox(u"a\nb\r\nc\rd", MB_OK), {"a^Jb^M^Jc^Md"}},
        {"lines handed over apart",
         [&](HWND main) { return MessageBoxLines(main, lines, u"Open", MB_OK | MB_ICONEXCLAMATION); },
         {"a^[[31mb&c^Jd", "This file does not exist."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        StartModalHost(session, c.show);
        std::optional<POINT> first = FindOnScreen(session, c.rows[0]);
        // A missing first row is recorded and the loop goes on, so one failing case does not hide
        // the others.
        if (!first) {
            ADD_FAILURE() << session.screenText();
            continue;
        }
        // Row i of the box must be exactly i rows below the first, which fails if a control
        // character inside a line caused a break.
        for (size_t i = 1; i < c.rows.size(); ++i)
            EXPECT_EQ(FindOnScreen(session, c.rows[i])->y, first->y + int(i)) << session.screenText();
        // The text takes just these rows: a blank row, then the button.
        EXPECT_EQ(RowOf(session, "< OK >"), first->y + int(c.rows.size()) + 1) << session.screenText();
    }
}

TEST(MessageBox, AHangUpAnswersAsIfCancelled)
{
    // The expected answers are the ones Esc gives in the same boxes: Cancel, OK, and No where
    // there is no Cancel button.
    struct Case {
        UINT type;
        int expected;
    };
    for (const Case& c : {Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_OK, IDOK}, Case{MB_YESNO, IDNO}}) {
        SCOPED_TRACE(c.type);
        ProgramSession session;
        StartModalHost(session, ShowBox(u"Save?", c.type));
        session.signal(SignalKind::Hangup);
        // The program must have ended by now, yet the open box still returns an answer first, so
        // its caller can finish in the normal way.
        ASSERT_TRUE(session.finished());
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], c.expected);
        EXPECT_EQ(session.exitCode(), kHangupExitCode);
    }
}

TEST(MessageBox, AResizeKeepsTheBoxCentredAndWhole)
{
    ProgramSession session(80, 24);
    StartModalHost(session, ShowBox(u"Edit control out of space.", MB_OK | MB_ICONHAND));
    session.resize(50, 12);
    std::optional<POINT> text = FindOnScreen(session, "Edit control out of space.");
    ASSERT_TRUE(text);
    // The text is 26 characters long. Centred by itself it would start at column 27 on 80 columns
    // and at 12 on 50, and the icon only pushes it further right, so a start left of 25 shows that
    // the box has moved.
    EXPECT_LT(text->x, 25);
    EXPECT_TRUE(session.screenContains("< OK >"));
    session.enter();
    session.settle();
    EXPECT_EQ(Host().results.size(), 1u);
}

// The editor's own out-of-space box, reached by filling the text view to its capacity of
// 64000 characters.
class OutOfSpace : public EditorTest {
protected:
    // Starts the editor on a saved text of `length` characters in lines of 100 (every
    // 100th character is a line break), caret at the end. A file of 64000 characters is
    // more than a file may hold, so the last one is typed.
    ProgramSession& startFilled(size_t length)
    {
        // The character at index 99 of each hundred is the line break. A text of 64000 therefore
        // ends in "a" and a line break, while 63998 and 63999 both end in "a".
        std::string text;
        while (text.size() < length)
            text += text.size() % 100 == 99 ? '\n' : 'a';
        // The file takes at most 63999 characters and the remainder is typed: one for a length of
        // 64000, none for the shorter ones.
        size_t typed = text.size() > 63999 ? text.size() - 63999 : 0;
        writeFile("full.txt", text.substr(0, text.size() - typed));
        ProgramSession& s = start(path("full.txt"));
        // Ctrl+End puts the caret after the last character, so what is typed or pasted next goes
        // at the end.
        s.key(VK_END, ModCtrl);
        if (typed > 0) {
            s.type(text.substr(text.size() - typed));
            // Typing the last character marks the text as modified. Saving clears that, so a test
            // can tell whether its own action changed anything.
            s.ctrl('s');
        }
        return s;
    }
    size_t viewLength()
    {
        // Input still under way is finished first, so the length includes everything sent so far.
        session().settle();
        return size_t(GetWindowTextLengthW(hwndEdit));
    }
    // The stop-sign box with its one OK button, above the text view.
    void expectBox()
    {
        ProgramSession& s = session();
        int textRow = RowOf(s, "Edit control out of space.");
        ASSERT_GE(textRow, 0) << s.screenText();
        int captionRow = RowOf(s, " Tavro ");
        ASSERT_GE(captionRow, 0);
        EXPECT_LT(captionRow, textRow);
        std::optional<POINT> icon = FindOnScreen(s, " X ");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->y, textRow);
        EXPECT_GT(RowOf(s, "< OK >"), textRow);
        // A negative row means that the text is absent, so these two checks rule out further
        // buttons.
        EXPECT_LT(RowOf(s, "Cancel"), 0);
        EXPECT_LT(RowOf(s, "Yes"), 0);
    }
};

// One way of filling the view, run twice by the test. The text ends in tailAfter both times,
// because the second run finds the view already full.
struct OutOfSpaceCase {
    const char* name;
    size_t length;  // of the text before the action
    std::function<void(ProgramSession&)> act;
    std::string tailAfter;  // how the text ends after the action
};

TEST_F(OutOfSpace, FillingTheViewShowsTheBoxEachTime)
{
    // At 64000 nothing fits, so the old ending of "a" and a line break remains. At 63998 there is
    // room for two characters: pasting "xyz" keeps "xy", drops the z and leaves the text ending in
    // "axy".
    const OutOfSpaceCase cases[] = {
        {"typing at the limit", 64000, [](ProgramSession& s) { s.type(u"z"); }, "a\n"},
        {"Enter at the limit", 64000, [](ProgramSession& s) { s.enter(); }, "a\n"},
        {"a terminal paste at the limit", 64000, [](ProgramSession& s) { s.paste("xyz"); }, "a\n"},
        {"Ctrl+V at the limit", 64000,
         [](ProgramSession& s) {
             // The clipboard is filled inside the action, so the repeat pastes the same text
             // again.
             platform::SetClipboardText(u"xyz");
             s.ctrl('v');
         },
         "a\n"},
        {"Paste from the Edit menu at the limit", 64000,
         [](ProgramSession& s) {
             platform::SetClipboardText(u"xyz");
             // Alt+E opens the Edit menu and p picks Paste, so the text arrives through the menu
             // command and not the shortcut.
             s.alt('e');
             s.type(u"p");
         },
         "a\n"},
        {"a terminal paste that only partly fits", 63998, [](ProgramSession& s) { s.paste("xyz"); }, "axy"},
        {"Ctrl+V that only partly fits", 63998,
         [](ProgramSession& s) {
             platform::SetClipboardText(u"xyz");
             s.ctrl('v');
         },
         "axy"},
    };
    for (const OutOfSpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession& s = startFilled(c.length);
        ASSERT_EQ(viewLength(), c.length);
        // Reaching the limit exactly must not show the box. For the 64000 cases the last character
        // was typed just before this.
        ASSERT_LT(RowOf(s, "out of space"), 0);
        ASSERT_FALSE(modified());
        c.act(s);
        expectBox();
        // Enter answers the box and must not reach the text, as the unchanged length and ending
        // below confirm.
        s.enter();
        EXPECT_LT(RowOf(s, "out of space"), 0);
        EXPECT_EQ(viewLength(), 64000u);
        std::string text = viewText();
        EXPECT_EQ(text.substr(text.size() - c.tailAfter.size()), c.tailAfter);
        // Only the actions that start at 63998 add something. A refused insertion at the limit
        // must leave the saved text unmodified.
        EXPECT_EQ(modified(), c.length != 64000);
        // Nothing suppresses a repeat: the same action at the limit shows the box again.
        c.act(s);
        expectBox();
        s.enter();
        EXPECT_EQ(viewText(), text);
        // Ends this editor so that the next case starts from a new one. The reference s is dead
        // from here on.
        session_.reset();
    }
}

TEST_F(OutOfSpace, TypingUpToTheLimitShowsNothing)
{
    // One character of room is left: b takes it without a box, and c is the first to be refused.
    ProgramSession& s = startFilled(63999);
    s.type(u"b");
    EXPECT_EQ(viewLength(), 64000u);
    EXPECT_LT(RowOf(s, "out of space"), 0);
    EXPECT_TRUE(modified());
    s.type(u"c");
    expectBox();
    s.escape();  // an OK box answers Esc as well
    EXPECT_LT(RowOf(s, "out of space"), 0);
    std::string text = viewText();
    // The a is the last character of the file and the b the one that fitted, so the c left no
    // trace.
    EXPECT_EQ(text.substr(text.size() - 2), "ab");
}

}  // namespace
