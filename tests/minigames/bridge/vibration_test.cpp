// The bridge game's haptics gate, reached by name as Lua and the game's own controls reach it: each request passes
// only while the gate is on and, when the game root has its frame-rate meter, the game runs fast enough.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/game/later.h"

namespace hrx::test::bridge {
namespace {

using platform::Value;

class VibrationTest : public BridgeGameTest {};

TEST_F(VibrationTest, EachRequestByNamePassesWhileOnUnlessTheMeterShowsASlowGame) {
  auto& managers = root_->Transform().Find("Managers")->Owner();
  auto& gate = managers.AddComponent<Q::VibrationMgr>();
  StartGame();
  const std::vector<std::pair<const char*, std::vector<Value>>> requests = {
      {"PlayPreset", {Value(static_cast<int>(Q::HapticType::Warning))}},
      {"PlayEmphasis", {Value(0.5), Value(0.2)}},
      {"PlayConstant", {Value(0.5), Value(0.2), Value(0.3)}},
  };
  struct Case {
    const char* name;
    bool on;
    bool meter;
    int fps;
    bool passes;
  };
  for (const Case& c : {Case{"no meter", true, false, 0, true}, Case{"off", false, true, 60, false},
                        Case{"on with a fast game", true, true, 60, true},
                        Case{"just fast enough", true, true, 35, true}, Case{"too slow", true, true, 34, false}}) {
    SCOPED_TRACE(c.name);
    gate.isOn = c.on;
    auto* meter = Z::ZelGame::GetMgr<Z::FpsMgr>();
    if (c.meter && !meter) meter = &managers.AddComponent<Z::FpsMgr>();
    StepFrame();
    ASSERT_EQ(Z::ZelGame::GetMgr<Z::FpsMgr>() != nullptr, c.meter);
    if (meter) meter->fps = c.fps;
    for (const auto& [method, args] : requests) {
      SCOPED_TRACE(method);
      const std::optional<Value> answer = Q::CallMgr("VibrationMgr", method, args);
      ASSERT_TRUE(answer.has_value()) << "described by its own name";
      EXPECT_EQ(answer->As<bool>(), c.passes);
    }
  }
}

}  // namespace
}  // namespace hrx::test::bridge
