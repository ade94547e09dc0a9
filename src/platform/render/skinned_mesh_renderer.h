// A mesh bent by bones. Each vertex follows up to four bone transforms by weight, from where it sat when the bones
// were in their bind pose: the bind pose of a bone is the matrix that carries the renderer's own space into the
// bone's space at rest. The bent mesh is made on the CPU into a mesh of the renderer's own, once a frame and only
// while the renderer draws, and drawn like a mesh renderer's, at the renderer's transform.
//
// Bind poses come from SetBindPoses, or are taken from where the bones are: a copy of a template takes the
// template's placement of its bones, and otherwise the first bending takes the placement of that moment
// (CaptureBindPose takes it at once). Main thread only.
#pragma once

#include <vector>

#include "platform/render/renderers.h"

namespace platform {

class SkinnedMeshRenderer : public Renderer {
  HRX_OBJECT(SkinnedMeshRenderer, Renderer, "platform::SkinnedMeshRenderer")

 public:
  static void Describe(Type<SkinnedMeshRenderer>& type);

  SkinnedMeshRenderer();

  Handle<Mesh> sharedMesh;
  std::vector<Handle<platform::Transform>> bones;
  // Per vertex of the mesh, in the mesh's vertex order: the indices into `bones` of up to four bones (x, y, z, w)
  // and their weights, which need not sum to 1 (they are scaled to). A vertex past the lists, with no weight, or
  // with a weight on a bone that is missing or gone, keeps its share of the mesh's own place.
  std::vector<Vector4> boneIndices;
  std::vector<Vector4> boneWeights;

  const std::vector<Matrix4>& BindPoses() const { return bindPoses_; }
  // One per bone; missing ones are taken from the bones' placement when the mesh is bent.
  void SetBindPoses(std::vector<Matrix4> poses) { bindPoses_ = std::move(poses); }
  // The bones' placement relative to the renderer now becomes the bind pose of every bone.
  void CaptureBindPose();

  // The mesh as the bones place it now, in the renderer's own space; bent again when asked for in a later frame.
  // Null without a shared mesh or for one that is not readable.
  Mesh* BentMesh();
  // Bends the mesh now, whatever frame it is, into `into` (positions and normals; the rest copied from the shared
  // mesh when it changed).
  void BakeMesh(Mesh& into);

  void CopyFrom(const Component& source) override;

 private:
  std::vector<Matrix4> bindPoses_;
  Handle<Mesh> bent_;
  std::int64_t bentFrame_ = -1;
  std::uint64_t copiedVersion_ = 0;  // the shared mesh's version whose triangles the bent mesh holds
};

}  // namespace platform
