/*
 * Turns drawn spline paths into wall objects. Each entry of scpList passes through GenerateCore,
 * which chooses between cubes cloned from a prefab, one box mesh per straight segment and a mesh
 * extruded along a curve. The first two read the control points in world space and convert them to
 * this component's frame. UpdateSC replaces the paths, while GetScalers and SetScalers carry the
 * wall size between an entry and its extruder. GenerateLinearMeshTest supplies the box geometry,
 * with ends cut so that neighbouring segments meet, and can also preview a single box.
 */
#include "minigames/arcade/zevo/wall_mesh.h"

#include <algorithm>
#include <cmath>

#include "minigames/arcade/zevo/directions.h"
#include "minigames/arcade/zevo/extension.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/physics/collider.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(ZevoLevelCSV);
HRX_REGISTER(GenerateLinearMeshTest);

namespace {

namespace Func = ZelG::BehaviourFunc;

// The shortest rotation that turns +X onto the unit direction `to` (none for a zero direction).
platform::Quaternion FromRight(platform::Vector3 to) {
  const platform::Vector3 from = platform::vec::kRight;
  if (glm::length(to) <= kTiny) return {1, 0, 0, 0};
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives no number.
  const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
  // Opposite directions have no usable cross product, so a half turn about Y is given directly.
  if (cosine < -0.99999f) return glm::angleAxis(glm::pi<float>(), platform::Vector3(0, 1, 0));
  const platform::Vector3 axis = glm::normalize(glm::cross(from, to));
  // A direction along +X leaves the cross product near zero and the axis meaningless, so this
  // returns before the axis is used. For (0, 0, 1) the axis is (0, -1, 0) and the angle a quarter
  // turn.
  if (glm::length(glm::cross(from, to)) <= kTiny) return {1, 0, 0, 0};
  return glm::angleAxis(std::acos(cosine), axis);
}

// The control points of a spline in world space.
std::vector<platform::Vector3> WorldPoints(const platform::Spline& spline) {
  std::vector<platform::Vector3> points;
  for (const platform::Vector3& p : spline.ControlPoints()) points.push_back(spline.Transform().TransformPoint(p));
  return points;
}

std::string VectorText(platform::Vector3 v) { return platform::Format("({0}, {1}, {2})", v.x, v.y, v.z); }

// Every object below `object`, inactive ones too, in hierarchy order; not `object` itself.
void Descendants(platform::Transform& object, std::vector<platform::SceneObject*>& out) {
  for (platform::Transform* child : object.Children()) {
    out.push_back(&child->Owner());
    Descendants(*child, out);
  }
}

}  // namespace

void WallPathPair::Describe(platform::Type<WallPathPair>& type) {
  type.Field("scaler", &WallPathPair::scaler)
      .Field("collideType", &WallPathPair::collideType)
      .Field("wallCollideType", &WallPathPair::wallCollideType)
      .Field("sampleMode", &WallPathPair::sampleMode)
      .Field("isClosed", &WallPathPair::isClosed)
      .Field("sc", &WallPathPair::sc)
      .Field("sm", &WallPathPair::sm)
      .Field("renders", &WallPathPair::renders)
      .Field("filters", &WallPathPair::filters);
}

void ZevoLevelCSV::Describe(platform::Type<ZevoLevelCSV>& type) {
  type.Field("svgSize", &ZevoLevelCSV::svgSize)
      .Field("svg", &ZevoLevelCSV::svg)
      .Field("phyMat", &ZevoLevelCSV::phyMat)
      .Field("mesh", &ZevoLevelCSV::mesh)
      .Field("mat", &ZevoLevelCSV::mat)
      .Field("meshPrefab", &ZevoLevelCSV::meshPrefab)
      .Field("defaultScaler", &ZevoLevelCSV::defaultScaler)
      .Field("scpList", &ZevoLevelCSV::scpList);
}

void ZevoLevelCSV::OnCreate() {
  ZelG::ZelBehaviour::OnCreate();
  ReSync();
}

void ZevoLevelCSV::ReSync() {
  for (WallPathPair& pair : scpList) GenerateCore(pair);
}

// Takes off what a generator may have put on an object, so a path that changes its kind keeps
// nothing from the old one. The spline and the child objects stay. A removed ZevoLevel_Wall takes
// its generated mesh with it.
void ZevoLevelCSV::StripGenerated(platform::SceneObject& object) {
  ZevoExtension::GetAndDestroComponent<platform::MeshCollider>(object);
  ZevoExtension::GetAndDestroComponent<platform::SplineMesh>(object);
  ZevoExtension::GetAndDestroComponent<platform::MeshRenderer>(object);
  ZevoExtension::GetAndDestroComponent<ZevoLevel_Wall>(object);
}

void ZevoLevelCSV::GenerateCore(WallPathPair& pair) {
  platform::Spline* s = pair.sc.Get();
  if (!s) return;
  if (pair.wallCollideType == WallCollideType::Normal) {
    // StripGenerated removes the extruder from the path, so the reference to it is given up first.
    pair.sm = nullptr;
    StripGenerated(s->Owner());
    GenerateCubeCore(pair, false);
    return;
  }
  // The two enums are converted by number, so their values have to stay in step.
  s->SetSampleMode(static_cast<platform::SplineSampleMode>(pair.sampleMode));
  // The walls are built once: the path is not followed frame by frame.
  s->SetUpdateMode(platform::SplineUpdateMode::kNone);
  if (s->GetSplineType() == platform::SplineType::kLinear) {
    GenerateBoxSegments(pair);
  } else {
    Extrude(pair);
  }
}

// Updates the path object in place: components are fetched or added, so generating again does not
// stack a second renderer, extruder or wall.
void ZevoLevelCSV::Extrude(WallPathPair& pair) {
  platform::Spline& s = *pair.sc;
  platform::SceneObject& object = s.Owner();
  auto& extruder = ZevoExtension::GetOrAddComponent<platform::SplineMesh>(object);
  pair.sm = &extruder;
  object.SetLayer(kWallLayer);
  // The flag says how the path is kept against how it was drawn: a path already as the flag says is opened.
  if (s.Closed() == pair.isClosed) {
    s.Open();
  } else {
    s.Close();
  }
  if (pair.collideType == ColliderType::Self) {
    ZevoExtension::GetOrAddComponent<platform::MeshCollider>(object);
  } else {
    ZevoExtension::GetAndDestroComponent<platform::MeshCollider>(object);
  }
  auto& renderer = ZevoExtension::GetOrAddComponent<platform::MeshRenderer>(object);
  renderer.material = mat;
  ZevoExtension::GetOrAddComponent<ZevoLevel_Wall>(object).meshRenderer = &renderer;
  platform::SplineMesh::Channel& channel = extruder.GetChannel(0);
  channel.autoCount = true;
  // The mesh of an earlier call goes first; otherwise each call would add one more to the channel.
  if (channel.MeshCount() > 0) channel.RemoveMesh(0);
  if (mesh) {
    platform::SplineMesh::MeshEntry& entry = channel.AddMesh(*mesh);
    // Shifts the mesh by half its width and half its height: a scaler of (0.4, 1, 1) gives the
    // offset (-0.2, 0.5, 0).
    entry.offset = {-pair.scaler.x * 0.5f, pair.scaler.y * 0.5f, 0};
    entry.scale = pair.scaler;
  }
  // Comes last so that the output takes in the channel's new mesh, offset and scale.
  extruder.Rebuild();
}

// Keeps one child object per segment, child k for segment k, and reuses the children already there
// when the count fits. Each piece gets its own mesh, used for both drawing and collision.
void ZevoLevelCSV::GenerateBoxSegments(WallPathPair& pair) {
  platform::Spline& s = *pair.sc;
  StripGenerated(s.Owner());
  pair.filters.clear();
  pair.renders.clear();
  const std::vector<platform::Vector3> points = WorldPoints(s);
  const int n = static_cast<int>(points.size());
  const bool closed = s.Closed();
  // Four points give 3 segments on an open path and 4 on a closed one. An empty open path would
  // come to -1, hence the floor of 0.
  const int segments = std::max(0, closed ? n : n - 1);
  const float width = pair.scaler.x;
  const float height = pair.scaler.y;

  // Counts every level below the path, so an object nested under a piece counts as a piece too.
  std::vector<platform::SceneObject*> children;
  Descendants(s.Transform(), children);
  const int have = static_cast<int>(children.size());
  if (have != segments) {
    platform::Console::Info(
        platform::Format("the path {0} has {1} children where {2} segments are expected; repair it on the template, "
                         "where deleting works",
                         s.Owner().Name(), have, segments));
    for (int i = have; i < segments; ++i) {
      platform::SceneObject& made = platform::SceneObject::Create(platform::Format("part-{0}", i), &s.Transform());
      made.Transform().SetLocalPosition({0, 0, 0});
    }
    for (int i = segments; i < have; ++i) ZelG::ZelGame::DestroyZel(children[static_cast<std::size_t>(i)]);
    children.clear();
    // Collected again so that the list includes the parts just made.
    Descendants(s.Transform(), children);
  }
  const auto local = [this](platform::Vector3 p) { return Transform().InverseTransformPoint(p); };
  for (int k = 0; k < segments && k < static_cast<int>(children.size()); ++k) {
    const platform::Vector3 p2 = points[static_cast<std::size_t>(k)];
    // The remainder closes the ring: with 4 points on a closed path, segment 3 runs from point 3
    // to point 0.
    const platform::Vector3 p3 = points[static_cast<std::size_t>((k + 1) % n)];
    // The points before and after the segment decide how its ends are cut. On an open path the
    // first segment has no p1 and the last no p4. On a closed path of 4 points, segment 3 takes
    // point 2 as p1 and point 1 as p4.
    std::optional<platform::Vector3> p1;
    if (k > 0) {
      p1 = points[static_cast<std::size_t>(k - 1)];
    } else if (closed) {
      p1 = points[static_cast<std::size_t>(n - 1)];
    }
    std::optional<platform::Vector3> p4;
    if (k + 2 < n) {
      p4 = points[static_cast<std::size_t>(k + 2)];
    } else if (closed) {
      p4 = points[static_cast<std::size_t>((k + 2) % n)];
    }
    platform::Mesh& made =
        GenerateLinearMeshTest::GenerateTest(p1 ? std::optional(local(*p1)) : std::nullopt, local(p2), local(p3),
                                             p4 ? std::optional(local(*p4)) : std::nullopt, width, height);
    platform::SceneObject& child = *children[static_cast<std::size_t>(k)];
    // The mesh is in this component's frame: the piece stands where this object stands.
    child.Transform().SetPosition(Transform().Position());
    child.Transform().SetRotation(Transform().Rotation());
    auto& renderer = ZevoExtension::GetOrAddComponent<platform::MeshRenderer>(child);
    renderer.mesh = &made;
    renderer.material = mat;
    auto& collider = ZevoExtension::GetOrAddComponent<platform::MeshCollider>(child);
    collider.sharedMesh = &made;
    collider.material = phyMat;
    auto& wall = ZevoExtension::GetOrAddComponent<ZevoLevel_Wall>(child);
    wall.meshRenderer = &renderer;
    // The wall drops the mesh it owned before at this call, so it comes after the renderer and the
    // collider have been given the new one.
    wall.OwnGeneratedMesh(made);
    child.SetLayer(kWallLayer);
    pair.filters.emplace_back(&renderer);
    pair.renders.emplace_back(&renderer);
  }
}

// Clears the path's old pieces and lines its points with clones of the prefab. With `onlyWall` the
// clones lose their renderer and are not entered in the pair's lists; they still hang below the
// path, so the next call removes them. A spline-type pair without `onlyWall` is only cleared.
void ZevoLevelCSV::GenerateCubeCore(WallPathPair& pair, bool onlyWall) {
  platform::Spline* s = pair.sc.Get();
  if (!s) return;
  std::vector<platform::SceneObject*> children;
  Descendants(s->Transform(), children);
  for (platform::SceneObject* child : children) ZelG::ZelGame::DestroyZel(child);
  for (const auto& filter : pair.filters) {
    // Pieces may hang outside the path, so they are also removed through the list. The path's own
    // object is spared, because the spline sits on it.
    if (filter && &filter->Owner() != &s->Owner()) ZelG::ZelGame::DestroyZel(&filter->Owner());
  }
  if (pair.wallCollideType == WallCollideType::Spline && !onlyWall) {
    pair.filters.clear();
    pair.renders.clear();
    return;
  }
  pair.filters.clear();
  pair.renders.clear();
  if (!meshPrefab) return;
  const std::vector<platform::Vector3> points = WorldPoints(*s);
  const std::size_t n = points.size();
  // A single point makes no cube. Otherwise the cubes form a full ring, whatever the spline's
  // closed state: with 4 points the last one joins point 3 to point 0.
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    const platform::Vector3 a = points[i];
    const platform::Vector3 b = points[(i + 1) % n];
    const platform::Vector3 d = b - a;
    platform::SceneObject& cube = platform::SceneObject::Clone(meshPrefab->Owner(), &s->Transform());
    cube.SetActive(true);
    // Local to the path object, where the cube hangs: the midpoint given in this component's frame.
    cube.Transform().SetLocalPosition(Transform().InverseTransformPoint((a + b) * 0.5f));
    cube.Transform().SetLocalRotation(FromRight(UnitOrZero(d)));
    // X runs along the path and is longer by one wall width at each end, so that cubes overlap at
    // the corners: a distance of 3 and a width of 0.5 give a length of 4.
    cube.Transform().SetLocalScale({glm::length(d) + 2 * pair.scaler.x, pair.scaler.y, pair.scaler.x});
    if (onlyWall) {
      cube.AddComponent<Func::ZelFunc_OnCollideEnter>();
      StripGenerated(cube);
      ZevoExtension::GetAndDestroComponent<platform::MeshCollider>(cube);
      continue;
    }
    if (auto* renderer = cube.GetComponent<platform::MeshRenderer>()) {
      pair.renders.emplace_back(renderer);
      pair.filters.emplace_back(renderer);
    }
  }
}

// Reads the size back from the extruder into the pair. A linear path gets no extruder from
// GenerateCore, so its scaler stays as it is.
void ZevoLevelCSV::GetScalers() {
  for (WallPathPair& pair : scpList) {
    platform::Spline* s = pair.sc.Get();
    if (!s) continue;
    pair.sampleMode = static_cast<SampleMode>(s->SampleMode());
    if (pair.wallCollideType != WallCollideType::Spline) continue;
    if (!pair.sm) GenerateCore(pair);
    platform::SplineMesh* extruder = pair.sm.Get();
    if (extruder && extruder->GetChannel(0).MeshCount() > 0) pair.scaler = extruder->GetChannel(0).GetMesh(0).scale;
  }
}

void ZevoLevelCSV::SetScalers() {
  for (WallPathPair& pair : scpList) {
    platform::Spline* s = pair.sc.Get();
    if (!s) continue;
    s->SetSampleMode(static_cast<platform::SplineSampleMode>(pair.sampleMode));
    if (pair.wallCollideType != WallCollideType::Spline) continue;
    // For a linear path this already builds the boxes with the pair's scaler, and the missing
    // extruder then ends the step.
    if (!pair.sm) GenerateCore(pair);
    platform::SplineMesh* extruder = pair.sm.Get();
    if (!extruder) continue;
    platform::SplineMesh::Channel& channel = extruder->GetChannel(0);
    if (channel.MeshCount() > 0) channel.GetMesh(0).scale = pair.scaler;
    // The collider below takes the extruder's output, so the rebuild has to come first.
    extruder->Rebuild();
    if (auto* collider = s->Owner().GetComponent<platform::MeshCollider>()) {
      collider->sharedMesh = extruder->Output();
      collider->material = phyMat;
    }
  }
}

void ZevoLevelCSV::SetNormalFaceUp() {
  for (WallPathPair& pair : scpList) {
    platform::Spline* s = pair.sc.Get();
    if (!s || pair.wallCollideType != WallCollideType::Spline) continue;
    // Read and written back in world space, so the normals point up in the world even when the
    // path object is tilted.
    std::vector<platform::SplinePoint> points = s->GetPoints(platform::SplineSpace::kWorld);
    for (platform::SplinePoint& p : points) p.normal = {0, 1, 0};
    s->SetPoints(points, platform::SplineSpace::kWorld);
  }
}

void ZevoLevelCSV::ClearSC() {
  for (WallPathPair& pair : scpList) {
    if (pair.sc) ZelG::ZelGame::DestroyZel(&pair.sc->Owner());
    pair.sc = nullptr;
    pair.sm = nullptr;
  }
  scpList.clear();
}

// Swaps in a new set of paths while pairs keep their settings by position. With 2 pairs and 3
// paths the first two keep scaler and types and the third gets the defaults; with fewer paths the
// surplus pairs are dropped. The paths passed in must not be ones already held, since those are
// destroyed first.
void ZevoLevelCSV::UpdateSC(const std::vector<platform::Spline*>& paths) {
  for (WallPathPair& pair : scpList) {
    if (pair.sc) ZelG::ZelGame::DestroyZel(&pair.sc->Owner());
    pair.sc = nullptr;
    pair.sm = nullptr;
  }
  while (scpList.size() < paths.size()) {
    WallPathPair pair;
    pair.sampleMode = SampleMode::Uniform;
    pair.scaler = defaultScaler;
    scpList.push_back(pair);
  }
  scpList.resize(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A null path leaves its pair in place without a spline, so later indices still match, and the
    // generators skip it.
    if (!paths[i]) continue;
    // Parented before generating, because the points are then read through the path's transform.
    paths[i]->Transform().SetParent(&Transform());
    scpList[i].sc = paths[i];
    GenerateCore(scpList[i]);
  }
}

void GenerateLinearMeshTest::Describe(platform::Type<GenerateLinearMeshTest>& type) {
  type.Field("scp", &GenerateLinearMeshTest::scp)
      .Field("meshRenderer", &GenerateLinearMeshTest::meshRenderer)
      .Field("meshFilter", &GenerateLinearMeshTest::meshFilter)
      .Field("ps", &GenerateLinearMeshTest::ps)
      .Field("fff", &GenerateLinearMeshTest::fff);
}

GenerateLinearMeshTest::Drawing GenerateLinearMeshTest::GenerateTest2(platform::Vector3 p1, platform::Vector3 p2,
                                                                      platform::Vector3 p3, platform::Vector3 p4) {
  Drawing drawing;
  drawing.lines = {{p1, p2}, {p2, p3}, {p3, p4}};
  // Zero height leaves just the footprint, and on a straight line twice the marker side as width
  // puts each corner one marker side away from the path.
  const BoxData box = BuildBox(p1, p2, p3, p4, 2 * Drawing::kMarkerSide, 0);
  // The bottom face holds C0, C2, C1, C3 in that order; the markers go both sides of p2 (C0, C1), then of p3.
  drawing.markers = {box.vertices[0], box.vertices[2], box.vertices[1], box.vertices[3]};
  return drawing;
}

std::optional<GenerateLinearMeshTest::Drawing> GenerateLinearMeshTest::DrawSelected() {
  if (ps.size() < 4) return std::nullopt;
  Drawing drawing = GenerateTest2(ps[0], ps[1], ps[2], ps[3]);
  if (platform::MeshRenderer* target = meshFilter.Get()) {
    // The new mesh is made before the old one is released, and previewMesh_ keeps the single one
    // this component has to give back.
    platform::Mesh& made = GenerateTest(ps[0], ps[1], ps[2], ps[3], kPreviewSize, kPreviewSize);
    platform::AssetStore::Release(previewMesh_.Get());
    previewMesh_ = &made;
    target->mesh = &made;
  }
  return drawing;
}

void GenerateLinearMeshTest::OnDestroy() { platform::AssetStore::Release(previewMesh_.Get()); }

void GenerateLinearMeshTest::SplineToMesh() const {
  const platform::Spline* s = scp.sc.Get();
  if (!s) return;
  [[maybe_unused]] const std::vector<platform::Vector3> points = WorldPoints(*s);
}

// Writes nothing without a mesh. A box from GenerateTest reports 24 normals, 24 vertices and 36
// indices.
void GenerateLinearMeshTest::ReportMesh() const {
  const platform::MeshRenderer* renderer = fff.Get();
  const platform::Mesh* made = renderer ? renderer->mesh.Get() : nullptr;
  if (!made) return;
  platform::Console::Error(platform::Format("nor---- {0}", made->Normals().size()));
  for (const platform::Vector3& n : made->Normals()) platform::Console::Error(VectorText(n));
  platform::Console::Error(platform::Format("ver----{0}", made->Vertices().size()));
  for (const platform::Vector3& v : made->Vertices()) platform::Console::Error(VectorText(v));
  platform::Console::Error(platform::Format("ind---- {0}", made->Triangles().size()));
}

GenerateLinearMeshTest::BoxData GenerateLinearMeshTest::BuildBox(std::optional<platform::Vector3> p1,
                                                                 platform::Vector3 p2, platform::Vector3 p3,
                                                                 std::optional<platform::Vector3> p4, float width,
                                                                 float height) {
  // A missing neighbour is replaced by the segment's own end, which makes that end a square cut.
  const platform::Vector3 a1 = p1.value_or(p2);
  const platform::Vector3 a4 = p4.value_or(p3);
  // The cut at p2 follows the line from p1 to p3, and the one at p3 the line from p2 to p4. The
  // next segment works out the same direction for the shared point, so both boxes get the same
  // corners and leave no gap.
  const platform::Vector3 d1 = UnitOrZero(p3 - a1);
  const platform::Vector3 d2 = UnitOrZero(a4 - p2);
  // The horizontal perpendicular, half a width long. For p1 (0, 0, 0), p2 (2, 0, 0), p3 (2, 0, 2)
  // and width 2 it is about (-0.71, 0, 0.71), which puts the corners at (1.29, 0, 0.71) and (2.71,
  // 0, -0.71).
  const platform::Vector3 o1 = platform::Vector3(-d1.z, 0, d1.x) * (width / 2);
  const platform::Vector3 o2 = platform::Vector3(-d2.z, 0, d2.x) * (width / 2);
  const platform::Vector3 up{0, height, 0};
  // Corners 0 and 1 lie either side of p2, 2 and 3 either side of p3; adding 4 gives the corner
  // above.
  const std::array<platform::Vector3, 8> c{p2 + o1,      p2 - o1,      p3 + o2,      p3 - o2,
                                           p2 + o1 + up, p2 - o1 + up, p3 + o2 + up, p3 - o2 + up};
  struct Face {
    int a, b, c, d;
    std::optional<platform::Vector3> normal;
  };
  // The corner order matters: a side face takes its normal from its first edge, a to b, and these
  // orders make it point outwards. Bottom and top carry theirs, as the formula only yields
  // horizontal ones.
  const std::array<Face, 6> faces{{{0, 2, 3, 1, platform::Vector3(0, -1, 0)},
                                   {4, 6, 2, 0, std::nullopt},
                                   {6, 7, 3, 2, std::nullopt},
                                   {7, 5, 1, 3, std::nullopt},
                                   {5, 4, 0, 1, std::nullopt},
                                   {4, 5, 7, 6, platform::Vector3(0, 1, 0)}}};
  BoxData box{};
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const Face& face = faces[f];
    const std::size_t v = 4 * f;
    // Every face has its own four vertices, so edges stay sharp instead of sharing a normal. They
    // are stored as a, b, d, c, and the two triangles below share the diagonal from b to d. Face 2
    // starts at vertex 8 and index 12 and gets 8, 10, 9 and 9, 10, 11.
    box.vertices[v] = c[std::size_t(face.a)];
    box.vertices[v + 1] = c[std::size_t(face.b)];
    box.vertices[v + 2] = c[std::size_t(face.d)];
    box.vertices[v + 3] = c[std::size_t(face.c)];
    const platform::Vector3 e = UnitOrZero(c[std::size_t(face.b)] - c[std::size_t(face.a)]);
    const platform::Vector3 normal = face.normal.value_or(platform::Vector3(-e.z, 0, e.x));
    for (std::size_t k = 0; k < 4; ++k) box.normals[v + k] = normal;
    const auto base = static_cast<std::uint32_t>(v);
    const std::size_t i = 6 * f;
    box.indices[i] = base;
    box.indices[i + 1] = base + 2;
    box.indices[i + 2] = base + 1;
    box.indices[i + 3] = base + 1;
    box.indices[i + 4] = base + 2;
    box.indices[i + 5] = base + 3;
  }
  return box;
}

// Makes a new mesh on each call, which the caller has to hand on or release: GenerateBoxSegments
// gives it to the wall, DrawSelected keeps it as the preview.
platform::Mesh& GenerateLinearMeshTest::GenerateTest(std::optional<platform::Vector3> p1, platform::Vector3 p2,
                                                     platform::Vector3 p3, std::optional<platform::Vector3> p4,
                                                     float width, float height) {
  const BoxData box = BuildBox(p1, p2, p3, p4, width, height);
  platform::Mesh& mesh = platform::Mesh::Create("wall segment");
  mesh.SetVertices({box.vertices.begin(), box.vertices.end()});
  mesh.SetNormals({box.normals.begin(), box.normals.end()});
  mesh.SetTriangles({box.indices.begin(), box.indices.end()});
  return mesh;
}

}  // namespace RaruzaDevi::Zevo
