/*
 * Keeps the grid points of a construction in a table keyed by position and takes their objects
 * from a pool. Points enter through GetOrCreatePoint, or through CreateEndPoint followed by
 * AddGridPoint, and go back to the pool through DeletePoint or ReturnAll. The table holds handles,
 * so an entry can outlive its point, and loops have to test each one. A point with notStatic false
 * is an anchor of the level; the comparisons at the end check the anchors against the level
 * template.
 */
#include "minigames/bridge/grid/grid_mgr.h"

#include <algorithm>

#include "minigames/bridge/level/poly_level_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(GridMgr);

namespace {
// Equals a distance of 0.00001, which absorbs rounding in stored positions.
constexpr float kSamePosition = 1e-10f;  // squared distance

struct GridState {
  platform::Handle<GridMgr> live;
};
platform::RunLocal<GridState> g_grid;

bool Near(platform::Vector2 a, platform::Vector2 b) {
  const platform::Vector2 d = a - b;
  return d.x * d.x + d.y * d.y < kSamePosition;
}

std::string PointName(const GridPoint& point) {
  const platform::Vector2 p = point.posInGrid();
  return platform::Format("p:({0}, {1})", p.x, p.y);
}
}  // namespace

void SnapshotPoint::Describe(platform::Type<SnapshotPoint>& type) {
  type.Field("pos", &SnapshotPoint::pos).Field("notStatic", &SnapshotPoint::notStatic);
}

void GridMgr::Describe(platform::Type<GridMgr>& type) { type.Field("gridWidth", &GridMgr::gridWidth); }

// Null means either no entry or an entry whose point was destroyed; Find tells the two apart.
GridPoint* GridMgr::PointTable::Get(platform::Vector2 key) const {
  const Entry* entry = Find(key);
  return entry ? entry->second.Get() : nullptr;
}

const GridMgr::PointTable::Entry* GridMgr::PointTable::Find(platform::Vector2 key) const {
  for (const Entry& entry : entries_) {
    if (entry.first == key) return &entry;
  }
  return nullptr;
}

// Refuses a key that is already present, even if its point is destroyed, so a stale entry has to
// be removed first. New entries go to the end, which keeps the table in insertion order.
bool GridMgr::PointTable::Add(platform::Vector2 key, GridPoint& point) {
  if (Contains(key)) return false;
  entries_.emplace_back(key, platform::Handle<GridPoint>(&point));
  return true;
}

bool GridMgr::PointTable::Remove(platform::Vector2 key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

// Can be asked without a manager at hand and answers 1 when none is live.
float GridMgr::GridWdth() {
  GridMgr* live = g_grid->live.Get();
  return live ? live->gridWidth : 1.0f;
}

void GridMgr::OnCreate() {
  SingletonBase::OnCreate();
  allPoints.Clear();
  g_grid->live = platform::Handle<GridMgr>(this);
}

void GridMgr::OnDestroy() {
  // Clears the shared handle only if it still names this manager, so one that registered later is
  // not cut off by the end of an older one.
  if (g_grid->live.Get() == this) g_grid->live = {};
  SingletonBase::OnDestroy();
}

bool GridMgr::AddGridPoint(platform::Vector2 key, GridPoint& point) {
  if (allPoints.Contains(key)) return false;
  point.Owner().SetName(PointName(point));
  allPoints.Add(key, point);
  return true;
}

GridPoint* GridMgr::TakePoint(platform::Transform* parent) {
  return ZelG::ZelGame::PoolObject<GridPoint>(kPointPool, parent);
}

// True only when a new point was made. False covers both an existing point, which is handed out,
// and an empty answer from the pool, which leaves the pointer null, so callers have to test the
// pointer as well. Depth is dropped: the key is x and y, and the point is placed at z 0.
bool GridMgr::GetOrCreatePoint(platform::Vector3 worldPos, GridPoint*& point) {
  const platform::Vector2 key{worldPos.x, worldPos.y};
  if (GridPoint* existing = allPoints.Get(key)) {
    existing->Init2();
    point = existing;
    return false;
  }
  point = TakePoint(nullptr);
  if (!point) return false;
  point->notStatic = true;
  point->Transform().SetPosition({worldPos.x, worldPos.y, 0});
  allPoints.Remove(key);  // a destroyed point's entry
  allPoints.Add(key, *point);
  point->Owner().SetName(PointName(*point));
  point->SetEnabled(true);
  if (point->meshRenderer) point->meshRenderer->enabled = true;
  point->Init2();
  return true;
}

// Takes a point that is not in the table yet; the caller registers it with AddGridPoint once its
// place is settled.
void GridMgr::CreateEndPoint(platform::Vector3 worldPos, GridPoint*& endPoint) {
  endPoint = TakePoint(&Transform());
  if (!endPoint) return;
  endPoint->notStatic = true;
  endPoint->SetEnabled(true);
  endPoint->Transform().SetPosition({worldPos.x, worldPos.y, 0});
}

// During a run the point is only hidden and stays registered. Otherwise it goes back to the pool,
// and unless it is an end point it must be loose, as told by isOnly.
void GridMgr::DeletePoint(GridPoint& point, bool isEnd, bool isRuntime) {
  if (isRuntime) {
    if (point.meshRenderer) point.meshRenderer->enabled = false;
    return;
  }
  const platform::Vector2 key = point.posInGrid();
  if (!isEnd) {
    const bool loose = point.isOnly();
    if (!loose) {
      platform::Console::Error(platform::Format("point is only: {0}", loose ? "True" : "False"));
      return;
    }
  }
  // An end point may lie where another point is registered; the comparison keeps that other
  // point's entry.
  if (allPoints.Get(key) == &point) allPoints.Remove(key);
  point.notStatic = true;
  point.Init2();
  ZelG::ZelGame::ReturnObject(&point.Owner(), true);
}

// Moves a point together with its key. It fails without any change when the old place is not
// registered or the new one is taken, which includes a move to the same place.
bool GridMgr::TryChangePointPosition(GridPoint& p, platform::Vector2 to) {
  const platform::Vector2 from = p.posInGrid();
  if (!allPoints.Contains(from) || allPoints.Contains(to)) return false;
  if (!allPoints.Remove(from)) return false;
  p.Transform().SetPosition({to.x, to.y, 0});
  allPoints.Add(to, p);
  p.Owner().SetName(PointName(p));
  return true;
}

void GridMgr::ReturnAll() {
  // A copy, so returning an object to the pool cannot disturb the loop if that touches the table.
  const auto entries = allPoints.entries();
  for (const auto& [key, point] : entries) {
    if (point) ZelG::ZelGame::ReturnObject(&point->Owner(), true);
  }
  allPoints.Clear();
}

// Replaces the whole grid with the saved points. When two saved points share a position, the
// second finds the first one already there and is skipped, so the first one's notStatic stays.
void GridMgr::SyncGridPointSnapShot(const std::vector<SnapshotPoint>& points) {
  ReturnAll();
  for (const SnapshotPoint& saved : points) {
    GridPoint* point = nullptr;
    if (GetOrCreatePoint({saved.pos.x, saved.pos.y, 0}, point) && point) {
      point->notStatic = saved.notStatic;
      point->Init();
    }
  }
}

std::vector<platform::Vector2> GridMgr::LevelAnchors() const {
  auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>();
  return levels ? levels->curLevelPrefabGridPointPos() : std::vector<platform::Vector2>{};
}

void GridMgr::SetAsDefault() {
  ReturnAll();
  for (const platform::Vector2& pos : LevelAnchors()) {
    GridPoint* point = nullptr;
    CreateEndPoint({pos.x, pos.y, 0}, point);
    if (!point) continue;
    point->notStatic = false;
    // A position listed twice in the level is registered once; the surplus point goes straight
    // back to the pool.
    if (!AddGridPoint(pos, *point)) ZelG::ZelGame::ReturnObject(&point->Owner(), true);
  }
  // A second pass, so that every anchor is registered before the first one is initialised.
  const auto entries = allPoints.entries();
  for (const auto& [key, point] : entries) {
    if (point) point->Init();
  }
}

std::vector<GridPoint*> GridMgr::RegisteredAnchors() const {
  std::vector<GridPoint*> anchors;
  for (const auto& [key, point] : allPoints.entries()) {
    if (point && !point->notStatic) anchors.push_back(point.Get());
  }
  return anchors;
}

// True when the grid holds nothing but the level's anchors. With two level anchors, a table of two
// anchors and one loose point fails at the loose one, and a table with one anchor fails at the
// final count.
bool GridMgr::isDefault() const {
  const std::vector<platform::Vector2> level = LevelAnchors();
  std::size_t anchors = 0;
  for (const auto& [key, point] : allPoints.entries()) {
    if (!point || point->notStatic) return false;
    const platform::Vector2 at = key;
    if (std::none_of(level.begin(), level.end(), [&](platform::Vector2 p) { return Near(p, at); })) return false;
    ++anchors;
  }
  return anchors == level.size();
}

// Answers true when the anchors match the level in number and place. Unlike isDefault it passes
// over loose points and destroyed entries, and it compares the objects' actual positions instead
// of their keys.
bool GridMgr::JudgePointNotSame() const {
  const std::vector<platform::Vector2> level = LevelAnchors();
  const std::vector<GridPoint*> anchors = RegisteredAnchors();
  if (anchors.size() != level.size()) {
    platform::Console::Info("point count not same");
    return false;
  }
  for (GridPoint* anchor : anchors) {
    const platform::Vector3 p = anchor->Transform().Position();
    if (std::none_of(level.begin(), level.end(), [&](platform::Vector2 l) { return Near(l, {p.x, p.y}); })) {
      platform::Console::Info("not contains");
      return false;
    }
  }
  return true;
}

// True when no entry has lost its point; an empty table also passes.
bool GridMgr::CheckAll() const {
  return std::all_of(allPoints.entries().begin(), allPoints.entries().end(),
                     [](const auto& entry) { return static_cast<bool>(entry.second); });
}

}  // namespace RaruzaDevi::QoVedeRedodu
