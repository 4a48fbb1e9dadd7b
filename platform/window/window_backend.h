// The window backend as start-up loads it: a module of its own (tavro-window.so) with one
// entry point, so that a run in a terminal never loads an X, fontconfig or FreeType library
// and a machine without them still runs the terminal editor.
#pragma once

#include <string>
#include <vector>

#include "text/display.h"

namespace platform {

struct WindowRequest {
    const char* title = "Tavro";
    // _NET_WM_ICON's data: for each image its width, its height, then its pixels as
    // 0xAARRGGBB, row by row from the top.
    std::vector<unsigned long> icon;
};

// The entry point. It connects to the X server named by the environment, opens the window
// and returns its display, which the caller owns (it is deleted through Display's virtual
// destructor, inside the module); or nullptr with a one-line reason in error.
using OpenWindowFunction = Display* (*)(const WindowRequest& request, std::string& error);
constexpr char kOpenWindowSymbol[] = "TavroOpenWindow";

}  // namespace platform

extern "C" platform::Display* TavroOpenWindow(const platform::WindowRequest& request, std::string& error);
