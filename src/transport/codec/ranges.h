// The (offset, length) ranges of the codec interfaces: a negative length means "to the end of the array".
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/error.h"

namespace HRX {

template <typename T>
std::span<T> SubRange(std::span<T> bytes, int offset, int len) {
  if (len < 0) len = static_cast<int>(bytes.size()) - offset;
  if (offset < 0 || len < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(len) > bytes.size()) {
    throw platform::IndexError("range " + std::to_string(offset) + "+" + std::to_string(len) + " outside " +
                               std::to_string(bytes.size()) + " bytes");
  }
  return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(len));
}

}  // namespace HRX
