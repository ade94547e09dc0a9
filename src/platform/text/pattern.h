// Regular expressions in ICU's syntax over UTF-8 text. A pattern that does not compile raises FormatError. Any
// thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Pattern {
 public:
  // Every match of `pattern` replaced by `replacement` ($1 and so on name the groups).
  static std::string Replace(std::string_view input, std::string_view pattern, std::string_view replacement);
  // The texts of groups 1 to n of the first match, in group order; empty when nothing matches.
  static std::vector<std::string> Groups(std::string_view input, std::string_view pattern);
};

}  // namespace platform
