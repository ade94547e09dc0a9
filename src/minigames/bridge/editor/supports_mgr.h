// The record of what the player has built: a graph whose nodes are grid points and whose edges are members, one
// member per unordered pair of grid positions, walked in insertion order. It answers the editor's questions, keeps
// the point handles and loose points in step, sums the money spent, re-cuts collinear overlapping members at their
// shared points, owns the four material templates and queues members broken during a run. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "minigames/bridge/grid/grid_mgr.h"
#include "minigames/bridge/structures/rope.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

// An unordered pair of grid positions; compared by identity, so every look-up goes through CreateNew.
class SupportsConnection {
 public:
  platform::Handle<GridPoint> a;  // the one of smaller grid x (then y) when made
  platform::Handle<GridPoint> b;
};

// Three distinct points, sorted by the grid point order, that one repair handles.
struct ReconnectionPair {
  std::vector<const GridPoint*> pointArr;
  friend bool operator==(const ReconnectionPair& x, const ReconnectionPair& y) { return x.pointArr == y.pointArr; }
};

// One saved member: its two positions and its material's name.
struct SnapshotConnection {
  HRX_DESCRIBED(SnapshotConnection, "RaruzaDevi::QoVedeRedodu::UI::SnapshotConnection")

 public:
  static void Describe(platform::Type<SnapshotConnection>& type);
  platform::Vector2 fromPos{0, 0};
  platform::Vector2 toPos{0, 0};
  std::string referName;
};

class SupportsMgr : public ZelG::ZelBehaviourSingleton<SupportsMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<SupportsMgr>;
  HRX_OBJECT(SupportsMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::UI::SupportsMgr")

 public:
  static void Describe(platform::Type<SupportsMgr>& type);
  static constexpr std::uint32_t kBlockMask = 0x8000;  // layer 15: what members may not cross
  using Connection = std::shared_ptr<SupportsConnection>;
  // Builds a member of the template between two points; the bar creator installs its own, and the plain build
  // (template instance, graph entry, ends, placement, points, static body) serves until then.
  using CreateBarFunc = std::function<Supports*(ZelG::ZelReferObject& prefab, GridPoint& from, GridPoint& to)>;

  std::shared_ptr<ZelG::ZelReferObject> woodPrefab, roadPrefab, steelPrefab, ropePrefab;
  std::shared_ptr<ZelG::ZelReferObject> ropePartPrefabRefer, pressureBarPrefabRefer;
  float curMoney = 0;
  std::vector<std::pair<Connection, platform::Handle<Supports>>> connections;
  std::function<void(float)> onRecacMoney;
  std::vector<platform::Handle<platform::SceneObject>> toDelete;
  CreateBarFunc createBar;

  // The graph of the running game, for the checks every member makes in every late step; null without one.
  static SupportsMgr* Live();

  RopePart* ropePartPrefab() const;
  platform::Component* pressureBarViewPrefab() const;

  Connection CreateNew(GridPoint& a, GridPoint& b);
  bool TryAddConnection(GridPoint& a, GridPoint& b, Supports& member, Connection& connection);
  bool CanAddConnection(GridPoint& a, GridPoint& b);
  bool ContainsConnection(GridPoint& a, GridPoint& b);
  bool TryGetConnection(GridPoint& a, GridPoint& b, Supports*& member);
  bool TryGetSupports(const GridPoint& point, std::vector<Supports*>& list) const;
  // Whether a member not destroyed ends at the point: TryGetSupports without the list, for the late-step checks.
  bool HasLiveMemberAt(const GridPoint& point) const;
  // Whether the graph lists the member at the point.
  bool ListsMemberAt(const GridPoint& point, const Supports& member) const;
  // Moves on with every change of the graph (never 0).
  std::uint64_t Version() const { return version_; }
  bool TryGetSupportConnections(const Supports& member, Connection& connection) const;
  bool RemoveConnection(GridPoint& a, GridPoint& b, Supports*& member, bool isRuntime, bool deletePoint);
  void DeleteSupport(Supports* member);
  void ToDeleteSupport(Supports* member);
  void DeleteToDelete();
  void RecacMoney(float extra);
  bool isDefault() const { return connections.empty(); }
  void SetAsDefault() { SyncConnectionSnapShot({}); }
  void SyncConnectionSnapShot(const std::vector<SnapshotConnection>& list);
  bool TryReConnectionCheck(const SupportsConnection& first, const SupportsConnection& second,
                            std::optional<ReconnectionPair>& pair) const;
  bool TryReConnection(const SupportsConnection& first, const SupportsConnection& second);
  bool TryReConnectPointInConnection(const SupportsConnection& member, GridPoint& endPoint);
  bool RepairOverlaps();
  // The angle between two vectors in degrees, 0 when either is too short to say.
  static float Angle(platform::Vector2 u, platform::Vector2 v);
  // The member a material's template makes, for reading its settings: the template's own when it is a scene
  // object, else one inactive instance made once and configured; null when the template gives none.
  Supports* TemplateMember(const std::shared_ptr<ZelG::ZelReferObject>& prefab);
  // Builds through `createBar`, else by the plain build.
  Supports* CreateBar(ZelG::ZelReferObject& prefab, GridPoint& from, GridPoint& to);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  // The members at each point in graph order, made again after any change of the graph.
  const std::vector<platform::Handle<Supports>>* MembersAt(const GridPoint& point) const;
  void Changed() {
    atPointsValid_ = false;
    ++version_;
  }
  std::uint64_t version_ = 1;
  mutable std::unordered_map<std::uint64_t, std::vector<platform::Handle<Supports>>> atPoints_;
  mutable bool atPointsValid_ = false;
  std::vector<std::pair<std::string, platform::Handle<Supports>>> templateMembers_;
  void InitStep();
  Supports* PlainBuild(ZelG::ZelReferObject& prefab, GridPoint& from, GridPoint& to);
  void Rebind(GridPoint* point);
  // Re-cuts P0-P2 at P1: the three pairs removed, both halves made in the first template found, the old objects
  // destroyed.
  bool ReCut(GridPoint& p0, GridPoint& p1, GridPoint& p2);
  std::size_t IndexOf(const Connection& connection) const;
};

}  // namespace RaruzaDevi::QoVedeRedodu::UI
