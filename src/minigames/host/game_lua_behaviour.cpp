/*
 * Exposes the editor-set fields of the Lua-bound components to the type system, turns them into
 * name maps at creation and passes engine moments on to Lua. A moment ends in Relay, RelayFrame or
 * RelayContact, or in GameLuaBehaviour_New in CallLuaTableFunction, which gets a function through
 * Find and runs it through Invoke, where Lua errors are logged. Static-mode functions come from
 * luaTable, the globals taken in OnCreate; table-mode ones come from curLuaTable, so those relays
 * do nothing until a table is there. GameLuaBehaviour and GameLuaBehaviour_3 keep frame calls
 * prepared with their arguments, and BindLuaTable drops them because they hold the old table.
 */
#include "minigames/host/game_lua_behaviour.h"

#include "minigames/base/lua_state_manager.h"
#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace mq {

HRX_REGISTER(LuaBehaviourBase);
HRX_REGISTER(GameLuaBehaviour);
HRX_REGISTER(GameLuaBehaviour_New);
HRX_REGISTER(GameLuaBehaviour_3);

namespace {

// The moment's name is appended as it is, so "Start" is looked up as the global
// "Mq_Perfect_Base_Start".
constexpr const char* kStaticPrefix = "Mq_Perfect_Base_";
constexpr const char* kStaticPrefixNew = "Mq_Perfect_Base_New_";

// GameLuaBehaviour_New sorts its moments with this: a name listed here is gated by
// isLuaHaveLifeCycle and kept in the lifeCycleFun maps. The comparison is exact, case included.
bool IsLifeCycle(const std::string& name) {
  return name == "Start" || name == "OnEnable" || name == "OnDisable" || name == "OnDestroy" || name == "Awake";
}

// Without a manager the result is an empty table. The components take it once, in OnCreate, so a
// manager that appears later is not picked up by a component already created.
platform::LuaTable GlobalsOfTheLuaState() {
  auto* manager = MiniGameBase::LuaStateManager::Instance();
  return manager ? manager->Global() : platform::LuaTable();
}

platform::Value TableValue(const platform::LuaTable& table) { return table.AsValue(); }

void WarnMissing(const std::string& moment) { platform::Console::Warning("luaTable未实现" + moment + "函数"); }

}  // namespace

// ---- shared ----

void LuaBehaviourBase::Describe(platform::Type<LuaBehaviourBase>& type) {
  type.Field("AwakeStartLuaSrcName", &LuaBehaviourBase::AwakeStartLuaSrcName)
      .Field("isLuaHaveLifeCycle", &LuaBehaviourBase::isLuaHaveLifeCycle)
      .Field("isUpdate", &LuaBehaviourBase::isUpdate)
      .Field("isFixedUpdate", &LuaBehaviourBase::isFixedUpdate)
      .Field("isLateUpdate", &LuaBehaviourBase::isLateUpdate)
      .Method("BindLuaTable",
              [](LuaBehaviourBase& self, std::span<const platform::Value> args) {
                // A script may call this with no argument; that binds an empty value, which leaves
                // the component without a table.
                self.BindLuaTable(args.empty() ? platform::Value() : args[0]);
                return platform::Value();
              })
      .Method("GetBindLuaTable",
              [](LuaBehaviourBase& self, std::span<const platform::Value>) { return TableValue(self.curLuaTable); })
      .Method("CallLuaFunction", [](LuaBehaviourBase& self, std::span<const platform::Value> args) {
        self.CallLuaFunction(args.empty() ? std::string() : args[0].As<std::string>());
        return platform::Value();
      });
}

void LuaBehaviourBase::BindLuaTable(const platform::Value& table) {
  curLuaTable = platform::LuaTable::From(table);
  ForgetPreparedCalls();  // the frame relays' functions stay; their calls take the new table
  // An enable that came before the table was bound found no table and returned silently, so the
  // first bind makes up for it. On an inactive object nothing is replayed, as the ordinary
  // OnEnable relay will follow on activation.
  if (isCarryEnableFunDone) return;
  // Set before the relay runs, so an OnEnable function that binds a table again does not set off a
  // second replay.
  isCarryEnableFunDone = true;
  if (Owner().ActiveSelf()) Relay("OnEnable");
}

// True means that there was a function to call, not that it succeeded: a call that raised an error
// is logged and still returns true. Callers can therefore use false to warn about a missing
// function without also warning about a failing one.
bool LuaBehaviourBase::Invoke(const platform::LuaFunction& function, std::initializer_list<platform::Value> args) {
  if (!function) return false;
  try {
    function.Call(std::span<const platform::Value>(args.begin(), args.size()));
  } catch (const platform::LuaError& e) {
    platform::Console::Error(e.Message() + "\n" + e.Traceback());
  } catch (const platform::MissingObject& e) {
    platform::Console::Error(std::string("A Lua relay found its state closed: ") + e.what());
  }
  return true;
}

// Has no test for an empty call, so the caller must pass a prepared one; both RelayFrame methods
// check or build it first.
void LuaBehaviourBase::Invoke(const platform::LuaPreparedCall& call) {
  try {
    call.Run();
  } catch (const platform::LuaError& e) {
    platform::Console::Error(e.Message() + "\n" + e.Traceback());
  } catch (const platform::MissingObject& e) {
    platform::Console::Error(std::string("A Lua relay found its state closed: ") + e.what());
  }
}

// A lookup that raises an error looks to the caller just like a missing function: the error is
// logged here and an empty function comes back, for which Invoke returns false.
platform::LuaFunction LuaBehaviourBase::Find(const platform::LuaTable& table, const std::string& path) {
  try {
    return table.GetFunction(path);
  } catch (const platform::LuaError& e) {
    platform::Console::Error(e.Message() + "\n" + e.Traceback());
  }
  return {};
}

// Lua gets a collision as a map with the two colliders given by id. Trigger contacts do not pass
// through here: their relay hands over the other component's id itself, so the two kinds of
// contact function receive different shapes.
platform::Value LuaBehaviourBase::ContactValue(const platform::Collision& collision) {
  platform::ValueMap map;
  map.entries.emplace_back("collider", platform::Value(collision.collider.Id()));
  map.entries.emplace_back("ownCollider", platform::Value(collision.ownCollider.Id()));
  map.entries.emplace_back("point", platform::Value(collision.point));
  map.entries.emplace_back("normal", platform::Value(collision.normal));
  map.entries.emplace_back("relativeVelocity", platform::Value(collision.relativeVelocity));
  return map;
}

// ---- first generation ----

void GameLuaBehaviour::Describe(platform::Type<GameLuaBehaviour>& type) {
  type.Field("isStaticType", &GameLuaBehaviour::isStaticType);
  DescribeKind(type, &GameLuaBehaviour::obj, "obj", "objAry", "objDic", "objDicAry");
  DescribeKind(type, &GameLuaBehaviour::longObj, "longObj", "longObjAry", "longObjDic", "longObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::stringObj, "stringObj", "stringObjAry", "stringObjDic", "stringObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::doubleObj, "doubleObj", "doubleObjAry", "doubleObjDic", "doubleObjDicAry");
  // The fourth name here, as for DropdownObj below, ends in "AryDicAry" where the other kinds have
  // "DicAry". Lua reads the fields by these names, so evening out the spelling would break scripts
  // that use them.
  DescribeKind(type, &GameLuaBehaviour::animatorObj, "animatorObj", "animatorObjAry", "animatorObjDic",
               "animatorObjAryDicAry");
  DescribeKind(type, &GameLuaBehaviour::DropdownObj, "DropdownObj", "DropdownObjAry", "DropdownObjDic",
               "DropdownObjAryDicAry");
  DescribeKind(type, &GameLuaBehaviour::spriteObj, "spriteObj", "spriteObjAry", "spriteObjDic", "spriteObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::Texture2DObj, "Texture2DObj", "Texture2DObjAry", "Texture2DObjDic",
               "Texture2DObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::TextureObj, "TextureObj", "TextureObjAry", "TextureObjDic", "TextureObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::MaterialObj, "MaterialObj", "MaterialObjAry", "MaterialObjDic",
               "MaterialObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::imageObj, "imageObj", "imageObjAry", "imageObjDic", "imageObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::TextObj, "TextObj", "TextObjAry", "TextObjDic", "TextObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::TextAssetObj, "TextAssetObj", "TextAssetObjAry", "TextAssetObjDic",
               "TextAssetObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::SliderObj, "SliderObj", "SliderObjAry", "SliderObjDic", "SliderObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::GameLuaBehaviourObj, "GameLuaBehaviourObj", "GameLuaBehaviourObjAry",
               "GameLuaBehaviourObjDic", "GameLuaBehaviourObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::GameObjectObj, "GameObjectObj", "GameObjectObjAry", "GameObjectObjDic",
               "GameObjectObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::TransformObj, "TransformObj", "TransformObjAry", "TransformObjDic",
               "TransformObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::AudioClipObj, "AudioClipObj", "AudioClipObjAry", "AudioClipObjDic",
               "AudioClipObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::RawImageObj, "RawImageObj", "RawImageObjAry", "RawImageObjDic",
               "RawImageObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::ButtonObj, "ButtonObj", "ButtonObjAry", "ButtonObjDic", "ButtonObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::ToggleObj, "ToggleObj", "ToggleObjAry", "ToggleObjDic", "ToggleObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::InputFieldObj, "InputFieldObj", "InputFieldObjAry", "InputFieldObjDic",
               "InputFieldObjDicAry");
  DescribeKind(type, &GameLuaBehaviour::AnimationCurveObj, "AnimationCurveObj", "AnimationCurveObjAry",
               "AnimationCurveObjDic", "AnimationCurveObjDicAry");
  type.Field("TweenAnimationObj", &GameLuaBehaviour::TweenAnimationObj)
      .Field("TweenAnimationObjAry", &GameLuaBehaviour::TweenAnimationObjAry);
}

void GameLuaBehaviour::BuildMaps() {
  // The order in which the maps are made: a repeated name leaves the maps after it absent.
  try {
    // A name repeated in stringObj, for example, leaves the maps of obj and longObj built and
    // those from doubleObj onward unbuilt. One warning is logged and the component carries on.
    obj.Build();
    longObj.Build();
    stringObj.Build();
    doubleObj.Build();
    animatorObj.Build();
    DropdownObj.Build();
    spriteObj.Build();
    Texture2DObj.Build();
    TextureObj.Build();
    MaterialObj.Build();
    imageObj.Build();
    TextObj.Build();
    TextAssetObj.Build();
    SliderObj.Build();
    GameLuaBehaviourObj.Build();
    GameObjectObj.Build();
    TransformObj.Build();
    AudioClipObj.Build();
    RawImageObj.Build();
    ButtonObj.Build();
    ToggleObj.Build();
    InputFieldObj.Build();
    AnimationCurveObj.Build();
  } catch (const platform::Error& e) {
    platform::Console::Warning(e.what());
  }
}

void GameLuaBehaviour::OnCreate() {
  // The maps are built once per component, but the globals below are taken whenever this runs.
  if (!isInit) BuildMaps();
  isInit = true;
  luaTable = GlobalsOfTheLuaState();
}

// Looks the function up anew on each call and warns when there is none. For "Start", static mode
// calls the global Mq_Perfect_Base_Start(component), while table mode calls the table's
// Start(table, component), which matches a Lua method declared with a colon.
void GameLuaBehaviour::Relay(const std::string& moment) {
  if (!isLuaHaveLifeCycle) return;
  if (isStaticType) {
    if (!Invoke(Find(luaTable, kStaticPrefix + moment), {Self()})) WarnMissing(moment);
    return;
  }
  if (!curLuaTable) return;
  if (!Invoke(Find(curLuaTable, moment), {TableValue(curLuaTable), Self()})) WarnMissing(moment);
}

// Contacts are not gated by isLuaHaveLifeCycle, and a missing function passes without a warning,
// since a script need not handle contacts. In table mode the contact takes the place that the
// component has in Relay.
void GameLuaBehaviour::RelayContact(const std::string& moment, const platform::Value& contact) {
  if (isStaticType) {
    Invoke(Find(luaTable, kStaticPrefix + moment), {Self(), contact});
  } else if (curLuaTable) {
    Invoke(Find(curLuaTable, moment), {TableValue(curLuaTable), contact});
  }
}

// The function once found is kept; until then it is looked up on every frame.
void GameLuaBehaviour::RelayFrame(const char* moment, platform::LuaFunction& staticCache,
                                  platform::LuaFunction& tableCache, platform::LuaPreparedCall& prepared) {
  // Once a call is prepared, neither the mode nor the table is looked at again until
  // ForgetPreparedCalls empties it. This is the path that nearly all frames take, with no lookup
  // and no argument building.
  if (prepared.IsPrepared()) {
    Invoke(prepared);
    return;
  }
  if (isStaticType) {
    // The prefix is made a std::string first because moment is a plain char pointer here, and two
    // pointers cannot be added.
    if (!staticCache) staticCache = Find(luaTable, std::string(kStaticPrefix) + moment);
    // Returns without a warning, unlike Relay; a warning here would repeat on every frame.
    if (!staticCache) return;
    const platform::Value args[] = {Self()};
    prepared = platform::LuaPreparedCall(staticCache, args);
  } else {
    if (!curLuaTable) return;
    if (!tableCache) tableCache = Find(curLuaTable, moment);
    if (!tableCache) return;
    // The table becomes part of the prepared call, which is why binding another table has to
    // discard the call.
    const platform::Value args[] = {TableValue(curLuaTable), Self()};
    prepared = platform::LuaPreparedCall(tableCache, args);
  }
  Invoke(prepared);
}

void GameLuaBehaviour::OnEnable() { Relay("OnEnable"); }
void GameLuaBehaviour::OnFirstFrame() { Relay("Start"); }
void GameLuaBehaviour::OnDisable() { Relay("OnDisable"); }
void GameLuaBehaviour::OnDestroy() { Relay("OnDestroy"); }

// The switch is read on every frame, so it can be turned off and on while running; the prepared
// call survives the pause.
void GameLuaBehaviour::OnFrame() {
  if (isUpdate) RelayFrame("Update", fun_update, fun_update_1, updateCall_);
}
void GameLuaBehaviour::OnFixedStep() {
  if (isFixedUpdate) RelayFrame("FixedUpdate", fun_fixedupdate, fun_fixedupdate_1, fixedUpdateCall_);
}
void GameLuaBehaviour::OnLateFrame() {
  if (isLateUpdate) RelayFrame("LateUpdate", fun_lateupdate, fun_lateupdate_1, lateUpdateCall_);
}

// A call by name asks none of the life-cycle or frame switches. In static mode the function is
// sought inside a global table named by AwakeStartLuaSrcName: with "Shop" there and name "Open",
// the path is "Shop.Open", without the relay prefix.
void GameLuaBehaviour::CallLuaFunction(const std::string& name) {
  if (isStaticType) {
    if (!Invoke(Find(luaTable, AwakeStartLuaSrcName + "." + name), {Self()})) platform::Console::Warning("luaTable未实现函数:" + name);
    return;
  }
  if (!curLuaTable) return;
  if (!Invoke(Find(curLuaTable, name), {TableValue(curLuaTable), Self()})) {
    platform::Console::Warning("luaTable未实现函数:" + name);
  }
}

// ---- second generation ----

namespace {

void DescribeData(auto& type, auto dataMember) {
  type.Field("data", dataMember);
}

std::map<std::string, platform::Handle<platform::Object>> DictOf(const std::vector<GameLuaObjectData>& data) {
  std::map<std::string, platform::Handle<platform::Object>> dict;
  for (const auto& record : data) dict.emplace(record.key, record.gameObject);  // the first record of a key wins
  return dict;
}

// A null object becomes an empty value, so scripts can test the result of Get for a missing key.
platform::Value GetValue(platform::Object* found) { return found ? platform::Value(found->Id()) : platform::Value(); }

}  // namespace

void GameLuaBehaviour_New::Describe(platform::Type<GameLuaBehaviour_New>& type) {
  type.Field("isStaticType", &GameLuaBehaviour_New::isStaticType);
  DescribeData(type, &GameLuaBehaviour_New::data);
  type.Field("dict", &GameLuaBehaviour_New::dict)
      .Method("Get", [](GameLuaBehaviour_New& self, std::span<const platform::Value> args) {
        return GetValue(args.empty() ? nullptr : self.Get(args[0].As<std::string>()));
      });
  // objDic is described by hand because it is optional: before OnCreate has filled it, reading
  // gives an empty value instead of an empty map.
  platform::FieldInfo objDic;
  objDic.name = "objDic";
  objDic.kind = platform::FieldKind::kMap;
  objDic.get = [](const void* self) {
    const auto& made = static_cast<const GameLuaBehaviour_New*>(self)->objDic;
    using Traits = platform::ValueTraits<std::map<std::string, platform::Handle<platform::Object>>>;
    return made ? Traits::To(*made) : platform::Value();
  };
  // Copying a component leaves this map alone; the copy makes its own from its data records in
  // OnCreate.
  objDic.copy = [](const void*, void*, const platform::RefRemap&) {};
  type.Info().fields.push_back(std::move(objDic));
}

// An unknown key gives null. The typed Get in the header casts this result dynamically, so there
// an object of another type gives null as well.
platform::Object* GameLuaBehaviour_New::Get(const std::string& key) const {
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : it->second.Get();
}

void GameLuaBehaviour_New::OnCreate() {
  dict = DictOf(data);
  objDic = dict;  // the records' first object of each key, as Get answers
  for (const char* name : {"Start", "OnEnable", "OnDisable", "OnDestroy"}) {
    // Naming the key is enough to insert an empty function, which PureCallLuaFunction fills on
    // first use. A name left out here would be inserted there in the same way.
    lifeCycleFun[name];
    lifeCycleFun_1[name];
  }
  for (const char* name : {"Update", "FixedUpdate", "LateUpdate"}) {
    updateFun[name];
    updateFun_1[name];
  }
  isInit = true;
  luaTable = GlobalsOfTheLuaState();
}

// Sorts a moment into three groups: life-cycle names need isLuaHaveLifeCycle, frame names need
// their own switch, and anything else is taken as a contact and needs no switch. The contact value
// is passed on in the last group alone, and its function is looked up on each call.
void GameLuaBehaviour_New::CallLuaTableFunction(const std::string& name, const platform::Value& contact) {
  if (IsLifeCycle(name)) {
    if (isLuaHaveLifeCycle) PureCallLuaFunction(name);
    return;
  }
  if (name == "Update" || name == "FixedUpdate" || name == "LateUpdate") {
    // The name is already known to be one of the three, so what is neither "Update" nor
    // "FixedUpdate" must be "LateUpdate".
    const bool flag = name == "Update" ? isUpdate : name == "FixedUpdate" ? isFixedUpdate : isLateUpdate;
    if (flag) PureCallLuaFunction(name);
    return;
  }
  if (isStaticType) {
    Invoke(Find(luaTable, kStaticPrefix + name), {Self(), contact});
  } else if (curLuaTable) {
    Invoke(Find(curLuaTable, name), {TableValue(curLuaTable), contact});
  }
}

void GameLuaBehaviour_New::PureCallLuaFunction(const std::string& name) {
  // The dispatcher lets through life-cycle and frame names only, so a name that is not life-cycle
  // is a frame one.
  const bool frame = !IsLifeCycle(name);
  if (isStaticType) {
    // Taken by reference so that the function found is stored in the map. Entries of a std::map
    // stay in place when others are added, so the reference holds even if the Lua function sets
    // off another moment.
    auto& cache = (frame ? updateFun : lifeCycleFun)[name];
    if (!cache) cache = Find(luaTable, kStaticPrefixNew + name);
    // If nothing was found, Invoke returns false and no warning is given; the entry stays empty
    // and the next call looks again.
    Invoke(cache, {Self()});
    return;
  }
  if (!curLuaTable) return;
  // The maps ending in _1 hold functions of the bound table and the others hold globals, so the
  // two modes never share an entry.
  auto& cache = (frame ? updateFun_1 : lifeCycleFun_1)[name];
  if (!cache) cache = Find(curLuaTable, name);
  Invoke(cache, {TableValue(curLuaTable), Self()});
}

// Not cached and, unlike in the other two generations, silent when the function is missing.
void GameLuaBehaviour_New::CallLuaFunction(const std::string& name) {
  if (isStaticType) {
    Invoke(Find(luaTable, AwakeStartLuaSrcName + "." + name), {Self()});
  } else if (curLuaTable) {
    Invoke(Find(curLuaTable, name), {TableValue(curLuaTable), Self()});
  }
}

// ---- third generation ----

void GameLuaBehaviour_3::Describe(platform::Type<GameLuaBehaviour_3>& type) {
  DescribeData(type, &GameLuaBehaviour_3::data);
  type.Field("dict", &GameLuaBehaviour_3::dict)
      .Field("objDic", &GameLuaBehaviour_3::objDic)
      .Field("longObj", &GameLuaBehaviour_3::longObj)
      .Field("stringObj", &GameLuaBehaviour_3::stringObj)
      .Field("doubleObj", &GameLuaBehaviour_3::doubleObj)
      .Field("longObjDic", &GameLuaBehaviour_3::longObjDic)
      .Field("stringObjDic", &GameLuaBehaviour_3::stringObjDic)
      .Field("doubleObjDic", &GameLuaBehaviour_3::doubleObjDic)
      .Method("Get", [](GameLuaBehaviour_3& self, std::span<const platform::Value> args) {
        return GetValue(args.empty() ? nullptr : self.Get(args[0].As<std::string>()));
      });
  // luaData gets a hand-made description with a reader and a copy step that does nothing. A Lua
  // table is shared by reference, so a copied component must make its own in OnCreate instead of
  // taking this one.
  platform::FieldInfo luaData;
  luaData.name = "luaData";
  luaData.kind = platform::FieldKind::kOther;
  luaData.get = [](const void* self) { return static_cast<const GameLuaBehaviour_3*>(self)->luaData.AsValue(); };
  luaData.copy = [](const void*, void*, const platform::RefRemap&) {};
  type.Info().fields.push_back(std::move(luaData));
}

platform::Object* GameLuaBehaviour_3::Get(const std::string& key) const {
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : it->second.Get();
}

// The order matters: luaData is filled first, then the module's object is made, and Awake comes
// last, so that Awake finds both the bound table and the editor values ready.
void GameLuaBehaviour_3::OnCreate() {
  auto* manager = MiniGameBase::LuaStateManager::Instance();
  const auto& env = manager ? manager->GetLuaEnv() : nullptr;
  if (env) luaData = env->NewTable();
  dict = DictOf(data);
  if (!isInit) {
    try {
      for (const auto& [key, object] : dict) {
        objDic.emplace(key, object);
        // Objects and plain values share one Lua table. A key "hp" in data and a name "hp" in
        // longObj do not clash in the C++ maps, but luaData.hp ends up as the number because it is
        // set later.
        luaData.Set(key, object ? platform::Value(object.Id()) : platform::Value());
      }
      auto fill = [this](const auto& list, auto& map) {
        for (const auto& holder : list) {
          // Names must be unique within one list. With longObj named a, b, a, the first two are in
          // longObjDic and luaData, then the throw skips the rest along with stringObj and
          // doubleObj; objects set before stay.
          if (map.contains(holder.name)) {
            throw platform::DuplicateKey("An item with the same key has already been added. Key: " + holder.name);
          }
          map.emplace(holder.name, holder);
          // The traits are chosen by the value's own type, so one lambda serves integers, strings
          // and doubles.
          luaData.Set(holder.name, platform::ValueTraits<std::decay_t<decltype(holder.value)>>::To(holder.value));
        }
      };
      fill(longObj, longObjDic);
      fill(stringObj, stringObjDic);
      fill(doubleObj, doubleObjDic);
    } catch (const platform::Error& e) {
      platform::Console::Warning(e.what());
    }
    // Awake is among the names because this generation relays it itself at the end of creation.
    for (const char* name : {"Awake", "Start", "OnEnable", "OnDisable", "OnDestroy"}) lifeCycleFun[name];
  }
  isInit = true;
  luaTable = manager ? manager->Global() : platform::LuaTable();
  // Without a module name there is no Lua object, so the relays return early unless a table is
  // bound later through BindLuaTable.
  if (AwakeStartLuaSrcName.empty()) {
    platform::Console::Warning("AwakeStartLuaSrcName is string.Empty");
  } else if (manager) {
    // For the name "ui.Shop" the chunk reads: local class = require ('ui.Shop') return
    // class:New(). Lua loads a module once and keeps it, so components with the same name share
    // the module, while New() runs for each of them.
    const auto results =
        manager->SafeDoString(platform::Format("local class = require ('{0}') return class:New()", AwakeStartLuaSrcName));
    if (!results || results->empty()) {
      platform::Console::Warning("objectarr is null");
    } else {
      // Assigned directly, not through BindLuaTable, so no OnEnable is replayed here and
      // isCarryEnableFunDone stays false. No frame call needs dropping, as none has been prepared
      // from an earlier table at first creation.
      curLuaTable = platform::LuaTable::From(results->front());
    }
  }
  Relay("Awake");
}

// Keeps a function once found and looks again on the next call if there was none. A missing moment
// gives no warning, unlike in GameLuaBehaviour.
void GameLuaBehaviour_3::Relay(const std::string& moment) {
  if (!isLuaHaveLifeCycle || !curLuaTable) return;
  auto& cache = lifeCycleFun[moment];
  if (!cache) cache = Find(curLuaTable, moment);
  Invoke(cache, {TableValue(curLuaTable), Self()});
}

// Contacts ignore isLuaHaveLifeCycle. Their functions are kept in contactFun, whose entries appear
// when a contact of that name first occurs.
void GameLuaBehaviour_3::RelayContact(const std::string& moment, const platform::Value& contact) {
  if (!curLuaTable) return;
  auto& cache = contactFun[moment];
  if (!cache) cache = Find(curLuaTable, moment);
  Invoke(cache, {TableValue(curLuaTable), contact});
}

// The same steps as GameLuaBehaviour::RelayFrame without the static branch. The switch is tested
// first, so a disabled moment costs neither a lookup nor a call.
void GameLuaBehaviour_3::RelayFrame(const char* moment, bool flag, platform::LuaFunction& cache,
                                    platform::LuaPreparedCall& prepared) {
  if (!flag) return;
  if (prepared.IsPrepared()) {
    Invoke(prepared);
    return;
  }
  if (!curLuaTable) return;
  if (!cache) cache = Find(curLuaTable, moment);
  if (!cache) return;
  const platform::Value args[] = {TableValue(curLuaTable), Self()};
  prepared = platform::LuaPreparedCall(cache, args);
  Invoke(prepared);
}

// Name, switch, function and prepared call must all belong to the same moment: a prepared call
// runs without looking at the name, so a mixed-up pair would run the wrong function.
void GameLuaBehaviour_3::OnFrame() { RelayFrame("Update", isUpdate, updateFun, updateCall_); }
void GameLuaBehaviour_3::OnFixedStep() { RelayFrame("FixedUpdate", isFixedUpdate, fixedupdateFun, fixedUpdateCall_); }
void GameLuaBehaviour_3::OnLateFrame() { RelayFrame("LateUpdate", isLateUpdate, lateupdateFun, lateUpdateCall_); }

// AwakeStartLuaSrcName plays no part in the lookup, since curLuaTable is already the object made
// from that module or a table bound in its place.
void GameLuaBehaviour_3::CallLuaFunction(const std::string& name) {
  if (!curLuaTable) return;
  if (!Invoke(Find(curLuaTable, name), {TableValue(curLuaTable), Self()})) {
    platform::Console::Warning("luaTable未实现函数:" + name);
  }
}

}  // namespace mq
