// What both comparisons (the terminal's and the window's) print their figures with: the
// median and min–max of a figure's runs, number formats, and a Markdown table whose last
// row is tavro's ratio to the best peer.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace peers {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};
std::optional<Spread> SpreadOf(std::vector<double> values);

// Nearest-rank percentile. Pre: values is not empty.
double Percentile(std::vector<double> values, double p);

std::string Fixed(double v, int decimals);
std::string Ms(double v);     // 2 decimals below 10, 1 above
std::string MiB(double kib);  // from KiB
std::string Bytes(double v);
std::string Grouped(double v);  // 1,234,567
std::string Millions(double v);

struct Column {
    std::string title;
    std::function<std::string(double)> format;
    bool ratio = true;  // a ratio of tavro to the best peer makes sense
};

// tavro, a peer, or a baseline (no peer: never the best one, never in a ratio).
enum class RowKind { Subject, Peer, Baseline };

struct Row {
    std::string name;
    RowKind kind = RowKind::Peer;
    std::vector<std::vector<double>> values;  // one list of runs per column; empty: not measured
};

struct TableOptions {
    bool spread = true;  // false prints the median alone (for figures measured once)
    std::string versus;  // a peer for a further ratio row
};

// Every figure is a cost, so the best peer's is the smallest median above zero.
void WriteTable(std::ostream& out, const std::vector<Column>& columns, const std::vector<Row>& rows,
                const TableOptions& options = {});

// tavro's median over the best peer's, with that peer's name; nothing when either is missing.
struct Ratio {
    double value = 0;
    std::string peer;
};
std::optional<Ratio> RatioToBestPeer(const std::vector<Row>& rows, size_t column);

}  // namespace peers

// The report's "Versions:" list: each editor's version, the editors not measured and the
// ones left out with the reason (a result's `dropped`).
template <typename Editors, typename Missing, typename Results>
void WriteVersions(std::ostream& out, const Editors& editors, const Missing& missing, const Results& results)
{
    out << "Versions:\n";
    for (const auto& e : editors)
        out << "- " << e.name << ": " << e.version << '\n';
    for (const auto& m : missing)
        out << "- not measured: " << m << '\n';
    for (const auto& [name, r] : results) {
        if (!r.dropped.empty())
            out << "- left out: " << name << ": " << r.dropped << '\n';
    }
}
