#include "minigames/toolkit/bridge/loader/qo_vede_redodu_load_mgr.h"
#include "minigames/toolkit/bridge/lua_host.h"
#include "minigames/toolkit/bridge/zel.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

namespace {

using platform::Value;
using Args = std::span<const Value>;

platform::Object* ObjectAt(Args args, std::size_t i) {
  if (i >= args.size() || !args[i].Is<platform::ObjectId>()) return nullptr;
  return platform::Object::Resolve(args[i].As<platform::ObjectId>());
}
Value IdOf(platform::Object* o) { return o ? Value(o->Id()) : Value(); }
void Add(platform::LuaTable& table, const char* name, std::function<Value(Args)> fn) {
  table.Set(name, platform::ValueCallback::Make(std::move(fn)));
}
// A Lua function as a root's action; none for nil.
zel::Action ActionOf(const Value& value) {
  const platform::LuaFunction fn = platform::LuaFunction::From(value);
  if (!fn) return {};
  return zel::Action([fn] { fn(); });
}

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
    if (!fn) {
      QoVedeRedoduLoadMgr::Instance().loadFunc = nullptr;
      return Value();
    }
    QoVedeRedoduLoadMgr::Instance().loadFunc = [fn](const std::string& path, QoVedeRedoduLoadMgr::Completion done) {
      // Answers once: a second call of `done` is ignored.
      auto pending = std::make_shared<QoVedeRedoduLoadMgr::Completion>(std::move(done));
      fn(Value(path), platform::ValueCallback::Make([pending](Args answer) {
           if (!*pending) return Value();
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
    root->onWin = args.size() > 1 ? ActionOf(args[1]) : zel::Action();
    root->onFail = args.size() > 2 ? ActionOf(args[2]) : zel::Action();
    return Value();
  });
  Add(table, "Entry", [](Args args) -> Value {
    platform::Object* target = ObjectAt(args, 0);
    auto* go = dynamic_cast<platform::SceneObject*>(target);
    if (!go) {
      if (auto* component = dynamic_cast<platform::Component*>(target)) go = &component->Owner();
    }
    return go ? IdOf(go->GetComponent<PolyGameEntryGenFromPrefab>()) : Value();
  });
  Add(table, "NextFrame", [](Args args) {
    const platform::LuaFunction fn = args.empty() ? platform::LuaFunction() : platform::LuaFunction::From(args[0]);
    if (fn) platform::Routines::Start(nullptr, CallNextFrame(fn), "QoVedeRedodu.NextFrame");
    return Value();
  });
  Add(table, "SetEnabled", [](Args args) {
    auto* behaviour = dynamic_cast<platform::Behaviour*>(ObjectAt(args, 0));
    if (!behaviour) throw platform::FormatError("SetEnabled(behaviour, enabled) needs a live behaviour");
    behaviour->SetEnabled(args.size() > 1 && args[1].Is<bool>() && args[1].As<bool>());
    return Value();
  });
  Add(table, "Destroy", [](Args args) {
    ZelGame::DestroyZel(ObjectAt(args, 0));
    return Value();
  });
  env.Global().Set(kGlobalName, table.AsValue());
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG
