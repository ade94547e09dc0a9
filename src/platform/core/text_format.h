// Numbered-placeholder formatting: "{0} of {1}" with arguments by position, "{0:F2}" for two decimals, "{0:D3}" for
// three digits at least, "{0,5}" and "{0,-5}" for padding, "{{" and "}}" for braces. Free of the locale.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/numbers.h"

namespace platform {

// One formatting argument, kept as the kind of value it was so that format specifiers can apply.
struct FormatArg {
  enum class Kind { kText, kInt, kUInt, kFloat, kDouble };
  Kind kind = Kind::kText;
  std::string text;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;

  FormatArg(std::string_view s) : text(s) {}
  FormatArg(const std::string& s) : text(s) {}
  FormatArg(const char* s) : text(s ? s : "") {}
  FormatArg(bool b) : text(b ? "True" : "False") {}
  FormatArg(char c) : text(1, c) {}
  template <std::signed_integral T>
  FormatArg(T v) : kind(Kind::kInt), i(v) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : kind(Kind::kUInt), u(v) {}
  FormatArg(float v) : kind(Kind::kFloat), d(v) {}
  FormatArg(double v) : kind(Kind::kDouble), d(v) {}
};

// Raises FormatError for a placeholder without an argument or a brace that is not closed.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  return FormatArgs(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The plain text of one value as Format shows it.
std::string ToText(const FormatArg& arg);

}  // namespace platform
