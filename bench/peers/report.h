// The collected samples and the Markdown report made of them (bench/results/peers.md).
#pragma once

#include "measure.h"

#include <map>
#include <string>
#include <vector>

namespace peers {

// The instruction counts taken: open + quit and idle with the file of lines, open + quit
// and typing with the file for typing.
enum class Count { OpenQuit, Idle, OpenQuitTypingFile, Type };

struct EditorResults {
    std::vector<std::vector<StartupSample>> startup;  // [file][counted run], ok ones only
    std::vector<TypingSample> typing;                 // counted runs, ok ones only
    std::map<Count, InstructionSample> instructions;
    std::uint64_t warmUpOpenQuit = 0;   // the uncounted first run, to show how counts repeat
    std::vector<std::string> queries;   // terminal queries seen at start-up
    std::vector<std::string> failures;  // runs that failed, with why
    std::string dropped;                // why the editor left the comparison, if it did
};

struct ReportInput {
    std::vector<Editor> editors;
    std::vector<std::string> missing;
    std::map<std::string, EditorResults> results;  // by editor name
    std::vector<TestFile> files;                   // [0] is the file of lines
    TestFile typingFile;                           // the file of lines shortened so that typed letters fit in tavro
    Settings settings;
    int runs = 0;
    bool timings = true;        // start-up, memory and typing were measured
    bool instructions = false;  // instruction counts were measured
    double seconds = 0;         // how long the whole comparison took
    std::string loadBefore;     // /proc/loadavg at the start and the end: other work skews times
    std::string loadAfter;
    bool raisedPriority = false;  // ran at nice -10
};

std::string MakeReport(const ReportInput& input);

}  // namespace peers
