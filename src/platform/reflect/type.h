// Descriptions of types by name. A type declares its fields and methods once, next to its definition:
//
//   static void Describe(platform::Type<Cloud>& type) { type.Field("speed", &Cloud::speed); }
//
// and the one description serves template loading, copying with references remapped, look-up by name and script
// bindings. Object types carry HRX_OBJECT(Class, Base, "namespace::Name") in their class body and HRX_REGISTER(Class)
// in their source file, so that the name is known before the first object is made. Descriptions are made once for
// the process, not per run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math/keyframe_curve.h"
#include "platform/reflect/value.h"
#include "platform/scene/object.h"

namespace platform {

enum class FieldKind {
  kBool,
  kInt,
  kFloat,
  kString,
  kVector2,
  kVector3,
  kVector4,
  kQuaternion,
  kColor,
  kObject,
  kList,
  kMap,
  kOther
};

// Maps an object id of a template to the id of its copy; ids it does not know stay as they are.
using RefRemap = std::function<ObjectId(ObjectId)>;

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::kOther;
  std::function<Value(const void*)> get;         // null for kOther
  std::function<void(void*, const Value&)> set;  // raises FormatError for a value of the wrong kind
  std::function<void(const void*, void*, const RefRemap&)> copy;
};

struct MethodInfo {
  std::string name;
  std::function<Value(void*, std::span<const Value>)> invoke;
};

// A member of the type itself, read, set or called without an object.
struct StaticPropertyInfo {
  std::string name;
  std::function<Value()> get;
  std::function<void(const Value&)> set;  // null for a read-only one; raises FormatError for a value of the wrong kind
};
struct StaticMethodInfo {
  std::string name;
  std::function<Value(std::span<const Value>)> invoke;
  // The registered type names of the parameters, where the declaration gives them (callers that pick an overload
  // by its parameters read them); empty when not given.
  std::vector<std::string> parameters;
};
struct EnumValueInfo {
  std::string name;
  std::int64_t value = 0;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<std::unique_ptr<Object>()> create;  // null for abstract types and types that are not objects
  // The C++ type described, and for behaviours the per-frame callbacks it overrides (a mask of PerFrameCallback).
  const std::type_info* cppType = nullptr;
  std::uint8_t perFrameCallbacks = 0xFF;
  // Members of the type itself: found only on the type that declares them, never through a derived type.
  std::vector<StaticPropertyInfo> staticProperties;
  std::vector<StaticMethodInfo> staticMethods;
  // The names of an enumeration in declaration order; empty for other types.
  std::vector<EnumValueInfo> enumValues;

  bool IsA(const TypeInfo& other) const;
  // Own fields first, then the base's.
  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  // Every field, base's first.
  std::vector<const FieldInfo*> AllFields() const;
  // Declared on this type alone; null when it declares none of that name.
  const StaticPropertyInfo* FindStaticProperty(std::string_view property) const;
  const StaticMethodInfo* FindStaticMethod(std::string_view method) const;
  // The number of an enumeration's name (exact match, the first in declaration order).
  std::optional<std::int64_t> FindEnumValue(std::string_view valueName) const;
  // The name without its namespace or enclosing class ("Logic::LSetting::NotifiSettingType" gives
  // "NotifiSettingType"); DottedName writes the separators as dots ("Logic.LSetting.NotifiSettingType").
  std::string_view ShortName() const;
  std::string DottedName() const;
};

// The library (a shared library of the client, the program itself, or a loaded module) whose code registered types,
// with those types in the order they registered.
struct TypeLibrary {
  const void* base = nullptr;  // where the library is mapped; names it for the process
  std::string file;
  std::vector<const TypeInfo*> types;
};

class TypeRegistry {
 public:
  static void Add(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
  // Every library that registered types, in the order of its first registration (which is the order the process
  // mapped them in).
  static std::vector<TypeLibrary> Libraries();
  // The base address of the library that holds `address`, or null.
  static const void* LibraryOf(const void* address);
};

// How a C++ field type travels as a Value.
template <typename M, typename = void>
struct ValueTraits {
  static constexpr FieldKind kKind = FieldKind::kOther;
};

template <>
struct ValueTraits<bool> {
  static constexpr FieldKind kKind = FieldKind::kBool;
  static Value To(bool v) { return v; }
  static bool From(const Value& v) { return v.Is<bool>() ? v.As<bool>() : v.As<std::int64_t>() != 0; }
};
template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
  static constexpr FieldKind kKind = FieldKind::kInt;
  static Value To(M v) { return static_cast<std::int64_t>(v); }
  static M From(const Value& v) { return static_cast<M>(v.As<std::int64_t>()); }
};
template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
  static constexpr FieldKind kKind = FieldKind::kInt;
  static Value To(M v) { return static_cast<std::int64_t>(v); }
  static M From(const Value& v) { return static_cast<M>(v.As<std::int64_t>()); }
};
template <typename M>
struct ValueTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static constexpr FieldKind kKind = FieldKind::kFloat;
  static Value To(M v) { return static_cast<double>(v); }
  static M From(const Value& v) { return static_cast<M>(v.As<double>()); }
};
template <typename M>
struct PlainValueTraits {
  static Value To(const M& v) { return v; }
  static M From(const Value& v) { return v.As<M>(); }
};
template <>
struct ValueTraits<std::string> : PlainValueTraits<std::string> {
  static constexpr FieldKind kKind = FieldKind::kString;
};
template <>
struct ValueTraits<Vector2> : PlainValueTraits<Vector2> {
  static constexpr FieldKind kKind = FieldKind::kVector2;
};
template <>
struct ValueTraits<Vector3> : PlainValueTraits<Vector3> {
  static constexpr FieldKind kKind = FieldKind::kVector3;
};
template <>
struct ValueTraits<Vector4> : PlainValueTraits<Vector4> {
  static constexpr FieldKind kKind = FieldKind::kVector4;
};
template <>
struct ValueTraits<Quaternion> : PlainValueTraits<Quaternion> {
  static constexpr FieldKind kKind = FieldKind::kQuaternion;
};
template <>
struct ValueTraits<Color> : PlainValueTraits<Color> {
  static constexpr FieldKind kKind = FieldKind::kColor;
};
template <typename T>
struct ValueTraits<Handle<T>> {
  static constexpr FieldKind kKind = FieldKind::kObject;
  static Value To(const Handle<T>& h) { return h.Id(); }
  static Handle<T> From(const Value& v) {
    if (v.IsEmpty()) return {};
    const ObjectId id = v.As<ObjectId>();
    Object* object = Object::Resolve(id);
    if (id && object && !dynamic_cast<T*>(object)) throw FormatError("object of the wrong type for a field");
    return Handle<T>::FromId(id);
  }
  static void Remap(Handle<T>& h, const RefRemap& remap) { h = Handle<T>::FromId(remap(h.Id())); }
};
template <typename E>
struct ValueTraits<std::vector<E>, std::enable_if_t<ValueTraits<E>::kKind != FieldKind::kOther>> {
  static constexpr FieldKind kKind = FieldKind::kList;
  static Value To(const std::vector<E>& list) {
    ValueList out;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(ValueTraits<E>::To(e));
    return out;
  }
  static std::vector<E> From(const Value& v) {
    std::vector<E> out;
    for (const auto& e : v.As<ValueList>()) out.push_back(ValueTraits<E>::From(e));
    return out;
  }
  static void Remap(std::vector<E>& list, const RefRemap& remap) {
    if constexpr (requires(E & e) { ValueTraits<E>::Remap(e, remap); }) {
      for (auto& e : list) ValueTraits<E>::Remap(e, remap);
    }
  }
};

// A keyframed curve travels as a list of Vector4 (time, value, inTangent, outTangent).
template <>
struct ValueTraits<KeyframeCurve> {
  static constexpr FieldKind kKind = FieldKind::kList;
  static Value To(const KeyframeCurve& curve) {
    ValueList out;
    out.reserve(curve.Length());
    for (const Keyframe& k : curve.Keys()) out.emplace_back(Vector4(k.time, k.value, k.inTangent, k.outTangent));
    return out;
  }
  static KeyframeCurve From(const Value& v) {
    std::vector<Keyframe> keys;
    for (const auto& e : v.As<ValueList>()) {
      const Vector4 k = e.As<Vector4>();
      keys.push_back({k.x, k.y, k.z, k.w});
    }
    return KeyframeCurve(std::move(keys));
  }
};

// A plain described type (HRX_DESCRIBED, not an object) used as a field or list element: a record that travels as a
// ValueMap of its fields in declaration order. Reading one names no field it lacks; fields left out keep their
// defaults.
template <typename R>
concept DescribedRecord = requires {
  R::kTypeName;
  typename R::TypeBase;
}
&&std::is_same_v<typename R::TypeBase, R> && !std::is_base_of_v<Object, R> && std::is_default_constructible_v<R>;

template <typename R>
const TypeInfo& TypeOf();

template <DescribedRecord R>
struct ValueTraits<R> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const R& record) {
    ValueMap out;
    for (const FieldInfo& field : TypeOf<R>().fields) {
      if (field.get) out.entries.emplace_back(field.name, field.get(&record));
    }
    return out;
  }
  static R From(const Value& v) {
    R out;
    const TypeInfo& type = TypeOf<R>();
    for (const auto& [name, e] : v.As<ValueMap>().entries) {
      const FieldInfo* field = type.FindField(name);
      if (!field || !field->set) throw FormatError(type.name + " has no field " + name);
      field->set(&out, e);
    }
    return out;
  }
  static void Remap(R& record, const RefRemap& remap) {
    const R from = record;
    for (const FieldInfo& field : TypeOf<R>().fields) field.copy(&from, &record, remap);
  }
};

// A dictionary by text key travels as a ValueMap in key order.
template <typename Map>
struct MapValueTraits {
  using E = typename Map::mapped_type;
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const Map& map) {
    ValueMap out;
    out.entries.reserve(map.size());
    for (const auto& [key, e] : map) out.entries.emplace_back(key, ValueTraits<E>::To(e));
    return out;
  }
  static Map From(const Value& v) {
    Map out;
    for (const auto& [key, e] : v.As<ValueMap>().entries) out[key] = ValueTraits<E>::From(e);
    return out;
  }
};
template <typename E>
struct ValueTraits<std::map<std::string, E, std::less<>>, std::enable_if_t<ValueTraits<E>::kKind != FieldKind::kOther>>
    : MapValueTraits<std::map<std::string, E, std::less<>>> {};
template <typename E>
struct ValueTraits<std::map<std::string, E>, std::enable_if_t<ValueTraits<E>::kKind != FieldKind::kOther>>
    : MapValueTraits<std::map<std::string, E>> {};

template <typename T>
class Type {
 public:
  explicit Type(TypeInfo& info) : info_(info) {}

  template <typename M>
  Type& Field(std::string name, M T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    using Traits = ValueTraits<M>;
    field.kind = Traits::kKind;
    if constexpr (Traits::kKind != FieldKind::kOther) {
      field.get = [member](const void* self) { return Traits::To(static_cast<const T*>(self)->*member); };
      field.set = [member](void* self, const Value& v) { static_cast<T*>(self)->*member = Traits::From(v); };
    }
    field.copy = [member](const void* from, void* to, const RefRemap& remap) {
      M& target = static_cast<T*>(to)->*member;
      target = static_cast<const T*>(from)->*member;
      if constexpr (requires { Traits::Remap(target, remap); }) {
        if (remap) Traits::Remap(target, remap);
      }
    };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  // A read-write property through a getter and a setter.
  template <typename M>
  Type& Property(std::string name, M (T::*getter)() const, void (T::*setter)(M)) {
    using Plain = std::decay_t<M>;
    using Traits = ValueTraits<Plain>;
    static_assert(Traits::kKind != FieldKind::kOther, "a property needs a value kind");
    FieldInfo field;
    field.name = std::move(name);
    field.kind = Traits::kKind;
    field.get = [getter](const void* self) { return Traits::To((static_cast<const T*>(self)->*getter)()); };
    field.set = [setter](void* self, const Value& v) { (static_cast<T*>(self)->*setter)(Traits::From(v)); };
    field.copy = [getter, setter](const void* from, void* to, const RefRemap&) {
      (static_cast<T*>(to)->*setter)((static_cast<const T*>(from)->*getter)());
    };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  // A read-write field whose value travels through the given conversions (a callback a script hands over as a
  // function, an enumeration as its number).
  Type& Accessor(std::string name, FieldKind kind, std::function<Value(const T&)> get,
                 std::function<void(T&, const Value&)> set) {
    FieldInfo field;
    field.name = std::move(name);
    field.kind = kind;
    field.get = [get](const void* self) { return get(*static_cast<const T*>(self)); };
    field.set = [set](void* self, const Value& v) { set(*static_cast<T*>(self), v); };
    field.copy = [get, set](const void* from, void* to, const RefRemap&) {
      set(*static_cast<T*>(to), get(*static_cast<const T*>(from)));
    };
    info_.fields.push_back(std::move(field));
    return *this;
  }

  Type& Method(std::string name, std::function<Value(T&, std::span<const Value>)> fn) {
    info_.methods.push_back(
        {std::move(name), [fn](void* self, std::span<const Value> args) { return fn(*static_cast<T*>(self), args); }});
    return *this;
  }

  // A property of the type itself (a singleton's "Instance", a setting); read-only without a setter.
  Type& StaticProperty(std::string name, std::function<Value()> get, std::function<void(const Value&)> set = {}) {
    info_.staticProperties.push_back({std::move(name), std::move(get), std::move(set)});
    return *this;
  }
  // A class-wide variable of a value kind, read and set by name.
  template <typename M>
  Type& StaticField(std::string name, M* variable) {
    using Traits = ValueTraits<M>;
    static_assert(Traits::kKind != FieldKind::kOther, "a class-wide field needs a value kind");
    return StaticProperty(
        std::move(name), [variable] { return Traits::To(*variable); },
        [variable](const Value& v) { *variable = Traits::From(v); });
  }
  Type& StaticMethod(std::string name, std::function<Value(std::span<const Value>)> fn,
                     std::vector<std::string> parameters = {}) {
    info_.staticMethods.push_back({std::move(name), std::move(fn), std::move(parameters)});
    return *this;
  }
  // One name of an enumeration, in declaration order.
  Type& EnumValue(std::string name, std::int64_t value) {
    info_.enumValues.push_back({std::move(name), value});
    return *this;
  }

  TypeInfo& Info() { return info_; }

 private:
  TypeInfo& info_;
};

// Facts about a described type that only a higher layer can work out; that layer specialises this.
template <typename T, typename = void>
struct TypeFacts {
  static constexpr std::uint8_t kPerFrameCallbacks = 0xFF;
};

namespace detail {
template <typename T>
TypeInfo MakeTypeInfo();
}

// The description of T, made on first use.
template <typename T>
const TypeInfo& TypeOf() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    static TypeInfo made = detail::MakeTypeInfo<T>();
    TypeRegistry::Add(made);
    return made;
  }();
  return info;
}

template <>
const TypeInfo& TypeOf<Object>();

namespace detail {
template <typename T>
TypeInfo MakeTypeInfo() {
  TypeInfo info;
  info.name = std::string(T::kTypeName);
  info.cppType = &typeid(T);
  info.perFrameCallbacks = TypeFacts<T>::kPerFrameCallbacks;
  if constexpr (!std::is_same_v<typename T::TypeBase, T>) info.base = &TypeOf<typename T::TypeBase>();
  if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
  }
  if constexpr (requires(Type<T> & t) { T::Describe(t); }) {
    Type<T> type(info);
    T::Describe(type);
  }
  return info;
}
}  // namespace detail

}  // namespace platform

// In the class body of an object type: its base and registered name.
#define HRX_OBJECT(Class, Base, NameText)                                                      \
 public:                                                                                       \
  using TypeBase = Base;                                                                       \
  static constexpr std::string_view kTypeName = NameText;                                      \
  const ::platform::TypeInfo& GetType() const override { return ::platform::TypeOf<Class>(); } \
                                                                                               \
 private:

// In the source file of a described type: registers its name when the library loads.
#define HRX_REGISTER(Class) \
  [[maybe_unused]] static const ::platform::TypeInfo& hrx_registered_##Class = ::platform::TypeOf<Class>()

// A plain (non-object) described type: HRX_DESCRIBED(Class, "namespace::Name") in its body.
#define HRX_DESCRIBED(Class, NameText)                    \
 public:                                                  \
  using TypeBase = Class;                                 \
  static constexpr std::string_view kTypeName = NameText; \
                                                          \
 private:
