// A dotted version number ("1.10.2") as its integer parts. Parts that are not numbers count as 0; comparison looks
// at the common prefix only, so 1.2 and 1.2.5 compare equal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace HRX {

class VersionCode {
 public:
  VersionCode() = default;
  explicit VersionCode(std::string_view version);

  // -1 when this version is lower, 1 when it is higher, 0 when the common prefix agrees (or is empty).
  std::int32_t Compare(const VersionCode& info) const;
  std::string ToString() const;
  const std::vector<std::int32_t>& Codes() const { return _codes; }

 private:
  std::vector<std::int32_t> _codes;
};

}  // namespace HRX
