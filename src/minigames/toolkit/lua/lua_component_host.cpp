/*
 * Gives Lua scripts a global table of engine and component functions, and builds the Lua component
 * tables that LuaBinder objects ask for. Install fills the table and publishes it under
 * kGlobalName. A script's UseAsComponentHost, or a direct call of InstallOn, then sets the root's
 * createLuaComponentDel. From there a request for an object runs through its binders, and Build
 * finds each one's class in the captured globals, makes or shares the table and stores it in the
 * binder, where later requests find it.
 */
#include "minigames/toolkit/lua/lua_component_host.h"

#include <algorithm>
#include <cmath>

#include "minigames/toolkit/zel_lua_args.h"
#include "platform/audio/audio_clip.h"

namespace RaruzaDevi::lib_Tavrin {

namespace {

using platform::Value;
using zel::lua::Add;
using zel::lua::Args;
using zel::lua::IdOf;
using zel::lua::ObjectAt;
using zel::lua::SceneObjectOf;

// A missing argument and one that is not a string both give an empty name; a number is not
// converted.
std::string TextArg(Args args, std::size_t i) {
  return i < args.size() && args[i].Is<std::string>() ? args[i].As<std::string>() : std::string();
}
Value ListOf(const std::vector<platform::LuaTable>& tables) {
  platform::ValueList list;
  for (const auto& t : tables) list.push_back(t.AsValue());
  return list;
}

using Fn = std::function<Value(Args)>;

// A look-up over an object or a component: (target, name) gives the table or list.
template <typename One>
Fn Lookup(One one) {
  // The callable is instantiated for both component and scene object, so it must compile with
  // either as target. A null target or an object of another kind fails both casts and gives an
  // empty value.
  return [one](Args args) -> Value {
    platform::Object* target = ObjectAt(args, 0);
    const std::string name = TextArg(args, 1);
    if (auto* component = dynamic_cast<platform::Component*>(target)) return one(*component, name);
    if (auto* go = dynamic_cast<platform::SceneObject*>(target)) return one(*go, name);
    return Value();
  };
}

}  // namespace

// The functions look up the root when they are called, not here, so the table can be installed
// before a root exists.
void LuaComponentHost::Install(platform::LuaState& env) {
  platform::LuaTable zel = env.NewTable();
  using Game = ZelG::ZelGame;
  Add(zel, "IsInited", [](Args) { return Value(Game::IsInited()); });
  Add(zel, "Root", [](Args) { return IdOf(Game::Instance()); });
  Add(zel, "RegisterOnAsyncInited", [](Args args) {
    const auto fn = args.empty() ? platform::LuaFunction() : platform::LuaFunction::From(args[0]);
    // The function is captured by value because the callback may run after this call's arguments
    // are gone. An argument that is no function registers nothing.
    if (fn) Game::RegisterOnAsyncInited([fn] { fn(); });
    return Value();
  });
  Add(zel, "GetMgrByName", [](Args args) { return IdOf(Game::GetMgrByName(TextArg(args, 0))); });
  Add(zel, "WarmPool", [](Args args) {
    // The pool size is 2 when the third argument is absent or nil.
    const int size = args.size() > 2 && !args[2].IsEmpty() ? static_cast<int>(args[2].As<std::int64_t>()) : 2;
    Game::WarmPool(TextArg(args, 0), ObjectAt(args, 1), size);
    return Value();
  });
  // PoolObject(name[, parent[, position]]): without a position an instance under a parent is placed on the
  // parent (scripts cannot read world positions); without a parent, at the world origin.
  Add(zel, "PoolObject", [](Args args) {
    // The parent may be given as a transform or as a scene object, whose transform is then taken;
    // anything else counts as no parent.
    auto* parent = dynamic_cast<platform::Transform*>(ObjectAt(args, 1));
    if (!parent) {
      if (auto* go = dynamic_cast<platform::SceneObject*>(ObjectAt(args, 1))) parent = &go->Transform();
    }
    // An explicit position wins over the parent's placement and comes with this fixed rotation,
    // not the parent's; the parent, if there is one, is still passed on.
    if (args.size() > 2 && args[2].Is<platform::Vector3>()) {
      return IdOf(Game::PoolObject(TextArg(args, 0), args[2].As<platform::Vector3>(), platform::Quaternion{1, 0, 0, 0},
                                   parent));
    }
    if (parent) return IdOf(Game::PoolObject(TextArg(args, 0), parent->Position(), parent->Rotation(), parent));
    return IdOf(Game::PoolObject(TextArg(args, 0), parent));
  });
  Add(zel, "UseAsComponentHost", [globals = env.Global()](Args) {
    if (auto* root = Game::Instance(); platform::IsAlive(root)) InstallOn(*root, globals);
    return Value();
  });
  // A short sine tone for content that brings no recorded sound: NewToneClip(name, hertz, seconds).
  Add(zel, "NewToneClip", [](Args args) {
    const double hertz = args.size() > 1 ? args[1].As<double>() : 440;
    // The clamp keeps the sample count above zero, which the fade divides by: 0.01 s gives 220
    // samples and 5 s gives 110250.
    const double seconds = args.size() > 2 ? std::clamp(args[2].As<double>(), 0.01, 5.0) : 0.2;
    constexpr int kRate = 22050;
    const int samples = static_cast<int>(seconds * kRate);
    auto& clip = platform::AudioClip::Create(TextArg(args, 0), samples, 1, kRate);
    std::vector<float> data(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
      const double fade = 1.0 - static_cast<double>(i) / samples;  // falls off so that it does not click
      // The peak is 0.4 of full scale, shrinking linearly. At 440 Hz one cycle spans about 50
      // samples.
      data[static_cast<std::size_t>(i)] = static_cast<float>(0.4 * fade * std::sin(2 * M_PI * hertz * i / kRate));
    }
    clip.SetData(data, 0);
    return Value(clip.Id());
  });
  Add(zel, "ReturnObject", [](Args args) {
    // The flag defaults to true: leaving it out or passing nil means true, and an explicit false
    // is needed to turn it off.
    Game::ReturnObject(ObjectAt(args, 0), args.size() < 2 || args[1].IsEmpty() || args[1].As<bool>());
    return Value();
  });
  Add(zel, "GetLuaBinder", [](Args args) {
    const auto* go = SceneObjectOf(ObjectAt(args, 0));
    return IdOf(go ? LuaBinderExt::GetLuaBinder(*go) : nullptr);
  });
  Add(zel, "GetLuaData", [](Args args) {
    const auto* go = SceneObjectOf(ObjectAt(args, 0));
    return IdOf(go ? LuaBinderExt::GetLuaData(*go) : nullptr);
  });
  Add(zel, "GetZelReferCollection", [](Args args) {
    const auto* go = SceneObjectOf(ObjectAt(args, 0));
    return IdOf(go ? LuaBinderExt::GetZelReferCollection(*go) : nullptr);
  });
  Add(zel, "GetLuaComp", [](Args args) -> Value {
    const auto* go = SceneObjectOf(ObjectAt(args, 0));
    if (!go) return Value();
    // Without a second argument the overload that takes no name is used; with one, even a
    // non-string, the look-up goes by name.
    if (args.size() < 2) return LuaBinderExt::GetLuaComp(*go).AsValue();
    return LuaBinderExt::GetLuaComp(*go, TextArg(args, 1)).AsValue();
  });
  Add(zel, "GetLuaComps", [](Args args) -> Value {
    const auto* go = SceneObjectOf(ObjectAt(args, 0));
    return go ? ListOf(LuaBinderExt::GetLuaComps(*go, TextArg(args, 1))) : Value();
  });
  Add(zel, "GetLuaCompInChildren", Lookup([](const auto& target, const std::string& name) {
        return LuaBinderExt::GetLuaCompInChildren(target, name).AsValue();
      }));
  Add(zel, "GetLuaCompsInChildren", Lookup([](const auto& target, const std::string& name) {
        return ListOf(LuaBinderExt::GetLuaCompsInChildren(target, name));
      }));
  Add(zel, "GetLuaCompInParent", Lookup([](const auto& target, const std::string& name) {
        return LuaBinderExt::GetLuaCompInParent(target, name).AsValue();
      }));
  Add(zel, "GetLuaCompsInParent", Lookup([](const auto& target, const std::string& name) {
        return ListOf(LuaBinderExt::GetLuaCompsInParent(target, name));
      }));
  platform::LuaTable types = env.NewTable();
  // The first entry is spelled as a pair so that the element type can be deduced; the braces after
  // it convert to that type.
  for (auto [name, value] : {std::pair{"StringType", LuaData::StringType}, {"BoolType", LuaData::BoolType},
                             {"Int32Type", LuaData::Int32Type}, {"Int64Type", LuaData::Int64Type},
                             {"SingleType", LuaData::SingleType}, {"DoubleType", LuaData::DoubleType},
                             {"V3Type", LuaData::V3Type}, {"V2Type", LuaData::V2Type}, {"V4Type", LuaData::V4Type},
                             {"V3IntType", LuaData::V3IntType}, {"V2IntType", LuaData::V2IntType},
                             {"ColorType", LuaData::ColorType}, {"Color32Type", LuaData::Color32Type}}) {
    types.Set(name, Value(std::string(value)));
  }
  zel.Set("Types", types.AsValue());
  env.Global().Set(kGlobalName, zel.AsValue());
}

void LuaComponentHost::InstallOn(ZelG::ZelGame& root, platform::LuaState& env) { InstallOn(root, env.Global()); }

// Replaces the root's current hook. The globals table is captured, not the classes in it, so a
// class defined after this call is still found when a binder asks for it.
void LuaComponentHost::InstallOn(ZelG::ZelGame& root, const platform::LuaTable& globals) {
  root.createLuaComponentDel = [globals](platform::SceneObject& go) {
    // Build runs script code that may destroy the object, so the handle is checked after each
    // binder before the loop touches the next one.
    const platform::Handle<platform::SceneObject> object(&go);
    for (auto* binder : go.GetComponents<LuaBinder>()) {
      // Every binder of the object asks for the object once; a component already made is not made again, so
      // that a table others have found (and the data pushed into it) stays the binder's.
      if (binder->luaComp) continue;
      const platform::Handle<LuaBinder> held(binder);
      // The result is not needed here: a binder that failed keeps an empty luaComp, so the other
      // binders still get their turn and the next request tries this one again.
      Build(*binder, globals);
      if (!object) return;  // a component's construction destroyed its object
      (void)held;
    }
  };
}

// Returns false, leaving luaComp as it was, when there is no class, no New or no table from New,
// or when New destroyed the binder.
bool LuaComponentHost::Build(LuaBinder& binder, const platform::LuaTable& globals) {
  if (!globals) return false;
  const platform::LuaTable cls = globals.GetTable(binder.luaName);
  if (!cls) {
    platform::Console::Error("LuaBinder : no Lua class " + binder.luaName + " for " + binder.Owner().Name());
    return false;
  }
  // A static type uses the class table itself, so binders naming the same class share one table
  // and its state; otherwise New makes a table for each binder.
  platform::LuaTable comp = cls;
  if (!binder.isStaticType) {
    const platform::LuaFunction make = cls.GetFunction("New");
    if (!make) {
      platform::Console::Error("LuaBinder : the Lua class " + binder.luaName + " has no New");
      return false;
    }
    const platform::Handle<LuaBinder> held(&binder);
    const auto made = make(platform::Value(binder.Id()));
    // New may have destroyed the binder, so this check must come before any further use of it,
    // including the name in the error below.
    if (!held) return false;
    comp = made.empty() ? platform::LuaTable() : platform::LuaTable::From(made.front());
    if (!comp) {
      platform::Console::Error("LuaBinder : New of " + binder.luaName + " gave no table");
      return false;
    }
  }
  binder.luaComp = comp;
  if (auto* behaviour = binder.luaBehaviour.Get()) behaviour->BindLuaTable(comp.AsValue());
  return true;
}

}  // namespace RaruzaDevi::lib_Tavrin
