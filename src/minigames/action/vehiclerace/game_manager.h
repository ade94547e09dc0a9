// The race's game manager, on the game root: it loads the two runners and the level, waits for the start tap, keeps
// the race state (Idle, Playing, End), and handles reset, pause, the race's end and close. The other parts of the race
// reach it through GameManager::Instance(). Main thread only.
#pragma once

#include <cstdint>

#include "minigames/action/vehiclerace/base.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/tables.h"
#include "minigames/action/vehiclerace/track.h"
#include "platform/render/camera.h"

namespace mq::VuvozIvarIrezovo {

class GameManager : public BaseEntity {
  HRX_OBJECT(GameManager, BaseEntity, "mq::VuvozIvarIrezovo::GameManager")

 public:
  static void Describe(platform::Type<GameManager>& type) {}
  // The game manager of the open race; null when none is open.
  static GameManager* Instance();

  static constexpr int kLoads = 3;  // the AI runner, the runner and the level

  platform::SceneObject* Runner() const { return runner_.Get(); }
  platform::SceneObject* AiRunner() const { return aiRunner_.Get(); }
  Player* RunnerPlayer() const;
  Player* AiPlayerRunner() const;
  GameState State() const { return state_; }
  void SetState(GameState state) { state_ = state; }
  Level* CurLevel() const { return curLevel_.Get(); }
  const LevelStaticItem* LevelStaticItemRow() const { return levelRow_; }
  platform::Camera* GameCamera() const { return camera_.Get(); }
  LevelView* Hud() const { return hud_.Get(); }
  platform::Transform* UiRoot() const { return uiRoot_.Get(); }
  int LoadCount() const { return loadCount_; }

  // Reads the level row, colours the camera and the fog and loads the runners and the level.
  void OnInit();
  void LoadLevel();
  void StartGame();
  void ShowGuide();
  void DestroyGuide();
  void CheckProgress(platform::Transform& runner);
  float GetCurDistance(platform::Transform& runner) const;
  bool CheckIsAiLevel() const;
  void OnUpdateSpeed(float oldSpeed, float newSpeed, bool up);
  void OnReset();
  void OnPause() {}
  void OnResume() {}
  void Success();
  void Fail();
  void Close();
  // The HUD's buttons.
  void OnClickReset();
  void OnClickGoBack();

 private:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Count();
  bool GuideShown() const;

  platform::Handle<platform::Camera> camera_;
  platform::Handle<platform::SceneObject> levelObject_;
  platform::Handle<platform::Transform> uiRoot_;
  platform::Handle<Level> curLevel_;
  platform::Handle<LevelView> hud_;
  const LevelStaticItem* levelRow_ = nullptr;
  GameState state_ = GameState::Idle;
  platform::Handle<platform::SceneObject> runner_;
  platform::Handle<platform::SceneObject> aiRunner_;
  int loadCount_ = 0;
  // Moves on with every OnInit, so that a load asked for by an earlier one builds nothing.
  std::uint64_t loadSerial_ = 0;
};

}  // namespace mq::VuvozIvarIrezovo
