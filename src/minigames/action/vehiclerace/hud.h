// What the player sees and hears around the race: the HUD (level number, a speed number that counts to each new
// value, the progress bar, the reset and back buttons), the win and defeat views, the hint of the first levels, and
// on the runners the particle effects, the switch between running and driving and the sound sources. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace mq::VuvozIvarIrezovo {

class LevelView : public platform::Behaviour {
  HRX_OBJECT(LevelView, platform::Behaviour, "mq::VuvozIvarIrezovo::LevelView")

 public:
  static void Describe(platform::Type<LevelView>& type);
  static constexpr float kCountSeconds = 0.4f;

  platform::Handle<platform::Text> levelText;
  platform::Handle<platform::Text> speedText;
  platform::Handle<platform::Text> speedGroup;  // not used
  platform::Handle<platform::UiRect> progressBg;
  platform::Handle<platform::UiRect> progressBar;
  platform::Handle<platform::Button> resetButton;
  platform::Handle<platform::Button> backButton;

  void UpdateProgress(float fraction);
  void OnUpdateSpeed(float oldSpeed, float newSpeed, bool up);
  void OnReset();
  void OnClickReset();
  void OnClickGoBack();
  float FullWidth() const { return fullWidth_; }

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void SetBar(float width);

  platform::Tween speedTween_;
  float fullWidth_ = 0;
};

// A small tween animation of a view: the view pops from `fromScale` to its own scale over `duration`. Restart plays
// it from the beginning; Play goes on from where it stands; completed fires at its end.
class ViewTweenAnimation : public platform::Behaviour {
  HRX_OBJECT(ViewTweenAnimation, platform::Behaviour, "mq::VuvozIvarIrezovo::ViewTweenAnimation")

 public:
  static void Describe(platform::Type<ViewTweenAnimation>& type);

  float fromScale = 0.3f;
  float duration = 0.45f;  // seconds of the pop
  float hold = 0;          // seconds it then stands before it completes
  platform::Event<> completed;

  void Restart();
  void Play();
  // Back to the start, stopped, so the next Play runs the whole pop again.
  void Rewind();
  void Pause() { paused_ = true; }
  void Kill();
  float Progress() const { return progress_; }

 private:
  void OnCreate() override;
  void OnFrame() override;
  void Apply();

  platform::Vector3 scale_{1, 1, 1};
  float progress_ = 0;
  bool playing_ = false;
  bool paused_ = false;
};

class GameEndView : public platform::Behaviour {
  HRX_OBJECT(GameEndView, platform::Behaviour, "mq::VuvozIvarIrezovo::GameEndView")

 public:
  static void Describe(platform::Type<GameEndView>& type);
  static constexpr std::int32_t kDefeat = 1;
  static constexpr std::int32_t kWin = 2;

  std::int32_t EndType = kDefeat;

  void OnDefeat();
  void OnWin();
  void OnAnimationComplete();
  // Hidden, its animation rewound: a race played again shows the view from the start.
  void OnReset();

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void Show(bool restart);

  platform::Handle<platform::AudioSource> audio_;
  platform::Handle<ViewTweenAnimation> animation_;
};

class Tips : public platform::Behaviour {
  HRX_OBJECT(Tips, platform::Behaviour, "mq::VuvozIvarIrezovo::Tips")

 public:
  static void Describe(platform::Type<Tips>& type) {}
  static constexpr std::int32_t kLastHintLevel = 3;

 private:
  void OnCreate() override;
};

class PlayerEffectController : public platform::Behaviour {
  HRX_OBJECT(PlayerEffectController, platform::Behaviour, "mq::VuvozIvarIrezovo::PlayerEffectController")

 public:
  static void Describe(platform::Type<PlayerEffectController>& type);

  std::vector<platform::Handle<platform::SceneObject>> waterUp;
  std::vector<platform::Handle<platform::SceneObject>> waterDown;
  std::vector<platform::Handle<platform::SceneObject>> snowUp;
  std::vector<platform::Handle<platform::SceneObject>> snowDown;

  void OnUpdateSpeed(bool up);
  void OnPlayNosEffect();
  void OnStopNosEffect();
  void OnPlayWaterParticle(bool up);
  void OnStopWaterParticle();
  void OnPlaySnowParticle(bool up);
  void OnStopSnowEffect();
  void OnPlayTurnEffect();
  void OnStopTurnEffect();

 private:
  void OnCreate() override;
  static void PlayList(const std::vector<platform::Handle<platform::SceneObject>>& list);
  static void HideList(const std::vector<platform::Handle<platform::SceneObject>>& list);

  platform::Handle<platform::SceneObject> upDown_;
  platform::Handle<platform::SceneObject> turnDrift_;
  platform::Handle<platform::SceneObject> upArrow_;
  platform::Handle<platform::SceneObject> upRainbow_;
  platform::Handle<platform::SceneObject> nos_;
  platform::Handle<platform::SceneObject> water_;
  platform::Handle<platform::SceneObject> snow_;
};

class PlayerAnimator : public platform::Behaviour {
  HRX_OBJECT(PlayerAnimator, platform::Behaviour, "mq::VuvozIvarIrezovo::PlayerAnimator")

 public:
  static void Describe(platform::Type<PlayerAnimator>& type) {}

  void OnRuning() { SetState("Running"); }
  void OnDriving() { SetState("Driving"); }
  void OnStartGame() { OnRuning(); }

 private:
  void OnCreate() override;
  void SetState(std::string_view name);
  platform::Handle<platform::Animator> animator_;
};

class PlayerAudioManager : public platform::Behaviour {
  HRX_OBJECT(PlayerAudioManager, platform::Behaviour, "mq::VuvozIvarIrezovo::PlayerAudioManager")

 public:
  static void Describe(platform::Type<PlayerAudioManager>& type);

  platform::Handle<platform::AudioSource> collectable;
  platform::Handle<platform::AudioSource> nos;
  platform::Handle<platform::AudioSource> obstacle;

  void PlayCollectableAudio() { Play(collectable); }
  void PlayNosAudio() { Play(nos); }
  void PlayObstacleAudio() { Play(obstacle); }

 private:
  static void Play(const platform::Handle<platform::AudioSource>& source) {
    if (source) source->Play();
  }
};

// Plays or stops every particle system in the object and below.
void PlayParticles(platform::SceneObject* object, bool play);

}  // namespace mq::VuvozIvarIrezovo
