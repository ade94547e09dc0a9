// Lua components: the text and JSON forms of stored values, the push into a component table, the Lua host that
// builds the tables once the gate opens, and the look-ups between components.
#include <gtest/gtest.h>

#include "minigames/toolkit/lua/lua_binder.h"
#include "minigames/toolkit/lua/lua_component_host.h"
#include "toolkit_fixture.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;
using Lib::LuaData;
using platform::Value;

class LuaComponentsTest : public hrx::test::ToolkitTest {};

TEST_F(LuaComponentsTest, StoredTextsReadInTheirPlainFormOrAsTheWrapper) {
  struct Case {
    std::string text;
    std::string_view type;
    Value expected;
  };
  // The expected values also pin the types: 9000000000 is beyond the 32-bit limit of 2147483647
  // and needs the 64-bit form, and an integer vector is read into the ordinary Vector2. Vectors
  // and lists may come wrapped in an "obj" field.
  const Case cases[] = {
      {"(1.00, 2.50, -3.00)", LuaData::V3Type, platform::Vector3(1, 2.5f, -3)},
      {R"({"obj":{"x":1,"y":2.5,"z":-3}})", LuaData::V3Type, platform::Vector3(1, 2.5f, -3)},
      {"TRUE", LuaData::BoolType, true},
      {"-12", LuaData::Int32Type, 12 * -1},
      {"9000000000", LuaData::Int64Type, std::int64_t{9000000000}},
      {"1.5", LuaData::SingleType, 1.5},
      {"(3, -4)", LuaData::V2IntType, platform::Vector2(3, -4)},
      {"RGBA(1.000, 0.500, 0.000, 1.000)", LuaData::ColorType, platform::Color{1, 0.5f, 0, 1}},
      {"any text", LuaData::StringType, "any text"},
      {R"({"obj":[1,2,3]})", "List<Int32>", platform::ValueList{1, 2, 3}},
  };
  for (const auto& c : cases) {
    const auto value = LuaData::JsonToValue(c.text, c.type);
    // The result may be empty, so it has to be checked before the next line dereferences it.
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.expected) << c.text;
  }
  hrx::test::LogCapture log;
  // Two numbers cannot fill a Vector3. The failure is logged with type and text before it is
  // thrown, so the log line can be checked after the exception.
  EXPECT_THROW(LuaData::JsonToValue("(1.00, 2.00)", LuaData::V3Type), platform::FormatError);
  EXPECT_TRUE(log.Has(" : Vector3 : (1.00, 2.00)"));
  // Each Color32 channel is one byte, so 256 is one past the largest value and the whole text is
  // refused.
  EXPECT_THROW(LuaData::JsonToValue("RGBA(255, 128, 0, 256)", LuaData::Color32Type), platform::FormatError);
  // An unregistered type is handled differently from a malformed text: it gives an empty result
  // and a log line, and no exception.
  EXPECT_FALSE(LuaData::JsonToValue("1", "NoSuchValueType"));
  EXPECT_TRUE(log.Has("msut register NoSuchValueType in wrapTypeDict, because it is value type!"));
}

TEST_F(LuaComponentsTest, ValuesWriteInTheirPlainFormsAndReadBack) {
  // Float vectors are written with two decimals, so 1.234 becomes "1.23" and loses its last digit;
  // colours get three decimals and integer vectors none.
  EXPECT_EQ(LuaData::ValueToJson(platform::Vector2(1.234f, 1), LuaData::V2Type), "(1.23, 1.00)");
  EXPECT_EQ(LuaData::ValueToJson(true, LuaData::BoolType), "True");
  EXPECT_EQ(LuaData::ValueToJson(platform::Color{1, 0.5f, 0, 1}, LuaData::ColorType), "RGBA(1.000, 0.500, 0.000, 1.000)");
  EXPECT_EQ(LuaData::ValueToJson(platform::Vector3(1, 2, 3), LuaData::V3IntType), "(1, 2, 3)");
  const Value list = platform::ValueList{platform::Vector3(1, 2, 3)};
  // A list takes the wrapped JSON form, in which its elements are objects with named fields and
  // not the plain "(1.00, 2.00, 3.00)" text. Reading it back must give an equal list.
  const std::string json = LuaData::ValueToJson(list, "List<Vector3>");
  EXPECT_EQ(json, R"({"obj":[{"x":1.0,"y":2.0,"z":3.0}]})");
  EXPECT_EQ(*LuaData::JsonToValue(json, "List<Vector3>"), list);
}

TEST_F(LuaComponentsTest, RepeatedNamesKeepTheirFirstPlaceAndLastValue) {
  auto& data = platform::SceneObject::Create("D").AddComponent<LuaData>();
  // The second "A" overwrites the value at the first one's place, so the result is A = 3, then B =
  // 2, and the order of first appearance holds.
  data.SerializedValues = {{"A", "1"}, {"B", "2"}, {"A", "3"}};
  data.SerializedValuesRemoveSameKey();
  ASSERT_EQ(data.SerializedValues.size(), 2u);
  EXPECT_EQ(data.SerializedValues[0].key, "A");
  EXPECT_EQ(data.SerializedValues[0].jsonStr, "3");
  EXPECT_EQ(data.SerializedValues[1].key, "B");
}

TEST_F(LuaComponentsTest, TheHostBuildsComponentsAtTheGateThatFindEachOtherAndTakeTheirData) {
  hrx::test::LogCapture log;
  platform::LuaState lua;
  Lib::LuaComponentHost::Install(lua);
  // Board.New asks for its data before it returns: InitLua goes by the `_DefineList` already set
  // on `self`, so the list must be filled before that call. Score.New only counts how often it
  // runs.
  lua.DoString(R"(
    Board = {}
    Board.__index = Board
    Board._DefineList = nil
    function Board.New(binder)
      local self = setmetatable({ binder = binder,
        _DefineList = { { name = "speed", type = Zel.Types.V3Type }, { name = "target", type = Zel.Types.Int32Type },
                        { name = "star", type = Zel.Types.StringType } } }, Board)
      Zel.GetLuaData(binder):InitLua(self)
      return self
    end
    Score = {}
    Score.__index = Score
    Score.made = 0
    function Score.New(binder)
      Score.made = Score.made + 1
      return setmetatable({ binder = binder, points = 0 }, Score)
    end
  )");
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& boardObject = platform::SceneObject::Create("Board", &scene.object->Transform());
  auto& behaviour = boardObject.AddComponent<mq::GameLuaBehaviour>();
  behaviour.isStaticType = false;
  auto& data = boardObject.AddComponent<LuaData>();
  // "speed" and "target" are in the component's define list and are converted by the types given
  // there. "unknown" is not in the list, so its value never reaches the table.
  data.SerializedValues = {{"speed", "(1.00, 2.50, -3.00)"}, {"target", "5"}, {"unknown", "1"}};
  auto& star = platform::SceneObject::Create("Star");
  data.SerializedObjValues = {{"star", &star}};
  auto& board = boardObject.AddComponent<Lib::LuaBinder>();
  board.luaName = "Board";
  board.luaBehaviour = &behaviour;
  board.luaData = &data;
  auto& childObject = platform::SceneObject::Create("Score", &boardObject.Transform());
  auto& score1 = childObject.AddComponent<Lib::LuaBinder>();
  score1.luaName = "Score";
  auto& score2 = childObject.AddComponent<Lib::LuaBinder>();
  score2.luaName = "Score";
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  Lib::LuaComponentHost::InstallOn(*scene.root, lua);
  EXPECT_FALSE(board.luaComp) << "built only when the gate opens";
  // The gate makes the components of all three binders within this call; the fields checked below
  // are there without another frame.
  Lib::ZelG::ZelGame::SetInited();
  ASSERT_TRUE(board.luaComp);
  EXPECT_EQ(board.luaComp.Get("speed"), Value(platform::Vector3(1, 2.5f, -3)));
  EXPECT_EQ(board.luaComp.Get("target"), Value(5));
  EXPECT_EQ(board.luaComp.Get("star"), Value(star.Id())) << "the object value of a defined name";
  EXPECT_TRUE(board.luaComp.Get("unknown").IsEmpty());
  // The behaviour next to the binder is bound to the very same table, not to a second component
  // made for it.
  EXPECT_EQ(behaviour.GetBindLuaTable(), board.luaComp);
  EXPECT_EQ(lua.DoString("return Score.made").front(), Value(2)) << "one component per binder, though both ask";
  const auto found = board.GetLuaCompsInChildren("Score");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], score1.luaComp);
  EXPECT_EQ(found[1], score2.luaComp);
  // Both Score binders sit on one object, so a look-up from the first has to pass over its own
  // component to reach the second.
  EXPECT_EQ(score1.GetLuaComp("Score"), score2.luaComp) << "never the caller's own";
  EXPECT_EQ(score1.GetLuaCompInParent("Board"), board.luaComp);
  // The same look-ups from Lua.
  lua.Global().Set("boardBinder", Value(board.Id()));
  const auto fromLua = lua.DoString("return #Zel.GetLuaCompsInChildren(boardBinder, 'Score')");
  EXPECT_EQ(fromLua.front(), Value(2));
  EXPECT_EQ(log.Count("LuaBinder :", platform::LogType::kError), 0);
}

TEST_F(LuaComponentsTest, ASingletonBinderRunsItsQueueAtOnce) {
  auto& binder = platform::SceneObject::Create("S").AddComponent<Lib::LuaBinderSingleton>();
  int ran = 0;
  // There is no scene, gate or Lua state here: the singleton counts as ready from the start, so
  // the callback has run before the registration returns.
  binder.RegisterOnAsyncInited([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(binder.needAysncInit());
}

}  // namespace
