// tavro_window_peers: runs tavro's window, xedit, nedit, geany and gedit side by side in an
// Xvfb of its own and writes bench/results/peers-window.md. Usage: tavro_window_peers
// [--runs N] [--only a,b] [--out FILE] [--tavro PATH] [--keys N] [--probe EDITOR]
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "desktop.h"
#include "shared/host.h"
#include "shared/options.h"
#include "window_report.h"

#ifndef TAVRO_BINARY
// A relative fallback for builds that define no path; it resolves against the folder the program
// is started from.
#define TAVRO_BINARY "build/tavro"
#endif
#ifndef TAVRO_SOURCE_DIR
#define TAVRO_SOURCE_DIR "."
#endif

namespace {

using namespace peers;
namespace fs = std::filesystem;

// Sets this comparison's own defaults in the inherited fields before the command line is read, so
// that options given there replace them.
struct Options : CommonOptions {
    Options()
    {
        out = std::string(TAVRO_SOURCE_DIR) + "/bench/results/peers-window.md";
        tavro = TAVRO_BINARY;
        keys = 20;
    }
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (!ReadCommonOption(argc, argv, i, options)) {
            std::cerr << "usage: tavro_window_peers [--runs N] [--only a,b] [--out FILE] [--tavro PATH]"
                         " [--keys N] [--probe EDITOR]\n";
            return false;
        }
    }
    return true;
}

// Works on its own copy, so the caller's order stays as it was. {a, b, c} by 1 gives {b, c, a},
// and by 4 the same, through the remainder; the test for empty avoids a division by zero.
template <typename T> std::vector<T> Rotated(std::vector<T> items, size_t by)
{
    if (!items.empty())
        std::rotate(items.begin(), items.begin() + static_cast<long>(by % items.size()), items.end());
    return items;
}

// Progress goes to stderr because stdout carries the finished report.
void Progress(const std::string& line)
{
    std::cerr << line << std::endl;
}

std::string Round(int round, int runs)
{
    return round == 0 ? "warm-up round" : "round " + std::to_string(round) + " of " + std::to_string(runs);
}

// Runs one more round than is counted: with 10 runs, rounds 0 to 10, where round 0 warms up and
// its samples are thrown away. Needs results[name].startup already sized to the number of files,
// as main does.
void MeasureStartups(XWatch& x, WindowReportInput& input)
{
    for (int round = 0; round <= input.runs; ++round) {
        Progress("settled: " + Round(round, input.runs));
        for (size_t f = 0; f < input.files.size(); ++f) {
            for (const auto& editor : Rotated(input.editors, static_cast<size_t>(round))) {
                WindowResults& r = input.results[editor.name];
                // An editor dropped on one file is skipped for the remaining files and rounds, and
                // in the typing runs too.
                if (!r.dropped.empty())
                    continue;
                WindowStartupSample s = MeasureWindowStartup(x, editor, input.files[f], input.settings);
                std::string what = input.files[f].title + ": " + s.error;
                // A failure in the warm-up takes the editor out of the comparison; in a later
                // round it costs just that run, which is listed as failed.
                if (!s.ok && round == 0) {
                    r.dropped = "start-up, " + what;
                    Progress("  " + editor.name + " left out: " + what);
                } else if (!s.ok) {
                    r.failures.push_back("start-up, " + what);
                } else if (round > 0) {
                    // The sample is kept even when the quit timed out, since its settled time and
                    // memory are good. The quit is then listed as a failure as well.
                    r.startup[f].push_back(s);
                    if (!s.quitError.empty())
                        r.failures.push_back("quit, " + input.files[f].title + ": " + s.quitError);
                }
            }
        }
    }
}

// Follows the start-up runs, whose dropped marks it honours. It drops nobody itself: a typing
// failure, even in the warm-up round, is recorded and the editor is tried again in the next round.
void MeasureTypings(XWatch& x, WindowReportInput& input)
{
    for (int round = 0; round <= input.runs; ++round) {
        Progress("key to pixels: " + Round(round, input.runs));
        for (const auto& editor : Rotated(input.editors, static_cast<size_t>(round))) {
            WindowResults& r = input.results[editor.name];
            if (!r.dropped.empty())
                continue;
            WindowTypingSample s = MeasureWindowTyping(x, editor, input.typingFile, input.settings);
            if (!s.ok) {
                r.failures.push_back("typing: " + s.error);
                Progress("  " + editor.name + ": typing failed: " + s.error);
            } else if (round > 0) {
                r.typing.push_back(s);
            }
        }
    }
}

}  // namespace

// Returns 0 when done, 1 when the desktop, the X connection or the work folder cannot be had, and
// 2 for bad options or an unknown probe name; a probe passes on its own result. The priority is
// raised before any editor is launched, because child processes inherit it, and a refusal is
// merely noted for the report.
int main(int argc, char** argv)
{
    Options options;
    try {
        if (!ParseOptions(argc, argv, options))
            return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    auto begun = Clock::now();
    std::string error;
    std::unique_ptr<Desktop> desktop = Desktop::Start(error);
    if (!desktop) {
        std::cerr << error << '\n';
        return 1;
    }
    std::unique_ptr<XWatch> x = XWatch::Connect(desktop->display(), error);
    if (!x) {
        std::cerr << error << '\n';
        return 1;
    }
    // mkdtemp writes the real name over the X's, so this must be a writable array; afterwards it
    // holds the folder's path.
    char workTemplate[] = "/tmp/tavro-window-peers-XXXXXX";
    if (!::mkdtemp(workTemplate)) {
        std::cerr << "cannot make a work folder: " << std::strerror(errno) << '\n';
        return 1;
    }
    WindowReportInput input;
    input.settings.env = CleanEnvironment();
    input.settings.env.push_back("DISPLAY=" + desktop->display());
    if (!desktop->busAddress().empty())
        input.settings.env.push_back("DBUS_SESSION_BUS_ADDRESS=" + desktop->busAddress());
    input.sessionBus = !desktop->busAddress().empty();
    input.settings.workDir = workTemplate;
    input.settings.keys = options.keys;
    input.runs = options.runs;
    input.files = {FileOfLines(), FileOfOneLine(), EmptyFile()};
    // Made from the file of lines, so files must be filled first.
    input.typingFile = FileForTyping(input.files[0]);

    WindowLineup lineup = FindWindowEditors(options.tavro, TAVRO_SOURCE_DIR, input.settings.env);
    for (const auto& e : lineup.editors) {
        // With no --only, every editor found takes part. The missing ones are reported whatever
        // --only says.
        if (options.only.empty() || options.only.count(e.name))
            input.editors.push_back(e);
    }
    input.missing = lineup.missing;
    // As in the terminal comparison: other work on the machine disturbs the timings less.
    input.raisedPriority = ::setpriority(PRIO_PROCESS, 0, -10) == 0;

    int status = 0;
    if (!options.probe.empty()) {
        auto found = std::find_if(input.editors.begin(), input.editors.end(),
                                  [&](const WindowEditor& e) { return e.name == options.probe; });
        // The search covers the list already narrowed by --only, so a probe of an editor left out
        // there also ends with 2. A probe writes no report.
        status = found == input.editors.end() ? 2 : ProbeWindow(*x, *found, input.typingFile, input.settings);
    } else {
        for (const auto& e : input.editors) {
            // Gives each editor one list per file before MeasureStartups indexes into them, and an
            // entry in results even if all its runs fail.
            input.results[e.name].startup.resize(input.files.size());
            std::cerr << "  " << e.name << ": " << e.version << '\n';
        }
        for (const auto& m : input.missing)
            std::cerr << "  not measured: " << m << '\n';
        input.loadBefore = LoadAverage();
        input.uptimeBefore = FirstLineOf("uptime");
        MeasureStartups(*x, input);
        MeasureTypings(*x, input);
        input.loadAfter = LoadAverage();
        // Counted from before the desktop was started, so it covers the preparation as well as the
        // measured runs.
        input.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        std::string report = MakeWindowReport(input);
        fs::create_directories(fs::path(options.out).parent_path());
        std::ofstream(options.out) << report;
        std::cout << report;
        std::cerr << "wrote " << options.out << '\n';
    }
    x.reset();
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed leaves the exit status as it was.
    fs::remove_all(workTemplate, ignored);
    return status;
}
