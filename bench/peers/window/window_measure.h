// One measured run of one desktop editor in the comparison's Xvfb: start-up until the window
// has settled, its peak memory then, and its quit (the file unmodified); or a run of typed
// keys, each timed until the window's next damage. Each run gets a fresh folder with a copy
// of the file and an empty HOME.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "shared/test_files.h"
#include "window_editors.h"
#include "x_watch.h"

namespace peers {

struct WindowSettings {
    std::vector<std::string> env;           // with DISPLAY; HOME is replaced per run
    std::string workDir;                    // run folders are made (and removed) below it
    std::chrono::milliseconds quiet{100};   // no damage this long: the window has settled
    std::chrono::milliseconds settle{100};  // quiet before each typed key
    int keys = 20;
};

struct WindowStartupSample {
    bool ok = false;
    std::string error;
    double settledMs = 0;  // exec until the last damage before the window fell quiet
    long hwmKiB = -1;      // VmHWM of the editor's process then
    double quitMs = -1;    // quit keys (or WM_DELETE_WINDOW) until the process was gone
    std::string quitError;
};
WindowStartupSample MeasureWindowStartup(XWatch& x, const WindowEditor& editor, const TestFile& file,
                                         const WindowSettings& settings);

struct WindowTypingSample {
    bool ok = false;
    std::string error;
    std::vector<double> keyMs;  // one per key: XTEST press until the window's next damage
};
WindowTypingSample MeasureWindowTyping(XWatch& x, const WindowEditor& editor, const TestFile& file,
                                       const WindowSettings& settings);

// For checking an editor's keys by hand: opens the file, types three letters, saves and
// quits, printing each step and the start of the saved file.
int ProbeWindow(XWatch& x, const WindowEditor& editor, const TestFile& file, const WindowSettings& settings);

}  // namespace peers
