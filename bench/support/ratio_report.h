// Benchmarks that promise a ratio name the pair here; the main prints each ratio after the run.
#pragma once

#include <string>
#include <vector>

namespace hrx::bench {

struct Ratio {
  std::string what;
  std::string measured;  // benchmark name
  std::string baseline;  // benchmark name
  double target;         // at most this many times the baseline
};

// Registered from static initialisers of the benchmark files.
std::vector<Ratio>& Ratios();
bool AddRatio(Ratio ratio);

}  // namespace hrx::bench
