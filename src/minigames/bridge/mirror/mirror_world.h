// The two mirrors of the 2D construction in the 3D run view. Visual copies (`Copy2D`, made by `CopyMgr`) are
// stripped clones of a 2D object's renderer that follow it every frame at a fixed depth offset, drawn with the 3D
// material. Physics mirrors (`PhysicObject3D`, kept by `Physic3DWorldMgr`) are invisible kinematic 3D bodies that
// follow a 2D object every physics step, colliders off until the run starts, so that 3D obstacles (the airplane
// prop) can hit members and cars: a hit destroys the 2D source through its `PhysicObject2D`. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "minigames/toolkit/bridge/zel.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/material_property_block.h"
#include "platform/render/renderers.h"

namespace RaruzaDevi::QoVedeRedodu {

class Copy2D : public ZelG::ZelBehaviour {
  HRX_OBJECT(Copy2D, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::Copy2D")

 public:
  static void Describe(platform::Type<Copy2D>& type);
  static platform::Vector3& CopyOffset();  // (0, 0, 3) until the configuration sets it

  bool isPool = false;
  platform::Handle<platform::Renderer> targetRender;
  platform::Handle<platform::Renderer> renderer;
  bool isCreatedInScene = false;
  platform::Vector3 offsetSelf{0, 0, 0};
  std::optional<platform::MaterialPropertyBlock> matBlock;

  platform::Transform* target() const { return targetRender ? &targetRender->Transform() : nullptr; }
  void SetAsPool();

 protected:
  void OnCreate() override;
  void OnLateFrame() override;
};

class CopyMgr : public ZelG::ZelBehaviourSingleton<CopyMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<CopyMgr>;
  HRX_OBJECT(CopyMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::CopyMgr")

 public:
  static void Describe(platform::Type<CopyMgr>& type);
  static constexpr int kPoolSize = 2;
  std::vector<platform::Handle<Copy2D>> copies;

  // A copy of the renderer from the pool of that name (made from the renderer's object on first use), with the
  // material; nothing when `copy` already holds a live copy.
  Copy2D* CreateCopy2(const std::string& poolName, platform::Renderer& render, platform::Material* mat,
                      platform::Handle<Copy2D>& copy);
  Copy2D* CreateCopy(const std::string& poolName, platform::Renderer& render,
                     const platform::MaterialPropertyBlock& matblock, platform::Handle<Copy2D>& copy);
  void RemoveCopy(Copy2D& copy);

 private:
  Copy2D* Take(const std::string& poolName, platform::Renderer& render, platform::Handle<Copy2D>& copy);
};

// On a 2D source: what runs when an obstacle destroys its mirror.
class PhysicObject2D : public platform::Behaviour {
  HRX_OBJECT(PhysicObject2D, platform::Behaviour, "RaruzaDevi::QoVedeRedodu::PhysicObject2D")

 public:
  std::function<void()> onDestro;
};

class Physic3DWorldMgr;

class PhysicObject3D : public ZelG::ZelBehaviour {
  HRX_OBJECT(PhysicObject3D, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PhysicObject3D")

 public:
  static void Describe(platform::Type<PhysicObject3D>& type);
  platform::Handle<platform::Collider> col;
  platform::Vector3 offset{0, 0, 0};
  platform::Handle<PhysicObject2D> p2d;
  platform::Handle<Physic3DWorldMgr> worldMgr;

  void Destro();
  void DestroCar();

 protected:
  void OnFixedStep() override;
};

class Physic3DWorldMgr : public ZelG::ZelBehaviourSingleton<Physic3DWorldMgr> {
  using SingletonBase = ZelG::ZelBehaviourSingleton<Physic3DWorldMgr>;
  HRX_OBJECT(Physic3DWorldMgr, SingletonBase, "RaruzaDevi::QoVedeRedodu::Physic3DWorldMgr")

 public:
  static void Describe(platform::Type<Physic3DWorldMgr>& type);
  enum class ColliderType { kBox, kSphere };
  static constexpr int kPoolSize = 2;
  std::unordered_map<std::uint64_t, platform::Handle<PhysicObject3D>> dict;

  PhysicObject3D* CreateNew3DPhyObject(const std::string& poolName, PhysicObject2D& p2d, ColliderType colliderType,
                                       platform::Vector3 offset, int layer);
  void AddP3D(PhysicObject2D& p2d, PhysicObject3D& p3d);
  void Remove(PhysicObject2D* p2d);
  void OnBeginRun();
  void Destro(PhysicObject2D* p2d);
  void DestroCar(PhysicObject2D* p2d);
  // Gives a mirror back to its pool, moved under it.
  static void Back(PhysicObject3D& p3d);

 private:
  static std::uint64_t Key(const PhysicObject2D& p2d);
};

// A level prop with a 3D trigger: members' mirrors it meets are destroyed, cars it meets crash.
class PolyLevel_AirPlaner : public ZelG::ZelBehaviour {
  HRX_OBJECT(PolyLevel_AirPlaner, ZelG::ZelBehaviour, "RaruzaDevi::QoVedeRedodu::PolyLevel_AirPlaner")

 public:
  static void Describe(platform::Type<PolyLevel_AirPlaner>& type);
  std::string beginSfx;

 protected:
  void OnTriggerEnter(platform::Component& other) override;
};

}  // namespace RaruzaDevi::QoVedeRedodu
