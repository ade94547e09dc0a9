// The main of every benchmark program: runs the benchmarks with the console table as usual, then prints each promise
// declared through ratios.h from the same run's figures. Exits non-zero when a benchmark stopped with an error, a
// set-up step failed, nothing ran, or an error line reached the console while its printing was off (a program that
// hides the console's lines from its table still fails on an error), so that a run once of every program catches one
// that no longer works.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/console.h"
#include "support/ratios.h"

namespace hrx::bench {
namespace {

enum class Kind { kTime, kThroughput, kCounter };

struct Promise {
  Kind kind;
  std::string what;
  std::string measured;  // for a counter: the prefix of the runs
  std::string baseline;  // for a counter: the counter's name
  Target target;
  TimeOf time = TimeOf::kReal;
};

struct Registry {
  std::vector<Promise> promises;
  std::vector<std::function<bool()>> before;
  std::vector<std::function<void()>> after;
  std::vector<std::string> flags;
};

Registry& Declared() {
  static Registry registry;
  return registry;
}

struct Figures {
  double real = 0;
  double cpu = 0;
  bool failed = false;
  std::map<std::string, double> counters;
};

const char* OpText(Target::Op op) {
  switch (op) {
    case Target::Op::kBelow:
      return "<";
    case Target::Op::kAtMost:
      return "<=";
    case Target::Op::kAtLeast:
      return ">=";
    case Target::Op::kNone:
      break;
  }
  return "none";
}

bool Met(double value, Target target) {
  switch (target.op) {
    case Target::Op::kBelow:
      return value < target.value;
    case Target::Op::kAtMost:
      return value <= target.value;
    case Target::Op::kAtLeast:
      return value >= target.value;
    case Target::Op::kNone:
      break;
  }
  return true;
}

// The one format of a ratio line; scripts/bench_ratios parses it.
void PrintLine(const std::string& what, const std::string& how, const double* value, Target target) {
  char figure[64] = "-";
  if (value) std::snprintf(figure, sizeof figure, "%.3f", *value);
  std::string goal = OpText(target.op);
  if (target.op != Target::Op::kNone) {
    char number[32];
    std::snprintf(number, sizeof number, " %g", target.value);
    goal += number;
  }
  const char* verdict = !value                           ? "not measured"
                        : target.op == Target::Op::kNone ? "shown"
                        : Met(*value, target)            ? "met"
                                                         : "MISSED";
  std::cout << "ratio: " << what << " [" << how << "] = " << figure << ", target " << goal << ": " << verdict << "\n";
}

// Keeps every run's times and counters while the console reporter prints as usual.
class Reporter : public benchmark::ConsoleReporter {
 public:
  explicit Reporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Figures figures{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), run.error_occurred, {}};
      for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
      failed_ = failed_ || run.error_occurred;
      byName_[run.benchmark_name()] = figures;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        inOrder_.emplace_back(run.benchmark_name(), std::move(figures));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  bool Failed() const { return failed_; }

  void PrintPromises() const {
    std::cout.flush();
    for (const Promise& promise : Declared().promises) {
      if (promise.kind == Kind::kCounter) {
        PrintCounter(promise);
      } else {
        PrintTimes(promise);
      }
    }
    std::cout.flush();
  }

 private:
  const Figures* Find(const std::string& name) const {
    if (auto median = byName_.find(name + "_median"); median != byName_.end()) return &median->second;
    if (auto exact = byName_.find(name); exact != byName_.end()) return &exact->second;
    for (const auto& [run, figures] : byName_) {
      if (run.starts_with(name)) return &figures;
    }
    return nullptr;
  }

  void PrintTimes(const Promise& promise) const {
    const Figures* m = Find(promise.measured);
    const Figures* b = Find(promise.baseline);
    const bool cpu = promise.time == TimeOf::kCpu;
    const std::string how = promise.kind == Kind::kThroughput
                                ? "throughput of " + promise.measured + " / of " + promise.baseline
                                : promise.measured + " / " + promise.baseline + (cpu ? ", CPU time" : ", real time");
    if (!m || !b || m->failed || b->failed) return PrintLine(promise.what, how, nullptr, promise.target);
    const double mt = cpu ? m->cpu : m->real;
    const double bt = cpu ? b->cpu : b->real;
    if (mt <= 0 || bt <= 0) return PrintLine(promise.what, how, nullptr, promise.target);
    const double value = promise.kind == Kind::kThroughput ? bt / mt : mt / bt;
    PrintLine(promise.what, how, &value, promise.target);
  }

  void PrintCounter(const Promise& promise) const {
    bool any = false;
    for (const auto& [run, figures] : inOrder_) {
      if (!run.starts_with(promise.measured)) continue;
      any = true;
      const std::string how = run + ", counter " + promise.baseline;
      const auto counter = figures.counters.find(promise.baseline);
      if (figures.failed || counter == figures.counters.end()) {
        PrintLine(promise.what, how, nullptr, promise.target);
      } else {
        PrintLine(promise.what, how, &counter->second, promise.target);
      }
    }
    if (!any) PrintLine(promise.what, promise.measured + ", counter " + promise.baseline, nullptr, promise.target);
  }

  std::map<std::string, Figures> byName_;
  std::vector<std::pair<std::string, Figures>> inOrder_;
  bool failed_ = false;
};

// The program's default flags first, so that the command line's own flags still win where both appear.
std::vector<char*> Arguments(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  for (std::string& flag : Declared().flags) {
    const std::string_view name = std::string_view(flag).substr(0, flag.find('='));
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string_view(argv[i]).starts_with(name);
    if (!given) args.insert(args.begin() + 1, flag.data());
  }
  args.push_back(nullptr);
  return args;
}

// Counters as columns as always; colours only on a terminal, unless --benchmark_color says otherwise (a reporter of
// one's own does not see that flag).
benchmark::ConsoleReporter::OutputOptions Options(int argc, char** argv) {
  bool colour = isatty(STDOUT_FILENO) != 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    constexpr std::string_view kFlag = "--benchmark_color=";
    if (!arg.starts_with(kFlag)) continue;
    const std::string_view value = arg.substr(kFlag.size());
    if (value == "true" || value == "yes" || value == "1" || value == "always") colour = true;
    if (value == "false" || value == "no" || value == "0" || value == "never") colour = false;
  }
  return colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// Error, assert and exception lines of the whole run, printed or not, with the first one's text.
class ErrorLines {
 public:
  ErrorLines() {
    id_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& entry) {
      if (entry.type != platform::LogType::kError && entry.type != platform::LogType::kAssert &&
          entry.type != platform::LogType::kException) {
        return;
      }
      std::lock_guard lock(mutex_);
      if (count_++ == 0) first_ = std::string(platform::LogTypeName(entry.type)) + ": " + entry.message;
    });
  }
  ~ErrorLines() { platform::Console::Unsubscribe(id_); }
  ErrorLines(const ErrorLines&) = delete;
  ErrorLines& operator=(const ErrorLines&) = delete;

  // Says on stderr how many lines went unprinted, in the form the run-once script looks for; false when none did.
  bool ReportUnseen() {
    std::lock_guard lock(mutex_);
    if (count_ == 0 || platform::Console::Echo()) return false;
    std::cerr << "error: " << count_
              << " error line(s) written to the console while its printing was off; the first: " << first_ << "\n";
    return true;
  }

 private:
  std::mutex mutex_;
  std::uint64_t id_ = 0;
  std::uint64_t count_ = 0;
  std::string first_;
};

}  // namespace

bool TimeRatio(std::string what, std::string measured, std::string baseline, Target target, TimeOf time) {
  Declared().promises.push_back({Kind::kTime, std::move(what), std::move(measured), std::move(baseline), target, time});
  return true;
}

bool ThroughputRatio(std::string what, std::string measured, std::string baseline, Target target) {
  Declared().promises.push_back(
      {Kind::kThroughput, std::move(what), std::move(measured), std::move(baseline), target, TimeOf::kReal});
  return true;
}

bool CounterRatio(std::string what, std::string prefix, Target target, std::string counter) {
  Declared().promises.push_back(
      {Kind::kCounter, std::move(what), std::move(prefix), std::move(counter), target, TimeOf::kReal});
  return true;
}

bool BeforeRuns(std::function<bool()> step) {
  Declared().before.push_back(std::move(step));
  return true;
}

bool AfterRuns(std::function<void()> step) {
  Declared().after.push_back(std::move(step));
  return true;
}

bool DefaultFlag(std::string flag) {
  Declared().flags.push_back(std::move(flag));
  return true;
}

}  // namespace hrx::bench

int main(int argc, char** argv) {
  using namespace hrx::bench;
  std::vector<char*> args = Arguments(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  ErrorLines errorLines;
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  for (const auto& step : Declared().before) {
    if (!step()) return 1;
  }
  Reporter reporter(Options(argc, argv));
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPromises();
  for (const auto& step : Declared().after) step();
  const bool unseenErrors = errorLines.ReportUnseen();
  benchmark::Shutdown();
  if (ran == 0) {
    std::cerr << "no benchmark ran\n";
    return 1;
  }
  return reporter.Failed() || unseenErrors ? 1 : 0;
}
