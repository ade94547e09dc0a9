// Hexadecimal and Base64 text of bytes: the one home of both encodings in the client.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of one hexadecimal digit (either case), or -1.
int HexDigit(char c);

enum class HexCase { Lower, Upper };

// Two digits a byte, lower-case unless asked otherwise.
std::string EncodeHex(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);
// Pairs of digits of either case; none when the length is odd or a character is not a digit.
std::optional<std::vector<std::uint8_t>> DecodeHex(std::string_view text);

enum class Base64Padding {
  Required,  // the text (white space aside) is whole groups of four, '=' only at the end of the last
  Optional,  // the last group may also leave its '=' out
};

// The standard alphabet ('+', '/') with '=' padding.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// Skips ASCII white space anywhere; none on a character outside the alphabet, data after padding, more than two
// padding characters or a group that cannot end the text.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text,
                                                       Base64Padding padding = Base64Padding::Required);

}  // namespace platform
