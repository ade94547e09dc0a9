// Values one renderer draws with on top of its material's, so renderers that share a material can differ (a baked
// unit's clip and frame) without a copy of the material each. A block holds a handful of names: they sit in small
// flat lists, so copying a block over another of the same names (read, change, give back, as every frame does)
// reuses the names' memory and takes none.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/math.h"

namespace platform {

class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view name, float value) { Set(floats_, name, value); }
  void SetVector(std::string_view name, Vector4 value) { Set(vectors_, name, value); }
  // A colour is a vector of (r, g, b, a): a colour set here reads back as a vector of that name and the other way.
  void SetColor(std::string_view name, Color value) { SetVector(name, Vector4(value.r, value.g, value.b, value.a)); }
  // 0 and the zero vector for a name the block does not set.
  float GetFloat(std::string_view name) const {
    const auto* found = Find(floats_, name);
    return found ? *found : 0;
  }
  Vector4 GetVector(std::string_view name) const {
    const auto* found = Find(vectors_, name);
    return found ? *found : Vector4(0);
  }
  // (0, 0, 0, 0) for a name the block does not set, as a missing vector reads.
  Color GetColor(std::string_view name) const {
    const Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
  }
  bool IsEmpty() const { return floats_.empty() && vectors_.empty(); }
  void Clear() {
    floats_.clear();
    vectors_.clear();
  }

  // In the order first set.
  const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }
  const std::vector<std::pair<std::string, Vector4>>& Vectors() const { return vectors_; }

 private:
  template <typename Value>
  static const Value* Find(const std::vector<std::pair<std::string, Value>>& list, std::string_view name) {
    for (const auto& [key, value] : list) {
      if (key == name) return &value;
    }
    return nullptr;
  }
  template <typename Value>
  static void Set(std::vector<std::pair<std::string, Value>>& list, std::string_view name, const Value& value) {
    for (auto& [key, present] : list) {
      if (key == name) {
        present = value;
        return;
      }
    }
    list.emplace_back(std::string(name), value);
  }

  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Vector4>> vectors_;
};

}  // namespace platform
