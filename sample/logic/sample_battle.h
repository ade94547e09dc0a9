// A small battle on the map screen: two troops of three swordsmen each, placed as actors at the view centre, play a
// skill, a timeline of act sets that swing swords, take hits, fly fireballs along tracks, burst sparks at bones, link
// two fighters by a beam and chain lightning between them, and ask for sounds, which the logic plays as generated
// sounds. The HUD's battle button starts it; it also starts once by itself a few seconds after the map shows. A tap
// on a swordsman makes him flinch. Lives on the logic's root object and drives the act engine each frame. Main
// thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/anim/animation_clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace HRX::Act {
class Actor;
}

namespace Game {

class SampleBattle : public platform::Behaviour {
  HRX_OBJECT(SampleBattle, platform::Behaviour, "Game::SampleBattle")

 public:
  static constexpr std::string_view kFilterPath = "Battle/Acts/filter.asset";
  static constexpr std::string_view kTrackListPath = "Assets/Res/Track/track_assets.asset";
  static constexpr std::string_view kSkillSet = "Battle_Skill";
  static constexpr std::string_view kButtonPath = "UI/BattleButton.prefab";
  static constexpr std::string_view kLayerName = "Battle";
  // Seconds after the map shows before the battle starts by itself.
  static constexpr float kAutoStartSeconds = 4;
  // The swordsmen's size on the map, and how far apart the troops stand.
  static constexpr float kUnitScale = 11;
  static constexpr float kTroopGap = 30;
  static constexpr float kRankGap = 16;

  // Puts the battle button on the HUD; its click starts the battle.
  static void AttachButton(platform::Transform& hud);
  // Places the troops afresh at the view centre and starts the skill under a new cookie; false before the map and
  // the act data are there.
  bool Play();
  // The cookie of the skill started last; empty before the first start.
  const std::string& Cookie() const { return cookie_; }

 private:
  void OnFrame() override;
  void OnDestroy() override;

  bool SetUp();
  void PlaceTroops();
  void OnModel(platform::SceneObject* model, const std::string& actorName);
  void OnUnitTapped(platform::SceneObject* node, platform::PointerEventData& data);
  void OnButton(platform::SceneObject* button, platform::PointerEventData& data);
  void PlaySound(const std::string& soundCfgId, bool is3D, float volume);
  platform::AudioClip* Sound(const std::string& soundCfgId);

  bool ready_ = false;
  bool autoStarted_ = false;
  float shownFor_ = 0;
  int layer_ = -1;
  std::string cookie_;
  platform::Handle<platform::AnimationClip> idle_;
  platform::Handle<platform::AnimationClip> attack_;
  platform::Handle<platform::AnimationClip> hit_;
  std::map<std::string, platform::Handle<platform::AudioClip>> sounds_;
};

}  // namespace Game
