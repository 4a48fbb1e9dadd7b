// Turns the samples into Markdown tables: each editor's median and min–max per figure, and
// a last row with tavro's ratio to the best peer.
#include "report.h"
#include "shared/host.h"
#include "shared/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace peers {
namespace {

// One figure: a value per counted run for each editor.
struct Figure {
    std::string title;
    // One value per usable run, in run order. An empty list means that nothing was measured for
    // that editor.
    std::function<std::vector<double>(const EditorResults&)> values;
    std::function<std::string(double)> format;
    bool ratio = true;  // a ratio of tavro to the best peer makes sense
};

// Subject and peer keep their own kinds; both baseline roles, start-up and typing, fall together
// into one.
RowKind KindOf(Role role)
{
    return role == Role::Subject ? RowKind::Subject : role == Role::Peer ? RowKind::Peer : RowKind::Baseline;
}

// `spread` false prints the median alone (for figures measured once).
// `versus` names a peer for a further ratio row (the start-up target is also set against nano).
void Table(std::ostream& out, const ReportInput& input, const std::vector<Figure>& figures, bool withBaseline,
           bool spread = true, const std::string& versus = {})
{
    // Columns and the values of each row are filled by walking the same list of figures, so
    // position i in a row belongs to column i.
    std::vector<Column> columns;
    for (const auto& f : figures)
        columns.push_back({f.title, f.format, f.ratio});
    std::vector<Row> rows;
    for (const auto& editor : input.editors) {
        // Baselines pass two gates: the caller must ask for them here, and further down they need
        // at least one value. That keeps `head` out of the typing table and the echo loop out of
        // the start-up tables. A peer without values keeps its row.
        if (IsBaseline(editor.role) && !withBaseline)
            continue;
        auto found = input.results.find(editor.name);
        if (found == input.results.end())
            continue;
        Row row{editor.name, KindOf(editor.role), {}};
        for (const auto& f : figures)
            row.values.push_back(f.values(found->second));
        // A baseline stands only in the tables of what it was measured for.
        if (row.kind == RowKind::Baseline &&
            std::all_of(row.values.begin(), row.values.end(), [](const auto& v) { return v.empty(); }))
            continue;
        rows.push_back(std::move(row));
    }
    WriteTable(out, columns, rows, {spread, versus});
}

// The member pointer picks which figure to collect, so one function serves first line, quiet,
// processor and quit times. A file index beyond the stored lists yields an empty result rather
// than an error.
std::vector<double> StartupValues(const EditorResults& r, size_t file, double StartupSample::*field)
{
    std::vector<double> values;
    if (file < r.startup.size()) {
        for (const auto& s : r.startup[file]) {
            // Negative means not known, as with the -1 defaults, and is left out; zero is a real
            // value and stays. A median can therefore rest on fewer values than there were counted
            // runs.
            if (s.*field >= 0)
                values.push_back(s.*field);
        }
    }
    return values;
}

// A separate function because the memory field is a long, which a pointer to a double member
// cannot name. The -1 for an unknown peak is skipped in the same way.
std::vector<double> MemoryValues(const EditorResults& r, size_t file)
{
    std::vector<double> values;
    if (file < r.startup.size()) {
        for (const auto& s : r.startup[file]) {
            if (s.hwmKiB >= 0)
                values.push_back(static_cast<double>(s.hwmKiB));
        }
    }
    return values;
}

// `figure` minus `base`, over `per` (a single count when base is not given).
std::vector<double> InstructionValue(const EditorResults& r, Count figure, std::optional<Count> base = std::nullopt,
                                     int per = 1)
{
    // A count that was never taken and one whose run failed look the same to the caller: both give
    // nothing.
    auto get = [&](Count c) -> std::optional<double> {
        auto found = r.instructions.find(c);
        if (found == r.instructions.end() || !found->second.ok)
            return std::nullopt;
        return static_cast<double>(found->second.instructions);
    };
    auto value = get(figure);
    if (!value)
        return {};
    // Without a base the plain count is returned, and `per` plays no part.
    if (!base)
        return {*value};
    // If the base is missing the figure is left blank, because the undiminished count would pass
    // for a very large difference.
    auto baseValue = get(*base);
    if (!baseValue)
        return {};
    // The counts are already doubles here, so a base larger than the value gives a negative result
    // instead of wrapping round as unsigned numbers would. With 900000 for typing, 500000 for open
    // + quit and 200 keys, the figure is 400000 / 200 = 2000 per key.
    return {(*value - *baseValue) / per};
}

// Largest minus smallest of the three open + quit counts (the warm-up, the file of lines,
// the file for typing): how far an editor's counts wander from run to run.
std::vector<double> OpenQuitSpread(const EditorResults& r)
{
    // Takes whichever of the three counts exist: 100, 104 and 101 give a spread of 4, and without
    // the 104 it would be 1.
    std::vector<double> counts;
    // Zero stands for a warm-up that produced no count. Included as a value, it would make the
    // spread as large as the biggest count.
    if (r.warmUpOpenQuit)
        counts.push_back(static_cast<double>(r.warmUpOpenQuit));
    for (Count c : {Count::OpenQuit, Count::OpenQuitTypingFile}) {
        auto found = r.instructions.find(c);
        if (found != r.instructions.end() && found->second.ok)
            counts.push_back(static_cast<double>(found->second.instructions));
    }
    // A single count would give a spread of 0 and make the editor look perfectly steady, so fewer
    // than two give no value.
    if (counts.size() < 2)
        return {};
    auto [low, high] = std::minmax_element(counts.begin(), counts.end());
    return {*high - *low};
}

// Writes the title, the conditions of the measurement, the editors' versions and the method. The
// run count, load and priority remark come from the input, so they describe the run that actually
// took place.
void Header(std::ostream& out, const ReportInput& input)
{
    out << "# Tavro beside other editors\n\n";
    // The elapsed seconds are shown as minutes with one decimal: 754 seconds appear as 12.6.
    out << "Measured " << UtcNow() << " by `bench/peers/run` in " << Fixed(input.seconds / 60, 1)
        << " minutes. Machine: " << MachineLine() << "; load average " << input.loadBefore << " at the start, "
        << input.loadAfter << " at the end"
        << (input.raisedPriority ? "; the comparison and the editors ran at nice -10" : "") << ".\n\n";
    WriteVersions(out, input.editors, input.missing, input.results);
    out << '\n';

    // The screen size, terminal type and locale are fixed text here. They have to be edited by
    // hand when the launch defaults or the environment change.
    out << "Each editor runs in an 80x24 pseudo-terminal owned by the comparison "
           "(TERM=xterm-256color, LANG=C.UTF-8, an empty HOME and a fresh copy of the file per "
           "run, so every editor starts with its own defaults: vim reads its defaults.vim), "
           "whose output is modelled by libvterm. The editors take turns, round-robin, the "
           "order rotated each round; after one warm-up round there are "
        << input.runs
        << " counted runs, shown as median and min–max. The last row of each table is "
           "tavro's median over the best peer's median (the peer named); `head` printing the "
           "file is a baseline for what merely starting a program costs, and the echo loop "
           "(the comparison's own program: the file's first line, then every byte read written "
           "back in raw mode) for what a typed key's round trip costs a program that does "
           "nothing else; neither is a peer.\n\n";
}

// Writes one section and one table per test file, in the order main listed them, so f is also the
// index into each editor's start-up samples.
void StartupSections(std::ostream& out, const ReportInput& input)
{
    const auto& files = input.files;
    for (size_t f = 0; f < files.size(); ++f) {
        // A file without a needle has no first line to wait for, so both the explanation and the
        // first column's title switch to the moment anything is painted.
        bool empty = files[f].needle.empty();
        out << "## Start-up: " << files[f].title << "\n\n";
        out << (empty ? "From launch until anything is on screen"
                      : "From launch until the first line of the file is on screen")
            << ", and until the last output byte before " << input.settings.quiet.count()
            << " ms without output (the screen is quiet); and the processor time the editor "
               "had used by then (all threads, from the process's CPU-time clock; unlike the "
               "times, it does not grow when other work holds the processor; for `head`, which "
               "has ended by then, when the file showed). Milliseconds.\n\n";
        // Only the first file's table admits baselines, matching MeasureStartups, which runs
        // `head` on that file alone. The lambdas copy f, so each keeps the index of its own
        // section. The last argument adds the further ratio row against nano.
        Table(out, input,
              {{empty ? "first paint" : "first line",
                [f](const EditorResults& r) { return StartupValues(r, f, &StartupSample::firstMs); }, Ms},
               {"quiet", [f](const EditorResults& r) { return StartupValues(r, f, &StartupSample::quietMs); }, Ms},
               {"processor", [f](const EditorResults& r) { return StartupValues(r, f, &StartupSample::cpuMs); }, Ms}},
              f == 0, true, "nano");
        out << '\n';
    }
}

// Draws on the samples of the start-up runs; no run is made for memory alone.
void MemorySection(std::ostream& out, const ReportInput& input)
{
    out << "## Peak memory\n\nVmHWM of the editor process, read from /proc just before "
           "quitting, holding the file (MiB).\n\n";
    std::vector<Figure> memory;
    for (size_t f = 0; f < input.files.size(); ++f) {
        if (f == 1)
            continue;  // the single line adds nothing the file of lines does not show
        // The lambda captures the file index, not the column's position: with the single line left
        // out, the second column reads file 2. Only the file of lines gets a ratio.
        memory.push_back(
            {input.files[f].title, [f](const EditorResults& r) { return MemoryValues(r, f); }, MiB, f == 0});
    }
    Table(out, input, memory, false);
    out << '\n';
}

// Uses the same samples as the start-up tables. A run whose quit failed has a negative time, which
// StartupValues leaves out, so this table can rest on fewer runs than those above it.
void QuitSection(std::ostream& out, const ReportInput& input)
{
    out << "## Quit\n\nAt the end of each start-up run above, the file unmodified and the "
           "screen quiet: from writing the editor's quit keys until its process has ended "
           "(seen through a pidfd). Each editor's quit keys are written at once, as a quick "
           "typist sends them (tavro's Alt+F and x, mg's C-x C-c). "
           "An editor that does not end by its keys alone is a failed run. Milliseconds.\n\n";
    std::vector<Figure> quit;
    for (size_t f = 0; f < input.files.size(); ++f) {
        quit.push_back({input.files[f].title,
                        [f](const EditorResults& r) { return StartupValues(r, f, &StartupSample::quitMs); }, Ms});
    }
    Table(out, input, quit, false);
    out << '\n';
}

void TypingSection(std::ostream& out, const ReportInput& input)
{
    int keys = input.settings.keys;
    // The smaller of the keys typed and the early limit, so the early column never claims more
    // keys than were sent: 200 typed with a limit of 60 gives 60, and 40 typed gives 40.
    int first = FirstKeys(input.settings);
    std::string firstRange = "keys 1–" + std::to_string(first);
    out << "## Typing\n\n"
        << keys << " letters typed at the start of the first line of the " << input.typingFile.title
        << "; vim gets `i` first (and Esc after). One at a time: each is sent when the echo of "
           "the one before is on the modelled screen and the output has paused for "
        << input.settings.settle.count()
        << " ms. Round trip: from sending a key until its echo is on screen (median and 90th "
           "percentile within a run, then median and min–max over the runs, ms). Bytes per "
           "key, all "
        << keys
        << ": the output to the terminal from the first key until the "
           "screen is quiet after the last, divided by "
        << keys << ". Bytes per key, " << firstRange << ": the output from the first key until key " << first
        << " has echoed and the output has paused after it";
    // Three wordings for where the early figure ends. With a limit of 60, 200 keys give "when key
    // 61 is sent", 40 keys give "the last key: fewer than 60 were typed", and exactly 60 give "the
    // last key".
    if (first < keys)
        out << " (when key " << first + 1 << " is sent)";
    else if (keys < input.settings.firstKeys)
        out << " (the last key: fewer than " << input.settings.firstKeys << " were typed)";
    else
        out << " (the last key)";
    out << ", divided by " << first << ".\n\n";
    // Builds a figure for a given percentile. The percentile is taken within each run first, so 5
    // runs of 200 keys hand the table 5 values, and its min–max shows how runs differ, not how
    // single keys do.
    auto roundTrips = [](double p) {
        return [p](const EditorResults& r) {
            std::vector<double> v;
            for (const auto& t : r.typing)
                v.push_back(Percentile(t.roundTripMs, p));
            return v;
        };
    };
    // The counterpart for fields that already hold one number per run, chosen by member pointer.
    // The field is captured by copy because the inner lambda outlives this call.
    auto perRun = [](double TypingSample::*field) {
        return [field](const EditorResults& r) {
            std::vector<double> v;
            for (const auto& t : r.typing)
                v.push_back(t.*field);
            return v;
        };
    };
    // Baselines are admitted so that the echo loop's row shows what a round trip costs without an
    // editor.
    Table(out, input,
          {{"round trip", roundTrips(50), Ms},
           {"p90", roundTrips(90), Ms},
           {"bytes per key, all " + std::to_string(keys), perRun(&TypingSample::bytesPerKey), Bytes},
           {"bytes per key, " + firstRange, perRun(&TypingSample::bytesPerFirstKey), Bytes}},
          true);
    out << '\n';
}

void InstructionSection(std::ostream& out, const ReportInput& input)
{
    int keys = input.settings.keys;
    // Some statements in this text, such as the 0.4% difference in file size, are written out and
    // not computed, so a change to the test files or the jobs needs a matching edit here.
    out << "## Instructions\n\nInstructions executed (`valgrind --tool=cachegrind "
           "--cache-sim=no`, I refs). Open + quit: open the "
        << input.files[0].title << ", wait until the screen is quiet, quit. Per typed key: (open the "
        << input.typingFile.title << ", type " << keys
        << " letters as above, quit without saving) minus (open it and quit), over " << keys
        << ". Idle: (open the file of lines, stay idle " << input.settings.idle.count()
        << " s, quit) minus (open + quit), which is 0 for an editor that does nothing while "
           "it waits. Counts are nearly deterministic, so each is one run after a warm-up run. "
           "The last column shows how far they wander: the largest minus the smallest of the "
           "three open + quit runs (the warm-up, the file of lines, the file for typing, whose "
           "sizes differ by 0.4%); a difference smaller than that is noise, and a per-key "
           "figure of zero or less is never taken as the best peer's. micro runs with "
           "GODEBUG=cpu.rdtscp=off here: valgrind offers, but cannot run, the RDTSCP "
           "instruction on this machine.\n\n";
    // Each difference pairs runs on the same file: typing minus open + quit of the typing file,
    // idle minus open + quit of the file of lines. The divisor is the same setting the runs were
    // given as their key count. The final false prints single values, since each count is taken
    // once, and the idle and spread columns have no ratio.
    Table(
        out, input,
        {{"open + quit", [](const EditorResults& r) { return InstructionValue(r, Count::OpenQuit); }, Millions},
         {"per typed key",
          [keys](const EditorResults& r) { return InstructionValue(r, Count::Type, Count::OpenQuitTypingFile, keys); },
          Grouped},
         {"idle " + std::to_string(input.settings.idle.count()) + " s",
          [](const EditorResults& r) { return InstructionValue(r, Count::Idle, Count::OpenQuit); }, Grouped, false},
         {"spread of open + quit", [](const EditorResults& r) { return OpenQuitSpread(r); }, Grouped, false}},
        false, false);
    out << '\n';
}

// Lists every editor with a results entry, baselines and dropped editors included, because queries
// are collected even from runs that failed.
void QuerySection(std::ostream& out, const ReportInput& input)
{
    out << "## Terminal queries\n\nWhat each editor asked the terminal at start-up and how the "
           "comparison answered (libvterm answers device attributes, cursor position, DECRQM "
           "and DECRQSS itself; colours are those of a dark terminal).\n\n";
    for (const auto& e : input.editors) {
        auto found = input.results.find(e.name);
        if (found == input.results.end())
            continue;
        out << "- " << e.name << ": ";
        if (found->second.queries.empty()) {
            out << "none\n";
            continue;
        }
        // The separator goes before each query but the first, so the line has none trailing.
        for (size_t i = 0; i < found->second.queries.size(); ++i)
            out << (i ? "; " : "") << '`' << found->second.queries[i] << '`';
        out << '\n';
    }
}

// The heading is written when the first failure turns up, so a run without failures has no such
// section. The reason an editor was dropped in the start-up warm-up is kept in `dropped` and is
// not listed here.
void FailureSection(std::ostream& out, const ReportInput& input)
{
    bool any = false;
    for (const auto& [name, r] : input.results) {
        for (const auto& f : r.failures) {
            if (!any)
                out << "\n## Failed runs (not counted)\n\n";
            any = true;
            out << "- " << name << ": " << f << '\n';
        }
    }
}

}  // namespace

// Builds the whole report in memory, so main can write the same text to the file and to standard
// output. The flags that decided what was measured also decide which sections appear, so a skipped
// measurement leaves no empty tables.
std::string MakeReport(const ReportInput& input)
{
    std::ostringstream out;
    Header(out, input);
    if (input.timings) {
        StartupSections(out, input);
        MemorySection(out, input);
        QuitSection(out, input);
        TypingSection(out, input);
    }
    if (input.instructions)
        InstructionSection(out, input);
    // Depends on the timings flag because only the start-up runs collect queries.
    if (input.timings)
        QuerySection(out, input);
    FailureSection(out, input);
    return out.str();
}

}  // namespace peers
