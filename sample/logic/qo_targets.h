// "Target pop", the sample game of the toolkit's bridge variant: targets come out of a pool onto the spots of the
// level and the player taps them before the countdown ends. Each hit plays a sound and an effect; enough hits run
// the game root's win action, the countdown its fail action. The flow is a state machine of text states
// ("enter", "ready", "running", "won", "lost"). The manager reports ready a moment after it wakes and does its set-up
// once the root's gate opens: it restores the level's spots from the level's records and starts the flow.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "minigames/toolkit/bridge/zel.h"

namespace platform {
class Text;
}

namespace Game {

namespace Zel = RaruzaDevi::QoVedeRedodu::ZelG;

class QoTarget;

class QoTargetsMgr : public Zel::ZelBehaviourSingleton<QoTargetsMgr> {
  using SingletonBase = Zel::ZelBehaviourSingleton<QoTargetsMgr>;
  HRX_OBJECT(QoTargetsMgr, SingletonBase, "Game::QoTargetsMgr")

 public:
  static void Describe(platform::Type<QoTargetsMgr>& type);
  static constexpr int kReadyAfterFrames = 3;

  int hitsToWin = 6;
  float seconds = 20;            // the countdown
  int targetsAtOnce = 2;         // targets out on the board together
  float readySeconds = 1;        // the "ready" pause before the targets come
  std::string targetPool = "Target";
  std::string effectName = "Burst";
  std::string soundName = "pop";

  bool needAysncInit() const override { return true; }
  std::string State() const { return fsm_->State(); }
  int Hits() const { return hits_; }
  float Remaining() const { return remaining_; }
  // A tapped target: a hit while the round runs.
  void Hit(QoTarget& target);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  platform::Task<void> ReportReadyLate();
  platform::Task<void> BeginAfterPause();
  void SetUp();
  void RestoreSpots();
  void SpawnTarget();
  void ShowTexts();
  platform::Text* Label(const char* path) const;

  std::unique_ptr<Zel::Fsm::NFsm<std::string, std::string>> fsm_;
  platform::Handle<Zel::Level::ZelLevel> level_;
  std::vector<platform::Handle<platform::Transform>> spots_;
  std::vector<platform::Handle<QoTarget>> out_;
  int hits_ = 0;
  float remaining_ = 0;
  bool started_ = false;
};

// A target on the board: its button tells the manager.
class QoTarget : public platform::Behaviour {
  HRX_OBJECT(QoTarget, platform::Behaviour, "Game::QoTarget")

 public:
  platform::Handle<platform::Transform> spot;  // where it stands

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnTap();
};

}  // namespace Game
