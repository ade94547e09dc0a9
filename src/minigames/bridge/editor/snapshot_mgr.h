// The construction records of the bridge editor: a record of every grid point and member (`SnapshotMap`), the
// current one and an unbounded undo stack, rebuilding the scene from a record, and the JSON form a level's built-in
// construction is written in: {"levelGuid", "savePoints": [{"pos": {"x", "y"}, "notStatic"}], "saveConnections":
// [{"fromPos", "toPos", "referName"}]}, written and read by the records' own descriptions. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/bridge/editor/supports_mgr.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

using SnapshotConnections = SnapshotConnection;

struct SnapshotMap {
  HRX_DESCRIBED(SnapshotMap, "RaruzaDevi::QoVedeRedodu::UI::SnapshotMap")

 public:
  static void Describe(platform::Type<SnapshotMap>& type);
  std::string levelGuid;
  std::vector<SnapshotPoint> savePoints;
  std::vector<SnapshotConnection> saveConnections;

  // The live construction: members in graph order, then the registered points in registry order; no guid.
  static SnapshotMap FromScene();
  std::string ToJson() const;
  // Nothing for text that is no JSON record of this form. Members it does not know are skipped, missing ones keep
  // their defaults; numbers may be written whole or with a fraction.
  static std::optional<SnapshotMap> FromJson(std::string_view json);
};

class SnapshotMgr : public ZelG::ZelBehaviourSingleton<SnapshotMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<SnapshotMgr>;
  HRX_OBJECT(SnapshotMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::UI::SnapshotMgr")

 public:
  static void Describe(platform::Type<SnapshotMgr>& type);
  static constexpr int kStoredLevels = 49;

  const std::optional<SnapshotMap>& curMap() const { return _curMap; }
  void SetCurMap(std::optional<SnapshotMap> map);
  std::vector<SnapshotMap>& saveMapStack() { return _saveMapStack; }

  // Commits the live construction as the current record; the one before goes on the undo stack.
  void Snapshot();
  // Undo: the top of the stack rebuilt and made current; nothing with an empty stack.
  void PreStop();
  // Back to the level's anchors, the current record kept for undo; nothing when the construction is untouched.
  void ClearCurMap();
  // Rebuilds the scene from the current record; a record whose anchors are not the level's is replaced by them.
  void SyncCurrentMap();
  void LoadMapFroLevelMap(const std::string& json);
  void LoadMapFromDisk(int levelIndex, const std::string& gameVersion);
  void SaveMapToDisk(int, const std::string&) {}
  void ClearPreferences();
  std::string GetLevelGuid() const;

 private:
  void Rebuild(const SnapshotMap& map);
  // Only the level's anchors and no member, taken as the new current record.
  void ResetToLevel();
  std::optional<SnapshotMap> _curMap;
  std::vector<SnapshotMap> _saveMapStack;
};

}  // namespace RaruzaDevi::QoVedeRedodu::UI
