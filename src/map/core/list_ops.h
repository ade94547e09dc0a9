// Operations on the map's lists: shuffling with the run's random source, difference, reversal and exact copies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace HRX::Map {

class ListOps {
 public:
  // Fisher-Yates with the run's shared random source.
  template <typename T>
  static void Shuffle(std::vector<T>& list) {
    auto& random = platform::Random::Shared();
    const auto count = static_cast<std::int32_t>(list.size());
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t j = random.Range(i, count);
      std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
  }

  // Elements of a not in b, in a's order, duplicates of a kept.
  template <typename T>
  static std::vector<T> Substract(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    for (const T& v : a) {
      if (std::find(b.begin(), b.end(), v) == b.end()) out.push_back(v);
    }
    return out;
  }

  static std::vector<std::int32_t> ToIntList(std::span<const std::int32_t> values) {
    return {values.begin(), values.end()};
  }

  // A copy whose capacity is its count.
  template <typename T>
  static std::vector<T> CalculateCopy(const std::vector<T>& list) {
    std::vector<T> copy;
    copy.reserve(list.size());
    copy.insert(copy.end(), list.begin(), list.end());
    return copy;
  }

  template <typename T>
  static void ReverseList(std::vector<T>& list) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count / 2; ++i) std::swap(list[i], list[count - 1 - i]);
  }

  template <typename T>
  static std::vector<T> GetReverseList(const std::vector<T>& polygon) {
    return std::vector<T>(polygon.rbegin(), polygon.rend());
  }
};

}  // namespace HRX::Map
