#include "platform/scene/object.h"

#include <string>
#include <vector>

#include "platform/core/run_local.h"
#include "platform/reflect/type.h"

namespace platform {
namespace detail {

ObjectTableView g_objectTable;

namespace {

// Slot 0 stays empty so that a zero id names nothing.
struct ObjectTable {
  std::vector<ObjectSlot> slots{ObjectSlot{nullptr, 0, 0}};
  std::uint32_t freeHead = 0;
  std::size_t live = 0;

  void Publish() {
    g_objectTable.slots = slots.data();
    g_objectTable.size = static_cast<std::uint32_t>(slots.size());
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
  if (table.freeHead != 0) {
    slot = table.freeHead;
    table.freeHead = table.slots[slot].nextFree;
  } else {
    slot = static_cast<std::uint32_t>(table.slots.size());
    table.slots.push_back({nullptr, 1, 0});
  }
  table.slots[slot].object = this;
  table.slots[slot].nextFree = 0;
  ++table.live;
  table.Publish();
  id_ = {slot, table.slots[slot].generation};
}

Object::~Object() {
  if (!detail::g_table.Exists()) return;
  auto& table = *detail::g_table;
  // An object of an earlier run may name a slot this run's table does not have.
  if (id_.slot >= table.slots.size()) return;
  auto& slot = table.slots[id_.slot];
  if (slot.object != this) return;
  slot.object = nullptr;
  if (slot.generation == id_.generation) ++slot.generation;
  slot.nextFree = table.freeHead;
  table.freeHead = id_.slot;
  --table.live;
}

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  Expire();
  if (!detail::g_table.Exists() || id_.slot >= detail::g_table->slots.size()) return;
  auto& slot = detail::g_table->slots[id_.slot];
  if (slot.object == this && slot.generation == id_.generation) ++slot.generation;
}

std::size_t Object::LiveCount() { return detail::g_table.Exists() ? detail::g_table->live : 0; }

const TypeInfo& Object::GetType() const { return TypeOf<Object>(); }

}  // namespace platform
