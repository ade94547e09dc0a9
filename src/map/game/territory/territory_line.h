// The scene objects that show territory outlines on the map, and the level-of-detail machinery that keeps their
// width matched to the camera distance:
// - TerritoryMgr: the entry point of the territory layer (create, remove, show all lines) and owner of their parents;
// - TerritoryLineMgr: makes line objects as copies of the line template;
// - LodTerritoryLine: the component of a line object, rebuilding its ribbon mesh when its width steps change;
// - LinePolygonEx: the ribbon mesh of a closed point list;
// - LodMgr and LodBase: a registry of level-of-detail handlers, updated at most 201 a frame after a change.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/game/territory/territory_calculation.h"
#include "platform/async/task.h"
#include "platform/math/keyframe_curve.h"
#include "platform/math/math.h"
#include "platform/render/material.h"
#include "platform/render/material_property_block.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

// A handler of level-of-detail changes: registered with LodMgr from its start (or OnSpawn) until it is destroyed
// (or OnDespawn).
class LodBase : public platform::Behaviour {
  HRX_OBJECT(LodBase, platform::Behaviour, "LodBase")

 public:
  static void Describe(platform::Type<LodBase>&) {}

  virtual void UpdateLod() {}
  // For object pools: taken out of the pool and put back.
  void OnSpawn();
  void OnDespawn();
  bool HandlerRegistered() const { return mHandlerRegistered; }

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void Unregister();
  bool mHandlerRegistered = false;
};

// The registry of level-of-detail handlers. When the map's level changes, the routine "UpdateLodCoroutine" walks
// the handlers from the last registered to the first, at most 201 a frame.
class LodMgr {
 public:
  static constexpr const char* ConstStrUpdateLodCoroutine = "UpdateLodCoroutine";
  static constexpr int kHandlersPerFrame = 201;

  static LodMgr& GetInstance();

  void RegisterLodHandler(LodBase& handler);
  // A running update neither skips nor repeats a handler because of it.
  void UnRegisterLodHandler(LodBase& handler);
  // Reads the map's level; restarts the update when it differs from the level last taken as seen. Always true.
  bool CheckUpdateLod();
  void ReSetOldLodWidth() { m_OldLod = m_CurLod; }

  std::int32_t m_CurLod = -1;
  std::int32_t m_OldLod = -1;
  std::int32_t index = -1;  // position of the next handler of a running update
  std::vector<platform::Handle<LodBase>> m_Handlers;

 private:
  platform::Task<void> UpdateLodCoroutine();
};

// The ribbon mesh of a closed outline: a band two widths wide on the left of the line (the territory's side), at
// ground height, with v 0 on the line and 1 on the inner edge.
class LinePolygonEx {
 public:
  static void CreateMesh(platform::Mesh& mesh, const std::vector<platform::Vector2>& points, float width,
                         platform::Color32 c, float uvStep);
  // None for fewer than 2 points; fills uvs in place.
  static std::vector<platform::Vector3> CreateVertexes(const std::vector<platform::Vector2>& points, float width,
                                                       float uvStep, std::vector<platform::Vector2>& uvs);
  static std::vector<std::uint32_t> CreateTriangles(std::int32_t pointCount);
  static void CalculateWrapPoints(platform::Vector2 p0, platform::Vector2 p1, float width, platform::Vector3& p3,
                                  platform::Vector3& p4);
  static void CalculateMediumPoint(const platform::Vector3& p1Down, const platform::Vector3& p1Up,
                                   const platform::Vector3& p2Down, const platform::Vector3& p2Up, float width,
                                   platform::Vector3& p5, platform::Vector3& p6);
};

// The component of a territory line object; the first fields come from the line template.
class LodTerritoryLine : public LodBase {
  HRX_OBJECT(LodTerritoryLine, LodBase, "LodTerritoryLine")

 public:
  static void Describe(platform::Type<LodTerritoryLine>& type);

  platform::KeyframeCurve m_LodSolidCurve;   // width steps of solid lines by level
  platform::KeyframeCurve m_LodDottedCurve;  // width steps of dotted lines by level
  float m_TileFactor = 1;                    // texture repeat factor of dotted lines
  float m_SmoothDistance = 1;                // corner cut of the first smoothing pass, world units
  float m_SolidWidth = 0.5f;                 // world units per width step
  float m_DottedWidth = 0.25f;
  platform::Handle<platform::Material> m_ActiveMaterial;    // solid
  platform::Handle<platform::Material> m_InActiveMaterial;  // dotted
  platform::Handle<platform::MeshRenderer> m_MeshRenderer;

  void Init(std::vector<platform::Vector2> posArray, platform::Color color, HRX::Map::LineType lineType,
            std::int64_t id);
  void EnableUpdate(bool enable) { m_EnableUpdate = enable; }
  void UpdateLod() override;
  void UpdateWidth();
  static std::vector<platform::Vector2> SmoothLine(const std::vector<platform::Vector2>& posArray, float smoothDistance,
                                                   std::int32_t iterate);

  bool IsInit() const { return m_Init; }
  std::int32_t LodWidth() const { return m_LodWidth; }
  const std::vector<platform::Vector2>& Points() const { return m_PosArray; }
  platform::Color LineColor() const { return m_Color; }
  HRX::Map::LineType Type() const { return m_LineType; }
  std::int64_t GroupKey() const { return m_ID; }
  platform::Mesh* LineMesh() const { return m_Mesh.Get(); }
  // How often the mesh was rebuilt.
  std::int32_t Rebuilds() const { return m_Rebuilds; }

 protected:
  void OnDestroy() override;

 private:
  bool m_Init = false;
  std::vector<platform::Vector2> m_PosArray;
  platform::Color m_Color;
  std::int64_t m_ID = 0;
  std::int32_t m_LodWidth = 0;
  std::int32_t m_OldLodWidth = -1;
  std::vector<platform::Vector2> m_SmoothPosArray;
  bool m_EnableUpdate = true;
  HRX::Map::LineType m_LineType = HRX::Map::LineType::SolidLine;
  platform::MaterialPropertyBlock m_Prop;
  std::int32_t m_ColorID = 0;
  platform::Handle<platform::Mesh> m_Mesh;
  std::int32_t m_Rebuilds = 0;
};

// Makes line objects from the line template and keeps lists of them.
class TerritoryLineMgr {
 public:
  static constexpr const char* TerritoryLineName = "TerritoryLineName";
  static constexpr const char* kTemplatePath = "Assets/u9/Res/Map/Territory/Prefab/territory_line.prefab";

  static TerritoryLineMgr& GetInstance();

  // Null when the template is missing or has no LodTerritoryLine. An empty key names the line by a counter.
  platform::SceneObject* CreateLine(std::string key, std::vector<platform::Vector2> posArray, platform::Color color,
                                    HRX::Map::LineType lineType, std::int64_t id, bool isStrategic);
  void ClearLine(std::string_view key);
  void SetVisible(bool visible);
  void ClearAllLine();
  // A debug aid: a marker object at each point under "PointRoot".
  static void DrawPoint(const std::vector<platform::Vector2>& _points);

  std::vector<platform::Handle<platform::SceneObject>> mTacticalLineList;
  std::vector<platform::Handle<platform::SceneObject>> mStrategicLineList;
  std::int32_t lineIdx = 0;
  platform::Handle<platform::SceneObject> objClone;
  static std::vector<platform::Handle<platform::SceneObject>>& points();
  static platform::Handle<platform::SceneObject>& pointRoot();
};

// The territory layer's way to its lines.
class TerritoryMgr {
 public:
  // "AllLine" under the root "AllTerritoryLine", both made when missing.
  static platform::Transform& TerritoryLineRoot();
  static void SetTerritoryLineRoot(platform::Transform* root);
  static platform::Transform* TerritoryLineRootChild();

  static platform::SceneObject* CreateTerritoryLineFast(std::string key, std::vector<platform::Vector2> linePos,
                                                        platform::Color lineColor, HRX::Map::LineType lineType,
                                                        std::int64_t id);
  static void ClearAllLine();
  static void ClearLine(std::string_view key);
  static void SetVisible(bool visible);
};
