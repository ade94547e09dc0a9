#include "platform/core/text_format.h"

#include <cctype>

#include "platform/core/error.h"

namespace platform {
namespace {

std::string ApplySpecifier(const FormatArg& arg, std::string_view specifier) {
  if (specifier.empty()) return ToText(arg);
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(specifier[0])));
  int digits = -1;
  if (specifier.size() > 1) {
    auto parsed = ParseInt32(specifier.substr(1));
    if (!parsed || *parsed < 0) throw FormatError("bad format specifier '" + std::string(specifier) + "'");
    digits = *parsed;
  }
  const bool integral = arg.kind == FormatArg::Kind::kInt || arg.kind == FormatArg::Kind::kUInt;
  const double number = arg.kind == FormatArg::Kind::kInt    ? static_cast<double>(arg.i)
                        : arg.kind == FormatArg::Kind::kUInt ? static_cast<double>(arg.u)
                                                              : arg.d;
  switch (kind) {
    case 'F':
      if (arg.kind == FormatArg::Kind::kText) return arg.text;
      return FormatFixed(number, digits < 0 ? 2 : digits);
    case 'D': {
      if (!integral) throw FormatError("'D' needs an integer");
      std::string text = arg.kind == FormatArg::Kind::kInt ? FormatUInt(arg.i < 0 ? 0 - static_cast<std::uint64_t>(arg.i)
                                                                                  : static_cast<std::uint64_t>(arg.i))
                                                           : FormatUInt(arg.u);
      while (static_cast<int>(text.size()) < digits) text.insert(0, "0");
      if (arg.kind == FormatArg::Kind::kInt && arg.i < 0) text.insert(0, "-");
      return text;
    }
    case 'N': {
      if (arg.kind == FormatArg::Kind::kText) return arg.text;
      std::string text = FormatFixed(number, digits < 0 ? 2 : digits);
      std::size_t start = text[0] == '-' ? 1 : 0;
      std::size_t point = text.find('.');
      if (point == std::string::npos) point = text.size();
      for (std::size_t at = point; at > start + 3; at -= 3) text.insert(at - 3, ",");
      return text;
    }
    case 'X': {
      if (!integral) throw FormatError("'X' needs an integer");
      const std::uint64_t value = arg.kind == FormatArg::Kind::kInt ? static_cast<std::uint64_t>(arg.i) : arg.u;
      static const char* upper = "0123456789ABCDEF";
      static const char* lower = "0123456789abcdef";
      const char* table = specifier[0] == 'x' ? lower : upper;
      std::string text;
      std::uint64_t v = value;
      do {
        text.insert(text.begin(), table[v & 15]);
        v >>= 4;
      } while (v != 0);
      while (static_cast<int>(text.size()) < digits) text.insert(0, "0");
      return text;
    }
    default:
      throw FormatError("unknown format specifier '" + std::string(specifier) + "'");
  }
}

}  // namespace

std::string ToText(const FormatArg& arg) {
  switch (arg.kind) {
    case FormatArg::Kind::kText:
      return arg.text;
    case FormatArg::Kind::kInt:
      return FormatInt(arg.i);
    case FormatArg::Kind::kUInt:
      return FormatUInt(arg.u);
    case FormatArg::Kind::kFloat:
      return FormatFloat(static_cast<float>(arg.d));
    case FormatArg::Kind::kDouble:
      return FormatDouble(arg.d);
  }
  return {};
}

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') ++i;
      else throw FormatError("unmatched '}' in format text");
      out += '}';
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) throw FormatError("unclosed '{' in format text");
    std::string_view item = pattern.substr(i + 1, close - i - 1);
    std::string_view specifier;
    if (auto colon = item.find(':'); colon != std::string_view::npos) {
      specifier = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    if (auto comma = item.find(','); comma != std::string_view::npos) {
      auto parsed = ParseInt32(item.substr(comma + 1));
      if (!parsed) throw FormatError("bad alignment in format text");
      width = *parsed;
      item = item.substr(0, comma);
    }
    auto index = ParseInt32(item);
    if (!index || *index < 0) throw FormatError("bad placeholder '{" + std::string(item) + "}'");
    if (static_cast<std::size_t>(*index) >= args.size()) {
      throw FormatError("placeholder {" + std::to_string(*index) + "} without an argument");
    }
    std::string text = ApplySpecifier(args[*index], specifier);
    const std::size_t pad = static_cast<std::size_t>(width < 0 ? -width : width);
    if (text.size() < pad) {
      if (width > 0) text.insert(0, pad - text.size(), ' ');
      else text.append(pad - text.size(), ' ');
    }
    out += text;
    i = close;
  }
  return out;
}

}  // namespace platform
