/*
 * Pins down the edge cases of trimming, splitting and joining text: which characters count as
 * white space, and that empty pieces and parts are kept rather than dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text_utils.h"

namespace {

using Pieces = std::vector<std::string_view>;

TEST(TextUtils, TrimTakesAsciiWhiteSpaceFromBothEnds) {
  EXPECT_EQ(platform::TrimWhiteSpace(" \t\r\n\f\va b\v\f\n\r\t "), "a b");
  EXPECT_EQ(platform::TrimWhiteSpace(" \t "), "");
  EXPECT_EQ(platform::TrimWhiteSpace(""), "");
  // A no-break space (U+00A0) is no ASCII white space.
  EXPECT_EQ(platform::TrimWhiteSpace("\xC2\xA0x "), "\xC2\xA0x");
}

TEST(TextUtils, SplitKeepsEmptyPieces) {
  EXPECT_EQ(platform::Split("a,,b", ','), (Pieces{"a", "", "b"}));
  // Splitting yields one piece more than there are separators, so empty text gives one empty piece
  // and a lone comma gives two.
  EXPECT_EQ(platform::Split("", ','), (Pieces{""}));
  EXPECT_EQ(platform::Split(",", ','), (Pieces{"", ""}));
  EXPECT_EQ(platform::Split("a\xC3\xA9|b", '|'), (Pieces{"a\xC3\xA9", "b"}));
}

TEST(TextUtils, JoinPutsTheSeparatorBetweenParts) {
  const std::vector<std::string> parts = {"a", "", "b"};
  EXPECT_EQ(platform::Join(parts, ", "), "a, , b");
  EXPECT_EQ(platform::Join(std::vector<std::string>{"x"}, ","), "x");
  EXPECT_EQ(platform::Join({}, ","), "");
}

}  // namespace
