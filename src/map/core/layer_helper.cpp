/*
 * Moves an object tree to another layer and back, and measures the world box of such a tree. The
 * layer helpers share one table of remembered layers, filled by the begin call and emptied by the
 * restore call, so pairs must not overlap. The measuring helpers merge the boxes of renderers and
 * mesh colliders, each placed by its own transform.
 */
#include "map/core/layer_helper.h"

#include <map>
#include <optional>

#include "map/core/math/extents.h"
#include "map/core/obstacles/map_camera_collider.h"
#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace {

struct LayerCache {
  std::map<platform::ObjectId, int> mLayerCache;  // instance id -> remembered layer
};

platform::RunLocal<LayerCache> gLayerCache;

// Visits the parent before its children. The visitor is passed on as an lvalue, so the same one
// serves the whole tree.
template <typename Visit>
void Walk(platform::SceneObject& object, Visit&& visit) {
  visit(object);
  for (auto* child : object.Transform().Children()) Walk(child->Owner(), visit);
}

}  // namespace

void LayerHelper::BeginSetLayerRecursively(platform::SceneObject& gameObject, int layer) {
  auto& cache = gLayerCache->mLayerCache;
  Walk(gameObject, [&](platform::SceneObject& o) {
    // The old layer must be stored before it is overwritten. A second begin on the same object
    // without a restore would remember the temporary layer instead.
    cache[o.Id()] = o.Layer();
    o.SetLayer(layer);
  });
}

void LayerHelper::RestoreLayerRecursively(platform::SceneObject& gameObject) {
  auto& cache = gLayerCache->mLayerCache;
  // Walks the tree as it is now: a child added since the begin call gets layer 0, and one moved
  // out of the tree keeps the temporary layer.
  Walk(gameObject, [&](platform::SceneObject& o) {
    auto it = cache.find(o.Id());
    o.SetLayer(it == cache.end() ? 0 : it->second);
  });
  cache.clear();
}

platform::Bounds GameObjectBoundsCalculator::RendererWorldBounds(const platform::Renderer& renderer) {
  const platform::Transform& transform = renderer.Owner().Transform();
  std::optional<platform::Bounds> local;
  if (const auto* meshRenderer = dynamic_cast<const platform::MeshRenderer*>(&renderer)) {
    if (const platform::Mesh* mesh = meshRenderer->mesh.Get()) local = mesh->GetBounds();
  } else if (const auto* spriteRenderer = dynamic_cast<const platform::SpriteRenderer*>(&renderer)) {
    if (const platform::Sprite* sprite = spriteRenderer->sprite.Get()) {
      const platform::Rect area = sprite->Area();
      const Vector3 size(area.width / sprite->PixelsPerUnit(), area.height / sprite->PixelsPerUnit(), 0);
      // The pivot is a fraction of the size. An area of 200 x 100 at 100 pixels per unit is 2 x 1;
      // with pivot (0.5, 0) it runs from (-1, 0) to (1, 1).
      const Vector3 min(-sprite->Pivot().x * size.x, -sprite->Pivot().y * size.y, 0);
      local = platform::Bounds::FromMinMax(min, min + size);
    }
  }
  if (!local) return {transform.Position(), {0, 0, 0}};
  return Extents::TransformBounds(*local, transform);
}

platform::Bounds GameObjectBoundsCalculator::CalculateBounds(platform::SceneObject* obj, bool resetTransform) {
  if (!obj) return {};
  platform::Transform& transform = obj->Transform();
  const Vector3 position = transform.Position();
  const Quaternion rotation = transform.Rotation();
  const Vector3 localScale = transform.LocalScale();
  // The object itself is moved for the measurement, so every path from here on must reach the
  // restore below.
  if (resetTransform) {
    transform.SetPosition({0, 0, 0});
    transform.SetRotation(platform::IdentityQuaternion());
    transform.SetLocalScale({1, 1, 1});
  }
  // Kept empty until the first box is found; starting from a zero box would pull the origin into
  // the result.
  std::optional<platform::Bounds> bounds;
  for (const platform::Renderer* renderer : obj->GetComponentsInChildren<platform::Renderer>()) {
    const platform::Bounds box = RendererWorldBounds(*renderer);
    if (bounds) {
      bounds->Encapsulate(box);
    } else {
      bounds = box;
    }
  }
  // A mesh collider knows the object's shape better than its renderers: the first collider's box replaces theirs
  // (when it has a mesh), later colliders with a mesh widen the result.
  const std::vector<MeshCollider*> colliders = obj->GetComponentsInChildren<MeshCollider>();
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    const platform::Mesh* mesh = colliders[i]->sharedMesh.Get();
    if (!mesh) continue;
    const platform::Bounds box = Extents::TransformBounds(mesh->GetBounds(), colliders[i]->Transform());
    // Without a box from the renderers, the first collider that has a mesh starts one, whatever
    // its index.
    if (i == 0 || !bounds) {
      bounds = box;
    } else {
      bounds->Encapsulate(box);
    }
  }
  if (resetTransform) {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    transform.SetLocalScale(localScale);
  }
  return bounds.value_or(platform::Bounds{});
}

platform::Rect GameObjectBoundsCalculator::CalculateRect(platform::SceneObject* obj, bool resetTransform) {
  return Extents::BoundsToRect(CalculateBounds(obj, resetTransform));
}

}  // namespace HRX::Map
