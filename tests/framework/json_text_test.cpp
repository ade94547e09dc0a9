#include "framework/json/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace HRX {
namespace {

TEST(JsonTextTest, ReadsMembersInOrderWithTheirKinds) {
  JsonValue value = JsonText::Deserialize(R"({"a":1,"b":[true,null,2.5],"c":"x\u0041"})");
  const JsonObject* object = value.AsObject();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->size(), 3u);
  EXPECT_EQ(object->begin()->first, "a");
  EXPECT_EQ(*object->Find("a"), JsonValue(1));
  EXPECT_TRUE(object->Find("a")->IsInt());
  EXPECT_EQ(*object->Find("b"), JsonValue(JsonList{true, nullptr, 2.5}));
  EXPECT_TRUE(object->Find("b")->AsList()->at(2).IsDouble());
  EXPECT_EQ(*object->Find("c"), JsonValue("xA"));
}

// Inputs and what they read as, written back by the writer so one table covers kinds, tolerance and escapes.
TEST(JsonTextTest, TolerantReadingTable) {
  struct Case {
    const char* json;
    const char* readsAs;
  };
  const Case cases[] = {
      {"[1,:,2]", "[1,2]"},                   // a colon in an array is skipped one character at a time
      {"This is plain prose.", "null"},      // a word that is no literal
      {"1e5", "0"},                           // without "." a number must be an integer
      {"-12.50", "-12.5"},
      {"1.5e3", "1500"},
      {"99999999999999999999", "0"},          // beyond 64 bits
      {"-9223372036854775808", "-9223372036854775808"},
      {R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"},  // a repeated name replaces the value in its place
      {R"({"a" 1})", "null"},                 // missing colon
      {R"({"a":1)", "null"},                  // ends early
      {"[1,2", "null"},
      {R"({"a":})", "null"},                  // } is taken as the value, then the input ends
      {R"({"a":},"b":2})", R"({"a":null,"b":2})"},
      {"[}1]", "[]"},                         // the } fails and the next character is skipped with it
      {"[1] trailing", "[1]"},
      {R"("\q\/\b\f\n\r\t")", R"("/\b\f\n\r\t")"},  // unknown escape dropped with its character
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},   // a surrogate pair is one character
      {R"("\ud83dx")", R"("\ufffdx")"},             // a lone surrogate
      {R"("\u12")", R"("")"},                       // a short escape is dropped
      {"\"open", R"("open")"},                     // a string may end with the input
      {"\xc2\xa0 [\xe3\x80\x80true]", "[true]"},   // white space beyond ASCII
      {"[true,false,null]", "[true,false,null]"},
      {"  ", "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonText::Serialize(JsonText::Deserialize(c.json)), c.readsAs) << c.json;
  }
}

TEST(JsonTextTest, LimitsRaiseOverflowErrors) {
  std::string longest(JsonText::kMaxInputLength - 2, ' ');
  longest = "[" + longest + "]";
  EXPECT_EQ(JsonText::Deserialize(longest), JsonValue(JsonList{}));
  std::string tooLong = longest + " ";
  EXPECT_THROW(
      {
        try {
          JsonText::Deserialize(tooLong);
        } catch (const JsonOverflowError& e) {
          EXPECT_STREQ(e.what(), "Input Json is too long.");
          throw;
        }
      },
      JsonOverflowError);
  // Length counts UTF-16 code units, not bytes: 60000 two-byte letters are within the limit.
  std::string wide = "\"";
  for (int i = 0; i < 60000; ++i) wide += "\xc3\xa9";
  wide += "\"";
  EXPECT_NO_THROW(JsonText::Deserialize(wide));

  std::string many = "[";
  for (int i = 0; i < JsonText::kMaxValueCount; ++i) many += "0,";
  many += "]";
  EXPECT_THROW(JsonText::Deserialize(many), JsonOverflowError);  // the list itself is one more value

  std::string deep(20000, '[');
  EXPECT_THROW(JsonText::Deserialize(deep), JsonOverflowError);
  std::string deepObjects;
  for (int i = 0; i < 10000; ++i) deepObjects += "{\"a\":";
  EXPECT_THROW(JsonText::Deserialize(deepObjects), JsonOverflowError);
  std::string allowed = std::string(JsonText::kMaxDepth, '[') + std::string(JsonText::kMaxDepth, ']');
  EXPECT_TRUE(JsonText::Deserialize(allowed).IsList());
}

TEST(JsonTextTest, FailedNestedArraysDoNotCountAsDepth) {
  // Each failed inner array gives up its level; many of them in a row stay readable.
  std::string text = "[";
  for (int i = 0; i < 1000; ++i) text += "[x],";
  text += "1]";
  EXPECT_EQ(JsonText::Serialize(JsonText::Deserialize(text)), "[1]");
}

TEST(JsonTextTest, WritesExactBytes) {
  JsonObject object;
  object.Set("k", "a\n\xc3\xa9");
  object.Set("q", "\"\\\x01~\x7f");
  object.Set("n", JsonValue(JsonList{1, -2.5, 0.1f, std::uint64_t{18446744073709551615ull}, 'c', false, nullptr}));
  object.Set("e", JsonObject{});
  EXPECT_EQ(JsonText::Serialize(object),
            R"({"k":"a\n\u00e9","q":"\"\\\u0001~\u007f","n":[1,-2.5,0.1,18446744073709551615,"c",false,null],"e":{}})");
  EXPECT_EQ(JsonText::Serialize(JsonValue()), "null");
  EXPECT_EQ(JsonText::Serialize(JsonList{}), "[]");
  EXPECT_EQ(JsonText::Serialize(1e20), "1E+20");
}

TEST(JsonTextTest, BigObjectsKeepOrderAndReplaceInPlace) {
  std::string text = "{";
  for (int i = 0; i < 200; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k7\":\"again\"}";
  JsonValue value = JsonText::Deserialize(text);
  const JsonObject& object = *value.AsObject();
  ASSERT_EQ(object.size(), 200u);
  EXPECT_EQ(*object.Find("k7"), JsonValue("again"));
  EXPECT_EQ(*object.Find("k199"), JsonValue(199));
  int i = 0;
  for (const auto& [name, member] : object) EXPECT_EQ(name, "k" + std::to_string(i++));
  JsonObject copy = object;  // the copy has its own index
  copy.Set("k0", "changed");
  EXPECT_EQ(*object.Find("k0"), JsonValue(0));
  EXPECT_EQ(*copy.Find("k0"), JsonValue("changed"));
}

TEST(JsonTextTest, SafeGetStringGivesTextForms) {
  JsonValue value = JsonText::Deserialize(R"({"s":"x","i":-3,"d":2.5,"b":true,"n":null,"l":[1]})");
  const JsonObject* object = value.AsObject();
  EXPECT_EQ(JsonText::SafeGetString(object, "s"), "x");
  EXPECT_EQ(JsonText::SafeGetString(object, "i"), "-3");
  EXPECT_EQ(JsonText::SafeGetString(object, "d"), "2.5");
  EXPECT_EQ(JsonText::SafeGetString(object, "b"), "True");
  EXPECT_EQ(JsonText::SafeGetString(object, "n"), "");
  EXPECT_EQ(JsonText::SafeGetString(object, "l"), "[1]");
  EXPECT_EQ(JsonText::SafeGetString(object, "missing"), "");
  EXPECT_EQ(JsonText::SafeGetString(nullptr, "s"), "");
}

TEST(JsonTextStringDicTest, KeepsScalarsAsWritten) {
  auto list = JsonText_StringDic::ToStringDic(R"([1,"x",true,-12.50,null,{"a":false}])");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(JsonText::Serialize(*list), R"(["1","x","True","-12.50",null,{"a":"False"}])");
  // The first character counts as the opening bracket, whatever it is.
  auto fromBrace = JsonText_StringDic::ToStringDic("{1e5]");
  ASSERT_TRUE(fromBrace.has_value());
  EXPECT_EQ(JsonText::Serialize(*fromBrace), R"(["1e5"])");
  EXPECT_FALSE(JsonText_StringDic::ToStringDic("").has_value());
  EXPECT_FALSE(JsonText_StringDic::ToStringDic("[1,2").has_value());
  EXPECT_THROW(JsonText_StringDic::ToStringDic(std::string(100001, ' ')), JsonOverflowError);
}

}  // namespace
}  // namespace HRX
