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

#include <commctrl.h>
#include <windows.h>

#include "controls/edit_control.h"
#include "display/frame_encoder.h"
#include "display/memory_display.h"
#include "user/window.h"

using namespace platform;

namespace {

// The text view holds at most this many units.
constexpr size_t kCapacity = 64000;

// count lines, each different, of 79 letters or as many as fit in the view's capacity.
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

LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The editor's windows on a terminal of the given size, with a terminal's frame encoder.
class Screen {
public:
    Screen(int width, int height) : display_(width, height)
    {
        ResetWindowManager();
        SetDisplay(&display_);
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = u"BenchMain";
        RegisterClassW(&wc);
        main_ = CreateWindowExW(0, u"BenchMain", nullptr, WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                ProgramInstance(), nullptr);
        HWND bar = CommandBar_Create(ProgramInstance(), main_, 1);
        CommandBar_InsertMenubarEx(bar, ProgramInstance(), const_cast<LPWSTR>(u"Tavro"), 0);
        CommandBar_AddAdornments(bar, 0, 0);
        edit_ = CreateWindowExW(0, u"edit", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                                0, 1, width, height - 1, main_, reinterpret_cast<HMENU>(2), ProgramInstance(),
                                nullptr);
        SetFocus(edit_);
        SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
    }
    ~Screen()
    {
        DestroyWindow(main_);
        SetDisplay(nullptr);
        ResetWindowManager();
    }

    void setText(const std::u16string& s)
    {
        SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
        frame();
    }
    void key(UINT vk) { SendMessageW(edit_, WM_KEYDOWN, vk, 1); }
    // A frame as the message loop makes one: composed, then encoded; returns its bytes.
    size_t frame()
    {
        out_.clear();
        encoder_.encode(ComposeFrame(), out_);
        benchmark::DoNotOptimize(out_.data());
        return out_.size();
    }
    void invalidateTerminal() { encoder_.invalidate(); }
    EditControl& state() { return *GetWindowState<EditControl>(edit_); }
    HWND edit() const { return edit_; }

private:
    MemoryDisplay display_;
    FrameEncoder encoder_;
    std::string out_;
    HWND main_ = nullptr;
    HWND edit_ = nullptr;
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
