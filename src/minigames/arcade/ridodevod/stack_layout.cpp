/*
 * Computes colours, sizes and pole placement for a stack of rings from an index, a count and a
 * spacing. Nothing is stored here, so the same input gives the same stack each time.
 */
#include "minigames/arcade/ridodevod/stack_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"

namespace mq::RidoDevod {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kWaveMax = 10.0f;
constexpr float kWaveDepth = 0.1f;
constexpr float kFinishBlend = 0.4f;
constexpr float kPoleRingsBeyond = 4.0f;
constexpr float kPoleSpacingsAbove = 3.0f;

platform::Color Blend(platform::Color a, platform::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

platform::Color StackLayout::RingColor(int i, int count, platform::Color c1, platform::Color c2) {
  // A single ring divides 0 by 0; it takes c1.
  const float span = static_cast<float>(count - 1);
  // With 5 rings, ring 2 gets 2 / 4 = 0.5, halfway between the colours.
  const float t = span > 0 ? std::clamp(static_cast<float>(i) / span, 0.0f, 1.0f) : 0.0f;
  return Blend(c1, c2, t);
}

float StackLayout::GetScale(int i, int count, int level) {
  auto& random = platform::Random::Shared();
  // Saved before seeding and put back after the two draws, so sizing rings does not disturb other
  // users of the shared generator.
  const auto saved = random.State();
  random.Seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(level)));
  const float f = random.Range(0.0f, kWaveMax);
  const float phase = random.Range(0.0f, kPi);
  random.SetState(saved);
  // The count must not be 0. A drawn f of 4 spans 4 pi over the stack, which is two full waves.
  const float w = std::sin(phase + static_cast<float>(i) / static_cast<float>(count) * kPi * f);
  return 1.0f - kWaveDepth * w;
}

platform::Color StackLayout::FinishColor(platform::Color ball) {
  return Blend(platform::Color::White(), ball, kFinishBlend);
}

platform::Vector3 StackLayout::PoleScale(int rings, float offset) {
  return {1, offset * (static_cast<float>(rings) + kPoleRingsBeyond) * 0.5f, 1};
}

platform::Vector3 StackLayout::PolePosition(int rings, float offset) {
  // For 40 rings at 0.28 the half height is 6.16 and the centre lies at -6.16 + 0.84 = -5.32. The
  // pole then runs from 0.84 down to -11.48, one spacing below the disc at -11.2.
  const float half = offset * (static_cast<float>(rings) + kPoleRingsBeyond) * 0.5f;
  return platform::Vector3(0, -1, 0) * half + platform::Vector3(0, 1, 0) * (kPoleSpacingsAbove * offset);
}

}  // namespace mq::RidoDevod
