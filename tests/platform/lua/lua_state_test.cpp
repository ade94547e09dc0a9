/*
 * Exercises the Lua embedding from both sides: C++ runs chunks and reads their results and globals
 * as Values, while scripts reach C++ objects, types and callbacks. Lua errors arrive in C++ as
 * LuaError, and the state must stay usable after them. Handles that C++ holds may outlive their
 * state and then turn inert. Each test makes its own LuaState, so no globals carry over from one
 * to the next; the static fields of Settings do, and their test sets them first.
 */
#include "platform/lua/lua_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

using platform::LuaError;
using platform::LuaFunction;
using platform::LuaState;
using platform::LuaTable;
using platform::Value;
using platform::ValueList;

// A behaviour that Lua reaches through its one description.
class Probe : public platform::Behaviour {
  HRX_OBJECT(Probe, platform::Behaviour, "test::Probe")

 public:
  // Scripts see the members named here and no others: writing an undescribed one raises an error.
  static void Describe(platform::Type<Probe>& type) {
    type.Field("count", &Probe::count).Field("label", &Probe::label).Field("position", &Probe::position);
    // The object comes separately from the arguments, so probe:Add(3) arrives with 3 as args[0].
    // Lua integers cross as 64-bit values, hence the narrowing to int.
    type.Method("Add", [](Probe& self, std::span<const Value> args) {
      self.count += static_cast<int>(args[0].As<std::int64_t>());
      return Value(self.count);
    });
  }
  int count = 0;
  std::string label = "probe";
  platform::Vector3 position{1, 2, 3};
};
HRX_REGISTER(Probe);

// A type with class-wide members: a setting Lua may set, one it may only read, and an operation.
class Settings : public platform::Object {
  // The quoted name is also what tostring gives for the type in Lua.
  HRX_OBJECT(Settings, platform::Object, "test::Settings")

 public:
  static void Describe(platform::Type<Settings>& type) {
    // A property described with just a getter is read-only: a script that assigns to version gets
    // a LuaError, while the two fields can be set.
    type.StaticField("loud", &loud)
        .StaticField("volume", &volume)
        .StaticProperty("version", [] { return Value(std::int64_t{3}); })
        .StaticMethod("Twice", [](std::span<const Value> args) { return Value(args[0].As<std::int64_t>() * 2); });
  }
  static inline bool loud = false;
  static inline float volume = 1;
};
HRX_REGISTER(Settings);

class LuaStateTest : public hrx::test::ClientTest {};

TEST_F(LuaStateTest, ChunksReturnTheirResultsAndGlobalsReadByDottedPath) {
  LuaState lua;
  const ValueList results =
      lua.DoString("config = { game = { level = 3, name = 'tap' } } return 1, 2.5, 'x', nil, true");
  // The nil in fourth place still counts. It arrives as an empty Value, and true keeps index 4.
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0], Value(std::int64_t{1}));
  EXPECT_EQ(results[1], Value(2.5));
  EXPECT_EQ(results[2], Value("x"));
  EXPECT_TRUE(results[3].IsEmpty());
  EXPECT_EQ(results[4], Value(true));
  EXPECT_EQ(lua.Global().Get("config.game.level"), Value(std::int64_t{3}));
  EXPECT_EQ(lua.Global().Get("config.game.name"), Value("tap"));
  // A path that breaks off part of the way gives an empty Value instead of an error, so callers
  // can probe for deep settings in one call.
  EXPECT_TRUE(lua.Global().Get("config.missing.deeper").IsEmpty());
  EXPECT_TRUE(lua.Global().Get("config.game.name.len").IsEmpty()) << "a text is no table to walk into";
}

TEST_F(LuaStateTest, AnErrorCarriesItsMessageAndTracebackAndLeavesTheStateUsable) {
  LuaState lua;
  lua.DoString("function inner() error('broken level') end function outer() inner() end");
  try {
    // The error is raised two Lua calls deep, so the traceback has to name both inner and outer.
    lua.Global().GetFunction("outer")();
    FAIL() << "the error did not reach C++";
  } catch (const LuaError& e) {
    EXPECT_NE(e.Message().find("broken level"), std::string::npos) << e.Message();
    EXPECT_NE(e.Traceback().find("inner"), std::string::npos) << e.Traceback();
    EXPECT_NE(e.Traceback().find("outer"), std::string::npos) << e.Traceback();
  }
  EXPECT_THROW(lua.DoString("this is not lua"), LuaError);
  // Precompiled Lua chunks begin with these four bytes, an escape character followed by "Lua".
  EXPECT_THROW(lua.DoString("\x1bLua"), LuaError) << "binary chunks are refused";
  EXPECT_EQ(lua.DoString("return 40 + 2").at(0), Value(std::int64_t{42}));
}

// A C++ destructor between two Lua frames runs when the error passes it.
TEST_F(LuaStateTest, AnErrorUnwindsCppFramesBetweenLuaCalls) {
  LuaState lua;
  auto guard = std::make_shared<int>(0);
  std::weak_ptr<int> watch = guard;
  // The shared pointer moves into the callback, which leaves the callback as its only owner and
  // the weak pointer as an observer. The callback then calls back into Lua, so the error has to
  // pass through this C++ frame on its way out to DoString.
  lua.Global().Set("host", platform::ValueCallback::Make([holder = std::move(guard)](std::span<const Value> args) {
                     auto inner = holder;  // a local that must be released by the unwinding
                     return Value(LuaFunction::From(args[0]).Call().at(0));
                   }));
  EXPECT_THROW(lua.DoString("host(function() error('deep') end)"), LuaError);
  lua.Global().Set("host", Value());
  // Clearing the global merely makes the callback unreachable; a full collection is needed before
  // Lua lets go of it and of the pointer it captured.
  lua.FullCollect();
  // Had the error skipped the destructor of inner, its share would keep the count at one and the
  // pointer would not expire.
  EXPECT_TRUE(watch.expired());
}

TEST_F(LuaStateTest, LoadersServeRequireInOrderAndNoFileIsSearched) {
  LuaState lua;
  std::vector<std::string> asked;
  // Returning nullopt means that this loader does not have the module, and the next one is asked.
  // The order of AddLoader is the order of asking.
  lua.AddLoader([&](std::string& name) -> std::optional<platform::Bytes> {
    asked.push_back("first:" + name);
    return std::nullopt;
  });
  lua.AddLoader([&](std::string& name) -> std::optional<platform::Bytes> {
    asked.push_back("second:" + name);
    if (name != "game.rules") return std::nullopt;
    const std::string code = "return { lives = 3 }";
    return platform::Bytes(code.begin(), code.end());
  });
  EXPECT_EQ(lua.DoString("return require('game.rules').lives").at(0), Value(std::int64_t{3}));
  // The second require is answered from the modules already loaded, so neither loader is asked
  // again.
  EXPECT_EQ(lua.DoString("return require('game.rules').lives").at(0), Value(std::int64_t{3}));
  EXPECT_EQ(asked, (std::vector<std::string>{"first:game.rules", "second:game.rules"})) << "required once";
  try {
    lua.DoString("require('os_files')");
    FAIL();
  } catch (const LuaError& e) {
    EXPECT_NE(e.Message().find("no loader has the module 'os_files'"), std::string::npos) << e.Message();
    // Lua's standard search lists the file paths it tried in this message, so a ".lua" in it would
    // show that the disk was searched.
    EXPECT_EQ(e.Message().find(".lua"), std::string::npos) << "no file path was tried: " << e.Message();
  }
}

TEST_F(LuaStateTest, ScriptsReachNoFileProcessOrNativeLibrary) {
  LuaState lua;
  const auto results = lua.DoString(
      "return io, debug, os.execute, os.remove, os.getenv, dofile, loadfile, package.loadlib, type(os.time()), "
      "string.format('%d', 7), math.floor(2.5), utf8.char(72), type(coroutine.create(print))");
  ASSERT_EQ(results.size(), 13u);
  // The first eight results, io up to package.loadlib, must be nil. The five after them show that
  // ordinary library functions still work.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_TRUE(results[i].IsEmpty()) << i;
  EXPECT_EQ(results[8], Value("number"));
  EXPECT_EQ(results[9], Value("7"));
  EXPECT_EQ(results[12], Value("thread"));
  // load takes source text only: a crafted binary chunk could reach past the sandbox.
  const auto loaded = lua.DoString(
      "local f, err = load(string.dump(function() return 1 end)) "
      "return f == nil, err, load('return 2')(), load('return x', 'c', 't', { x = 3 })(), "
      "load('return 4', 'c', 'b')()");
  ASSERT_EQ(loaded.size(), 5u);
  // load reports a refused chunk by returning nil and a message, as it does for a syntax error,
  // instead of raising.
  EXPECT_EQ(loaded[0], Value(true));
  EXPECT_NE(loaded[1].As<std::string>().find("binary"), std::string::npos) << loaded[1].As<std::string>();
  EXPECT_EQ(loaded[2], Value(std::int64_t{2}));
  // The fourth argument of load is the chunk's environment, so x is found in the given table and
  // not among the globals.
  EXPECT_EQ(loaded[3], Value(std::int64_t{3}));
  EXPECT_EQ(loaded[4], Value(std::int64_t{4})) << "a text chunk loads whatever mode is asked";
}

TEST_F(LuaStateTest, ObjectsReadAndWriteTheirDescribedMembersAndReadAsAbsentOnceDestroyed) {
  LuaState lua;
  auto& object = platform::SceneObject::Create("Holder");
  auto& probe = object.AddComponent<Probe>();
  // Lua is given the object's id and not a pointer, which lets later accesses notice that the
  // object has been destroyed.
  lua.Global().Set("probe", Value(probe.Id()));
  // The count is set to 4 and Add(3) then works on the same C++ object, so both the field and the
  // returned result are 7.
  lua.DoString("probe.count = 4 probe.label = probe.label .. '!' result = probe:Add(3) pos = probe.position");
  EXPECT_EQ(probe.count, 7);
  EXPECT_EQ(probe.label, "probe!");
  EXPECT_EQ(lua.Global().Get("result"), Value(std::int64_t{7}));
  EXPECT_EQ(lua.Global().Get("pos"), Value(platform::Vector3(1, 2, 3)));
  EXPECT_EQ(lua.DoString("return probe == probe, IsAlive(probe)"), (ValueList{Value(true), Value(true)}));
  lua.DoString("probe.position = Vector3(4, 5, 6)");
  EXPECT_EQ(probe.position, platform::Vector3(4, 5, 6));
  EXPECT_THROW(lua.DoString("probe.nothing = 1"), LuaError);

  platform::SceneObject::Destroy(&object);
  // Once the object is destroyed, reads give nil and IsAlive gives false, but a write raises an
  // error, so a store to a dead object is not lost silently.
  EXPECT_EQ(lua.DoString("return probe.count, probe.Add, IsAlive(probe)"), (ValueList{Value(), Value(), Value(false)}));
  EXPECT_THROW(lua.DoString("probe.count = 1"), LuaError);
  lua.Global().Set("again", Value(probe.Id()));
  EXPECT_TRUE(lua.Global().Get("again").IsEmpty()) << "a dead handle enters Lua as nil";
}

TEST_F(LuaStateTest, ATypeReadsAndSetsItsClassWideMembers) {
  Settings::loud = false;
  Settings::volume = 1;
  LuaState lua;
  lua.Global().Set("Settings", lua.TypeValue(platform::TypeOf<Settings>()));
  lua.DoString("Settings.loud = true Settings.volume = 0.25");
  EXPECT_TRUE(Settings::loud);
  EXPECT_FLOAT_EQ(Settings::volume, 0.25f);
  // Twice is called with a dot because it belongs to the type and takes no object. Reading an
  // unknown member gives nil, whereas writing one raises an error.
  EXPECT_EQ(lua.DoString("return Settings.loud, Settings.version, Settings.Twice(21), Settings.nothing"),
            (ValueList{Value(true), Value(std::int64_t{3}), Value(std::int64_t{42}), Value()}));
  EXPECT_EQ(lua.DoString("return tostring(Settings)"), ValueList{Value(std::string("test::Settings"))});
  EXPECT_THROW(lua.DoString("Settings.version = 4"), LuaError) << "a read-only one";
  EXPECT_THROW(lua.DoString("Settings.nothing = 1"), LuaError);
  EXPECT_THROW(lua.DoString("Settings.loud = 'very'"), LuaError) << "a value of another kind";
  // The refused assignment must leave the earlier value in place.
  EXPECT_TRUE(Settings::loud);
  EXPECT_FALSE(platform::TypeOf<Probe>().FindStaticProperty("loud")) << "members of one type only";
}

TEST_F(LuaStateTest, TablesAndFunctionsHeldByCppTurnInertWhenTheStateCloses) {
  // Declared outside the block so that they outlive the state they refer to.
  LuaTable table;
  LuaFunction function;
  {
    LuaState lua;
    lua.DoString("t = { 1, 2 } function f() return 'called' end");
    table = lua.Global().GetTable("t");
    function = lua.Global().GetFunction("f");
    EXPECT_TRUE(table);
    EXPECT_EQ(function().at(0), Value("called"));
  }
  EXPECT_FALSE(table);
  EXPECT_FALSE(function);
  // A read from an inert table gives an empty Value, but a call has no sensible empty result and
  // throws.
  EXPECT_TRUE(table.Get("1").IsEmpty());
  EXPECT_THROW(function(), platform::MissingObject);
}

TEST_F(LuaStateTest, APreparedCallPassesEachOfItsArgumentsInOrderAndTurnsInertWithItsState) {
  // Held by pointer so that the state can be closed in mid-test while the prepared call lives on.
  auto lua = std::make_unique<LuaState>();
  // The script records the number of arguments and their order in one text, so "a" and "b" give
  // "2:a,b".
  lua->DoString("seen = '' function f(...) local n = select('#', ...) seen = n .. ':' .. table.concat({...}, ',') end");
  const LuaFunction f = lua->Global().GetFunction("f");
  // Up to the inline references and past them.
  const std::vector<std::pair<ValueList, std::string>> cases = {
      {{}, "0:"},
      {{Value(std::int64_t{7})}, "1:7"},
      {{Value("a"), Value("b")}, "2:a,b"},
      {{Value("a"), Value("b"), Value("c")}, "3:a,b,c"},
      {{Value(std::int64_t{1}), Value(std::int64_t{2}), Value(std::int64_t{3}), Value(std::int64_t{4}),
        Value(std::int64_t{5})},
       "5:1,2,3,4,5"},
  };
  for (const auto& [args, expected] : cases) {
    const platform::LuaPreparedCall call(f, args);
    call.Run();
    call.Run();  // again, with the same references
    EXPECT_EQ(lua->Global().Get("seen"), Value(expected));
  }
  const platform::LuaPreparedCall kept(f, ValueList{Value("x"), Value("y"), Value("z")});
  lua.reset();
  // Closing the state makes the prepared call test false, and running it throws instead of
  // touching the closed state.
  EXPECT_FALSE(kept);
  EXPECT_THROW(kept.Run(), platform::MissingObject);
}

TEST_F(LuaStateTest, ListsMapsAndCallbacksCross) {
  LuaState lua;
  platform::ValueMap map;
  map.entries.emplace_back("a", Value(std::int64_t{1}));
  map.entries.emplace_back("list", Value(ValueList{Value("x"), Value("y")}));
  lua.Global().Set("m", Value(map));
  // Lists are indexed from one in Lua, so m.list[2] is the second item, "y".
  EXPECT_EQ(lua.DoString("return m.a, m.list[2], #m.list"),
            (ValueList{Value(std::int64_t{1}), Value("y"), Value(std::int64_t{2})}));
  int calls = 0;
  lua.Global().Set("cb", platform::ValueCallback::Make([&](std::span<const Value> args) {
                     ++calls;
                     return Value(static_cast<std::int64_t>(args.size()));
                   }));
  // The trailing nil is passed on as an argument of its own, so the callback sees three.
  EXPECT_EQ(lua.DoString("return cb(1, 'two', nil)").at(0), Value(std::int64_t{3}));
  EXPECT_EQ(calls, 1);
  lua.DoString("function twice(f) return f(), f() end");
  // The callback is read back out of Lua and handed in again as an argument. twice calls it two
  // times, which takes the counter from 1 to 3.
  const auto results = lua.Global().GetFunction("twice")(lua.Global().Get("cb"));
  EXPECT_EQ(results.size(), 2u);
  EXPECT_EQ(calls, 3);
}

}  // namespace

namespace {

// A look-up or a store that runs a metamethod runs it under protection: content's error reaches C++ as a LuaError
// and the state goes on (an unprotected Lua error would end the process).
TEST_F(LuaStateTest, AMetamethodErrorInALookUpOrStoreIsALuaError) {
  LuaState lua;
  // strict holds no members itself, so every look-up in it falls through to __index and every
  // store to __newindex, and both raise. holder is a plain table around it, for paths that reach
  // strict at their second step.
  lua.DoString(R"(
    strict = setmetatable({}, {
      __index = function(_, key) error('no member ' .. key) end,
      __newindex = function(_, key) error('read-only ' .. key) end,
    })
    holder = { strict = strict, cb = nil }
  )");
  const LuaTable globals = lua.Global();
  try {
    // The walk passes holder and strict normally; the last step, Update, is the one that runs the
    // metamethod.
    globals.Get("holder.strict.Update");
    FAIL() << "the __index error did not reach C++";
  } catch (const LuaError& e) {
    EXPECT_NE(e.Message().find("no member Update"), std::string::npos) << e.Message();
  }
  EXPECT_THROW(globals.GetFunction("strict.OnEnable"), LuaError);
  EXPECT_THROW(globals.GetTable("strict").Set("x", Value(1)), LuaError);
  // A missing member of a plain table is still an empty Value; an error comes from the metamethod,
  // not from absence.
  EXPECT_TRUE(globals.Get("holder.missing").IsEmpty());
  globals.GetTable("holder").Set("level", Value(std::int64_t{4}));
  EXPECT_EQ(globals.Get("holder.level"), Value(std::int64_t{4}));
  EXPECT_EQ(lua.DoString("return 1 + 1").at(0), Value(std::int64_t{2}));
}

}  // namespace
