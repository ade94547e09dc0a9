#include "platform/render/surfaces.h"

#include <typeinfo>

namespace platform {

std::vector<MeshRenderer*> ActiveMeshRenderers() {
  std::vector<MeshRenderer*> out;
  for (Renderer* r : Renderer::All()) {
    if (typeid(*r) != typeid(MeshRenderer) || !r->Owner().ActiveInHierarchy()) continue;
    out.push_back(static_cast<MeshRenderer*>(r));
  }
  return out;
}

Bounds WorldBounds(const MeshRenderer& renderer) {
  const Mesh* mesh = renderer.mesh.Get();
  if (mesh == nullptr) return Bounds{renderer.Transform().Position(), {0, 0, 0}};
  const Bounds local = mesh->GetBounds();
  const Matrix4 toWorld = renderer.Transform().LocalToWorld();
  Bounds world{MultiplyPoint(toWorld, local.Min()), {0, 0, 0}};
  for (int i = 1; i < 8; ++i) {
    const Vector3 corner{i & 1 ? local.Max().x : local.Min().x, i & 2 ? local.Max().y : local.Min().y,
                         i & 4 ? local.Max().z : local.Min().z};
    world.Encapsulate(MultiplyPoint(toWorld, corner));
  }
  return world;
}

}  // namespace platform
