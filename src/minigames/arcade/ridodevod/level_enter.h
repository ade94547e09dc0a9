// The ring-tower level entry on the root of the game template: it reads the level file handed over by the entry,
// shows the level number, drives the guides of levels 1 and 2 (which hold the game clock at 0 while a hint is up),
// and passes each level's one result on to the host's controls. Every other game component finds it through Ins().
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/common/game_entry.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

namespace mq::RidoDevod {

class RidoDevodLevelEnter : public platform::Behaviour {
  HRX_OBJECT(RidoDevodLevelEnter, platform::Behaviour, "mq::RidoDevod::RidoDevodLevelEnter")

 public:
  static void Describe(platform::Type<RidoDevodLevelEnter>& type);
  // The live level entry, or null.
  static RidoDevodLevelEnter* Ins();

  // Takes the controls and the level, reads the level file (null when it was missing) and starts the game.
  void Init(int levelId, MiniGameCommon::ActionTable btnNames, platform::Object* textAsset);
  const std::vector<std::vector<std::int32_t>>& GetBrickList() const { return brickList; }
  const std::string& GetShape() const { return shapeName; }
  void HideTip();
  // One step of the level's guide; only while the guide overlay is shown.
  void SetGuide();
  // Level 2: a release holds the game with page 2 (flag true), the next press lets it go (flag false).
  void ShowGuideStop(bool flag);
  void SetAnimator();
  void GameFail();
  // The win reaches the host one second of game time later.
  void DelaySuccess();
  void GameSuccess();
  void DelayRemove(float delay, platform::SceneObject* obj);

  MiniGameCommon::ActionTable btnNames;
  platform::Handle<platform::Text> levelTitle;
  platform::Handle<platform::Transform> levelParent;
  platform::Handle<platform::Transform> tempCamera;
  platform::Handle<platform::Transform> tempMainCamera;
  platform::Handle<platform::Transform> tempCanvas;
  platform::Handle<platform::Transform> startTip;
  platform::Handle<platform::Transform> guideTrans;  // children 0 to 3 are the guide pages
  platform::Handle<platform::Animator> guideAnimator;
  int levelId = 1;
  float _originOrthographic = 0;
  bool _startFlag = false;
  std::vector<std::vector<std::int32_t>> brickList;  // one mask per ring, top ring first
  std::string shapeName;
  int originFrameRate = 0;
  bool pauseFlag = false;  // stops the fire gauge draining
  int guideIndex = 1;
  bool gameFlag = true;  // one result per level

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void RunControl(const std::string& name);
  void ShowPage(std::size_t page, bool shown);
  bool PageShown(std::size_t page) const;
};

}  // namespace mq::RidoDevod
