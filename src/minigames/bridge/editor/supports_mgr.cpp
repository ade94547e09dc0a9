/*
 * Holds the bridge as a graph, a list of edges between grid points with a handle to the member
 * built on each, and creates, removes, re-cuts and prices those members. CreateBar picks a
 * template and a builder; PlainBuild, its last choice, registers the instance through
 * TryAddConnection, and RemoveConnection takes an edge out again. CreateNew gives an edge its
 * identity, on which the lookups by end points rest. Code that edits connections must call
 * Changed(), because MembersAt answers from a kept scan. InitStep loads and configures the
 * templates once the game's asynchronous start is done.
 */
#include "minigames/bridge/editor/supports_mgr.h"

#include <algorithm>
#include <cmath>

#include "minigames/bridge/editor/bar_creator_ui_mgr.h"
#include "minigames/bridge/game/later.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/physics/physics_2d.h"

namespace RaruzaDevi::QoVedeRedodu::UI {

HRX_REGISTER(SupportsMgr);

namespace {

// Compared with a squared length, so points closer than about 0.00001 units count as one spot.
constexpr float kSamePosition = 9.99999944e-11f;  // squared distance
constexpr double kTiny = 1e-15;
constexpr int kRopePartPoolSize = 20;
constexpr int kPressurePoolSize = 2;

platform::Value IdOf(platform::Object* object) {
  return platform::Value(platform::Handle<platform::Object>(object).Id());
}

// The four (or three) end points sorted by the grid point order, repeats dropped (the first kept).
std::vector<GridPoint*> SortedDistinct(std::vector<GridPoint*> points) {
  std::stable_sort(points.begin(), points.end(), GridPoint::Less);
  std::vector<GridPoint*> out;
  for (GridPoint* p : points) {
    // Repeats are found by pointer, not by position. Two edges that share an end, A-B and B-C,
    // therefore give three entries, and two edges with no common end give four.
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  return out;
}

// An exact comparison with the degrees from Angle: 0 is the same direction, 180 the opposite one,
// and another value, however close, counts as a bend.
bool Collinear(float angle) { return angle == 0 || angle == 180; }

platform::Vector2 Delta(const GridPoint& x, const GridPoint& y) { return x.posInGrid() - y.posInGrid(); }

}  // namespace

void SnapshotConnection::Describe(platform::Type<SnapshotConnection>& type) {
  type.Field("fromPos", &SnapshotConnection::fromPos)
      .Field("toPos", &SnapshotConnection::toPos)
      .Field("referName", &SnapshotConnection::referName);
}

void SupportsMgr::Describe(platform::Type<SupportsMgr>& type) {
  type.Field("woodPrefab", &SupportsMgr::woodPrefab)
      .Field("roadPrefab", &SupportsMgr::roadPrefab)
      .Field("steelPrefab", &SupportsMgr::steelPrefab)
      .Field("ropePrefab", &SupportsMgr::ropePrefab)
      .Field("ropePartPrefabRefer", &SupportsMgr::ropePartPrefabRefer)
      .Field("pressureBarPrefabRefer", &SupportsMgr::pressureBarPrefabRefer)
      .Field("curMoney", &SupportsMgr::curMoney);
  type.Method("DeleteToDelete", [](SupportsMgr& self, std::span<const platform::Value>) {
    self.DeleteToDelete();
    return platform::Value();
  });
}

RopePart* SupportsMgr::ropePartPrefab() const {
  return ropePartPrefabRefer ? ropePartPrefabRefer->GetRefer<RopePart>() : nullptr;
}

platform::Component* SupportsMgr::pressureBarViewPrefab() const {
  auto* go = pressureBarPrefabRefer ? dynamic_cast<platform::SceneObject*>(pressureBarPrefabRefer->Refer()) : nullptr;
  return go ? FindComponentByName(*go, "PressureBarView") : nullptr;
}

// Compares the shared pointers, not the end points, so it finds an edge only through the key
// stored in connections. CreateNew returns that very key for a known pair, which is what makes the
// lookups work. A result equal to connections.size() means not found.
std::size_t SupportsMgr::IndexOf(const Connection& connection) const {
  for (std::size_t i = 0; i < connections.size(); ++i) {
    if (connections[i].first == connection) return i;
  }
  return connections.size();
}

// Returns the stored key if an edge already joins these two positions in either direction,
// otherwise a new record that is not yet registered.
SupportsMgr::Connection SupportsMgr::CreateNew(GridPoint& a, GridPoint& b) {
  const platform::Vector2 pa = a.posInGrid();
  const platform::Vector2 pb = b.posInGrid();
  for (const auto& [key, member] : connections) {
    GridPoint* ka = key->a.Get();
    GridPoint* kb = key->b.Get();
    if (!ka || !kb) continue;
    const platform::Vector2 qa = ka->posInGrid();
    const platform::Vector2 qb = kb->posInGrid();
    if ((qa == pa && qb == pb) || (qa == pb && qb == pa)) return key;
  }
  auto made = std::make_shared<SupportsConnection>();
  // The left end becomes a, and on equal x the lower one: (3, 1) and (1, 2) give a = (1, 2),
  // whichever way the bar was drawn.
  const bool aFirst = pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
  made->a = platform::Handle<GridPoint>(aFirst ? &a : &b);
  made->b = platform::Handle<GridPoint>(aFirst ? &b : &a);
  return made;
}

void SupportsMgr::Rebind(GridPoint* point) {
  if (point) point->Init2();
}

bool SupportsMgr::TryAddConnection(GridPoint& a, GridPoint& b, Supports& member, Connection& connection) {
  connection = CreateNew(a, b);
  // On a duplicate the caller still receives the existing key in connection, although nothing is
  // added.
  if (&a == &b || IndexOf(connection) < connections.size()) return false;
  connections.emplace_back(connection, platform::Handle<Supports>(&member));
  // Comes before the ends are rebound and the money is summed, so that lookups made from there do
  // not see the scan from before the edit.
  Changed();
  Rebind(&a);
  Rebind(&b);
  RecacMoney(0);
  return true;
}

// An edge is allowed between two different points at different spots that are not yet joined, with
// no collider of kBlockMask on the straight line between them.
bool SupportsMgr::CanAddConnection(GridPoint& a, GridPoint& b) {
  if (&a == &b) return false;
  const platform::Vector2 pa = a.posInGrid();
  const platform::Vector2 pb = b.posInGrid();
  const platform::Vector2 d = pa - pb;
  if (d.x * d.x + d.y * d.y < kSamePosition) return false;
  if (ContainsConnection(a, b)) return false;
  return !platform::Physics2D::Linecast(pa, pb, kBlockMask).has_value();
}

bool SupportsMgr::ContainsConnection(GridPoint& a, GridPoint& b) {
  if (&a == &b) return false;
  return IndexOf(CreateNew(a, b)) < connections.size();
}

// True says that the edge is registered; member can still be null if its handle no longer
// resolves.
bool SupportsMgr::TryGetConnection(GridPoint& a, GridPoint& b, Supports*& member) {
  member = nullptr;
  const std::size_t at = IndexOf(CreateNew(a, b));
  if (at == connections.size()) return false;
  member = connections[at].second.Get();
  return true;
}

namespace {
// Packs the slot into the upper 32 bits and the generation into the lower: slot 2 with generation
// 5 gives 2 * 4294967296 + 5 = 8589934597.
std::uint64_t KeyOf(platform::ObjectId id) { return (std::uint64_t(id.slot) << 32) | id.generation; }
struct LiveGraph {
  platform::Handle<SupportsMgr> live;
};
platform::RunLocal<LiveGraph> g_live;
}  // namespace

SupportsMgr* SupportsMgr::Live() { return g_live->live.Get(); }

void SupportsMgr::OnCreate() {
  SingletonBase::OnCreate();
  g_live->live = platform::Handle<SupportsMgr>(this);
}

void SupportsMgr::OnDestroy() {
  // Cleared only if it still names this instance, so a manager created in the meantime stays
  // registered.
  if (g_live->live.Get() == this) g_live->live = {};
  SingletonBase::OnDestroy();
}

const std::vector<platform::Handle<Supports>>* SupportsMgr::MembersAt(const GridPoint& point) const {
  // Asked for both ends of every member in every late step: the scan of the graph is kept until it changes.
  if (!atPointsValid_ || atPoints_.size() > 4 * connections.size() + 16) {
    atPoints_.clear();
    for (const auto& [key, member] : connections) {
      atPoints_[KeyOf(key->a.Id())].push_back(member);
      // An edge whose ends are the same point is listed once.
      if (key->b.Id() != key->a.Id()) atPoints_[KeyOf(key->b.Id())].push_back(member);
    }
    atPointsValid_ = true;
  }
  const auto it = atPoints_.find(KeyOf(point.Id()));
  return it == atPoints_.end() ? nullptr : &it->second;
}

// Appends to list without clearing it, so the result is also true when the caller passed in a list
// with entries. Handles are resolved unchecked, and an entry can be null.
bool SupportsMgr::TryGetSupports(const GridPoint& point, std::vector<Supports*>& list) const {
  if (const auto* members = MembersAt(point)) {
    for (const auto& member : *members) list.push_back(member.Get());
  }
  return !list.empty();
}

// Stricter than TryGetSupports: a member counts if its handle resolves and it is not already
// marked as destroyed.
bool SupportsMgr::HasLiveMemberAt(const GridPoint& point) const {
  const auto* members = MembersAt(point);
  if (!members) return false;
  return std::any_of(members->begin(), members->end(), [](const platform::Handle<Supports>& member) {
    const Supports* live = member.Get();
    return live && !live->IsDestroyed();
  });
}

bool SupportsMgr::ListsMemberAt(const GridPoint& point, const Supports& member) const {
  const auto* members = MembersAt(point);
  if (!members) return false;
  const platform::Handle<Supports> wanted(const_cast<Supports*>(&member));
  return std::find(members->begin(), members->end(), wanted) != members->end();
}

bool SupportsMgr::TryGetSupportConnections(const Supports& member, Connection& connection) const {
  for (const auto& [key, m] : connections) {
    if (m.Get() == &member) {
      connection = key;
      return true;
    }
  }
  connection = nullptr;
  return false;
}

// Takes the edge out of the graph but leaves the member alive; it is handed back through member,
// and destroying it is up to the caller, as ReCut does.
bool SupportsMgr::RemoveConnection(GridPoint& a, GridPoint& b, Supports*& member, bool isRuntime, bool deletePoint) {
  const Connection connection = CreateNew(a, b);
  const std::size_t at = IndexOf(connection);
  if (at == connections.size()) {
    member = nullptr;
    return false;
  }
  member = connections[at].second.Get();
  connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(at));
  Changed();
  Rebind(&a);
  Rebind(&b);
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  // The local shared pointer keeps the edge record alive after the erase, so its ends can still be
  // read. isOnly is asked once the edge is gone from the graph.
  for (GridPoint* end : {connection->a.Get(), connection->b.Get()}) {
    if (deletePoint && end && grid && end->isOnly()) grid->DeletePoint(*end, false, isRuntime);
  }
  RecacMoney(0);
  return true;
}

void SupportsMgr::DeleteSupport(Supports* member) {
  if (member && !member->IsDestroyed()) ZelG::ZelGame::DestroyZel(&member->Owner());
}

void SupportsMgr::ToDeleteSupport(Supports* member) {
  if (member && !member->IsDestroyed()) toDelete.emplace_back(&member->Owner());
}

void SupportsMgr::DeleteToDelete() {
  // The queue is moved out first, so a destruction that queues further objects fills a fresh list
  // and does not disturb this loop; those wait for the next call.
  const auto queued = std::move(toDelete);
  toDelete.clear();
  for (const auto& object : queued) {
    if (object) ZelG::ZelGame::DestroyZel(object.Get());
  }
}

// extra is passed to the listener but not stored: members costing 30 and 20 with extra 5 set
// curMoney to 50 and report 55.
void SupportsMgr::RecacMoney(float extra) {
  float sum = 0;
  for (const auto& [key, member] : connections) {
    if (member) sum += member->moneyCost();
  }
  curMoney = sum;
  if (onRecacMoney) {
    // Called through a copy, so the listener may replace or clear onRecacMoney while it runs.
    const auto listener = onRecacMoney;
    listener(curMoney + extra);
  }
}

float SupportsMgr::Angle(platform::Vector2 u, platform::Vector2 v) {
  const double lengths = std::sqrt(static_cast<double>(glm::dot(u, u)) * static_cast<double>(glm::dot(v, v)));
  // A vector without length has no direction; the 0 returned here makes it pass as collinear.
  if (lengths < kTiny) return 0;
  // Rounding can push the quotient slightly past 1, where acos would give NaN. For (1, 0) and (-2,
  // 0) it is -2 / 2 = -1, which is 180 degrees.
  const double cosine = std::clamp(static_cast<double>(glm::dot(u, v)) / lengths, -1.0, 1.0);
  return glm::degrees(static_cast<float>(std::acos(cosine)));
}

// Tells whether two edges lie on one line, share an end and overlap, without changing the graph.
// pair is also filled when the edges merely meet end to end, though the result is then false.
bool SupportsMgr::TryReConnectionCheck(const SupportsConnection& first, const SupportsConnection& second,
                                       std::optional<ReconnectionPair>& pair) const {
  pair.reset();
  GridPoint* fa = first.a.Get();
  GridPoint* fb = first.b.Get();
  GridPoint* sa = second.a.Get();
  GridPoint* sb = second.b.Get();
  if (!fa || !fb || !sa || !sb) return false;
  const platform::Vector2 u = Delta(*fa, *fb);
  const platform::Vector2 v = Delta(*sa, *sb);
  // Collinear edges of equal length that share an end either coincide or continue one another, so
  // there is no longer one to cut.
  if (glm::dot(u, u) == glm::dot(v, v)) return false;
  if (!Collinear(Angle(u, v))) return false;
  std::vector<GridPoint*> all{fa, fb, sa, sb};
  std::stable_sort(all.begin(), all.end(), GridPoint::Less);
  const std::vector<GridPoint*> distinct = SortedDistinct(all);
  if (distinct.size() != 3) return false;
  pair = ReconnectionPair{{distinct[0], distinct[1], distinct[2]}};
  // Take points sorted as x = 0, 1, 3. Edges 0-3 and 0-1 name the middle point once and overlap;
  // edges 0-1 and 1-3 name it twice and only touch.
  return std::count(all.begin(), all.end(), distinct[1]) != 2;
}

// Does not count the middle point as TryReConnectionCheck does, so edges that only touch would be
// re-cut as well; RepairOverlaps runs the check first.
bool SupportsMgr::TryReConnection(const SupportsConnection& first, const SupportsConnection& second) {
  GridPoint* fa = first.a.Get();
  GridPoint* fb = first.b.Get();
  GridPoint* sa = second.a.Get();
  GridPoint* sb = second.b.Get();
  if (!fa || !fb || !sa || !sb) return false;
  const std::vector<GridPoint*> distinct = SortedDistinct({fa, fb, sa, sb});
  if (distinct.size() != 3) return false;
  const platform::Vector2 u = Delta(*fa, *fb);
  const platform::Vector2 v = Delta(*sa, *sb);
  if (glm::dot(u, u) == glm::dot(v, v)) return false;
  if (!Collinear(Angle(u, v))) return false;
  return ReCut(*distinct[0], *distinct[1], *distinct[2]);
}

bool SupportsMgr::TryReConnectPointInConnection(const SupportsConnection& member, GridPoint& endPoint) {
  GridPoint* a = member.a.Get();
  GridPoint* b = member.b.Get();
  if (!a || !b) return false;
  const std::vector<GridPoint*> distinct = SortedDistinct({a, b, &endPoint});
  // The point must sort strictly between the two ends; the angle test below then makes sure it
  // lies on their line.
  if (distinct.size() != 3 || distinct[1] != &endPoint) return false;
  if (!Collinear(Angle(Delta(*distinct[0], *distinct[1]), Delta(*distinct[1], *distinct[2])))) return false;
  return ReCut(*distinct[0], *distinct[1], *distinct[2]);
}

// Replaces whatever joins the three points by the two short edges p0-p1 and p1-p2. True means that
// the cut was carried out, not that both bars could be built.
bool SupportsMgr::ReCut(GridPoint& p0, GridPoint& p1, GridPoint& p2) {
  Supports* m01 = nullptr;
  Supports* m12 = nullptr;
  Supports* m02 = nullptr;
  // The old edges go first, because CanAddConnection refuses a pair that is still joined. Points
  // are kept even if they lose their last edge, as the new bars need them.
  RemoveConnection(p0, p1, m01, false, false);
  RemoveConnection(p1, p2, m12, false, false);
  RemoveConnection(p0, p2, m02, false, false);
  std::vector<std::shared_ptr<ZelG::ZelReferObject>> templates;
  // The long member comes first, so its template wins: a road over p0-p2 with wood on p0-p1 gives
  // two road bars.
  for (Supports* removed : {m02, m01, m12}) {
    if (!removed || !removed->selfPrefabRefer) continue;
    const auto& t = removed->selfPrefabRefer;
    if (std::none_of(templates.begin(), templates.end(), [&](const auto& k) { return *k == *t; })) {
      templates.push_back(t);
    }
  }
  if (!templates.empty()) {
    ZelG::ZelReferObject& t = *templates.front();
    if (CanAddConnection(p0, p1)) CreateBar(t, p0, p1);
    if (CanAddConnection(p1, p2)) CreateBar(t, p1, p2);
  }
  for (Supports* removed : {m01, m12, m02}) {
    if (removed && !removed->IsDestroyed()) ZelG::ZelGame::DestroyZel(&removed->Owner());
  }
  platform::Console::Info("reconnect:" + p0.Owner().Name() + ":" + p1.Owner().Name() + ":" + p2.Owner().Name());
  return true;
}

bool SupportsMgr::RepairOverlaps() {
  // Cutting edits connections, so the loops run over a copy whose shared pointers also keep
  // removed edges readable. Bars created on the way are not in it and are first examined by the
  // next call.
  const auto copy = connections;
  std::vector<ReconnectionPair> seen;
  bool repaired = false;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    for (std::size_t j = 0; j < copy.size(); ++j) {
      if (copy[i].first == copy[j].first) continue;
      std::optional<ReconnectionPair> pair;
      if (!TryReConnectionCheck(*copy[i].first, *copy[j].first, pair) || !pair) continue;
      // The same three points turn up for (i, j) and again for (j, i); they are cut once per call.
      if (std::find(seen.begin(), seen.end(), *pair) != seen.end()) continue;
      seen.push_back(*pair);
      repaired |= TryReConnection(*copy[i].first, *copy[j].first);
    }
  }
  return repaired;
}

Supports* SupportsMgr::CreateBar(ZelG::ZelReferObject& given, GridPoint& from, GridPoint& to) {
  // A member's own record of its template may carry the name alone: the material of that name is meant.
  ZelG::ZelReferObject* named = &given;
  if (!given.notRealRefer && !given.Refer()) {
    for (const auto& candidate : {woodPrefab, roadPrefab, ropePrefab, steelPrefab}) {
      if (candidate && candidate->name == given.name) {
        named = candidate.get();
        break;
      }
    }
  }
  ZelG::ZelReferObject& prefab = *named;
  // Builders are tried in order: the createBar callback, the BarCreatorUIMgr manager, then
  // PlainBuild. Once the manager has answered, its answer is final, and one that is no object id
  // gives null.
  if (createBar) return createBar(prefab, from, to);
  if (auto made = CallMgr("BarCreatorUIMgr", "CreateBar", {platform::Value(prefab.name), IdOf(&from), IdOf(&to)})) {
    if (made->Is<platform::ObjectId>()) {
      return dynamic_cast<Supports*>(platform::Object::Resolve(made->As<platform::ObjectId>()));
    }
    return nullptr;
  }
  return PlainBuild(prefab, from, to);
}

Supports* SupportsMgr::PlainBuild(ZelG::ZelReferObject& prefab, GridPoint& from, GridPoint& to) {
  Supports* made = nullptr;
  // made is read right after this call, so building succeeds only if the callback has run before
  // it returns.
  prefab.InitReferAndGen(std::make_shared<zel::ZelLoadingRefer>(),
                         [&made](platform::SceneObject& instance) { made = instance.GetComponent<Supports>(); });
  if (!made) return nullptr;
  // A template that is data, not a scene object, was not configured at start: its instance is.
  if (!dynamic_cast<platform::SceneObject*>(prefab.Refer())) made->ConfigSet();
  Connection connection;
  // A pair that is already joined, or a single point given twice, is refused here, and the new
  // instance has to be destroyed so that it does not stay behind without an edge.
  if (!TryAddConnection(from, to, *made, connection)) {
    ZelG::ZelGame::DestroyZel(&made->Owner());
    return nullptr;
  }
  const platform::Vector3 start = from.Transform().Position();
  const platform::Vector3 end = to.Transform().Position();
  made->startPosition = {start.x, start.y};
  made->endPosition = {end.x, end.y};
  made->UpdateCreatedBar(start, end);
  made->SetPoint(&from, &to);
  made->SetRigidbodyDynamic(false);
  // TryAddConnection summed the money before the bar had its end positions; this sum is taken
  // after they are set.
  RecacMoney(0);
  return made;
}

// A template that is a scene object answers with its own component. For one that is data, a hidden
// instance is generated under this manager and reused by name until its handle no longer resolves.
Supports* SupportsMgr::TemplateMember(const std::shared_ptr<ZelG::ZelReferObject>& prefab) {
  if (!prefab) return nullptr;
  if (auto* go = dynamic_cast<platform::SceneObject*>(prefab->Refer())) return go->GetComponent<Supports>();
  for (const auto& [name, member] : templateMembers_) {
    if (name == prefab->name && member) return member.Get();
  }
  if (!prefab->Refer()) return nullptr;
  Supports* made = nullptr;
  prefab->InitReferAndGen(std::make_shared<zel::ZelLoadingRefer>(),
                          [&made](platform::SceneObject& instance) { made = instance.GetComponent<Supports>(); });
  if (!made) return nullptr;
  made->Owner().SetActive(false);
  made->Transform().SetParent(&Transform(), false);
  made->ConfigSet();
  templateMembers_.emplace_back(prefab->name, platform::Handle<Supports>(made));
  return made;
}

void SupportsMgr::SyncConnectionSnapShot(const std::vector<SnapshotConnection>& list) {
  // RemoveConnection erases from connections, so the loop needs a copy.
  const auto copy = connections;
  for (const auto& [key, member] : copy) {
    GridPoint* a = key->a.Get();
    GridPoint* b = key->b.Get();
    Supports* removed = nullptr;
    if (a && b) RemoveConnection(*a, *b, removed, false, true);
    if (Supports* m = member.Get()) ZelG::ZelGame::DestroyZel(&m->Owner());
  }
  // Drops the edges the loop could not remove because one of their ends no longer resolved.
  connections.clear();
  Changed();
  auto* grid = ZelG::ZelGame::GetMgr<GridMgr>();
  for (const SnapshotConnection& saved : list) {
    if (!grid) break;
    ZelG::ZelReferObject* prefab = nullptr;
    for (const auto& candidate : {woodPrefab, roadPrefab, ropePrefab, steelPrefab}) {
      if (candidate && candidate->name == saved.referName) {
        prefab = candidate.get();
        break;
      }
    }
    // An unknown name costs this one member; the rest of the record is still built.
    if (!prefab) {
      platform::Console::Error("no member template named " + saved.referName + ", connection skipped");
      continue;
    }
    GridPoint* from = nullptr;
    GridPoint* to = nullptr;
    grid->GetOrCreatePoint({saved.fromPos.x, saved.fromPos.y, 0}, from);
    grid->GetOrCreatePoint({saved.toPos.x, saved.toPos.y, 0}, to);
    if (from && to) CreateBar(*prefab, *from, *to);
  }
  RecacMoney(0);
}

void SupportsMgr::OnFirstFrame() {
  platform::Console::Info("minigame12 >>> SupportsMgr.Start");
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &SupportsMgr::InitStep));
}

// The order matters: InitRefer must come before Refer() is used for the pools and templates, and
// the templates must be configured before the rope's config is passed on to its parts.
void SupportsMgr::InitStep() {
  for (const auto& refer : {woodPrefab, roadPrefab, ropePrefab, steelPrefab}) {
    if (refer) refer->InitRefer();
  }
  if (ropePartPrefabRefer) {
    ropePartPrefabRefer->InitRefer();
    ZelG::ZelGame::WarmPool(ropePartPrefabRefer->name, ropePartPrefabRefer->Refer(), kRopePartPoolSize);
  }
  if (pressureBarPrefabRefer) {
    pressureBarPrefabRefer->InitRefer();
    ZelG::ZelGame::WarmPool(pressureBarPrefabRefer->name, pressureBarPrefabRefer->Refer(), kPressurePoolSize);
  }
  const auto templateOf = [](const std::shared_ptr<ZelG::ZelReferObject>& refer) -> Supports* {
    auto* go = refer ? dynamic_cast<platform::SceneObject*>(refer->Refer()) : nullptr;
    return go ? go->GetComponent<Supports>() : nullptr;
  };
  for (const auto& refer : {woodPrefab, roadPrefab, steelPrefab, ropePrefab}) {
    // This reaches templates that are scene objects; for the others, PlainBuild and TemplateMember
    // configure the instance they generate.
    if (Supports* member = templateOf(refer)) member->ConfigSet();
  }
  auto* rope = dynamic_cast<Rope*>(templateOf(ropePrefab));
  if (RopePart* part = ropePartPrefab(); part && rope && rope->config) part->ConfigSet(*rope->config);
  if (auto* creator = OptionalMgr<BarCreatorUIMgr>()) creator->curPrefab = roadPrefab;
}

}  // namespace RaruzaDevi::QoVedeRedodu::UI
