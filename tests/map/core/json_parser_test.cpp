/*
 * Checks that JSONParser::Deserialize builds a JsonValue tree whose kinds follow the text, and
 * that absent, empty or cut-off input gives a null value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "map/core/json_parser.h"

namespace {

using HRX::JsonValue;
using HRX::Map::JSONParser;

TEST(JSONParserTest, ValuesTakeTheKindsOfTheText) {
  // "b" comes before "a" on purpose: a container that sorted its keys would put "a" first.
  const JsonValue root = JSONParser::Deserialize(R"({"b": [1, 2.5, "x", true, null], "a": {"n": -7}})");
  const auto* object = root.AsObject();
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->size(), 2u);
  EXPECT_EQ(object->begin()->first, "b") << "in the order of the text";
  const auto* list = object->Find("b")->AsList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 5u);
  EXPECT_EQ(*(*list)[0].AsInt(), 1);
  EXPECT_EQ(*(*list)[1].AsDouble(), 2.5);
  EXPECT_EQ(*(*list)[2].AsString(), "x");
  EXPECT_EQ(*(*list)[3].AsBool(), true);
  EXPECT_TRUE((*list)[4].IsNull());
  EXPECT_EQ(*object->Find("a")->AsObject()->Find("n")->AsInt(), -7);
  // The decimal point decides the kind, not the value, so 3.0 stays a double although it is a
  // whole number.
  EXPECT_TRUE(JSONParser::Deserialize(std::string_view("3.0")).IsDouble());
  EXPECT_TRUE(JSONParser::Deserialize(std::string_view("3")).IsInt());
}

TEST(JSONParserTest, NoTextGivesNothing) {
  EXPECT_TRUE(JSONParser::Deserialize(std::nullopt).IsNull());
  EXPECT_TRUE(JSONParser::Deserialize(std::string_view()).IsNull());
  EXPECT_TRUE(JSONParser::Deserialize(std::string_view("{\"a\": ")).IsNull());
}

}  // namespace
