// The base of everything the scene and the asset store own, and the handles through which everyone else names it.
//
// An object takes a slot in the object table when it is made. Destroying it marks it at once: its generation moves
// on, so every Handle to it turns false, while its memory stays valid until the end of the frame for the callback
// that may still be running on it. Objects are made, followed and destroyed on the main thread only.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/error.h"
#include "platform/core/lifetime.h"

namespace platform {

struct TypeInfo;

// Slot and generation of an object; slot 0 names nothing.
struct ObjectId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return slot != 0; }
  friend auto operator<=>(const ObjectId&, const ObjectId&) = default;
};

class Object : public Lifetime {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() override;

  ObjectId Id() const { return id_; }
  const std::string& Name() const;
  void SetName(std::string name);
  // True from the moment the object is destroyed, even while its memory is still there. For an object, expiring
  // its lifetime is being destroyed.
  bool IsDestroyed() const { return !IsAlive(); }
  virtual const TypeInfo& GetType() const;

  // The live object of an id, or null.
  static Object* Resolve(ObjectId id);
  // Number of objects in the table, live or waiting to be freed.
  static std::size_t LiveCount();

 protected:
  // Turns every handle false; the owner frees the memory later.
  void MarkDestroyed();

 private:
  friend struct SceneAccess;

  // An object is three words (its type, its lifetime token and its id) so that the fields of a small behaviour share
  // a cache line with them: the frame loop reads one line of each of many behaviours every frame. The name is kept
  // by the object table, beside the slot.
  ObjectId id_;
};

namespace detail {
// The object table as handles read it: by slot, the slot's generation and its object. A slot whose object is gone
// has moved on to a generation that no handle holds, and slot 0 is at a generation that the empty id does not have,
// so a matching generation always names a live object. Generations are kept apart from the addresses so that the
// test a handle makes reads four bytes a slot.
struct ObjectTableView {
  const std::uint32_t* generations = nullptr;
  Object* const* objects = nullptr;
  std::uint32_t size = 0;
};
extern ObjectTableView g_objectTable;

inline bool IsCurrent(ObjectId id) {
  return id.slot < g_objectTable.size && g_objectTable.generations[id.slot] == id.generation;
}
inline Object* ResolveFast(ObjectId id) { return IsCurrent(id) ? g_objectTable.objects[id.slot] : nullptr; }
[[noreturn]] void ThrowMissing(ObjectId id, const char* type);
}  // namespace detail

inline Object* Object::Resolve(ObjectId id) { return detail::ResolveFast(id); }

// Names an object by slot and generation, and keeps its address. False once the object is destroyed; following a
// false handle raises MissingObject.
//
// The address is followed only while the slot is still at the handle's generation, so a handle never reads the memory
// of a destroyed object. Keeping the address in the handle lets the object be read while the generation is checked
// rather than after the slot was read: 16 bytes a handle instead of 8, for one dependent load instead of two.
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {
    if (object && !object->IsDestroyed()) {
      object_ = const_cast<Object*>(static_cast<const Object*>(object));
      id_ = object->Id();
    }
  }
  Handle(T& object) : Handle(&object) {}
  template <typename U>
  requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : object_(other.object_), id_(other.id_) {}

  // From an id whose object is known to be a T (or nothing).
  static Handle FromId(ObjectId id) {
    Handle h;
    h.object_ = detail::ResolveFast(id);
    h.id_ = id;
    return h;
  }
  // A handle of another type to the same object when it is one; otherwise an empty handle.
  template <typename U>
  Handle<U> As() const {
    if (auto* object = dynamic_cast<U*>(Get())) return Handle<U>(object);
    return {};
  }

  ObjectId Id() const { return id_; }
  // The object, or null once it is gone.
  T* Get() const { return Live() ? static_cast<T*>(object_) : nullptr; }
  explicit operator bool() const { return Live(); }
  bool IsAlive() const { return Live(); }
  T& operator*() const { return *Follow(); }
  T* operator->() const { return Follow(); }
  void Reset() {
    object_ = nullptr;
    id_ = {};
  }

  friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return !a; }

 private:
  template <typename U>
  friend class Handle;

  bool Live() const { return detail::IsCurrent(id_); }
  T* Follow() const {
    if (!Live()) [[unlikely]]
      detail::ThrowMissing(id_, typeid(T).name());
    return static_cast<T*>(object_);
  }

  Object* object_ = nullptr;
  ObjectId id_;
};

// True when the pointer names a live object: the engine's test for "absent" (null or already destroyed).
inline bool IsAlive(const Object* object) { return object && !object->IsDestroyed(); }

}  // namespace platform
