// The HUD of the black-hole game: the layout values and banners (Canvasmanager), the countdown of the swallowing
// phase (CountDown), the level progress against the boss's life (LevelProgress), the experience bar (ProgressBar),
// the "+value" popups (LightPlus) and the game's sounds at the host's volumes (SoundManager). When the countdown
// runs out the time-up and stage-change banners play and lead into the battle set-up. The HUD stands in screen
// pixels (an overlay canvas). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/text.h"

namespace mq::ZizizuRozo {

enum class SoundType : std::int32_t {
  timeUP = 0,
  sizeUP = 1,
  powerUP = 2,
  Win = 3,
  Lose = 4,
  colbullet = 5,
  colgernade = 6,
  colbomb = 7,
  colcommon = 8,
  Attack = 9,
};

class Canvasmanager : public platform::Behaviour {
  HRX_OBJECT(Canvasmanager, platform::Behaviour, "mq::ZizizuRozo::Canvasmanager")

 public:
  static void Describe(platform::Type<Canvasmanager>& type);
  static constexpr float kBattleSetUpDelay = 0.8f;
  // The unlock tip's animated child, under each icon of unlockTips.
  static constexpr const char* kUnlockAnimatedChild = "Icon";

  platform::Handle<platform::Transform> AttackBtn;
  platform::Handle<platform::Transform> Progressbar;
  platform::Handle<platform::Transform> Guide;
  platform::Handle<platform::Transform> Leftdown;
  platform::Handle<platform::Transform> Rightup;
  platform::Vector3 vecscreen{0, 0, 0};
  platform::Handle<platform::Transform> ScalingBtn;
  platform::Handle<platform::Transform> TransRocker;
  platform::Handle<platform::Transform> Panel;
  platform::Handle<platform::Transform> PanelUp;
  platform::Handle<platform::Transform> PanelDown;
  platform::Handle<platform::Transform> TextUp;
  platform::Handle<platform::Transform> TextDown;
  platform::Handle<platform::Transform> TimeUp;
  platform::Handle<platform::Transform> Perfect;

  // Found below the HUD by path when it is created.
  static platform::Handle<platform::Transform>& unlockTips();
  static platform::Handle<platform::Transform>& unlockTipsShow();
  static platform::Handle<platform::Transform>& finger();
  static platform::Handle<platform::Transform>& btnTips();
  static platform::Handle<platform::Transform>& GuidObj();
  static platform::Handle<platform::Transform>& sizeUp();
  static platform::Handle<platform::Transform>& sizeUpText();
  static platform::Handle<platform::Transform>& LevelUpText();

  bool GuideActive() const;
  void HideGuide();
  void TimeUpStage();
  void StageChange();
  // Turns the town into the arena and brings the weapon buttons in.
  void BattleSetUp();
  void HideWeapon();
  // Lays the weapon buttons out for the level's weapon count.
  void AttackButton();
  void ButtonLayOut(int ncount);
  void OneLayOut(int row, int first);
  void TwoLayOut(int row, int first);
  void ThreeLayOut(int row, int first);
  void FourLayOut(int row, int first);
  void ClearAtkBtn();
  // Lays the HUD out and takes its extent from its corner markers.
  void MeasureScreen();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  // Places the button of the type of the holder's child k at fraction f of row r and moves it to the group's end.
  void PlaceButton(int k, float f, int row);

  void SlideButtonsIn();
  void PlaceGuideFinger();
  std::vector<platform::Handle<platform::Transform>> placed_;
};

class CountDown : public platform::Behaviour {
  HRX_OBJECT(CountDown, platform::Behaviour, "mq::ZizizuRozo::CountDown")

 public:
  static void Describe(platform::Type<CountDown>& type);

  platform::Handle<platform::Text> text;
  platform::Handle<platform::FilledImage> image;
  float fcountime = 0;
  float fMaxtime = 0;
  bool bChange = false;

  void TimeCount();
  void InvisibleImage();
  // "00:" and the two digits of the whole seconds left.
  static std::string Format(float seconds);

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};

class LevelProgress : public platform::Behaviour {
  HRX_OBJECT(LevelProgress, platform::Behaviour, "mq::ZizizuRozo::LevelProgress")

 public:
  static void Describe(platform::Type<LevelProgress>& type);

  platform::Handle<platform::Transform> Progressbar;
  platform::Handle<platform::FilledImage> imgProgress;
  platform::Handle<platform::Transform> transPoint;
  platform::Vector3 tempoint{0, 0, 0};
  platform::Handle<platform::Transform> Levelcount;
  float fBosslife = 0;
  float fcurlife = 0;

  void CloseView();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
};

class ProgressBar : public platform::Behaviour {
  HRX_OBJECT(ProgressBar, platform::Behaviour, "mq::ZizizuRozo::ProgressBar")

 public:
  static void Describe(platform::Type<ProgressBar>& type) {}
  platform::Handle<platform::FilledImage> _image;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
};

class LightPlus : public platform::Behaviour {
  HRX_OBJECT(LightPlus, platform::Behaviour, "mq::ZizizuRozo::LightPlus")

 public:
  static void Describe(platform::Type<LightPlus>& type);
  static constexpr float kRiseSeconds = 0.4f;

  platform::Handle<platform::Transform> transNum;
  platform::Handle<platform::Text> textNum;

  void PlusEffect(float value);

 private:
  void OnCreate() override;
};

class SoundManager : public platform::Behaviour {
  HRX_OBJECT(SoundManager, platform::Behaviour, "mq::ZizizuRozo::SoundManager")

 public:
  static void Describe(platform::Type<SoundManager>& type);
  static SoundManager* Ins();

  std::vector<platform::Handle<platform::AudioClip>> clipCommonList;  // by SoundType
  std::map<std::string, platform::Handle<platform::AudioClip>> soundDic;
  platform::Handle<platform::AudioSource> audioSource;    // music
  platform::Handle<platform::AudioSource> audioSource_1;  // effects
  platform::Handle<platform::AudioSource> audioSource_2;  // level-ups

  void PlaySoundByType(SoundType type, bool loop, platform::Transform* trans);
  void PlaySoundByLevelUp(SoundType type, bool loop, platform::Transform* trans);
  void SetBgmVolume(float value);
  void StopSound(platform::Transform* trans, int num);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void Play(platform::AudioSource& source, SoundType type, bool loop);
};

}  // namespace mq::ZizizuRozo
