// The screen as the editor shows it (a command bar with the menu and the text view below it),
// composed and turned into terminal bytes as the message loop does after each key:
// a full-screen redraw (everything composed and sent again, as after a resize or when the
// program is continued), and Page Down from the top of a text to its end, one frame per page,
// at 1,000 lines of 63 letters and 10,000 of 5 (each text as long as the view holds). Bytes
// written are reported as the counter "bytes" (per frame).
// The cost of a page must not grow with the length of the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_screen.h"

using namespace platform;

namespace {

// The text view holds at most this many units.
constexpr size_t kCapacity = 64000;

// count lines of 79 letters, or as many as fit in the view's capacity; a line's letters
// repeat every 26 lines.
std::u16string Lines(size_t count)
{
    size_t letters = std::min<size_t>(79, kCapacity / count - 1);
    std::u16string s;
    s.reserve(count * (letters + 1));
    for (size_t i = 0; i < count; ++i) {
        for (size_t k = 0; k < letters; ++k)
            s += char16_t(k % 9 == 8 ? u' ' : u'a' + (i * 7 + k) % 26);
        s += u'\n';
    }
    return s;
}

// The editor's screen on a terminal of the given size, its frames encoded.
class Screen : public tavro_bench::BenchScreen {
public:
    Screen(int width, int height) : BenchScreen(width, height, {.menuBar = true, .encoded = true}) {}
};

void BM_FullScreenRedraw(benchmark::State& state)
{
    Screen screen(int(state.range(0)), int(state.range(1)));
    screen.setText(Lines(1000));
    size_t bytes = 0;
    for (auto _ : state) {
        InvalidateFrame();
        screen.invalidateTerminal();
        bytes += screen.frame();
    }
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullScreenRedraw)->Args({80, 24})->Args({250, 70})->ArgNames({"width", "height"});

// From the top to the last line, a page at a time: the time per page is reported.
void BM_PageDownToTheEnd(benchmark::State& state)
{
    Screen screen(80, 24);
    screen.setText(Lines(size_t(state.range(0))));
    size_t pages = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SendMessageW(screen.edit(), EM_SETSEL, 0, 0);
        SendMessageW(screen.edit(), EM_SCROLLCARET, 0, 0);
        screen.frame();
        state.ResumeTiming();
        EditControl& e = screen.state();
        while (e.text.lineOf(e.sel.caret) + 1 < e.text.lineCount()) {
            screen.key(VK_NEXT);
            bytes += screen.frame();
            ++pages;
        }
    }
    state.SetItemsProcessed(int64_t(pages));
    state.counters["bytes"] = benchmark::Counter(double(bytes) / double(pages ? pages : 1));
}
BENCHMARK(BM_PageDownToTheEnd)->Arg(1000)->Arg(10000)->ArgNames({"lines"})->Unit(benchmark::kMillisecond);

}  // namespace
