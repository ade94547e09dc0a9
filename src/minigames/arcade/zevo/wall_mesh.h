// The walls of the hole-shot game's level parts, drawn by the level authors as paths (splines of control points):
// ZevoLevelCSV turns every path into wall pieces when it is created: a `Spline` pair as one mitred box mesh per
// straight segment of a linear path, or as a cross-section mesh extruded along a curved one; a `Normal` pair as a
// stretched cube per segment of a closed loop. Every generated piece
// carries a ZevoLevel_Wall and stands on the wall layer 13, which the ball's inside test and ground probe use.
// GenerateLinearMeshTest holds the box-segment builder. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "minigames/arcade/zevo/pieces.h"
#include "minigames/toolkit/arcade/zel.h"
#include "platform/physics/physics_material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/tween/spline.h"
#include "platform/tween/spline_mesh.h"

namespace RaruzaDevi::Zevo {

enum class ColliderType { Self = 0, Wall = 1 };
enum class WallCollideType { Spline = 0, Normal = 1 };
enum class SampleMode { Default = 0, Uniform = 1, Optimized = 2 };

struct WallPathPair {
  HRX_DESCRIBED(WallPathPair, "RaruzaDevi::Zevo::WallPathPair")

 public:
  static void Describe(platform::Type<WallPathPair>& type);
  platform::Vector3 scaler{0.2f, 0.2f, 0.2f};  // thickness, height, third scale of an extrusion
  ColliderType collideType = ColliderType::Self;
  WallCollideType wallCollideType = WallCollideType::Spline;
  SampleMode sampleMode = SampleMode::Default;
  bool isClosed = false;
  platform::Handle<platform::Spline> sc;
  platform::Handle<platform::SplineMesh> sm;  // the extruder of a curved path
  std::vector<platform::Handle<platform::MeshRenderer>> renders;
  std::vector<platform::Handle<platform::MeshRenderer>> filters;  // the renderers hold the meshes
  bool isWall() const { return wallCollideType != WallCollideType::Spline; }
};

class ZevoLevelCSV : public ZelG::ZelBehaviour {
  HRX_OBJECT(ZevoLevelCSV, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::ZevoLevelCSV")

 public:
  static void Describe(platform::Type<ZevoLevelCSV>& type);
  static constexpr int kWallLayer = 13;

  platform::Vector2 svgSize{5.95f, 8.42f};
  std::string svg;
  platform::Handle<platform::PhysicsMaterial> phyMat;
  platform::Handle<platform::Mesh> mesh;
  platform::Handle<platform::Material> mat;
  platform::Handle<ZevoLevel_Wall> meshPrefab;
  platform::Vector3 defaultScaler{0.2f, 0.2f, 0.2f};
  std::vector<WallPathPair> scpList;

  void ReSync();
  void GenerateCore(WallPathPair& pair);
  void GenerateCubeCore(WallPathPair& pair, bool onlyWall);
  void ClearSC();
  void UpdateSC(const std::vector<platform::Spline*>& paths);
  // Authoring: each pair takes its path's sampling mode and, for an extruded path, the section's scale.
  void GetScalers();
  // Authoring: each path takes its pair's sampling mode and an extruded one the pair's scale, rebuilt, with its
  // collider given the new mesh and the walls' physics material.
  void SetScalers();
  // Authoring: every control point of the `Spline` pairs' paths leans straight up.
  void SetNormalFaceUp();
  void RemoveLastOnImport() { SetNormalFaceUp(); }

 protected:
  void OnCreate() override;

 private:
  void GenerateBoxSegments(WallPathPair& pair);
  void Extrude(WallPathPair& pair);
  static void StripGenerated(platform::SceneObject& object);
};

class GenerateLinearMeshTest : public ZelG::ZelBehaviour {
  HRX_OBJECT(GenerateLinearMeshTest, ZelG::ZelBehaviour, "RaruzaDevi::Zevo::GenerateLinearMeshTest")

 public:
  static void Describe(platform::Type<GenerateLinearMeshTest>& type);

  WallPathPair scp;
  platform::Handle<platform::MeshRenderer> meshRenderer;
  platform::Handle<platform::MeshRenderer> meshFilter;  // the preview target (the renderer holds the mesh)
  std::vector<platform::Vector3> ps;
  platform::Handle<platform::MeshRenderer> fff;  // whose mesh ReportMesh logs

  // What the authoring view draws for a segment: the polyline in green and small marker spheres beside its inner
  // points, each pair a half-width of 0.25 to either side (so the markers sit on the preview box's corners).
  struct Drawing {
    static constexpr float kMarkerRadius = 0.05f;
    static constexpr float kMarkerSide = 0.25f;
    platform::Color lineColor = platform::Color(0, 1, 0, 1);
    std::vector<std::pair<platform::Vector3, platform::Vector3>> lines;
    std::vector<platform::Vector3> markers;
  };
  static Drawing GenerateTest2(platform::Vector3 p1, platform::Vector3 p2, platform::Vector3 p3, platform::Vector3 p4);
  // The view of the selected component: with at least 4 points in `ps`, the drawing of the first four, and
  // `meshFilter` (when set) given their segment at width and height 0.5; nothing with fewer points.
  std::optional<Drawing> DrawSelected();

  // Authoring: reads the pair's control points; nothing is made of them.
  void SplineToMesh() const;
  // Authoring: logs, as errors, the normals, vertices and index count of fff's mesh.
  void ReportMesh() const;
  // One straight wall segment from p2 to p3 as a box of 24 vertices and 36 indices, its ends mitred toward the
  // neighbours p1 and p4 (missing ones give square ends).
  static platform::Mesh& GenerateTest(std::optional<platform::Vector3> p1, platform::Vector3 p2, platform::Vector3 p3,
                                      std::optional<platform::Vector3> p4, float width, float height);
  struct BoxData {
    std::array<platform::Vector3, 24> vertices;
    std::array<platform::Vector3, 24> normals;
    std::array<std::uint32_t, 36> indices;
  };
  // The geometry GenerateTest puts into its mesh.
  static BoxData BuildBox(std::optional<platform::Vector3> p1, platform::Vector3 p2, platform::Vector3 p3,
                          std::optional<platform::Vector3> p4, float width, float height);

 protected:
  void OnDestroy() override;

 private:
  static constexpr float kPreviewSize = 0.5f;
  platform::Handle<platform::Mesh> previewMesh_;  // the last preview's mesh, replaced by the next
};

}  // namespace RaruzaDevi::Zevo
