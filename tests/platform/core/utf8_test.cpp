/*
 * Checks the conversions into UTF-8 byte for byte, from UTF-8 of doubtful validity, single code
 * points, UTF-16 and UTF-32. Malformed input is expected to come out as replacement characters,
 * not as an error, so the cases mostly fix how many replacements a fault produces. Inputs with
 * zero bytes carry an explicit length or go through Bytes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/utf8.h"

namespace {

constexpr std::string_view kFffd = "\xEF\xBF\xBD";

std::string Bytes(std::initializer_list<unsigned char> bytes) { return {bytes.begin(), bytes.end()}; }

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(Utf8, ValidTextPassesUnchanged) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F";  // 1, 2, 3 and 4 bytes a character
  EXPECT_EQ(platform::ToValidUtf8(text), text);
  // The length 3 is needed because a string made from the bare literal would end at the zero byte
  // and hold just "a".
  EXPECT_EQ(platform::ToValidUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Utf8, EachInvalidSequenceBecomesOneReplacement) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  };
  // The count depends on where a sequence breaks: E2 82 gives one replacement before a plain byte
  // but two at the end of the text.
  const Case cases[] = {
      {"stray continuation byte", "a\x80!", "a" + std::string(kFffd) + "!"},
      {"byte that starts nothing", "\xC0\xF5", Repeat(kFffd, 2)},
      {"broken off by a plain byte", "\xE2\x82!", std::string(kFffd) + "!"},
      {"overlong form", "\xE0\x80\x80z", std::string(kFffd) + "z"},
      {"surrogate", "\xED\xA0\x80", std::string(kFffd)},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::string(kFffd)},
      {"cut short by the end", "x\xE2\x82", "x" + Repeat(kFffd, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ToValidUtf8(c.bytes), c.expected) << c.what;
}

TEST(Utf8, AppendEncodesCodePointsAndReplacesNonCharacters) {
  std::string out;
  for (char32_t cp : {U'A', char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}}) platform::AppendUtf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::string bad;
  // The first and last surrogates, then the first value past the last code point.
  for (char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) platform::AppendUtf8(bad, cp);
  EXPECT_EQ(bad, Repeat(kFffd, 3));
}

// The pair follows from 1F600 - 10000 = F600: its upper ten bits, 3D, give D83D and its lower ten,
// 200, give DE00.
TEST(Utf8, FromUtf16OfBothOrders) {
  // "é" then U+1F600 as a surrogate pair.
  EXPECT_EQ(platform::Utf16ToUtf8(std::string_view("\xE9\x00\x3D\xD8\x00\xDE", 6), std::endian::little),
            "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(platform::Utf16ToUtf8(std::string_view("\x00\xE9\xD8\x3D\xDE\x00", 6), std::endian::big),
            "\xC3\xA9\xF0\x9F\x98\x80");
  // A high surrogate before a plain unit, a lone low surrogate, a high surrogate at the end, an odd last byte.
  EXPECT_EQ(platform::Utf16ToUtf8(Bytes({0x3D, 0xD8, 'A', 0, 0x00, 0xDE, 0x3D, 0xD8, 'B'}), std::endian::little),
            std::string(kFffd) + "A" + Repeat(kFffd, 3));
}

TEST(Utf8, FromUtf32OfBothOrders) {
  EXPECT_EQ(platform::Utf32ToUtf8(std::string_view("\x00\xF6\x01\x00", 4), std::endian::little), "\xF0\x9F\x98\x80");
  EXPECT_EQ(platform::Utf32ToUtf8(std::string_view("\x00\x01\xF6\x00", 4), std::endian::big), "\xF0\x9F\x98\x80");
  // Beyond U+10FFFF, then two bytes that make no unit.
  EXPECT_EQ(platform::Utf32ToUtf8(Bytes({0x00, 0x00, 0x11, 0x00, 'A', 0}), std::endian::little), Repeat(kFffd, 2));
}

}  // namespace
