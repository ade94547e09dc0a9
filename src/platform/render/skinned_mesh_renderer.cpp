/*
 * Bends a shared mesh on the CPU by blending, for each vertex, matrices that carry bones from
 * their bind pose to where they stand now. BentMesh finds or makes the renderer's own mesh and
 * calls BakeMesh once per frame number. BakeMesh fills in missing bind poses, builds one matrix
 * per bone, then places vertices and normals. The meshes made are also listed in g_bent, which is
 * swept when a renderer next needs a new one.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <cmath>

#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(SkinnedMeshRenderer);

namespace {

// The bent meshes of the run by renderer, so that a renderer's mesh goes back to the store after the renderer goes.
struct BentMeshes {
  std::vector<std::pair<Handle<SkinnedMeshRenderer>, Handle<Mesh>>> made;
};
RunLocal<BentMeshes> g_bent;

void ReleaseOrphans() {
  // An entry whose renderer handle has gone null gives its mesh back and leaves the list; entries
  // of living renderers stay untouched.
  std::erase_if(g_bent->made, [](const auto& entry) {
    if (entry.first) return false;
    AssetStore::Release(entry.second.Get());
    return true;
  });
}

std::vector<Matrix4> PosesOf(const std::vector<Handle<Transform>>& bones, const Transform& space) {
  std::vector<Matrix4> poses;
  poses.reserve(bones.size());
  const Matrix4 toWorld = space.LocalToWorld();
  for (const auto& bone : bones) {
    const Transform* t = bone.Get();
    // A missing bone still gets an entry, so that poses[i] keeps belonging to bones[i].
    poses.push_back(t ? t->WorldToLocal() * toWorld : Matrix4(1));
  }
  return poses;
}

float Lane(const Vector4& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

}  // namespace

void SkinnedMeshRenderer::Describe(Type<SkinnedMeshRenderer>& type) {
  type.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("boneIndices", &SkinnedMeshRenderer::boneIndices)
      .Field("boneWeights", &SkinnedMeshRenderer::boneWeights);
}

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;

// Transform() here is the renderer's own accessor, not a new transform; BakeMesh writes
// platform::Transform where it means the type.
void SkinnedMeshRenderer::CaptureBindPose() { bindPoses_ = PosesOf(bones, Transform()); }

// The cast is unchecked, so source must be a SkinnedMeshRenderer. A source list shorter than its
// bones is passed over whole and all poses are measured anew, whereas BakeMesh adds just the
// missing ones.
void SkinnedMeshRenderer::CopyFrom(const Component& source) {
  const auto& from = static_cast<const SkinnedMeshRenderer&>(source);
  // The copy's bones are still being placed; the source's stand as they were made.
  bindPoses_ = from.bindPoses_.size() >= from.bones.size() ? from.bindPoses_ : PosesOf(from.bones, from.Transform());
}

Mesh* SkinnedMeshRenderer::BentMesh() {
  Mesh* shared = sharedMesh.Get();
  if (!shared || !shared->IsReadable()) return nullptr;
  Mesh* bent = bent_.Get();
  if (!bent) {
    ReleaseOrphans();
    bent = &Mesh::Create(shared->Name() + " (Bent)");
    bent_ = bent;
    g_bent->made.emplace_back(this, bent);
    // No frame has this number, so the new, empty mesh is baked below.
    bentFrame_ = -1;
    copiedVersion_ = 0;
  }
  // Bones moved after the first call in a frame show in the next frame's bake.
  if (bentFrame_ != Time::FrameCount()) {
    BakeMesh(*bent);
    bentFrame_ = Time::FrameCount();
  }
  return bent;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& into) {
  const Mesh* shared = sharedMesh.Get();
  if (!shared || !shared->IsReadable()) return;
  if (bindPoses_.size() < bones.size()) {
    std::vector<Matrix4> taken = PosesOf(bones, Transform());
    // With three bones and one pose given, poses 1 and 2 come from the present placement and pose
    // 0 is kept.
    for (std::size_t i = bindPoses_.size(); i < bones.size(); ++i) bindPoses_.push_back(taken[i]);
  }
  // Each bone's move from the bind pose, carried back into the renderer's space.
  const Matrix4 toLocal = Transform().WorldToLocal();
  std::vector<Matrix4> moves(bones.size(), Matrix4(1));
  std::vector<bool> present(bones.size(), false);
  for (std::size_t b = 0; b < bones.size(); ++b) {
    if (const platform::Transform* t = bones[b].Get()) {
      // Read right to left: renderer space to the resting bone, out to the world with the bone as
      // it is now, back to renderer space. With the renderer at the origin, a bone bound at x = 2
      // and now at x = 5 moves its vertices by -2 + 5 = 3.
      moves[b] = toLocal * t->LocalToWorld() * bindPoses_[b];
      present[b] = true;
    }
  }
  const auto& vertices = shared->Vertices();
  const auto& normals = shared->Normals();
  std::vector<Vector3> placed(vertices.size());
  std::vector<Vector3> turned(normals.size());
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    Matrix4 blend(0);
    float total = 0;
    if (v < boneIndices.size() && v < boneWeights.size()) {
      for (int i = 0; i < 4; ++i) {
        const float weight = Lane(boneWeights[v], i);
        // Indices are stored as floats, so they are rounded rather than cut: 2.9999 means bone 3.
        const long bone = std::lround(Lane(boneIndices[v], i));
        if (weight <= 0 || bone < 0 || static_cast<std::size_t>(bone) >= bones.size() ||
            !present[static_cast<std::size_t>(bone)]) {
          continue;
        }
        blend += moves[static_cast<std::size_t>(bone)] * weight;
        // Only bones that were blended count towards the sum: weights 0.5 and 1.5 give total 2 and
        // shares 0.25 and 0.75.
        total += weight;
      }
    }
    // Weights are taken as shares of their sum; without any the vertex stays.
    const Matrix4 m = total > 0 ? blend * (1 / total) : Matrix4(1);
    placed[v] = MultiplyPoint(m, vertices[v]);
    if (v < normals.size()) {
      const Vector3 n = MultiplyVector(m, normals[v]);
      const float length = glm::length(n);
      // A normal that the blend shrinks to almost nothing has no usable direction, so the resting
      // one is kept instead of dividing by near zero.
      turned[v] = length > 1e-6f ? n / length : normals[v];
    }
  }
  // copiedVersion_ describes bent_ alone, so any other target is filled completely and leaves the
  // version as it was.
  const bool own = &into == bent_.Get();
  if (!own || copiedVersion_ != shared->Version() || into.Vertices().size() != placed.size()) {
    into.Clear();
    into.SetVertices(std::move(placed));
    into.SetNormals(std::move(turned));
    into.SetUvs(shared->Uvs());
    into.SetUvs2(shared->Uvs2());
    into.SetColors(shared->Colors());
    if (shared->Topology() == MeshTopology::kLines) {
      into.SetLines(shared->Triangles());
    } else {
      into.SetSubMeshCount(shared->SubMeshCount());
      for (int i = 0; i < shared->SubMeshCount(); ++i) {
        const auto range = shared->GetTriangles(i);
        into.SetTriangles(std::vector<std::uint32_t>(range.begin(), range.end()), i);
      }
    }
    if (own) copiedVersion_ = shared->Version();
    return;
  }
  // The triangles, colours and texture coordinates from the earlier full copy still fit, as the
  // version and vertex count are unchanged.
  into.SetVertices(std::move(placed));
  into.SetNormals(std::move(turned));
}

}  // namespace platform
