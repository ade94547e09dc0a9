// What a benchmark program promises, declared from static initialisers of its files; the shared main
// (bench_main.cpp) runs the benchmarks and then prints one line for each promise from the same run's figures:
//
//   ratio: <what> [<how it is taken>] = <value>, target <op> <target>: met | MISSED | not measured | shown
//
// The operator says the direction ("<=" and "<" for times, ">=" for throughput), "target none" is a figure shown
// without a promise, and "not measured" is a pair that did not run (filtered out, or stopped with an error).
// scripts/bench_ratios collects these lines of every program into one table.
#pragma once

#include <functional>
#include <string>

namespace hrx::bench {

struct Target {
  enum class Op { kBelow, kAtMost, kAtLeast, kNone };
  Op op = Op::kNone;
  double value = 0;
};
constexpr Target Below(double value) { return {Target::Op::kBelow, value}; }
constexpr Target AtMost(double value) { return {Target::Op::kAtMost, value}; }
constexpr Target AtLeast(double value) { return {Target::Op::kAtLeast, value}; }
constexpr Target kShownOnly{};

// Which of a run's times a ratio of times compares.
enum class TimeOf { kReal, kCpu };

// Time of `measured` over time of `baseline`: below 1 is faster than the baseline. A name is a run's full name
// (with its arguments); when the run had repetitions its median counts, and a name that no run has exactly stands
// for the first run, in name order, that starts with it.
bool TimeRatio(std::string what, std::string measured, std::string baseline, Target target,
               TimeOf time = TimeOf::kReal);

// Throughput of `measured` against `baseline` for the same work: the baseline's time over the measured one.
bool ThroughputRatio(std::string what, std::string measured, std::string baseline, Target target);

// A counter of every run whose name starts with `prefix` (one line each, in the order they ran), for benchmarks that
// time a pair of passes alternating within one run and store the ratio themselves, or that count something with a
// limit of its own.
bool CounterRatio(std::string what, std::string prefix, Target target, std::string counter = "ratio");

// Set-up before the runs; a step returns false, having said why on stderr, to end the program with an error.
bool BeforeRuns(std::function<bool()> step);
// Tidying after the runs and the ratio lines, in the order given.
bool AfterRuns(std::function<void()> step);
// A benchmark flag this program passes unless its command line gives the same flag.
bool DefaultFlag(std::string flag);

}  // namespace hrx::bench
