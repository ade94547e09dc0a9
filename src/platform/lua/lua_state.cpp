/*
 * Embeds a Lua machine and carries values, objects, type members and callbacks between it and C++.
 * Push turns a Value into a Lua value and ToValue goes the other way; scalars, strings, vectors
 * and object ids are converted, while other Lua values stay in Lua and travel as a LuaRef, a slot
 * in the registry. Calls from C++ run under lua_pcall with a traceback handler and surface as
 * LuaError, and bound functions turn C++ exceptions into Lua errors through Guard. LuaState owns
 * the shared core, and the handles lock a weak pointer to it before they touch the machine.
 */
#include "platform/lua/lua_state.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

#include "platform/reflect/type.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"

namespace platform {

namespace detail {
// Owned by LuaState through a shared_ptr. L is never cleared, so a handle may use it only after
// its weak pointer to this core locked.
struct LuaCore {
  lua_State* L = nullptr;
  std::vector<LuaState::Loader> loaders;
};
}  // namespace detail

namespace {

// Registry names of the metatables. luaL_newmetatable also stores the name in the metatable as
// __name, which is what luaL_checkudata shows in its error text.
constexpr const char* kObjectMeta = "hrx.object";
constexpr const char* kCallbackMeta = "hrx.callback";
constexpr const char* kTypeMeta = "hrx.type";
constexpr const char* kObjectCache = "hrx.objects";
// Each name serves three times: as registry key of the metatable, as global constructor, and as
// the __name that VectorOf compares. A new kind therefore also needs a branch in VectorOf and
// MakeVector and an overload in Push.
constexpr const char* kVectorMetas[] = {"Vector2", "Vector3", "Vector4", "Quaternion", "Color"};
// Push starts at depth 0 and refuses depth 33, so this many containers may enclose a value.
constexpr int kMaxDepth = 32;

// The userdata holds only the id, never a pointer, so a script may keep it after the object is
// destroyed; each use resolves the id again. It needs no __gc because nothing in it has to be
// released.
struct ObjectBox {
  ObjectId id;
};
// Holds a counted reference inside memory that Lua allocates and frees, so it is built with
// placement new and destroyed by CallbackGc.
struct CallbackBox {
  ValueObjectRef callback;
};
struct TypeBox {
  const TypeInfo* type;  // descriptions live for the process
};

// Reads the pointer that the LuaState constructor put into the state's extra space. Lua copies
// that space from the main thread into each new coroutine, so this also works when L is a
// coroutine.
detail::LuaCore* CoreOf(lua_State* L) { return *static_cast<detail::LuaCore**>(lua_getextraspace(L)); }

// Runs a C++ body inside a Lua C function: an error of the family becomes a Lua error (raised outside the catch, so
// that the C++ exception is finished before Lua unwinds).
template <typename F>
int Guard(lua_State* L, F&& body) {
  std::string message;
  try {
    return body();
  } catch (const LuaError& e) {
    // Only the message goes on; the trace of the inner error is dropped, and the handler of the
    // enclosing protected call makes a new one.
    message = e.Message();
  } catch (const std::exception& e) {
    message = e.what();
  }
  lua_pushlstring(L, message.data(), message.size());
  return lua_error(L);
}

// Message handler for lua_pcall. It runs before the stack unwinds, which is the only time the
// trace of the failing call can still be read.
int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    // An error object that describes itself is returned as that text alone, without a separator,
    // so RaiseFromStack reports an empty trace for it.
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return 1;
    message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  luaL_traceback(L, L, nullptr, 1);
  // Two results do not fit a message handler: keep the message and the trace in one text, split again below.
  lua_pushfstring(L, "%s\x1f%s", message, lua_tostring(L, -1));
  return 1;
}

// Pops the error value and throws it as a LuaError. The text is copied before the pop, because Lua
// may free the string once it is off the stack. For "boom", the separator and a trace, the message
// becomes "boom" and the rest the trace.
[[noreturn]] void RaiseFromStack(lua_State* L) {
  std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(error without a message)";
  lua_pop(L, 1);
  std::string trace;
  if (const auto split = text.find('\x1f'); split != std::string::npos) {
    trace = text.substr(split + 1);
    text.resize(split);
  }
  throw LuaError(std::move(text), std::move(trace));
}

void Push(lua_State* L, const Value& value, int depth = 0);
Value ToValue(lua_State* L, int index, int depth = 0);

void PushObject(lua_State* L, ObjectId id) {
  // An id whose object is gone becomes nil, so a script never receives a new handle to a destroyed
  // object.
  if (!Object::Resolve(id)) {
    lua_pushnil(L);
    return;
  }
  // Generation in the high half, slot in the low half: generation 2 and slot 5 give 8589934597. A
  // reused slot has another generation and so does not find the userdata of its former object.
  const lua_Integer key = static_cast<lua_Integer>((static_cast<std::uint64_t>(id.generation) << 32) | id.slot);
  lua_getfield(L, LUA_REGISTRYINDEX, kObjectCache);
  // A hit returns the userdata Lua already holds, which keeps object handles usable as table keys.
  // lua_remove then drops the cache table from under the result.
  if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* box = static_cast<ObjectBox*>(lua_newuserdatauv(L, sizeof(ObjectBox), 0));
  box->id = id;
  luaL_setmetatable(L, kObjectMeta);
  // The copy is consumed by lua_rawseti, so the original stays on the stack as the result.
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, key);
  lua_remove(L, -2);
}

void PushVector(lua_State* L, const char* meta, std::initializer_list<std::pair<const char*, float>> parts) {
  lua_createtable(L, 0, static_cast<int>(parts.size()));
  for (const auto& [name, v] : parts) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, name);
  }
  luaL_setmetatable(L, meta);
}

void PushRef(lua_State* L, const LuaRef& ref) {
  // A closed state gives a null pointer here, which also differs from this core, so such a
  // reference becomes nil too. Registry numbers mean something only within their own state.
  if (ref.Core().lock().get() != CoreOf(L)) {
    lua_pushnil(L);  // a value of another Lua state cannot cross
    return;
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref.Ref());
}

int CallCallback(lua_State* L) {
  return Guard(L, [L] {
    auto* box = static_cast<CallbackBox*>(luaL_checkudata(L, 1, kCallbackMeta));
    ValueList args;
    const int top = lua_gettop(L);
    // Argument 1 is the callback userdata itself, which __call passes first, so the caller's
    // arguments begin at 2.
    for (int i = 2; i <= top; ++i) args.push_back(ToValue(L, i));
    ValueObjectRef callback = box->callback;  // the call may drop the box
    const ValueList results = callback->Call(args);
    // Each element of the result list becomes a separate Lua return value, not one table.
    for (const auto& r : results) Push(L, r);
    return static_cast<int>(results.size());
  });
}

// Leaves exactly one value on the stack when it succeeds. When it throws, half-built tables may
// remain, so a caller that catches must restore the stack height it noted before.
void Push(lua_State* L, const Value& value, int depth) {
  if (depth > kMaxDepth) throw FormatError("a value nested too deeply for Lua");
  luaL_checkstack(L, 4, "pushing a value");
  struct Visitor {
    lua_State* L;
    int depth;
    void operator()(std::monostate) { lua_pushnil(L); }
    void operator()(bool b) { lua_pushboolean(L, b); }
    void operator()(std::int64_t i) { lua_pushinteger(L, i); }
    void operator()(double d) { lua_pushnumber(L, d); }
    void operator()(const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
    void operator()(const Vector2& v) { PushVector(L, "Vector2", {{"x", v.x}, {"y", v.y}}); }
    void operator()(const Vector3& v) { PushVector(L, "Vector3", {{"x", v.x}, {"y", v.y}, {"z", v.z}}); }
    void operator()(const Vector4& v) { PushVector(L, "Vector4", {{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}}); }
    void operator()(const Quaternion& q) {
      PushVector(L, "Quaternion", {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
    }
    void operator()(const Color& c) { PushVector(L, "Color", {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}); }
    void operator()(const ObjectId& id) { PushObject(L, id); }
    // Builds a new Lua table, a copy: changes a script makes to it do not reach the list. Lua
    // counts from 1, so element 0 of the list lands at index 1.
    void operator()(const ValueList& list) {
      lua_createtable(L, static_cast<int>(list.size()), 0);
      lua_Integer i = 1;
      for (const auto& e : list) {
        Push(L, e, depth + 1);
        lua_rawseti(L, -2, i++);
      }
    }
    void operator()(const ValueMap& map) {
      lua_createtable(L, 0, static_cast<int>(map.entries.size()));
      for (const auto& [key, e] : map.entries) {
        Push(L, e, depth + 1);
        lua_setfield(L, -2, key.c_str());
      }
    }
    // A LuaRef goes back as the very Lua value it stands for; another callable is wrapped in a
    // userdata that scripts call like a function.
    void operator()(const ValueObjectRef& ref) {
      if (!ref) {
        lua_pushnil(L);
      } else if (auto* lua = dynamic_cast<const LuaRef*>(ref.get())) {
        PushRef(L, *lua);
      } else {
        auto* box = static_cast<CallbackBox*>(lua_newuserdatauv(L, sizeof(CallbackBox), 0));
        // The box is constructed before it gets its metatable, so __gc can never run the
        // destructor on raw memory.
        new (box) CallbackBox{ref};
        luaL_setmetatable(L, kCallbackMeta);
      }
    }
  };
  std::visit(Visitor{L, depth}, value.Raw());
}

float NumberField(lua_State* L, int index, const char* name) {
  lua_getfield(L, index, name);
  // A missing or non-numeric part reads as 0, as lua_tonumber returns 0 when it cannot convert.
  const float v = static_cast<float>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return v;
}

// A table with one of the vector metatables, as its value.
std::optional<Value> VectorOf(lua_State* L, int index) {
  // A plain table has no metatable and leaves here, so it becomes a reference instead of a vector.
  if (!lua_getmetatable(L, index)) return std::nullopt;
  lua_getfield(L, -1, "__name");
  const char* name = lua_tostring(L, -1);
  // Copied into a std::string before the pop, since the comparisons below happen after the name
  // has left the stack.
  const std::string kind = name ? name : "";
  lua_pop(L, 2);
  if (kind == "Vector2") return Value(Vector2(NumberField(L, index, "x"), NumberField(L, index, "y")));
  if (kind == "Vector3") {
    return Value(Vector3(NumberField(L, index, "x"), NumberField(L, index, "y"), NumberField(L, index, "z")));
  }
  if (kind == "Vector4") {
    return Value(Vector4(NumberField(L, index, "x"), NumberField(L, index, "y"), NumberField(L, index, "z"),
                         NumberField(L, index, "w")));
  }
  if (kind == "Quaternion") {
    // This constructor takes w first, while the Lua side orders the parts x, y, z, w.
    return Value(Quaternion(NumberField(L, index, "w"), NumberField(L, index, "x"), NumberField(L, index, "y"),
                            NumberField(L, index, "z")));
  }
  if (kind == "Color") {
    return Value(Color{NumberField(L, index, "r"), NumberField(L, index, "g"), NumberField(L, index, "b"),
                       NumberField(L, index, "a")});
  }
  return std::nullopt;
}

// Keeps the Lua value alive by storing it in the registry; the LuaRef made here frees the slot in
// its destructor.
Value RefValue(lua_State* L, int index) {
  lua_pushvalue(L, index);
  // Read before luaL_ref, which pops the copy. The type is stored in the LuaRef so that IsTable
  // and IsFunction need not ask Lua.
  const int type = lua_type(L, -1);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  auto* core = CoreOf(L);
  // The core is owned by a shared_ptr kept in the LuaState; find it through the registry's back link.
  lua_getfield(L, LUA_REGISTRYINDEX, "hrx.core");
  auto* holder = static_cast<std::weak_ptr<detail::LuaCore>*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  (void)core;
  return Value(ValueObjectRef(std::make_shared<LuaRef>(*holder, ref, type)));
}

// Leaves the stack as it was. The trip is not symmetric: a ValueList pushed to Lua and read back
// arrives as a reference to a table, which LuaTable::ToList can turn into a list again.
Value ToValue(lua_State* L, int index, int depth) {
  index = lua_absindex(L, index);
  switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
      return {};
    case LUA_TBOOLEAN:
      return Value(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      // Lua's two number kinds stay apart: 3 arrives as std::int64_t and 3.0 as double.
      if (lua_isinteger(L, index)) return Value(static_cast<std::int64_t>(lua_tointeger(L, index)));
      return Value(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      std::size_t size = 0;
      const char* text = lua_tolstring(L, index, &size);
      // Built with the length, so strings with embedded zero bytes arrive whole.
      return Value(std::string(text, size));
    }
    case LUA_TUSERDATA:
      if (auto* box = static_cast<ObjectBox*>(luaL_testudata(L, index, kObjectMeta))) return Value(box->id);
      if (auto* box = static_cast<CallbackBox*>(luaL_testudata(L, index, kCallbackMeta))) return Value(box->callback);
      // Userdata that is neither an object nor a callback, such as a type made by TypeValue, is
      // passed on by reference.
      return RefValue(L, index);
    case LUA_TTABLE:
      if (auto vector = VectorOf(L, index)) return *vector;
      return RefValue(L, index);
    default:
      return RefValue(L, index);
  }
}

// Raises a Lua error when the argument is no object userdata, but returns null when the object has
// been destroyed; the callers decide what that means.
Object* ObjectArg(lua_State* L, int index) {
  auto* box = static_cast<ObjectBox*>(luaL_checkudata(L, index, kObjectMeta));
  return Object::Resolve(box->id);
}

// The function behind object:Method(...). The method description sits in the closure's upvalue,
// put there by ObjectIndex, and argument 1 is the object.
int CallMethod(lua_State* L) {
  return Guard(L, [L] {
    const auto* method = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    Object* self = ObjectArg(L, 1);
    if (!self) throw MissingObject("the method " + method->name + " was called on a destroyed object");
    ValueList args;
    const int top = lua_gettop(L);
    args.reserve(static_cast<std::size_t>(top > 1 ? top - 1 : 0));
    // Lua argument 2 becomes args[0], because self is passed separately. For object:Move(1, 2) top
    // is 3 and args holds two values.
    for (int i = 2; i <= top; ++i) args.push_back(ToValue(L, i));
    const Value result = method->invoke(self, args);
    Push(L, result);
    return 1;
  });
}

// Looks a key up as field, then method, then the built-in names, so a declared field called "name"
// wins over the fallback.
int ObjectIndex(lua_State* L) {
  return Guard(L, [L] {
    Object* self = ObjectArg(L, 1);
    const char* key = lua_tostring(L, 2);
    // Reading from a destroyed object gives nil, whereas setting a field on it or calling a method
    // on it raises an error.
    if (!self || !key) {
      lua_pushnil(L);
      return 1;
    }
    const TypeInfo& type = self->GetType();
    if (const FieldInfo* field = type.FindField(key); field && field->get) {
      Push(L, field->get(self));
      return 1;
    }
    if (const MethodInfo* method = type.FindMethod(key)) {
      lua_pushlightuserdata(L, const_cast<MethodInfo*>(method));
      // Each lookup makes a new closure, so a script that calls a method in a tight loop can save
      // work by keeping it in a local.
      lua_pushcclosure(L, &CallMethod, 1);
      return 1;
    }
    // Every object has its name; a component is named by its scene object, which it reads as gameObject.
    auto* component = dynamic_cast<Component*>(self);
    if (std::string_view(key) == "name") {
      Push(L, Value(component ? component->Owner().Name() : self->Name()));
      return 1;
    }
    if (component && std::string_view(key) == "gameObject") {
      Push(L, Value(component->Owner().Id()));
      return 1;
    }
    lua_pushnil(L);
    return 1;
  });
}

int ObjectNewIndex(lua_State* L) {
  return Guard(L, [L] {
    Object* self = ObjectArg(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (!self) throw MissingObject(std::string("the field ") + key + " was set on a destroyed object");
    const FieldInfo* field = self->GetType().FindField(key);
    // Unknown and read-only fields raise instead of being stored, so a misspelt name does not
    // vanish silently.
    if (!field || !field->set) throw MissingKey(self->GetType().name + " has no field " + key + " that Lua may set");
    field->set(self, ToValue(L, 3));
    return 0;
  });
}

const TypeInfo& TypeArg(lua_State* L, int index) {
  return *static_cast<TypeBox*>(luaL_checkudata(L, index, kTypeMeta))->type;
}

int CallStaticMethod(lua_State* L) {
  return Guard(L, [L] {
    const auto* method = static_cast<const StaticMethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    ValueList args;
    const int top = lua_gettop(L);
    args.reserve(static_cast<std::size_t>(top));
    // Starts at 1 because there is no self: scripts write Type.Method(a), and with a colon the
    // type itself would arrive as the first argument.
    for (int i = 1; i <= top; ++i) args.push_back(ToValue(L, i));
    Push(L, method->invoke(args));
    return 1;
  });
}

// A type's class-wide members: its static properties and methods, declared on the type itself.
int TypeIndex(lua_State* L) {
  return Guard(L, [L] {
    const TypeInfo& type = TypeArg(L, 1);
    const char* key = lua_tostring(L, 2);
    if (!key) {
      lua_pushnil(L);
      return 1;
    }
    // A property without a getter is skipped, so the key is still tried as a static method and
    // then ends as nil.
    if (const StaticPropertyInfo* property = type.FindStaticProperty(key); property && property->get) {
      Push(L, property->get());
      return 1;
    }
    if (const StaticMethodInfo* method = type.FindStaticMethod(key)) {
      lua_pushlightuserdata(L, const_cast<StaticMethodInfo*>(method));
      lua_pushcclosure(L, &CallStaticMethod, 1);
      return 1;
    }
    lua_pushnil(L);
    return 1;
  });
}

int TypeNewIndex(lua_State* L) {
  return Guard(L, [L] {
    const TypeInfo& type = TypeArg(L, 1);
    const char* key = luaL_checkstring(L, 2);
    const StaticPropertyInfo* property = type.FindStaticProperty(key);
    if (!property || !property->set)
      throw MissingKey(type.name + " has no class-wide property " + key + " that Lua may set");
    property->set(ToValue(L, 3));
    return 0;
  });
}

int TypeToString(lua_State* L) {
  lua_pushstring(L, TypeArg(L, 1).name.c_str());
  return 1;
}

// Compares ids without resolving them, so handles of a destroyed object still equal each other.
// Lua consults __eq only for two userdata or two tables, so such a handle is never equal to nil;
// IsAlive is the test for that.
int ObjectEq(lua_State* L) {
  auto* a = static_cast<ObjectBox*>(luaL_testudata(L, 1, kObjectMeta));
  auto* b = static_cast<ObjectBox*>(luaL_testudata(L, 2, kObjectMeta));
  lua_pushboolean(L, a && b && a->id == b->id);
  return 1;
}

int ObjectToString(lua_State* L) {
  Object* self = ObjectArg(L, 1);
  if (!self) {
    lua_pushliteral(L, "null");
  } else {
    lua_pushfstring(L, "%s (%s)", self->Name().c_str(), self->GetType().name.c_str());
  }
  return 1;
}

// For an object userdata it tells whether the object still exists. Anything else counts as alive
// unless it is nil or absent, so IsAlive(false) is true.
int IsAliveFn(lua_State* L) {
  if (auto* box = static_cast<ObjectBox*>(luaL_testudata(L, 1, kObjectMeta))) {
    lua_pushboolean(L, Object::Resolve(box->id) != nullptr);
  } else {
    lua_pushboolean(L, !lua_isnoneornil(L, 1));
  }
  return 1;
}

// Lua frees the memory of the box but knows nothing of the reference inside, so the destructor is
// run by hand.
int CallbackGc(lua_State* L) {
  auto* box = static_cast<CallbackBox*>(luaL_checkudata(L, 1, kCallbackMeta));
  box->~CallbackBox();
  return 0;
}

// Vector2(x, y) and its kin: a table of the named parts with the kind's metatable.
int MakeVector(lua_State* L) {
  // One C function serves all the kinds; the upvalue set in OpenBinding says which one is being
  // made.
  const char* meta = lua_tostring(L, lua_upvalueindex(1));
  const std::string kind = meta;
  const char* names[4] = {"x", "y", "z", "w"};
  if (kind == "Color") {
    names[0] = "r";
    names[1] = "g";
    names[2] = "b";
    names[3] = "a";
  }
  const int count = kind == "Vector2" ? 2 : kind == "Vector3" ? 3 : 4;
  lua_createtable(L, 0, count);
  for (int i = 0; i < count; ++i) {
    // The fourth part of a colour and of a quaternion defaults to 1, everything else to 0.
    // Color(1, 0, 0) is thus opaque red, and Quaternion() is the identity (0, 0, 0, 1).
    const lua_Number fallback = (kind == "Color" && i == 3) || (kind == "Quaternion" && i == 3) ? 1 : 0;
    lua_pushnumber(L, luaL_optnumber(L, i + 1, fallback));
    lua_setfield(L, -2, names[i]);
  }
  luaL_setmetatable(L, meta);
  return 1;
}

// The searcher that require calls with a module name. Loaders are asked in the order they were
// added, and the first one that returns bytes wins.
int Searcher(lua_State* L) {
  return Guard(L, [L] {
    std::string name = luaL_checkstring(L, 1);
    auto* core = CoreOf(L);
    for (std::size_t i = 0; i < core->loaders.size(); ++i) {
      const auto loader = core->loaders[i];  // a loader may add loaders
      if (auto bytes = loader(name)) {
        // The leading "@" tells Lua that the chunk name is a file name, so messages show it
        // plainly, as in "name:12:".
        const std::string chunk = "@" + name;
        if (luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str(), "t") !=
            LUA_OK) {
          return lua_error(L);
        }
        // The second result is what require passes on to the chunk as its extra argument.
        lua_pushlstring(L, name.data(), name.size());
        return 2;
      }
    }
    // A returned string means "not found"; require collects it into its own error message.
    lua_pushfstring(L, "no loader has the module '%s'", name.c_str());
    return 1;
  });
}

// The base library's load with the mode forced to text: a crafted binary chunk can corrupt the state's memory.
int TextOnlyLoad(lua_State* L) {
  constexpr int kModeArgument = 3;
  // Pads to three arguments so that the mode has a slot to be written to: load(s) becomes load(s,
  // nil, "t"). A fourth argument, the environment, is kept when given.
  const int count = std::max(lua_gettop(L), kModeArgument);  // an absent environment stays absent
  lua_settop(L, count);
  lua_pushliteral(L, "t");
  lua_replace(L, kModeArgument);
  // The original load, captured as an upvalue, goes beneath the arguments, where lua_call expects
  // the function.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, count, LUA_MULTRET);
  return lua_gettop(L);
}

// The libraries scripts get: no files, processes or native libraries. os keeps its clock and dates only, the base
// library loses the functions that read files, and package keeps what require needs.
void OpenSafeLibraries(lua_State* L) {
  const luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
                                {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
                                {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
                                {LUA_UTF8LIBNAME, luaopen_utf8},    {LUA_OSLIBNAME, luaopen_os}};
  for (const auto& library : libraries) {
    luaL_requiref(L, library.name, library.func, 1);
    lua_pop(L, 1);
  }
  // Taken away after the base library has been opened, since luaopen_base sets them as globals.
  for (const char* name : {"dofile", "loadfile"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_getglobal(L, "load");
  lua_pushcclosure(L, &TextOnlyLoad, 1);
  lua_setglobal(L, "load");
  lua_getglobal(L, LUA_OSLIBNAME);
  for (const char* name : {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pop(L, 1);
}

// Must run after OpenSafeLibraries, as it changes the package table made there.
void OpenBinding(lua_State* L) {
  luaL_newmetatable(L, kObjectMeta);
  lua_pushcfunction(L, &ObjectIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &ObjectNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &ObjectEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, &ObjectToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
  luaL_newmetatable(L, kTypeMeta);
  lua_pushcfunction(L, &TypeIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &TypeNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &TypeToString);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
  luaL_newmetatable(L, kCallbackMeta);
  lua_pushcfunction(L, &CallCallback);
  lua_setfield(L, -2, "__call");
  lua_pushcfunction(L, &CallbackGc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
  // These metatables hold nothing but the __name that marks the kind. Each is popped at once,
  // because the registry keeps it.
  for (const char* kind : kVectorMetas) {
    luaL_newmetatable(L, kind);
    lua_pop(L, 1);
    lua_pushstring(L, kind);
    lua_pushcclosure(L, &MakeVector, 1);
    lua_setglobal(L, kind);
  }
  // Objects by id, weakly, so that one object is one userdata while Lua holds it.
  lua_newtable(L);
  // With "v" the cache does not keep its userdata alive; the collector drops an entry once no
  // script holds the handle, and PushObject then makes a new one.
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kObjectCache);
  lua_pushcfunction(L, &IsAliveFn);
  lua_setglobal(L, "IsAlive");
  // require: the preload searcher, then the host's loaders; no file searchers.
  lua_getglobal(L, "package");
  lua_createtable(L, 2, 0);
  lua_getfield(L, -2, "searchers");
  // Lua's first standard searcher is the one that reads package.preload; the others look for files
  // and are left out of the new list.
  lua_rawgeti(L, -1, 1);
  lua_rawseti(L, -3, 1);
  lua_pop(L, 1);
  lua_pushcfunction(L, &Searcher);
  lua_rawseti(L, -2, 2);
  // Replaces the field inside the package table instead of the table itself, because require reads
  // searchers from the table it captured.
  lua_setfield(L, -2, "searchers");
  lua_pop(L, 1);
}

// Calls the function below `nargs` arguments on the stack with the traceback handler; results stay on the stack.
void ProtectedCall(lua_State* L, int nargs, int nresults) {
  // The index of the function. With 5 values on the stack and 2 arguments it is 3; the handler is
  // inserted there, the function moves to 4, and the results begin at 3 again once the handler is
  // removed.
  const int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, &Traceback);
  lua_insert(L, base);
  const int status = lua_pcall(L, nargs, nresults, base);
  lua_remove(L, base);
  // By now the handler, the function and its arguments are gone and only the error text is left,
  // which RaiseFromStack pops.
  if (status != LUA_OK) RaiseFromStack(L);
}

// Converts the values from index `from` to the top and then cuts the stack back below them. A call
// without results has top at from - 1, which the test before the subtraction catches.
ValueList CollectResults(lua_State* L, int from) {
  ValueList out;
  const int top = lua_gettop(L);
  out.reserve(static_cast<std::size_t>(top >= from ? top - from + 1 : 0));
  for (int i = from; i <= top; ++i) out.push_back(ToValue(L, i));
  lua_settop(L, from - 1);
  return out;
}

// Walks the dotted path (argument 2) from the table (argument 1) and leaves the value found, or nil where a step
// reaches something that is no table and no object. Run under lua_pcall: a step may call a metamethod that raises.
int WalkPath(lua_State* L) {
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 2, &length);
  const std::string_view path(text, length);
  lua_pushvalue(L, 1);
  std::size_t start = 0;
  while (true) {
    // luaL_getmetafield pushes the field only when it exists, so it is popped only on that side.
    // Strings do not count as indexable, so a path that steps into one gives nil.
    const bool indexable =
        lua_istable(L, -1) ||
        (lua_type(L, -1) == LUA_TUSERDATA && luaL_getmetafield(L, -1, "__index") != LUA_TNIL && (lua_pop(L, 1), true));
    if (!indexable) {
      lua_pushnil(L);
      return 1;
    }
    const auto dot = path.find('.', start);
    const std::string_view key =
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // The key is a string even when it looks like a number: "list.1" asks for the key "1", not for
    // the first element.
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    // Drops the container just read, so that the top is the value for the next step. For "a.b" the
    // table makes way for a, and a for b.
    lua_remove(L, -2);
    if (dot == std::string_view::npos) return 1;
    start = dot + 1;
  }
}

// table[key] = value for arguments 1 to 3; run under lua_pcall for the same reason.
int StoreField(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

}  // namespace

LuaRef::~LuaRef() {
  // The registry slot is released only while the machine exists. After closing, the lock fails and
  // nothing needs freeing, as lua_close took the registry with it.
  if (auto core = core_.lock()) luaL_unref(core->L, LUA_REGISTRYINDEX, ref_);
}

bool LuaRef::IsTable() const { return type_ == LUA_TTABLE && IsAlive(); }
bool LuaRef::IsFunction() const { return type_ == LUA_TFUNCTION && IsAlive(); }

ValueList LuaRef::Call(std::span<const Value> args) const {
  auto core = core_.lock();
  if (!core) throw MissingObject("a Lua function was called after its state was closed");
  lua_State* L = core->L;
  // Height to return to on every way out; the machine may be in the middle of a script, whose
  // values lie below and must not be disturbed.
  const int base = lua_gettop(L);
  luaL_checkstack(L, static_cast<int>(args.size()) + 4, "calling a Lua function");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  // luaL_getmetafield returns 0 and pushes nothing when there is no __call, so only values that
  // can be called pass.
  if (!lua_isfunction(L, -1) && !luaL_getmetafield(L, -1, "__call")) {
    lua_settop(L, base);
    throw NotImplemented("a Lua value that is no function was called");
  }
  if (lua_gettop(L) > base + 1) lua_pop(L, 1);  // __call is used by lua_pcall itself
  try {
    for (const auto& a : args) Push(L, a);
    ProtectedCall(L, static_cast<int>(args.size()), LUA_MULTRET);
  } catch (...) {
    // Needed when Push throws halfway, with the function and some arguments still on the stack.
    lua_settop(L, base);
    throw;
  }
  return CollectResults(L, base + 1);
}

// Gives an empty LuaTable, not an exception, for a value of another kind or one whose state has
// closed.
LuaTable LuaTable::From(const Value& value) {
  if (!value.Is<ValueObjectRef>()) return {};
  auto ref = std::dynamic_pointer_cast<const LuaRef>(value.As<ValueObjectRef>());
  return ref && ref->IsTable() ? LuaTable(std::move(ref)) : LuaTable();
}

LuaFunction LuaFunction::From(const Value& value) {
  if (!value.Is<ValueObjectRef>()) return {};
  auto ref = std::dynamic_pointer_cast<const LuaRef>(value.As<ValueObjectRef>());
  return ref && ref->IsFunction() ? LuaFunction(std::move(ref)) : LuaFunction();
}

// Follows a dotted path such as "player.stats.hp". An empty handle, a closed state and a path that
// leads nowhere all give an empty Value; an error raised by a metamethod is thrown as LuaError.
Value LuaTable::Get(std::string_view path) const {
  auto core = ref_ ? ref_->Core().lock() : nullptr;
  if (!core) return {};
  lua_State* L = core->L;
  const int base = lua_gettop(L);
  // Four slots: WalkPath, the table, the path and the traceback handler that ProtectedCall adds.
  luaL_checkstack(L, 4, "looking a value up");
  lua_pushcfunction(L, &WalkPath);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->Ref());
  lua_pushlstring(L, path.data(), path.size());
  try {
    ProtectedCall(L, 2, 1);
    Value out = ToValue(L, -1);
    lua_settop(L, base);
    return out;
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
}

// A path that leads to something other than a function gives an empty LuaFunction, whose Call
// throws.
LuaFunction LuaTable::GetFunction(std::string_view path) const { return LuaFunction::From(Get(path)); }
LuaTable LuaTable::GetTable(std::string_view path) const { return LuaTable::From(Get(path)); }

// Unlike in Get, the key is taken literally: "a.b" stores one field with a dot in its name. On an
// empty handle or a closed state the call does nothing.
void LuaTable::Set(std::string_view key, const Value& value) const {
  auto core = ref_ ? ref_->Core().lock() : nullptr;
  if (!core) return;
  lua_State* L = core->L;
  const int base = lua_gettop(L);
  luaL_checkstack(L, 4, "storing a value");
  lua_pushcfunction(L, &StoreField);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->Ref());
  lua_pushlstring(L, key.data(), key.size());
  try {
    Push(L, value);
    ProtectedCall(L, 3, 0);
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  lua_settop(L, base);
}

ValueList LuaTable::ToList() const {
  ValueList out;
  auto core = ref_ ? ref_->Core().lock() : nullptr;
  if (!core) return out;
  lua_State* L = core->L;
  const int base = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_->Ref());
  // The raw length ignores __len, and the raw reads ignore __index. Only indices 1 to n are taken,
  // fields under other keys are left out, and a nil within that range becomes an empty Value.
  const lua_Unsigned n = lua_rawlen(L, -1);
  out.reserve(static_cast<std::size_t>(n));
  for (lua_Unsigned i = 1; i <= n; ++i) {
    lua_rawgeti(L, -1, static_cast<lua_Integer>(i));
    out.push_back(ToValue(L, -1));
    lua_pop(L, 1);
  }
  lua_settop(L, base);
  return out;
}

ValueList LuaFunction::Call(std::span<const Value> args) const {
  if (!ref_) throw MissingObject("an empty Lua function was called");
  return ref_->Call(args);
}

// Releases the registry slots of the function and the arguments, provided the machine still
// exists.
LuaPreparedCall::State::~State() {
  auto alive = core.lock();
  if (!alive) return;
  luaL_unref(L, LUA_REGISTRYINDEX, function);
  for (int ref : args) luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

// Converts the arguments once and keeps the results in the registry, so that Run only has to fetch
// them. Each run therefore gets the same Lua values: a list prepared as an argument is one table,
// and what the function changes in it is still there next time.
LuaPreparedCall::LuaPreparedCall(const LuaFunction& function, std::span<const Value> args) {
  const auto& ref = function.AsValue();
  // Leaves state_ null, which Run reports as an empty prepared call.
  if (!function) return;
  auto lua = std::dynamic_pointer_cast<const LuaRef>(ref.As<ValueObjectRef>());
  auto core = lua->Core().lock();
  auto state = std::make_shared<State>();
  state->core = core;
  state->L = core->L;
  lua_State* L = core->L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, lua->Ref());
  // A slot of its own, so the prepared call does not depend on how long the LuaFunction lives.
  state->function = luaL_ref(L, LUA_REGISTRYINDEX);
  for (const auto& a : args) {
    Push(L, a);
    // A nil argument takes no slot: luaL_ref returns LUA_REFNIL, for which the registry yields nil
    // again and which luaL_unref ignores.
    state->args.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  core_ = core;
  L_ = L;
  function_ = state->function;
  count_ = static_cast<int>(state->args.size());
  // The first few slot numbers are copied into the object itself, so Run reaches into the shared
  // state only for longer argument lists.
  for (std::size_t i = 0; i < kInlineArgs && i < state->args.size(); ++i) firstArgs_[i] = state->args[i];
  state_ = std::move(state);
}

void LuaPreparedCall::Run() const {
  if (!state_) throw MissingObject("an empty prepared Lua call was run");
  if (core_.expired()) throw MissingObject("a prepared Lua call was run after its state was closed");
  lua_State* L = L_;
  const int base = lua_gettop(L);
  const int count = count_;
  // C code may always use LUA_MINSTACK slots; only longer argument lists need a check.
  if (count + 2 > LUA_MINSTACK) luaL_checkstack(L, count + 2, "a prepared Lua call");
  // Pushed first, so the handler is at base + 1 from the start and nothing has to be shifted as in
  // ProtectedCall.
  lua_pushcfunction(L, &Traceback);
  lua_rawgeti(L, LUA_REGISTRYINDEX, function_);
  const auto inlineCount = std::min<std::size_t>(static_cast<std::size_t>(count), kInlineArgs);
  for (std::size_t i = 0; i < inlineCount; ++i) lua_rawgeti(L, LUA_REGISTRYINDEX, firstArgs_[i]);
  for (std::size_t i = kInlineArgs; i < static_cast<std::size_t>(count); ++i) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, state_->args[i]);
  }
  if (lua_pcall(L, count, 0, base + 1) != LUA_OK) {
    // Takes the handler out from under the error text; RaiseFromStack pops the text, which brings
    // the stack back to base before the throw.
    lua_remove(L, base + 1);
    RaiseFromStack(L);
  }
  lua_settop(L, base);
}

LuaState::LuaState() : core_(std::make_shared<detail::LuaCore>()) {
  lua_State* L = luaL_newstate();
  if (!L) throw Error("the Lua state cannot be made: out of memory");
  core_->L = L;
  *static_cast<detail::LuaCore**>(lua_getextraspace(L)) = core_.get();
  // A weak pointer to the core, kept in the registry so that RefValue can build a LuaRef from a
  // bare lua_State. It is weak because the core would otherwise hold itself alive through its own
  // machine.
  auto* holder =
      static_cast<std::weak_ptr<detail::LuaCore>*>(lua_newuserdatauv(L, sizeof(std::weak_ptr<detail::LuaCore>), 0));
  // This userdata has no metatable and so no __gc; the destructor of LuaState ends the weak_ptr by
  // hand.
  new (holder) std::weak_ptr<detail::LuaCore>(core_);
  lua_setfield(L, LUA_REGISTRYINDEX, "hrx.core");
  OpenSafeLibraries(L);
  OpenBinding(L);
}

LuaState::~LuaState() {
  lua_State* L = core_->L;
  // Fetched while the machine is still open, as the holder lies in memory that lua_close frees.
  lua_getfield(L, LUA_REGISTRYINDEX, "hrx.core");
  auto* holder = static_cast<std::weak_ptr<detail::LuaCore>*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  // References still held by C++ turn inert first, then the machine closes (running every __gc).
  std::shared_ptr<detail::LuaCore> core = std::move(core_);
  // From here on locking the core fails, so a LuaRef destroyed by a __gc during lua_close does not
  // touch the registry that is being torn down. L was copied out above because the core may be
  // gone now.
  core.reset();
  if (holder) holder->~weak_ptr();
  lua_close(L);
}

// Loaders are asked in order of addition, so one added later only serves names the earlier ones do
// not have.
void LuaState::AddLoader(Loader loader) { core_->loaders.push_back(std::move(loader)); }

// Compiles and runs a chunk and returns everything it returns. Syntax errors and runtime errors
// both arrive as LuaError, but a syntax error has no trace since nothing ran.
ValueList LuaState::DoString(std::string_view code, std::string_view chunkName) {
  lua_State* L = core_->L;
  const int base = lua_gettop(L);
  const std::string name(chunkName);
  // Mode "t" accepts source text only; a precompiled chunk fails here as a load error.
  if (luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "the chunk cannot be loaded";
    lua_settop(L, base);
    throw LuaError(std::move(message), {});
  }
  try {
    ProtectedCall(L, 0, LUA_MULTRET);
  } catch (...) {
    lua_settop(L, base);
    throw;
  }
  return CollectResults(L, base + 1);
}

LuaTable LuaState::Global() const {
  lua_State* L = core_->L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  // luaL_ref pops the table and gives this handle its own slot, freed with the last copy of the
  // reference.
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return LuaTable(std::make_shared<LuaRef>(core_, ref, LUA_TTABLE));
}

// Makes an empty table in the same state as this one, for code that has a table at hand but not
// the LuaState. It is not stored in this table, and an empty or closed handle gives an empty one.
LuaTable LuaTable::NewTable() const {
  if (!ref_) return {};
  const std::shared_ptr<detail::LuaCore> core = ref_->Core().lock();
  if (!core) return {};
  lua_State* L = core->L;
  lua_newtable(L);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return LuaTable(std::make_shared<LuaRef>(core, ref, LUA_TTABLE));
}

// Wraps a type so that scripts reach its static members through TypeIndex and TypeNewIndex. Each
// call makes a separate userdata without __eq, so two values of the same type are not equal in
// Lua.
Value LuaState::TypeValue(const TypeInfo& type) {
  lua_State* L = core_->L;
  auto* box = static_cast<TypeBox*>(lua_newuserdatauv(L, sizeof(TypeBox), 0));
  box->type = &type;
  luaL_setmetatable(L, kTypeMeta);
  Value value = RefValue(L, -1);
  lua_pop(L, 1);
  return value;
}

LuaTable LuaState::NewTable() {
  lua_State* L = core_->L;
  lua_newtable(L);
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return LuaTable(std::make_shared<LuaRef>(core_, ref, LUA_TTABLE));
}

// One kilobyte's worth of collector work: nothing while the collector has no debt, a little when garbage waits.
void LuaState::Tick() { lua_gc(core_->L, LUA_GCSTEP, 1); }
void LuaState::FullCollect() {
  lua_gc(core_->L, LUA_GCCOLLECT);
  ++fullCollections_;
}

// LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the bytes left over: 2 and 512 make 2.5.
double LuaState::MemoryKilobytes() const {
  return lua_gc(core_->L, LUA_GCCOUNT) + lua_gc(core_->L, LUA_GCCOUNTB) / 1024.0;
}

// The state stays owned by this LuaState, and the pointer is invalid once it is destroyed. Code
// that uses it must leave the stack at the height it found.
lua_State* LuaState::Raw() const { return core_->L; }

}  // namespace platform
