/*
 * Reads, writes and combines typed properties by way of flat lists of floats. VisitCode turns a
 * property's runtime type code into a C++ type, and the value and array converters use that type
 * to cast the PropertyBase and pack or unpack it. Arithmetic packs both operands the same way and
 * keeps the second in the member mPropertyValues, so calculations on one Attribute must not
 * overlap. The constructor builds the property group, free() drops the record and resets the
 * values, and destroy() also gives up the group.
 */
#include "kernel/world/attribute.h"

#include <algorithm>
#include <type_traits>

#include "platform/core/numbers.h"

namespace GameEngine {

namespace {

// Carries a type as an empty value, so a generic lambda can take it as an argument and recover the
// type from decltype(tag).
template <typename T>
struct Tag {
  using Type = T;
};

// Calls f(Tag<T>{}) with the value type of `code`; false for a code without one.
template <typename F>
bool VisitCode(ObjectType code, F&& f) {
  // f is instantiated for every type listed, so callers branch with if constexpr. They also cast
  // to Property<T> unchecked on the strength of this table: a code paired with the wrong type
  // would make that cast undefined behaviour.
  switch (code) {
    case OT_Byte: f(Tag<std::uint8_t>{}); return true;
    case OT_Char: f(Tag<char16_t>{}); return true;
    case OT_Bool: f(Tag<bool>{}); return true;
    case OT_Short: f(Tag<std::int16_t>{}); return true;
    case OT_UShort: f(Tag<std::uint16_t>{}); return true;
    case OT_Int: f(Tag<std::int32_t>{}); return true;
    case OT_UInt: f(Tag<std::uint32_t>{}); return true;
    case OT_Long: f(Tag<std::int64_t>{}); return true;
    case OT_ULong: f(Tag<std::uint64_t>{}); return true;
    case OT_String: f(Tag<std::string>{}); return true;
    case OT_Float: f(Tag<float>{}); return true;
    case OT_Double: f(Tag<double>{}); return true;
    case OT_Vector2: f(Tag<platform::Vector2>{}); return true;
    case OT_Vector3: f(Tag<platform::Vector3>{}); return true;
    case OT_Vector4: f(Tag<platform::Vector4>{}); return true;
    case OT_Color: f(Tag<platform::Color>{}); return true;
    case OT_Quaternion: f(Tag<platform::Quaternion>{}); return true;
    default: return false;
  }
}

// bool is arithmetic in C++ and is taken out here, while char16_t remains and is treated as a
// number.
template <typename T>
constexpr bool kIsNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// Truncates toward zero; a negative value for an unsigned type stores the bit pattern of the signed value of the
// same width. Out of range saturates and NaN gives 0.
template <typename I>
I ToInteger(float v) {
  if constexpr (std::is_unsigned_v<I>) {
    using Signed = std::make_signed_t<std::conditional_t<std::is_same_v<I, char16_t>, std::uint16_t, I>>;
    // For std::uint8_t, -1 passes through the signed type and becomes 255, and -200 saturates at
    // -128 and becomes 128. NaN fails this test and takes the path below.
    if (v < 0) return static_cast<I>(platform::SaturatingCast<Signed>(v));
    using Wide = std::conditional_t<std::is_same_v<I, char16_t>, std::uint16_t, I>;
    return static_cast<I>(platform::SaturatingCast<Wide>(v));
  } else {
    return platform::SaturatingCast<I>(v);
  }
}

template <typename T>
T FromFloat(float v) {
  if constexpr (std::is_same_v<T, bool>) {
    // Any value but zero is true, so -1 sets an element of a bool array; a single bool property is
    // tested with > 0 instead, and -1 gives false there.
    return v != 0;
  } else if constexpr (std::is_same_v<T, float>) {
    return v;
  } else if constexpr (std::is_same_v<T, double>) {
    return static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return platform::FormatFloat(v);
  } else {
    return ToInteger<T>(v);
  }
}

}  // namespace

Attribute::Attribute(std::shared_ptr<Data> data) : mData(std::move(data)) {
  mFunc = platform::Bind<&Attribute::onChanageFun>(this);
  // The group receives this attribute's plain address, so it must not be used once the attribute
  // is gone.
  mPropertyGroup = std::make_shared<PropertyGroup>(this);
  mId = mPropertyGroup->addProperty<std::uint64_t>(ID_Id, "Id", 0, nullptr, nullptr, nullptr, false, false, true);
  // Reads mData because the parameter has already been moved from; without a record the id starts
  // as 0.
  mDataId = mPropertyGroup->addProperty<std::uint32_t>(ID_DataId, "DataId", mData ? mData->getId() : 0, nullptr,
                                                       nullptr, nullptr, false, false, true);
  mOwnerId =
      mPropertyGroup->addProperty<std::uint64_t>(ID_OwnerId, "OwnerId", 0, nullptr, nullptr, nullptr, false, false, true);
}

Attribute::~Attribute() = default;

void Attribute::setData(std::shared_ptr<Data> data) {
  mData = std::move(data);
  // Keeps the DataId property in step with the record. A null record leaves the previous id
  // standing.
  if (mData && mDataId) mDataId->set(mData->getId(), false);
}

void Attribute::reportWrongType(const PropertyBase& p) {
  GE_EXCEPT(ERR_INTERNAL_ERROR, "Property with the name " + p.getName() + "[" + std::to_string(p.getId()) + "] is error.",
            "Attribute::setProperty");
}

bool Attribute::getProperty(std::int32_t id, Floats& vals, PropertyBase*& p, bool isInit) const {
  // p separates the two failures: it is null for an unknown id, with vals left untouched, and set
  // when the property's type cannot be given as floats.
  p = getProperty(id);
  if (!p) return false;
  return getPropertyValue(vals, p, isInit);
}

PropertyBase* Attribute::getPropertyValue(std::int32_t id, Floats& vals, bool isInit) const {
  vals.clear();
  PropertyBase* p = getProperty(id);
  // The property is returned even if its value could not be read; vals is then empty.
  if (p) getPropertyValue(vals, p, isInit);
  return p;
}

bool Attribute::getPropertyValue(Floats& vals, const PropertyBase* p, bool isInit) const {
  if (!p) return false;
  return p->getType()->isArray ? _getPropertyArrayValue(vals, *p, isInit) : _getPropertyBaseValue(vals, *p, isInit);
}

bool Attribute::_getPropertyBaseValue(Floats& vals, const PropertyBase& p, bool isInit) const {
  vals.clear();
  const bool known = VisitCode(p.getType()->code, [&](auto tag) {
    using T = typename decltype(tag)::Type;
    // The type code vouches for this cast; nothing checks it at run time.
    const T& v = static_cast<const Property<T>&>(p).get(isInit);
    if constexpr (std::is_same_v<T, bool>) {
      vals.push_back(v ? 1.0f : 0.0f);
    } else if constexpr (kIsNumber<T>) {
      // A float holds 24 significant bits, so large integers lose precision: 16777217 is read as
      // 16777216.
      vals.push_back(static_cast<float>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Text has no float form, so one 0 takes its place; writing this list back would replace the
      // text with a formatted 0.
      vals.push_back(0);
    } else if constexpr (std::is_same_v<T, platform::Vector2>) {
      vals.insert(vals.end(), {v.x, v.y});
    } else if constexpr (std::is_same_v<T, platform::Vector3>) {
      vals.insert(vals.end(), {v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, platform::Color>) {
      vals.insert(vals.end(), {v.r, v.g, v.b, v.a});
    } else {
      // Vector4 and Quaternion end up here, as the two remaining types with x, y, z and w.
      vals.insert(vals.end(), {v.x, v.y, v.z, v.w});
    }
  });
  if (known) return true;
  GE_EXCEPT(ERR_INTERNAL_ERROR,
            "Property with the name " + p.getName() + "[" + std::to_string(p.getId()) + "] is not be supported.",
            "Attribute::getProperty");
  return false;
}

bool Attribute::_getPropertyArrayValue(Floats& vals, const PropertyBase& p, bool isInit) const {
  vals.clear();
  // VisitCode's result is not enough, since it is also true for elements such as vectors or
  // strings, which are not read here. The lambda sets this flag for arithmetic elements.
  bool supported = false;
  VisitCode(p.getType()->element->code, [&](auto tag) {
    using E = typename decltype(tag)::Type;
    if constexpr (std::is_arithmetic_v<E>) {
      supported = true;
      const auto& array = static_cast<const Property<PropertyArray<E>>&>(p).get(isInit);
      // A null array counts as read: the call returns true with an empty list.
      if (!array) return;
      for (const E& e : *array) vals.push_back(std::is_same_v<E, bool> ? (e ? 1.0f : 0.0f) : static_cast<float>(e));
    }
  });
  if (supported) return true;
  GE_EXCEPT(ERR_INTERNAL_ERROR,
            "Property with the name " + p.getName() + "[" + std::to_string(p.getId()) + "] is not be supported.",
            "Attribute::getProperty");
  return false;
}

void Attribute::setProperty(std::int32_t id, const Floats& vals, bool isInit, const std::any& data) {
  // An unknown id is ignored without a report.
  if (PropertyBase* p = mPropertyGroup ? mPropertyGroup->getProperty(id) : nullptr) {
    setPropertyValue(p, vals, isInit, data);
  }
}

void Attribute::setPropertyValue(PropertyBase* p, const Floats& vals, bool isInit, const std::any& data) {
  if (!p) return;
  if (p->getType()->isArray) {
    _setPropertyArrayValue(*p, vals, isInit, data);
  } else {
    _setPropertyBaseValue(*p, vals, isInit, data);
  }
}

void Attribute::_setPropertyBaseValue(PropertyBase& p, const Floats& vals, bool isInit, const std::any& data) {
  // A list too short for the value type is the caller's error; the property is left alone.
  auto need = [&](std::size_t count) { return vals.size() >= count; };
  const bool known = VisitCode(p.getType()->code, [&](auto tag) {
    using T = typename decltype(tag)::Type;
    if constexpr (std::is_same_v<T, bool>) {
      if (need(1)) setProperty<bool>(&p, vals[0] > 0, isInit, {});
    } else if constexpr (std::is_same_v<T, platform::Vector2>) {
      if (need(2)) setProperty<T>(&p, T(vals[0], vals[1]), isInit, data);
    } else if constexpr (std::is_same_v<T, platform::Vector3>) {
      if (need(3)) setProperty<T>(&p, T(vals[0], vals[1], vals[2]), isInit, data);
    } else if constexpr (std::is_same_v<T, platform::Vector4>) {
      if (need(4)) setProperty<T>(&p, T(vals[0], vals[1], vals[2], vals[3]), isInit, data);
    } else if constexpr (std::is_same_v<T, platform::Color>) {
      if (need(4)) setProperty<T>(&p, T{vals[0], vals[1], vals[2], vals[3]}, isInit, data);
    } else if constexpr (std::is_same_v<T, platform::Quaternion>) {
      if (need(4)) setProperty<T>(&p, platform::MakeQuaternion(vals[0], vals[1], vals[2], vals[3]), isInit, data);
    } else {
      if (need(1)) setProperty<T>(&p, FromFloat<T>(vals[0]), isInit, data);
    }
  });
  // True also when the list was too short, so that case ends here without a report; the error
  // below is for types VisitCode does not know.
  if (known) return;
  GE_EXCEPT(ERR_INTERNAL_ERROR,
            "Property with the name " + p.getName() + "[" + std::to_string(p.getId()) + "] is not be supported.",
            "Attribute::setProperty");
}

void Attribute::_setPropertyArrayValue(PropertyBase& p, const Floats& vals, bool isInit, const std::any& data) {
  bool supported = false;
  VisitCode(p.getType()->element->code, [&](auto tag) {
    using E = typename decltype(tag)::Type;
    // Accepts strings as well, which _getPropertyArrayValue does not: numbers are stored in them
    // as formatted text.
    if constexpr (std::is_arithmetic_v<E> || std::is_same_v<E, std::string>) {
      supported = true;
      auto& property = static_cast<Property<PropertyArray<E>>&>(p);
      PropertyArray<E> array = property.get(false);
      // There is no length to write to, and none is made up from vals, so a null array stays null.
      if (!array) return;
      // Written in place, up to the array's own length.
      const std::size_t count = std::min(vals.size(), array->size());
      // Given five values, an array of three takes the first three; given two, its third element
      // keeps its old value.
      for (std::size_t i = 0; i < count; ++i) (*array)[i] = FromFloat<E>(vals[i]);
      setProperty<PropertyArray<E>>(&p, array, isInit, data);
    }
  });
  if (supported) return;
  GE_EXCEPT(ERR_INTERNAL_ERROR,
            "Property with the name " + p.getName() + "[" + std::to_string(p.getId()) + "] is not be supported.",
            "Attribute::setProperty");
}

void Attribute::reset() {
  if (PropertyGroup::List* list = getPropertyList()) {
    for (auto& [id, property] : *list) property->reset();
  }
}

void Attribute::copy(const Attribute& attr, std::int32_t start, std::int32_t end) {
  // An end of 0 means no range, and start is then ignored. Otherwise end must lie above start.
  if (end != 0 && end - start < 1) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "start or end is invalid.", "Attribute::copy");
    return;
  }
  const PropertyGroup::List* from = attr.getPropertyList();
  if (!from) return;
  for (const auto& [id, q] : *from) {
    if (id < 0) continue;
    // Both bounds are exclusive: start 10 and end 13 copy the ids 11 and 12, while 10 and 11 pass
    // the check above but copy nothing.
    if (end != 0 && !(start < id && id < end)) continue;
    // Ids that this attribute lacks are skipped, so no property is added.
    if (PropertyBase* mine = getProperty(id)) mine->copy(q.get());
  }
}

// Checks the operands and loads them, the first into vals and the second into mPropertyValues.
// vals must therefore not be mPropertyValues itself. It is cleared first, so a refused calculation
// leaves it empty.
bool Attribute::_isCanCalc(const PropertyBase* p1, const PropertyBase* p2, Floats& vals) {
  vals.clear();
  if (!p1 || !p2) return false;
  const std::string which = p1->getName() + "[" + std::to_string(p1->getId()) + "]";
  // Operands must carry the same property id, as when one property is taken from two attributes.
  if (p1->getId() != p2->getId()) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "The type is not same:" + which, "Attribute::plus");
    return false;
  }
  if (!p1->isNumeric()) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "The type can not be supported:" + which, "Attribute::plus");
    return false;
  }
  getPropertyValue(vals, p1, false);
  getPropertyValue(mPropertyValues, p2, false);
  return true;
}

namespace {
template <typename Op>
void Combine(Attribute::Floats& vals, const Attribute::Floats& other, Op op) {
  // A shorter second operand leaves the rest of the first as it is.
  const std::size_t count = std::min(vals.size(), other.size());
  // Adding {10, 20} to {1, 2, 3} gives {11, 22, 3}.
  for (std::size_t i = 0; i < count; ++i) vals[i] = op(vals[i], other[i]);
}
}  // namespace

// The result goes into vals alone, and neither property changes; to store it, pass vals to
// setPropertyValue.
void Attribute::plus(const PropertyBase* p1, const PropertyBase* p2, Floats& vals) {
  if (_isCanCalc(p1, p2, vals)) Combine(vals, mPropertyValues, [](float a, float b) { return a + b; });
}

void Attribute::subtract(const PropertyBase* p1, const PropertyBase* p2, Floats& vals) {
  if (_isCanCalc(p1, p2, vals)) Combine(vals, mPropertyValues, [](float a, float b) { return a - b; });
}

void Attribute::multiply(const PropertyBase* p1, const PropertyBase* p2, Floats& vals) {
  if (_isCanCalc(p1, p2, vals)) Combine(vals, mPropertyValues, [](float a, float b) { return a * b; });
}

// The first operand is divided by the second. A zero divisor raises no error: by the usual
// floating-point rules it gives infinity or NaN.
void Attribute::division(const PropertyBase* p1, const PropertyBase* p2, Floats& vals) {
  if (_isCanCalc(p1, p2, vals)) Combine(vals, mPropertyValues, [](float a, float b) { return a / b; });
}

// Keeps the property group, so the attribute can still take a new record through setData.
void Attribute::free() {
  mData = nullptr;
  reset();
  AllocatedObject::free();
}

void Attribute::destroy() {
  // Skips the reset if free() has already been run and the flag is set.
  if (!mIsFree) free();
  if (mPropertyGroup) mPropertyGroup->destroy();
  AllocatedObject::destroy();
  // Let go after the base class is done; setProperty checks for the null group and then does
  // nothing.
  mPropertyGroup = nullptr;
}

}  // namespace GameEngine
