/*
 * Keeps one live level, cloned from an inactive template, and one background that is reused
 * between levels. GenLevel drops the old level, clones and prepares the new one, then gives it the
 * config row for its number; the template must be set beforehand.
 */
#include "minigames/bridge/level/poly_level_mgr.h"

#include "platform/core/console.h"
#include "platform/core/text_format.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(PolyLevelMgr);

void PolyLevelMgr::Describe(platform::Type<PolyLevelMgr>& type) {
  type.Field("levelss", &PolyLevelMgr::levelss)
      .Field("levelFolderPath", &PolyLevelMgr::levelFolderPath)
      .Field("curLevelPrefab", &PolyLevelMgr::curLevelPrefab)
      .Field("curBgPrefab", &PolyLevelMgr::curBgPrefab);
  type.Method("SetCurLevelPrefab", [](PolyLevelMgr& self, std::span<const platform::Value> args) {
    if (args.empty()) throw platform::FormatError("SetCurLevelPrefab(level)");
    platform::Object* object = platform::Object::Resolve(args[0].As<platform::ObjectId>());
    // Accepts the id of a PolyLevel or of a scene object carrying one. An id that leads to neither
    // gives null, which clears the template.
    auto* level = dynamic_cast<PolyLevel*>(object);
    if (!level) {
      if (auto* go = dynamic_cast<platform::SceneObject*>(object)) level = go->GetComponent<PolyLevel>();
    }
    self.SetCurLevelPrefab(level);
    return platform::Value();
  });
}

std::vector<platform::Vector2> PolyLevelMgr::curLevelPrefabGridPointPos() const {
  return curLevelPrefab ? curLevelPrefab->gridPointPos : std::vector<platform::Vector2>{};
}

void PolyLevelMgr::SetCurLevelPrefab(PolyLevel* prefab) {
  curLevelPrefab = platform::Handle<PolyLevel>(prefab);
  if (prefab) prefab->Owner().SetActive(false);
}

// Covers a template that was filled in as a field and never went through SetCurLevelPrefab.
void PolyLevelMgr::OnFirstFrame() {
  if (curLevelPrefab) curLevelPrefab->Owner().SetActive(false);
}

void PolyLevelMgr::OnDestroy() {
  SingletonBase::OnDestroy();
  // The level is cloned without a parent, so it would not go away with this object.
  if (curLevel) platform::SceneObject::Destroy(&curLevel->Owner());
}

void PolyLevelMgr::GenLevel(int index) {
  if (curLevel) {
    platform::SceneObject::Destroy(&curLevel->Owner());
    curLevel = {};
  }
  if (!curBg && curBgPrefab) {
    auto* root = ZelG::ZelGame::Instance();
    platform::SceneObject& bg =
        platform::SceneObject::Clone(*curBgPrefab, root ? &root->Transform() : nullptr, curBgPrefab->Name());
    bg.SetActive(true);
    curBg = platform::Handle<platform::SceneObject>(&bg);
  }
  if (!curLevelPrefab) {
    platform::Console::Error(platform::Format("not such level : {0}", index));
    return;
  }
  platform::SceneObject& made = platform::SceneObject::Clone(curLevelPrefab->Owner(), nullptr);
  auto* level = made.GetComponent<PolyLevel>();
  curLevel = platform::Handle<PolyLevel>(level);
  // Init runs before activation, so the static anchors and the middle piece are already off when
  // the level goes live.
  level->Init();
  made.SetActive(true);
  auto* config = ZelG::ZelGame::GetMgr<ConfigMgr>();
  // Level numbers start at 1: level 1 reads row 0, while 0 gives row -1 and is rejected. A
  // rejected number still leaves the cloned level in place, with a default config.
  const int row = index - 1;
  if (!config || row < 0 || row >= static_cast<int>(config->polyLevelConfigs.size())) {
    platform::Console::Error(platform::Format("not such level : {0}", index));
    level->config = {};
    return;
  }
  level->config = config->polyLevelConfigs[row];
}

}  // namespace RaruzaDevi::QoVedeRedodu
