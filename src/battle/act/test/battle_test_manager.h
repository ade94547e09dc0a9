// A scene that plays act sets and skill timelines on actors without the game logic, in the order a host brings the
// battle presentation up and drives it: the manager initialises the actor registry, the act engine and the track
// registry when it is made, updates the act engine once a frame and starts sets under cookies of their own; each
// troop controller makes actors of the objects below it when it starts. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "battle/act/properties_parameter.h"
#include "platform/reflect/type.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace HRX::Act::Test {

class BattleTestManager : public platform::Behaviour {
  HRX_OBJECT(BattleTestManager, platform::Behaviour, "HRX::Act::Test::BattleTestManager")

 public:
  static void Describe(platform::Type<BattleTestManager>& type) {
    type.Field("troopRoot", &BattleTestManager::troopRoot);
  }

  static constexpr std::string_view kActFilterPath = "Assets/Res/Combat/Data/ActFilter.asset";
  static constexpr std::string_view kTrackListPath = "Assets/Res/Track/track_assets.asset";
  static constexpr std::string_view kTimelineSet = "SkillTestTimeline";

  // The manager of the scene; null without one.
  static BattleTestManager* instance();
  // Whether the test scene is running.
  static bool active();
  static void SetActive(bool value);
  // The camera whose view centre the troops move to.
  static platform::Camera* battleCamera();
  static void SetBattleCamera(platform::Camera* camera);

  // The actor registry, the act engine (with no sound callback) and the track registry.
  static void Init();
  // Starts "SkillTestTimeline" with "AssetName" = id under a new "SkillTest_" cookie, which it returns.
  static std::string PlayTimeline(const std::string& id);
  // Starts the set under a new "ActSet_" cookie, which it returns.
  static std::string PlayActSet(std::string_view name, const ActArgs& args);

  platform::Handle<platform::SceneObject> troopRoot;  // set in the scene; not read

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// One troop of the test scene: each direct child of its object is a member, made an actor when it starts.
class TroopController : public platform::Behaviour {
  HRX_OBJECT(TroopController, platform::Behaviour, "HRX::Act::Test::TroopController")

 public:
  static void Describe(platform::Type<TroopController>&) {}

  // Nothing unless the test scene runs: each direct child becomes the actor of its name (adopting the object), its
  // node under this object with its world placement kept.
  void GenerateActor();
  // The i-th direct child (from 0) is named "<this object's name>-<i>".
  void NormalizeName();
  // Moves this object to the ground point (height 0) the battle camera sees at the screen's centre.
  void MoveToViewCenter();
  // The descendant of that name; null when there is none.
  platform::SceneObject* GetChild(std::string_view name) const;

 private:
  void OnFirstFrame() override { GenerateActor(); }
};

}  // namespace HRX::Act::Test
