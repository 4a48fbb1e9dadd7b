// The frame pass's planners, as screens: the rows shown, the rows wanted, the plan.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/cell_rows.h"
#include "terminal/row_planners.h"

using namespace platform;
using tavro_test::CellRow;
using tavro_test::CellRows;

namespace {

// Turns a plan into words so that a failed comparison prints something readable. An empty plan
// reads "written", meaning the row is not shifted; RowShift{7, -1, false} reads "at 7 by -1", and
// a set restoreLastCell adds ", last cell back".
std::string Describe(const std::optional<RowShift>& s)
{
    if (!s)
        return "written";
    return "at " + std::to_string(s->at) + " by " + std::to_string(s->by) +
           (s->restoreLastCell ? ", last cell back" : "");
}

TEST(RowPlannersTest, HowARowShifted)
{
    struct Case {
        const char* name;
        const char* shown;
        const char* want;
        std::optional<RowShift> plan;
    };
    // The column counts from 0 and the sign gives the direction, right for positive. With "ABC"
    // typed after "the qui" the first differing cell is 7 and the rest lies three further on, so
    // at 7 by 3. In the sideways case a shift by -5 carries the bar from column 20 to 15, where a
    // blank is wanted, hence the flag; with the track character, column 15 wants that same
    // character and the flag stays false.
    const Case cases[] = {
        {"a letter typed at the start, the scroll bar stays", "the quick brown fox jumps over▲",
         "Xthe quick brown fox jumps ove▲", RowShift{0, 1, false}},
        {"three letters typed mid-row", "the quick brown fox jumps over", "the quiABCck brown fox jumps o",
         RowShift{7, 3, false}},
        {"a letter deleted mid-row", "the quick brown fox jumps over", "the quik brown fox jumps over ",
         RowShift{7, -1, false}},
        {"scrolled sideways past the ends of lines: the scroll bar is put back", "0123456789abcdefghij▲",
         "56789abcdefghij     ▲", RowShift{0, -5, true}},
        {"scrolled sideways, a scroll bar's track moving with the text", "0123456789abcdefghij░",
         "56789abcdefghij░    ░", RowShift{0, -5, false}},
        {"one letter changed: written", "the quick brown fox jumps over", "the quack brown fox jumps over",
         std::nullopt},
        {"a wide character in the row: written", "日本 the quick brown fox ju", "X日本 the quick brown fox j",
         std::nullopt},
        {"a wide character coming in: written", "the quick brown fox jumps over", "日the quick brown fox jumps ov",
         std::nullopt},
        {"nothing in common: written", "the quick brown fox jumps over", "a lazy dog sleeps in the sunXY",
         std::nullopt},
        {"unchanged", "the quick brown fox", "the quick brown fox", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": \"" << c.shown << "\" to \"" << c.want << "\"");
        std::vector<Cell> shown = CellRow(c.shown), want = CellRow(c.want);
        // Both rows must cover the same cells, so a case that drops letters pads its end with
        // spaces. A mismatch ends the whole test, not just this case.
        ASSERT_EQ(shown.size(), want.size());
        // FindChanges takes the wanted row first, while PlanRowShift below takes the shown row
        // first. Both are vectors of Cell, so swapped arguments would still compile.
        std::optional<Changes> changes = FindChanges(want, shown);
        // With no changes there is nothing to hand the planner, so it is not called and the result
        // reads "written", just as when the planner declines.
        EXPECT_EQ(Describe(changes ? PlanRowShift(shown, want, *changes) : std::nullopt), Describe(c.plan));
    }
}

TEST(RowPlannersTest, WhichRowsMoved)
{
    // Lines of a text view with a scroll bar in the last column, which stays as rows move.
    const char* L1 = "1 the quick brown fox  |";
    const char* L2 = "2 jumps over the lazy  |";
    const char* L3 = "3 dog while the cat    |";
    const char* L4 = "4 sleeps in the sun    |";
    const char* L5 = "5 and nobody minds it  |";
    const char* L6 = "6 at all, not one bit  |";
    // The N rows appear only in wanted screens: they are lines coming into view, which no move of
    // the shown rows can supply.
    const char* N1 = "7 until the rain came  |";
    const char* N2 = "8 down on them all and |";
    const char* N3 = "9 everybody ran inside |";
    // Blank but for the bar, so one such row matches another at whatever distance it is tried.
    const char* B = "                       |";
    struct Case {
        const char* name;
        std::vector<const char*> shown, want;
        std::optional<RowsMoved> plan;
    };
    // A positive distance means the text went up: wanted row y is shown row y + by. With 3, wanted
    // row 0 is L4, which was row 3; with -3, wanted row 3 is L1, which was row 0. In the last case
    // rows 0 and 3 differ, and moving by 1 would still leave row 3 to write, so only one row is
    // saved.
    const Case cases[] = {
        {"a line down the text", {L1, L2, L3, L4, L5, L6}, {L2, L3, L4, L5, L6, N1}, RowsMoved{1}},
        {"a wheel's three lines down", {L1, L2, L3, L4, L5, L6}, {L4, L5, L6, N1, N2, N3}, RowsMoved{3}},
        {"three lines back", {L1, L2, L3, L4, L5, L6}, {N1, N2, N3, L1, L2, L3}, RowsMoved{-3}},
        {"moved with the scroll bar's thumb moving too",
         {L1, L2, L3, L4, L5, L6},
         {"2 jumps over the lazy  #", L3, L4, L5, L6, N1},
         RowsMoved{1}},
        {"one row changed, nothing moved", {L1, L2, L3, L4, L5, L6}, {L1, L2, N1, L4, L5, L6}, std::nullopt},
        {"a line down a band too short to look at", {L1, L2}, {L2, N1}, std::nullopt},
        {"blank rows tell nothing", {B, B, B, L1, B, B}, {B, B, B, B, B, B}, std::nullopt},
        {"a line down, saving less than a scroll region costs", {L1, B, B, B}, {B, B, B, N1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellScreen shown = CellRows({c.shown.begin(), c.shown.end()});
        CellScreen want = CellRows({c.want.begin(), c.want.end()});
        std::optional<RowsMoved> plan = PlanRowsMoved(shown, want, RowRange{0, shown.height()});
        EXPECT_EQ(plan ? plan->by : 0, c.plan ? c.plan->by : 0) << (plan ? "moved" : "not moved");
        // Checked apart from the distance, because a plan that moves by 0 would pass the line
        // above as if there were none.
        EXPECT_EQ(plan.has_value(), c.plan.has_value());
    }
}

}  // namespace
