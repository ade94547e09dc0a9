#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/core/error.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"

namespace platform {

HRX_REGISTER(Mesh);

namespace {

struct PackedVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
  Color32 color;
};

}  // namespace

Mesh::~Mesh() {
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

void Mesh::Touch() {
  dirty_ = true;
  version_ = NextVersion();
}

std::uint64_t Mesh::NextVersion() {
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
  if (!vertices_.empty()) low = high = vertices_[0];
  for (const auto& p : vertices_) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  bounds_ = {(low + high) * 0.5f, (high - low) * 0.5f};
  Touch();
}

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
  const SubMesh range = GetSubMesh(submesh);
  if (!readable_) return {};
  return std::span<const std::uint32_t>(triangles_).subspan(range.firstIndex, range.indexCount);
}

void Mesh::SetTriangles(std::vector<std::uint32_t> t, int submesh) {
  CheckReadable();
  const SubMesh range = GetSubMesh(submesh);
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
    for (int k = 0; k < 3; ++k) n[triangles_[i + k]] += face;
  }
  for (auto& v : n) v = Normalized(v);
  SetNormals(std::move(n));
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
  Bind();
  glBindVertexArray(0);
  if (!markNoLongerReadable || !readable_) return;
  readable_ = false;
  vertices_ = {};
  normals_ = {};
  uvs_ = {};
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
  glBindVertexArray(vao_);
  if (dirty_) {
    std::vector<PackedVertex> packed(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
      packed[i].position = vertices_[i];
      packed[i].normal = i < normals_.size() ? normals_[i] : vec::kBack;
      packed[i].uv = i < uvs_.size() ? uvs_[i] : Vector2(0);
      packed[i].color = i < colors_.size() ? colors_[i] : Color32{255, 255, 255, 255};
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
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    dirty_ = false;
  }
}

}  // namespace platform
