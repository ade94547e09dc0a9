/*
 * Checks hex and Base64 conversion between bytes and text in both directions. Decoders return an
 * optional, so malformed input shows up as nullopt, while empty text is valid and gives an empty
 * list of bytes. Most checks run over tables of cases, with the Bytes helper turning the expected
 * text into the byte vectors that the decoders return.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/encoding.h"

namespace {

using platform::Base64Padding;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Encoding, HexBothWays) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x7f, 0x80, 0xab, 0xff};
  EXPECT_EQ(platform::EncodeHex(bytes), "007f80abff");
  EXPECT_EQ(platform::EncodeHex(bytes, platform::HexCase::Upper), "007F80ABFF");
  EXPECT_EQ(platform::DecodeHex("007F80abFF"), bytes);
  EXPECT_EQ(platform::DecodeHex(""), std::vector<std::uint8_t>{});
  // An odd number of digits, a letter past f, a sign and a leading space; the last two are what
  // the C library's number parsers would accept.
  for (const char* bad : {"0", "0g", "+1", " 00"}) EXPECT_EQ(platform::DecodeHex(bad), std::nullopt) << bad;
  EXPECT_EQ(platform::HexDigit('F'), 15);
  EXPECT_EQ(platform::HexDigit('G'), -1);
}

TEST(Encoding, Base64KnownTexts) {
  // The test vectors of the Base64 standard.
  const std::pair<const char*, const char*> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(platform::EncodeBase64(Bytes(plain)), encoded);
    EXPECT_EQ(platform::DecodeBase64(encoded), Bytes(plain)) << encoded;
  }
  // The bits of fb ff split into 62, 63 and 60, so this input reaches the two symbols, + and /,
  // that the plain texts above never produce.
  EXPECT_EQ(platform::EncodeBase64(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Encoding, Base64DecodingRules) {
  struct Case {
    const char* text;
    Base64Padding padding;
    // Holds the decoded text, or nullopt when decoding must fail.
    std::optional<std::string> plain;
  };
  // Optional padding means all or nothing: "Zg" passes, but "Zg===" has one sign too many, and
  // "Zm9v====" adds padding to a group that is already full.
  const Case cases[] = {
      {"Zm9v\n YmFy", Base64Padding::Required, "foobar"},  // white space anywhere
      {"Zm8", Base64Padding::Required, std::nullopt},      // missing padding
      {"Zm8", Base64Padding::Optional, "fo"},
      {"Zg", Base64Padding::Optional, "f"},
      {"Z", Base64Padding::Optional, std::nullopt},        // six bits make no byte
      {"Zg=", Base64Padding::Required, std::nullopt},      // half the padding
      {"Zg===", Base64Padding::Optional, std::nullopt},
      {"Zg==Zg==", Base64Padding::Required, std::nullopt}, // data after padding
      {"=Zg=", Base64Padding::Optional, std::nullopt},
      {"Zm9v====", Base64Padding::Optional, std::nullopt},
      {"Zm-v", Base64Padding::Required, std::nullopt},     // the URL alphabet is not this one
  };
  for (const auto& c : cases) {
    const auto decoded = platform::DecodeBase64(c.text, c.padding);
    if (c.plain) {
      EXPECT_EQ(decoded, Bytes(*c.plain)) << c.text;
    } else {
      EXPECT_EQ(decoded, std::nullopt) << c.text;
    }
  }
}

}  // namespace
