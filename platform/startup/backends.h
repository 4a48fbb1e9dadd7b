// Which display the editor runs on, and the window backend's module: a terminal unless a
// window is asked for (--window) or there is no terminal to run in (started from a desktop
// launcher or a file manager), where a window opens if it can.
#pragma once

#include <memory>
#include <string>

#include "text/display.h"
#include "window/window_backend.h"

namespace platform {

enum class Backend {
    Terminal,
    Window,            // asked for: without one, a one-line error
    WindowIfPossible,  // no terminal: a window, or the error that there is no terminal
    None,              // no terminal and no display named: the error that there is no terminal
};

// displayNamed: the environment names an X display ($DISPLAY, which XWayland sets too).
Backend ChooseBackend(bool windowAsked, bool inTerminal, bool displayNamed);

// Loads the window backend from beside the program (a build) or from ../lib/tavro (an
// installed program), never from anywhere the environment names, and opens the window.
// nullptr, with a one-line reason in error, when either fails.
std::unique_ptr<Display> OpenWindowBackend(const WindowRequest& request, std::string& error);

// The window's request: its title and the icon group's 32 and 16 pixel images, as
// _NET_WM_ICON carries them.
WindowRequest MakeWindowRequest();

}  // namespace platform
