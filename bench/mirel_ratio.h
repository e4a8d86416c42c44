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
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * multiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "ratio <what>: <ours> / <plain> = <ratio>"; nothing when one is missing.
    void ratio(const char *what, const std::string &ours, const std::string &plain) const
    {
        auto a = m_ns.find(ours), b = m_ns.find(plain);
        if (a == m_ns.end() || b == m_ns.end() || b->second <= 0)
            return;
        printf("ratio %s: %.0f ns / %.0f ns = %.2f\n", what, a->second, b->second, a->second / b->second);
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
    std::map<std::string, double> m_ns;
};

} // namespace vymbench
