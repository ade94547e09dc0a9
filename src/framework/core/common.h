// Small utilities of the framework's platform layer.
#pragma once

#include <string>
#include <string_view>

namespace HRX::Platform {

class Common {
 public:
  // "{prefix}_{counter}_{local time in 100 ns ticks}": names made in the same clock tick still differ by the counter,
  // which counts the names made in this run from 0. Any thread.
  static std::string GetUniqueName(std::string_view prefix);
};

}  // namespace HRX::Platform
