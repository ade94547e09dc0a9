// Valid UTF-8 from bytes that should be text: untrusted UTF-8, and UTF-16 or UTF-32 of either byte order. What cannot
// be decoded becomes U+FFFD, so the result is always valid UTF-8.
#pragma once

#include <bit>
#include <string>
#include <string_view>

namespace platform {

// Appends one code point; a surrogate or a value beyond U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// A copy of the bytes with U+FFFD for each invalid sequence: a byte that starts no sequence, a sequence broken off
// by a byte that does not continue it (the lead and the continuation bytes before the break), and a whole sequence
// that is overlong, a surrogate or beyond U+10FFFF. A sequence cut short by the end of the bytes gives one U+FFFD
// for each of its bytes.
std::string ToValidUtf8(std::string_view bytes);

// UTF-16 units (without a byte-order mark) as UTF-8. A lone surrogate is U+FFFD, and so is an odd last byte.
std::string Utf16ToUtf8(std::string_view bytes, std::endian order);
// UTF-32 units (without a byte-order mark) as UTF-8. A unit that is no code point is U+FFFD, and so are one to three
// last bytes that make no unit.
std::string Utf32ToUtf8(std::string_view bytes, std::endian order);

}  // namespace platform
