// A console reporter that keeps the time of each benchmark under its name
// (a single run, or the chosen aggregate of repetitions) and, after the run,
// hands the times to a function that prints the ratios against the peers.
#ifndef VOK_BENCH_BENCH_REPORT_H
#define VOK_BENCH_BENCH_REPORT_H

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vokbench {

using Times = std::map<std::string, double>;

// The time of a benchmark, or 0 when it did not run.
inline double timeOf(const Times &times, const std::string &name) {
    const auto found = times.find(name);
    return found == times.end() ? 0 : found->second;
}

class TimesReporter : public benchmark::ConsoleReporter {
public:
    // aggregate: "median", or "min" where a busy machine makes the others
    // measure the neighbours too.
    explicit TimesReporter(std::function<void(const Times &)> printRatios,
                           std::string aggregate = "median")
        : fPrintRatios(std::move(printRatios)), fAggregate(std::move(aggregate)) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == fAggregate) {
                fTimes[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        fPrintRatios(fTimes);
    }

private:
    std::function<void(const Times &)> fPrintRatios;
    std::string fAggregate;
    Times fTimes;
};

}  // namespace vokbench

#endif
