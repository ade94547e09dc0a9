// Small pieces Lua mini-games use beside the Lua-bound behaviours: PhysicsTriggerStay relays persisting contacts
// (which those behaviours leave out) to a bound Lua table; LuaContainer drives an ILuaGameObject from the moments of
// its scene object; PointIsOverUI tells whether a touch or a screen point lies over the user interface. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/lua/lua_state.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"

namespace platform {
class Canvas;
}

namespace mq::MiniGameBase {

// What a contact moment hands to Lua: the other collider of a trigger contact, or the collision record as a table
// (collider, ownCollider, point, normal, relativeVelocity).
platform::Value ContactToLua(const platform::Component& other);
platform::Value ContactToLua(const platform::Collision& collision);

// Relays each physics step of a lasting contact, where its gate is set, to the bound table's function of the same
// name ("OnTriggerStay", "OnTriggerStay2D", "OnCollisionStay", "OnCollisionStay2D"), called with the table and the
// contact. A function once found is kept; one not found is looked up again at the next step.
class PhysicsTriggerStay : public platform::Behaviour {
  HRX_OBJECT(PhysicsTriggerStay, platform::Behaviour, "mq::MiniGameBase::PhysicsTriggerStay")

 public:
  static void Describe(platform::Type<PhysicsTriggerStay>& type);

  bool isOnTriggerStay = false;
  bool isOnTriggerStay2D = false;
  bool isOnCollisionStay = false;
  bool isOnCollisionStay2D = false;
  platform::LuaTable curLuaTable;
  platform::LuaFunction fun_OnTriggerStay;
  platform::LuaFunction fun_OnTriggerStay2D;
  platform::LuaFunction fun_OnCollisionStay;
  platform::LuaFunction fun_OnCollisionStay2D;

  // A Lua table binds; any other value unbinds.
  void BindLuaTable(const platform::Value& value);

  void OnTriggerStay(platform::Component& other) override;
  void OnTriggerStay2D(platform::Component& other) override;
  void OnCollisionStay(const platform::Collision& collision) override;
  void OnCollisionStay2D(const platform::Collision& collision) override;

 private:
  void Relay(bool gate, platform::LuaFunction& cache, const char* name, const platform::Value& contact);
};

// An object driven by a LuaContainer; none of the moments takes arguments.
class ILuaGameObject {
 public:
  virtual ~ILuaGameObject() = default;
  virtual void OnEnable() = 0;
  virtual void OnDisable() = 0;
  virtual void Update() = 0;
  virtual void FixedUpdate() = 0;
  virtual void LateUpdate() = 0;
  virtual void OnDestroy() = 0;
};

// A Lua table standing for ILuaGameObject: each moment calls the table's function of that name with the table. A
// missing function raises "no such function " + the moment's name.
class LuaTableGameObject : public ILuaGameObject {
 public:
  explicit LuaTableGameObject(platform::LuaTable table) : table_(std::move(table)) {}
  void OnEnable() override { Call("OnEnable"); }
  void OnDisable() override { Call("OnDisable"); }
  void Update() override { Call("Update"); }
  void FixedUpdate() override { Call("FixedUpdate"); }
  void LateUpdate() override { Call("LateUpdate"); }
  void OnDestroy() override { Call("OnDestroy"); }
  const platform::LuaTable& Table() const { return table_; }

 private:
  void Call(const char* name) const;
  platform::LuaTable table_;
};

// Drives its bound object from the scene object's moments: OnEnable, Update each frame, FixedUpdate each physics
// step, LateUpdate after each frame, OnDisable (after killing the tweens of its own transform, bound or not) and
// OnDestroy (then the binding is cleared). Errors of OnDisable and OnDestroy are logged and go no further, so a
// broken object cannot keep its scene object from going; those of the other moments reach the frame loop.
class LuaContainer : public platform::Behaviour {
  HRX_OBJECT(LuaContainer, platform::Behaviour, "mq::MiniGameBase::LuaContainer")

 public:
  static void Describe(platform::Type<LuaContainer>& type);

  std::shared_ptr<ILuaGameObject> luaGameObject;

  // Binds the object, or unbinds with null.
  void BindLuaGameObject(std::shared_ptr<ILuaGameObject> object) { luaGameObject = std::move(object); }

 private:
  void OnEnable() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnLateFrame() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// The pointer-over-UI tests. One instance for the run; its result list is reused by every test.
class PointIsOverUI {
 public:
  static PointIsOverUI& Instance();

  std::vector<platform::RaycastHit> results;

  // The event system's own test for a pointer (a finger id, or -1 for the mouse).
  bool IsPointerOverUIObject(int pointerId);
  // A UI raycast at a screen point through every canvas, or through one canvas alone.
  bool IsPointerOverUIObject(platform::Vector2 screenPosition);
  bool IsPointerOverUIObject(const platform::Canvas& canvas, platform::Vector2 screenPosition);
  // With a touch beginning (touch 0), the position test at that touch, logged; otherwise the default pointer's test.
  bool IsOverUI();
  bool IsOverUICanvas(const platform::Canvas& canvas);
};

}  // namespace mq::MiniGameBase
