// The small pieces with which the toolkit's Lua hosts build their global tables: reading object arguments, answering
// objects by id and turning Lua functions into a root's actions. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "minigames/toolkit/zel_core.h"
#include "platform/lua/lua_state.h"
#include "platform/reflect/value.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace zel::lua {

using Args = std::span<const platform::Value>;

// The live object whose id stands at argument i; null for anything else or a missing argument.
inline platform::Object* ObjectAt(Args args, std::size_t i) {
  if (i >= args.size() || !args[i].Is<platform::ObjectId>()) return nullptr;
  return platform::Object::Resolve(args[i].As<platform::ObjectId>());
}

// The object's id for Lua; nil for none.
inline platform::Value IdOf(platform::Object* o) { return o ? platform::Value(o->Id()) : platform::Value(); }

// The scene object itself, or a component's; null for anything else.
inline platform::SceneObject* SceneObjectOf(platform::Object* target) {
  if (auto* go = dynamic_cast<platform::SceneObject*>(target)) return go;
  if (auto* component = dynamic_cast<platform::Component*>(target)) return &component->Owner();
  return nullptr;
}

inline void Add(platform::LuaTable& table, const char* name, std::function<platform::Value(Args)> fn) {
  table.Set(name, platform::ValueCallback::Make(std::move(fn)));
}

// A Lua function as a root's action; none for nil.
inline Action ActionOf(const platform::Value& value) {
  const platform::LuaFunction fn = platform::LuaFunction::From(value);
  if (!fn) return {};
  return Action([fn] { fn(); });
}

}  // namespace zel::lua
