// Makes the current bridge level from its template object and the theme background, for a level number. The
// template object (`curLevelPrefab`) is set by whoever hosts the game and is never live itself. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "minigames/bridge/level/poly_level.h"

namespace RaruzaDevi::QoVedeRedodu {

class PolyLevelMgr : public ZelG::ZelBehaviourSingleton<PolyLevelMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<PolyLevelMgr>;
  HRX_OBJECT(PolyLevelMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::PolyLevelMgr")

 public:
  static void Describe(platform::Type<PolyLevelMgr>& type);

  // Template fields the game itself does not read.
  std::map<int, platform::Handle<PolyLevel>> levels;
  platform::Handle<PolyLevel> levelss;
  std::string levelFolderPath;
  platform::Handle<PolyLevel> curLevelPrefab;
  platform::Handle<PolyLevel> curLevel;
  platform::Handle<platform::SceneObject> curBgPrefab;
  platform::Handle<platform::SceneObject> curBg;

  // The template's anchor positions; empty without a template.
  std::vector<platform::Vector2> curLevelPrefabGridPointPos() const;
  // Sets the template and keeps it inactive.
  void SetCurLevelPrefab(PolyLevel* prefab);
  void GenLevel(int index);
  void LoadLevel(int) {}

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;
};

}  // namespace RaruzaDevi::QoVedeRedodu
