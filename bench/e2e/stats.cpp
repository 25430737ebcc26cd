// e2e_stats: the benchmark's arithmetic.
//
//   e2e_stats run LOG PERIOD_US "x,y x,y ..." PERIODS_OUT
//       Reads a click logger's file and prints one tab-separated line:
//       clicks mean p50 p99 max drift misplaced unpaired hold_p50 lag_p99
//       (times in ms). Periods are press-to-press; drift is
//       last - first - (clicks - 1) * period; a press away from every given
//       point is misplaced; a press while its button is down, a release while
//       it is up, and a press never released are unpaired; hold is press to
//       release. Lag is the logger's read time less the event's server time
//       (both CLOCK_MONOTONIC; the server's in whole ms, so a lag reads up to
//       1 ms high): how late the measuring end saw the presses.
//       The periods go to PERIODS_OUT, one per line, in ms.
//
//   e2e_stats table TSV
//       Reads rows of results with a header line whose columns are named
//       "title:k" (a key: rows with equal keys are one group) or
//       "title:D" (a number shown with D decimals) or "title:x" (not
//       shown), and prints a Markdown table with one row per group, in order of first appearance:
//       each number is the median over the group's rows, followed by its range (min–max) when the
//       rows differ.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "points.h"

namespace {

using e2e::ParsePoints;
using e2e::Point;

// Nearest rank: the smallest value with at least q of the values at or below it.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::min(v.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Run(const std::string& logPath, double periodUs, const std::string& pointText,
        const std::string& periodsPath) {
    std::ifstream log(logPath);
    if (!log) {
        std::cerr << "e2e_stats: cannot read " << logPath << "\n";
        return 1;
    }
    const std::vector<Point> points = ParsePoints(pointText);
    std::vector<long long> pressTimes;
    std::vector<double> holds, lags;
    std::map<int, long long> downSince;  // button -> press time, while held
    long misplaced = 0, unpaired = 0;
    for (std::string line; std::getline(log, line);) {
        char kind[16] = {};
        int button = 0, x = 0, y = 0;
        long long t = 0;
        unsigned long serverMs = 0;
        if (std::sscanf(line.c_str(), "%15s %d %d %d %lld %lu", kind, &button, &x, &y, &t,
                        &serverMs) != 6) {
            continue;
        }
        if (std::string(kind) == "press") {
            pressTimes.push_back(t);
            // Server time is the monotonic clock in ms, wrapped at 32 bits.
            const auto readMs = static_cast<std::uint32_t>(t / 1000);
            const auto lagMs =
                static_cast<std::int32_t>(readMs - static_cast<std::uint32_t>(serverMs));
            lags.push_back(lagMs + static_cast<double>(t % 1000) / 1000.0);
            const bool atPoint = std::any_of(points.begin(), points.end(),
                                             [&](const Point& p) { return p.x == x && p.y == y; });
            if (!atPoint) ++misplaced;
            if (downSince.count(button)) ++unpaired;
            downSince[button] = t;
        } else {
            auto it = downSince.find(button);
            if (it == downSince.end()) {
                ++unpaired;
            } else {
                holds.push_back(static_cast<double>(t - it->second) / 1000.0);
                downSince.erase(it);
            }
        }
    }
    unpaired += static_cast<long>(downSince.size());

    std::vector<double> periods;
    for (std::size_t i = 1; i < pressTimes.size(); ++i) {
        periods.push_back(static_cast<double>(pressTimes[i] - pressTimes[i - 1]) / 1000.0);
    }
    std::ofstream out(periodsPath);
    for (double p : periods) out << p << "\n";

    const std::size_t n = pressTimes.size();
    double mean = NAN, drift = NAN, maxPeriod = NAN;
    if (!periods.empty()) {
        const double span = static_cast<double>(pressTimes.back() - pressTimes.front()) / 1000.0;
        mean = span / static_cast<double>(periods.size());
        drift = span - static_cast<double>(n - 1) * periodUs / 1000.0;
        maxPeriod = *std::max_element(periods.begin(), periods.end());
    }
    std::printf("%zu\t%.4f\t%.4f\t%.4f\t%.4f\t%.3f\t%ld\t%ld\t%.4f\t%.3f\n", n, mean,
                Quantile(periods, 0.5), Quantile(periods, 0.99), maxPeriod, drift, misplaced,
                unpaired, Quantile(holds, 0.5), Quantile(lags, 0.99));
    return 0;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string Format(double v, int decimals) {
    if (std::isnan(v)) return "–";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

int Table(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) {
        std::cerr << "e2e_stats: cannot read " << path << "\n";
        return 1;
    }
    struct Column {
        std::string title;
        bool key;
        bool skip;
        int decimals;
    };
    std::vector<Column> columns;
    for (const std::string& h : SplitTabs(line)) {
        const std::size_t colon = h.rfind(':');
        const std::string format = colon == std::string::npos ? "k" : h.substr(colon + 1);
        columns.push_back(
            {h.substr(0, colon), format == "k", format == "x", std::atoi(format.c_str())});
    }
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::vector<std::string>>> groups;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f = SplitTabs(line);
        f.resize(columns.size());
        std::string key;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].key) key += f[c] + "\x1f";
        }
        if (!groups.count(key)) order.push_back(key);
        groups[key].push_back(f);
    }
    std::string header = "|", rule = "|";
    for (const Column& c : columns) {
        if (c.skip) continue;
        header += " " + c.title + " |";
        rule += c.key ? "---|" : "---:|";
    }
    std::cout << header << "\n" << rule << "\n";
    for (const std::string& key : order) {
        const auto& rows = groups[key];
        std::string out = "|";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].skip) continue;
            if (columns[c].key) {
                out += " " + rows.front()[c] + " |";
                continue;
            }
            std::vector<double> v;
            for (const auto& r : rows) {
                if (r[c].empty() || r[c] == "nan" || r[c] == "-nan") continue;
                v.push_back(std::strtod(r[c].c_str(), nullptr));
            }
            if (v.empty()) {
                out += " – |";
                continue;
            }
            const int d = columns[c].decimals;
            const std::string lo = Format(*std::min_element(v.begin(), v.end()), d);
            const std::string hi = Format(*std::max_element(v.begin(), v.end()), d);
            std::string cell = Format(Median(v), d);
            if (lo != hi) cell.append(" (").append(lo).append("–").append(hi).append(")");
            out.append(" ").append(cell).append(" |");
        }
        std::cout << out << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc == 6) return Run(argv[2], std::atof(argv[3]), argv[4], argv[5]);
    if (mode == "table" && argc == 3) return Table(argv[2]);
    std::cerr << "usage: e2e_stats run LOG PERIOD_US \"x,y ...\" PERIODS_OUT\n"
                 "       e2e_stats table TSV\n";
    return 2;
}
