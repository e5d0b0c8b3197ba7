#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace KelvoBench {

// Console output as usual, plus a remembered time per benchmark so pairs measured in the same
// run can be printed as ratios (machines are shared and noisy; only ratios travel).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "name: ratio R (goal <= G)" for two benchmarks of this run; silent if either is
    // missing (filtered out).
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& baseline,
                    double goal) const {
        auto a = m_times.find(ours), b = m_times.find(baseline);
        if (a == m_times.end() || b == m_times.end())
            return;
        double ratio = a->second / b->second;
        std::printf("RATIO %-52s %6.2fx  (goal <= %.1fx)%s\n", label.c_str(), ratio, goal,
                    ratio <= goal ? "" : "  OVER GOAL");
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace KelvoBench
