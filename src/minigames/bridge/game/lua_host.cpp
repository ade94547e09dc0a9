/*
 * Publishes a small table of functions to Lua, through which scripts choose the level template and
 * reach the live progress manager. Both functions look their managers up at call time, so Install
 * itself needs none of them.
 */
#include "minigames/bridge/game/lua_host.h"

#include "minigames/bridge/game/progress_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"

namespace RaruzaDevi::QoVedeRedodu {

namespace {
using platform::Value;
using Args = std::span<const Value>;
}  // namespace

void BridgeGameLuaHost::Install(platform::LuaState& env) {
  platform::LuaTable table = env.NewTable();
  table.Set("SetCurLevelPrefab", platform::ValueCallback::Make([](Args args) {
              // The id may name the component itself or the scene object that carries it. A
              // missing, foreign or stale argument leaves the level null and ends in the error
              // below.
              platform::Object* object = !args.empty() && args[0].Is<platform::ObjectId>()
                                             ? platform::Object::Resolve(args[0].As<platform::ObjectId>())
                                             : nullptr;
              auto* level = dynamic_cast<PolyLevel*>(object);
              if (auto* go = dynamic_cast<platform::SceneObject*>(object)) level = go->GetComponent<PolyLevel>();
              auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
              if (!level || !levels)
                throw platform::FormatError("SetCurLevelPrefab(level) needs a level and the game's managers");
              levels->SetCurLevelPrefab(level);
              return Value();
            }));
  // Hands out the manager's object id, on which a script can call the described curState and
  // ResetLua.
  table.Set("Progress", platform::ValueCallback::Make([](Args) {
              auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>();
              return progress ? Value(progress->Id()) : Value();
            }));
  env.Global().Set(kGlobalName, table.AsValue());
}

}  // namespace RaruzaDevi::QoVedeRedodu
