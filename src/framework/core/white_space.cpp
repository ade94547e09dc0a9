/*
 * Trims UTF-8 text by stepping over whole white-space characters from both ends. WhiteSpaceAt
 * tests one position and the backward search reuses it, so both ends follow one definition.
 */
#include "framework/core/white_space.h"

#include <cstdint>

namespace HRX {
namespace {

bool IsUnicodeSpace(std::uint32_t cp) {
  return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// The code point of a two- or three-byte sequence at `pos` and its length; 0 for anything else.
std::uint32_t DecodeShort(std::string_view text, std::size_t pos, std::size_t& length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  auto continuation = [&](std::size_t i) { return pos + i < text.size() && (byte(i) & 0xC0) == 0x80; };
  unsigned char lead = byte(0);
  // Leads C0 and C1 could start only overlong forms and are refused. C2 A0 gives (2 << 6) | 0x20 =
  // 0xA0.
  if (lead >= 0xC2 && lead < 0xE0 && continuation(1)) {
    length = 2;
    return ((lead & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
  }
  // E3 80 80 gives 3 << 12 = 0x3000, the highest space listed, so four-byte sequences need no
  // decoding.
  if (lead >= 0xE0 && lead < 0xF0 && continuation(1) && continuation(2)) {
    length = 3;
    return ((lead & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
  }
  return 0;
}

// Bytes of the white-space character that ends just before `end`, 0 when it is none.
std::size_t WhiteSpaceBefore(std::string_view text, std::size_t end) {
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    // The match must reach exactly to `end`. For E3 80 80, lengths 1 and 2 start on a continuation
    // byte and fail; length 3 matches.
    if (WhiteSpaceAt(text, end - length) == length) return length;
  }
  return 0;
}

}  // namespace

std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos) {
  auto c = static_cast<unsigned char>(text[pos]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c < 0xC2) return 0;
  std::size_t length = 0;
  std::uint32_t cp = DecodeShort(text, pos, length);
  // A failed decode gives 0, which is no listed space.
  return IsUnicodeSpace(cp) ? length : 0;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t n = WhiteSpaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  // All-white text has moved `begin` to the end, so this loop is skipped and the result is empty.
  while (end > begin) {
    std::size_t n = WhiteSpaceBefore(text, end);
    if (n == 0) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

}  // namespace HRX
