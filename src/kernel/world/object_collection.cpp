/*
 * Keeps two structures in step: a list in registration order and a hash table whose slots hold
 * indices into it. Erasing leaves a hole in the list but repairs the table at once, so a probe can
 * stop at the first free slot. Adding squeezes the list once enough holes outnumber the objects,
 * and must then rebuild the table because the indices have moved.
 */
#include "kernel/world/object_collection.h"

#include <bit>

#include "kernel/world/base_object.h"
#include "platform/core/error.h"

namespace GameEngine {

namespace {
constexpr std::size_t kLeastSlots = 16;
constexpr std::size_t kLeastHolesToCompact = 16;
}  // namespace

const std::shared_ptr<BaseObject>* ObjectCollection::Find(std::uint64_t id) const {
  const std::size_t at = slotOf(id);
  return at == mSlots.size() ? nullptr : &mEntries[mSlots[at].entry].object;
}

std::size_t ObjectCollection::slotOf(std::uint64_t id) const {
  // 0 equals mSlots.size() here, so it means absent; home must not run while mShift is 64.
  if (mSlots.empty()) return 0;
  for (std::size_t at = home(id);; at = (at + 1) & mMask) {
    const Slot& slot = mSlots[at];
    if (!slot.object) return mSlots.size();
    if (slot.id == id) return at;
  }
}

// Needs a free slot, or the probe never ends, and an id not yet in the table.
void ObjectCollection::place(std::uint64_t id, BaseObject* object, std::uint32_t entry) {
  std::size_t at = home(id);
  while (mSlots[at].object) at = (at + 1) & mMask;
  mSlots[at] = Slot{id, object, entry};
}

void ObjectCollection::rebuild(std::size_t capacity) {
  mSlots.assign(capacity, Slot{});
  mMask = capacity - 1;
  mShift = 64 - static_cast<unsigned>(std::countr_zero(capacity));
  for (std::size_t i = 0; i < mEntries.size(); ++i) {
    if (mEntries[i].object) place(mEntries[i].id, mEntries[i].object.get(), static_cast<std::uint32_t>(i));
  }
}

void ObjectCollection::compact() {
  std::size_t to = 0;
  for (std::size_t from = 0; from < mEntries.size(); ++from) {
    if (!mEntries[from].object) continue;
    if (from != to) mEntries[to] = std::move(mEntries[from]);
    ++to;
  }
  mEntries.resize(to);
}

void ObjectCollection::Add(std::uint64_t id, std::shared_ptr<BaseObject> object) {
  if (!object) throw platform::MissingObject("ObjectCollection: no object to register");
  if (Contains(id)) throw platform::DuplicateKey("ObjectCollection: id already registered");
  const std::size_t holes = mEntries.size() - mCount;
  const bool compacting = holes >= kLeastHolesToCompact && holes > mCount;
  if (compacting) compact();
  // 11 objects give 44 / 3 + 1 = 15 and fit 16 slots; a twelfth gives 17 and asks for 32.
  const std::size_t wanted = std::max(kLeastSlots, std::bit_ceil((mCount + 1) * 4 / 3 + 1));
  BaseObject* raw = object.get();
  mEntries.push_back(Entry{id, std::move(object)});
  ++mCount;
  if (compacting || wanted > mSlots.size()) {
    rebuild(std::max(wanted, mSlots.size()));
    return;
  }
  place(id, raw, static_cast<std::uint32_t>(mEntries.size() - 1));
}

bool ObjectCollection::Erase(std::uint64_t id) {
  std::size_t hole = slotOf(id);
  if (hole == mSlots.size()) return false;
  mEntries[mSlots[hole].entry] = Entry{};
  --mCount;
  // Linear probing without tombstones: later members of the run move back into the hole when their home allows.
  for (std::size_t at = (hole + 1) & mMask; mSlots[at].object; at = (at + 1) & mMask) {
    const std::size_t want = home(mSlots[at].id);
    // With the hole at 14 and `at` at 1 in 16 slots, home 13 may move back, while 15 and 0 must
    // stay.
    const bool reachable = hole <= at ? (want <= hole || want > at) : (want <= hole && want > at);
    if (!reachable) continue;
    mSlots[hole] = mSlots[at];
    hole = at;
  }
  mSlots[hole] = Slot{};
  if (mCount == 0) mEntries.clear();
  return true;
}

void ObjectCollection::Clear() {
  mEntries.clear();
  mSlots.clear();
  mMask = 0;
  mShift = 64;
  mCount = 0;
}

}  // namespace GameEngine
