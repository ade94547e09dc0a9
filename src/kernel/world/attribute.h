// The bag of typed properties that one world-model object carries. An attribute owns one property group, registers
// its properties there by id, hands them out by id, converts any property to and from a plain list of floats,
// copies, resets and combines properties, and routes every change of its reporting properties to onChanageFun.
// Conditions and damage rules read and write properties only as float lists, so one path serves every value type:
// bool travels as 1 or 0, vectors by component, text as a single 0. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/data_manager.h"
#include "kernel/world/property_group.h"

namespace GameEngine {

// The properties' callbacks are bound to the attribute; the group drops them when it lets its properties go, so a
// property that outlives its attribute reports to nobody.
class Attribute : public AllocatedObject {
 public:
  using Floats = std::vector<float>;

  static constexpr std::int32_t ID_Id = -1;
  static constexpr std::int32_t ID_DataId = -2;
  static constexpr std::int32_t ID_OwnerId = -3;
  static constexpr float FloatRatio = 10000.0f;

  explicit Attribute(std::shared_ptr<Data> data = nullptr);
  ~Attribute() override;
  Attribute(const Attribute&) = delete;
  Attribute& operator=(const Attribute&) = delete;

  const std::shared_ptr<Data>& getData() const { return mData; }
  // Also sets "DataId" to the record's id; the change is not reported.
  void setData(std::shared_ptr<Data> data);
  PropertyGroup* getPropertyGroup() const { return mPropertyGroup.get(); }
  PropertyGroup::List* getPropertyList() const { return mPropertyGroup ? mPropertyGroup->getPropertyList() : nullptr; }

  // Registers a reporting, recoverable, net property; none, after a report, when the id is taken.
  template <typename T>
  std::shared_ptr<Property<T>> addProperty(std::int32_t id, const std::string& name, T deault) {
    return mPropertyGroup->addProperty<T>(id, name, std::move(deault), mFunc, nullptr, nullptr, true, true, false);
  }

  virtual PropertyBase* getProperty(std::int32_t id) const {
    return mPropertyGroup ? mPropertyGroup->getProperty(id) : nullptr;
  }
  // The property as a Property<T>; none when it is absent or holds another value type. Looked up in the group
  // itself, as the typed setters do.
  template <typename T>
  Property<T>* getProperty(std::int32_t id) const {
    PropertyBase* p = mPropertyGroup ? mPropertyGroup->getProperty(id) : nullptr;
    return p && p->holds<T>() ? static_cast<Property<T>*>(p) : nullptr;
  }
  // `p` receives the property; false, with `vals` as it was, when there is none.
  virtual bool getProperty(std::int32_t id, Floats& vals, PropertyBase*& p, bool isInit) const;
  // Empties `vals`, then fills it from the property, which is returned (none when absent).
  virtual PropertyBase* getPropertyValue(std::int32_t id, Floats& vals, bool isInit) const;
  // The property's value as floats; false, with `vals` empty, for a value type without a float form.
  virtual bool getPropertyValue(Floats& vals, const PropertyBase* p, bool isInit) const;

  template <typename T>
  void setProperty(std::int32_t id, T val, bool isInit = false, const std::any& data = {}) {
    if (PropertyBase* p = mPropertyGroup ? mPropertyGroup->getProperty(id) : nullptr) {
      setProperty<T>(p, std::move(val), isInit, data);
    }
  }
  // The typed set: the property's set hook may take the change over, then the property's own set.
  template <typename T>
  [[gnu::always_inline]] void setProperty(PropertyBase* p, T val, bool isInit = false, const std::any& data = {}) {
    if (!p->holds<T>()) {
      reportWrongType(*p);
      return;
    }
    auto& property = static_cast<Property<T>&>(*p);
    if (property.getSetFunc() && askSetHook(property, val, isInit, data)) val = property.get(isInit);
    property.set(std::move(val), isInit);
  }
  // Writes the float list into the property; nothing for an absent id.
  virtual void setProperty(std::int32_t id, const Floats& vals, bool isInit = false, const std::any& data = {});
  void setPropertyValue(PropertyBase* p, const Floats& vals, bool isInit = false, const std::any& data = {});

  // Told of every change of a property registered with this attribute's change callback.
  virtual void onChanageFun(PropertyBase& p) {}
  // Every property back to its initial value; no callback.
  virtual void reset();
  // Takes over the values of `attr`'s properties with ids in (start, end), or every id from 0 with end 0.
  virtual void copy(const Attribute& attr, std::int32_t start, std::int32_t end);
  virtual void update(float timeElapsed) {}

  // p1's current values combined with p2's, index by index, into `vals`; the properties do not change.
  void plus(const PropertyBase* p1, const PropertyBase* p2, Floats& vals);
  void subtract(const PropertyBase* p1, const PropertyBase* p2, Floats& vals);
  void multiply(const PropertyBase* p1, const PropertyBase* p2, Floats& vals);
  void division(const PropertyBase* p1, const PropertyBase* p2, Floats& vals);

  // Drops the data record and resets every property.
  void free() override;
  // Frees when needed, then destroys the group and every property.
  void destroy() override;

 protected:
  std::shared_ptr<Data> mData;
  std::shared_ptr<PropertyGroup> mPropertyGroup;
  std::shared_ptr<Property<std::uint64_t>> mId;
  std::shared_ptr<Property<std::uint32_t>> mDataId;
  std::shared_ptr<Property<std::uint64_t>> mOwnerId;
  PropertyBase::OnChangeFunc mFunc;
  Floats mPropertyValues;

 private:
  bool _getPropertyBaseValue(Floats& vals, const PropertyBase& p, bool isInit) const;
  bool _getPropertyArrayValue(Floats& vals, const PropertyBase& p, bool isInit) const;
  void _setPropertyBaseValue(PropertyBase& p, const Floats& vals, bool isInit, const std::any& data);
  void _setPropertyArrayValue(PropertyBase& p, const Floats& vals, bool isInit, const std::any& data);
  bool _isCanCalc(const PropertyBase* p1, const PropertyBase* p2, Floats& vals);
  static void reportWrongType(const PropertyBase& p);
  // Kept out of line: most properties have no hook, and the plain path stays small enough to inline.
  template <typename T>
  [[gnu::noinline]] static bool askSetHook(const Property<T>& property, const T& val, bool isInit,
                                           const std::any& data) {
    return property.getSetFunc()(val, isInit, data);
  }
};

}  // namespace GameEngine
