// The saw-cutting game's screen overlay and its sound. LevelView shows the level number, a tip button that becomes
// usable after a countdown and then toggles the tip view, and in the first levels a guide: a hand that moves back
// and forth between a wrong corner and a missing target point, with a line between them and a localized text.
// SoundMgr plays the game's short sounds by clip index through reusable sound objects, skips a clip started again
// within its least interval, and follows the host's music and sound volumes. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <vector>

#include "minigames/puzzle/sawcutting/singletons.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace mq::VezevAziririve {

// The clips of the game, by index.
enum SawClip : int {
  kClipMatch = 0,
  kClipRelease = 1,
  kClipWin = 2,
  kClipPress = 3,
  kClipSawStart = 4,
  kClipSawEnd = 5,
};

// The localization key of the guide's text.
inline constexpr const char* kGuideTextKey = "MiniGame128_Text_2";
// Where the hand stands from the grid point it points at, and the guide line from the middle of its two points.
inline constexpr platform::Vector3 kHandOffset{20, -360, 0};
inline constexpr platform::Vector3 kGuideLineOffset{0, -300, 0};

class LevelView : public platform::Behaviour {
  HRX_OBJECT(LevelView, platform::Behaviour, "mq::VezevAziririve::LevelView")

 public:
  static void Describe(platform::Type<LevelView>& type);

  platform::Handle<platform::Text> levelTxt;
  platform::Handle<platform::Button> tipBtn;
  platform::Handle<platform::SceneObject> tipViewObj;
  float delayTime = 30;
  platform::Handle<platform::Text> timeCountTxt;
  float moveSpeed = 130;
  platform::Handle<platform::SceneObject> guideObj;
  platform::Handle<platform::Transform> guideTran;
  platform::Handle<platform::SceneObject> timeDownObj;
  platform::Handle<platform::UiRect> guideLine;
  float lineHeight = 3;
  platform::Tween m_delayTween;
  platform::Tween m_moveTween;
  platform::Handle<platform::Text> guideText;

  void UpdateLevel();
  void SetInitTipImg();
  void ChangeTargetImg();
  void StopChange();
  void SetTipBtn(bool shown);
  void SetHandPos(platform::Vector3 from, platform::Vector3 to);
  void OnGuideState(std::any shown);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnTip();
};

class SoundMgr : public SingletonSceneBehavior<SoundMgr> {
  HRX_OBJECT(SoundMgr, platform::Behaviour, "mq::VezevAziririve::SoundMgr")

 public:
  static void Describe(platform::Type<SoundMgr>& type);

  platform::Handle<platform::Template> soundEffectPrefab;
  std::vector<platform::Handle<platform::SceneObject>> m_soundEffectList;
  std::vector<platform::Handle<platform::AudioClip>> audioClipList;
  std::vector<float> audioTimeList;
  std::map<int, double> m_audioTimeDic;
  std::map<platform::ObjectId, platform::Tween> m_tweenDic;
  std::map<int, platform::Handle<platform::SceneObject>> m_soundDic;

  // The sound object that plays the clip, or null when the clip is skipped.
  platform::SceneObject* PlayAudio(int index, bool isLoop = false, std::function<void()> callback = {});
  void StopPlay(int index);
  void Reset();

 private:
  void Init() override;
  void OnDestroy() override;
  void OnVolumes();
  platform::SceneObject* TakeSoundObject();
};

}  // namespace mq::VezevAziririve
