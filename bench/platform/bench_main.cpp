// Runs the benchmarks, then prints each promised ratio from the same run's figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "ratio_report.h"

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

// Keeps the time per iteration of every run while the console reporter prints as usual.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    for (const Ratio& ratio : Ratios()) {
      const auto measured = times_.find(ratio.measured);
      const auto baseline = times_.find(ratio.baseline);
      if (measured == times_.end() || baseline == times_.end() || baseline->second <= 0) continue;
      const double value = measured->second / baseline->second;
      std::printf("ratio %-48s %6.2fx (target at most %.1fx): %s\n", ratio.what.c_str(), value, ratio.target,
                  value <= ratio.target ? "met" : "MISSED");
    }
  }

 private:
  std::map<std::string, double> times_;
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
