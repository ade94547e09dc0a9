// What the player sees around the play: the camera that follows the weapon inside the level's bounds and pulls back
// at the end, the head-up display with the level number and one marker per enemy or a segmented boss health bar,
// and the guide panel: the swipe hint of every level, the forced tutorial of level 1 and the hint of level 2.
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "minigames/action/teleport/services.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace mq::ZazudoviZidavi {

class PlayerController;
class TouchRotateUI;
class GuidePanel;

class CamFollow : public platform::Behaviour {
  HRX_OBJECT(CamFollow, platform::Behaviour, "mq::ZazudoviZidavi::CamFollow")

 public:
  static void Describe(platform::Type<CamFollow>& type) {}
  static constexpr float kSideMargin = 0.8f;
  static constexpr float kTopMargin = 3;
  static constexpr float kPullBack = 8;
  static constexpr float kPullSeconds = 2;

  platform::Handle<platform::Camera> mainCam;
  platform::Handle<platform::Collider> colliderSize;
  float smooth = 3;
  platform::Handle<platform::Transform> target;
  platform::Handle<PlayerController> playerController;
  platform::Vector3 targetPos{0, 0, 0};
  bool isStart = false;
  float cameraWidth = 0;
  float cameraHeight = 0;
  float xmin = 0;
  float xmax = 0;
  float ymin = 0;
  float ymax = 0;

  void InitCamFollow();
  // The view's half-extents at the bounds' depth and the allowed centre range; both pairs of limits are put in
  // order, so a view larger than the bounds keeps the camera within the range instead of jumping between its ends.
  void CaculateFov();
  void ClampToLimits();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFixedStep() override;
  void OnDestroy() override;
  void OnGameOver();
  platform::Collider* Bounds();
  bool listening_ = false;
  // The end-of-level pull-back and the depth it is heading for.
  platform::Tween pullBack_;
  float pullTarget_ = 0;
};

class GamePanel : public platform::Behaviour {
  HRX_OBJECT(GamePanel, platform::Behaviour, "mq::ZazudoviZidavi::GamePanel")

 public:
  static void Describe(platform::Type<GamePanel>& type);
  static constexpr float kGuideDelay = 0.2f;
  static constexpr float kFillSeconds = 1;  // a boss segment's fill draining

  platform::Handle<platform::Text> lvText;
  platform::Handle<platform::Transform> normalLevelBg;
  platform::Handle<platform::Transform> bossLevelBg;
  platform::Handle<GuidePanel> guidePanel;
  platform::Handle<platform::UiRect> qzArrow;
  platform::Handle<platform::UiRect> qzDing;
  platform::Handle<platform::UiRect> mask;
  std::int32_t currentNum = 0;
  std::int32_t maxNum = 0;

  void Init(std::int32_t level, bool bossLevel, std::int32_t enemyCount);
  void ShowArrowAt(platform::Vector2 canvasPoint, float degrees);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnEnemyDead();
  void OnBossHurt();
  bool listening_ = false;
};

class GuidePanel : public platform::Behaviour {
  HRX_OBJECT(GuidePanel, platform::Behaviour, "mq::ZazudoviZidavi::GuidePanel")

 public:
  static void Describe(platform::Type<GuidePanel>& type);
  static constexpr const char* kSwipeHint = "MiniGame13_Text_1";
  static constexpr const char* kFreezeHint = "MiniGame13_Text_2";
  static constexpr const char* kAttackHint = "MiniGame13_Text_3";
  static constexpr float kFreezeHeight = 8.5f;
  static constexpr float kHeightCheck = 0.1f;
  static constexpr float kSecondsPerUnit = 0.005f;
  static constexpr float kHintLegSeconds = 1;  // the level-2 hint's finger to the arrow's tip

  platform::Handle<platform::UiRect> finger;
  platform::Handle<platform::Text> contenttext;
  platform::Handle<TouchRotateUI> touchRotateUI;
  std::int32_t step = 0;
  platform::Tween fingerSq;
  float timeNum = 0;

  void StartGuide();
  void HideGuid();
  void SetText(const char* key);
  // The guide's hook on a press, run before the press turns the aim: at the first step, a press moves the guide on
  // unless the level-1 throw guide is up and the aim (as the guide's demonstration left it) is off the arrow.
  void TakePress();
  // The level-1 guide's hook on a release: false when the release is swallowed (the aim is off the arrow).
  bool TakeRelease();

 private:
  // The parts are found when the panel is made, since the display starts the guide in the moment it shows it.
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;
  // Legs last their length in canvas units times kSecondsPerUnit.
  void FingerLoop(std::vector<platform::Vector2> points, bool unscaled);
  void FingerLeg(std::size_t index);
  // Stops the finger's legs and its run to the arrow's tip.
  void StopFinger();
  // The arrow's tip in canvas units, as the display stands now.
  std::optional<platform::Vector2> TipOnCanvas() const;
  std::vector<platform::Vector2> legs_;
  bool legsUnscaled_ = false;
  // The level-2 hint's finger runs to the arrow's tip, stepped each frame in real time: the tip is read as the
  // display stands in that frame, since the arrow is turned in the moment the hint starts.
  bool tipRun_ = false;
  platform::Vector2 tipFrom_{0, 0};
  float tipClock_ = 0;
  // The text's pulse, which starts itself again at each end.
  std::shared_ptr<std::function<void(bool)>> pulseLoop_;
};

// The game's helpers for a guide's moment: the guide panel when there is one.
GuidePanel* CurrentGuide();

}  // namespace mq::ZazudoviZidavi
