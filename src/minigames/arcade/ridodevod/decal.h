// The ink dots' projector: a `Decal` is the unit box centred on its object's origin that builds a mesh from the
// pieces of the scene's surfaces inside it which face its back side, clipped to the box, textured by the box's x and
// y through a sprite's rectangle and pushed out a little along their normals. The helpers gather the candidate
// surfaces (plain mesh renderers and heightmap terrains) and turn them into triangles in the decal's space.
// Main thread only; the shared builder makes builds run one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "minigames/arcade/ridodevod/decal_geometry.h"
#include "platform/math/shapes.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/terrain.h"
#include "platform/scene/scene_object.h"

namespace mq::RidoDevod {

class Decal : public platform::Behaviour {
  HRX_OBJECT(Decal, platform::Behaviour, "mq::RidoDevod::Decal")

 public:
  static void Describe(platform::Type<Decal>& type);
  static constexpr float kMinAngle = 1;
  static constexpr float kMaxAngle = 180;
  static constexpr float kMinOffset = 0.005f;
  static constexpr float kMaxOffset = 0.05f;

  // Fits the box to the sprite's aspect and builds the mesh again from what lies in the box now.
  void BuildAndSetDirty();
  // The renderer on the decal's object, added when there is none. It carries the built mesh, so it is the decal's
  // mesh filter as well.
  platform::MeshRenderer& MeshFilter() { return MeshRenderer(); }
  platform::MeshRenderer& MeshRenderer();
  // The limits an edited decal keeps to: a sprite only with a material whose main texture it shows, the angle
  // within [1, 180] degrees and the offset within [0.005, 0.05].
  void OnValidate();

  platform::Handle<platform::Material> Material;
  platform::Handle<platform::Sprite> Sprite;  // the part of the material's texture mapped onto the box's x-y square
  std::int32_t LayerMask = -1;                // layers whose objects receive the decal
  float MaxAngle = 90;                        // degrees between a surface's normal and the box's back direction
  float Offset = 0.009f;                      // how far the mesh stands off the surfaces
  platform::Vector3 oldScale{0, 0, 0};        // the local scale at the last aspect fix

 private:
  friend class DecalBuilder;
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  platform::Handle<platform::Mesh> own_;  // the mesh this decal made, released with it
};

using TriangleSink = std::function<void(const DecalTriangle&)>;

class MeshUtils {
 public:
  // Every triangle of each renderer's mesh, carried by `worldToDecal` × the renderer's placement, in order.
  static void GetTriangles(const std::vector<platform::MeshRenderer*>& filters, const platform::Matrix4& worldToDecal,
                           const TriangleSink& sink);
  static void GetTriangles(const platform::MeshRenderer& filter, const platform::Matrix4& worldToDecal,
                           const TriangleSink& sink);
  // Every three consecutive indices of the mesh (all submeshes) as a triangle of its vertices.
  static void GetTriangles(const platform::Mesh& mesh, const platform::Matrix4& m, const TriangleSink& sink);
  static DecalTriangle Transform(const DecalTriangle& triangle, const platform::Matrix4& m);
};

class TerrainUtils {
 public:
  static void GetTriangles(const std::vector<platform::Terrain*>& terrains, const platform::Bounds& bounds,
                           const platform::Matrix4& worldToDecal, const TriangleSink& sink);
  // The cells of the heightmap under `bounds` (world space), carried into the decal's space.
  static void GetTriangles(const platform::Terrain& terrain, const platform::Bounds& bounds,
                           const platform::Matrix4& worldToDecal, const TriangleSink& sink);
  static std::vector<DecalTriangle> GetTriangles(const platform::TerrainData& data, SampleRange range);
  static platform::Vector3 GetVertex(const platform::TerrainData& data, int x, int z);
  // Terrain space counts heightmap samples along x and z; y is the height.
  static platform::Matrix4 GetLocalToWorldMatrix(const platform::Terrain& terrain);
  // The minimum carried as a point, then the maximum: a box under a transform without rotation.
  static platform::Bounds Transform(const platform::Bounds& bounds, const platform::Matrix4& m);
  static SampleRange GetMinMax(const platform::Bounds& bounds, const platform::TerrainData& data);
};

class DecalUtils {
 public:
  // The plain mesh renderers that may receive the decal: on objects without a decal, static ones only for a static
  // decal, on a layer of its mask, overlapping its box.
  static std::vector<platform::MeshRenderer*> GetAffectedObjects(const Decal& decal);
  static std::vector<platform::Terrain*> GetAffectedTerrains(const Decal& decal);
  // The world box around the decal's turned and scaled unit cube.
  static platform::Bounds GetBounds(const Decal& decal);
  static platform::Bounds GetBounds(const platform::Terrain& terrain);
  static void SetDirty(Decal&) {}
  // Keeps the box's x : y at the sprite's aspect, following the axis that changed.
  static void FixRatio(Decal& decal, platform::Vector3& oldScale);
  static void FixRatio(platform::Vector3& scale, platform::Vector3& oldScale, float ratio);
  static bool HasLayer(std::int32_t mask, int layer);
};

class DecalBuilder {
 public:
  static void Build(Decal& decal);
  static void Build(MeshBuilder& builder, Decal& decal);
  static void Build_(MeshBuilder& builder, const Decal& decal);
  static void AddTriangles(MeshBuilder& builder, const std::vector<DecalTriangle>& triangles);
  static void AddTriangle(MeshBuilder& builder, const DecalTriangle& triangle);
  static bool Filter(const DecalTriangle& triangle, const Decal& decal);
  static platform::Vector3 GetNormal(const DecalTriangle& triangle);
  // The sprite's area in the texture's 0-to-1 coordinates.
  static platform::Rect GetUVRect(const platform::Sprite& sprite);
  static platform::Rect ToRect01(platform::Rect rect, const platform::Texture& texture);
  // The builder every build shares, cleared at its start.
  static MeshBuilder& Builder();
};

}  // namespace mq::RidoDevod
