// The window comparison's tables: settled, peak memory, key to pixels and quit, each with
// tavro's ratio to the best peer, and the targets those ratios are held to.
#include "window_report.h"

#include <sstream>

#include "shared/host.h"
#include "shared/table.h"

namespace peers {
namespace {

using Values = std::function<std::vector<double>(const WindowResults&)>;

// One row per editor in lineup order, with one list of values per figure, so the index of a figure
// is also its column. An editor without an entry in results gets no row; one with an entry but no
// samples gets a row of empty lists.
std::vector<Row> RowsOf(const WindowReportInput& input, const std::vector<Values>& figures)
{
    std::vector<Row> rows;
    for (const auto& editor : input.editors) {
        auto found = input.results.find(editor.name);
        if (found == input.results.end())
            continue;
        Row row{editor.name, editor.kind, {}};
        for (const auto& f : figures)
            row.values.push_back(f(found->second));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The member pointer lets one reader serve both settledMs and quitMs. The returned function keeps
// its own copies of file and field, so it can be called after this one has returned.
Values StartupField(size_t file, double WindowStartupSample::*field)
{
    return [file, field](const WindowResults& r) {
        std::vector<double> v;
        // An editor with no list for this file yields no values instead of an access out of range.
        if (file < r.startup.size()) {
            for (const auto& s : r.startup[file]) {
                // Negative means not measured: quit times of 40, -1 and 42 yield 40 and 42, so
                // that a timed-out quit does not pull the median down.
                if (s.*field >= 0)
                    v.push_back(s.*field);
            }
        }
        return v;
    };
}

// Separate from StartupField because hwmKiB is a long, which a pointer to a double member cannot
// reach. It leaves out negative values in the same way.
Values Memory(size_t file)
{
    return [file](const WindowResults& r) {
        std::vector<double> v;
        if (file < r.startup.size()) {
            for (const auto& s : r.startup[file]) {
                if (s.hwmKiB >= 0)
                    v.push_back(static_cast<double>(s.hwmKiB));
            }
        }
        return v;
    };
}

// Each run's median (or 90th percentile) over its keys.
Values KeyToPixels(double percentile)
{
    // Reduces each run to one number first, so that the table's median and range are taken over
    // runs: 10 runs of 20 keys give 10 values, not 200.
    return [percentile](const WindowResults& r) {
        std::vector<double> v;
        for (const auto& t : r.typing)
            v.push_back(Percentile(t.keyMs, percentile));
        return v;
    };
}

// One line of the targets table. The column is an index into the values of each row, and limit is
// the highest ratio of tavro to the best peer that still counts as met.
struct Target {
    std::string what;
    std::vector<Row> rows;
    size_t column;
    double limit;
};

// The blank lines are part of the format: Markdown needs them to set the heading, the text and the
// table apart.
void Section(std::ostream& out, const std::string& title, const std::string& text, const std::vector<Column>& columns,
             const std::vector<Row>& rows)
{
    out << "## " << title << "\n\n" << text << "\n\n";
    WriteTable(out, columns, rows);
    out << '\n';
}

}  // namespace

// Turns the gathered samples into one Markdown text and returns it; writing it to disk is left to
// the caller. The sample lists become rows once, and the tables and the targets both read those
// rows, so a ratio in the targets rests on the same figures as its table.
std::string MakeWindowReport(const WindowReportInput& input)
{
    std::ostringstream out;
    const auto& files = input.files;
    const auto& s = input.settings;
    out << "# Tavro's window beside other desktop editors\n\n";
    // Given in minutes with one decimal: 754 seconds appear as 12.6.
    out << "Measured " << UtcNow() << " by `bench/peers/run --window` in " << Fixed(input.seconds / 60, 1)
        << " minutes. Machine: " << MachineLine() << "; load average " << input.loadBefore << " at the start, "
        << input.loadAfter << " at the end (`uptime` before: " << input.uptimeBefore
        << "; other engineers build and test on it at the same time)"
        << (input.raisedPriority ? "; the comparison and the editors ran at nice -10" : "") << ".\n\n";
    WriteVersions(out, input.editors, input.missing, input.results);
    out << '\n';
    out << "Every editor runs in one Xvfb (1280x1024, 24 bits, started with `-noreset` so that a "
           "connection never waits for the server to reset) with "
        << (input.sessionBus ? "a session bus (dbus-daemon) and " : "") << "no window manager: "
        << "the comparison's own X connection plays its part, giving the editor's top-level window "
           "the keyboard focus (the pointer resting over its text) and sending WM_DELETE_WINDOW to "
           "close it. Each run has a fresh copy of the file and an empty HOME (LANG=C.UTF-8), so "
           "every editor starts with its own defaults. The comparison watches each new top-level "
           "window through XDamage from its creation and types through XTEST. The editors take "
           "turns, round-robin, the order rotated each round; after one warm-up round there are "
        << input.runs
        << " counted runs, shown as median and min–max. The last row of each table is tavro's "
           "median over the best peer's median (the peer named).\n\n";

    // Filled in step with files, so that index f means the same file in each list of figures and
    // of column headings. The targets rely on this when they name a column by its file index.
    std::vector<Values> settled, memory, quit;
    std::vector<Column> settledColumns, memoryColumns, quitColumns;
    for (size_t f = 0; f < files.size(); ++f) {
        settled.push_back(StartupField(f, &WindowStartupSample::settledMs));
        settledColumns.push_back({files[f].title, Ms});
        memory.push_back(Memory(f));
        memoryColumns.push_back({files[f].title, MiB});
        quit.push_back(StartupField(f, &WindowStartupSample::quitMs));
        quitColumns.push_back({files[f].title, Ms});
    }
    auto settledRows = RowsOf(input, settled);
    auto memoryRows = RowsOf(input, memory);
    // Column 0 is the median within a run and column 1 the 90th percentile; the key to pixels
    // target refers to column 0.
    auto keyRows = RowsOf(input, {KeyToPixels(50), KeyToPixels(90)});
    // The quiet time in the text comes from the settings, so the description follows a changed
    // value by itself.
    Section(out, "Settled",
            "From exec until the window is drawn and settled: the last damage of the editor's "
            "top-level window before " +
                std::to_string(s.quiet.count()) +
                " ms without damage (the time of that last damage, not the end of the quiet). "
                "Milliseconds.",
            settledColumns, settledRows);
    Section(out, "Peak memory",
            "VmHWM of the editor's process (/proc/PID/status) when the window has settled, "
            "holding the file (MiB).",
            memoryColumns, memoryRows);
    Section(out, "Key to pixels",
            std::to_string(s.keys) + " letters typed through XTEST at the start of the " + input.typingFile.title +
                ", the editor's text view focused, each once the window has been quiet for " +
                std::to_string(s.settle.count()) +
                " ms: from the key press until the window's next damage. The median and 90th "
                "percentile within a run, then median and min–max over the runs (ms).",
            {{"key to pixels", Ms}, {"p90", Ms}}, keyRows);
    // The keys named here are fixed text, not taken from the lineup: a changed quit key in
    // FindWindowEditors must be changed here too.
    Section(out, "Quit",
            "At the end of each settled run, the file unmodified: from the quit keys (tavro's "
            "Alt+F and x; Ctrl+Q in nedit, geany and gedit) or, for xedit, which has a Quit "
            "button but no key, WM_DELETE_WINDOW, until the process has ended (seen through a "
            "pidfd). Milliseconds.",
            quitColumns, RowsOf(input, quit));

    // Lower is better for all of these. With 0.8, a best peer at 200 ms asks for 160 ms or less:
    // 150 ms gives 0.75 and is met, 170 ms gives 0.85 and is missed.
    std::vector<Target> targets;
    for (size_t f = 0; f < files.size(); ++f)
        targets.push_back({"settled, " + files[f].title, settledRows, f, 0.8});
    // Memory is held to a target on the file of lines alone, and only has to match the best peer.
    // The 90th percentile and the quit have no target.
    targets.push_back({"peak memory, " + files[0].title, memoryRows, 0, 1.0});
    targets.push_back({"key to pixels", keyRows, 0, 0.8});
    out << "## Targets\n\ntavro's median over the best peer's, against the target for each figure.\n\n";
    out << "| Figure | tavro ÷ best peer | target | |\n|---|--:|--:|---|\n";
    for (const auto& t : targets) {
        // Without a ratio the line shows a dash and "not measured", which is neither met nor
        // missed. The verdict uses the unrounded ratio: 0.804 against 0.8 is printed as 0.80 and
        // still counts as missed.
        auto ratio = RatioToBestPeer(t.rows, t.column);
        out << "| " << t.what << " | "
            << (ratio ? "**" + Fixed(ratio->value, 2) + "** (" + ratio->peer + ")" : std::string("—")) << " | ≤ "
            << Fixed(t.limit, 1) << " | "
            << (!ratio                    ? "not measured"
                : ratio->value <= t.limit ? "met"
                                          : "missed")
            << " |\n";
    }
    // Makes the heading appear once, and only if some run failed. The entries come in order of
    // editor name, as results is a sorted map, not in lineup order. The reason in dropped is not
    // printed by this loop, which reads failures alone.
    bool any = false;
    for (const auto& [name, r] : input.results) {
        for (const auto& f : r.failures) {
            if (!any)
                out << "\n## Failed runs (not counted)\n\n";
            any = true;
            out << "- " << name << ": " << f << '\n';
        }
    }
    return out.str();
}

}  // namespace peers
