// Runs the benchmarks, then prints each promised ratio from the same run's figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "support/ratio_report.h"

namespace hrx::bench {

std::vector<Ratio>& Ratios() {
  static std::vector<Ratio> ratios;
  return ratios;
}

bool AddRatio(Ratio ratio) {
  Ratios().push_back(std::move(ratio));
  return true;
}

namespace {

// Keeps the CPU time per iteration of every run while the console reporter prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        times_[name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    for (const Ratio& ratio : Ratios()) {
      const double measured = Time(ratio.measured);
      const double baseline = Time(ratio.baseline);
      if (measured <= 0 || baseline <= 0) continue;
      const double value = measured / baseline;
      std::printf("ratio %-48s %6.2fx (target at most %.1fx): %s\n", ratio.what.c_str(), value, ratio.target,
                  value <= ratio.target ? "met" : "MISSED");
    }
  }

 private:
  // The median over repetitions when there were any (--benchmark_repetitions), else the one run.
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = times_.find(name); it != times_.end()) return it->second;
    return 0;
  }

  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

}  // namespace
}  // namespace hrx::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  hrx::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
