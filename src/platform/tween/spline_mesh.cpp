/*
 * Builds one mesh by repeating source meshes along a spline and hands it to the owner's renderer
 * and mesh colliders. Rebuild turns a channel's entries into pieces with Prepare, settles the
 * number of copies and maps their vertices through Spline::SampleAt into buffers shared by the
 * channels. OnLateFrame calls it when the spline's version differs from the one remembered at the
 * last build; edits to channels or entries are not noticed there and need a call to Rebuild. The
 * output mesh is created at the first build, refilled by later ones and released in OnDestroy.
 */
#include "platform/tween/spline_mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/error.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type.h"
#include "platform/render/renderers.h"
#include "platform/tween/spline.h"

namespace platform {

HRX_REGISTER(SplineMesh);

void SplineMesh::MeshEntry::Describe(Type<MeshEntry>& type) {
  type.Field("mesh", &MeshEntry::mesh)
      .Field("offset", &MeshEntry::offset)
      .Field("rotation", &MeshEntry::rotation)
      .Field("scale", &MeshEntry::scale);
}

void SplineMesh::Channel::Describe(Type<Channel>& type) {
  type.Field("autoCount", &Channel::autoCount).Field("count", &Channel::count).Field("meshes", &Channel::meshes_);
}

void SplineMesh::Describe(Type<SplineMesh>& type) {
  type.Field("spline", &SplineMesh::spline).Field("channels", &SplineMesh::channels_);
}

SplineMesh::MeshEntry& SplineMesh::Channel::GetMesh(int index) {
  if (index < 0 || index >= MeshCount()) throw IndexError("no mesh " + std::to_string(index) + " in the channel");
  return meshes_[static_cast<std::size_t>(index)];
}

// The returned reference points into the channel's vector, so it holds only until the next AddMesh
// or RemoveMesh.
SplineMesh::MeshEntry& SplineMesh::Channel::AddMesh(Mesh& mesh) {
  MeshEntry entry;
  entry.mesh = &mesh;
  meshes_.push_back(entry);
  return meshes_.back();
}

void SplineMesh::Channel::RemoveMesh(int index) {
  // Called for its range check alone: a bad index throws here, before erase could reach outside
  // the vector.
  GetMesh(index);
  meshes_.erase(meshes_.begin() + index);
}

// The reference points into channels_ and holds only until a channel is added or removed.
SplineMesh::Channel& SplineMesh::GetChannel(int index) {
  if (index == 0 && channels_.empty()) channels_.emplace_back();
  if (index < 0 || index >= ChannelCount())
    throw IndexError("no channel " + std::to_string(index) + " in the extruder");
  return channels_[static_cast<std::size_t>(index)];
}

SplineMesh::Channel& SplineMesh::AddChannel() { return channels_.emplace_back(); }

void SplineMesh::RemoveChannel(int index) {
  // Checks the range. Index 0 on an empty list makes a channel that the next line erases again, so
  // that call does not throw.
  GetChannel(index);
  channels_.erase(channels_.begin() + index);
}

Spline* SplineMesh::Followed() const {
  if (Spline* s = spline.Get()) return s;
  return Owner().GetComponent<Spline>();
}

void SplineMesh::OnCreate() {
  if (!channels_.empty()) return;
  channels_.emplace_back();
}

void SplineMesh::OnLateFrame() {
  Spline* s = Followed();
  if (!s || s->UpdateMode() != SplineUpdateMode::kEveryFrame) return;
  if (built_ && s->Version() == builtVersion_) return;
  Rebuild();
}

void SplineMesh::OnDestroy() {
  if (Mesh* mesh = output_.Get()) AssetStore::Release(mesh);
}

namespace {

// One mesh entry as it goes into the result: its vertices scaled, turned and moved, and the span of its z.
struct Piece {
  const Mesh* mesh = nullptr;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  float zMin = 0;
  float zMax = 0;
};

// An entry with no mesh or no vertices gives a piece with a null mesh and a z span of 0. Rebuild
// still counts it in the mean length and gives it its turn, which leaves a gap one step long.
Piece Prepare(const SplineMesh::MeshEntry& entry) {
  Piece piece;
  const Mesh* mesh = entry.mesh.Get();
  if (!mesh || mesh->Vertices().empty()) return piece;
  piece.mesh = mesh;
  const Quaternion turn = Euler(entry.rotation);
  // The limits start crossed over, so the first vertex sets both of them.
  piece.zMin = std::numeric_limits<float>::max();
  piece.zMax = std::numeric_limits<float>::lowest();
  for (const Vector3& v : mesh->Vertices()) {
    const Vector3 p = platform::Rotate(turn, v * entry.scale) + entry.offset;
    piece.vertices.push_back(p);
    piece.zMin = std::min(piece.zMin, p.z);
    piece.zMax = std::max(piece.zMax, p.z);
  }
  const auto& normals = mesh->Normals();
  for (std::size_t i = 0; i < piece.vertices.size(); ++i) {
    // Normals turn with the mesh; a non-uniform scale leans them by its inverse.
    const Vector3 n = i < normals.size() ? normals[i] : Vector3{0, 1, 0};
    // An axis scaled to 0 keeps its normal component as it is, since dividing by the scale would
    // give infinity or NaN.
    const Vector3 scaled{entry.scale.x != 0 ? n.x / entry.scale.x : n.x, entry.scale.y != 0 ? n.y / entry.scale.y : n.y,
                         entry.scale.z != 0 ? n.z / entry.scale.z : n.z};
    const Vector3 turned = platform::Rotate(turn, scaled);
    piece.normals.push_back(glm::length(turned) > 1e-7f ? Normalized(turned) : Vector3{0, 1, 0});
  }
  return piece;
}

}  // namespace

void SplineMesh::Rebuild() {
  Spline* s = Followed();
  if (channels_.empty()) channels_.emplace_back();
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> triangles;
  const float length = s ? s->Length() : 0;
  for (Channel& channel : channels_) {
    // Skipped channels add nothing, so without a spline or a length the output mesh ends up empty
    // instead of keeping its old shape.
    if (!s || length <= 0 || channel.MeshCount() == 0) continue;
    std::vector<Piece> pieces;
    float total = 0;
    for (int i = 0; i < channel.MeshCount(); ++i) {
      pieces.push_back(Prepare(channel.GetMesh(i)));
      total += pieces.back().zMax - pieces.back().zMin;
    }
    const float mean = total / static_cast<float>(pieces.size());
    int copies = std::max(1, channel.count);
    // Rounds to the nearest whole number of copies and lets the step take up the rest. Meshes 1
    // and 3 long have a mean of 2, so a spline of length 11 gets lround(5.5) = 6 copies, each
    // fitted to 11 / 6, about 1.83. Meshes that are flat in z give one copy.
    if (channel.autoCount) copies = mean > 1e-5f ? std::max(1, static_cast<int>(std::lround(length / mean))) : 1;
    constexpr int kMostCopies = 100000;  // a tiny mesh along a long spline must not exhaust memory
    copies = std::min(copies, kMostCopies);
    const float step = length / static_cast<float>(copies);
    for (int k = 0; k < copies; ++k) {
      const Piece& piece = pieces[static_cast<std::size_t>(k) % pieces.size()];
      if (!piece.mesh) continue;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      const float from = step * static_cast<float>(k);
      const float span = piece.zMax - piece.zMin;
      const auto& sourceUvs = piece.mesh->Uvs();
      for (std::size_t i = 0; i < piece.vertices.size(); ++i) {
        const Vector3 p = piece.vertices[i];
        // A piece that is flat in z has no span to divide by, so it stands whole at the start of
        // its step.
        const float t = span > 1e-7f ? (p.z - piece.zMin) / span : 0.0f;
        // The very end of an open spline is read at its length, not wrapped back to its start.
        const SplineSample at = s->SampleAt(std::min(from + t * step, length));
        vertices.push_back(at.position + at.right * (p.x * at.size) + at.up * (p.y * at.size));
        const Vector3 n = piece.normals[i];
        normals.push_back(Normalized(at.right * n.x + at.up * n.y + at.forward * n.z));
        uvs.push_back(i < sourceUvs.size() ? sourceUvs[i] : Vector2{0, 0});
      }
      // Indices count from the piece's own first vertex, so they are moved past what is already in
      // the buffer: with base 24, index 3 becomes 27.
      for (std::uint32_t index : piece.mesh->Triangles()) triangles.push_back(base + index);
    }
  }
  Mesh* mesh = output_.Get();
  if (!mesh) {
    mesh = &Mesh::Create(Owner().Name() + " extruded");
    output_ = mesh;
  }
  // Empties the indices before the vertices change, so that old indices are never paired with a
  // shorter vertex list.
  mesh->SetTriangles({});
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUvs(std::move(uvs));
  mesh->SetTriangles(std::move(triangles));
  auto* renderer = Owner().GetComponent<MeshRenderer>();
  if (!renderer) renderer = &Owner().AddComponent<MeshRenderer>();
  renderer->mesh = mesh;
  for (const auto& component : Owner().Components()) {
    if (auto* collider = dynamic_cast<MeshCollider*>(component.get()); collider && !collider->IsDestroyed()) {
      collider->sharedMesh = mesh;
    }
  }
  builtVersion_ = s ? s->Version() : 0;
  built_ = true;
}

}  // namespace platform
