// Typed properties of the world model: one numbered value of an object (hit points, owner id, position, name) with
// its initial, last and current copies, a write lock, a recover mark, net and db marks, and a change callback. Each
// property lives in a property group, which owns it; attributes are built from such groups. Main thread.
//
// Value types: numbers, bool, the UTF-16 code unit, vectors, colour and quaternion are held by value; text is a
// std::string value; arrays are shared (PropertyArray), so an array changed in place is changed for every holder.
#pragma once

#include <any>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "kernel/allocated_object.h"
#include "platform/core/event.h"
#include "platform/math/math.h"

namespace GameEngine {

class PropertyGroup;

enum ObjectType : std::int32_t {
  OT_Null = 0,
  OT_Byte = 1,
  OT_Char = 2,
  OT_Bool = 3,
  OT_Short = 4,
  OT_UShort = 5,
  OT_Int = 6,
  OT_UInt = 7,
  OT_Long = 8,
  OT_ULong = 9,
  OT_String = 10,
  OT_Float = 11,
  OT_Double = 12,
  OT_Vector2 = 13,
  OT_Vector3 = 14,
  OT_Vector4 = 15,
  OT_Color = 16,
  OT_Quaternion = 17,
  OT_Matrix3 = 18,
  OT_Matrix4 = 19,
};

enum ContainerType : std::int32_t { CT_Null = 0, CT_Array = 1, CT_List = 2 };

struct TypeInfo {
  ContainerType container = CT_Null;
  ObjectType type = OT_Null;
  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

// An array value of a property, shared by reference.
template <typename E>
using PropertyArray = std::shared_ptr<std::vector<E>>;

// Describes the value type of a property. Two descriptors are equal exactly when they describe the same type.
struct PropertyType {
  std::type_index type;
  std::string name;                       // printable, for messages
  ObjectType code = OT_Null;              // OT_Null for arrays and types without a code
  bool isArray = false;
  bool isValue = false;                   // a plain value: neither text nor array
  const PropertyType* element = nullptr;  // arrays: the element type

  friend bool operator==(const PropertyType& a, const PropertyType& b) { return a.type == b.type; }
};

namespace detail {
template <typename T>
struct PropertyTraits {
  static constexpr ObjectType code = OT_Null;
  static constexpr bool isArray = false;
  static constexpr bool isValue = true;
};
#define HRX_PROPERTY_CODE(T, CODE)             \
  template <>                                  \
  struct PropertyTraits<T> {                   \
    static constexpr ObjectType code = CODE;   \
    static constexpr bool isArray = false;     \
    static constexpr bool isValue = true;      \
  };
HRX_PROPERTY_CODE(std::uint8_t, OT_Byte)
HRX_PROPERTY_CODE(char16_t, OT_Char)
HRX_PROPERTY_CODE(bool, OT_Bool)
HRX_PROPERTY_CODE(std::int16_t, OT_Short)
HRX_PROPERTY_CODE(std::uint16_t, OT_UShort)
HRX_PROPERTY_CODE(std::int32_t, OT_Int)
HRX_PROPERTY_CODE(std::uint32_t, OT_UInt)
HRX_PROPERTY_CODE(std::int64_t, OT_Long)
HRX_PROPERTY_CODE(std::uint64_t, OT_ULong)
HRX_PROPERTY_CODE(float, OT_Float)
HRX_PROPERTY_CODE(double, OT_Double)
HRX_PROPERTY_CODE(platform::Vector2, OT_Vector2)
HRX_PROPERTY_CODE(platform::Vector3, OT_Vector3)
HRX_PROPERTY_CODE(platform::Vector4, OT_Vector4)
HRX_PROPERTY_CODE(platform::Color, OT_Color)
HRX_PROPERTY_CODE(platform::Quaternion, OT_Quaternion)
#undef HRX_PROPERTY_CODE
template <>
struct PropertyTraits<std::string> {
  static constexpr ObjectType code = OT_String;
  static constexpr bool isArray = false;
  static constexpr bool isValue = false;
};
template <typename E>
struct PropertyTraits<PropertyArray<E>> {
  static constexpr ObjectType code = OT_Null;
  static constexpr bool isArray = true;
  static constexpr bool isValue = false;
  using Element = E;
};

// One address per value type, known without initialising anything.
template <typename T>
inline constexpr char kTypeKey = 0;

// The printable name of a value type.
std::string PropertyTypeName(ObjectType code, const std::type_info& type);
}  // namespace detail

// The descriptor of T, one per type.
template <typename T>
const PropertyType& TypeOf() {
  using Traits = detail::PropertyTraits<T>;
  static const PropertyType type = [] {
    PropertyType made{std::type_index(typeid(T)), detail::PropertyTypeName(Traits::code, typeid(T)), Traits::code,
                      Traits::isArray, Traits::isValue, nullptr};
    if constexpr (Traits::isArray) {
      made.element = &TypeOf<typename Traits::Element>();
      made.name = made.element->name + "[]";
    }
    return made;
  }();
  return type;
}

// How `set` decides that a new value equals the stored one.
template <typename T>
bool PropertyValueEqual(const T& a, const T& b) {
  return a == b;
}
inline bool PropertyValueEqual(const float& a, const float& b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool PropertyValueEqual(const double& a, const double& b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool PropertyValueEqual(const platform::Color& a, const platform::Color& b) {
  return PropertyValueEqual(a.r, b.r) && PropertyValueEqual(a.g, b.g) && PropertyValueEqual(a.b, b.b) &&
         PropertyValueEqual(a.a, b.a);
}
inline bool PropertyValueEqual(const platform::Quaternion& a, const platform::Quaternion& b) {
  return PropertyValueEqual(a.x, b.x) && PropertyValueEqual(a.y, b.y) && PropertyValueEqual(a.z, b.z) &&
         PropertyValueEqual(a.w, b.w);
}
// Vectors compare by plain float comparison: a NaN component never equals. Arrays compare by identity.

class PropertyBase : public AllocatedObject {
 public:
  using OnChangeFunc = platform::Delegate<void(PropertyBase& property)>;

  PropertyBase(PropertyGroup* parent, std::int32_t id, std::string name, bool isRecover, bool isNet, bool isDB);

  // The initial (isInit) or current value, type-erased.
  virtual std::any getValue(bool isInit) const = 0;
  // Current and last value return to the initial value; no callback.
  virtual void reset() = 0;
  // Takes the three values of a property of the same value type; nothing for another type.
  virtual void copy(const PropertyBase* other) = 0;

  PropertyGroup* getParent() const { return mParent; }
  std::int32_t getId() const { return mId; }
  const std::string& getName() const { return mName; }
  const PropertyType* getType() const { return mType; }
  bool isRecover() const { return mIsRecover; }
  bool isNet() const { return mIsNet; }
  bool isDB() const { return mIsDB; }
  bool isWrite() const { return mIsWrite; }
  void setWrite(bool val) { mIsWrite = val; }
  const std::any& getData() const { return mData; }
  void setData(std::any data) { mData = std::move(data); }

  // A constant key per type answers at once; a key or descriptor made in another library compares by type.
  template <typename T>
  bool holds() const {
    if (mTypeKey == &detail::kTypeKey<T>) [[likely]] return true;
    return holdsSlow<T>();
  }

  // Type codes and conversions.
  static ObjectType convertToType(const PropertyType* t);
  static const PropertyType* convertToSystemType(ObjectType t);
  static TypeInfo convertToTypeInfo(const PropertyBase& pro);
  static bool isFloatArray(const PropertyType* t);
  // True for every value type and every array type; false for text.
  bool isNumeric() const;

  // The comparison operators over the current values of two properties of one value type (either may be none); an
  // unsupported type is reported and compares false.
  static bool Equal(const PropertyBase* a, const PropertyBase* b);
  static bool NotEqual(const PropertyBase* a, const PropertyBase* b) { return !Equal(a, b); }
  static bool Less(const PropertyBase* a, const PropertyBase* b);
  static bool Greater(const PropertyBase* a, const PropertyBase* b);

 protected:
  friend class PropertyGroup;  // lets its properties go
  // Drops the parent and every callback and hook: the owner they were bound to is going.
  virtual void release() {
    mParent = nullptr;
    mOnChangeFunc = nullptr;
  }

  bool sameType(const PropertyType& other) const;
  template <typename T>
  [[gnu::noinline]] bool holdsSlow() const {
    return sameType(TypeOf<T>());
  }

  PropertyGroup* mParent;  // the group that holds this property; not owned
  std::int32_t mId;
  std::string mName;  // for messages only
  const PropertyType* mType = nullptr;
  const void* mTypeKey = nullptr;  // &detail::kTypeKey<T>
  bool mIsNet;
  bool mIsDB;
  bool mIsRecover;
  bool mIsWrite = true;
  std::any mData;
  OnChangeFunc mOnChangeFunc;
};

template <typename T>
class Property : public PropertyBase {
 public:
  using OnSetFunc = platform::Delegate<bool(T val, bool isInit, const std::any& data)>;
  using OnGetFunc = platform::Delegate<T(bool isInit)>;

  Property(PropertyGroup* parent, std::int32_t id, std::string name, T deault, OnChangeFunc changeF = nullptr,
           OnSetFunc setF = nullptr, OnGetFunc getF = nullptr, bool isRecover = false, bool isNet = false,
           bool isDB = false)
      : PropertyBase(parent, id, std::move(name), isRecover, isNet, isDB),
        mValueInit(deault),
        mValueLast(deault),
        mValue(std::move(deault)),
        mOnSetFunc(std::move(setF)),
        mOnGetFunc(std::move(getF)) {
    mType = &TypeOf<T>();
    mTypeKey = &detail::kTypeKey<T>;
    mOnChangeFunc = std::move(changeF);
  }

  const T& get(bool isInit) const { return isInit ? mValueInit : mValue; }

  // Stores `val` unless write-locked or equal to the reference value (the initial one for isInit). A non-initial
  // change calls the change callback once the new value is in place; an initial one also becomes the initial value.
  bool set(T val, bool isInit) {
    if (!mIsWrite) return false;
    if (PropertyValueEqual(isInit ? mValueInit : mValue, val)) return false;
    mValueLast = mValue;
    mValue = std::move(val);
    if (isInit) {
      mValueInit = mValue;
    } else {
      mOnChangeFunc(*this);  // an empty callback does nothing
    }
    return true;
  }

  std::any getValue(bool isInit) const override { return get(isInit); }
  // Stores the current value and nothing else: no lock, no comparison, no callback.
  void setValueIntenal(T val) { mValue = std::move(val); }
  const T& getLast(bool isInit = false) const { return mValueLast; }
  const OnSetFunc& getSetFunc() const { return mOnSetFunc; }
  const OnGetFunc& getGetFunc() const { return mOnGetFunc; }

  void recover() {
    if (mIsRecover) set(mValueInit, false);
  }
  void reset() override {
    mValueLast = mValueInit;
    mValue = mValueInit;
  }
  void copy(const PropertyBase* other) override {
    if (!other || !other->holds<T>()) return;
    const auto& from = static_cast<const Property<T>&>(*other);
    mValueInit = from.mValueInit;
    mValue = from.mValue;
    mValueLast = from.mValueLast;
  }

 protected:
  void release() override {
    PropertyBase::release();
    mOnSetFunc = nullptr;
    mOnGetFunc = nullptr;
  }

 private:
  T mValueInit;
  T mValueLast;
  T mValue;
  OnSetFunc mOnSetFunc;
  OnGetFunc mOnGetFunc;
};

// One extra property of an item: an id with a level and optional extra values.
struct AdditiveProperty {
  std::int32_t index = 0;
  std::uint32_t id = 0;
  std::uint8_t level = 0;
  PropertyArray<float> extra;
};

}  // namespace GameEngine
