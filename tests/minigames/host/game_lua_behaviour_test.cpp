// The three generations of Lua-bound behaviours: their relays in each mode, what they keep, and their warnings.
#include "minigames/host/game_lua_behaviour.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/package_fixture.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

using mq::GameLuaBehaviour;
using mq::GameLuaBehaviour_3;
using mq::GameLuaBehaviour_New;

// SetUp packs this under mq_common_game_ctrl, and the tests count on calls and note being globals
// once Create() has run. note looks calls up afresh each time, so Calls() may swap in an empty
// table without breaking it.
constexpr const char* kCallLogMain = R"(
calls = {}
function note(text) calls[#calls + 1] = text end
)";

// The third generation's class: records its moments and what it was handed.
constexpr const char* kClass = R"(
local C = {}
C.__index = C
function C:New() return setmetatable({}, C) end
function C:Awake(b) note('Awake ' .. tostring(b.luaData.title) .. ' ' .. b.luaData.lives) end
function C:OnEnable(b) note('OnEnable') end
function C:Start(b) note('Start') end
function C:Update(b) note('Update') end
function C:OnTriggerEnter(other) note('OnTriggerEnter ' .. other.name) end
function C:OnTriggerExit(other) note('OnTriggerExit ' .. other.name) end
function C:OnCollisionEnter2D(c) note('OnCollisionEnter2D ' .. c.collider.name .. ' ' .. c.normal.y) end
return C
)";

// Gives each test its own package, started loader and Lua state. Test code notes what Lua saw
// through note(), and Calls() hands those notes back in order.
class LuaBehaviourTest : public hrx::test::PackageFixture {
 protected:
  // The order matters: the package has to be on disk before the loader starts, and the loader has
  // to have it before Create() builds a Lua state that uses its scripts.
  void SetUp() override {
    PackageFixture::SetUp();
    // Each pair is a module name and its source. klass and numberclass are found through
    // AwakeStartLuaSrcName, and numberclass has a New that returns 5 instead of an object.
    WritePackage(Scripts({{"mq_common_game_ctrl", kCallLogMain},
                          {"klass", kClass},
                          {"numberclass", "return { New = function() return 5 end }"}}));
    StartLoader();
    lua_ = mq::MiniGameBase::LuaStateManager::Instance();
    lua_->Create();
  }
  // Reads the notes and empties the list, so each expectation covers only what happened since the
  // previous call. Calling it twice in a row gives an empty second result.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& v : platform::LuaTable::From(lua_->Global().Get("calls")).ToList()) out.push_back(v.As<std::string>());
    lua_->SafeDoString("calls = {}");
    return out;
  }
  // A failed ASSERT in this helper leaves the helper, not the test, so later lines of the test
  // still run. The code is added to the message to show which snippet failed.
  void Run(const std::string& code) { ASSERT_TRUE(lua_->SafeDoString(code).has_value()) << code; }

  // A behaviour of type T on a new, inactive object, configured, then activated.
  template <typename T>
  T& Make(const std::function<void(T&)>& configure, bool activate = true) {
    auto& object = platform::SceneObject::Create("Bound");
    // The object is switched off before the component is added, so that configure can set the
    // fields before activation brings Awake and OnEnable. On an active object those moments could
    // pass with default settings.
    object.SetActive(false);
    auto& behaviour = object.AddComponent<T>();
    configure(behaviour);
    // With activate false the object stays off, which lets a test bind a table to a behaviour that
    // has not been enabled.
    if (activate) object.SetActive(true);
    return behaviour;
  }
  // Lua receives the object's id as a value; scripts can then call methods and read fields on the
  // global as on the object itself.
  void Expose(const char* name, platform::Object& object) { lua_->Global().Set(name, platform::Value(object.Id())); }

  mq::MiniGameBase::LuaStateManager* lua_ = nullptr;
};

TEST_F(LuaBehaviourTest, StaticModeCallsTheGlobalsWithTheComponentAndFindsUpdateOnceItExists) {
  // Neither the global Start nor the global Update exists yet. isLuaHaveLifeCycle asks for the
  // life cycle relays and isUpdate for the one per frame.
  auto& b = Make<GameLuaBehaviour>([](GameLuaBehaviour& b) {
    b.isLuaHaveLifeCycle = true;
    b.isUpdate = true;
  });
  // The capture begins after activation, so it holds what the first frame logs, and the single
  // warning about Start belongs to that frame.
  hrx::test::LogCapture log;
  StepFrame();
  EXPECT_EQ(log.Count("luaTable未实现Start函数", platform::LogType::kWarning), 1);
  // Defined after a frame has already looked for it in vain. The two notes that follow show that a
  // missing Update is searched for again instead of being given up.
  Run("function Mq_Perfect_Base_Update(b) note('Update ' .. tostring(b.isUpdate)) end");
  StepFrames(2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Update true", "Update true"}));
  // Kept once found: a later replacement of the global is not seen.
  Run("function Mq_Perfect_Base_Update(b) note('replaced') end");
  StepFrame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Update true"}));
  // Both functions are defined long after activation and are still found, so these relays need no
  // global to exist when the behaviour starts.
  Run("function Mq_Perfect_Base_OnDisable(b) note('OnDisable') end function Mq_Perfect_Base_OnDestroy(b) note('OnDestroy') end");
  // No frame is stepped before the notes are read: destroying the object relays OnDisable and then
  // OnDestroy within this call.
  platform::SceneObject::Destroy(&b.Owner());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDisable", "OnDestroy"}));
}

TEST_F(LuaBehaviourTest, TheFirstBindReplaysEnableOnceAndOnlyForAnActiveObject) {
  Run("T = { OnEnable = function(t, b) note('OnEnable') end, OnDisable = function(t, b) note('OnDisable') end }");
  auto& active = Make<GameLuaBehaviour>([](GameLuaBehaviour& b) {
    // With isStaticType false the relays go to the functions of a bound table, which get the table
    // first and the component second, instead of to the Mq_Perfect_Base_ globals.
    b.isStaticType = false;
    b.isLuaHaveLifeCycle = true;
  });
  Expose("active", active);
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "table mode without a table is silent";
  // The object was enabled before it had a table, so the first bind makes up for the missed
  // OnEnable. The second bind must not repeat it, hence one note for two calls.
  Run("active:BindLuaTable(T) active:BindLuaTable(T)");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OnEnable"}));
  // Once a table is bound, switching the object off and on relays as usual; the replay at the bind
  // does not stand in for later enables.
  active.Owner().SetActive(false);
  active.Owner().SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDisable", "OnEnable"}));

  auto& inactive = Make<GameLuaBehaviour>([](GameLuaBehaviour& b) {
    b.isStaticType = false;
    b.isLuaHaveLifeCycle = true;
  }, false);
  Expose("inactive", inactive);
  Run("inactive:BindLuaTable(T) inactive:BindLuaTable(T)");
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no replay for an inactive object, nor at a later bind";
  // T is still bound at this point, so the false result shows that binding a number also drops the
  // earlier table rather than leaving it in place.
  Run("active:BindLuaTable(42)");
  EXPECT_FALSE(active.GetBindLuaTable()) << "what is no table binds nothing";
}

TEST_F(LuaBehaviourTest, AFrameRelayKeepsItsFunctionAndCallsItWithTheTableBoundNow) {
  // Both functions name themselves and the table they were given, so a note tells apart whose
  // function ran and whose table was passed.
  Run("A = { name = 'A', Update = function(t, b) note('A.Update with ' .. t.name) end } "
      "B = { name = 'B', Update = function(t, b) note('B.Update with ' .. t.name) end }");
  auto& b = Make<GameLuaBehaviour>([](GameLuaBehaviour& b) {
    b.isStaticType = false;
    b.isUpdate = true;
  });
  Expose("b", b);
  // A frame with isUpdate set but no table bound. It leaves no note, and the search for Update
  // must still succeed after the bind.
  StepFrame();
  Run("b:BindLuaTable(A)");
  StepFrame();
  // The frame before this found A.Update and kept it. The next frame calls that same function with
  // B as its table, which gives "A.Update with B" and not "B.Update with B".
  Run("b:BindLuaTable(B)");
  StepFrame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Update with A", "A.Update with B"}));
}

TEST_F(LuaBehaviourTest, ARepeatedNameLeavesTheLaterMapsAbsent) {
  auto& label = platform::SceneObject::CreateUi("Label").AddComponent<platform::Text>();
  hrx::test::LogCapture log;
  auto& b = Make<GameLuaBehaviour>([&](GameLuaBehaviour& b) {
    b.stringObj.single = {{"greeting", "hi"}};
    // The maps are built one kind after another and a repeated name ends the building. stringObj
    // is complete by then, TextObj keeps its first x, its array map stays empty although "all" is
    // given, and the kinds after it get no map.
    b.TextObj.single = {{"x", &label}, {"x", &label}};
    b.TextObj.arrays = {{"all", {&label}}};
  });
  Expose("b", b);
  EXPECT_EQ(log.Count("Key: x", platform::LogType::kWarning), 1);
  const auto results = *lua_->SafeDoString(
      "return b.stringObjDic.greeting.value, b.TextObjDic.x == nil, next(b.TextObjDicAry) == nil, b.TextAssetObjDic, "
      "b.ButtonObjDic");
  EXPECT_EQ(results.at(0), platform::Value("hi")) << "text holders are read as records";
  EXPECT_EQ(results.at(1), platform::Value(false)) << "the map holds what came before the repeat";
  EXPECT_EQ(results.at(2), platform::Value(true)) << "the array map is made, and empty";
  EXPECT_TRUE(results.at(3).IsEmpty()) << "later maps are absent";
  EXPECT_TRUE(results.at(4).IsEmpty());
}

TEST_F(LuaBehaviourTest, TogglesInputFieldsAndCurvesReachLuaByName) {
  auto& toggle = platform::SceneObject::CreateUi("Sound").AddComponent<platform::Toggle>();
  auto& field = platform::SceneObject::CreateUi("Name").AddComponent<platform::InputField>();
  auto& b = Make<GameLuaBehaviour>([&](GameLuaBehaviour& b) {
    b.ToggleObj.single = {{"sound", &toggle}};
    b.InputFieldObj.arrays = {{"fields", {&field}}};
    // As a template writes it: pairs for the holder and for a key, a key given as a table, out of order, and a
    // value of one number.
    using platform::Value;
    using platform::ValueList;
    // This key has the later time, 1.0, but goes first into the list, so the keys come out right
    // only if reading sorts them by time.
    platform::ValueMap late;
    late.entries.emplace_back("time", Value(1.0));
    late.entries.emplace_back("value", Value(platform::Vector3(2, 3, 0)));
    // A holder is a name followed by its keys. The second key is the short form, time 0.0 and
    // value 0.5, where the single number becomes the x of a vector.
    const Value holder = ValueList{Value("jump"), Value(ValueList{Value(late), Value(ValueList{Value(0.0), Value(0.5)})})};
    // Set through the type's field description, so the value takes the same conversion as one read
    // from a template, rather than being assigned as a ready curve.
    b.GetType().FindField("AnimationCurveObj")->set(&b, Value(ValueList{holder}));
  });
  Expose("b", b);
  // Lua writes through the maps and the C++ objects are checked afterwards, which shows that the
  // maps hold the components themselves. Array entries count from 1 in Lua.
  Run("b.ToggleObjDic.sound.isOn = true b.InputFieldObjDicAry.fields[1].text = 'Ann'");
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_EQ(field.Text(), "Ann");
  const auto curve = *lua_->SafeDoString(
      "local c = b.AnimationCurveObjDic.jump return #c.keys, c.keys[1].time, c.keys[1].value.x, c.keys[2].value.y");
  EXPECT_EQ(curve, (platform::ValueList{platform::Value(2), platform::Value(0.0), platform::Value(0.5), platform::Value(3.0)}));
  const platform::AnimationCurve& made = b.AnimationCurveObj.dic->at("jump");
  // Halfway between time 0 with (0.5, 0, 0) and time 1 with (2, 3, 0): x is (0.5 + 2) / 2 = 1.25
  // and y is 3 / 2 = 1.5.
  EXPECT_EQ(made.Evaluate(0.5f), platform::Vector3(1.25f, 1.5f, 0));

  const auto* curves = b.GetType().FindField("AnimationCurveObj");
  // SafeDoString gives a list of results, and begin() picks the first, the list of holders. A
  // property number of 7 is refused with an exception instead of being stored.
  EXPECT_THROW(curves->set(&b, *lua_->SafeDoString("return {{'bad', {property = 7, keys = {}}}}")->begin()),
               platform::FormatError);
  // In Lua 0/0 is not a number. Such a time cannot be put in order with others, and reading
  // refuses it.
  EXPECT_THROW(curves->set(&b, *lua_->SafeDoString("return {{'bad', {{0/0, 1}}}}")->begin()), platform::FormatError);
  // The whole table: its path, its property and its keys.
  {
    using platform::Value;
    using platform::ValueList;
    platform::ValueMap key;
    key.entries.emplace_back("time", Value(0.5));
    key.entries.emplace_back("value", Value(2.0));
    platform::ValueMap whole;
    whole.entries.emplace_back("path", Value(std::string("Arm")));
    whole.entries.emplace_back("property", Value(std::int64_t{1}));
    // Again the later key comes first, and the plain 1.0 and 2.0 become x values. After sorting,
    // keys[0] is (1, 0, 0) at time 0 and keys[1] lies at 0.5.
    whole.entries.emplace_back("keys", Value(ValueList{Value(key), Value(ValueList{Value(0.0), Value(1.0)})}));
    const platform::AnimationCurve turn = platform::ValueTraits<platform::AnimationCurve>::From(Value(whole));
    EXPECT_EQ(turn.path, "Arm");
    EXPECT_EQ(turn.property, platform::AnimatedProperty::kLocalEulerAngles);
    ASSERT_EQ(turn.keys.size(), 2u);
    EXPECT_EQ(turn.keys[0].value, platform::Vector3(1, 0, 0));
    EXPECT_EQ(turn.keys[1].time, 0.5f);
  }

  // The three kinds come last in the order of building: a repeated input field leaves only the curves absent.
  hrx::test::LogCapture log;
  auto& repeated = Make<GameLuaBehaviour>([&](GameLuaBehaviour& b) {
    b.ToggleObj.single = {{"sound", &toggle}};
    // The toggles are built before this repeat and the input fields hold their first x, so both
    // maps exist. The curves come after it and get none.
    b.InputFieldObj.single = {{"x", &field}, {"x", &field}};
  });
  EXPECT_EQ(log.Count("Key: x", platform::LogType::kWarning), 1);
  EXPECT_TRUE(repeated.ToggleObj.dic.has_value());
  EXPECT_TRUE(repeated.InputFieldObj.dic.has_value());
  EXPECT_FALSE(repeated.AnimationCurveObj.dic.has_value());
}

TEST_F(LuaBehaviourTest, ContactsOfRealBodiesReachTheLuaFunctions) {
  // The normal is printed without decimals, so a tiny deviation from the solver does not change
  // the text. A contact with the ground from above gives 1.
  Run("function Mq_Perfect_Base_OnCollisionEnter2D(b, c) "
      "  note('enter ' .. c.collider.name .. ' ' .. string.format('%.0f', c.normal.y)) end "
      "function Mq_Perfect_Base_OnTriggerEnter2D(b, other) note('in ' .. other.name) end "
      "function Mq_Perfect_Base_OnTriggerExit2D(b, other) note('out ' .. other.name) end");
  auto& ground = platform::SceneObject::Create("ground");
  ground.Transform().SetLocalScale({20, 1, 1});
  ground.AddComponent<platform::BoxCollider2D>();
  auto& zone = platform::SceneObject::Create("zone");
  zone.Transform().SetPosition({0, 2.5f, 0});
  zone.AddComponent<platform::BoxCollider2D>().isTrigger = true;
  // A box falls through the zone onto the ground.
  auto& box = platform::SceneObject::Create("box");
  // The box stays off until collider, body and behaviour are all in place, so the physics never
  // sees it half built.
  box.SetActive(false);
  box.Transform().SetPosition({0, 4, 0});
  box.AddComponent<platform::BoxCollider2D>();
  box.AddComponent<platform::Rigidbody2D>();
  box.AddComponent<GameLuaBehaviour>();
  box.SetActive(true);
  // Long enough for the fall from y = 4 through the zone at 2.5 down to the ground at 0. The notes
  // have to come in that order, and each once.
  StepFrames(100);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"in zone", "out zone", "enter ground 1"}));
}

TEST_F(LuaBehaviourTest, CallLuaFunctionUsesTheNamedTableOrWarns) {
  Run("Owner = { Jump = function(b) note('Jump ' .. b.AwakeStartLuaSrcName) end }");
  // AwakeStartLuaSrcName here names a global table, and CallLuaFunction looks the function up in
  // it and passes the component, whose field Jump reads back.
  auto& b = Make<GameLuaBehaviour>([](GameLuaBehaviour& b) { b.AwakeStartLuaSrcName = "Owner"; });
  hrx::test::LogCapture log;
  b.CallLuaFunction("Jump");
  b.CallLuaFunction("Fly");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Jump Owner"}));
  EXPECT_EQ(log.Count("luaTable未实现函数:Fly", platform::LogType::kWarning), 1);
}

TEST_F(LuaBehaviourTest, ALuaErrorInARelayIsLoggedAndTheFrameGoesOn) {
  Run("function Mq_Perfect_Base_Update(b) error('relay broke') end");
  Make<GameLuaBehaviour>([](GameLuaBehaviour& b) { b.isUpdate = true; });
  hrx::test::LogCapture log;
  // Two frames give two errors: a function that raised is called again in the next frame, and
  // neither error leaves the relay.
  StepFrames(2);
  EXPECT_EQ(log.Count("relay broke", platform::LogType::kError), 2);
  EXPECT_TRUE(log.Has("stack traceback"));
}

// A table whose look-ups raise (a strict class) is content's error: logged at each relay, and the frames go on.
TEST_F(LuaBehaviourTest, ATableWhoseLookUpsRaiseIsLoggedAndTheFramesGoOn) {
  // Any key the table lacks raises from __index, so the error comes from looking for a function,
  // before there is anything to call.
  Run("Strict = setmetatable({}, { __index = function(_, key) error('no member ' .. key) end })");
  auto& b = Make<GameLuaBehaviour>([](GameLuaBehaviour& b) {
    b.isStaticType = false;
    b.isLuaHaveLifeCycle = true;
    b.isUpdate = true;
  });
  Expose("b", b);
  hrx::test::LogCapture log;
  // The object is already active, so this first bind replays OnEnable, and the look-up for it is
  // the one that raises here.
  Run("b:BindLuaTable(Strict)");
  StepFrames(2);
  b.CallLuaFunction("Jump");
  EXPECT_EQ(log.Count("no member OnEnable", platform::LogType::kError), 1);
  EXPECT_EQ(log.Count("no member Update", platform::LogType::kError), 2) << "not found, so looked up again";
  EXPECT_EQ(log.Count("no member Jump", platform::LogType::kError), 1);
  EXPECT_FALSE(b.IsDestroyed());
  Run("Strict = nil");
}

TEST_F(LuaBehaviourTest, SecondGenerationKeepsItsFunctionsAndTheFirstRecordOfAKey) {
  auto& first = platform::SceneObject::Create("First");
  auto& second = platform::SceneObject::Create("Second");
  // The frame relay of this generation has its own global name with New in it, while the trigger
  // relay uses the name without it.
  Run("function Mq_Perfect_Base_New_Update(b) note('New Update ' .. b:Get('hero').name) end "
      "function Mq_Perfect_Base_OnTriggerEnter(b, other) note('trigger ' .. other.name) end");
  auto& b = Make<GameLuaBehaviour_New>([&](GameLuaBehaviour_New& b) {
    b.isUpdate = true;
    // hero occurs twice. Both Get and objDic answer with the first record, and villain, which
    // stands after the repeat, is still copied.
    b.data = {{"hero", &first}, {"hero", &second}, {"villain", &second}};
  });
  EXPECT_EQ(b.Get("hero"), &first);
  ASSERT_TRUE(b.objDic.has_value());
  EXPECT_EQ(b.objDic->size(), 2u) << "a repeated key does not cut the copy short";
  EXPECT_EQ(b.objDic->at("hero").Get(), &first);
  EXPECT_EQ(b.objDic->at("villain").Get(), &second);
  EXPECT_EQ(b.Get<platform::SceneObject>("hero"), &first);
  // hero is a scene object, so asking for it as another type gives null instead of a wrongly typed
  // pointer.
  EXPECT_EQ(b.Get<platform::Text>("hero"), nullptr);
  StepFrame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"New Update First"}));
  // The handler is called directly through the base class, which tests the relay without setting
  // up bodies and contacts.
  static_cast<platform::Behaviour&>(b).OnTriggerEnter(second.Transform());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"trigger Second"}));
}

TEST_F(LuaBehaviourTest, ThirdGenerationMakesItsObjectHandsOverItsValuesAndRelaysInOrder) {
  auto& title = platform::SceneObject::Create("Title");
  auto& b = Make<GameLuaBehaviour_3>([&](GameLuaBehaviour_3& b) {
    // The class comes from the packed module, and its New makes the object that the relays are
    // sent to. The records of data and longObj reach its functions together as b.luaData, under
    // their own keys.
    b.AwakeStartLuaSrcName = "klass";
    b.isLuaHaveLifeCycle = true;
    b.isUpdate = true;
    b.data = {{"title", &title}};
    b.longObj = {{"lives", 3}};
  });
  // The object exists right after activation, before any frame has run.
  EXPECT_TRUE(b.curLuaTable);
  StepFrame();
  auto& other = platform::SceneObject::Create("Other");
  auto& self = static_cast<platform::Behaviour&>(b);
  self.OnTriggerEnter(other.Transform());
  self.OnTriggerExit(other.Transform());
  // A contact made by hand. The normal's y is a float, so Lua prints it as 1.0, while lives is an
  // integer and prints as 3.
  platform::Collision hit;
  hit.collider = &other.Transform();
  hit.normal = {0, 1, 0};
  self.OnCollisionEnter2D(hit);
  // Awake and OnEnable come from activation, Start and Update from the single frame, and the rest
  // from the direct calls in their order.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake Title (platform::SceneObject) 3", "OnEnable", "Start", "Update",
                                               "OnTriggerEnter Other", "OnTriggerExit Other",
                                               "OnCollisionEnter2D Other 1.0"}));
}

TEST_F(LuaBehaviourTest, ThirdGenerationWarnsWhenItHasNoObject) {
  hrx::test::LogCapture log;
  // Without a class name there is nothing to make an object from; the behaviour warns once and
  // stays without a table.
  auto& unnamed = Make<GameLuaBehaviour_3>([](GameLuaBehaviour_3& b) { b.isLuaHaveLifeCycle = true; });
  EXPECT_EQ(log.Count("AwakeStartLuaSrcName is string.Empty", platform::LogType::kWarning), 1);
  auto& number = Make<GameLuaBehaviour_3>([](GameLuaBehaviour_3& b) {
    // This module loads and its New runs, but it returns 5. With isUpdate set and a frame stepped,
    // no relay may try to use that number as an object.
    b.AwakeStartLuaSrcName = "numberclass";
    b.isLuaHaveLifeCycle = true;
    b.isUpdate = true;
  });
  StepFrame();
  EXPECT_FALSE(unnamed.curLuaTable);
  EXPECT_FALSE(number.curLuaTable) << "a number is no table";
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no relay without an object";
}

}  // namespace
