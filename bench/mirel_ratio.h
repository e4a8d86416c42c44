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
            const double cpu = r.GetAdjustedCPUTime() * multiplier(r.time_unit);
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_median[name] = ns;
                m_cpuMedian[name] = cpu;
            } else if (r.run_type == Run::RT_Iteration) {
                m_ns[name] = ns;
                m_cpu[name] = cpu;
            }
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
    // The same of the CPU time of the measuring thread: for work done on that
    // thread alone, the figure a loaded machine disturbs least (wall time
    // also counts the time the thread waited for a core).
    void cpuRatio(const char *what, const std::string &ours, const std::string &plain) const
    {
        const double a = pick(ours, m_cpuMedian, m_cpu), b = pick(plain, m_cpuMedian, m_cpu);
        if (a <= 0 || b <= 0)
            return;
        printf("ratio %s, CPU: %.0f ns / %.0f ns = %.2f\n", what, a, b, a / b);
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
    double pick(const std::string &name) const { return pick(name, m_median, m_ns); }
    static double pick(const std::string &name, const std::map<std::string, double> &median,
                       const std::map<std::string, double> &single)
    {
        auto m = median.find(name);
        if (m != median.end())
            return m->second;
        auto it = single.find(name);
        return it == single.end() ? 0 : it->second;
    }
    std::map<std::string, double> m_ns;
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_cpu;
    std::map<std::string, double> m_cpuMedian;
};

} // namespace vymbench
