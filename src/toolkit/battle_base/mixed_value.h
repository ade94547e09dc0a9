// A holder of one typed value, and the text form of such values that the act set data and the act arguments use.
// Types are exact: a held int is not a float, and reading another type than the one held gives that type's default.
// Writing a value of another type replaces the held one. Copying a holder copies its value. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "toolkit/battle_base/battle_types.h"

namespace HRX::Act {

// The value a read of the wrong type gives: 0, false, empty, the zero vector, and a colour and a quaternion of four
// zeros (not opaque black, not the identity).
template <typename T>
T ZeroOf() {
  if constexpr (std::is_same_v<T, platform::Color>) {
    return platform::Color::Clear();
  } else if constexpr (std::is_same_v<T, platform::Quaternion>) {
    return platform::Quaternion(0, 0, 0, 0);
  } else {
    return T{};
  }
}

class MixedValue {
 public:
  class IMixedValue {
   public:
    virtual ~IMixedValue() = default;
    virtual std::type_index GetValueType() const = 0;
    virtual std::unique_ptr<IMixedValue> Clone() const = 0;
  };

  template <typename T>
  class MixedValueImpl final : public IMixedValue {
   public:
    explicit MixedValueImpl(T value) : Value(std::move(value)) {}
    std::type_index GetValueType() const override { return typeid(T); }
    std::unique_ptr<IMixedValue> Clone() const override { return std::make_unique<MixedValueImpl<T>>(Value); }
    T Value;
  };

  // Builds a value from its text; none when the text does not hold one (too few components).
  using StringParser = std::function<std::optional<MixedValue>(std::string_view value)>;

  MixedValue() = default;
  MixedValue(const MixedValue& other) : mValue(other.mValue ? other.mValue->Clone() : nullptr) {}
  MixedValue& operator=(const MixedValue& other) {
    if (this != &other) mValue = other.mValue ? other.mValue->Clone() : nullptr;
    return *this;
  }
  MixedValue(MixedValue&&) noexcept = default;
  MixedValue& operator=(MixedValue&&) noexcept = default;

  template <typename T>
  static MixedValue New(T value) {
    MixedValue made;
    made.SetValue<T>(std::move(value));
    return made;
  }

  // The value that the parser of the type named `ctype` (exact, case-sensitive) reads from `value`; none for a type
  // name it does not know. Numbers are read free of the locale; one that does not parse counts 0.
  static std::optional<MixedValue> FromString(std::string_view value, std::string_view ctype);

  // The parsers by type name: "bool", "int", "float", "string", "vector2", "vector3", "quaternion", "color_rgba",
  // "color_rgba255", "color_rgb255", "int_array", "string_array", "float_array", "vector3_array", "track_dir".
  static const std::map<std::string, StringParser, std::less<>>& StringParserMap();

  bool IsEmpty() const { return mValue == nullptr; }
  // The exact type held; null when empty.
  const IMixedValue* Held() const { return mValue.get(); }

  // The held value when it is a T, otherwise T's zero (ZeroOf).
  template <typename T>
  T GetValue() const {
    if (const auto* held = HeldAs<T>()) return held->Value;
    return ZeroOf<T>();
  }

  template <typename T>
  bool Is() const {
    return HeldAs<T>() != nullptr;
  }

  template <typename T>
  void SetValue(T value) {
    if (auto* held = HeldAs<T>()) {
      held->Value = std::move(value);
      return;
    }
    mValue = std::make_unique<MixedValueImpl<T>>(std::move(value));
  }

 private:
  template <typename T>
  MixedValueImpl<T>* HeldAs() const {
    if (!mValue || mValue->GetValueType() != std::type_index(typeid(T))) return nullptr;
    return static_cast<MixedValueImpl<T>*>(mValue.get());
  }

  std::unique_ptr<IMixedValue> mValue;
};

}  // namespace HRX::Act
