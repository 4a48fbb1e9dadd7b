// The window comparison's samples and its Markdown report (bench/results/peers-window.md).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "window_measure.h"

namespace peers {

struct WindowResults {
    std::vector<std::vector<WindowStartupSample>> startup;  // [file][counted run], ok ones only
    std::vector<WindowTypingSample> typing;                 // counted runs, ok ones only
    std::vector<std::string> failures;                      // runs that failed, with why
    std::string dropped;                                    // why it left the comparison
};

struct WindowReportInput {
    std::vector<WindowEditor> editors;
    std::vector<std::string> missing;
    std::map<std::string, WindowResults> results;  // by editor name
    std::vector<TestFile> files;                   // [0] is the file of lines
    TestFile typingFile;
    WindowSettings settings;
    int runs = 0;
    double seconds = 0;
    std::string loadBefore;
    std::string loadAfter;
    std::string uptimeBefore;  // `uptime`, as the machine is shared
    bool raisedPriority = false;
    bool sessionBus = false;
};

std::string MakeWindowReport(const WindowReportInput& input);

}  // namespace peers
