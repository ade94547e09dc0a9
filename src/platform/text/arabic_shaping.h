// Arabic letters in their contextual presentation forms (isolated, initial, medial, final), and the UTF-8 / UTF-16
// conversions that text tools working on UTF-16 units need. Invalid input gives replacement characters, never an
// error.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every Arabic letter of the run replaced by the presentation form its neighbours call for, in logical order;
// diacritics and Western digits stay as they are. A run ICU cannot shape comes back unchanged.
std::u16string ShapeArabicLetters(std::u16string_view run);

std::u16string Utf8ToUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace platform
