#include "minigames/bridge/mirror/mirror_world.h"

#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_point.h"
#include "minigames/bridge/structures/bar.h"
#include "minigames/bridge/structures/rope.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/line_renderer.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(Copy2D);
HRX_REGISTER(CopyMgr);
HRX_REGISTER(PhysicObject2D);
HRX_REGISTER(PhysicObject3D);
HRX_REGISTER(Physic3DWorldMgr);
HRX_REGISTER(PolyLevel_AirPlaner);

namespace {

using platform::Value;
using Args = std::span<const Value>;

// The shared distance between a source and its copy: with the default, a source at (1,2,0) is
// drawn again at (1,2,3).
struct CopyState {
  platform::Vector3 offset{0, 0, 3};
};
platform::RunLocal<CopyState> g_copy;

platform::Object* ResolveId(const Value& value) {
  return value.Is<platform::ObjectId>() ? platform::Object::Resolve(value.As<platform::ObjectId>()) : nullptr;
}

// Lets script callers pass whichever id they have: the wanted object itself, another component on
// the same object, or the scene object. Anything else, a value that is no id included, gives null.
template <class T>
T* Find(const Value& value) {
  platform::Object* object = ResolveId(value);
  if (auto* typed = dynamic_cast<T*>(object)) return typed;
  if (auto* component = dynamic_cast<platform::Component*>(object)) return component->GetComponent<T>();
  if (auto* go = dynamic_cast<platform::SceneObject*>(object)) return go->GetComponent<T>();
  return nullptr;
}

Value IdOf(platform::Object* object) { return Value(platform::Handle<platform::Object>(object).Id()); }

bool HasPool(const std::string& name) {
  auto* pools = ZelG::ZelGame::GetMgr<ZelG::ZelPoolMgr>();
  return pools && pools->prefabLookup.Contains(name);
}

// Null without a pool manager, in which case prototypes are cloned with no parent.
platform::Transform* PoolParent() {
  auto* pools = ZelG::ZelGame::GetMgr<ZelG::ZelPoolMgr>();
  return pools ? &pools->Transform() : nullptr;
}

// Every component of the kinds on the object and below it, inactive ones included, removed at once.
template <class... Kinds>
void Strip(platform::SceneObject& root) {
  // Gathers everything before destroying anything, so the searches never run over a half-stripped
  // object. The order of Kinds is the order of destruction, which is why callers list joints ahead
  // of bodies.
  std::vector<platform::Component*> doomed;
  // The null pointer passed in only carries the type and is never read.
  const auto collect = [&](auto* kind) {
    using K = std::remove_pointer_t<decltype(kind)>;
    for (K* c : root.GetComponentsInChildren<K>(true)) {
      // A component that matches two of the kinds would otherwise be listed, and destroyed, twice.
      if (std::find(doomed.begin(), doomed.end(), c) == doomed.end()) doomed.push_back(c);
    }
  };
  (collect(static_cast<Kinds*>(nullptr)), ...);
  // Joints first: they name the bodies.
  for (platform::Component* c : doomed) platform::SceneObject::DestroyImmediate(c);
}

// The scale the copies follow: the parent's local scale times the own one.
platform::Vector3 FollowedScale(const platform::Transform& t) {
  // Only one level up is counted: a parent scale of (2,1,1) and an own scale of (3,1,1) give
  // (6,1,1), whatever the grandparent has. Without a parent the factor is 1.
  const platform::Vector3 parent = t.Parent() ? t.Parent()->LocalScale() : platform::Vector3{1, 1, 1};
  return parent * t.LocalScale();
}

}  // namespace

// Returns a reference, so writing to it moves the copies that do not use offsetSelf at their next
// late frame.
platform::Vector3& Copy2D::CopyOffset() { return g_copy->offset; }

void Copy2D::Describe(platform::Type<Copy2D>& type) {
  type.Field("isPool", &Copy2D::isPool)
      .Field("isCreatedInScene", &Copy2D::isCreatedInScene)
      .Field("offsetSelf", &Copy2D::offsetSelf);
}

void Copy2D::OnCreate() {
  ZelG::ZelBehaviour::OnCreate();
  if (!renderer)
    renderer = platform::Handle<platform::Renderer>(Owner().GetComponentInChildren<platform::Renderer>(true));
}

// Marks a prototype. Without the flag OnLateFrame would find no source on it and hand it to
// RemoveCopy.
void Copy2D::SetAsPool() {
  isPool = true;
  targetRender = {};
  matBlock.reset();
}

void Copy2D::OnLateFrame() {
  if (isPool) return;
  platform::Renderer* own = renderer.Get();
  platform::Renderer* source = targetRender.Get();
  // CreateCopy only stores the block; this is where it reaches the renderer, again on each late
  // frame.
  if (source && own && matBlock) own->SetPropertyBlock(*matBlock);
  // The source is gone, so the copy takes itself off the manager's list and returns to its pool.
  if (!source) {
    if (auto* mgr = OptionalMgr<CopyMgr>()) mgr->RemoveCopy(*this);
    return;
  }
  if (own) {
    own->receiveShadows = source->receiveShadows;
    own->enabled = source->enabled;
  }
  const bool active = source->Owner().ActiveInHierarchy();
  if (Owner().ActiveSelf() != active) Owner().SetActive(active);
  platform::Transform& from = source->Transform();
  // Position is the source's world position plus one offset: the copy's own offsetSelf if
  // isCreatedInScene is set, the shared one otherwise.
  Transform().SetPositionAndRotation(from.Position() + (isCreatedInScene ? offsetSelf : CopyOffset()), from.Rotation());
  Transform().SetLocalScale(FollowedScale(from));
}

void CopyMgr::Describe(platform::Type<CopyMgr>& type) {
  type.Method("CreateCopy2", [](CopyMgr& self, Args args) {
    if (args.size() < 2) throw platform::FormatError("CreateCopy2(poolName, renderer, material)");
    auto* render = Find<platform::Renderer>(args[1]);
    if (!render) return Value();
    platform::Handle<Copy2D> copy;
    // The optional fourth argument names a copy the caller already has. If it resolves, no new
    // copy is made and the result is empty. The handle is local, so the returned id is the
    // caller's only link to a new copy.
    if (args.size() > 3) copy = platform::Handle<Copy2D>(Find<Copy2D>(args[3]));
    Copy2D* made = self.CreateCopy2(args[0].As<std::string>(), *render,
                                    args.size() > 2 ? Find<platform::Material>(args[2]) : nullptr, copy);
    return made ? IdOf(made) : Value();
  });
}

// The caller's handle doubles as the guard: while it refers to a live copy nothing is made and
// null comes back, so calling repeatedly with the same handle does not pile up copies. On success
// the handle is filled in.
Copy2D* CopyMgr::Take(const std::string& poolName, platform::Renderer& render, platform::Handle<Copy2D>& copy) {
  if (copy) return nullptr;
  // The first renderer used with a name becomes the model for the whole pool, so a name should
  // stand for objects of one make.
  if (!HasPool(poolName)) {
    platform::SceneObject& proto = platform::SceneObject::Clone(render.Owner(), PoolParent(), poolName);
    // Leaves the visible part only; a copy that kept its joints, colliders or bridge components
    // would take part in the 2D game itself.
    Strip<platform::Joint2D, platform::Collider2D, platform::Rigidbody2D, RopePart, Supports, GridPoint,
          PhysicObject2D>(proto);
    proto.AddComponent<Copy2D>().SetAsPool();
    proto.SetActive(false);
    ZelG::ZelGame::WarmPool(poolName, &proto, kPoolSize);
  }
  Copy2D* made = ZelG::ZelGame::PoolObject<Copy2D>(poolName, &Transform());
  if (!made) return nullptr;
  copy = platform::Handle<Copy2D>(made);
  if (std::find(copies.begin(), copies.end(), copy) != copies.end()) platform::Console::Error("重复");
  made->targetRender = platform::Handle<platform::Renderer>(&render);
  // Ends the prototype state inherited from the pool, so OnLateFrame starts following;
  // targetRender is set first.
  made->isPool = false;
  if (!made->renderer) {
    made->renderer =
        platform::Handle<platform::Renderer>(made->Owner().GetComponentInChildren<platform::Renderer>(true));
  }
  copies.push_back(copy);
  made->Owner().SetActive(true);
  auto* ownMesh = dynamic_cast<platform::MeshRenderer*>(made->renderer.Get());
  // The pooled object carries the mesh of the renderer the pool was built from, which may differ
  // from this one.
  if (auto* sourceMesh = dynamic_cast<platform::MeshRenderer*>(&render); ownMesh && sourceMesh) {
    ownMesh->mesh = sourceMesh->mesh;
  }
  return made;
}

Copy2D* CopyMgr::CreateCopy2(const std::string& poolName, platform::Renderer& render, platform::Material* mat,
                             platform::Handle<Copy2D>& copy) {
  Copy2D* made = Take(poolName, render, copy);
  if (made && made->renderer && mat) made->renderer->material = platform::Handle<platform::Material>(mat);
  return made;
}

Copy2D* CopyMgr::CreateCopy(const std::string& poolName, platform::Renderer& render,
                            const platform::MaterialPropertyBlock& matblock, platform::Handle<Copy2D>& copy) {
  Copy2D* made = Take(poolName, render, copy);
  if (made) made->matBlock = matblock;
  return made;
}

// Taken off the list first, so copies holds no entry for an object waiting in the pool.
void CopyMgr::RemoveCopy(Copy2D& copy) {
  std::erase(copies, platform::Handle<Copy2D>(&copy));
  ZelG::ZelGame::ReturnObject(&copy.Owner(), true);
}

void PhysicObject3D::Describe(platform::Type<PhysicObject3D>& type) {
  type.Field("col", &PhysicObject3D::col).Field("offset", &PhysicObject3D::offset);
}

// Reports a hit on this mirror to the manager, which looks it up by its 2D member; with no manager
// nothing happens.
void PhysicObject3D::Destro() {
  if (worldMgr) worldMgr->Destro(p2d.Get());
}

void PhysicObject3D::DestroCar() {
  if (worldMgr) worldMgr->DestroCar(p2d.Get());
}

void PhysicObject3D::OnFixedStep() {
  PhysicObject2D* source = p2d.Get();
  if (!source) {
    // A car's own mirror stays on its car.
    // (The mirror's own PhysicObject2D, kept disabled from its clone, does not count.)
    platform::Transform* parent = Transform().Parent();
    if (worldMgr && parent && parent->Owner().GetComponentInParent<PhysicObject2D>()) return;
    p2d = {};
    Physic3DWorldMgr::Back(*this);
    return;
  }
  // A mirror parented directly to its member is already carried along by the hierarchy, so nothing
  // is copied.
  if (Transform().Parent() == &source->Transform()) return;
  if (Owner().ActiveSelf() != source->Owner().ActiveSelf()) Owner().SetActive(source->Owner().ActiveSelf());
  platform::Transform& from = source->Transform();
  Transform().SetPositionAndRotation(from.Position() + offset, from.Rotation());
  Transform().SetLocalScale(FollowedScale(from));
}

void Physic3DWorldMgr::Describe(platform::Type<Physic3DWorldMgr>& type) {
  type.Method("Remove", [](Physic3DWorldMgr& self, Args args) {
    if (args.empty()) return Value();
    // Mirrors are tried first because a mirror may still carry a disabled PhysicObject2D from its
    // clone, and that one is not a key in dict.
    if (auto* p3d = Find<PhysicObject3D>(args[0])) {
      self.Remove(p3d->p2d.Get());
    } else {
      self.Remove(Find<PhysicObject2D>(args[0]));
    }
    return Value();
  });
  type.Method("OnBeginRun", [](Physic3DWorldMgr& self, Args) {
    self.OnBeginRun();
    return Value();
  });
}

// Packs the id into one number, slot in the upper 32 bits and generation in the lower: slot 2,
// generation 5 gives 8589934597. A reused slot with a new generation therefore gets a different
// key.
std::uint64_t Physic3DWorldMgr::Key(const PhysicObject2D& p2d) {
  const platform::ObjectId id = platform::Handle<platform::Object>(const_cast<PhysicObject2D*>(&p2d)).Id();
  return (std::uint64_t(id.slot) << 32) | id.generation;
}

void Physic3DWorldMgr::Back(PhysicObject3D& p3d) { ZelG::ZelGame::ReturnObject(&p3d.Owner(), true); }

// Gives the member a fresh mirror from the named pool and returns null if the pool yields none.
// colliderType counts only when the pool is built; later calls with that name get the shape chosen
// then.
PhysicObject3D* Physic3DWorldMgr::CreateNew3DPhyObject(const std::string& poolName, PhysicObject2D& p2d,
                                                       ColliderType colliderType, platform::Vector3 offset, int layer) {
  if (!HasPool(poolName)) {
    platform::SceneObject& proto = platform::SceneObject::Clone(p2d.Owner(), PoolParent(), poolName);
    if (auto* own2d = proto.GetComponent<PhysicObject2D>()) own2d->SetEnabled(false);
    Strip<platform::Joint2D, platform::Collider2D, platform::Rigidbody2D, Supports, RopePart, platform::Renderer,
          ZelG::ZelBehaviour>(proto);
    auto& mirror = proto.AddComponent<PhysicObject3D>();
    mirror.worldMgr = platform::Handle<Physic3DWorldMgr>(this);
    auto& body = proto.AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, so the pose set in OnFixedStep is not fought by the 3D
    // simulation.
    body.SetIsKinematic(true);
    body.useGravity = false;
    platform::Collider* collider = nullptr;
    if (colliderType == ColliderType::kSphere) {
      collider = &proto.AddComponent<platform::SphereCollider>();
    } else {
      collider = &proto.AddComponent<platform::BoxCollider>();
    }
    collider->enabled = false;
    mirror.col = platform::Handle<platform::Collider>(collider);
    proto.SetActive(false);
    proto.SetName(poolName);
    // PolyLevel_AirPlaner tells ordinary mirrors from cars by this tag.
    proto.SetTag("Respawn");
    ZelG::ZelGame::WarmPool(poolName, &proto, kPoolSize);
  }
  if (auto it = dict.find(Key(p2d)); it != dict.end()) {
    // Cleared first: where the pools keep no parent of their own, a returned mirror stays active and would go on
    // following the member beside the new one.
    if (PhysicObject3D* old = it->second.Get()) {
      old->p2d = {};
      Back(*old);
    }
    dict.erase(it);
  }
  auto* p3d = ZelG::ZelGame::PoolObject<PhysicObject3D>(poolName, &Transform());
  if (!p3d) return nullptr;
  if (!p3d->col) p3d->col = platform::Handle<platform::Collider>(p3d->Owner().GetComponent<platform::Collider>());
  p3d->Owner().SetLayer(layer);
  p3d->offset = offset;
  p3d->worldMgr = platform::Handle<Physic3DWorldMgr>(this);
  // A mirror reused from an earlier run may come back with its collider on.
  if (p3d->col) p3d->col->enabled = false;
  p3d->Owner().SetActive(true);
  p3d->p2d = platform::Handle<PhysicObject2D>(&p2d);
  dict[Key(p2d)] = platform::Handle<PhysicObject3D>(p3d);
  return p3d;
}

// Registers a mirror the caller already has instead of taking one from a pool, and gives it the
// same starting state: linked both ways, collider off.
void Physic3DWorldMgr::AddP3D(PhysicObject2D& p2d, PhysicObject3D& p3d) {
  p3d.worldMgr = platform::Handle<Physic3DWorldMgr>(this);
  p3d.p2d = platform::Handle<PhysicObject2D>(&p2d);
  dict[Key(p2d)] = platform::Handle<PhysicObject3D>(&p3d);
  if (!p3d.col) p3d.col = platform::Handle<platform::Collider>(p3d.Owner().GetComponent<platform::Collider>());
  if (p3d.col) p3d.col->enabled = false;
}

// Takes the mirror away quietly: unlike Destro, it does not call onDestro. Null and unregistered
// members are ignored.
void Physic3DWorldMgr::Remove(PhysicObject2D* p2d) {
  if (!p2d) return;
  auto it = dict.find(Key(*p2d));
  if (it == dict.end()) return;
  if (PhysicObject3D* p3d = it->second.Get()) {
    p3d->p2d = {};
    Back(*p3d);
  }
  dict.erase(it);
}

// Reaches only the mirrors registered at this moment.
void Physic3DWorldMgr::OnBeginRun() {
  for (auto& [key, p3d] : dict) {
    if (p3d && p3d->col) p3d->col->enabled = true;
  }
}

void Physic3DWorldMgr::Destro(PhysicObject2D* p2d) {
  if (!p2d) return;
  auto it = dict.find(Key(*p2d));
  if (it == dict.end()) return;
  platform::Handle<PhysicObject3D> p3d = it->second;
  // The entry goes before the callback runs, so a repeated hit, or a call back into this manager
  // from onDestro, finds nothing and the callback is not run again.
  dict.erase(it);
  if (p3d) {
    p3d->p2d = {};
    Back(*p3d);
  }
  if (p2d->onDestro) {
    // Runs a copy, because the callback may replace onDestro or destroy its owner while it is
    // still executing.
    const auto act = p2d->onDestro;
    act();
  }
}

// Like Destro, but the mirror is neither unlinked nor returned to a pool, so it stays with its
// car. Erasing the entry still limits the callback to one run per registration.
void Physic3DWorldMgr::DestroCar(PhysicObject2D* p2d) {
  if (!p2d) return;
  auto it = dict.find(Key(*p2d));
  if (it == dict.end()) return;
  dict.erase(it);
  if (p2d->onDestro) {
    const auto act = p2d->onDestro;
    act();
  }
}

void PolyLevel_AirPlaner::Describe(platform::Type<PolyLevel_AirPlaner>& type) {
  type.Field("beginSfx", &PolyLevel_AirPlaner::beginSfx);
}

void PolyLevel_AirPlaner::OnTriggerEnter(platform::Component& other) {
  platform::SceneObject& object = other.Owner();
  // The collider may sit below the mirror's root, so the parents are searched too; objects without
  // a mirror are ignored.
  PhysicObject3D* mirror = object.GetComponent<PhysicObject3D>();
  if (!mirror) mirror = object.GetComponentInParent<PhysicObject3D>();
  if (!mirror) return;
  // The tag is read from the object that was hit, not from the mirror found above it; other tags
  // have no effect.
  if (object.Tag() == "Respawn") {
    mirror->Destro();
  } else if (object.Tag() == "Player") {
    mirror->DestroCar();
  }
}

}  // namespace RaruzaDevi::QoVedeRedodu
