/*
 * Publishes one global Lua table through which scripts supply the asset loader, set the game's
 * result actions and control its objects. Objects cross the border as ids and are looked up again
 * on each call. The loader set here is the one that references use for their loads, so a script
 * has to set it before a game whose templates come through it is started.
 */
#include "minigames/toolkit/bridge/loader/qo_vede_redodu_load_mgr.h"
#include "minigames/toolkit/bridge/lua_host.h"
#include "minigames/toolkit/bridge/zel.h"
#include "minigames/toolkit/zel_lua_args.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

namespace {

using platform::Value;
using zel::lua::ActionOf;
using zel::lua::Add;
using zel::lua::Args;
using zel::lua::IdOf;
using zel::lua::ObjectAt;
using zel::lua::SceneObjectOf;

// Calls the function in the next frame, unless its Lua state has gone meanwhile.
platform::Task<void> CallNextFrame(platform::LuaFunction fn) {
  co_await platform::NextFrame();
  if (fn) fn();
}

}  // namespace

void BridgeLuaHost::Install(platform::LuaState& env) {
  platform::LuaTable table = env.NewTable();
  Add(table, "SetLoadFunc", [](Args args) {
    const platform::LuaFunction fn = args.empty() ? platform::LuaFunction() : platform::LuaFunction::From(args[0]);
    // A missing argument, or one that is no function, removes the loader set earlier.
    if (!fn) {
      QoVedeRedoduLoadMgr::Instance().loadFunc = nullptr;
      return Value();
    }
    QoVedeRedoduLoadMgr::Instance().loadFunc = [fn](const std::string& path, QoVedeRedoduLoadMgr::Completion done) {
      // Answers once: a second call of `done` is ignored.
      auto pending = std::make_shared<QoVedeRedoduLoadMgr::Completion>(std::move(done));
      fn(Value(path), platform::ValueCallback::Make([pending](Args answer) {
           if (!*pending) return Value();
           // The completion is moved out and the shared slot cleared before the call, so a
           // completion that leads back into this callback finds the slot empty and does nothing.
           const auto completion = std::move(*pending);
           *pending = nullptr;
           completion(ObjectAt(answer, 0));
           return Value();
         }));
    };
    return Value();
  });
  Add(table, "Root", [](Args) { return IdOf(ZelGame::Instance()); });
  Add(table, "SetResults", [](Args args) {
    auto* root = dynamic_cast<ZelGame*>(ObjectAt(args, 0));
    if (!root) throw platform::FormatError("SetResults(root, onWin, onFail) needs a live game root");
    // Both actions are replaced on every call: one that is left out is reset to an empty action,
    // not kept from before.
    root->onWin = args.size() > 1 ? ActionOf(args[1]) : zel::Action();
    root->onFail = args.size() > 2 ? ActionOf(args[2]) : zel::Action();
    return Value();
  });
  Add(table, "Entry", [](Args args) -> Value {
    platform::SceneObject* go = SceneObjectOf(ObjectAt(args, 0));
    return go ? IdOf(go->GetComponent<PolyGameEntryGenFromPrefab>()) : Value();
  });
  Add(table, "NextFrame", [](Args args) {
    const platform::LuaFunction fn = args.empty() ? platform::LuaFunction() : platform::LuaFunction::From(args[0]);
    // The routine is started without an owning object, so it is not tied to the root or to any
    // component.
    if (fn) platform::Routines::Start(nullptr, CallNextFrame(fn), "QoVedeRedodu.NextFrame");
    return Value();
  });
  Add(table, "SetEnabled", [](Args args) {
    auto* behaviour = dynamic_cast<platform::Behaviour*>(ObjectAt(args, 0));
    if (!behaviour) throw platform::FormatError("SetEnabled(behaviour, enabled) needs a live behaviour");
    // Only a boolean true enables. A missing argument, nil or the number 1 disables the behaviour.
    behaviour->SetEnabled(args.size() > 1 && args[1].Is<bool>() && args[1].As<bool>());
    return Value();
  });
  Add(table, "Destroy", [](Args args) {
    ZelGame::DestroyZel(ObjectAt(args, 0));
    return Value();
  });
  // The table becomes visible to scripts only after all its functions have been added.
  env.Global().Set(kGlobalName, table.AsValue());
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG
