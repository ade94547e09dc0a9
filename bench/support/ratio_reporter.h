// A console reporter that remembers each run's real time, so that a benchmark program can print the ratio its area
// promises after the table, from the runs of the same invocation.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hrx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  // The time of the run of that name, or else of the first run whose name starts with it.
  std::optional<double> Find(const std::string& prefix) const {
    if (auto exact = times_.find(prefix); exact != times_.end()) return exact->second;
    for (const auto& [name, time] : times_) {
      if (name.rfind(prefix, 0) == 0) return time;
    }
    return std::nullopt;
  }

  // Time of `measured` over time of `base`: below 1 is faster than the base.
  void PrintRatio(const char* what, const std::string& measured, const std::string& base, const char* promise) const {
    Print(what, measured, base, promise, false);
  }
  // Throughput of `measured` against `base`: the base's time over the measured one.
  void PrintThroughputRatio(const char* what, const std::string& measured, const std::string& base,
                            const char* promise) const {
    Print(what, measured, base, promise, true);
  }

 private:
  void Print(const char* what, const std::string& measured, const std::string& base, const char* promise,
             bool throughput) const {
    const auto m = Find(measured);
    const auto b = Find(base);
    if (!m || !b) return;
    std::printf("%s: %s / %s = %.3f (promise: %s)\n", what, measured.c_str(), base.c_str(),
                throughput ? *b / *m : *m / *b, promise);
  }

  std::map<std::string, double> times_;
};

}  // namespace hrx::bench
