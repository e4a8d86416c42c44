// Prints "ours / plain library" ratios after a Google Benchmark run: the
// console output as usual, plus one line per pair of benchmarks measured in
// the same process run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vymbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With --benchmark_repetitions the median of the repetitions counts.
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            const double ns = r.GetAdjustedRealTime() * multiplier(r.time_unit);
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_median[name] = ns;
            else if (r.run_type == Run::RT_Iteration)
                m_ns[name] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "ratio <what>: <ours> / <plain> = <ratio>"; nothing when one is missing.
    void ratio(const char *what, const std::string &ours, const std::string &plain) const
    {
        const double a = pick(ours), b = pick(plain);
        if (a <= 0 || b <= 0)
            return;
        printf("ratio %s: %.0f ns / %.0f ns = %.2f\n", what, a, b, a / b);
    }

private:
    static double multiplier(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        default: return 1e9;
        }
    }
    double pick(const std::string &name) const
    {
        auto m = m_median.find(name);
        if (m != m_median.end())
            return m->second;
        auto it = m_ns.find(name);
        return it == m_ns.end() ? 0 : it->second;
    }
    std::map<std::string, double> m_ns;
    std::map<std::string, double> m_median;
};

} // namespace vymbench
