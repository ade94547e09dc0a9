#include "platform/scene/object.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/no_destroy.h"
#include "platform/core/run_local.h"
#include "platform/reflect/type.h"
#include "platform/scene/component_count.h"

namespace platform {
namespace detail {

ObjectTableView g_objectTable;

namespace {

// The highest generation a slot of any run has reached. A new slot starts above it, so that a handle kept from an
// earlier run, whose table numbered its slots afresh, never matches a slot of this one.
std::uint32_t g_highestGeneration = 1;

std::uint32_t NextGeneration(std::uint32_t generation) {
  ++generation;
  g_highestGeneration = std::max(g_highestGeneration, generation);
  return generation;
}

// Slot 0 stays empty so that a zero id names nothing: its generation is never 0.
struct ObjectTable {
  std::vector<std::uint32_t> generations{1};
  std::vector<Object*> objects{nullptr};
  std::vector<std::uint32_t> free;                  // the last one freed is reused first
  std::vector<std::unique_ptr<std::string>> names;  // by slot, as far as the last named one
  std::size_t live = 0;

  void Publish() {
    g_objectTable.generations = generations.data();
    g_objectTable.objects = objects.data();
    g_objectTable.size = static_cast<std::uint32_t>(generations.size());
  }
  ~ObjectTable() { g_objectTable = {}; }
};

RunLocal<ObjectTable> g_table;

}  // namespace

void ThrowMissing(ObjectId id, const char* type) {
  throw MissingObject(std::string("object ") + type + " #" + std::to_string(id.slot) + " is gone");
}

}  // namespace detail

Object::Object() {
  auto& table = *detail::g_table;
  std::uint32_t slot;
  if (!table.free.empty()) {
    slot = table.free.back();
    table.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(table.generations.size());
    table.generations.push_back(detail::NextGeneration(detail::g_highestGeneration));
    table.objects.push_back(nullptr);
  }
  table.objects[slot] = this;
  ++table.live;
  table.Publish();
  id_ = ObjectId{slot, table.generations[slot]};
}

Object::~Object() {
  if (!detail::g_table.Exists()) return;
  auto& table = *detail::g_table;
  // An object of an earlier run may name a slot this run's table does not have.
  if (id_.slot >= table.objects.size() || table.objects[id_.slot] != this) return;
  table.objects[id_.slot] = nullptr;
  std::uint32_t& generation = table.generations[id_.slot];
  if (generation == id_.generation) generation = detail::NextGeneration(generation);
  if (id_.slot < table.names.size()) table.names[id_.slot].reset();
  table.free.push_back(id_.slot);
  --table.live;
}

void Object::MarkDestroyed() {
  if (IsDestroyed()) return;
  Expire();
  ++detail::g_activityChanges;
  if (!detail::g_table.Exists()) return;
  auto& table = *detail::g_table;
  if (id_.slot >= table.objects.size() || table.objects[id_.slot] != this) return;
  std::uint32_t& generation = table.generations[id_.slot];
  if (generation == id_.generation) generation = detail::NextGeneration(generation);
}

namespace {

// The place of an object's name in this run's table; null for an object of another run, or (unless `make`) for one
// that never had a name.
std::unique_ptr<std::string>* NamePlace(const Object& object, bool make) {
  if (!detail::g_table.Exists()) return nullptr;
  auto& table = *detail::g_table;
  const std::uint32_t slot = object.Id().slot;
  if (slot >= table.objects.size() || table.objects[slot] != &object) return nullptr;
  if (slot >= table.names.size()) {
    if (!make) return nullptr;
    table.names.resize(std::size_t{slot} + 1);
  }
  return &table.names[slot];
}

}  // namespace

const std::string& Object::Name() const {
  static NoDestroy<std::string> none;
  const auto* place = NamePlace(*this, false);
  return place && *place ? **place : none.Get();
}

void Object::SetName(std::string name) {
  auto* place = NamePlace(*this, !name.empty());
  if (!place) return;
  if (name.empty()) {
    place->reset();
  } else if (*place) {
    **place = std::move(name);
  } else {
    *place = std::make_unique<std::string>(std::move(name));
  }
}

std::size_t Object::LiveCount() { return detail::g_table.Exists() ? detail::g_table->live : 0; }

const TypeInfo& Object::GetType() const { return TypeOf<Object>(); }

}  // namespace platform
