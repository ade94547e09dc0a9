/*
 * Collects the plain mesh renderers on active objects and tests their world boxes against a given
 * box. Carried turns a mesh's local box into a world box along the axes, for WorldBounds and
 * Overlapping alike. Overlapping builds the world matrices itself, so that neighbours in the list
 * can share their parent's.
 */
#include "platform/render/surfaces.h"

#include <cmath>

namespace platform {

std::vector<MeshRenderer*> ActiveMeshRenderers() {
  const TypeInfo& plain = TypeOf<MeshRenderer>();
  std::vector<MeshRenderer*> out;
  for (Renderer* r : Renderer::All()) {
    // Comparing the exact type shuts out subclasses, which a cast test would let through.
    if (&r->GetType() != &plain || !r->Owner().ActiveInHierarchy()) continue;
    out.push_back(static_cast<MeshRenderer*>(r));
  }
  return out;
}

namespace {

Bounds Carried(const Bounds& local, const Matrix4& m) {
  // The centre carried as a point; each world axis's reach is the sum of the box's extents along it.
  Bounds world{Vector3(m * Vector4(local.center, 1)), {0, 0, 0}};
  for (int axis = 0; axis < 3; ++axis) {
    // Without the absolute values, opposite signs would cancel. Extents of 1 by 1 turned 45
    // degrees about z reach 0.707 + 0.707 = 1.414 along x.
    world.extents[axis] = std::abs(m[0][axis]) * local.extents.x + std::abs(m[1][axis]) * local.extents.y +
                          std::abs(m[2][axis]) * local.extents.z;
  }
  return world;
}

}  // namespace

Bounds WorldBounds(const MeshRenderer& renderer) {
  const Mesh* mesh = renderer.mesh.Get();
  if (mesh == nullptr) return Bounds{renderer.Transform().Position(), {0, 0, 0}};
  return Carried(mesh->GetBounds(), renderer.Transform().LocalToWorld());
}

bool Meet(const Bounds& a, const Bounds& b) {
  const Vector3 aMin = a.Min(), aMax = a.Max(), bMin = b.Min(), bMax = b.Max();
  return aMin.x <= bMax.x && bMin.x <= aMax.x && aMin.y <= bMax.y && bMin.y <= aMax.y && aMin.z <= bMax.z &&
         bMin.z <= aMax.z;
}

std::vector<bool> Overlapping(const std::vector<MeshRenderer*>& renderers, const Bounds& box) {
  const Transform* lastParent = nullptr;
  Matrix4 parentToWorld(1);
  std::vector<bool> out;
  out.reserve(renderers.size());
  for (const MeshRenderer* r : renderers) {
    const Transform& t = r->Transform();
    const Transform* parent = t.Parent();
    // Only the last parent is remembered: the parents A, B, A are worked out three times, A, A, B
    // twice.
    if (parent != lastParent || out.empty()) {
      lastParent = parent;
      parentToWorld = parent ? parent->LocalToWorld() : Matrix4(1);
    }
    const Matrix4 m = parentToWorld * t.LocalMatrix();
    const Mesh* mesh = r->mesh.Get();
    out.push_back(Meet(mesh ? Carried(mesh->GetBounds(), m) : Bounds{Vector3(m[3]), {0, 0, 0}}, box));
  }
  return out;
}

}  // namespace platform
