#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Runs the registered benchmarks with the usual console output, then prints our one-line results:
// `bench <name>: <value> <unit>`, the value being the benchmark's real time per item.
class BenchReport : public benchmark::ConsoleReporter {
public:
    struct Line {
        std::string benchmark;  // the registered benchmark's name
        std::string name;       // the name in the result line
        std::string unit;       // "ns/component", ...
        double itemsPerIteration;
    };

    // Plain console output: colour codes would stand in front of the result lines.
    explicit BenchReport(std::vector<Line> lines) : ConsoleReporter(OO_None), lines_(std::move(lines)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            // Real time per iteration, in nanoseconds, whatever the benchmark's display unit.
            perIteration_[run.run_name.function_name] =
                run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        }
    }

    int finish() const {
        for (const Line& line : lines_) {
            auto it = perIteration_.find(line.benchmark);
            if (it == perIteration_.end()) {
                std::printf("bench %s: missing\n", line.name.c_str());
                return 1;
            }
            std::printf("bench %s: %.1f %s\n", line.name.c_str(), it->second / line.itemsPerIteration,
                        line.unit.c_str());
        }
        return 0;
    }

    static int run(int argc, char** argv, std::vector<Line> lines) {
        benchmark::Initialize(&argc, argv);
        BenchReport report(std::move(lines));
        benchmark::RunSpecifiedBenchmarks(&report);
        benchmark::Shutdown();
        return report.finish();
    }

private:
    std::vector<Line> lines_;
    std::map<std::string, double> perIteration_;
};
