// tavro_peers: runs tavro, nano, vim, micro, mg, tilde, mcedit, ne, jed and dte side by side
// in pseudo-terminals and writes bench/results/peers.md. Usage: tavro_peers [--runs N]
// [--only a,b] [--out FILE] [--tavro PATH] [--no-instructions] [--instructions-only]
// [--idle SECONDS] [--keys N] [--probe EDITOR] [--callgrind EDITOR]
#include "measure.h"
#include "report.h"
#include "shared/options.h"
#include "shared/host.h"
#include "shared/table.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#ifndef TAVRO_BINARY
// These fallbacks serve a build that does not pass the paths in. They are relative, so they
// resolve against the folder the program is started from.
#define TAVRO_BINARY "build/tavro"
#endif
#ifndef ECHO_LOOP_BINARY
#define ECHO_LOOP_BINARY "build/tavro_echo_loop"
#endif
#ifndef TAVRO_SOURCE_DIR
#define TAVRO_SOURCE_DIR "."
#endif

namespace {

using namespace peers;
namespace fs = std::filesystem;

// The shared environment, with the terminal the pseudo-terminal models.
std::vector<std::string> TerminalEnvironment()
{
    std::vector<std::string> env = CleanEnvironment();
    // The report's header quotes this same value as fixed text, so the two have to change
    // together.
    env.push_back("TERM=xterm-256color");
    return env;
}

// Works on its own copy, so the caller's order stays as it was and each round's rotation starts
// from the same list. Three items a, b, c rotated by 4 give 4 % 3 = 1, hence b, c, a.
template <typename T> std::vector<T> Rotated(std::vector<T> items, size_t by)
{
    // The guard also keeps the remainder below from dividing by zero when no editor was selected.
    if (!items.empty())
        std::rotate(items.begin(), items.begin() + static_cast<long>(by % items.size()), items.end());
    return items;
}

// Adds this program's own switches to the shared ones. The inherited members get their defaults in
// the constructor body, because a derived class cannot name them in its initializer list.
struct Options : CommonOptions {
    Options()
    {
        out = std::string(TAVRO_SOURCE_DIR) + "/bench/results/peers.md";
        tavro = TAVRO_BINARY;
        keys = 0;  // 0: 200 for measuring, 3 for a probe
    }
    // The two flags are independent: each decides both whether its measurements run and whether
    // their sections are printed. With both cleared, the report keeps only its header and
    // failures.
    bool instructions = true;
    bool timings = true;
    int idleSeconds = 10;
    std::string profile;  // editor to run under callgrind instead of measuring
};

// Returns false after printing the usage text for an argument nobody recognises. A malformed
// number throws instead, and main turns both outcomes into exit status 2.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        // Shared options are tried first, so a name taken there never reaches the chain below.
        if (ReadCommonOption(argc, argv, i, options))
            continue;
        std::string arg = argv[i];
        if (arg == "--no-instructions") {
            options.instructions = false;
        } else if (arg == "--instructions-only") {
            options.timings = false;
        } else if (arg == "--idle") {
            // Zero and negative values are raised to 1 second. Text that does not begin with a
            // number makes std::stoi throw.
            options.idleSeconds = std::max(1, std::stoi(OptionValue(argc, argv, i)));
        } else if (arg == "--callgrind") {
            options.profile = OptionValue(argc, argv, i);
        } else {
            std::cerr << "usage: tavro_peers [--runs N] [--only a,b] [--out FILE] [--tavro PATH]"
                         " [--no-instructions]"
                         " [--instructions-only] [--idle SECONDS] [--keys N] [--probe EDITOR]"
                         " [--callgrind EDITOR]\n";
            return false;
        }
    }
    return true;
}

// An editor takes part for as long as its `dropped` reason is empty. The lookup uses at(), which
// throws for an unknown name, so main creates an entry for each editor before any measuring
// begins.
bool Active(const ReportInput& input, const Editor& e)
{
    return input.results.at(e.name).dropped.empty();
}

// Goes to standard error because standard output carries the finished report, and flushes so that
// the line shows before a long run starts.
void Progress(const std::string& line)
{
    std::cerr << line << std::endl;
}

// Round 0 is the warm-up, so the loop makes runs + 1 passes: with 5 runs there are 6 rounds and at
// most 5 stored samples per editor and file.
void MeasureStartups(ReportInput& input)
{
    for (int round = 0; round <= input.runs; ++round) {
        bool warmUp = round == 0;
        Progress(warmUp ? "start-up: warm-up round"
                        : "start-up: round " + std::to_string(round) + " of " + std::to_string(input.runs));
        // Files are the outer loop, so within a round the editors open the same file one after
        // another before the next file has its turn.
        for (size_t f = 0; f < input.files.size(); ++f) {
            for (const auto& editor : Rotated(input.editors, static_cast<size_t>(round))) {
                // head scrolls the single line off the screen and shows nothing for an empty
                // file: it is a baseline for the file of lines only.
                if (!Active(input, editor) || editor.role == Role::TypingBaseline ||
                    (f != 0 && editor.role == Role::StartupBaseline))
                    continue;
                EditorResults& r = input.results[editor.name];
                StartupSample s = MeasureStartup(editor, input.files[f], input.settings);
                // Queries are gathered from warm-up and failed runs too. Each distinct text is
                // kept once, in the order first seen.
                for (const auto& q : s.queries) {
                    if (std::find(r.queries.begin(), r.queries.end(), q) == r.queries.end())
                        r.queries.push_back(q);
                }
                std::string what = "start-up, " + input.files[f].title + ": " + s.error;
                // Only a warm-up failure drops an editor, which then also sits out the remaining
                // files, the typing and the instruction counts. A failure in a later round is
                // listed, and the editor stays in.
                if (!s.ok && warmUp) {
                    r.dropped = what;
                    Progress("  " + editor.name + " left out: " + what);
                } else if (!s.ok) {
                    r.failures.push_back(what);
                } else if (!warmUp) {
                    r.startup[f].push_back(s);
                }
                // A run can start up well and still fail to quit. Its sample has been stored above
                // and its start-up figures count; the failed quit is listed separately.
                if (s.ok && !s.quitError.empty() && !warmUp)
                    r.failures.push_back("quit, " + input.files[f].title + ": " + s.quitError);
            }
        }
    }
}

// Same rounds and rotation as for start-up, but a failed warm-up does not drop the editor here:
// the failure is recorded and later rounds try again. The echo loop takes part and `head` does
// not.
void MeasureTypings(ReportInput& input)
{
    for (int round = 0; round <= input.runs; ++round) {
        bool warmUp = round == 0;
        Progress(warmUp ? "typing: warm-up round"
                        : "typing: round " + std::to_string(round) + " of " + std::to_string(input.runs));
        for (const auto& editor : Rotated(input.editors, static_cast<size_t>(round))) {
            if (!Active(input, editor) || editor.role == Role::StartupBaseline)
                continue;
            EditorResults& r = input.results[editor.name];
            TypingSample s = MeasureTyping(editor, input.typingFile, input.settings);
            if (!s.ok) {
                r.failures.push_back("typing: " + s.error);
                Progress("  " + editor.name + ": typing failed: " + s.error);
            } else if (!warmUp) {
                r.typing.push_back(s);
            }
        }
    }
}

// Runs each job once per editor, after one warm-up run. Baselines are skipped, so they never get
// instruction figures.
void MeasureInstructionCounts(ReportInput& input)
{
    // Holds a reference to its file, so a job must not outlive the ReportInput the file belongs
    // to.
    struct Job {
        Count count;
        Scenario scenario;
        const TestFile& file;
        const char* name;
    };
    // Idle and typing are each paired with an open + quit of the same file. The report subtracts
    // one from the other, which cancels the cost of opening and quitting; changing the file of one
    // job means changing its partner too.
    const Job jobs[] = {
        {Count::OpenQuit, Scenario::OpenQuit, input.files[0], "open + quit"},
        {Count::Idle, Scenario::Idle, input.files[0], "idle"},
        {Count::OpenQuitTypingFile, Scenario::OpenQuit, input.typingFile, "open + quit, typing file"},
        {Count::Type, Scenario::Type, input.typingFile, "type"},
    };
    for (const auto& editor : input.editors) {
        if (!Active(input, editor) || IsBaseline(editor.role))
            continue;
        EditorResults& r = input.results[editor.name];
        Progress("instructions: " + editor.name);
        // If this run fails, the editor's four jobs are skipped. If it succeeds, its count is kept
        // as one of the three values behind the spread column.
        InstructionSample warm = MeasureInstructions(editor, input.files[0], Scenario::OpenQuit, input.settings);
        if (!warm.ok) {
            r.failures.push_back("instructions, warm-up: " + warm.error);
            continue;
        }
        r.warmUpOpenQuit = warm.instructions;
        for (const auto& job : jobs) {
            InstructionSample s = MeasureInstructions(editor, job.file, job.scenario, input.settings);
            if (!s.ok)
                r.failures.push_back(std::string("instructions, ") + job.name + ": " + s.error);
            Progress(std::string("  ") + job.name + ": " + std::to_string(s.instructions));
            // Failed samples are stored as well, so readers must check `ok` before using the
            // count.
            r.instructions[job.count] = s;
        }
    }
}

// Leaves callgrind profiles of opening and of typing in the current folder, to be read
// with callgrind_annotate.
int Profile(const Editor& editor, const ReportInput& input)
{
    const std::pair<Scenario, const char*> scenarios[] = {{Scenario::OpenQuit, "open"}, {Scenario::Type, "type"}};
    int status = 0;
    for (const auto& [scenario, name] : scenarios) {
        // Made absolute against the folder the user started in, since each run happens in a folder
        // of its own. Profiling vim gives callgrind.vim.open.out and callgrind.vim.type.out.
        std::string out = fs::absolute("callgrind." + editor.name + "." + name + ".out");
        InstructionSample s = MeasureInstructions(editor, input.typingFile, scenario, input.settings, out);
        if (s.ok) {
            std::cerr << name << ": " << s.instructions << " instructions, profile in " << out << '\n';
        } else {
            // One failed scenario sets the exit status, but the other is still run.
            std::cerr << name << ": failed: " << s.error << '\n';
            status = 1;
        }
    }
    return status;
}

}  // namespace

// Runs one of three modes: a probe, a profile, or the full comparison, with the probe winning if
// both editors are named. The status is 2 for bad options or an editor not in the lineup and 1
// when no work folder can be made or a profile fails. Failed runs in a comparison appear in the
// report and leave the status at 0.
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
    // Taken before the editors are looked up, so the minutes in the report include that search as
    // well as the measuring.
    auto begun = Clock::now();

    // mkdtemp writes the real name over the X's, so this has to be a writable array. Afterwards it
    // holds the folder's path, used for the runs and for the removal at the end.
    char workTemplate[] = "/tmp/tavro-peers-XXXXXX";
    if (!::mkdtemp(workTemplate)) {
        std::cerr << "cannot make a work folder: " << std::strerror(errno) << '\n';
        return 1;
    }
    ReportInput input;
    input.settings.env = TerminalEnvironment();
    input.settings.workDir = workTemplate;
    input.settings.idle = std::chrono::seconds(options.idleSeconds);
    // A non-zero --keys wins in every mode. Otherwise a probe types 3 letters and a measurement
    // 200.
    input.settings.keys = options.keys ? options.keys : options.probe.empty() ? 200 : 3;
    input.runs = options.runs;
    input.instructions = options.instructions;
    input.timings = options.timings;
    // The order is relied on elsewhere: index 0 is the only file the start-up baseline opens and
    // the one used for instruction counts, and the memory table leaves out index 1.
    input.files = {FileOfLines(), FileOfOneLine(), EmptyFile()};
    input.typingFile = FileForTyping(input.files[0]);
    std::cerr << "files: " << input.files[0].bytes.size() << ", " << input.files[1].bytes.size() << " and, for typing, "
              << input.typingFile.bytes.size() << " bytes\n";

    Lineup lineup = FindEditors(options.tavro, ECHO_LOOP_BINARY, TAVRO_SOURCE_DIR, input.settings.env);
    for (const auto& e : lineup.editors) {
        // An empty --only selects every editor found. The list of missing editors is passed on
        // unfiltered.
        if (options.only.empty() || options.only.count(e.name))
            input.editors.push_back(e);
    }
    input.missing = lineup.missing;

    // The comparison's own process and the editors it starts run at a raised priority
    // where that is allowed, so that other work on the machine disturbs the timings less.
    bool raised = ::setpriority(PRIO_PROCESS, 0, -10) == 0;
    // Raising the priority usually needs a privilege. Without it the call fails, the run goes on
    // as normal, and the header leaves out its remark about nice -10.
    input.raisedPriority = raised;

    int status = 0;
    // Searches the list after --only was applied, so an editor excluded there is not found by
    // --probe or --callgrind either.
    auto named = [&](const std::string& name) {
        return std::find_if(input.editors.begin(), input.editors.end(),
                            [&](const Editor& e) { return e.name == name; });
    };
    if (!options.probe.empty()) {
        auto found = named(options.probe);
        status = found == input.editors.end() ? 2 : Probe(*found, input.typingFile, input.settings);
    } else if (!options.profile.empty()) {
        auto found = named(options.profile);
        status = found == input.editors.end() ? 2 : Profile(*found, input);
    } else {
        for (const auto& e : input.editors) {
            // Creates the entry that Active() looks up and one sample list per file, which makes
            // startup[f] a valid index in MeasureStartups.
            input.results[e.name].startup.resize(input.files.size());
            std::cerr << "  " << e.name << ": " << e.version << '\n';
        }
        for (const auto& m : input.missing)
            std::cerr << "  not measured: " << m << '\n';
        input.loadBefore = LoadAverage();
        if (options.timings) {
            MeasureStartups(input);
            MeasureTypings(input);
        }
        if (input.instructions)
            MeasureInstructionCounts(input);
        input.loadAfter = LoadAverage();
        input.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
        std::string report = MakeReport(input);
        fs::create_directories(fs::path(options.out).parent_path());
        std::ofstream(options.out) << report;
        std::cout << report;
        std::cerr << "wrote " << options.out << '\n';
    }
    // The overload taking an error code reports failure without throwing, so a folder that cannot
    // be removed does not change the exit status.
    std::error_code ignored;
    fs::remove_all(workTemplate, ignored);
    return status;
}
