#include "framework/localization/localization_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_asset_layer.h"
#include "platform/core/error.h"

namespace HRX::Localization {
namespace {

class LocalizationParseTest : public HRX::test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    for (const char* language : {"en", "cn", "de", "tr"}) {
      layer->AddText(std::string("Assets//Res/i18n/") + language + ".tsv.txt",
                     std::string("h\nCost\tCost {0}\nPair\t{0}/{1}\nName\tName-") + language + "\n");
    }
  }
  static std::string In(const char* language, const std::string& src) {
    LocalizationMgr::SetCurrentLanguage(language);
    return LocalizationMgr::Parse(src);
  }
};

TEST_F(LocalizationParseTest, NumbersByLanguage) {
  struct Case {
    const char* language;
    const char* src;
    const char* expected;
  };
  const Case cases[] = {
      {"en", R"({"typ":"lc","txt":"Cost","args":[{"typ":"int","val":2345678}]})", "Cost 2,345,678"},
      {"cn", R"({"typ":"lc","txt":"Cost","args":[{"typ":"int","val":2345678}]})", "Cost 234 5678"},
      {"de", R"({"typ":"lc","txt":"Cost","args":[{"typ":"int","val":2345678}]})", "Cost 2345678"},
      {"en", R"({"typ":"int","val":123})", "123"},
      {"en", R"({"typ":"int","val":-123456})", "-123,456"},
      {"en", R"({"typ":"int","val":-123})", "-123"},
      {"en", R"({"typ":"int","val":2.5})", "2"},  // halves to even
      {"en", R"({"typ":"int","val":"  42"})", "42"},
      {"en", R"({"typ":"float","val":1234.5,"precision":2})", "1,234.50"},
      {"de", R"({"typ":"float","val":1234.5,"precision":2})", "1234.50"},
      {"en", R"({"typ":"percent","val":0.125,"precision":1})", "12.5%"},
      {"cn", R"({"typ":"percent","val":0.125,"precision":1})", "12.5%"},
      {"de", R"({"typ":"percent","val":0.125,"precision":1})", "12.5"},
      {"cn", R"({"typ":"int_unit","val":150000000,"precision":1})", "1.5 \xE4\xBA\xBF"},
      {"en", R"({"typ":"int_unit","val":150000000,"precision":1})", "150.0 M"},
      {"en", R"({"typ":"int_unit","val":12345,"precision":1})", "12.3 K"},
      {"en", R"({"typ":"int_unit","val":2500000,"precision":2})", "2.50 M"},
      {"en", R"({"typ":"int_unit","val":999,"precision":0})", "999"},
      {"en", R"({"typ":"int_unit","val":999,"precision":2})", "999.00"},
      {"de", R"({"typ":"int_unit","val":12345,"precision":0})", "12 Tsd."},
      {"en", R"({"typ":"int_no_comma","val":1234567})", "1234567"},
      {"en", R"({"typ":"int_no_comma","val":0.1})", "0.1"},
      {"en", R"({"typ":"int_no_comma","val":"1,2"})", "1,2"},
      {"en", R"({"typ":"float_no_comma","val":15000,"precision":2})", "1.50"},
      {"en", R"({"typ":"float_no_comma","val":-15000,"precision":0})", "-2"},
      {"en", R"({"typ":"float_no_comma","val":12345,"precision":6})", "1.234500"},
      {"en", R"({"typ":"float_no_comma","val":99999,"precision":1})", "10.0"},
      {"en", R"({"typ":"float_no_comma","val":-1,"precision":2})", "0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(In(c.language, c.src), c.expected) << c.language << " " << c.src;
}

TEST_F(LocalizationParseTest, TextsAndNesting) {
  struct Case {
    const char* src;
    const char* expected;
  };
  const Case cases[] = {
      {"LC_Cost", "Cost {0}"},
      {"Plain prose, not JSON", "Plain prose, not JSON"},
      {R"({"typ":"lc","txt":"Name"})", "Name-en"},
      {R"({"typ":"lc","txt":"Missing"})", "Missing"},
      {R"({"typ":"plain","txt":"as is"})", "as is"},
      {R"({"typ":"var","txt":7})", ""},
      {R"({"typ":"lc","txt":"Pair","args":[{"typ":"plain","txt":"a"},{"typ":"lc","txt":"Name"}]})", "a/Name-en"},
      {R"({"typ":"lc","txt":"Pair","args":[{"typ":"plain","txt":1},{"typ":"plain","txt":"b"}]})", "/b"},
      {R"({"typ":"lc","txt":"Cost","args":[{"typ":"lc","txt":"Cost","args":[{"typ":"int","val":5}]}]})",
       "Cost Cost 5"},
      {R"({"typ":"lc","txt":"Cost","args":[{"typ":"","val":5}]})", ""},
      {R"({"typ":""})", ""},
      {R"({"typ":3})", ""},
  };
  LocalizationMgr::SetCurrentLanguage("en");
  for (const Case& c : cases) EXPECT_EQ(LocalizationMgr::Parse(c.src), c.expected) << c.src;
  // The parse language picks the table of "lc" keys; grouping follows the current language.
  EXPECT_EQ(LocalizationMgr::Parse(R"({"typ":"lc","txt":"Name"})", "cn"), "Name-cn");
  EXPECT_EQ(LocalizationParse::ParseLanguage(), "cn");
  EXPECT_EQ(LocalizationMgr::Parse("LC_Name", "de"), "Name-de");
  EXPECT_EQ(LocalizationMgr::GetText(R"({"typ":"lc","txt":"Name"})", 3), "Name-en");
  EXPECT_EQ(LocalizationParse::InitParseLanguage("tr")(R"({"typ":"lc","txt":"Name"})"), "Name-tr");
}

TEST_F(LocalizationParseTest, InvalidExpressionsComeBackUnchanged) {
  const char* cases[] = {
      R"({"typ":"float","val":1234.5,"precision":0})",  // no decimal point
      R"({"typ":"unknown","txt":"x"})",
      R"({"typ":"Int","val":1})",                       // types are case-sensitive
      R"({"txt":"no type"})",
      R"({"typ":"int"})",
      R"({"typ":"int","val":"12.5"})",
      R"({"typ":"int","val":true})",
      R"({"typ":"int","val":1.0e300})",
      R"({"typ":"int","val":"99999999999999999999"})",
      R"({"typ":"float","val":"x","precision":1})",
      R"({"typ":"float","val":1,"precision":40000})",   // beyond 16 bits
      R"({"typ":"float","val":1,"precision":-1})",
      R"({"typ":"lc","txt":"Pair","args":[{"typ":"int","val":1}]})",  // too few arguments
      R"({"typ":"lc","txt":"Cost","args":{"typ":"int","val":1}})",
      R"({"typ":"lc","txt":"Cost","args":[1]})",
      R"({"typ":"int_no_comma","val":[1]})",
      R"([{"typ":"int","val":1}])",
      R"({"typ":"int","val":1)",
  };
  LocalizationMgr::SetCurrentLanguage("en");
  for (const char* src : cases) EXPECT_EQ(LocalizationMgr::Parse(src), src) << src;
  const std::string unitsForTr = R"({"typ":"int_unit","val":150000000,"precision":1})";
  EXPECT_EQ(In("tr", unitsForTr), unitsForTr);
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += R"({"typ":"lc","txt":"Cost","args":[)";
  EXPECT_EQ(LocalizationMgr::Parse(deep), deep);
}

TEST(LocalizationFormattingTest, Grouping) {
  EXPECT_EQ(LocalizationParse::FormatInteger("2345678", 3, ','), "2,345,678");
  EXPECT_EQ(LocalizationParse::FormatInteger("123", 3, ','), "123");
  EXPECT_EQ(LocalizationParse::FormatInteger("1234", 3, ','), "1,234");
  EXPECT_EQ(LocalizationParse::FormatInteger("12345678", 4, ' '), "1234 5678");
  EXPECT_EQ(LocalizationParse::FormatInteger("-123456", 3, ','), "-123,456");
  EXPECT_EQ(LocalizationParse::Reverse("a\xC3\xA9z"), "z\xC3\xA9"
                                                       "a");
}

TEST_F(LocalizationParseTest, RegisteredFunctionsByName) {
  LocalizationMgr::RegisterFunction("", [] { return std::vector<std::string>{}; });
  LocalizationMgr::RegisterFunction("none", nullptr);
  EXPECT_EQ(LocalizationParse::FindFunction(""), nullptr);
  EXPECT_EQ(LocalizationParse::FindFunction("none"), nullptr);
  LocalizationMgr::RegisterFunction("f", [] { return std::vector<std::string>{"x"}; });
  ASSERT_NE(LocalizationParse::FindFunction("f"), nullptr);
  EXPECT_EQ((*LocalizationParse::FindFunction("f"))(), std::vector<std::string>{"x"});
  EXPECT_THROW(LocalizationMgr::RegisterFunction("f", [] { return std::vector<std::string>{}; }),
               platform::DuplicateKey);
}

}  // namespace
}  // namespace HRX::Localization
