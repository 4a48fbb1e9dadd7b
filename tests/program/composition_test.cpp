// The screen composed row by row, from what windows mark as changed, is always the screen a
// full composition draws. Every frame of every whole-program test is checked this way (see
// ProgramSession::settle); here long random sessions of typing, editing, selecting,
// scrolling, the mouse, menus, dialogs and resizes go looking for a change left unmarked.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "support/editor_fixture.h"
#include "support/sanitized.h"
#include "user/window.h"

using namespace tavro_test;
using platform::ModAlt;
using platform::ModCtrl;
using platform::ModNone;
using platform::ModShift;
using platform::MouseAction;
using platform::MouseButton;
using platform::MouseEvent;

namespace {

// Lines of every kind the view draws differently: short and long (past the right edge),
// tabs, wide characters, combining marks, controls shown as placeholders, CR LF and CR.
std::string SampleText()
{
    std::string text;
    for (int i = 0; i < 120; ++i) {
        text += "line " + std::to_string(i) + " ";
        text += std::string(size_t((i * 37) % 140), char('a' + i % 26));
        if (i % 7 == 0)
            text += "\tafter a tab";
        if (i % 11 == 0)
            text += " 日本語 e\xcc\x81 \x01";
        text += i % 13 == 0 ? "\r\n" : "\n";
    }
    return text;
}

struct Action {
    const char* name;
    std::function<void(ProgramSession&, std::mt19937&)> run;
};

const Action kActions[] = {
    {"type a word", [](ProgramSession& s, std::mt19937& r) { s.type(std::string(1 + r() % 6, char('a' + r() % 26))); }},
    {"type a long run", [](ProgramSession& s, std::mt19937&) { s.type(std::string(90, 'z')); }},
    {"enter", [](ProgramSession& s, std::mt19937&) { s.enter(); }},
    {"backspace", [](ProgramSession& s, std::mt19937&) { s.key(VK_BACK, ModNone, 8); }},
    {"delete", [](ProgramSession& s, std::mt19937&) { s.key(VK_DELETE); }},
    {"tab", [](ProgramSession& s, std::mt19937&) { s.tab(); }},
    {"arrow", [](ProgramSession& s, std::mt19937& r) { s.key(VK_LEFT + r() % 4); }},
    {"shift+arrow", [](ProgramSession& s, std::mt19937& r) { s.key(VK_LEFT + r() % 4, ModShift); }},
    {"home or end",
     [](ProgramSession& s, std::mt19937& r) { s.key(r() % 2 ? VK_HOME : VK_END, r() % 3 ? ModNone : ModCtrl); }},
    {"page",
     [](ProgramSession& s, std::mt19937& r) { s.key(r() % 2 ? VK_NEXT : VK_PRIOR, r() % 3 ? ModNone : ModShift); }},
    {"click", [](ProgramSession& s, std::mt19937& r) { s.click(int(r() % 80), 1 + int(r() % 23)); }},
    {"double click", [](ProgramSession& s, std::mt19937& r) { s.doubleClick(int(r() % 79), 1 + int(r() % 22)); }},
    {"drag", [](ProgramSession& s,
                std::mt19937& r) { s.drag(int(r() % 79), 1 + int(r() % 22), int(r() % 85) - 2, int(r() % 28) - 2); }},
    {"wheel",
     [](ProgramSession& s, std::mt19937& r) {
         static const MouseAction kWheel[] = {MouseAction::WheelUp, MouseAction::WheelDown, MouseAction::WheelLeft,
                                              MouseAction::WheelRight};
         s.wheel(int(r() % 79), 1 + int(r() % 22), kWheel[r() % 4]);
     }},
    {"scroll bar click",
     [](ProgramSession& s, std::mt19937& r) {
         if (r() % 2)
             s.click(79, 1 + int(r() % 22));
         else
             s.click(int(r() % 79), 23);
     }},
    {"undo", [](ProgramSession& s, std::mt19937&) { s.ctrl('z'); }},
    {"redo", [](ProgramSession& s, std::mt19937&) { s.ctrl('y'); }},
    {"cut, copy or paste", [](ProgramSession& s, std::mt19937& r) { s.ctrl("xcv"[r() % 3]); }},
    {"paste from the terminal", [](ProgramSession& s, std::mt19937&) { s.paste("pasted\nlines\n"); }},
    {"a menu opened and walked, then closed",
     [](ProgramSession& s, std::mt19937& r) {
         s.alt("feh"[r() % 3]);
         for (unsigned i = r() % 4; i > 0; --i)
             s.key(r() % 2 ? VK_DOWN : VK_RIGHT);
         s.escape();
         s.escape();
     }},
    {"a menu opened with the mouse, then closed",
     [](ProgramSession& s, std::mt19937& r) {
         s.click(2 + int(r() % 14), 0);
         s.escape();
         s.escape();
     }},
    {"the About box",
     [](ProgramSession& s, std::mt19937&) {
         s.alt('h');
         s.key('A', ModNone, U'a');
         s.enter();
     }},
    {"the Open dialog, cancelled",
     [](ProgramSession& s, std::mt19937&) {
         s.ctrl('o');
         s.escape();  // the box asking to save changes, or the dialog itself
         s.escape();
     }},
    {"select all, then now and then delete",
     [](ProgramSession& s, std::mt19937& r) {
         s.alt('e');
         s.key('S', ModNone, U's');
         s.key(r() % 4 == 0 ? VK_DELETE : VK_RIGHT);
     }},
    {"undo a few times",
     [](ProgramSession& s, std::mt19937& r) {
         for (unsigned i = 1 + r() % 5; i > 0; --i)
             s.ctrl('z');
     }},
    {"resize", [](ProgramSession& s, std::mt19937& r) { s.resize(40 + int(r() % 60), 8 + int(r() % 24)); }},
    {"resize back", [](ProgramSession& s, std::mt19937&) { s.resize(80, 24); }},
};

class CompositionTest : public EditorTest {};

TEST_F(CompositionTest, RandomSessionsComposeAsAFullRedrawWould)
{
    writeFile("sample.txt", SampleText());
    for (unsigned seed = 1; seed <= 6; ++seed) {
        ProgramSession& s = start(path("sample.txt"), 80, 24);
        std::mt19937 rng(seed);
        for (int step = 0; step < 150; ++step) {
            const Action& a = kActions[rng() % std::size(kActions)];
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + a.name);
            a.run(s, rng);
            s.settle();  // reports a frame that differs from a full composition
            ASSERT_FALSE(s.finished());
            if (HasFailure())
                return;
        }
    }
}

// A display size there is no memory for (a terabyte-sized screen) keeps the screen and the
// windows at the size they had, the text and the editor with them; the next size that fits
// is taken as usual. Each frame still composes as a full redraw would.
TEST_F(CompositionTest, ASizeThereIsNoRoomForKeepsTheOldOne)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator ends the process instead of throwing std::bad_alloc";
    writeFile("notes.txt", "hello\n");
    ProgramSession& s = start(path("notes.txt"), 80, 24);
    s.type("typed ");
    s.resize(1 << 20, 1 << 20);
    s.settle();
    ASSERT_FALSE(s.finished());
    EXPECT_EQ(s.display().screen().width(), 80);
    EXPECT_EQ(s.display().screen().height(), 24);
    EXPECT_EQ(s.row(1).rfind("typed hello", 0), 0u) << s.screenText();
    s.type("more ");
    s.resize(100, 30);
    s.settle();
    EXPECT_EQ(s.display().screen().width(), 100);
    EXPECT_EQ(s.display().screen().height(), 30);
    EXPECT_EQ(s.row(1).rfind("typed more hello", 0), 0u) << s.screenText();
    EXPECT_TRUE(s.row(0).ends_with("[×]")) << s.row(0);
    EXPECT_EQ(viewText(), "typed more hello\n");
}

// Moving the caret draws nothing but the caret: no row is composed again, and the frame
// that shows the caret's new place is otherwise the one before.
TEST_F(CompositionTest, CaretMovesRepaintNoRows)
{
    writeFile("sample.txt", SampleText());
    ProgramSession& s = start(path("sample.txt"), 80, 24);
    s.settle();
    for (unsigned vk : {VK_RIGHT, VK_DOWN, VK_RIGHT, VK_UP, VK_END, VK_HOME}) {
        SCOPED_TRACE("key " + std::to_string(vk));
        platform::CaretPos before = s.caret();
        s.key(vk);
        s.settle();
        EXPECT_NE(s.caret(), before);
        EXPECT_TRUE(s.display().screen().changedRows.empty());
    }
    // Typing changes the caret's row alone.
    s.type("x");
    s.settle();
    ASSERT_EQ(s.display().screen().changedRows.size(), 1u);
    EXPECT_EQ(s.display().screen().changedRows[0].bottom - s.display().screen().changedRows[0].top, 1);
}

}  // namespace
