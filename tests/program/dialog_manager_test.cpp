// The dialog manager as a dialog procedure and a person see it: DialogBoxIndirectParamW
// runs a template modally with the owner disabled, WM_INITDIALOG and the focus, the
// keyboard rules (Tab, arrows in groups, Enter, Esc, underlined letters), clicks, the
// value EndDialog gives, and the About box from the program's own resources.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "support/dialog_template_builder.h"
#include "support/modal_host.h"
#include "support/program_session.h"
#include "user/window.h"

using namespace platform;
using namespace tavro_test;

namespace {

// Puts a sample dialog and the program's About box on the test display, sends them keys, clicks
// and signals, and checks the value the modal call gives, the commands seen and the screen. A
// sample-box test fills g_script before calling ShowSample, because TestProc reads it as early as
// WM_INITDIALOG; TestProc then writes what it saw into the same global. Host().results stays empty
// while a box is up, so its size tells an open box from an ended one. The About box tests run
// AboutProc on the resource template and do not touch g_script.
constexpr int kFirst = 10, kSecond = 11, kThird = 12, kDisabled = 13, kQuit = 50;

// What the test procedure is told to do, and what it saw.
struct ProcScript {
    // TRUE lets the dialog manager place the first focus; FALSE says the procedure has set it
    // itself, so focusId must then name a control.
    BOOL initReturns = TRUE;
    int focusId = 0;       // with initReturns FALSE: the control the procedure focuses
    int setDefaultId = 0;  // DM_SETDEFID from WM_INITDIALOG
    bool endInInit = false;
    bool ignoreCancel = false;
    bool renameSecond = false;
    // Starts as true, the opposite of what the modal test expects, so that test cannot pass unless
    // WM_INITDIALOG really ran.
    bool ownerEnabledInInit = true;
    LPARAM initParam = 0;
    std::u16string readBack;
    std::vector<int> commands;  // every WM_COMMAND id, in order
};
// Global because a dialog procedure is a plain function with no place for a test's own state. It
// outlives a test, so SetUp and the table loops reset it.
ProcScript g_script;

// TRUE means the message was handled, FALSE leaves it to the dialog manager. Outside
// WM_INITDIALOG, the box is ended here by a command and by nothing else.
INT_PTR CALLBACK TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_script.ownerEnabledInInit = IsWindowEnabled(GetParent(dialog)) != FALSE;
        g_script.initParam = lParam;
        // Zero means no request, so the default button stays the one the template marks with
        // BS_DEFPUSHBUTTON.
        if (g_script.setDefaultId)
            SendMessageW(dialog, DM_SETDEFID, WPARAM(g_script.setDefaultId), 0);
        if (g_script.renameSecond) {
            SetDlgItemTextW(dialog, kSecond, u"Other");
            WCHAR buffer[32];
            UINT n = GetDlgItemTextW(dialog, kSecond, buffer, 32);
            // n is the number of characters copied, without the terminating zero, so the string
            // gets exactly the text: 5 characters for "Other".
            g_script.readBack.assign(buffer, n);
        }
        // EndDialog marks the box as ended but does not destroy it on the spot, so the focus step
        // and the return below still run on a valid window.
        if (g_script.endInInit)
            EndDialog(dialog, 77);
        if (!g_script.initReturns)
            SetFocus(GetDlgItem(dialog, g_script.focusId));
        return g_script.initReturns;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Recorded before any branch, so an ignored cancel and the Quit button are in the list as
        // well.
        g_script.commands.push_back(id);
        if (id == IDCANCEL && g_script.ignoreCancel)
            return FALSE;
        // Quit does not call EndDialog: the modal loop has to end the box by itself when it meets
        // the quit message. The 3 comes out as the program's exit code.
        if (id == kQuit) {
            PostQuitMessage(3);
            return TRUE;
        }
        // BN_CLICKED is 0, and the commands made by Enter and Esc also carry 0 in the high word,
        // so keys and clicks both end the box with the control's id.
        if (HIWORD(wParam) == BN_CLICKED)
            EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A box with a label, a group of three buttons (the third no tab stop), a disabled one,
// and OK (the default) and Cancel.
TemplateBuilder SampleTemplate()
{
    // The order of the items is the Tab order, and a group runs from one WS_GROUP item up to the
    // next. The groups are First, Label, Second, Third; then Disabled alone; then OK, Cancel,
    // Quit. Moving an item or its WS_GROUP changes the expected values in the keyboard table. Quit
    // has no tab stop, so Tab goes from Cancel back to First.
    TemplateBuilder b(WS_POPUP | WS_CAPTION, u"Sample", 160, 80);
    b.item(kButtonAtom, u"&First", kFirst, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 8, 40, 14)
        .item(kStaticAtom, u"&Label", 0xFFFF, SS_LEFT, 56, 8, 24, 8)
        .item(kButtonAtom, u"Second", kSecond, BS_PUSHBUTTON | WS_TABSTOP, 56, 24, 40, 14)
        .item(kButtonAtom, u"Third", kThird, BS_PUSHBUTTON, 104, 24, 40, 14)
        .item(kButtonAtom, u"&Disabled", kDisabled, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_DISABLED, 8, 44, 48, 14)
        .item(kButtonAtom, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 40, 60, 32, 14)
        .item(kButtonAtom, u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 88, 60, 40, 14)
        .item(kButtonAtom, u"Quit", kQuit, BS_PUSHBUTTON, 120, 44, 32, 14);
    return b;
}

class DialogManagerTest : public ::testing::Test {
protected:
    // Runs once per test, not once per table row, which is why the loops below assign a fresh
    // ProcScript themselves.
    void SetUp() override { g_script = ProcScript{}; }

    // Starts the host and shows the sample box; the result lands in Host().results.
    void ShowSample(ProgramSession& session)
    {
        // Built into the member, not a local: the lambda below holds a bare pointer to the
        // template, and the box is still up when this function returns.
        builder_ = SampleTemplate();
        const DLGTEMPLATE* tmpl = builder_.build();
        // The 1234 must arrive as the lParam of WM_INITDIALOG; the modal test compares it with
        // initParam.
        StartModalHost(session, [tmpl](HWND main) {
            return DialogBoxIndirectParamW(ProgramInstance(), tmpl, main, TestProc, 1234);
        });
    }

    // The empty values are placeholders until ShowSample assigns the real template. As a fixture
    // member it outlives the session declared inside a test body.
    TemplateBuilder builder_{0, u"", 0, 0};
};

// Names keys as plain values so that a table row can hold a sequence of them.
enum class Key { Tab, ShiftTab, Enter, Esc, Space, Left, Right, Up, Down };

// Shift+Tab and Space are sent with the character they produce (9 is the tab character), the
// arrows with their key code alone.
void Press(ProgramSession& s, Key k)
{
    switch (k) {
    case Key::Tab:
        s.tab();
        break;
    case Key::ShiftTab:
        s.key(VK_TAB, ModShift, 9);
        break;
    case Key::Enter:
        s.enter();
        break;
    case Key::Esc:
        s.escape();
        break;
    case Key::Space:
        s.key(VK_SPACE, ModNone, U' ');
        break;
    case Key::Left:
        s.key(VK_LEFT);
        break;
    case Key::Right:
        s.key(VK_RIGHT);
        break;
    case Key::Up:
        s.key(VK_UP);
        break;
    case Key::Down:
        s.key(VK_DOWN);
        break;
    }
}

TEST_F(DialogManagerTest, KeyboardRulesChooseTheControl)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        // A "\r" in it stands for Enter: "l\r" moves the focus by the label's letter, then presses
        // the button it reached.
        const char16_t* typed;  // characters typed after the keys
        int expected;           // the EndDialog value; -1: the box is still up
    };
    // The rows follow from the template's order, starting on First. Tab, Tab goes to Second, then
    // past Third (no tab stop) and Disabled to OK. Right, Down goes to Second, then Third, as
    // arrows ignore tab stops; Left from First wraps round to Third.
    const std::vector<Case> cases = {
        {"Enter presses the focused first button", {Key::Enter}, u"", kFirst},
        {"Space presses it too", {Key::Space}, u"", kFirst},
        {"Tab to the next tab stop", {Key::Tab, Key::Enter}, u"", kSecond},
        {"Tab skips no-tab-stop and disabled controls", {Key::Tab, Key::Tab, Key::Enter}, u"", IDOK},
        {"Tab reaches Cancel", {Key::Tab, Key::Tab, Key::Tab, Key::Enter}, u"", IDCANCEL},
        {"Tab wraps around", {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Enter}, u"", kFirst},
        {"Shift+Tab goes back", {Key::ShiftTab, Key::Enter}, u"", IDCANCEL},
        {"Right moves in the group, past the label", {Key::Right, Key::Enter}, u"", kSecond},
        {"arrows reach a control without tab stop", {Key::Right, Key::Down, Key::Enter}, u"", kThird},
        {"arrows wrap in the group", {Key::Left, Key::Enter}, u"", kThird},
        {"arrows stay in the group", {Key::Right, Key::Right, Key::Right, Key::Enter}, u"", kFirst},
        {"Esc cancels", {Key::Esc}, u"", IDCANCEL},
        {"a button's letter presses it", {}, u"f", kFirst},
        {"a label's letter focuses the next control", {}, u"l\r", kSecond},
        {"a disabled button's letter does nothing", {}, u"d", -1},
        {"letters without an owner do nothing", {}, u"xyz", -1},
    };
    // A row that succeeds ends its box, so each row needs its own session and an empty command
    // list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script = ProcScript{};
        ProgramSession session;
        ShowSample(session);
        for (Key k : c.keys)
            Press(session, k);
        session.type(std::u16string_view(c.typed));
        session.settle();
        // An open box is checked from both sides: no result has come back and the caption is still
        // on the screen.
        if (c.expected < 0) {
            EXPECT_TRUE(Host().results.empty());
            EXPECT_TRUE(session.screenContains("Sample"));
            continue;
        }
        // An assertion, not an expectation, because the next line reads element 0.
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], c.expected);
        // Exactly one command: moving the focus must send none, and the final key must not press
        // the button twice.
        EXPECT_EQ(g_script.commands, std::vector<int>{c.expected});
    }
}

TEST_F(DialogManagerTest, RunsModallyOverADisabledOwnerAndGivesTheFocusBack)
{
    ProgramSession session;
    ShowSample(session);
    EXPECT_FALSE(g_script.ownerEnabledInInit);
    EXPECT_EQ(g_script.initParam, 1234);
    EXPECT_FALSE(IsWindowEnabled(Host().main));
    // The caption is in the top frame line; the buttons show, OK as the default.
    int caption = RowOf(session, " Sample ");
    ASSERT_GE(caption, 0) << session.screenText();
    EXPECT_NE(session.row(caption).find("\u250c"), std::string::npos);
    EXPECT_TRUE(session.screenContains("[ Second ]"));
    EXPECT_TRUE(session.screenContains("< First >"));  // focused: Enter would press it
    EXPECT_TRUE(session.screenContains("[ OK ]"));
    // A click on the owner outside the box. The owner is disabled, so mainLog must still be empty
    // after the box has closed.
    session.click(0, 0);
    session.enter();
    session.settle();
    ASSERT_EQ(Host().results.size(), 1u);
    EXPECT_TRUE(Host().mainLog.empty());
    // These two flags hold the owner's state after the modal call returned: it must be enabled
    // again and have the focus back.
    EXPECT_TRUE(Host().mainEnabledAfter);
    EXPECT_TRUE(Host().mainFocusedAfter);
    EXPECT_FALSE(session.screenContains("Sample"));
}

TEST_F(DialogManagerTest, WhenTheFocusIsNotOnAButtonEnterPressesTheDefault)
{
    struct Case {
        const char* name;
        int focusId;
        int setDefaultId;
        int expected;
    };
    // The last two rows share the default Third and differ in the focus: on the label Enter gives
    // Third, on Second it gives Second.
    const std::vector<Case> cases = {
        {"the BS_DEFPUSHBUTTON", 0xFFFF, 0, IDOK},
        {"the one DM_SETDEFID named", 0xFFFF, kThird, kThird},
        {"a focused button wins", kSecond, kThird, kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_script = ProcScript{};
        // With TRUE the manager would focus First, and Enter would press that instead of the
        // default.
        g_script.initReturns = FALSE;
        g_script.focusId = c.focusId;  // 0xFFFF: the label, which takes no keys
        g_script.setDefaultId = c.setDefaultId;
        ProgramSession session;
        ShowSample(session);
        session.enter();
        session.settle();
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], c.expected);
    }
}

TEST_F(DialogManagerTest, ClicksPressButtonsOnlyWhenReleasedOnThem)
{
    ProgramSession session;
    ShowSample(session);
    std::optional<POINT> second = FindOnScreen(session, "Second");
    ASSERT_TRUE(second);
    // Pressed on Second but released three rows lower, so the button must not fire. The same box
    // then serves the next two clicks; the one that ends it has to come last.
    session.drag(second->x, second->y, second->x, second->y + 3);
    session.settle();
    EXPECT_TRUE(Host().results.empty());
    // The disabled button takes no clicks.
    ASSERT_TRUE(ClickText(session, "Disabled"));
    session.settle();
    EXPECT_TRUE(Host().results.empty());
    ASSERT_TRUE(ClickText(session, "Second"));
    session.settle();
    ASSERT_EQ(Host().results.size(), 1u);
    EXPECT_EQ(Host().results[0], kSecond);
}

TEST_F(DialogManagerTest, AnIgnoredCancelLeavesTheBoxUp)
{
    g_script.ignoreCancel = true;
    ProgramSession session;
    ShowSample(session);
    session.escape();
    session.settle();
    EXPECT_TRUE(Host().results.empty());
    // Shows that Esc did reach the procedure as a command and the box stayed up because EndDialog
    // was not called, not because the key was lost.
    EXPECT_EQ(g_script.commands, std::vector<int>{IDCANCEL});
    ASSERT_TRUE(ClickText(session, "OK"));
    session.settle();
    ASSERT_EQ(Host().results.size(), 1u);
    EXPECT_EQ(Host().results[0], IDOK);
}

TEST_F(DialogManagerTest, ItemTextCanBeSetAndReadBack)
{
    g_script.renameSecond = true;
    ProgramSession session;
    ShowSample(session);
    EXPECT_EQ(g_script.readBack, u"Other");
    EXPECT_TRUE(session.screenContains("[ Other ]"));
    // The focus is on a button, so its parent is the dialog. The length is 6 because the stored
    // text is "&First", with the ampersand that is not drawn.
    EXPECT_EQ(SendDlgItemMessageW(GetParent(GetFocus()), kFirst, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(DialogManagerTest, EndDialogDuringInitEndsAtOnce)
{
    g_script.endInInit = true;
    ProgramSession session;
    ShowSample(session);
    // No input has been sent, so the result must already be there. No control has the id 77, so it
    // can only come from the EndDialog call in WM_INITDIALOG.
    ASSERT_EQ(Host().results.size(), 1u);
    EXPECT_EQ(Host().results[0], 77);
    EXPECT_FALSE(session.screenContains("Sample"));
    EXPECT_TRUE(Host().mainEnabledAfter);
}

TEST_F(DialogManagerTest, QuitAndHangUpEndTheBoxAsCancelled)
{
    {
        ProgramSession session;
        ShowSample(session);
        ASSERT_TRUE(ClickText(session, "Quit"));
        // The quit message must end the box and also reach the program's own loop, or the session
        // would not finish with exit code 3.
        ASSERT_TRUE(session.finished());
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], IDCANCEL);
        EXPECT_EQ(session.exitCode(), 3);
    }
    {
        // The first session is gone by the end of its block, so the two do not overlap. g_script
        // is not reset here and still lists the Quit command, which this half does not look at.
        ProgramSession session;
        ShowSample(session);
        session.signal(SignalKind::Hangup);
        ASSERT_TRUE(session.finished());
        ASSERT_EQ(Host().results.size(), 1u);
        EXPECT_EQ(Host().results[0], IDCANCEL);
    }
}

TEST_F(DialogManagerTest, AnExtendedTemplateIsRefused)
{
    // Version 1 and signature 0xFFFF where the style would be: a layout we do not read.
    alignas(4) static const WORD extended[] = {0x0001, 0xFFFF, 0, 0, 0, 0, 0, 0};
    ProgramSession session;
    // The template is static, so the lambda can use it without a capture and it stays valid for as
    // long as the call needs it.
    StartModalHost(session, [](HWND main) {
        return DialogBoxIndirectParamW(ProgramInstance(), reinterpret_cast<const DLGTEMPLATE*>(extended), main,
                                       TestProc, 0);
    });
    ASSERT_EQ(Host().results.size(), 1u);
    // -1 is how DialogBoxIndirectParamW reports that no box could be created; it is not an id of a
    // control.
    EXPECT_EQ(Host().results[0], -1);
}

// The About box as the editor shows it, from the program's resources.
INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    // Esc arrives as IDCANCEL, which falls through to FALSE without ending the box, so OK is the
    // one command that closes it.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// Has the shape StartModalHost takes, a function from the main window to the modal result. The
// locked resource memory belongs to the module, so nothing is freed.
INT_PTR ShowAbout(HWND main)
{
    HRSRC found = FindResourceW(ProgramInstance(), u"ABOUTBOX", RT_DIALOG);
    HGLOBAL loaded = LoadResource(ProgramInstance(), found);
    auto* tmpl = static_cast<const DLGTEMPLATE*>(LockResource(loaded));
    return DialogBoxIndirectParamW(ProgramInstance(), tmpl, main, AboutProc, 0);
}

TEST_F(DialogManagerTest, TheAboutBoxShowsItsLinesWholeAndCentred)
{
    ProgramSession session;
    StartModalHost(session, ShowAbout);
    const char* lines[] = {"Tavro", "Editor for Microsoft Windows CE", "Copyright (c) 2026 the Tavro developers",
                           "< OK >"};
    std::vector<int> centres;
    // Starts at -1 so that the first line may be on any row; each later line must then be strictly
    // below the one before.
    int previousRow = -1;
    for (const char* line : lines) {
        std::optional<POINT> at = FindOnScreen(session, line);
        ASSERT_TRUE(at) << line << "\n" << session.screenText();
        EXPECT_GT(at->y, previousRow) << line;
        previousRow = at->y;
        // Twice the centre column, which avoids halves: 5 cells at column 10 give 25, 6 cells at
        // column 10 give 26. The tolerance of 2 is therefore one cell. The byte count equals the
        // cell count because these lines are plain ASCII.
        centres.push_back(int(at->x) * 2 + int(std::string(line).size()));
    }
    // Every line is centred on the same column (within a cell of rounding).
    for (int centre : centres)
        EXPECT_NEAR(centre, centres[0], 2);
    // No caption: the top frame line holds no title.
    int top = RowOf(session, "\u250c");
    ASSERT_GE(top, 0);
    EXPECT_EQ(session.row(top).find("Tavro"), std::string::npos);
    // The icon is drawn to the left of the name.
    std::string iconRows = session.row(top + 1) + session.row(top + 2);
    // Any byte other than a blank or part of the vertical frame character counts as something
    // drawn in the two rows under the top frame line.
    EXPECT_NE(iconRows.find_first_not_of(" \u2502"), std::string::npos);
}

TEST_F(DialogManagerTest, TheAboutBoxClosesOnlyByOk)
{
    struct Case {
        const char* name;
        std::function<void(ProgramSession&)> act;
        bool closes;
    };
    // The result of ClickText is dropped in the OK row; a missed click would show up as a box that
    // did not close.
    const std::vector<Case> cases = {
        {"Enter", [](ProgramSession& s) { s.enter(); }, true},
        {"Space", [](ProgramSession& s) { s.key(VK_SPACE, ModNone, U' '); }, true},
        {"o", [](ProgramSession& s) { s.type(u"o"); }, false},
        {"click on OK", [](ProgramSession& s) { ClickText(s, "OK"); }, true},
        {"Esc", [](ProgramSession& s) { s.escape(); }, false},
        {"click beside the box", [](ProgramSession& s) { s.click(0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        StartModalHost(session, ShowAbout);
        c.act(session);
        session.settle();
        EXPECT_EQ(Host().results.size(), c.closes ? 1u : 0u);
        if (c.closes) {
            // The value AboutProc passes to EndDialog, not the id of OK.
            EXPECT_EQ(Host().results[0], 0);
        }
        // The screen must agree with the result: the text is gone if the box closed and still
        // there if it did not.
        EXPECT_EQ(session.screenContains("Editor for Microsoft Windows CE"), !c.closes);
    }
}

}  // namespace
