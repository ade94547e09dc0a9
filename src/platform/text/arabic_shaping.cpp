/*
 * Shapes Arabic letters and converts between UTF-8 and UTF-16 through ICU. Each function allocates
 * the largest result up front, then trims it to the length ICU reports. Input too long for ICU's
 * 32-bit lengths is turned away before the casts.
 */
#include "platform/text/arabic_shaping.h"

#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <climits>

namespace platform {

std::u16string ShapeArabicLetters(std::u16string_view run) {
  if (run.empty() || run.size() > INT_MAX / 2) return std::u16string(run);
  // Lam and alef merge into one ligature; the freed place becomes a space beside it, so the run
  // keeps its length.
  const auto options = U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_FIXED_SPACES_NEAR;
  std::u16string out(run.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_shapeArabic(run.data(), static_cast<int32_t>(run.size()), out.data(),
                                  static_cast<int32_t>(out.size()), options, &status);
  if (U_FAILURE(status) || n < 0) return std::u16string(run);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX / 2) return {};
  // UTF-16 never needs more units than UTF-8 has bytes: one byte gives one unit, four give two.
  std::u16string out(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (text.empty() || text.size() > INT_MAX / 4) return {};
  // A unit takes at most three bytes, and a surrogate pair four for its two units. The limit above
  // keeps the tripled size within 32 bits.
  std::string out(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace platform
