// The look and sound of a round, as behaviours of the game root: ResBehaviour picks the round's board picture,
// background and colour (one index into three parallel lists), holds the element factory, the grid files and the
// camera; SoundMgr plays the round's effects at the host's effect volume. Each is reached through its Instance,
// which is null while none lives. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "minigames/puzzle/vezozired/grid_file.h"
#include "minigames/puzzle/vezozired/level_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace mq::VezOzired {

class ResBehaviour : public platform::Behaviour {
  HRX_OBJECT(ResBehaviour, platform::Behaviour, "mq::VezOzired::ResBehaviour")

 public:
  static void Describe(platform::Type<ResBehaviour>& type);
  static ResBehaviour* Instance();

  platform::Handle<MapNodeFactory> nodeFactory;  // the templates; the round works on its own copy (NF)
  platform::Handle<LevelConfigs> levelConfigs;
  platform::Handle<platform::Camera> camera;
  std::vector<platform::Handle<platform::Texture>> textures;  // board pictures
  std::vector<platform::Handle<platform::Texture>> bgs;       // background pictures
  std::vector<platform::Color> color;
  platform::Handle<platform::AudioSource> bgm;
  platform::Handle<platform::Material> material;
  platform::Handle<platform::SceneObject> bg;
  platform::Handle<platform::SpriteRenderer> spriteRenderer;  // the background's
  int _textureIndex = 0;

  MapNodeFactory* NF() const { return nf_.get(); }
  platform::Texture* GetRandomTexture() const;
  platform::Color GetColor() const;
  void SetBgScale(float scale);
  // The screen's corners in world space: bottom-left, bottom-right, top-left, top-right.
  std::array<platform::Vector3, 4> GetWorldPos() const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  std::unique_ptr<MapNodeFactory> nf_;
};

// Template values that nothing in the game reads.
class LvBehaviour : public platform::Behaviour {
  HRX_OBJECT(LvBehaviour, platform::Behaviour, "mq::VezOzired::LvBehaviour")

 public:
  static void Describe(platform::Type<LvBehaviour>& type) {
    type.Field("camVector3", &LvBehaviour::camVector3).Field("size", &LvBehaviour::size);
  }
  platform::Vector3 camVector3{0, 0, 0};
  float size = 0;
};

class SoundMgr : public platform::Behaviour {
  HRX_OBJECT(SoundMgr, platform::Behaviour, "mq::VezOzired::SoundMgr")

 public:
  static void Describe(platform::Type<SoundMgr>& type);
  static SoundMgr* Instance();

  platform::Handle<platform::AudioClip> gameSuccess;
  platform::Handle<platform::AudioClip> gameFail;
  platform::Handle<platform::AudioClip> gear;
  platform::Handle<platform::AudioClip> wrong;
  platform::Handle<platform::AudioClip> rotate;
  std::vector<platform::Handle<platform::AudioClip>> boardList;  // removed boards climb this list
  platform::Handle<platform::AudioSource> mOneShotSource;
  int _index = 0;
  // Game time of the last remove sound; far in the past before the first.
  double _lastTime = -std::numeric_limits<double>::infinity();

  // Play the result clip, then run `action` once it has played (its length in game seconds); the action is
  // dropped with the sound manager.
  void PlayGameSuccessEvent(std::function<void()> action);
  void PlayGameFailEvent(std::function<void()> action);
  void PlayGearSound();
  void PlayRotateSound();
  void PlayWrongSound();
  void PlayRemoveBoardSound();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void PlayOnce(platform::AudioClip* clip);
  void PlayThen(platform::AudioClip* clip, std::function<void()> action);
};

}  // namespace mq::VezOzired
