/*
 * Keeps the process-wide table of described types and answers look-ups by name, on the registry
 * and on a single type. TypeOf builds a description and hands it to the registry, which stores its
 * address under its name and files it with the library that contains it. Registry calls that touch
 * the shared table take one mutex, while look-ups inside a type walk its chain of bases without a
 * lock. The comparison, search and text forms of Value and ValueMap are here as well.
 */
#include "platform/reflect/type.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/core/text_format.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::vector<TypeLibrary> libraries;
};

// Call with the registry's mutex held. The reference points into a vector, so it holds only until
// the next library is added. Addresses dladdr cannot place share one record with a null base and
// an empty file name.
TypeLibrary& LibraryRecord(Registry& registry, const void* address) {
  Dl_info info{};
  const void* base = nullptr;
  std::string file;
  if (::dladdr(address, &info) != 0) {
    base = info.dli_fbase;
    file = info.dli_fname ? info.dli_fname : "";
  }
  for (auto& library : registry.libraries) {
    if (library.base == base) return library;
  }
  registry.libraries.push_back({base, std::move(file), {}});
  return registry.libraries.back();
}

// Made on the first call, because types register from static initialisers in many source files,
// whose order across files is not fixed.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// Types are compared by address, not by name, and a type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

// The most derived type wins: a field that repeats a base field's name hides it. The pointer leads
// into the type's own vector, so fields must not be added once descriptions are in use.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& f : t->fields) {
      if (f.name == field) return &f;
    }
  }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const auto& m : t->methods) {
      if (m.name == method) return &m;
    }
  }
  return nullptr;
}

// The chain is gathered from derived to base and then walked backwards: for C over B over A it
// holds C, B, A and the fields come out as A, B, C. A hidden base field is listed too.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& f : (*it)->fields) out.push_back(&f);
  }
  return out;
}

// Only the address is kept, so the description must live as long as the process, as the statics in
// TypeOf do. Adding the same one again does nothing; another one under a taken name raises
// DuplicateKey.
void TypeRegistry::Add(const TypeInfo& type) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto [it, added] = registry.byName.emplace(type.name, &type);
  if (!added && it->second != &type) throw DuplicateKey("type name registered twice: " + type.name);
  if (added) LibraryRecord(registry, &type).types.push_back(&type);
}

std::vector<TypeLibrary> TypeRegistry::Libraries() {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  // Returns a copy made under the lock, so a caller can walk it while further libraries register
  // types.
  return registry.libraries;
}

const void* TypeRegistry::LibraryOf(const void* address) {
  Dl_info info{};
  return ::dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

const StaticPropertyInfo* TypeInfo::FindStaticProperty(std::string_view property) const {
  for (const auto& p : staticProperties) {
    if (p.name == property) return &p;
  }
  return nullptr;
}

const StaticMethodInfo* TypeInfo::FindStaticMethod(std::string_view method) const {
  for (const auto& m : staticMethods) {
    if (m.name == method) return &m;
  }
  return nullptr;
}

// An unknown name gives an empty optional rather than 0, since 0 can be a real enumeration value.
std::optional<std::int64_t> TypeInfo::FindEnumValue(std::string_view valueName) const {
  for (const auto& e : enumValues) {
    if (e.name == valueName) return e.value;
  }
  return std::nullopt;
}

// The separator that ends last decides: "A::B.C" has starts 3 and 5 and gives "C". A name without
// separators comes back whole. The view points into name and must not outlive it.
std::string_view TypeInfo::ShortName() const {
  std::string_view full = name;
  const auto colons = full.rfind("::");
  const auto dot = full.rfind('.');
  std::size_t start = 0;
  if (colons != std::string_view::npos) start = colons + 2;
  if (dot != std::string_view::npos && dot + 1 > start) start = dot + 1;
  return full.substr(start);
}

std::string TypeInfo::DottedName() const {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a pair of colons becomes a dot, and the extra step skips its second half; a single
    // colon is copied as it is.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.byName.find(name);
  return it == registry.byName.end() ? nullptr : it->second;
}

// The types come in name order, as the map keeps them, not in the order they registered.
std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<const TypeInfo*> out;
  for (const auto& [name, type] : registry.byName) out.push_back(type);
  return out;
}

// The root of object types, described by hand: its null base ends the chain walks above, and it
// has no fields, methods or creator. The outer static makes registration run once, even when
// threads arrive together.
template <>
const TypeInfo& TypeOf<Object>() {
  static const TypeInfo& info = []() -> const TypeInfo& {
    static TypeInfo made{"platform::Object", nullptr, {}, {}, {}};
    TypeRegistry::Add(made);
    return made;
  }();
  return info;
}

ValueList ValueObject::Call(std::span<const Value>) const { throw NotImplemented("this value cannot be called"); }

// Returns the first entry with the key, by a linear search; a map may hold a key twice, as nothing
// here prevents it.
const Value* ValueMap::Find(std::string_view key) const {
  for (const auto& [k, v] : entries) {
    if (k == key) return &v;
  }
  return nullptr;
}

// Order counts: the same keys and values in another order compare unequal.
bool operator==(const ValueMap& a, const ValueMap& b) { return a.entries == b.entries; }

Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;
// The kinds must match as well as the contents, so the whole number 1 does not equal the double
// 1.0.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

// A short text that cannot be read back: quotes inside a string are not escaped, lists and maps
// show only their size, and an object id leaves out its generation, so two ids of one slot look
// alike.
std::string Value::Describe() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "empty"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return FormatInt(i); }
    std::string operator()(double d) const { return FormatDouble(d); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const Vector2& v) const { return Format("({0}, {1})", v.x, v.y); }
    std::string operator()(const Vector3& v) const { return Format("({0}, {1}, {2})", v.x, v.y, v.z); }
    std::string operator()(const Vector4& v) const { return Format("({0}, {1}, {2}, {3})", v.x, v.y, v.z, v.w); }
    std::string operator()(const Quaternion& q) const { return Format("({0}, {1}, {2}, {3})", q.x, q.y, q.z, q.w); }
    std::string operator()(const Color& c) const { return Format("RGBA({0}, {1}, {2}, {3})", c.r, c.g, c.b, c.a); }
    std::string operator()(const ObjectId& id) const { return Format("object #{0}", id.slot); }
    std::string operator()(const ValueList& list) const { return Format("list of {0}", list.size()); }
    std::string operator()(const ValueMap& map) const { return Format("map of {0}", map.entries.size()); }
    std::string operator()(const ValueObjectRef& ref) const { return ref ? "script value" : "empty"; }
  };
  return std::visit(Visitor{}, v_);
}

}  // namespace platform
