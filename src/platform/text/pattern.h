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

  // One match: where it lies in the input (UTF-8 byte offsets) and the texts of its groups 1 to n.
  struct Match {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::string> groups;
  };
  // Every match of `pattern`, in text order; with `dotAll` the dot also matches line feeds. The offsets are exact for
  // valid UTF-8 (repair other text first); they never lie outside the input.
  static std::vector<Match> FindAll(std::string_view input, std::string_view pattern, bool dotAll = false);
};

}  // namespace platform
