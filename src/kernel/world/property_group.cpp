/*
 * Keeps an attribute's properties in a pooled dictionary that owns them, with a flat table of raw
 * pointers beside it for quick lookup of common ids. Both are changed together, so that the table
 * never outlives an entry. Properties are released before the group lets go, because outside
 * holders may keep them alive with a pointer to the group.
 */
#include "kernel/world/property_group.h"

namespace GameEngine {

namespace {
using Dicts = DictPool<std::int32_t, std::shared_ptr<PropertyBase>>;
}  // namespace

PropertyGroup::PropertyGroup(Attribute* attr) : mList(Dicts::Get()), mAttribute(attr) {}

PropertyGroup::~PropertyGroup() {
  // A group dropped without destroy still lets its properties go and gives its dictionary back.
  if (!mList) return;
  for (auto& [id, property] : *mList) property->release();
  Dicts::Release(mList);
}

void PropertyGroup::reportDuplicate(std::int32_t id, const std::string& name) const {
  GE_EXCEPT(ERR_DUPLICATE_ITEM, "Property with the name " + name + "[" + std::to_string(id) + "] already exists.",
            "PropertyGroup::addProperty");
}

void PropertyGroup::enter(std::int32_t id, std::shared_ptr<PropertyBase> property) {
  const std::int64_t slot = static_cast<std::int64_t>(id) + kIndexOffset;
  // The offset of 3 puts id -3 in slot 0 and id 508 in slot 511; ids -4 and 509 live in the
  // dictionary alone. Gaps opened by the resize are null, which reads as not registered.
  if (slot >= 0 && slot < kIndexedIds) {
    if (static_cast<std::size_t>(slot) >= mIndex.size()) mIndex.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    mIndex[static_cast<std::size_t>(slot)] = property.get();
  }
  mList->Add(id, std::move(property));
}

void PropertyGroup::forget(std::int32_t id) {
  const std::int64_t slot = static_cast<std::int64_t>(id) + kIndexOffset;
  if (slot >= 0 && static_cast<std::size_t>(slot) < mIndex.size()) mIndex[static_cast<std::size_t>(slot)] = nullptr;
  mList->Erase(id);
}

PropertyBase* PropertyGroup::findSlow(std::int32_t id) const {
  const std::int64_t slot = static_cast<std::int64_t>(id) + kIndexOffset;
  // Ids in the flat table's range that lie beyond its end are not registered.
  if (!mList || (slot >= 0 && slot < kIndexedIds)) return nullptr;
  const auto* entry = mList->Find(id);
  return entry ? entry->get() : nullptr;
}

void PropertyGroup::removeProperty(std::int32_t id) {
  if (!mList) return;
  auto* entry = mList->Find(id);
  if (!entry) return;
  // This copy keeps the property alive once forget erases the dictionary's entry, and lookups
  // already miss it while it is destroyed.
  std::shared_ptr<PropertyBase> property = *entry;
  forget(id);
  property->destroy();
  property->release();
}

void PropertyGroup::removeAllProperty() {
  if (!mList) return;
  for (auto& [id, property] : *mList) {
    property->destroy();
    property->release();
  }
  mList->Clear();
  mIndex.clear();
}

void PropertyGroup::free() {
  removeAllProperty();
  AllocatedObject::free();
}

void PropertyGroup::destroy() {
  AllocatedObject::destroy();
  if (mList) Dicts::Release(mList);
  // Null marks the group as destroyed; the destructor, lookups and removals check for it.
  mList = nullptr;
  mIndex.clear();
}

}  // namespace GameEngine
