/*
 * Turns closed point lists into ribbon meshes on the map ground and rebuilds them when a change of
 * map level alters their width steps. A territory line enters through
 * TerritoryMgr::CreateTerritoryLineFast, is cloned from the template in
 * TerritoryLineMgr::CreateLine and gets its first mesh in LodTerritoryLine::Init. Later changes
 * come from LodMgr::CheckUpdateLod, whose coroutine calls UpdateLod on the registered handlers,
 * spread over frames. Both managers and the scene nodes live in one LineState behind g_lines. A
 * line ignores UpdateLod until Init has run.
 */
#include "map/game/territory/territory_line.h"

#include <algorithm>
#include <cmath>

#include "framework/resources/resource_mgr.h"
#include "framework/routines/coroutine_mgr.h"
#include "map/game/map_mgr.h"
#include "map/game/territory/territory_shaders.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/render/shader.h"

namespace {

constexpr float kMinDirection = 0.00001f;
constexpr float kVerticalFirstSegment = 0.001f;
constexpr int kSmoothPasses = 3;
constexpr std::int32_t kDottedNeutralMaxLod = 5;  // a dotted line of key 0 shows only below this level
constexpr float kFlatU = 0.1f;

// Gives zero for a vector no longer than kMinDirection; repeated points would otherwise divide by
// zero and put NaN into the mesh.
platform::Vector2 Direction(platform::Vector2 v) {
  const float length = glm::length(v);
  return length > kMinDirection ? v / length : platform::Vector2{0, 0};
}

platform::Vector3 Ground(platform::Vector2 p) { return {p.x, 0, p.y}; }

// The left perpendicular, two widths long, of a segment on the ground (x, z).
platform::Vector3 LeftOf(const platform::Vector3& from, const platform::Vector3& to, float width) {
  // For a segment towards +x and width 1 this gives (0, 0, 2).
  const platform::Vector2 u = Direction({to.x - from.x, to.z - from.z});
  return {-2 * width * u.y, 0, 2 * width * u.x};
}

// The nodes are handles that are tested before use, because a scene object can be destroyed while
// this state lives on.
struct LineState {
  platform::Handle<platform::SceneObject> mTerritoryLineRoot;  // "AllTerritoryLine" or the layer's node
  platform::Handle<platform::SceneObject> child;               // "AllLine"
  TerritoryLineMgr lines;
  LodMgr lod;
  std::vector<platform::Handle<platform::SceneObject>> points;
  platform::Handle<platform::SceneObject> pointRoot;
};

platform::RunLocal<LineState> g_lines;

}  // namespace

// ---- LodBase ----

HRX_REGISTER(LodBase);

void LodBase::OnFirstFrame() {
  // A pooled handler may already have been registered by OnSpawn when its first frame comes.
  if (mHandlerRegistered) return;
  LodMgr::GetInstance().RegisterLodHandler(*this);
  mHandlerRegistered = true;
}

void LodBase::OnSpawn() {
  LodMgr::GetInstance().RegisterLodHandler(*this);
  mHandlerRegistered = true;
}

void LodBase::OnDespawn() { Unregister(); }
void LodBase::OnDestroy() { Unregister(); }

// Runs twice for a handler that is despawned and later destroyed; the second call finds no entry
// and changes nothing. When g_lines does not exist there is no registry to leave, so just the flag
// is cleared.
void LodBase::Unregister() {
  if (g_lines.Exists()) LodMgr::GetInstance().UnRegisterLodHandler(*this);
  mHandlerRegistered = false;
}

// ---- LodMgr ----

LodMgr& LodMgr::GetInstance() { return g_lines->lod; }

// A handler is listed once however often it registers. New ones go to the end, beyond the position
// of a running walk, so that walk does not visit them; a territory line reads the current level in
// its own Init.
void LodMgr::RegisterLodHandler(LodBase& handler) {
  const bool known =
      std::any_of(m_Handlers.begin(), m_Handlers.end(), [&handler](const auto& h) { return h.Get() == &handler; });
  if (!known) m_Handlers.emplace_back(&handler);
}

void LodMgr::UnRegisterLodHandler(LodBase& handler) {
  const auto found =
      std::find_if(m_Handlers.begin(), m_Handlers.end(), [&handler](const auto& h) { return h.Get() == &handler; });
  if (found == m_Handlers.end()) return;
  const auto position = static_cast<std::int32_t>(found - m_Handlers.begin());
  m_Handlers.erase(found);
  // index names the handler due next, and an erase at or below it shifts the list under it. With
  // index 5 and an erase at 2, the handler due next now sits at 4; with an erase at 5 itself, 4 is
  // the next one down anyway. An erase above index leaves it correct.
  if (index >= position) --index;
}

bool LodMgr::CheckUpdateLod() {
  m_CurLod = HRX::Map::MapMgr::CurrentLod();
  // The first check that finds handlers takes the current level as seen and starts no walk.
  if (!m_Handlers.empty() && m_OldLod == -1) {
    m_OldLod = m_CurLod;
    return true;
  }
  if (m_CurLod == m_OldLod) return true;
  // m_OldLod is not moved here; ReSetOldLodWidth marks the level as seen. Until it is called, each
  // further check at the new level stops the walk and starts again from the last handler.
  HRX::CoroutineMgr::StopCoroutine(ConstStrUpdateLodCoroutine);
  index = -1;
  // Without handlers the walk has nothing to do.
  if (!m_Handlers.empty()) HRX::CoroutineMgr::StartCoroutine(UpdateLodCoroutine(), ConstStrUpdateLodCoroutine);
  return true;
}

// The position is kept in the member index and not in a local, so that UnRegisterLodHandler can
// correct it while the walk is suspended or inside UpdateLod. 450 handlers take three frames: 201,
// 201 and 48.
platform::Task<void> LodMgr::UpdateLodCoroutine() {
  int calls = 0;
  index = static_cast<std::int32_t>(m_Handlers.size()) - 1;
  while (index >= 0) {
    // m_Handlers is public and can shrink without UnRegisterLodHandler adjusting index, so the
    // clamp keeps the access below in range.
    index = std::min(index, static_cast<std::int32_t>(m_Handlers.size()) - 1);
    if (index < 0) break;
    // The handle is copied and index lowered before the call, because UpdateLod may register or
    // unregister handlers, which moves the elements and may change index.
    const platform::Handle<LodBase> handler = m_Handlers[static_cast<std::size_t>(index)];
    --index;
    if (LodBase* alive = handler.Get()) alive->UpdateLod();
    if (++calls >= kHandlersPerFrame && index >= 0) {
      calls = 0;
      co_await platform::NextFrame();
    }
  }
  index = -1;
}

// ---- LinePolygonEx ----

void LinePolygonEx::CalculateWrapPoints(platform::Vector2 p0, platform::Vector2 p1, float width, platform::Vector3& p3,
                                        platform::Vector3& p4) {
  // Gives the pair at the seam of the outline. The inner point stands at right angles to the first
  // segment alone; the closing segment does not influence it.
  const platform::Vector2 u = Direction(p1 - p0);
  p3 = Ground(p0);
  p4 = {p0.x - 2 * width * u.y, 0, p0.y + 2 * width * u.x};
}

// Places the inner point on the bisector of the two left perpendiculars, 2 * width from the
// corner. With width 1, a turn from +x to +z sums (0, 0, 2) and (-2, 0, 0), so p6 lies about
// (-1.41, 0, 1.41) from the corner. If the line doubles straight back, the perpendiculars cancel
// and p6 falls onto p5.
void LinePolygonEx::CalculateMediumPoint(const platform::Vector3& p1Down, const platform::Vector3& p1Up,
                                         const platform::Vector3& p2Down, const platform::Vector3& p2Up, float width,
                                         platform::Vector3& p5, platform::Vector3& p6) {
  const platform::Vector3 sum = LeftOf(p1Down, p1Up, width) + LeftOf(p2Down, p2Up, width);
  const float length = glm::length(sum);
  const platform::Vector3 unit = length > kMinDirection ? sum / length : platform::Vector3{0, 0, 0};
  p5 = p1Up;
  p6 = p1Up + unit * (2 * width);
}

// Vertex 2k is the line point k and vertex 2k + 1 its inner partner; CreateTriangles relies on
// this layout. The outline should end on the point it began with.
std::vector<platform::Vector3> LinePolygonEx::CreateVertexes(const std::vector<platform::Vector2>& points, float width,
                                                             float uvStep, std::vector<platform::Vector2>& uvs) {
  const std::size_t n = points.size();
  if (n < 2) return {};
  std::vector<platform::Vector3> v(2 * n);
  CalculateWrapPoints(points[0], points[1], width, v[0], v[1]);
  for (std::size_t k = 1; k + 1 < n; ++k) {
    CalculateMediumPoint(Ground(points[k - 1]), Ground(points[k]), Ground(points[k]), Ground(points[k + 1]), width,
                         v[2 * k], v[2 * k + 1]);
  }
  // The closing pair copies the first pair, so the ribbon meets itself exactly. It remains a
  // separate pair because its u has run on along the outline and can differ from that at the
  // start.
  v[2 * n - 2] = v[0];
  v[2 * n - 1] = v[1];

  uvs.assign(2 * n, {kFlatU, 0});
  // A step of zero or less stands for a line without a pattern: u stays constant and the divisions
  // by uvStep below are not reached.
  if (uvStep <= 0) {
    for (std::size_t k = 0; k < n; ++k) uvs[2 * k + 1] = {kFlatU, 1};
    return v;
  }
  // Anchored to world coordinates, so that the dots of neighbouring lines line up.
  float b = std::abs(points[0].x - points[1].x) < kVerticalFirstSegment ? points[0].y : points[0].x;
  // floor keeps the remainder within one period for negative coordinates too: with uvStep 4, a
  // start at 10 leaves 2 (u 0.5) and a start at -3 leaves 1 (u 0.25).
  b = b - std::floor(b / uvStep) * uvStep;
  for (std::size_t k = 0; k < n; ++k) {
    // Distance is the sum of the x and y differences, which is the true length along an axis but 7
    // for a diagonal step of (3, 4).
    if (k > 0) b += std::abs(points[k].x - points[k - 1].x) + std::abs(points[k].y - points[k - 1].y);
    uvs[2 * k] = {b / uvStep, 0};
    uvs[2 * k + 1] = {b / uvStep, 1};
  }
  return v;
}

// Two triangles join each pair of neighbouring points, so 5 points give 24 indices. The first two
// are 0 1 2 and 2 1 3, wound the same way so that their normals agree.
std::vector<std::uint32_t> LinePolygonEx::CreateTriangles(std::int32_t pointCount) {
  std::vector<std::uint32_t> t;
  if (pointCount < 2) return t;
  t.reserve(static_cast<std::size_t>(6 * (pointCount - 1)));
  for (std::uint32_t k = 0; k + 1 < static_cast<std::uint32_t>(pointCount); ++k) {
    t.insert(t.end(), {2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 2, 2 * k + 1, 2 * k + 3});
  }
  return t;
}

void LinePolygonEx::CreateMesh(platform::Mesh& mesh, const std::vector<platform::Vector2>& points, float width,
                               platform::Color32 /*c*/, float uvStep) {
  // Cleared before the point check, so fewer than 2 points leave an empty mesh and not the former
  // ribbon.
  mesh.Clear();
  std::vector<platform::Vector2> uvs(2 * points.size());
  std::vector<platform::Vector3> vertices = CreateVertexes(points, width, uvStep, uvs);
  if (vertices.empty()) return;
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(CreateTriangles(static_cast<std::int32_t>(points.size())));
  mesh.SetUvs(std::move(uvs));
  mesh.RecalculateNormals();
}

// ---- LodTerritoryLine ----

HRX_REGISTER(LodTerritoryLine);

void LodTerritoryLine::Describe(platform::Type<LodTerritoryLine>& type) {
  type.Field("m_LodSolidCurve", &LodTerritoryLine::m_LodSolidCurve)
      .Field("m_LodDottedCurve", &LodTerritoryLine::m_LodDottedCurve)
      .Field("m_TileFactor", &LodTerritoryLine::m_TileFactor)
      .Field("m_SmoothDistance", &LodTerritoryLine::m_SmoothDistance)
      .Field("m_SolidWidth", &LodTerritoryLine::m_SolidWidth)
      .Field("m_DottedWidth", &LodTerritoryLine::m_DottedWidth)
      .Field("m_ActiveMaterial", &LodTerritoryLine::m_ActiveMaterial)
      .Field("m_InActiveMaterial", &LodTerritoryLine::m_InActiveMaterial)
      .Field("m_MeshRenderer", &LodTerritoryLine::m_MeshRenderer);
}

// Can be called again on the same component: the smoothed points, the last step count and the old
// mesh belong to the former outline and are dropped. UpdateWidth has to stay last, as it needs the
// renderer, the colour id and the new mesh.
void LodTerritoryLine::Init(std::vector<platform::Vector2> posArray, platform::Color color, HRX::Map::LineType lineType,
                            std::int64_t id) {
  m_PosArray = std::move(posArray);
  m_SmoothPosArray.clear();
  m_Color = color;
  m_LineType = lineType;
  m_ID = id;
  m_Init = true;
  m_OldLodWidth = -1;
  m_ColorID = platform::Shader::PropertyToID("_Color");
  m_Prop = {};
  if (!m_MeshRenderer) m_MeshRenderer = Owner().GetComponent<platform::MeshRenderer>();
  // The component owns its mesh, so the former one is released before the handle is overwritten;
  // OnDestroy releases the last.
  if (platform::Mesh* old = m_Mesh.Get()) platform::AssetStore::Release(old);
  m_Mesh = &platform::Mesh::Create("TerritoryLine");
  if (platform::MeshRenderer* renderer = m_MeshRenderer.Get()) renderer->mesh = m_Mesh;
  UpdateWidth();
}

void LodTerritoryLine::UpdateLod() {
  if (m_Init) UpdateWidth();
}

void LodTerritoryLine::UpdateWidth() {
  using HRX::Map::LineType;
  // This also holds back the first build in Init. Enabling updates again does not rebuild by
  // itself; the line catches up at its next UpdateWidth.
  if (!m_EnableUpdate) return;
  if (m_LineType != LineType::SolidLine && m_LineType != LineType::DottedLine) return;
  const std::int32_t lod = HRX::Map::MapMgr::CurrentLod();
  const bool dotted = m_LineType == LineType::DottedLine;
  const platform::KeyframeCurve& curve = dotted ? m_LodDottedCurve : m_LodSolidCurve;
  // The curve's value is cut to a whole number, so 2.9 counts as 2, and a level change that yields
  // the same steps costs no mesh work.
  const auto steps = static_cast<std::int32_t>(curve.Evaluate(static_cast<float>(lod)));
  m_LodWidth = steps;
  if (steps == m_OldLodWidth) return;
  m_OldLodWidth = steps;

  const float width = (dotted ? m_DottedWidth : m_SolidWidth) * static_cast<float>(steps);
  if (dotted && m_ID == 0) {
    const bool shown = lod < kDottedNeutralMaxLod;
    Owner().SetActive(shown);
    if (!shown) return;
  }
  // u is the world length of one pattern period and also selects the look: zero or less means a
  // flat ribbon with m_ActiveMaterial. It grows with the steps, so the pattern scales along with
  // the width.
  const float u = m_TileFactor * static_cast<float>(steps * static_cast<std::int32_t>(m_LineType));
  // Wide flat lines keep their raw corners. With the default m_SolidWidth of 0.5 this starts at 4
  // steps, a ribbon 4 units across. Other lines use the smoothed points, computed when first
  // needed and kept until the next Init.
  const bool corners = width >= 2 && u <= 0;
  if (!corners && m_SmoothPosArray.empty()) m_SmoothPosArray = SmoothLine(m_PosArray, m_SmoothDistance, kSmoothPasses);
  const std::vector<platform::Vector2>& points = corners ? m_PosArray : m_SmoothPosArray;

  platform::MeshRenderer* renderer = m_MeshRenderer.Get();
  if (renderer) {
    renderer->material = u <= 0 ? m_ActiveMaterial : m_InActiveMaterial;
    // The colour goes into the renderer's property block, so lines of different colours can share
    // one material. Reading the block first keeps the other values set on it.
    renderer->GetPropertyBlock(m_Prop);
    m_Prop.SetVector(m_ColorID, {m_Color.r, m_Color.g, m_Color.b, m_Color.a});
    renderer->SetPropertyBlock(m_Prop);
  }
  if (platform::Mesh* mesh = m_Mesh.Get()) {
    LinePolygonEx::CreateMesh(*mesh, points, width, {255, 255, 255, 255}, u);
    ++m_Rebuilds;
  }
}

// Cuts corners in passes, replacing an inner point by one point d before it and one d after it,
// with d halved each time. For (0, 0), (10, 0), (10, 10) and d = 1, the first pass turns the
// corner into (9, 0) and (10, 1). The end points stay fixed, so a closed outline stays closed and
// its seam corner is not rounded.
std::vector<platform::Vector2> LodTerritoryLine::SmoothLine(const std::vector<platform::Vector2>& posArray,
                                                            float smoothDistance, std::int32_t iterate) {
  if (posArray.size() < 3) return posArray;
  std::vector<platform::Vector2> current = posArray;
  float d = smoothDistance;
  for (std::int32_t pass = 0; pass < iterate; ++pass) {
    std::vector<platform::Vector2> next;
    next.reserve(current.size() * 2);
    next.push_back(current.front());
    for (std::size_t k = 1; k + 1 < current.size(); ++k) {
      const platform::Vector2 a = current[k - 1];
      const platform::Vector2 p = current[k];
      const platform::Vector2 b = current[k + 1];
      const platform::Vector2 before = p - a;
      const platform::Vector2 after = b - p;
      // Both segments must be longer than 2 * d, compared as squares. Each may be cut by d at
      // either end, and the cuts would otherwise meet or cross.
      const float limit = 4 * d * d;
      if (glm::dot(before, before) > limit && glm::dot(after, after) > limit) {
        next.push_back(p - d * Direction(before));
        next.push_back(p + d * Direction(after));
      } else {
        next.push_back(p);
      }
    }
    next.push_back(current.back());
    current = std::move(next);
    d /= 2;
  }
  return current;
}

// The base call takes the line out of LodMgr before its mesh is released.
void LodTerritoryLine::OnDestroy() {
  LodBase::OnDestroy();
  if (platform::Mesh* mesh = m_Mesh.Get()) platform::AssetStore::Release(mesh);
  m_Mesh = nullptr;
}

// ---- TerritoryLineMgr ----

TerritoryLineMgr& TerritoryLineMgr::GetInstance() { return g_lines->lines; }

std::vector<platform::Handle<platform::SceneObject>>& TerritoryLineMgr::points() { return g_lines->points; }
platform::Handle<platform::SceneObject>& TerritoryLineMgr::pointRoot() { return g_lines->pointRoot; }

// The template is loaded once and kept inactive in objClone; each line is a clone of it. A failed
// load leaves objClone empty, so the next call tries again.
platform::SceneObject* TerritoryLineMgr::CreateLine(std::string key, std::vector<platform::Vector2> posArray,
                                                    platform::Color color, HRX::Map::LineType lineType, std::int64_t id,
                                                    bool isStrategic) {
  if (!objClone) {
    // The shaders are registered first so that their names are known while the template loads.
    HRX::Map::TerritoryShaders::Register();
    platform::SceneObject* loaded =
        HRX::ResourceMgr::Exists(kTemplatePath) ? HRX::ResourceMgr::LoadGameObject(kTemplatePath) : nullptr;
    if (!loaded) return nullptr;
    loaded->SetName(TerritoryLineName);
    // The template copy only serves as the source of the lines.
    loaded->SetActive(false);
    objClone = loaded;
  }
  if (key.empty()) key = std::to_string(lineIdx++);
  platform::Transform* parent = isStrategic ? &TerritoryMgr::TerritoryLineRoot() : nullptr;
  platform::SceneObject& line = platform::SceneObject::Clone(*objClone, parent, key);
  // The outline's points are world coordinates, so the object has to sit at the origin.
  line.Transform().SetPosition({0, 0, 0});
  line.SetActive(true);
  LodTerritoryLine* lod = line.GetComponent<LodTerritoryLine>();
  if (!lod) {
    platform::SceneObject::Destroy(&line);
    return nullptr;
  }
  lod->Init(std::move(posArray), color, lineType, id);
  (isStrategic ? mStrategicLineList : mTacticalLineList).emplace_back(&line);
  return &line;
}

// Finds lines by object name under "AllLine", so lines created with isStrategic false are not
// reached. With duplicate keys one call removes the first match.
void TerritoryLineMgr::ClearLine(std::string_view key) {
  platform::Transform* root = TerritoryMgr::TerritoryLineRootChild();
  if (!root) return;
  for (platform::Transform* child : root->Children()) {
    platform::SceneObject& object = child->Owner();
    // Objects already marked destroyed can still be listed as children; skipping them lets a newer
    // line with the same key be found.
    if (object.IsDestroyed() || object.Name() != key) continue;
    platform::SceneObject::Destroy(&object);
    return;
  }
}

void TerritoryLineMgr::SetVisible(bool visible) {
  platform::SceneObject& root = TerritoryMgr::TerritoryLineRoot().Owner();
  if (root.ActiveInHierarchy() != visible) root.SetActive(visible);
}

// Destroying "AllLine" takes the lines below it along. The template stays loaded, and the counter
// restarts, so unnamed lines are called "0", "1" and so on again.
void TerritoryLineMgr::ClearAllLine() {
  lineIdx = 0;
  mTacticalLineList.clear();
  mStrategicLineList.clear();
  if (platform::SceneObject* child = g_lines->child.Get()) platform::SceneObject::Destroy(child);
  // Dropped at once so that the next TerritoryLineRoot call makes a new node.
  g_lines->child = nullptr;
}

// Each call adds its markers to those of earlier calls. A list of one point yields a name with
// both prefixes, "end_start_(x, y)".
void TerritoryLineMgr::DrawPoint(const std::vector<platform::Vector2>& _points) {
  LineState& s = *g_lines;
  if (!s.pointRoot) s.pointRoot = &platform::SceneObject::Create("PointRoot");
  for (std::size_t k = 0; k < _points.size(); ++k) {
    const platform::Vector2 p = _points[k];
    std::string name = platform::Format("({0}, {1})", p.x, p.y);
    if (k == 0) name = platform::Format("start_{0}", name);
    if (k + 1 == _points.size()) name = platform::Format("end_{0}", name);
    platform::SceneObject& marker = platform::SceneObject::Create(name, &s.pointRoot->Transform());
    marker.Transform().SetPosition({p.x, 0, p.y});
    s.points.emplace_back(&marker);
  }
}

// ---- TerritoryMgr ----

platform::Transform& TerritoryMgr::TerritoryLineRoot() {
  // The nodes are tested separately, because ClearAllLine removes "AllLine" and leaves its root in
  // place.
  LineState& s = *g_lines;
  if (!s.mTerritoryLineRoot) s.mTerritoryLineRoot = &platform::SceneObject::Create("AllTerritoryLine");
  if (!s.child) s.child = &platform::SceneObject::Create("AllLine", &s.mTerritoryLineRoot->Transform());
  return s.child->Transform();
}

// Existing lines move along with "AllLine". A null root just forgets the current one, and the next
// TerritoryLineRoot call creates a default root.
void TerritoryMgr::SetTerritoryLineRoot(platform::Transform* root) {
  LineState& s = *g_lines;
  s.mTerritoryLineRoot = root ? &root->Owner() : nullptr;
  // The lines' parent goes with its root.
  if (s.child && s.mTerritoryLineRoot && s.child->Transform().Parent() != &s.mTerritoryLineRoot->Transform()) {
    s.child->Transform().SetParent(&s.mTerritoryLineRoot->Transform(), true);
  }
}

// Creates nothing, unlike TerritoryLineRoot, so ClearLine on an empty layer makes no nodes.
platform::Transform* TerritoryMgr::TerritoryLineRootChild() {
  platform::SceneObject* child = g_lines->child.Get();
  return child ? &child->Transform() : nullptr;
}

// Passes true for isStrategic, which puts the line under "AllLine", where ClearLine and SetVisible
// act on it.
platform::SceneObject* TerritoryMgr::CreateTerritoryLineFast(std::string key, std::vector<platform::Vector2> linePos,
                                                             platform::Color lineColor, HRX::Map::LineType lineType,
                                                             std::int64_t id) {
  return TerritoryLineMgr::GetInstance().CreateLine(std::move(key), std::move(linePos), lineColor, lineType, id, true);
}

void TerritoryMgr::ClearAllLine() { TerritoryLineMgr::GetInstance().ClearAllLine(); }
void TerritoryMgr::ClearLine(std::string_view key) { TerritoryLineMgr::GetInstance().ClearLine(key); }
void TerritoryMgr::SetVisible(bool visible) { TerritoryLineMgr::GetInstance().SetVisible(visible); }
