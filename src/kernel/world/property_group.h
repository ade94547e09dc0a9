// The properties of one attribute, keyed by id. The group makes its properties, hands them out by id and destroys
// them when they are removed or the group is freed; its dictionary comes from the kernel's pool of dictionaries.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/exception.h"
#include "kernel/pool_util.h"
#include "kernel/world/property.h"

namespace GameEngine {

class Attribute;

class PropertyGroup : public AllocatedObject {
 public:
  using List = DictPool<std::int32_t, std::shared_ptr<PropertyBase>>::Dict;

  explicit PropertyGroup(Attribute* attr);
  ~PropertyGroup() override;
  PropertyGroup(const PropertyGroup&) = delete;
  PropertyGroup& operator=(const PropertyGroup&) = delete;

  // A new property with all three values `deault`, writable; none, after a report, when the id is taken.
  template <typename T>
  std::shared_ptr<Property<T>> addProperty(std::int32_t id, const std::string& name, T deault,
                                           PropertyBase::OnChangeFunc changeF = nullptr,
                                           typename Property<T>::OnSetFunc setF = nullptr,
                                           typename Property<T>::OnGetFunc getF = nullptr, bool isRecover = false,
                                           bool isNet = false, bool isDB = false) {
    if (mList->Contains(id)) {
      reportDuplicate(id, name);
      return nullptr;
    }
    auto property = std::make_shared<Property<T>>(this, id, name, std::move(deault), std::move(changeF),
                                                  std::move(setF), std::move(getF), isRecover, isNet, isDB);
    enter(id, property);
    return property;
  }

  PropertyBase* getProperty(std::int32_t id) const {
    const std::size_t slot = static_cast<std::size_t>(static_cast<std::int64_t>(id) + kIndexOffset);
    if (slot < mIndex.size()) return mIndex[slot];
    return findSlow(id);
  }
  // Destroys the property and takes it out; nothing for an absent id.
  void removeProperty(std::int32_t id);
  void removeAllProperty();
  Attribute* getAttribute() const { return mAttribute; }
  // The dictionary itself; empty after destroy.
  List* getPropertyList() const { return mList; }

  // Destroys every property; the group keeps its (empty) dictionary.
  void free() override;
  // Destroys every property and gives the dictionary back to the pool.
  void destroy() override;

 private:
  // Ids from -3 up to a few hundred are looked up in a flat table beside the dictionary.
  static constexpr std::int64_t kIndexOffset = 3;
  static constexpr std::int64_t kIndexedIds = 512;

  void enter(std::int32_t id, std::shared_ptr<PropertyBase> property);
  void forget(std::int32_t id);
  PropertyBase* findSlow(std::int32_t id) const;
  void reportDuplicate(std::int32_t id, const std::string& name) const;

  List* mList;
  Attribute* mAttribute;  // the owner
  std::vector<PropertyBase*> mIndex;
};

}  // namespace GameEngine
