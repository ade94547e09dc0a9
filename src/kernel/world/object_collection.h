// The world-model objects of one type name, by id, walked in the order they were registered. A look-up reads one
// open-addressed table whose slots hold the id and the object side by side, so a hit usually costs a single cache
// line; the walk goes over a dense list in registration order. Main thread, under the object manager's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace GameEngine {

class BaseObject;

class ObjectCollection {
 public:
  // One registered object; `for (const auto& [id, object] : collection)` walks them.
  struct Entry {
    std::uint64_t id = 0;
    std::shared_ptr<BaseObject> object;  // empty for an entry taken out and not yet compacted away
  };

  // Visits the present entries in registration order. Adding while walking may compact the list: the walk then
  // stays inside it and visits no entry twice, but may miss some.
  class Iterator {
   public:
    Iterator(const ObjectCollection* owner, std::size_t at) : mOwner(owner), mAt(at) { skipHoles(); }
    const Entry& operator*() const { return mOwner->mEntries[mAt]; }
    const Entry* operator->() const { return &mOwner->mEntries[mAt]; }
    Iterator& operator++() {
      ++mAt;
      skipHoles();
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      const bool aEnd = a.atEnd();
      return aEnd == b.atEnd() && (aEnd || a.mAt == b.mAt);
    }

   private:
    bool atEnd() const { return mAt >= mOwner->mEntries.size(); }
    void skipHoles() {
      while (!atEnd() && !mOwner->mEntries[mAt].object) ++mAt;
    }

    const ObjectCollection* mOwner;
    std::size_t mAt;
  };

  ObjectCollection() = default;
  ObjectCollection(ObjectCollection&&) noexcept = default;
  ObjectCollection& operator=(ObjectCollection&&) noexcept = default;
  ObjectCollection(const ObjectCollection&) = delete;
  ObjectCollection& operator=(const ObjectCollection&) = delete;

  std::size_t size() const { return mCount; }
  bool empty() const { return mCount == 0; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, mEntries.size()); }

  // The object under `id`, or none.
  BaseObject* Get(std::uint64_t id) const {
    if (mSlots.empty()) return nullptr;
    for (std::size_t at = home(id);; at = (at + 1) & mMask) {
      const Slot& slot = mSlots[at];
      if (!slot.object) return nullptr;
      if (slot.id == id) return slot.object;
    }
  }
  // The shared object under `id`, or none; the pointer holds until the next Add, or until that id is erased.
  const std::shared_ptr<BaseObject>* Find(std::uint64_t id) const;
  bool Contains(std::uint64_t id) const { return Get(id) != nullptr; }
  // Registers a present object under a new id; an id already present raises DuplicateKey, an empty object
  // MissingObject, and the collection stays as it was.
  void Add(std::uint64_t id, std::shared_ptr<BaseObject> object);
  // Takes the id out; false when it was not there.
  bool Erase(std::uint64_t id);
  void Clear();

 private:
  struct Slot {
    std::uint64_t id = 0;
    BaseObject* object = nullptr;  // none: the slot is free
    std::uint32_t entry = 0;       // its place in mEntries
  };

  // Fibonacci hashing spreads consecutive ids, the usual case, over the whole table.
  std::size_t home(std::uint64_t id) const {
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> mShift);
  }
  std::size_t slotOf(std::uint64_t id) const;  // the slot holding `id`; mSlots.size() when absent
  void place(std::uint64_t id, BaseObject* object, std::uint32_t entry);
  void rebuild(std::size_t capacity);
  void compact();

  std::vector<Entry> mEntries;  // registration order, with holes
  std::vector<Slot> mSlots;     // power-of-two length, at most three quarters full
  std::size_t mMask = 0;
  unsigned mShift = 64;
  std::size_t mCount = 0;
};

}  // namespace GameEngine
