// The gun-flip shooter's sound effects by kind, at the host's volumes: the music volume on the manager's own source
// (the background music), the effect volume on every effect it plays. It takes over the host's audio hook while it
// lives, so that a change of the host's settings reaches the running game. Lives on the game root. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"

namespace mq::ZedozeVezu {

enum class SoundType : std::int32_t {
  Btn = 0,
  CutRope = 1,
  EnemyDieHit = 2,
  Explosion = 3,
  Fail = 4,
  Heal = 5,
  Rebound = 6,
  Reload = 7,
  Shot = 8,
  Success = 9,
  Warning = 10,
  EnemyAttack = 11,
  EnemyBodyHit = 12,
  GunHurt = 13,
  GunSplit = 14,
  ManDie = 15,
  WomenDie = 16,
  BossDie = 17,
};

class SoundManager : public platform::Behaviour {
  HRX_OBJECT(SoundManager, platform::Behaviour, "mq::ZedozeVezu::SoundManager")

 public:
  static void Describe(platform::Type<SoundManager>& type);
  // The sound manager of the open game, or null.
  static SoundManager* Ins();

  std::vector<platform::Handle<platform::AudioClip>> clipCommonList;  // by SoundType
  platform::Handle<platform::AudioSource> audioSource;                // effects without a place
  float m_SoundVolume = 1;

  // Plays the kind's clip from its start on the place's own source (added when it has none) or the shared one.
  void PlaySoundByType(SoundType type, bool loop = false, platform::SceneObject* place = nullptr);
  void StopSound(platform::SceneObject* place = nullptr);

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void ApplyHostVolumes();
};

// Plays through the open game's manager; nothing without one.
void PlaySound(SoundType type, platform::SceneObject* place = nullptr);

}  // namespace mq::ZedozeVezu
