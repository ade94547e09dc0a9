// Triangles (or lines) with positions, normals, texture coordinates and colours, sent to the GPU when first drawn after a
// change.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/math.h"
#include "platform/math/shapes.h"
#include "platform/render/make_asset.h"

namespace platform {

// How the index list joins the vertices: three a triangle, or two a line.
enum class MeshTopology { kTriangles, kLines };

class Mesh : public Asset {
  HRX_OBJECT(Mesh, Asset, "platform::Mesh")

 public:
  Mesh() = default;
  ~Mesh() override;

  static Mesh& Create(std::string name = {});
  // A quad of `size` in the xy plane facing -z (towards a camera looking along +z), centred on the origin.
  static Mesh& Quad(Vector2 size = {1, 1});
  // A unit cube centred on the origin with one normal per face.
  static Mesh& Cube();

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> v);
  const std::vector<Vector3>& Normals() const { return normals_; }
  void SetNormals(std::vector<Vector3> n);
  const std::vector<Vector2>& Uvs() const { return uvs_; }
  void SetUvs(std::vector<Vector2> uv);
  const std::vector<Color32>& Colors() const { return colors_; }
  void SetColors(std::vector<Color32> c);
  const std::vector<std::uint32_t>& Triangles() const { return triangles_; }
  // Raises IndexError for an index past the vertices.
  void SetTriangles(std::vector<std::uint32_t> t);
  // Pairs of indices, each drawn as a line; raises IndexError like SetTriangles.
  void SetLines(std::vector<std::uint32_t> indices);
  MeshTopology Topology() const { return topology_; }
  void Clear();
  Bounds GetBounds() const { return bounds_; }
  // Normals from the triangles, averaged at shared vertices.
  void RecalculateNormals();

  // Binds the vertex array, uploading first when the mesh changed; returns the index count.
  std::uint32_t Bind();

 private:
  void Touch();

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Color32> colors_;
  std::vector<std::uint32_t> triangles_;  // the indices, of either topology
  MeshTopology topology_ = MeshTopology::kTriangles;
  Bounds bounds_;
  bool dirty_ = true;
  std::uint32_t vao_ = 0;
  std::uint32_t vbo_ = 0;
  std::uint32_t ibo_ = 0;
};

}  // namespace platform
