/*
 * Splits a dotted version into integers, which are then compared or joined again with dots; text
 * that was not a number prints as 0.
 */
#include "identity/app_info/version_code.h"

#include <algorithm>

#include "platform/core/numbers.h"

namespace HRX {

VersionCode::VersionCode(std::string_view version) {
  // Leaves the list empty; the loop would add a 0 for the empty text.
  if (version.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    const std::string_view part = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    _codes.push_back(platform::ParseInt32(part).value_or(0));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
}

std::int32_t VersionCode::Compare(const VersionCode& info) const {
  const std::size_t n = std::min(_codes.size(), info._codes.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Parts compare as numbers, so 1.10 is higher than 1.9.
    if (_codes[i] != info._codes[i]) return _codes[i] > info._codes[i] ? 1 : -1;
  }
  return 0;
}

std::string VersionCode::ToString() const {
  std::string out;
  for (std::size_t i = 0; i < _codes.size(); ++i) {
    if (i > 0) out += '.';
    out += std::to_string(_codes[i]);
  }
  return out;
}

}  // namespace HRX
