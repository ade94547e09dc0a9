// Rounded rectangular frames on the map ground: the one placement preview frame (TerritoryEditorLine) and the
// union battle frames of a territory layer (TerritoryUnionBattleLine). Both build the same mesh: a band of width r
// along the inside of a rectangle's border, four straight quads and four quarter-disc corners, so that the outer
// border is the rectangle with its corners rounded to radius r; v is 0 on the outer border and 1 on the inner one,
// u runs along the frame at density / 10 per unit of length. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "map/game/territory/territory_calculation.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_object.h"

// Releases the mesh and the material copy of one frame object with it.
class TerritoryFrameAssets : public platform::Behaviour {
  HRX_OBJECT(TerritoryFrameAssets, platform::Behaviour, "TerritoryFrameAssets")

 public:
  static void Describe(platform::Type<TerritoryFrameAssets>&) {}
  platform::Handle<platform::Mesh> mesh;
  platform::Handle<platform::Material> ownMaterial;  // a copy this frame alone draws with, or none
  void ReplaceMesh(platform::Mesh& replacement);

 protected:
  void OnDestroy() override;
};

// The frame mesh of both drawers, in the plane y = 0.
class TerritoryFrameMesh {
 public:
  static constexpr std::int32_t point_count = 6;  // a corner is point_count + 1 triangles
  static constexpr float offSetCorner = 0.11f;
  static constexpr float offSetLine = 0.24f;
  static constexpr std::size_t kVertexCount = 12 * point_count + 28;
  static constexpr std::size_t kIndexCount = 12 * point_count + 36;

  static void Build(platform::Mesh& mesh, const HRX::Map::TerritoryRect& rect, float lineHeight, float density);
};

// The placement preview frame "EditorLine", recoloured and reshaped on every draw.
class TerritoryEditorLine {
 public:
  static constexpr const char* kMaterialPath =
      "Assets/u9/Res/Map/Territory/Material/territory_line_editor_p2_final.mat";

  static TerritoryEditorLine& GetInstance();

  void SetEditorParent(platform::SceneObject* gameObject) { editorGameObjectParent = gameObject; }
  // Nothing before a parent is set. The material is shared: its colours change for every user of it.
  void DrawEditorLine(const HRX::Map::TerritoryRect& rect, platform::Color colorSet, platform::Color outlineColorSet,
                      float lineHeight, float density);
  void DeleteDrawEditorLine();

  platform::Handle<platform::Material> objClone;
  platform::Handle<platform::SceneObject> editorGameObject;
  platform::Handle<platform::SceneObject> editorGameObjectParent;
};

namespace HRX::Map {

// The union battle frames of a territory layer: each a scene object of its own under "UnionBattleLine", turned 26°
// about the vertical axis, with its own copy of the frame material.
class TerritoryUnionBattleLine {
 public:
  static constexpr float kTurnDegrees = 26;

  TerritoryUnionBattleLine() = default;
  ~TerritoryUnionBattleLine();
  TerritoryUnionBattleLine(const TerritoryUnionBattleLine&) = delete;
  TerritoryUnionBattleLine& operator=(const TerritoryUnionBattleLine&) = delete;

  void SetRoot(platform::Transform* parent);
  // rect is relative to the frame's position. Nothing without a root.
  void DrawLine(const platform::Vector3& pos, const TerritoryRect& rect, platform::Color colorSet, float lineHeight,
                float density);
  void ClearAllLine();

  const std::vector<platform::Handle<platform::SceneObject>>& Territories() const { return m_Territories; }
  platform::SceneObject* Parent() const { return m_Parent.Get(); }

 private:
  std::vector<platform::Handle<platform::SceneObject>> m_Territories;
  platform::Handle<platform::SceneObject> m_Parent;
  platform::Handle<platform::Material> m_Material;
};

}  // namespace HRX::Map
