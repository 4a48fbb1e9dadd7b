// The editor's windows for the benchmarks, laid out as the program lays them out on a
// terminal of the given size: a main window, the command bar with the menu when asked for,
// and the text view below it with the editor's styles and no capacity limit. A frame is
// composed as the message loop composes it and, when the screen stands for a terminal,
// encoded into the bytes the terminal would be sent.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include <commctrl.h>
#include <windows.h>

#include "controls/edit_control.h"
#include "terminal/frame_encoder.h"
#include "text/memory_display.h"
#include "startup/builtin_classes.h"
#include "user/window.h"

namespace tavro_bench {

class BenchScreen {
public:
    struct Options {
        bool menuBar = false;  // the command bar above the view
        bool encoded = false;  // frames are turned into terminal bytes too
    };

    BenchScreen(int width, int height, Options options) : display_(width, height), encoded_(options.encoded)
    {
        using namespace platform;
        ResetWindowManager();
        RegisterBuiltinClasses();
        SetDisplay(&display_);
        WNDCLASSW wc{};
        wc.lpfnWndProc = MainProc;
        wc.lpszClassName = u"BenchMain";
        RegisterClassW(&wc);
        main_ = CreateWindowExW(0, u"BenchMain", nullptr, WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                ProgramInstance(), nullptr);
        int top = 0;
        if (options.menuBar) {
            HWND bar = CommandBar_Create(ProgramInstance(), main_, 1);
            CommandBar_InsertMenubarEx(bar, ProgramInstance(), const_cast<LPWSTR>(u"Tavro"), 0);
            CommandBar_AddAdornments(bar, 0, 0);
            top = CommandBar_Height(bar);
        }
        edit_ = CreateWindowExW(0, u"edit", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                                0, top, width, height - top, main_, reinterpret_cast<HMENU>(2), ProgramInstance(),
                                nullptr);
        SetFocus(edit_);
        send(EM_LIMITTEXT, 0);
    }
    ~BenchScreen()
    {
        DestroyWindow(main_);
        platform::SetDisplay(nullptr);
        platform::ResetWindowManager();
    }
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageW(edit_, message, wParam, lParam);
    }
    void setText(const std::u16string& s)
    {
        send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
        frame();
    }
    // A key as the message loop delivers it: the key-down, then its character if it has one.
    void key(UINT vk, WCHAR ch = 0)
    {
        send(WM_KEYDOWN, vk, 1);
        if (ch)
            send(WM_CHAR, ch, 1);
    }
    // A frame as the message loop makes one; returns the bytes sent to the terminal (0 when
    // the screen stands for none).
    size_t frame()
    {
        const platform::CellScreen& composed = platform::ComposeFrame();
        if (!encoded_) {
            benchmark::DoNotOptimize(&composed);
            return 0;
        }
        out_.clear();
        encoder_.encode(composed, out_);
        benchmark::DoNotOptimize(out_.data());
        return out_.size();
    }
    // The terminal's contents are lost: the next frame is sent whole.
    void invalidateTerminal() { encoder_.invalidate(); }
    platform::EditControl& state() { return *platform::GetWindowState<platform::EditControl>(edit_); }
    HWND edit() const { return edit_; }

private:
    static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND)
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    platform::MemoryDisplay display_;
    platform::FrameEncoder encoder_;
    std::string out_;
    bool encoded_;
    HWND main_ = nullptr;
    HWND edit_ = nullptr;
};

}  // namespace tavro_bench
