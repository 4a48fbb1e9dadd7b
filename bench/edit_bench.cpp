// The edit control's single actions on documents of 0, 6,400 and 64,000 characters, as
// lines of 80 characters and as one line: each action plus the frame drawn after it, as
// the message loop would. Every one should cost what is on screen plus at most one pass
// over the text.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_screen.h"
#include "controls/edit_undo.h"
#include "user/clipboard.h"

using namespace platform;

namespace {

enum Shape { kLines = 0, kOneLine = 1 };

// size units of text: lines of 79 letters and an LF, or one line.
std::u16string Document(size_t size, int shape)
{
    std::u16string s(size, u'a');
    for (size_t i = 0; i < size; ++i) {
        bool lineEnd = shape == kLines && i % 80 == 79;
        s[i] = lineEnd ? u'\n' : char16_t(u'a' + i % 26);
    }
    return s;
}

// An 80 x 24 terminal whose whole screen is the text view, as in the editor.
class View : public tavro_bench::BenchScreen {
public:
    View() : BenchScreen(80, 24, {}) {}
};

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int shape : {kLines, kOneLine})
        for (int size : {0, 6400, 64000})
            b->Args({size, shape});
    b->ArgNames({"chars", "one_line"});
}

// One typed word recorded as a step of its own, into an empty history and into one already
// at its memory budget, where each new step drops the oldest: both should cost the same.
void BM_UndoStep(benchmark::State& state)
{
    UndoHistory history;
    auto step = [] { return UndoStep{0, u"", u"word", {}, {4, 4}}; };
    if (state.range(0)) {
        while (history.bytes() + step().bytes() <= UndoHistory::kBudgetBytes)
            history.record(step(), Grouping::Separate);
    }
    for (auto _ : state) {
        history.record(step(), Grouping::Separate);
        if (!state.range(0) && history.undoDepth() > 1000)
            history.clear();
    }
    state.counters["steps_kept"] = double(history.undoDepth());
}
BENCHMARK(BM_UndoStep)->Arg(0)->Arg(1)->ArgName("at_budget");

// A keystroke at the start of the text: typing and Backspace in turn.
void BM_KeystrokeAtStart(benchmark::State& state)
{
    View view;
    view.setText(Document(size_t(state.range(0)), int(state.range(1))));
    bool typed = false;
    for (auto _ : state) {
        view.key(typed ? VK_BACK : 'X', typed ? WCHAR(8) : WCHAR(u'x'));
        view.frame();
        typed = !typed;
    }
}
BENCHMARK(BM_KeystrokeAtStart)->Apply(Sizes);

void BM_Paste64000(benchmark::State& state)
{
    View view;
    std::u16string doc = Document(size_t(state.range(0)), int(state.range(1)));
    SetClipboardText(Document(64000, int(state.range(1))));
    for (auto _ : state) {
        state.PauseTiming();
        view.setText(doc);
        state.ResumeTiming();
        view.send(WM_PASTE);
        view.frame();
    }
    ClearClipboard();
}
BENCHMARK(BM_Paste64000)->Apply(Sizes);

void BM_SelectAllThenDelete(benchmark::State& state)
{
    View view;
    std::u16string doc = Document(size_t(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        view.setText(doc);
        state.ResumeTiming();
        view.send(EM_SETSEL, 0, -1);
        view.key(VK_DELETE);
        view.frame();
    }
}
BENCHMARK(BM_SelectAllThenDelete)->Apply(Sizes);

void BM_UndoDeleteAll(benchmark::State& state)
{
    View view;
    std::u16string doc = Document(size_t(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        view.setText(doc);
        view.send(EM_SETSEL, 0, -1);
        view.key(VK_DELETE);
        view.frame();
        state.ResumeTiming();
        view.send(WM_UNDO);
        view.frame();
    }
}
BENCHMARK(BM_UndoDeleteAll)->Apply(Sizes);

// Page Down through the text, then Page Up back, one page per iteration.
void BM_PageDown(benchmark::State& state)
{
    View view;
    view.setText(Document(size_t(state.range(0)), int(state.range(1))));
    UINT direction = VK_NEXT;
    for (auto _ : state) {
        view.key(direction);
        view.frame();
        EditControl& e = view.state();
        size_t line = e.text.lineOf(e.sel.caret);
        if (line + 1 >= e.text.lineCount())
            direction = VK_PRIOR;
        else if (line == 0)
            direction = VK_NEXT;
    }
}
BENCHMARK(BM_PageDown)->Apply(Sizes);

// A page to the right, to the end of the longest line, then back a page at a time.
void BM_HorizontalScroll(benchmark::State& state)
{
    View view;
    view.setText(Document(size_t(state.range(0)), int(state.range(1))));
    int code = SB_PAGERIGHT;
    for (auto _ : state) {
        view.send(WM_HSCROLL, WPARAM(code));
        view.frame();
        EditControl& e = view.state();
        if (e.leftColumn >= e.maxLeftColumn())
            code = SB_PAGELEFT;
        else if (e.leftColumn == 0)
            code = SB_PAGERIGHT;
    }
}
BENCHMARK(BM_HorizontalScroll)->Apply(Sizes);

}  // namespace
