// A console reporter that keeps the "ratio" counter of every run, for benchmarks that measure a pair of passes
// alternating within one run and report their ratio themselves; it prints one line per run (per size) after the
// table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace hrx::bench {

class CounterRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (auto it = run.counters.find("ratio"); it != run.counters.end()) {
        ratios_.emplace_back(run.benchmark_name(), it->second.value);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // One line for each run whose name starts with `prefix`, in the order they ran.
  void Print(const std::string& prefix, const char* what, double target) {
    for (const auto& [name, ratio] : ratios_) {
      if (name.rfind(prefix, 0) != 0) continue;
      char line[256];
      std::snprintf(line, sizeof line, "ratio %-44s %-40s %6.2fx (target at most %.1fx): %s\n", name.c_str(), what,
                    ratio, target, ratio <= target ? "met" : "MISSED");
      GetOutputStream() << line;
    }
    GetOutputStream().flush();
  }

 private:
  std::vector<std::pair<std::string, double>> ratios_;
};

}  // namespace hrx::bench
