// The edit control's undo history on its own: which edits join the open step, and the
// bounds on what it keeps.
#include <gtest/gtest.h>

#include <string>

#include "controls/edit_undo.h"

using namespace platform;

namespace {

// Applies a step to a plain string, as the control applies it to its text.
void Replay(std::u16string& s, const UndoStep& step, bool undo)
{
    const std::u16string& out = undo ? step.inserted : step.removed;
    const std::u16string& in = undo ? step.removed : step.inserted;
    ASSERT_EQ(s.substr(step.pos, out.size()), out);
    s.replace(step.pos, out.size(), in);
}

// An edit made on s and recorded in h.
void Edit(std::u16string& s, UndoHistory& h, size_t pos, size_t removeCount, std::u16string insert, Grouping grouping)
{
    UndoStep step;
    step.pos = pos;
    step.removed = s.substr(pos, removeCount);
    step.inserted = insert;
    s.replace(pos, removeCount, insert);
    h.record(step, grouping);
}

}  // namespace

TEST(EditUndoTest, GroupingTable)
{
    struct Edit1 {
        size_t pos, remove;
        std::u16string insert;
        Grouping grouping;
        bool closeBefore = false;
    };
    struct Row {
        const char* name;
        std::u16string start;
        std::vector<Edit1> edits;
        size_t steps;  // undo steps recorded
    };
    const Grouping T = Grouping::Typing, S = Grouping::Separate;
    const Row rows[] = {
        {"typing joins", u"", {{0, 0, u"a", T}, {1, 0, u"b", T}, {2, 0, u"c", T}}, 1},
        {"typing elsewhere starts a step", u"xyz", {{0, 0, u"a", T}, {3, 0, u"b", T}}, 2},
        {"a closed group starts a step", u"", {{0, 0, u"a", T}, {1, 0, u"b", T, true}}, 2},
        {"separate edits never join", u"", {{0, 0, u"a", S}, {1, 0, u"b", T}}, 2},
        {"backspace over typing trims it", u"", {{0, 0, u"ab", T}, {1, 1, u"", T}, {1, 0, u"c", T}}, 1},
        {"typing all taken back leaves nothing", u"x", {{1, 0, u"a", T}, {1, 1, u"", T}}, 0},
        {"backspace past the start joins", u"xyz", {{3, 0, u"a", T}, {3, 1, u"", T}, {2, 1, u"", T}}, 1},
        {"delete forward joins", u"xyz", {{0, 1, u"", T}, {0, 1, u"", T}}, 1},
        {"typing over a selection, then typing", u"xyz", {{0, 2, u"a", T}, {1, 0, u"b", T}}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UndoHistory h;
        std::u16string s = r.start;
        for (const Edit1& e : r.edits) {
            if (e.closeBefore)
                h.closeGroup();
            Edit(s, h, e.pos, e.remove, e.insert, e.grouping);
        }
        EXPECT_EQ(h.undoDepth(), r.steps);
        // Undoing everything gives back the start, redoing everything the end.
        std::u16string end = s;
        while (h.canUndo())
            h.undo([&](const UndoStep& step) { Replay(s, step, true); });
        EXPECT_EQ(s, r.start);
        while (h.canRedo())
            h.redo([&](const UndoStep& step) { Replay(s, step, false); });
        EXPECT_EQ(s, end);
    }
}

TEST(EditUndoTest, NewEditForgetsRedo)
{
    UndoHistory h;
    std::u16string s;
    Edit(s, h, 0, 0, u"a", Grouping::Separate);
    Edit(s, h, 1, 0, u"b", Grouping::Separate);
    h.undo([&](const UndoStep& step) { Replay(s, step, true); });
    EXPECT_TRUE(h.canRedo());
    Edit(s, h, 1, 0, u"c", Grouping::Typing);
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(h.undoDepth(), 2u);
}

TEST(EditUndoTest, KeepsEveryStepThatFitsTheBudget)
{
    // Thousands of single edits, each its own step, all within the budget: every one of
    // them can be undone, back to the empty text.
    UndoHistory h;
    std::u16string s;
    for (int i = 0; i < 5000; ++i) {
        h.closeGroup();
        Edit(s, h, s.size(), 0, u"x", Grouping::Typing);
    }
    EXPECT_EQ(h.undoDepth(), 5000u);
    while (h.canUndo())
        h.undo([&](const UndoStep& step) { Replay(s, step, true); });
    EXPECT_EQ(s, u"");
}

TEST(EditUndoTest, BoundedByBytesKeepingTheNewestStep)
{
    const size_t step = UndoStep{0, u"", std::u16string(20, u'x'), {}, {}}.bytes();
    UndoHistory h(3 * step);
    std::u16string s;
    for (int i = 0; i < 10; ++i)
        Edit(s, h, s.size(), 0, std::u16string(20, u'x'), Grouping::Separate);
    EXPECT_EQ(h.undoDepth(), 3u);
    EXPECT_EQ(h.bytes(), 3 * step);
    // The oldest steps went: undoing all that is kept leaves the first seven edits.
    while (h.canUndo())
        h.undo([&](const UndoStep& st) { Replay(s, st, true); });
    EXPECT_EQ(s, std::u16string(140, u'x'));
    // A single step beyond the budget is kept: the last edit can always be undone.
    Edit(s, h, 0, s.size(), u"", Grouping::Separate);
    EXPECT_EQ(h.undoDepth(), 1u);
    EXPECT_TRUE(h.canUndo());
}

TEST(EditUndoTest, BytesFollowMergesRedoAndClear)
{
    UndoHistory h;
    std::u16string s;
    auto sum = [&] {
        size_t total = 0;
        for (UndoHistory copy = h; copy.canUndo();)
            copy.undo([&](const UndoStep& st) { total += st.bytes(); });
        return total;
    };
    Edit(s, h, 0, 0, u"ab", Grouping::Typing);
    Edit(s, h, 2, 0, u"c", Grouping::Typing);  // joins the open step
    Edit(s, h, 2, 1, u"", Grouping::Typing);   // Backspace within it
    Edit(s, h, 0, 0, u"zz", Grouping::Separate);
    EXPECT_EQ(h.bytes(), sum());
    h.undo([&](const UndoStep& st) { Replay(s, st, true); });
    Edit(s, h, 0, 0, u"q", Grouping::Separate);  // forgets the step to redo
    EXPECT_EQ(h.bytes(), sum());
    Edit(s, h, 1, 0, u"r", Grouping::Typing);
    Edit(s, h, 1, 1, u"", Grouping::Typing);  // typing taken back: the step goes
    EXPECT_EQ(h.bytes(), sum());
    h.clear();
    EXPECT_EQ(h.bytes(), 0u);
}

TEST(EditUndoTest, FailedApplyLeavesTheHistoryAlone)
{
    UndoHistory h;
    std::u16string s;
    Edit(s, h, 0, 0, u"a", Grouping::Separate);
    EXPECT_THROW(h.undo([](const UndoStep&) { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_EQ(h.undoDepth(), 1u);
    EXPECT_EQ(h.redoDepth(), 0u);
}
