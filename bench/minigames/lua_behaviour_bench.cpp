// The Lua-bound behaviours' promise, as a ratio of two measurements in one run: a frame of 1,000 behaviours that
// relay their frame moment to one Lua function (the whole frame: the frame loop, the relays and the Lua state's
// tick) against 1,000 lua_pcall calls of the same function from a plain C loop (at most 1.5).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <memory>
#include <vector>

#include "minigames/base/lua_state_manager.h"
#include "minigames/host/game_lua_behaviour.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "support/ratios.h"

namespace {

constexpr int kBehaviours = 1000;
constexpr const char* kRelay = "count = 0 function Mq_Perfect_Base_Update(behaviour) count = count + 1 end";

std::shared_ptr<platform::LuaState> MakeLua() {
  auto lua = std::make_shared<platform::LuaState>();
  lua->DoString(kRelay);
  return lua;
}

void BM_LuaBehavioursRelayAFrame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  auto lua = MakeLua();
  mq::MiniGameBase::LuaStateManager::Instance()->Create(lua);
  for (int i = 0; i < kBehaviours; ++i) {
    auto& behaviour = platform::SceneObject::Create("Bound").AddComponent<mq::GameLuaBehaviour>();
    behaviour.isUpdate = true;
  }
  platform::FrameLoop::RunFrame();  // first frames and the functions found
  for (auto _ : state) {
    clock->AdvanceSeconds(1.0 / 60);
    platform::FrameLoop::RunFrame();
  }
  if (lua->Global().Get("count").As<std::int64_t>() < kBehaviours) state.SkipWithError("the relays did not run");
  lua.reset();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_LuaBehavioursRelayAFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainPcallLoop(benchmark::State& state) {
  auto lua = MakeLua();
  auto& object = platform::SceneObject::Create("Bound");
  lua->Global().Set("argument", platform::Value(object.Id()));
  lua_State* L = lua->Raw();
  lua_getglobal(L, "Mq_Perfect_Base_Update");
  const int function = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(L, "argument");
  const int argument = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    for (int i = 0; i < kBehaviours; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, function);
      lua_rawgeti(L, LUA_REGISTRYINDEX, argument);
      if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    }
  }
  lua.reset();
  platform::EndRun();
}
BENCHMARK(BM_PlainPcallLoop)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("1,000 Lua-bound behaviours relaying a frame", "BM_LuaBehavioursRelayAFrame",
                        "BM_PlainPcallLoop", hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
