// Numbered-placeholder formatting and number texts, free of the locale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace platform {
namespace {

TEST(FormatTest, PlaceholdersAndSpecs) {
  EXPECT_EQ(Format("{1} of {0}, {1} again", 5, 3), "3 of 5, 3 again");
  EXPECT_EQ(Format("{0:F2}", 1.005), "1.00");  // 1.005 is 1.00499999... in binary
  EXPECT_EQ(Format("{0:F2}", 0.125), "0.12");  // an exact half goes to the even digit
  EXPECT_EQ(Format("{0:F2}", 0.375), "0.38");
  EXPECT_EQ(Format("{0:F0}", 2.5), "2");
  EXPECT_EQ(Format("{0:F}", 3), "3.00");
  // Rounding to one digit leaves zero, and the minus sign goes with it: "0.0", not "-0.0".
  EXPECT_EQ(Format("{0:F1}", -0.04), "0.0");
  EXPECT_EQ(Format("{0:D3}", 7), "007");
  // The D width counts digits alone; the sign comes on top, so -7 fills four characters.
  EXPECT_EQ(Format("{0:D3}", -7), "-007");
  EXPECT_EQ(Format("{0:N2}", 1234567.891), "1,234,567.89");
  EXPECT_EQ(Format("{0:N0}", -1234), "-1,234");
  EXPECT_EQ(Format("{0:N0}", 999), "999");
  EXPECT_EQ(Format("{0:X}", 255), "FF");
  EXPECT_EQ(Format("{0:x4}", 255u), "00ff");
  EXPECT_EQ(Format("[{0,5}][{0,-5}]", "ab"), "[   ab][ab   ]");
  // The number is formatted before it is padded: 2.25 is an exact half, goes to "2.2", then gets
  // three spaces to reach width 6.
  EXPECT_EQ(Format("{0,6:F1}", 2.25), "   2.2");
  // Doubled braces stand for literal ones, so this reads as "{", the placeholder {0}, then "}".
  EXPECT_EQ(Format("{{{0}}}", 1), "{1}");
  EXPECT_EQ(Format("{0} {1} {2} {3}", true, 'c', std::string("s"), static_cast<std::uint8_t>(200)), "True c s 200");
  EXPECT_EQ(Format("{0} {1} {2}", 1.5f, 0.1f, 1e20), "1.5 0.1 1E+20");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
}

TEST(FormatTest, BadPatternsRaise) {
  // Each pattern gets a single argument, so index 0 is the only one in range and {1} must raise.
  const char* patterns[] = {"{1}", "{0", "}", "{x}", "{-1}", "{0:Q}", "{0,a}", "{0:F-1}"};
  for (const char* pattern : patterns) EXPECT_THROW(Format(pattern, 1), FormatError) << pattern;
  EXPECT_THROW(Format("{0:D}", 1.5), FormatError);
  EXPECT_THROW(Format("{0:X}", 1.5), FormatError);
}

TEST(NumbersTest, FormatsShortestAndFixed) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Shortest means the fewest digits that still read back as the same value: a third needs eight
  // as a float, and 0.1 + 0.2 needs seventeen as a double, which keeps it distinct from 0.3.
  const Case cases[] = {
      {FormatFloat(0.1f), "0.1"},
      {FormatFloat(1.0f / 3.0f), "0.33333334"},
      {FormatFloat(100.0f), "100"},
      {FormatFloat(1e-7f), "1E-07"},
      {FormatFloat(-1.5e20f), "-1.5E+20"},
      {FormatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN"},
      {FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity"},
      {FormatDouble(0.1 + 0.2), "0.30000000000000004"},
      {FormatFixed(-0.001, 2), "0.00"},
      {FormatFixed(1e21, 1), "1000000000000000000000.0"},
      {FormatFixed(std::numeric_limits<double>::infinity(), 2), "Infinity"},
      {FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(NumbersTest, ParsesWholeTextsOnly) {
  EXPECT_EQ(ParseInt32(" 42 "), 42);
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ParseUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  // 2147483648 is one past the largest int32, so it must fail rather than wrap to the minimum.
  for (const char* bad : {"", " ", "+", "+-7", "--7", "2147483648", "1e3", "0x10", "12a", "1 2", "1.0"}) {
    EXPECT_FALSE(ParseInt32(bad)) << bad;
  }
  EXPECT_FALSE(ParseUInt64("-1"));

  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseDouble("-1.5e3"), -1500.0);
  EXPECT_EQ(ParseDouble(".5"), 0.5);
  EXPECT_EQ(ParseDouble("+2"), 2.0);
  EXPECT_EQ(ParseDouble("Infinity"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this one.
  EXPECT_TRUE(std::isnan(*ParseDouble("NaN")));
  // The special names are matched by case, so "nan" and "infinity" fail although "NaN" and
  // "Infinity" parse. 1e400 exceeds the range of a double and fails instead of becoming infinity.
  for (const char* bad : {"1,5", "inf", "nan", "infinity", "+-1", "1e400", "0x1p3", "1.5f", "", "e5"}) {
    EXPECT_FALSE(ParseDouble(bad)) << bad;
  }
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);

  EXPECT_EQ(ParseBool("TRUE"), true);
  EXPECT_EQ(ParseBool(" 0 "), false);
  EXPECT_FALSE(ParseBool("yes"));
}

TEST(NumbersTest, RoundsHalvesToEvenAndConvertsSafely) {
  struct Case {
    double value;
    double rounded;
  };
  // Only exact halves look at evenness: 2.5 goes down to 2 and 3.5 up to 4, while 2.4999 and -0.6
  // go to the nearest integer.
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {-0.6, -1}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  // 0.125 and 0.375 are exact in binary, so both are true ties: 12.5 hundredths go to 12, 37.5 to
  // 38.
  EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
  EXPECT_EQ(RoundHalfEven(0.375, 2), 0.38);

  EXPECT_EQ(RoundToInt(2.5), 2);
  // Values beyond the int32 range clamp to its nearer end, and NaN becomes 0.
  EXPECT_EQ(RoundToInt(1e20), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RoundToInt(-1e20), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
  // Floor goes towards minus infinity; a plain cast would cut -0.5 to 0.
  EXPECT_EQ(FloorToInt(-0.5), -1);
  EXPECT_EQ(CeilToInt(0.1), 1);
  EXPECT_EQ(SaturatingCast<std::int8_t>(300.0), 127);
  EXPECT_EQ(SaturatingCast<std::uint8_t>(-5.0), 0);
  EXPECT_EQ(SaturatingCast<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());

  // Plain signed overflow is undefined in C++; these helpers must give the two's complement result
  // instead.
  EXPECT_EQ(WrappingAdd<std::int32_t>(std::numeric_limits<std::int32_t>::max(), 1),
            std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(WrappingSub<std::int32_t>(std::numeric_limits<std::int32_t>::min(), 1),
            std::numeric_limits<std::int32_t>::max());
  // The product is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(WrappingMul<std::int32_t>(0x10000, 0x10000), 0);
}

}  // namespace
}  // namespace platform
