/*
 * Builds meshes in memory and copies them to the GPU when they are bound. The primitives fill
 * plain lists, the round ones through a shared facet builder, and pass them to the same setters
 * callers use. A setter refuses a mesh that is no longer readable, takes the new data, then marks
 * the mesh dirty with a new version; Bind later uploads everything as one interleaved buffer.
 * Vertices have to be set before indices, which are checked against the vertex count as they
 * arrive.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "platform/core/error.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"

namespace platform {

HRX_REGISTER(Mesh);

namespace {

// One vertex as it lies in the GPU buffer. Bind tells OpenGL the type and offset of each field, so
// changing a field's type means changing its glVertexAttribPointer call too.
struct PackedVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  Color32 color;
  Vector2 uv2;
};

// Collects flat faces: each face gets vertices of its own with the face's normal, wound so that the engine sees its
// front from the side the normal points to.
struct FacetBuilder {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> triangles;

  // A convex polygon, its corners in order around it (either way); `outward` tells which side is its front.
  void AddFace(std::vector<Vector3> corners, std::vector<Vector2> cornerUvs, Vector3 outward) {
    // Adds up the cross products of the fan around corner 0; the sum lies along the face normal
    // and is twice the area long.
    Vector3 normal{0};
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
      normal += Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
    // Only the sign counts, so `outward` may be a rough direction of any length. The texture
    // coordinates are reversed too, to stay paired with their corners.
    if (Dot(normal, outward) < 0) {
      std::reverse(corners.begin(), corners.end());
      std::reverse(cornerUvs.begin(), cornerUvs.end());
      normal = -normal;
    }
    const float length = Magnitude(normal);
    if (length <= 0) return;  // a face without area draws nothing
    normal /= length;
    // Indices count from the start of the whole list: with 8 vertices stored, a quad takes 8 to 11
    // and the triangles 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
      vertices.push_back(corners[i]);
      normals.push_back(normal);
      uvs.push_back(cornerUvs[i]);
    }
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i)
      triangles.insert(triangles.end(), {base, base + i, base + i + 1});
  }

  Mesh& Make(std::string name) {
    Mesh& m = Mesh::Create(std::move(name));
    m.SetVertices(std::move(vertices));
    m.SetNormals(std::move(normals));
    m.SetUvs(std::move(uvs));
    m.SetTriangles(std::move(triangles));
    return m;
  }
};

void CheckSegments(int segments) {
  if (segments < 3 || segments > 256) throw IndexError("a round primitive needs 3 to 256 segments");
}

// The point of the circle of radius 0.5 at that height, `i` segments of `segments` round from +x.
Vector3 Around(int i, int segments, float y, float radius = 0.5f) {
  const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Gives 1, not 0, when `i` equals `segments`: with 12 segments the last face runs from 11/12 to 1
// instead of back across the whole texture.
float U(int i, int segments) { return static_cast<float>(i) / static_cast<float>(segments); }

}  // namespace

Mesh::~Mesh() {
  // OpenGL calls need a context, so a mesh that outlives the display makes none.
  if (!Display::IsOpen()) return;
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

Mesh& Mesh::Create(std::string name) { return MakeAsset<Mesh>(std::move(name)); }

Mesh& Mesh::Quad(Vector2 size) {
  Mesh& m = Create("Quad");
  const float x = size.x / 2;
  const float y = size.y / 2;
  m.SetVertices({{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}});
  m.SetNormals({vec::kBack, vec::kBack, vec::kBack, vec::kBack});
  m.SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // In this order Cross(v2 - v0, v1 - v0) points to -z like the normals; RecalculateNormals relies
  // on the same winding.
  m.SetTriangles({0, 2, 1, 0, 3, 2});
  return m;
}

Mesh& Mesh::Cube() {
  Mesh& m = Create("Cube");
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> t;
  const Vector3 normals[6] = {vec::kRight, vec::kLeft, vec::kUp, vec::kDown, vec::kForward, vec::kBack};
  for (const Vector3& normal : normals) {
    // Two axes across the face, chosen so that the corners run clockwise seen from outside (left-handed).
    const Vector3 up = std::abs(normal.y) > 0.5f ? vec::kForward : vec::kUp;
    // On the top and bottom faces kUp would be parallel to the normal and this product zero, which
    // is why they take kForward.
    const Vector3 right = Cross(up, normal);
    const auto base = static_cast<std::uint32_t>(v.size());
    const Vector3 c = normal * 0.5f;
    v.push_back(c - right * 0.5f - up * 0.5f);
    v.push_back(c + right * 0.5f - up * 0.5f);
    v.push_back(c + right * 0.5f + up * 0.5f);
    v.push_back(c - right * 0.5f + up * 0.5f);
    for (int i = 0; i < 4; ++i) n.push_back(normal);
    uv.insert(uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m.SetVertices(std::move(v));
  m.SetNormals(std::move(n));
  m.SetUvs(std::move(uv));
  m.SetTriangles(std::move(t));
  return m;
}

// Twelve segments make 12 quads and two 12-cornered caps: 12 * 4 + 2 * 12 = 72 vertices and 12 * 2
// + 2 * 10 = 44 triangles.
Mesh& Mesh::Cylinder(int segments) {
  CheckSegments(segments);
  FacetBuilder b;
  std::vector<Vector3> top;
  std::vector<Vector3> bottom;
  std::vector<Vector2> capUvs;
  for (int i = 0; i < segments; ++i) {
    const Vector3 b0 = Around(i, segments, -0.5f);
    const Vector3 b1 = Around(i + 1, segments, -0.5f);
    const Vector3 t0 = Around(i, segments, 0.5f);
    const Vector3 t1 = Around(i + 1, segments, 0.5f);
    const Vector3 middle = (b0 + b1) * 0.5f;
    b.AddFace({b0, b1, t1, t0},
              {{U(i, segments), 0}, {U(i + 1, segments), 0}, {U(i + 1, segments), 1}, {U(i, segments), 1}},
              {middle.x, 0, middle.z});
    top.push_back(t0);
    bottom.push_back(b0);
    capUvs.emplace_back(t0.x + 0.5f, t0.z + 0.5f);
  }
  // Both caps list their corners in the same order; AddFace reverses the one that would face
  // inwards.
  b.AddFace(top, capUvs, vec::kUp);
  b.AddFace(bottom, capUvs, vec::kDown);
  return b.Make("Cylinder");
}

Mesh& Mesh::Cone(int segments) {
  CheckSegments(segments);
  FacetBuilder b;
  const Vector3 apex{0, 0.5f, 0};
  std::vector<Vector3> base;
  std::vector<Vector2> baseUvs;
  for (int i = 0; i < segments; ++i) {
    const Vector3 b0 = Around(i, segments, -0.5f);
    const Vector3 b1 = Around(i + 1, segments, -0.5f);
    const Vector3 middle = (b0 + b1) * 0.5f;
    // The apex is repeated for each side with its u in the middle of that side's strip: with 4
    // segments, side 1 spans 0.25 to 0.5 and its tip gets 0.375.
    b.AddFace({b0, b1, apex}, {{U(i, segments), 0}, {U(i + 1, segments), 0}, {U(i, segments) + 0.5f / segments, 1}},
              {middle.x, 0.25f, middle.z});
    base.push_back(b0);
    baseUvs.emplace_back(b0.x + 0.5f, b0.z + 0.5f);
  }
  b.AddFace(base, baseUvs, vec::kDown);
  return b.Make("Cone");
}

Mesh& Mesh::Sphere(int segments) {
  CheckSegments(segments);
  FacetBuilder b;
  // With one ring a face would have only the two poles as corners, so there are at least two: 12
  // segments give 6 rings, 3 give 2.
  const int rings = std::max(2, segments / 2);
  auto at = [&](int i, int ring) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    return Around(i, segments, -0.5f * std::cos(polar), 0.5f * std::sin(polar));
  };
  for (int ring = 0; ring < rings; ++ring) {
    const float v0 = static_cast<float>(ring) / static_cast<float>(rings);
    const float v1 = static_cast<float>(ring + 1) / static_cast<float>(rings);
    for (int i = 0; i < segments; ++i) {
      const float u0 = U(i, segments);
      const float u1 = U(i + 1, segments);
      std::vector<Vector3> corners;
      std::vector<Vector2> uvs;
      // The rings at the poles shrink to a point: their faces are triangles.
      if (ring > 0) {
        corners.insert(corners.end(), {at(i, ring), at(i + 1, ring)});
        uvs.insert(uvs.end(), {{u0, v0}, {u1, v0}});
      } else {
        corners.push_back(at(i, ring));
        uvs.emplace_back((u0 + u1) / 2, v0);
      }
      if (ring + 1 < rings) {
        corners.insert(corners.end(), {at(i + 1, ring + 1), at(i, ring + 1)});
        uvs.insert(uvs.end(), {{u1, v1}, {u0, v1}});
      } else {
        corners.push_back(at(i, ring + 1));
        uvs.emplace_back((u0 + u1) / 2, v1);
      }
      Vector3 centre{0};
      // The sphere sits on the origin, so the sum of a face's corners points outwards; AddFace
      // needs no more than that.
      for (const Vector3& c : corners) centre += c;
      b.AddFace(std::move(corners), std::move(uvs), centre);
    }
  }
  return b.Make("Sphere");
}

// Data changed without this call would not reach the GPU, because Bind uploads only while dirty_
// is set.
void Mesh::Touch() {
  dirty_ = true;
  version_ = NextVersion();
}

std::uint64_t Mesh::NextVersion() {
  // One counter for all meshes, atomic so that concurrent callers get different stamps; the first
  // is 1.
  static std::atomic<std::uint64_t> next{0};
  return ++next;
}

void Mesh::CheckReadable() const {
  if (!readable_) throw Error("mesh " + Name() + " was uploaded as no longer readable and cannot change");
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  CheckReadable();
  vertices_ = std::move(v);
  Vector3 low(0);
  Vector3 high(0);
  // Starting from the first vertex keeps the origin out of the box of a mesh that lies elsewhere:
  // x from 2 to 6 gives centre 4 and extent 2. Without vertices the box is a point at the origin.
  if (!vertices_.empty()) low = high = vertices_[0];
  for (const auto& p : vertices_) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  bounds_ = {(low + high) * 0.5f, (high - low) * 0.5f};
  Touch();
}

// The list need not match the vertex count, and neither do texture coordinates or colours: Bind
// fills gaps with defaults and ignores what is left over.
void Mesh::SetNormals(std::vector<Vector3> n) {
  CheckReadable();
  normals_ = std::move(n);
  Touch();
}

void Mesh::SetUvs(std::vector<Vector2> uv) {
  CheckReadable();
  uvs_ = std::move(uv);
  Touch();
}

void Mesh::SetUvs2(std::vector<Vector2> uv) {
  CheckReadable();
  uvs2_ = std::move(uv);
  Touch();
}

void Mesh::SetColors(std::vector<Color32> c) {
  CheckReadable();
  colors_ = std::move(c);
  Touch();
}

namespace {

void CheckIndices(std::span<const std::uint32_t> indices, std::size_t vertexCount) {
  for (std::uint32_t i : indices) {
    if (i >= vertexCount) throw IndexError("triangle index past the vertices");
  }
}

}  // namespace

std::span<const std::uint32_t> Mesh::GetTriangles(int submesh) const {
  // Looked up first, so a bad submesh number raises even when the data is gone. A mesh no longer
  // readable keeps its ranges over an empty index list, so the cut below would run out of bounds.
  const SubMesh range = GetSubMesh(submesh);
  if (!readable_) return {};
  return std::span<const std::uint32_t>(triangles_).subspan(range.firstIndex, range.indexCount);
}

void Mesh::SetTriangles(std::vector<std::uint32_t> t, int submesh) {
  CheckReadable();
  const SubMesh range = GetSubMesh(submesh);
  // Checked before the first change, so a bad index leaves the old triangles in place.
  CheckIndices(t, vertices_.size());
  const auto count = static_cast<std::uint32_t>(t.size());
  const auto first = triangles_.begin() + range.firstIndex;
  if (subMeshes_.size() == 1) {
    triangles_ = std::move(t);
  } else {
    triangles_.erase(first, first + range.indexCount);
    triangles_.insert(triangles_.begin() + range.firstIndex, t.begin(), t.end());
  }
  subMeshes_[static_cast<std::size_t>(submesh)].indexCount = count;
  // Later ranges move to stay consecutive: with {0, 6}, {6, 3}, {9, 3}, giving submesh 1 twelve
  // indices makes them {0, 6}, {6, 12}, {18, 3}.
  for (auto i = static_cast<std::size_t>(submesh) + 1; i < subMeshes_.size(); ++i) {
    subMeshes_[i].firstIndex = subMeshes_[i - 1].firstIndex + subMeshes_[i - 1].indexCount;
  }
  topology_ = MeshTopology::kTriangles;
  Touch();
}

void Mesh::SetLines(std::vector<std::uint32_t> indices) {
  CheckReadable();
  CheckIndices(indices, vertices_.size());
  subMeshes_ = {SubMesh{0, static_cast<std::uint32_t>(indices.size())}};
  triangles_ = std::move(indices);
  topology_ = MeshTopology::kLines;
  Touch();
}

Mesh::SubMesh Mesh::GetSubMesh(int submesh) const {
  if (submesh < 0 || submesh >= SubMeshCount()) {
    throw IndexError("mesh " + Name() + " has no submesh " + std::to_string(submesh));
  }
  return subMeshes_[static_cast<std::size_t>(submesh)];
}

void Mesh::SetSubMeshCount(int count) {
  CheckReadable();
  if (count < 1) throw IndexError("a mesh has at least one submesh");
  const auto n = static_cast<std::size_t>(count);
  // Cuts the index list where the first dropped submesh begins; going from {0, 6}, {6, 3}, {9, 3}
  // to one submesh keeps 6 indices. Added submeshes instead start at the list's end.
  if (n < subMeshes_.size()) triangles_.resize(subMeshes_[n].firstIndex);
  subMeshes_.resize(n, SubMesh{static_cast<std::uint32_t>(triangles_.size()), 0});
  Touch();
}

void Mesh::Clear() {
  CheckReadable();
  subMeshes_ = {SubMesh{}};
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  uvs2_.clear();
  colors_.clear();
  triangles_.clear();
  topology_ = MeshTopology::kTriangles;
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateNormals() {
  CheckReadable();
  std::vector<Vector3> n(vertices_.size(), Vector3(0));
  for (std::size_t i = 0; topology_ == MeshTopology::kTriangles && i + 2 < triangles_.size(); i += 3) {
    const Vector3& a = vertices_[triangles_[i]];
    const Vector3& b = vertices_[triangles_[i + 1]];
    const Vector3& c = vertices_[triangles_[i + 2]];
    // Clockwise triangles face the viewer in left-handed space.
    const Vector3 face = Cross(b - a, c - a);
    // `face` keeps its length, twice the triangle's area, so a triangle of area 2 pulls a shared
    // vertex twice as hard as one of area 1.
    for (int k = 0; k < 3; ++k) n[triangles_[i + k]] += face;
  }
  for (auto& v : n) v = Normalized(v);
  SetNormals(std::move(n));
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
  Bind();
  glBindVertexArray(0);
  if (!markNoLongerReadable || !readable_) return;
  // The data is on the GPU by now. Touch must not be called here: the next Bind would upload the
  // emptied lists over it. From here on CheckReadable stops the setters, so dirty_ stays false.
  readable_ = false;
  vertices_ = {};
  normals_ = {};
  uvs_ = {};
  uvs2_ = {};
  colors_ = {};
  triangles_ = {};
}

void Mesh::Bind() {
  if (!vao_) {
    Display::Open();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
  }
  // Bound before the buffers, because the vertex array records the element buffer and the
  // attribute pointers set below. It stays bound on return, ready for a draw call.
  glBindVertexArray(vao_);
  if (dirty_) {
    std::vector<PackedVertex> packed(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
      packed[i].position = vertices_[i];
      packed[i].normal = i < normals_.size() ? normals_[i] : vec::kBack;
      packed[i].uv = i < uvs_.size() ? uvs_[i] : Vector2(0);
      packed[i].color = i < colors_.size() ? colors_[i] : Color32{255, 255, 255, 255};
      packed[i].uv2 = i < uvs2_.size() ? uvs2_[i] : Vector2(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(triangles_.size() * 4), triangles_.data(), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(PackedVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv2)));
    dirty_ = false;
  }
}

}  // namespace platform
