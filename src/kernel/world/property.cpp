/*
 * Answers type questions about properties and compares their current values for callers that hold
 * only the base class. The switches pick a value type from the descriptor's type code, then cast
 * the base down to the matching Property<T> and read the stored value. Those casts are unchecked,
 * so each comparison first makes sure that both sides share one value type. A type without a case
 * ends in a fallback result, which the comparisons also report.
 */
#include "kernel/world/property.h"

#include <optional>

#include "kernel/exception.h"
#include "kernel/pool_util.h"

namespace GameEngine {

namespace detail {

std::string PropertyTypeName(ObjectType code, const std::type_info& type) {
  // Indexed by the type code itself, so the order must follow ObjectType: OT_Float is 11 and entry
  // 11 is "Single".
  static const char* const kNames[] = {nullptr,   "Byte",    "Char",    "Boolean", "Int16",      "UInt16",
                                       "Int32",   "UInt32",  "Int64",   "UInt64",  "String",     "Single",
                                       "Double",  "Vector2", "Vector3", "Vector4", "Color",      "Quaternion"};
  // Arrays arrive here with OT_Null and take the fallback below; TypeOf then replaces that name
  // with the element's name plus "[]".
  if (code > OT_Null && code <= OT_Quaternion) return kNames[code];
  return TypeFullName(type);
}

}  // namespace detail

// Leaves mType and mTypeKey null. The Property<T> constructor fills them in, so code that
// dereferences the type must not run before that.
PropertyBase::PropertyBase(PropertyGroup* parent, std::int32_t id, std::string name, bool isRecover, bool isNet,
                           bool isDB)
    : mParent(parent), mId(id), mName(std::move(name)), mIsNet(isNet), mIsDB(isDB), mIsRecover(isRecover) {}

// Compares by type rather than by descriptor address, so a second descriptor of the same type
// still matches. A property without a descriptor matches nothing.
bool PropertyBase::sameType(const PropertyType& other) const { return mType && *mType == other; }

// Arrays and a null descriptor both give OT_Null; the element type of an array has to be asked for
// separately.
ObjectType PropertyBase::convertToType(const PropertyType* t) { return t && !t->isArray ? t->code : OT_Null; }

// The reverse of convertToType for codes 1 to 17; OT_Null and the two matrix codes give null. The
// descriptors are function-local statics, so callers may keep the pointer but must not free it.
const PropertyType* PropertyBase::convertToSystemType(ObjectType t) {
  switch (t) {
    case OT_Byte: return &TypeOf<std::uint8_t>();
    case OT_Char: return &TypeOf<char16_t>();
    case OT_Bool: return &TypeOf<bool>();
    case OT_Short: return &TypeOf<std::int16_t>();
    case OT_UShort: return &TypeOf<std::uint16_t>();
    case OT_Int: return &TypeOf<std::int32_t>();
    case OT_UInt: return &TypeOf<std::uint32_t>();
    case OT_Long: return &TypeOf<std::int64_t>();
    case OT_ULong: return &TypeOf<std::uint64_t>();
    case OT_String: return &TypeOf<std::string>();
    case OT_Float: return &TypeOf<float>();
    case OT_Double: return &TypeOf<double>();
    case OT_Vector2: return &TypeOf<platform::Vector2>();
    case OT_Vector3: return &TypeOf<platform::Vector3>();
    case OT_Vector4: return &TypeOf<platform::Vector4>();
    case OT_Color: return &TypeOf<platform::Color>();
    case OT_Quaternion: return &TypeOf<platform::Quaternion>();
    default: return nullptr;
  }
}

namespace {

// The length of an array property's current value; -1 for an absent array or an unknown element type.
template <typename E>
std::int64_t ArrayLength(const PropertyBase& pro) {
  const auto& array = static_cast<const Property<PropertyArray<E>>&>(pro).get(false);
  return array ? static_cast<std::int64_t>(array->size()) : -1;
}

// Valid for array properties only, since other descriptors have no element type to read. The cast
// in ArrayLength relies on the element code naming the exact vector type.
std::int64_t CurrentArrayLength(const PropertyBase& pro) {
  switch (pro.getType()->element->code) {
    case OT_Byte: return ArrayLength<std::uint8_t>(pro);
    case OT_Char: return ArrayLength<char16_t>(pro);
    case OT_Bool: return ArrayLength<bool>(pro);
    case OT_Short: return ArrayLength<std::int16_t>(pro);
    case OT_UShort: return ArrayLength<std::uint16_t>(pro);
    case OT_Int: return ArrayLength<std::int32_t>(pro);
    case OT_UInt: return ArrayLength<std::uint32_t>(pro);
    case OT_Long: return ArrayLength<std::int64_t>(pro);
    case OT_ULong: return ArrayLength<std::uint64_t>(pro);
    case OT_String: return ArrayLength<std::string>(pro);
    case OT_Float: return ArrayLength<float>(pro);
    case OT_Double: return ArrayLength<double>(pro);
    case OT_Vector2: return ArrayLength<platform::Vector2>(pro);
    case OT_Vector3: return ArrayLength<platform::Vector3>(pro);
    case OT_Vector4: return ArrayLength<platform::Vector4>(pro);
    case OT_Color: return ArrayLength<platform::Color>(pro);
    case OT_Quaternion: return ArrayLength<platform::Quaternion>(pro);
    default: return -1;
  }
}

// T must be the property's exact value type, as nothing here checks it. The result refers to the
// stored value, so a later set changes what it shows.
template <typename T>
const T& Current(const PropertyBase* p) {
  return static_cast<const Property<T>*>(p)->get(false);
}

// Both hold the value type of `a`; a property of another value type never compares equal, less or greater.
bool SameType(const PropertyBase* a, const PropertyBase* b) { return *a->getType() == *b->getType(); }

void ReportUnsupported(const PropertyBase* a, const char* source) {
  GE_EXCEPT(ERR_INTERNAL_ERROR, "The type is not support:" + a->getType()->name, source);
}

// Compares the shared pointers, not the contents: two separate vectors that both hold 1, 2 are
// unequal, while two absent arrays are equal.
template <typename E>
bool SameArray(const PropertyBase* a, const PropertyBase* b) {
  return Current<PropertyArray<E>>(a) == Current<PropertyArray<E>>(b);
}

}  // namespace

// Describes a property by container and element code: a float property gives {CT_Null, OT_Float},
// and an int32 array with two elements gives {CT_Array, OT_Int}. The array case depends on the
// current value as well as on the type.
TypeInfo PropertyBase::convertToTypeInfo(const PropertyBase& pro) {
  const PropertyType* type = pro.getType();
  if (!type->isArray) return {CT_Null, convertToType(type)};
  // The element type is the array's own: every element of a typed array has it.
  if (CurrentArrayLength(pro) > 0) return {CT_Array, convertToType(type->element)};
  // Reached with length 0 for an empty array and with -1 for an absent one or an element type
  // without a code.
  GE_EXCEPT(ERR_INTERNAL_ERROR, "Array length is 0!", "PropertyBase::convertToTypeInfo");
  return {CT_Array, OT_Null};
}

// Broader than floats: every array type passes, whatever its elements, along with the vector,
// colour and quaternion types. A single float does not.
bool PropertyBase::isFloatArray(const PropertyType* t) {
  if (!t) return false;
  if (t->isArray) return true;
  switch (t->code) {
    case OT_Vector2:
    case OT_Vector3:
    case OT_Vector4:
    case OT_Color:
    case OT_Quaternion: return true;
    default: return false;
  }
}

bool PropertyBase::isNumeric() const { return mType->isValue || isFloatArray(mType); }

// Works on current values only. Bool, char, double, vector, colour and quaternion properties have
// no case here, so two distinct ones are reported and count as unequal, which makes NotEqual true
// for them.
bool PropertyBase::Equal(const PropertyBase* a, const PropertyBase* b) {
  // Settles identity before looking at types or values: two null pointers are equal, and a
  // property equals itself even when it holds NaN or an unsupported type.
  if (a == b) return true;
  if (!a || !b) return false;
  const PropertyType* type = a->getType();
  // Must come before the switches, which cast both sides by the type of `a` alone.
  if (!SameType(a, b)) return false;
  if (type->isArray) {
    switch (type->element->code) {
      case OT_ULong: return SameArray<std::uint64_t>(a, b);
      case OT_Long: return SameArray<std::int64_t>(a, b);
      case OT_UInt: return SameArray<std::uint32_t>(a, b);
      case OT_Int: return SameArray<std::int32_t>(a, b);
      case OT_UShort: return SameArray<std::uint16_t>(a, b);
      case OT_Short: return SameArray<std::int16_t>(a, b);
      case OT_Float: return SameArray<float>(a, b);
      case OT_Byte: return SameArray<std::uint8_t>(a, b);
      case OT_String: return SameArray<std::string>(a, b);
      default: break;
    }
  } else {
    switch (type->code) {
      case OT_ULong: return Current<std::uint64_t>(a) == Current<std::uint64_t>(b);
      case OT_Long: return Current<std::int64_t>(a) == Current<std::int64_t>(b);
      case OT_UInt: return Current<std::uint32_t>(a) == Current<std::uint32_t>(b);
      case OT_Int: return Current<std::int32_t>(a) == Current<std::int32_t>(b);
      case OT_UShort: return Current<std::uint16_t>(a) == Current<std::uint16_t>(b);
      case OT_Short: return Current<std::int16_t>(a) == Current<std::int16_t>(b);
      // Plain float comparison, unlike the one `set` uses: two properties that both hold NaN are
      // unequal here.
      case OT_Float: return Current<float>(a) == Current<float>(b);
      case OT_Byte: return Current<std::uint8_t>(a) == Current<std::uint8_t>(b);
      case OT_String: return Current<std::string>(a) == Current<std::string>(b);
      default: break;
    }
  }
  ReportUnsupported(a, "PropertyBase:==");
  return false;
}

namespace {

// -1, 0 or 1 for the supported orders; nullopt for an unsupported type.
std::optional<int> Order(const PropertyBase* a, const PropertyBase* b) {
  // Uses only the less-than operator: 3 against 5 gives -1, 5 against 3 gives 1. A 0 means neither
  // is less, which for NaN is not the same as equal.
  auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  // Arrays are mapped to OT_Null so that they reach the default case. Text ends there too,
  // although Equal supports it.
  switch (a->getType()->isArray ? OT_Null : a->getType()->code) {
    case OT_ULong: return cmp(Current<std::uint64_t>(a), Current<std::uint64_t>(b));
    case OT_UInt: return cmp(Current<std::uint32_t>(a), Current<std::uint32_t>(b));
    case OT_UShort: return cmp(Current<std::uint16_t>(a), Current<std::uint16_t>(b));
    case OT_Byte: return cmp(Current<std::uint8_t>(a), Current<std::uint8_t>(b));
    case OT_Long: return cmp(Current<std::int64_t>(a), Current<std::int64_t>(b));
    case OT_Int: return cmp(Current<std::int32_t>(a), Current<std::int32_t>(b));
    case OT_Short: return cmp(Current<std::int16_t>(a), Current<std::int16_t>(b));
    case OT_Float: return cmp(Current<float>(a), Current<float>(b));  // NaN: neither less nor greater
    default: return std::nullopt;
  }
}

}  // namespace

// A null side or differing types give false without a report; only a shared type that has no order
// is reported.
bool PropertyBase::Less(const PropertyBase* a, const PropertyBase* b) {
  if (!a || !b) return false;
  if (!SameType(a, b)) return false;
  const std::optional<int> order = Order(a, b);
  if (!order) {
    ReportUnsupported(a, "PropertyBase:<");
    return false;
  }
  return *order < 0;
}

bool PropertyBase::Greater(const PropertyBase* a, const PropertyBase* b) {
  if (!a || !b) return false;
  if (!SameType(a, b)) return false;
  const std::optional<int> order = Order(a, b);
  if (!order) {
    ReportUnsupported(a, "PropertyBase:>");
    return false;
  }
  // Not the negation of Less: equal values and NaN give order 0, so both functions return false.
  return *order > 0;
}

}  // namespace GameEngine
