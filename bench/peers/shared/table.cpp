// The statistics, number formats and Markdown tables both comparisons share.
#include "table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace peers {
namespace {

using Best = std::optional<std::pair<double, std::string>>;

// Finds the peer with the smallest median in one column. Subject and baseline rows are passed
// over, as are rows too short to have the column. The strict comparison lets the earlier row win a
// tie.
Best BestPeer(const std::vector<Row>& rows, size_t column)
{
    Best best;
    for (const auto& row : rows) {
        if (row.kind != RowKind::Peer || column >= row.values.size())
            continue;
        auto values = SpreadOf(row.values[column]);
        // A cost of zero or less (a difference of two instruction counts lost in an
        // editor's own wandering) is no result to beat.
        if (values && values->median > 0 && (!best || values->median < best->first))
            best = std::pair(values->median, row.name);
    }
    return best;
}

// The first subject row that reaches this column decides, even if its list of runs is empty, in
// which case the result is empty too.
std::optional<Spread> SubjectSpread(const std::vector<Row>& rows, size_t column)
{
    for (const auto& row : rows) {
        if (row.kind == RowKind::Subject && column < row.values.size())
            return SpreadOf(row.values[column]);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Spread> SpreadOf(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // With an even count the median is the mean of the middle two: 1, 2, 4, 9 gives 3.
    double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return Spread{median, values.front(), values.back()};
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The rank counts from 1: for 10 values, p = 95 gives ceil(9.5) = 10, the largest. The clamp
    // below makes p = 0 pick the smallest value instead of stepping before the first.
    size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

std::string Fixed(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string Ms(double v)
{
    // The decimals are chosen before rounding, so 9.996 prints as 10.00 and 10 as 10.0.
    return Fixed(v, v < 10 ? 2 : 1);
}
std::string MiB(double kib)
{
    return Fixed(kib / 1024.0, 2);
}
std::string Bytes(double v)
{
    return Fixed(v, 1);
}

std::string Grouped(double v)
{
    bool negative = v < 0;
    auto n = static_cast<unsigned long long>(std::llround(std::fabs(v)));
    std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the number of digits still to come is a multiple of three:
        // 1234567 gets one before the 2 and one before the 5. Testing i keeps a comma from leading
        // the number.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return (negative ? "−" : "") + out;
}

std::string Millions(double v)
{
    return Fixed(v / 1e6, 2) + " M";
}

std::optional<Ratio> RatioToBestPeer(const std::vector<Row>& rows, size_t column)
{
    auto tavro = SubjectSpread(rows, column);
    Best best = BestPeer(rows, column);
    if (!tavro || !best)
        return std::nullopt;
    // The divisor is above zero, because BestPeer passes over other medians. A subject median of
    // 12 against a best peer's 8 gives 1.5, so below 1 means tavro costs less.
    return Ratio{tavro->median / best->first, best->second};
}

// With spread on, a column takes two Markdown cells, median and min–max. The heading, the rule
// under it, the dashes for a missing figure and the ratio rows all have to write the same number
// of cells, or the table falls out of line.
void WriteTable(std::ostream& out, const std::vector<Column>& columns, const std::vector<Row>& rows,
                const TableOptions& options)
{
    bool spread = options.spread;
    out << "| Editor |";
    for (const auto& c : columns)
        out << ' ' << c.title << (spread ? ", median | min–max |" : " |");
    out << "\n|---|";
    for (size_t i = 0; i < columns.size(); ++i)
        out << (spread ? "--:|:-:|" : "--:|");
    out << '\n';

    bool anyTavro = false;
    // The medians of the row called options.versus, one per column, kept while the rows are
    // printed. A column stays empty if that row has no figure for it, or if no row has the name.
    std::vector<Best> named(columns.size());
    for (const auto& row : rows) {
        out << "| " << row.name << (row.kind == RowKind::Baseline ? " (baseline)" : "") << " |";
        for (size_t i = 0; i < columns.size(); ++i) {
            auto values = i < row.values.size() ? SpreadOf(row.values[i]) : std::nullopt;
            if (!values) {
                out << (spread ? " — | — |" : " — |");
                continue;
            }
            out << ' ' << columns[i].format(values->median) << " |";
            if (spread)
                out << ' ' << columns[i].format(values->min) << "–" << columns[i].format(values->max) << " |";
            if (row.kind == RowKind::Subject)
                anyTavro = true;
            if (row.name == options.versus)
                named[i] = std::pair(values->median, row.name);
        }
        out << '\n';
    }
    // Without a measured subject figure a ratio row would hold nothing but dashes, so none is
    // written.
    if (!anyTavro)
        return;
    auto ratioRow = [&](const std::string& title, const std::function<Best(size_t)>& against) {
        out << "| **" << title << "** |";
        for (size_t i = 0; i < columns.size(); ++i) {
            std::string ratio = "—";
            std::string peer;
            auto tavro = SubjectSpread(rows, i);
            Best other = against(i);
            // The test for above zero matters for the versus row, whose medians are stored
            // unfiltered; BestPeer has already left such values out.
            if (columns[i].ratio && tavro && other && other->first > 0) {
                ratio = "**" + Fixed(tavro->median / other->first, 2) + "**";
                peer = "(" + other->second + ")";
            }
            // In the two-cell layout the ratio sits under the median and the peer's name under
            // min–max; otherwise both share one cell.
            if (spread)
                out << ' ' << ratio << " | " << peer << " |";
            else
                out << ' ' << ratio << (peer.empty() ? "" : " " + peer) << " |";
        }
        out << '\n';
    };
    ratioRow("tavro ÷ best peer", [&](size_t i) { return BestPeer(rows, i); });
    if (!options.versus.empty())
        ratioRow("tavro ÷ " + options.versus, [&](size_t i) { return named[i]; });
}

}  // namespace peers
