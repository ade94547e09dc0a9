// Number parsers of the launcher: the decimal number in the text, or 0 when it is not one in range.
#pragma once

#include <cstdint>
#include <string_view>

namespace HRX {

class ConvertUtils {
 public:
  static std::int32_t GetIntFromString(std::string_view str);
  static std::int64_t GetLongFromString(std::string_view str);
};

}  // namespace HRX
