#include "platform/physics/physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/core/run_local.h"
#include "platform/physics/physics_world.h"

namespace platform {
namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The shape a collider had when its body was last built; a different key rebuilds the shape.
struct ShapeKey {
  Vector3 size{0, 0, 0};      // boxes
  const Mesh* mesh = nullptr;  // meshes
  std::uint64_t meshVersion = 0;
  bool operator==(const ShapeKey&) const = default;
};

struct Body {
  std::unique_ptr<btTriangleMesh> triangles;  // what a mesh shape reads; outlives the shape
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  ShapeKey key;
  bool inWorld = false;
};

struct World {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::unordered_map<Collider*, Body> bodies;

  ~World() {
    for (auto& [collider, body] : bodies) Leave(body);
  }

  void Leave(Body& body) {
    if (!body.inWorld) return;
    world.removeCollisionObject(body.object.get());
    body.inWorld = false;
  }

  // The shape for what the collider is now; null for one that has none (an empty or missing mesh).
  static ShapeKey KeyOf(const Collider& collider) {
    ShapeKey key;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) key.size = box->size;
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
      key.mesh = mesh->sharedMesh.Get();
      if (key.mesh) key.meshVersion = key.mesh->Version();
    }
    return key;
  }

  static void BuildShape(const Collider& collider, Body& body) {
    body.shape.reset();
    body.triangles.reset();
    if (dynamic_cast<const BoxCollider*>(&collider)) {
      // No margin: a ray meets the box's faces where they are.
      auto box = std::make_unique<btBoxShape>(ToBt(glm::abs(body.key.size) * 0.5f));
      box->setMargin(0);
      body.shape = std::move(box);
      return;
    }
    const Mesh* mesh = body.key.mesh;
    if (!mesh || mesh->Topology() != MeshTopology::kTriangles) return;
    const auto& vertices = mesh->Vertices();
    const auto& indices = mesh->Triangles();
    if (indices.size() < 3) return;
    auto triangles = std::make_unique<btTriangleMesh>();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
        continue;
      }
      triangles->addTriangle(ToBt(vertices[indices[i]]), ToBt(vertices[indices[i + 1]]),
                             ToBt(vertices[indices[i + 2]]), true);
    }
    if (triangles->getNumTriangles() == 0) return;
    body.shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    body.triangles = std::move(triangles);
  }

  // Brings one body in line with its collider; false when the collider takes no part now.
  bool Sync(Collider& collider, Body& body) {
    if (collider.IsDestroyed() || !collider.enabled || collider.Owner().IsDestroyed() ||
        !collider.Owner().ActiveInHierarchy()) {
      Leave(body);
      return false;
    }
    const ShapeKey key = KeyOf(collider);
    if (!body.object || !(key == body.key)) {
      Leave(body);
      body.key = key;
      BuildShape(collider, body);
      if (!body.object) {
        body.object = std::make_unique<btCollisionObject>();
        body.object->setUserPointer(&collider);
      }
      if (body.shape) body.object->setCollisionShape(body.shape.get());
    }
    if (!body.shape) {
      Leave(body);
      return false;
    }
    const platform::Transform& transform = collider.Transform();
    Vector3 position = transform.Position();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) position = transform.TransformPoint(box->center);
    const Quaternion rotation = transform.Rotation();
    body.object->setWorldTransform(
        btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(position)));
    const btVector3 scale = ToBt(glm::abs(transform.LossyScale()));
    if (!(body.shape->getLocalScaling() == scale)) body.shape->setLocalScaling(scale);
    body.object->setUserIndex(collider.Owner().Layer());
    if (!body.inWorld) {
      world.addCollisionObject(body.object.get());
      body.inWorld = true;
    }
    return true;
  }

  // Brings the world up to date; false when no collider takes part.
  bool SyncAll() {
    bool any = false;
    for (auto& [collider, body] : bodies) any = Sync(*collider, body) || any;
    if (any) world.updateAabbs();
    return any;
  }
};

RunLocal<World> g_world;

bool InMask(const btCollisionObject* object, std::uint32_t layerMask) {
  const int layer = object->getUserIndex();
  return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

// The ray from `from` to `to`, filtered by layer: nearest hit only, or the nearest hit of each object.
struct LayerRayCallback : btCollisionWorld::RayResultCallback {
  LayerRayCallback(std::uint32_t mask, bool all) : mask(mask), all(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btCollisionObject* object = result.m_collisionObject;
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = object->getWorldTransform().getBasis() * normal;
    const btScalar fraction = result.m_hitFraction;
    auto it = nearest.find(object);
    if (it == nearest.end() || fraction < it->second.fraction) nearest[object] = {fraction, normal};
    m_collisionObject = object;
    // Only the nearest hit counts: later results must come closer. With all, every object is searched fully.
    if (!all && fraction < m_closestHitFraction) m_closestHitFraction = fraction;
    return all ? m_closestHitFraction : fraction;
  }

  struct Found {
    btScalar fraction;
    btVector3 normal;
  };
  std::uint32_t mask;
  bool all;
  std::unordered_map<const btCollisionObject*, Found> nearest;
};

std::vector<PhysicsHit> Cast(const Ray& ray, float maxDistance, std::uint32_t layerMask, bool all) {
  const float directionLength = glm::length(ray.direction);
  if (!(directionLength > 0) || !std::isfinite(directionLength) || !(maxDistance > 0)) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  const Vector3 direction = ray.direction / directionLength;
  // Bullet needs a finite end: past the farthest corner of everything in the world, nothing can be hit.
  btVector3 low;
  btVector3 high;
  w.broadphase.getBroadphaseAabb(low, high);
  float reach = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 point{(corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                        (corner & 4) ? high.z() : low.z()};
    reach = std::max(reach, glm::length(point - ray.origin));
  }
  const float length = std::min(maxDistance, reach + 1);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * length);
  LayerRayCallback callback(layerMask, all);
  w.world.rayTest(from, to, callback);
  std::vector<PhysicsHit> hits;
  for (const auto& [object, found] : callback.nearest) {
    auto* collider = static_cast<Collider*>(object->getUserPointer());
    const float distance = found.fraction * length;
    if (distance > maxDistance) continue;
    hits.push_back({ray.origin + direction * distance, glm::normalize(FromBt(found.normal)), distance,
                    Handle<Collider>(collider)});
  }
  std::sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

// Every object on the layers that the probe touches or overlaps.
struct LayerContactCallback : btCollisionWorld::ContactResultCallback {
  LayerContactCallback(std::uint32_t mask, std::size_t limit) : mask(mask), limit(limit) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return found.size() < limit && InMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports near misses within its contact margin.
    if (point.getDistance() > 0) return 0;
    const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    if (found.size() < limit && std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }

  std::uint32_t mask;
  std::size_t limit;
  const btCollisionObject* probe = nullptr;
  std::vector<const btCollisionObject*> found;
};

}  // namespace

namespace detail {

void PhysicsWorldAdd(Collider& collider) { g_world->bodies.try_emplace(&collider); }

void PhysicsWorldRemove(Collider& collider) {
  if (!g_world.Exists()) return;
  World& w = *g_world;
  auto it = w.bodies.find(&collider);
  if (it == w.bodies.end()) return;
  w.Leave(it->second);
  w.bodies.erase(it);
}

}  // namespace detail

platform::Transform* PhysicsHit::transform() const {
  const Collider* hit = collider.Get();
  return hit ? &hit->Transform() : nullptr;
}

std::optional<PhysicsHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  auto hits = Cast(ray, maxDistance, layerMask, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<PhysicsHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  return Cast(ray, maxDistance, layerMask, true);
}

std::optional<PhysicsHit> Physics::Linecast(const Vector3& start, const Vector3& end, std::uint32_t layerMask) {
  const float length = glm::length(end - start);
  if (!(length > 0)) return std::nullopt;
  return Raycast(Ray{start, end - start}, length, layerMask);
}

std::vector<Handle<Collider>> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                     std::size_t maxResults) {
  if (!(radius >= 0) || !std::isfinite(radius) || maxResults == 0) return {};
  if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return {};
  World& w = *g_world;
  if (!w.SyncAll()) return {};
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  LayerContactCallback callback(layerMask, maxResults);
  callback.probe = &probe;
  w.world.contactTest(&probe, callback);
  std::vector<Handle<Collider>> colliders;
  colliders.reserve(callback.found.size());
  for (const btCollisionObject* object : callback.found) {
    colliders.emplace_back(static_cast<Collider*>(object->getUserPointer()));
  }
  return colliders;
}

}  // namespace platform
