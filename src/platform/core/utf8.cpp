/*
 * Turns bytes of three encodings into UTF-8, replacing what cannot be decoded instead of failing.
 * The UTF-16 and UTF-32 readers assemble code points and leave the range and surrogate checks to
 * AppendUtf8. ToValidUtf8 checks sequences itself, copies good ones byte for byte and calls
 * AppendUtf8 just for the replacement character.
 */
#include "platform/core/utf8.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

// The lead byte's sequence length and the least code point that needs it; length 0 for a byte that starts none.
struct Lead {
  std::size_t length = 0;
  char32_t minimum = 0;
};

// C0 and C1 are left out because they could only begin overlong forms of ASCII, and F5 and above
// because they would pass U+10FFFF. 80 to BF are continuation bytes and start nothing.
Lead LeadOf(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, 0x10000};
  return {};
}

}  // namespace

void AppendUtf8(std::string& out, char32_t codePoint) {
  char32_t cp = codePoint;
  if (cp > 0x10FFFF || IsSurrogate(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const Lead sequence = LeadOf(lead);
    bool valid = sequence.length != 0 && i + sequence.length <= bytes.size();
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t code = valid ? (lead & (0x7F >> sequence.length)) : 0;
    std::size_t taken = 1;
    for (std::size_t k = 1; valid && k < sequence.length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
      // Counts the lead and the good continuation bytes, so a break resumes at the offending byte:
      // E2 82 41 gives one U+FFFD and then "A".
      taken = k + 1;
    }
    if (valid && (code < sequence.minimum || code > 0x10FFFF || IsSurrogate(code))) valid = false;
    if (valid) {
      out.append(bytes.substr(i, sequence.length));
      i += sequence.length;
    } else {
      AppendUtf8(out, kReplacement);
      i += taken;
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::string_view bytes, std::endian order) {
  const bool big = order == std::endian::big;
  auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<std::uint8_t>(bytes[at]);
    const auto b = static_cast<std::uint8_t>(bytes[at + 1]);
    return big ? (a << 8) | b : (b << 8) | a;
  };
  std::string out;
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const char32_t u = unit(at);
    if (u >= 0xD800 && u < 0xDC00 && at + 3 < bytes.size()) {
      const char32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    // A lone surrogate becomes U+FFFD in AppendUtf8; the unit after it is still read on its own.
    AppendUtf8(out, u);
  }
  if (at < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

std::string Utf32ToUtf8(std::string_view bytes, std::endian order) {
  const bool big = order == std::endian::big;
  std::string out;
  std::size_t at = 0;
  for (; at + 3 < bytes.size(); at += 4) {
    char32_t cp = 0;
    // Takes the most significant byte first, which is the last of the four in little-endian order.
    for (std::size_t k = 0; k < 4; ++k) cp = (cp << 8) | static_cast<std::uint8_t>(bytes[at + (big ? k : 3 - k)]);
    AppendUtf8(out, cp);
  }
  if (at < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

}  // namespace platform
