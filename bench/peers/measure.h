// One measured run of one editor: start-up (ending with its quit, timed), typing, or an
// instruction count under cachegrind. Each run gets a fresh folder with a copy of the file
// and an empty HOME.
#pragma once

#include "editors.h"
#include "shared/test_files.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace peers {

using Clock = std::chrono::steady_clock;

struct Settings {
    std::vector<std::string> env;  // HOME is replaced per run
    std::string workDir;           // run folders are made (and removed) below it
    std::string valgrind = "valgrind";
    std::chrono::milliseconds quiet{200};  // no output this long: the screen is quiet
    std::chrono::milliseconds settle{10};  // between typed keys, after the echo
    int keys = 200;
    int firstKeys = 60;  // the early bytes figure: keys 1..FirstKeys(settings)
    std::chrono::seconds idle{10};
};

struct StartupSample {
    bool ok = false;
    std::string error;
    double firstMs = 0;     // launch until the first line (or, for an empty file, anything) shows
    double quietMs = 0;     // launch until the last output byte before the screen fell quiet
    double cpuMs = -1;      // processor time of all its threads once the screen was quiet (a
                            // program that ended by then: when the file showed); -1 if gone
    long hwmKiB = -1;       // peak resident memory just before quitting; -1 if not known
    double quitMs = -1;     // quit keys until the process was gone; -1 if it did not go by them
    std::string quitError;  // why it did not, when it did not
    std::vector<std::string> queries;
};
StartupSample MeasureStartup(const Editor& editor, const TestFile& file, const Settings& settings);

// The keys the early bytes figure covers: all of them when fewer are typed.
inline int FirstKeys(const Settings& settings)
{
    return std::min(settings.keys, settings.firstKeys);
}

struct TypingSample {
    bool ok = false;
    std::string error;
    std::vector<double> roundTripMs;  // one per key: sent until its echo is on screen
    double bytesPerKey = 0;           // from the first key until quiet after the last, over the keys
    double bytesPerFirstKey = 0;      // from the first key until key FirstKeys() has echoed and
                                      // settled (when the next is sent), over FirstKeys()
};
TypingSample MeasureTyping(const Editor& editor, const TestFile& file, const Settings& settings);

enum class Scenario { OpenQuit, Type, Idle };
struct InstructionSample {
    bool ok = false;
    std::string error;
    std::uint64_t instructions = 0;  // cachegrind's I refs for the whole run
};
// With `profile` set, runs callgrind instead and leaves its profile there.
InstructionSample MeasureInstructions(const Editor& editor, const TestFile& file, Scenario scenario,
                                      const Settings& settings, const std::string& profile = {});

// A person's view of a session, for checking an editor's keys by hand: open, type
// settings.keys letters, quit, printing the screen after each step.
int Probe(const Editor& editor, const TestFile& file, const Settings& settings);

}  // namespace peers
