// White space as the client's text readers count it: ASCII tab, line feed, vertical tab, form feed, carriage return
// and space, and the Unicode space and separator characters (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000) in UTF-8. Any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace HRX {

// Bytes of the white-space character that starts at `pos` (which must be inside `text`), 0 when it is none.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos);
// `text` without white space at either end.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace HRX
