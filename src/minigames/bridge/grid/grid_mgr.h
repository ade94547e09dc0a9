// The live grid points of the bridge, keyed by their exact x, y: the editor's points are made, moved and deleted
// here, the table is rebuilt from a snapshot or from the level's anchors, and the anchors are compared with the
// level's. Points come from the pool "GridPoint" and go back to it. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "minigames/bridge/grid/grid_point.h"

namespace RaruzaDevi::QoVedeRedodu {

// One point of a saved construction.
struct SnapshotPoint {
  HRX_DESCRIBED(SnapshotPoint, "RaruzaDevi::QoVedeRedodu::SnapshotPoint")

 public:
  static void Describe(platform::Type<SnapshotPoint>& type);
  platform::Vector2 pos{0, 0};
  bool notStatic = false;
};

class GridMgr : public ZelG::ZelBehaviourSingleton<GridMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<GridMgr>;
  HRX_OBJECT(GridMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::GridMgr")

 public:
  static void Describe(platform::Type<GridMgr>& type);
  static constexpr const char* kPointPool = "GridPoint";

  // Insertion-ordered, keyed by exact position.
  class PointTable {
   public:
    using Entry = std::pair<platform::Vector2, platform::Handle<GridPoint>>;
    bool Contains(platform::Vector2 key) const { return Find(key) != nullptr; }
    GridPoint* Get(platform::Vector2 key) const;
    // Null when the key is not there.
    const Entry* Find(platform::Vector2 key) const;
    bool Add(platform::Vector2 key, GridPoint& point);
    bool Remove(platform::Vector2 key);
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

   private:
    std::vector<Entry> entries_;
  };

  float gridWidth = 1;
  PointTable allPoints;

  // The live manager's grid width; 1 without one.
  static float GridWdth();

  bool AddGridPoint(platform::Vector2 key, GridPoint& point);
  // The registered point there (after Init2; false), or a new player-made point registered there (true).
  bool GetOrCreatePoint(platform::Vector3 worldPos, GridPoint*& point);
  // A free, unregistered player-made point (the loose end of a member being drawn).
  void CreateEndPoint(platform::Vector3 worldPos, GridPoint*& endPoint);
  void DeletePoint(GridPoint& point, bool isEnd, bool isRuntime);
  bool TryChangePointPosition(GridPoint& p, platform::Vector2 to);
  void SyncGridPointSnapShot(const std::vector<SnapshotPoint>& points);
  void SetAsDefault();
  bool isDefault() const;
  bool JudgePointNotSame() const;
  bool CheckAll() const;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  GridPoint* TakePoint(platform::Transform* parent);
  void ReturnAll();
  // The level's anchor positions, empty without a level template.
  std::vector<platform::Vector2> LevelAnchors() const;
  std::vector<GridPoint*> RegisteredAnchors() const;
};

}  // namespace RaruzaDevi::QoVedeRedodu
