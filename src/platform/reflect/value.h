// The any-value: one value of the kinds that fields of described types, template files and script bindings carry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/numbers.h"
#include "platform/math/math.h"
#include "platform/scene/object.h"

namespace platform {

class Value;
using ValueList = std::vector<Value>;

// Named values in order: a record's fields, or a dictionary a script reads by key.
struct ValueMap {
  std::vector<std::pair<std::string, Value>> entries;
  // Null when there is no such key.
  const Value* Find(std::string_view key) const;
  friend bool operator==(const ValueMap&, const ValueMap&);
};

// Something that lives outside the described types and travels as a value: a script's table or function, or a
// callback the host hands over. Shared by every Value that names it; compared by identity.
class ValueObject {
 public:
  virtual ~ValueObject() = default;
  // What calling it gives; raises NotImplemented for something that cannot be called.
  virtual ValueList Call(std::span<const Value> args) const;
};
using ValueObjectRef = std::shared_ptr<const ValueObject>;

class Value {
 public:
  using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3, Vector4,
                               Quaternion, Color, ObjectId, ValueList, ValueMap, ValueObjectRef>;

  Value() = default;
  // Copying, moving, destroying and comparing visit every kind; they live in one source rather than in every file
  // that handles a Value.
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();
  Value(bool v) : v_(v) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(std::int64_t v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(float v) : v_(static_cast<double>(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(Vector2 v) : v_(v) {}
  Value(Vector3 v) : v_(v) {}
  Value(Vector4 v) : v_(v) {}
  Value(Quaternion v) : v_(v) {}
  Value(Color v) : v_(v) {}
  Value(ObjectId v) : v_(v) {}
  Value(ValueList v) : v_(std::move(v)) {}
  Value(ValueMap v) : v_(std::move(v)) {}
  Value(ValueObjectRef v) : v_(std::move(v)) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(v_); }
  template <typename T>
  bool Is() const {
    return std::holds_alternative<T>(v_);
  }
  // The value as a T; a value of another kind raises FormatError (numbers convert between int and double).
  template <typename T>
  T As() const;
  const Variant& Raw() const { return v_; }
  // A short readable form, for messages.
  std::string Describe() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  Variant v_;
};

template <typename T>
T Value::As() const {
  if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::int64_t>) {
    if (auto* d = std::get_if<double>(&v_)) {
      // NaN and values beyond the range come from outside data; they saturate instead of being undefined.
      if constexpr (std::is_same_v<T, std::int64_t>) return SaturatingCast<std::int64_t>(*d);
      else return *d;
    }
    if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<T>(*i);
    if (auto* b = std::get_if<bool>(&v_)) return static_cast<T>(*b ? 1 : 0);
    throw FormatError("expected a number, found " + Describe());
  } else {
    if (auto* v = std::get_if<T>(&v_)) return *v;
    throw FormatError("value of the wrong kind: " + Describe());
  }
}

// A host callback as a value (for instance an event handler handed to a host method).
class ValueCallback : public ValueObject {
 public:
  using Function = std::function<Value(std::span<const Value>)>;
  explicit ValueCallback(Function f) : f_(std::move(f)) {}
  static Value Make(Function f) { return Value(ValueObjectRef(std::make_shared<ValueCallback>(std::move(f)))); }
  ValueList Call(std::span<const Value> args) const override { return {f_(args)}; }

 private:
  Function f_;
};

}  // namespace platform
