// A hole-shot game in the scene of a test, on the stepped clock with real 3D bodies: the game root with its entry and
// managers, the level template, part templates by fragment index (a walled floor of 6 by 12 with the ball's start
// near one end and the hole 4 units ahead of it), a background part, colour pairs, the HUD's texts and slots, and a
// camera. Shots are pointer events handed to the game's pointer relay.
#pragma once

#include <string>
#include <vector>

#include "log_capture.h"
#include "minigames/arcade/zevo/ball.h"
#include "minigames/arcade/zevo/camera_mgr.h"
#include "minigames/arcade/zevo/config_mgr.h"
#include "minigames/arcade/zevo/hud.h"
#include "minigames/arcade/zevo/level.h"
#include "minigames/arcade/zevo/pieces.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "support/client_test.h"

namespace hrx::test::zevo {

namespace Z = RaruzaDevi::Zevo;

class ZevoGameTest : public ClientTest {
 protected:
  void SetUp() override;

  // Sets the level tables (one text per level number) before the game starts.
  void SetTables(const std::vector<std::string>& tables);
  // Starts the game at the host's level and steps until the run has begun.
  void StartGame(int levelIndex, bool expectRun = true);
  bool StepUntilState(const std::string& state, int frames = 400);
  bool StepUntil(const std::function<bool()>& done, int frames = 600);

  // A pull from the screen's middle by (dx, dy) in normalised screen units, released at once.
  void Shoot(platform::Vector2 pull);
  void Press(platform::Vector2 at);
  void Release(platform::Vector2 at);

  // A part template: floor, four walls, the hole `holeAhead` in front of the ball, an optional death wall across
  // the course `deathAt` ahead.
  Z::ZevoZelLevelPart& MakePart(int fragment, float holeAhead = 4, float deathAt = 0);

  Z::ProgressMgr& Progress() { return *Z::ZelG::ZelGame::GetMgr<Z::ProgressMgr>(); }
  Z::ZevoLevelMgr& Levels() { return *Z::ZelG::ZelGame::GetMgr<Z::ZevoLevelMgr>(); }
  Z::ConfigMgr& Config() { return *config_; }
  Z::ZevoZelLevel* Level() { return Levels().curLevel.Get(); }
  Z::ZevoLevel_Ball* Ball() { return Level() ? Level()->ball.Get() : nullptr; }
  Z::ZelG::ZelGame& Root() { return *root_->GetComponent<Z::ZelG::ZelGame>(); }

  platform::SceneObject* root_ = nullptr;
  platform::SceneObject* protos_ = nullptr;
  platform::SceneObject* managers_ = nullptr;
  Z::ConfigMgr* config_ = nullptr;
  Z::ZevoLevelMgr* levels_ = nullptr;
  Z::UIMgr* ui_ = nullptr;
  Z::ZevoInputMgr* input_ = nullptr;
  Z::ProgressMgr* progress_ = nullptr;
  platform::Camera* camera_ = nullptr;
  platform::Text* thisText_ = nullptr;
  platform::Text* nextText_ = nullptr;
  platform::Text* popText_ = nullptr;
  std::vector<Z::ZevoLevelPartSlotUI*> slots_;
  int wins_ = 0;
  int fails_ = 0;
  LogCapture log_;
};

}  // namespace hrx::test::zevo
