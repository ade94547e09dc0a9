// The level-progress controller of the bridge game: one string-keyed state machine that carries a level through
// loading, construction ("drawing"), the camera transitions ("transition"), the test run ("running") and its
// outcome ("win", final, or "fail"), driving the other managers on every transition and telling the host through
// the game root's onWin and onFail. It changes the process's 2D stepping mode and collision masks, the 3D world's
// automatic stepping and the shadow distance for the game's lifetime and gives the host's values back when it is
// destroyed. Triggers fired while a transition is carried out run after it, in order. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "minigames/bridge/level/poly_level.h"
#include "minigames/toolkit/fsm_fire_queue.h"
#include "platform/physics/physics_2d.h"

namespace RaruzaDevi::QoVedeRedodu {

class ProgressMgr : public ZelG::ZelBehaviourSingleton<ProgressMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<ProgressMgr>;
  HRX_OBJECT(ProgressMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::ProgressMgr")

 public:
  static void Describe(platform::Type<ProgressMgr>& type);
  using Fsm = ZelG::Fsm::NFsm<std::string, std::string>;
  // The layers whose masks the game saves and gives back.
  static constexpr std::array<int, 8> kSavedLayers{10, 12, 13, 14, 15, 16, 17, 18};
  static constexpr float kResetMinRun = 0.25f;
  static constexpr float kEndMinRun = 0.5f;
  static constexpr int kLastLevelWithoutRope = 5;
  static constexpr int kLastLevelWithoutSteel = 8;
  static constexpr float kRunStartPause = 0.5f;

  platform::Handle<PolyLevel> testLevel;
  std::shared_ptr<ZelG::ZelReferObject> tutorialModuleRefer;
  std::optional<std::array<std::int32_t, 32>> collistionMaskArr;  // set once the masks are saved
  float shadowDistance = 50;
  float bigGameShadowDistance = 0;
  platform::SimulationMode2D bigGameSimulate2D = platform::SimulationMode2D::kFixedUpdate;
  bool bigGameSimulate3D = true;
  float inGameTiemr = 0;  // seconds in "running" since it was last entered
  std::unique_ptr<Fsm> fsm;
  platform::Handle<platform::Component> tutorialMgr;

  std::string curState() const { return fsm ? fsm->State() : std::string(); }
  void Loaded() { Fire("tLoaded"); }
  void ConfigSet() { Fire("tConfigSet"); }
  void BeginRun() { Fire("tBeginRun"); }
  void EndRun() { Fire("tEndRun"); }
  void WinRun();
  void FailRun();
  void ResetLua();
  void NWin();
  void NFail();
  platform::Task<void> GenTutorial();
  void SePhy2DCollisionMask();
  // Fires the trigger when the state permits it; inside a transition, after it.
  void Fire(const std::string& trigger);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void InitStep();
  void OnTran(const std::string& source, const std::string& destination, const std::string& trigger);
  void EnterDrawing(const std::string& source);
  void EnterRunning();
  platform::Task<void> LoadingRoutine();
  platform::Task<void> DrawingRoutine(bool first);
  platform::Task<void> RunStartRoutine();
  platform::Task<void> BackToDrawingRoutine(bool reset);
  platform::Task<void> FailReturnRoutine();
  platform::Task<void> RunRoutine();
  platform::Task<void> ResetInDrawing();
  // Waits, adding the frame time to the run clock, until it reaches `seconds`.
  platform::Task<void> HoldRunClock(float seconds);
  // Calls the camera's move and waits until it reports it is done.
  platform::Task<void> CameraMove(const char* method);
  void LoadStartingConstruction();
  void RestoreStartingConstruction();
  void SetMidActive(bool active);
  PolyLevel* CurLevel() const;
  zel::FsmFireQueue<std::string> fires_;
};

}  // namespace RaruzaDevi::QoVedeRedodu
