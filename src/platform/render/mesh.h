// Triangles (or lines) with positions, normals, two sets of texture coordinates and colours, sent to the GPU when first drawn
// after a change. The indices are cut into submeshes, consecutive ranges of the one index list that draw one call
// each (a mesh has at least one). A mesh uploaded as no longer readable drops its memory copy and keeps only what
// drawing needs (bounds, submesh ranges); its data then reads empty and cannot change.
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
  // Faceted solids of unit size centred on the origin, with one normal per face (the flat look of low-poly models):
  // a cylinder of radius 0.5 from y -0.5 to 0.5 with `segments` sides; a cone on a base of radius 0.5 at y -0.5 with
  // its apex at y 0.5; a sphere of radius 0.5 with `segments` faces around and half as many from pole to pole.
  // Raises IndexError for fewer than 3 segments or more than 256.
  static Mesh& Cylinder(int segments = 12);
  static Mesh& Cone(int segments = 12);
  static Mesh& Sphere(int segments = 12);

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> v);
  const std::vector<Vector3>& Normals() const { return normals_; }
  void SetNormals(std::vector<Vector3> n);
  const std::vector<Vector2>& Uvs() const { return uvs_; }
  void SetUvs(std::vector<Vector2> uv);
  // The second texture-coordinate set (vertex input 4); vertices past the list read (0, 0).
  const std::vector<Vector2>& Uvs2() const { return uvs2_; }
  void SetUvs2(std::vector<Vector2> uv);
  const std::vector<Color32>& Colors() const { return colors_; }
  void SetColors(std::vector<Color32> c);
  // The indices of every submesh, in submesh order.
  const std::vector<std::uint32_t>& Triangles() const { return triangles_; }
  // The indices of one submesh; raises IndexError for a submesh the mesh lacks.
  std::span<const std::uint32_t> GetTriangles(int submesh) const;
  // Replaces the indices of one submesh. Raises IndexError for an index past the vertices or a submesh the mesh
  // lacks.
  void SetTriangles(std::vector<std::uint32_t> t, int submesh = 0);
  // Pairs of indices, each drawn as a line, as the one submesh; raises IndexError like SetTriangles.
  void SetLines(std::vector<std::uint32_t> indices);
  MeshTopology Topology() const { return topology_; }

  struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    friend bool operator==(const SubMesh&, const SubMesh&) = default;
  };
  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  // Added submeshes start empty; dropped ones take their indices with them. Raises IndexError below 1.
  void SetSubMeshCount(int count);
  SubMesh GetSubMesh(int submesh) const;

  void Clear();
  Bounds GetBounds() const { return bounds_; }
  // Normals from the triangles, averaged at shared vertices.
  void RecalculateNormals();

  // Sends the data to the GPU now. With markNoLongerReadable the memory copy is released: the data reads empty
  // afterwards and any change raises Error.
  void UploadMeshData(bool markNoLongerReadable);
  bool IsReadable() const { return readable_; }
  // A stamp that changes with every change of the data and differs between meshes, for caches built from it.
  std::uint64_t Version() const { return version_; }

  // Binds the vertex array, uploading first when the mesh changed.
  void Bind();

 private:
  void Touch();
  void CheckReadable() const;
  static std::uint64_t NextVersion();

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Vector2> uvs2_;
  std::vector<Color32> colors_;
  std::vector<std::uint32_t> triangles_;  // the indices, of either topology
  std::vector<SubMesh> subMeshes_{SubMesh{}};
  MeshTopology topology_ = MeshTopology::kTriangles;
  Bounds bounds_;
  bool dirty_ = true;
  bool readable_ = true;
  std::uint64_t version_ = NextVersion();
  std::uint32_t vao_ = 0;
  std::uint32_t vbo_ = 0;
  std::uint32_t ibo_ = 0;
};

}  // namespace platform
