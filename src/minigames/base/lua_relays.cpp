/*
 * Connects scene moments and pointer queries to Lua mini-games. PhysicsTriggerStay turns a contact
 * into a Lua value and passes it through one shared Relay, which checks a gate, finds the table's
 * function and calls it. LuaContainer forwards its own moments to the bound object, which for a
 * Lua table is a LuaTableGameObject that looks each function up by name. PointIsOverUI answers
 * from UI raycasts, whose hits it leaves in its shared result list, or from the event system's
 * pointer test.
 */
#include "minigames/base/lua_relays.h"

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace mq::MiniGameBase {

HRX_REGISTER(PhysicsTriggerStay);
HRX_REGISTER(LuaContainer);

// Lua receives the component's id, not a pointer, so a script holds no direct reference to the
// object.
platform::Value ContactToLua(const platform::Component& other) { return platform::Value(other.Id()); }

platform::Value ContactToLua(const platform::Collision& collision) {
  platform::ValueMap map;
  map.entries.emplace_back("collider", platform::Value(collision.collider.Id()));
  map.entries.emplace_back("ownCollider", platform::Value(collision.ownCollider.Id()));
  map.entries.emplace_back("point", platform::Value(collision.point));
  map.entries.emplace_back("normal", platform::Value(collision.normal));
  map.entries.emplace_back("relativeVelocity", platform::Value(collision.relativeVelocity));
  return map;
}

void PhysicsTriggerStay::Describe(platform::Type<PhysicsTriggerStay>& type) {
  type.Field("isOnTriggerStay", &PhysicsTriggerStay::isOnTriggerStay)
      .Field("isOnTriggerStay2D", &PhysicsTriggerStay::isOnTriggerStay2D)
      .Field("isOnCollisionStay", &PhysicsTriggerStay::isOnCollisionStay)
      .Field("isOnCollisionStay2D", &PhysicsTriggerStay::isOnCollisionStay2D)
      .Method("BindLuaTable", [](PhysicsTriggerStay& self, std::span<const platform::Value> args) {
        // A call without arguments passes an empty value, which unbinds the table.
        self.BindLuaTable(args.empty() ? platform::Value() : args[0]);
        return platform::Value();
      });
}

void PhysicsTriggerStay::BindLuaTable(const platform::Value& value) {
  curLuaTable = platform::LuaTable::From(value);
  // The kept functions belong to the previous table; without this reset Relay would go on calling
  // them with the new table as their argument.
  fun_OnTriggerStay = fun_OnTriggerStay2D = fun_OnCollisionStay = fun_OnCollisionStay2D = {};
}

// The contact is converted by the caller before the gate is tested. Since a found function is
// kept, a script that replaces it in the same table sees the change only after binding again,
// while a function added where none was found is picked up at the next step.
void PhysicsTriggerStay::Relay(bool gate, platform::LuaFunction& cache, const char* name,
                               const platform::Value& contact) {
  if (!gate || !curLuaTable) return;
  if (!cache) cache = curLuaTable.GetFunction(name);
  if (!cache) return;
  const platform::LuaFunction function = cache;  // the call may rebind
  function(curLuaTable.AsValue(), contact);
}

void PhysicsTriggerStay::OnTriggerStay(platform::Component& other) {
  Relay(isOnTriggerStay, fun_OnTriggerStay, "OnTriggerStay", ContactToLua(other));
}
void PhysicsTriggerStay::OnTriggerStay2D(platform::Component& other) {
  Relay(isOnTriggerStay2D, fun_OnTriggerStay2D, "OnTriggerStay2D", ContactToLua(other));
}
void PhysicsTriggerStay::OnCollisionStay(const platform::Collision& collision) {
  Relay(isOnCollisionStay, fun_OnCollisionStay, "OnCollisionStay", ContactToLua(collision));
}
void PhysicsTriggerStay::OnCollisionStay2D(const platform::Collision& collision) {
  Relay(isOnCollisionStay2D, fun_OnCollisionStay2D, "OnCollisionStay2D", ContactToLua(collision));
}

// The function is looked up at every call, so one replaced in the table takes effect at the next
// moment, unlike in PhysicsTriggerStay.
void LuaTableGameObject::Call(const char* name) const {
  const platform::LuaFunction function = table_.GetFunction(name);
  if (!function) throw platform::Error(std::string("no such function ") + name);
  function(table_.AsValue());
}

void LuaContainer::Describe(platform::Type<LuaContainer>& type) {
  type.Method("BindLuaGameObject", [](LuaContainer& self, std::span<const platform::Value> args) {
    const platform::LuaTable table = args.empty() ? platform::LuaTable() : platform::LuaTable::From(args[0]);
    // Binding calls none of the object's moments: an object bound while the container is already
    // enabled gets OnEnable only at the next enabling. An argument that is no table unbinds.
    self.BindLuaGameObject(table ? std::make_shared<LuaTableGameObject>(table) : nullptr);
    return platform::Value();
  });
}

// Each moment holds the object for its call: the call may unbind or replace it.
void LuaContainer::OnEnable() {
  if (auto object = luaGameObject) object->OnEnable();
}
void LuaContainer::OnFrame() {
  if (auto object = luaGameObject) object->Update();
}
void LuaContainer::OnFixedStep() {
  if (auto object = luaGameObject) object->FixedUpdate();
}
void LuaContainer::OnLateFrame() {
  if (auto object = luaGameObject) object->LateUpdate();
}

void LuaContainer::OnDisable() {
  try {
    // Comes before the object's own OnDisable, so an error raised there, such as a missing Lua
    // function, cannot keep the tweens running.
    platform::Tweens::Kill(Transform());
    if (auto object = luaGameObject) object->OnDisable();
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("LuaContainer OnDisable: ") + e.what());
  } catch (...) {
    platform::Console::Warning("LuaContainer OnDisable: an error that says nothing");
  }
}

void LuaContainer::OnDestroy() {
  try {
    if (auto object = luaGameObject) object->OnDestroy();
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("LuaContainer OnDestroy: ") + e.what());
  } catch (...) {
    platform::Console::Warning("LuaContainer OnDestroy: an error that says nothing");
  }
  // Placed after the handlers so that the binding is dropped even when the object's OnDestroy
  // fails.
  luaGameObject.reset();
}

namespace {
platform::RunLocal<PointIsOverUI> g_pointIsOverUI;
}

PointIsOverUI& PointIsOverUI::Instance() { return *g_pointIsOverUI; }

bool PointIsOverUI::IsPointerOverUIObject(int pointerId) { return platform::EventSystem::IsPointerOverUI(pointerId); }

bool PointIsOverUI::IsPointerOverUIObject(platform::Vector2 screenPosition) {
  results.clear();
  // The hits stay readable in results until the next position test replaces them.
  results = platform::EventSystem::RaycastAll(screenPosition);
  return !results.empty();
}

bool PointIsOverUI::IsPointerOverUIObject(const platform::Canvas& canvas, platform::Vector2 screenPosition) {
  // Needed here because the loop below appends; without it hits of an earlier test would count for
  // this canvas.
  results.clear();
  // Only the canvas's own graphics count: what its raycaster would meet.
  for (const platform::RaycastHit& hit : platform::EventSystem::RaycastAll(screenPosition)) {
    // A hit counts when its object is the canvas's owner or lies below it in the hierarchy. With
    // three hits, of which one is on another canvas and one has no object, a single hit is kept
    // and the answer is true.
    if (hit.object && (hit.object == &canvas.Owner() || hit.object->Transform().IsChildOf(canvas.Transform()))) {
      results.push_back(hit);
    }
  }
  return !results.empty();
}

namespace {
bool TouchBeginning() {
  // The count is tested first, so touch 0 is read only when there is one.
  return platform::Input::TouchCount() > 0 && platform::Input::GetTouch(0).phase == platform::TouchPhase::kBegan;
}
void LogAnswer(bool over) { platform::Console::Error(std::string("Android ") + (over ? "True" : "False")); }
}  // namespace

bool PointIsOverUI::IsOverUI() {
  // Only the frame in which touch 0 begins uses its position. When the same finger has moved on to
  // another phase, the answer comes from pointer -1 instead.
  if (TouchBeginning()) {
    const bool over = IsPointerOverUIObject(platform::Input::GetTouch(0).position);
    LogAnswer(over);
    return over;
  }
  return platform::EventSystem::IsPointerOverUI(-1);
}

bool PointIsOverUI::IsOverUICanvas(const platform::Canvas& canvas) {
  if (TouchBeginning()) {
    // Afterwards results holds only this canvas's hits, as both position tests write to the same
    // list.
    const bool over = IsPointerOverUIObject(canvas, platform::Input::GetTouch(0).position);
    LogAnswer(over);
    return over;
  }
  return platform::EventSystem::IsPointerOverUI(-1);
}

}  // namespace mq::MiniGameBase
