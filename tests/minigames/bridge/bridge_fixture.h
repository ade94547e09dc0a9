// A bridge game in the scene of a test, on the stepped clock with real 2D bodies: the game root with its entry, the
// managers, member and point prototypes (inactive scene objects the pools and references copy), the member
// settings, a level table and a level prototype with two anchors. Stand-ins for the HUD and the camera write down
// what the game asks of them;
// the HUD is the game's own, with the few parts the flow touches.
#pragma once

#include <string>
#include <vector>

#include "log_capture.h"
#include "minigames/bridge/editor/poly_ui_mgr.h"
#include "minigames/bridge/editor/supports_mgr.h"
#include "minigames/bridge/game/progress_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "minigames/bridge/structures/bar.h"
#include "platform/physics/collider_2d.h"
#include "support/client_test.h"

namespace hrx::test::bridge {

namespace Q = RaruzaDevi::QoVedeRedodu;
namespace Z = RaruzaDevi::QoVedeRedodu::ZelG;

// A camera whose moves take `moveFrames` frames.
class CameraMgr : public Z::ZelBehaviourSingleton<CameraMgr> {
  HRX_OBJECT(CameraMgr, Z::ZelBehaviourSingleton<CameraMgr>, "test::bridge::CameraMgr")

 public:
  static void Describe(platform::Type<CameraMgr>& type);
  std::vector<std::string> moves;
  int moveFrames = 3;
  int left = 0;

 protected:
  void OnFrame() override {
    if (left > 0) --left;
  }
};

class BridgeGameTest : public ClientTest {
 protected:
  void SetUp() override;

  // A car of the level prototype on the left cliff, its body between two wheels; under an animation when given.
  Q::PolyLevel_Car& AddCar(float wait = -1);
  // Starts the game and steps until it draws; `levelIndex` is the host's level.
  void StartGame(int levelIndex = 1, bool withLevel = true);
  Q::ProgressMgr& Progress() { return *Z::ZelGame::GetMgr<Q::ProgressMgr>(); }
  Q::UI::SupportsMgr& Graph() { return *Z::ZelGame::GetMgr<Q::UI::SupportsMgr>(); }
  Q::GridMgr& Grid() { return *Z::ZelGame::GetMgr<Q::GridMgr>(); }
  Q::PolyLevelMgr& Levels() { return *Z::ZelGame::GetMgr<Q::PolyLevelMgr>(); }
  Q::ConfigMgr& Config() { return *Z::ZelGame::GetMgr<Q::ConfigMgr>(); }
  // Steps until the machine is in `state` (at most `frames` frames); whether it got there.
  bool StepUntilState(const std::string& state, int frames = 200);

  // A registered point at the position: an anchor of the level, or a new player point.
  Q::GridPoint& Point(float x, float y);
  // A member of the named material ("Road", "Wood", "Rope") between two points, built in the callers' order.
  Q::Supports* Member(const std::string& material, Q::GridPoint& a, Q::GridPoint& b);
  // A heavy box tagged "Player" dropped at the position.
  platform::Rigidbody2D& Player(platform::Vector2 at, float mass, float width = 1.5f);

  platform::SceneObject& Proto(const std::string& name);
  Q::SupportConfig& MakeConfig(const std::string& name, float breakForce, float ropePartBreakForce = 0);

  platform::SceneObject* root_ = nullptr;
  platform::SceneObject* protos_ = nullptr;
  platform::SceneObject* levelProto_ = nullptr;
  Q::SupportConfig* road_ = nullptr;
  Q::SupportConfig* wood_ = nullptr;
  Q::SupportConfig* rope_ = nullptr;
  Q::GameConfig* gameConfig_ = nullptr;
  std::string table_;
  std::vector<platform::Vector2> anchors_{{0, 0}, {12, 0}};
  // The HUD with the parts the flow touches: its level caption and the rope and steel buttons.
  Q::UI::PolyUIMgr* hud_ = nullptr;
  CameraMgr* camera_ = nullptr;
};

}  // namespace hrx::test::bridge
