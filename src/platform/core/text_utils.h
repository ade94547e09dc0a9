// Trimming, splitting and joining text at ASCII characters. Byte-wise, so the bytes of a multi-byte UTF-8 character
// pass through unchanged.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text without the ASCII white space (space, tab, CR, LF, FF, VT) at either end; a view into `text`.
std::string_view TrimWhiteSpace(std::string_view text);

// Every piece between separators, empty ones included: "a,,b" gives "a", "", "b" and "" gives one empty piece.
// Views into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);

// The parts with the separator between each two of them.
std::string Join(std::span<const std::string> parts, std::string_view separator);

}  // namespace platform
