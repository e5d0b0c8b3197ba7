#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Bench {

// Console reporter that also keeps each benchmark's time per iteration, so a program can print
// the ratios it is judged by, all measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: measured / baseline = R x (goal <= G x)"; returns whether the goal was met.
    bool PrintRatio(const std::string& label, const std::string& measured, const std::string& baseline,
                    double goal) const {
        auto m = m_times.find(measured);
        auto b = m_times.find(baseline);
        if (m == m_times.end() || b == m_times.end() || b->second <= 0) {
            std::printf("%s: not measured\n", label.c_str());
            return false;
        }
        const double ratio = m->second / b->second;
        std::printf("%s: %.2fx (goal <= %.1fx) %s\n", label.c_str(), ratio, goal,
                    ratio <= goal ? "ok" : "MISSED");
        return ratio <= goal;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace Bench
