#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace Bench {

// Console reporter that also keeps each benchmark's time per iteration, so a program can print
// the ratios it is judged by, all measured in the same run. With repetitions the median is
// kept, which steadies the ratio on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so piped output stays plain.
    RatioReporter() : benchmark::ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_times[name] = run.GetAdjustedRealTime();
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: measured / baseline = R x (goal <= G x)"; returns whether the goal was met.
    bool PrintRatio(const std::string& label, const std::string& measured, const std::string& baseline,
                    double goal) const {
        const double m = Time(measured);
        const double b = Time(baseline);
        if (m <= 0 || b <= 0) {
            std::printf("%s: not measured\n", label.c_str());
            return false;
        }
        const double ratio = m / b;
        std::printf("%s: %.2fx (goal <= %.1fx) %s\n", label.c_str(), ratio, goal,
                    ratio <= goal ? "ok" : "MISSED");
        return ratio <= goal;
    }

private:
    double Time(const std::string& name) const {
        if (auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        auto time = m_times.find(name);
        return time == m_times.end() ? 0 : time->second;
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
};

} // namespace Bench
