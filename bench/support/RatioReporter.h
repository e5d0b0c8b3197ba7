#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace KelvoBench {

// Console output as usual, plus a remembered time per benchmark so pairs measured in the same
// run can be printed as ratios (machines are shared and noisy; only ratios travel).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The best of the repetitions: noise on a shared machine only ever adds time.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                std::string name = BaseName(run.benchmark_name());
                double time = run.GetAdjustedRealTime();
                auto it = m_times.find(name);
                if (it == m_times.end() || time < it->second)
                    m_times[name] = time;
            }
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

    // The best time of a benchmark of this run (its name with its arguments); 0 when missing.
    double TimeOf(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

private:
    // The name with its arguments, without the run settings ("/repeats:5", "/iterations:1").
    static std::string BaseName(const std::string& full) {
        std::string name;
        std::size_t start = 0;
        while (start <= full.size()) {
            std::size_t end = std::min(full.find('/', start), full.size());
            std::string part = full.substr(start, end - start);
            if (part.find(':') == std::string::npos)
                name += (name.empty() ? "" : "/") + part;
            start = end + 1;
        }
        return name;
    }

    std::map<std::string, double> m_times;
};

// The common main of a benchmark program: quiet log, the benchmarks run with the ratio reporter,
// then `report` prints the figures the program is judged by.
inline int RunBenchmarks(int argc, char** argv, const std::function<void(const RatioReporter&)>& report) {
    Engine::Log::SetLevel(Engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace KelvoBench
