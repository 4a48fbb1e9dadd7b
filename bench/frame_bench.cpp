// What a frame costs the terminal: bytes written and time per frame for typing one
// character in the middle of a full screen, scrolling by one line, and a full redraw,
// at 80x24 and 250x70. Bytes per frame are reported as the counter "bytes".
#include <benchmark/benchmark.h>

#include <string>

#include "text/cell.h"
#include "terminal/frame_encoder.h"

using namespace platform;

namespace {

// A screen of text as an editor shows it: a bar on top in reverse, lines below, each
// different, with a few words in bold.
void DrawText(CellScreen& frame, int firstLine)
{
    static const std::string kWords = "the quick brown fox jumps over the lazy dog while ";
    for (int x = 0; x < frame.width(); ++x) {
        frame.at(x, 0).ch = U' ';
        frame.at(x, 0).style.attr = Attr::Reverse;
    }
    for (int y = 1; y < frame.height(); ++y) {
        int line = firstLine + y;
        for (int x = 0; x < frame.width(); ++x) {
            Cell& c = frame.at(x, y);
            c.ch = char32_t(kWords[size_t(line * 7 + x) % kWords.size()]);
            c.style = Style{};
            if ((line + x / 10) % 9 == 0)
                c.style.attr = Attr::Bold;
        }
    }
}

// Numbers the frame and names the rows that changed, as the compositor does: the encoder
// then compares only those rows.
void Changed(CellScreen& frame, int top, int bottom)
{
    ++frame.serial;
    frame.changedRows = {RowRange{top, bottom}};
}

void Report(benchmark::State& state, size_t bytes)
{
    state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

void BM_TypeOneCharacter(benchmark::State& state)
{
    CellScreen frame(int(state.range(0)), int(state.range(1)));
    DrawText(frame, 0);
    int x = frame.width() / 2;
    int y = frame.height() / 2;
    frame.caret = CaretPos{true, x, y};
    Changed(frame, 0, frame.height());
    FrameEncoder encoder;
    std::string out;
    encoder.encode(frame, out);
    size_t bytes = 0;
    bool typed = false;
    for (auto _ : state) {
        // Alternately type a character and take it back, so every frame has a change.
        typed = !typed;
        frame.at(x, y).ch = typed ? U'X' : U'q';
        frame.caret.x = typed ? x + 1 : x;
        Changed(frame, y, y + 1);
        out.clear();
        encoder.encode(frame, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes);
}

void BM_ScrollOneLine(benchmark::State& state)
{
    CellScreen frame(int(state.range(0)), int(state.range(1)));
    FrameEncoder encoder;
    std::string out;
    DrawText(frame, 0);
    Changed(frame, 0, frame.height());
    encoder.encode(frame, out);
    size_t bytes = 0;
    int first = 0;
    for (auto _ : state) {
        DrawText(frame, ++first);
        Changed(frame, 1, frame.height());
        out.clear();
        encoder.encode(frame, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes);
}

void BM_FullRedraw(benchmark::State& state)
{
    CellScreen frame(int(state.range(0)), int(state.range(1)));
    DrawText(frame, 0);
    frame.caret = CaretPos{true, 3, 3};
    FrameEncoder encoder;
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        encoder.invalidate();
        out.clear();
        encoder.encode(frame, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes);
}

}  // namespace

BENCHMARK(BM_TypeOneCharacter)->Args({80, 24})->Args({250, 70});
BENCHMARK(BM_ScrollOneLine)->Args({80, 24})->Args({250, 70});
BENCHMARK(BM_FullRedraw)->Args({80, 24})->Args({250, 70});
