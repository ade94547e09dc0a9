/*
 * Turns bytes into hexadecimal or Base64 text and back. The encoders accept any bytes and reserve
 * the exact length of their output; the decoders return nothing at all, rather than a partial
 * result, when the text is malformed. Base64 works in groups of 24 bits, three bytes against four
 * symbols, and only the last group may be short.
 */
#include "platform/core/encoding.h"

namespace platform {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The position of the character in kBase64Alphabet, or -1. '=' is not in the alphabet, so
// DecodeBase64 deals with it before it calls this.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string EncodeHex(std::span<const std::uint8_t> bytes, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? kUpperHexDigits : kHexDigits;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: four bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes are packed with the first one highest, then cut into sixes from the top: 1, 2, 3
    // give the values 0, 16, 8, 3, which is AQID.
    const std::uint32_t bits = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kBase64Alphabet[(bits >> shift) & 63]);
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    // One byte left over makes two symbols and two '=', two bytes make three symbols and one '='.
    // The missing bytes count as zero bits, so a single 0xFF becomes /w==.
    std::uint32_t bits = std::uint32_t(bytes[i]) << 16;
    if (left == 2) bits |= std::uint32_t(bytes[i + 1]) << 8;
    out.push_back(kBase64Alphabet[(bits >> 18) & 63]);
    out.push_back(kBase64Alphabet[(bits >> 12) & 63]);
    out.push_back(left == 2 ? kBase64Alphabet[(bits >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, Base64Padding padding) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int symbols = 0;   // of the current group of four
  int padCount = 0;  // '=' seen
  for (char c : text) {
    if (IsAsciiSpace(c)) continue;
    if (c == '=') {
      // Padding stands only for the third or fourth symbol of the last group.
      if (symbols + padCount < 2 || ++padCount > 2) return std::nullopt;
      continue;
    }
    if (padCount > 0) return std::nullopt;
    const int value = Base64Value(c);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    // Four symbols fill exactly 24 bits. Both counters start again for the next group, so after
    // the loop `symbols` tells how many stand in an unfinished one.
    if (++symbols == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      symbols = 0;
    }
  }
  if (symbols == 1) return std::nullopt;  // six bits make no byte
  if (symbols > 0) {
    if (padding == Base64Padding::Required && symbols + padCount != 4) return std::nullopt;
    // Optional padding may be absent but not incomplete: AQ passes in that mode, while AQ= is
    // refused in both.
    if (padCount > 0 && symbols + padCount != 4) return std::nullopt;
    // Moves a short group up to where a full one would have its bits. AQ holds the value 16, which
    // shifted by 12 is 0x010000 and gives the single byte 1; the bits too few for another byte are
    // dropped.
    bits <<= 6 * (4 - symbols);
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    if (symbols == 3) out.push_back(static_cast<std::uint8_t>(bits >> 8));
  } else if (padCount > 0) {
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
