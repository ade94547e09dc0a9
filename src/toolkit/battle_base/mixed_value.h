// A holder of one typed value. Types are exact: a held int is not a float, and reading another type than the one
// held gives that type's default. Writing a value of another type replaces the held one.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace HRX::Act {

class MixedValue {
 public:
  class IMixedValue {
   public:
    virtual ~IMixedValue() = default;
    virtual std::type_index GetValueType() const = 0;
  };

  template <typename T>
  class MixedValueImpl final : public IMixedValue {
   public:
    explicit MixedValueImpl(T value) : Value(std::move(value)) {}
    std::type_index GetValueType() const override { return typeid(T); }
    T Value;
  };

  MixedValue() = default;
  MixedValue(const MixedValue&) = delete;
  MixedValue& operator=(const MixedValue&) = delete;
  MixedValue(MixedValue&&) noexcept = default;
  MixedValue& operator=(MixedValue&&) noexcept = default;

  bool IsEmpty() const { return mValue == nullptr; }

  // The held value when it is a T, otherwise T's default.
  template <typename T>
  T GetValue() const {
    if (const auto* held = Held<T>()) return held->Value;
    return T{};
  }

  template <typename T>
  void SetValue(T value) {
    if (auto* held = Held<T>()) {
      held->Value = std::move(value);
      return;
    }
    mValue = std::make_unique<MixedValueImpl<T>>(std::move(value));
  }

 private:
  template <typename T>
  MixedValueImpl<T>* Held() const {
    if (!mValue || mValue->GetValueType() != std::type_index(typeid(T))) return nullptr;
    return static_cast<MixedValueImpl<T>*>(mValue.get());
  }

  std::unique_ptr<IMixedValue> mValue;
};

}  // namespace HRX::Act
