// A seedable source of random numbers. The run has one shared source, seeded from the clock unless a test seeds it;
// code that must repeat keeps its own.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  // The whole generator state: put back with SetState, the sequence goes on exactly where it was taken.
  using RandomState = std::mt19937_64;

  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ULL) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // [min, max) for integers; max <= min gives min.
  std::int32_t Range(std::int32_t min, std::int32_t max);
  // [min, max] for floats.
  float Range(float min, float max);
  // [0, 1).
  double NextDouble();
  float Value() { return static_cast<float>(NextDouble()); }
  std::uint64_t NextU64() { return engine_(); }

  // For a side draw with a seed of its own that must leave the running sequence undisturbed.
  const RandomState& State() const { return engine_; }
  void SetState(const RandomState& state) { engine_ = state; }

  // The run's shared source.
  static Random& Shared();

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
