// Values one renderer draws with on top of its material's, so renderers that share a material can differ (a baked
// unit's clip and frame) without a copy of the material each.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/math/math.h"

namespace platform {

class MaterialPropertyBlock {
 public:
  // A name set before is found without making its text again, so a block written every frame takes no memory.
  void SetFloat(std::string_view name, float value) { Set(floats_, name, value); }
  void SetVector(std::string_view name, Vector4 value) { Set(vectors_, name, value); }
  // 0 and the zero vector for a name the block does not set.
  float GetFloat(std::string_view name) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? 0 : it->second;
  }
  Vector4 GetVector(std::string_view name) const {
    const auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4(0) : it->second;
  }
  bool IsEmpty() const { return floats_.empty() && vectors_.empty(); }
  void Clear() {
    floats_.clear();
    vectors_.clear();
  }

  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
  const std::map<std::string, Vector4, std::less<>>& Vectors() const { return vectors_; }

 private:
  template <typename Map, typename Value>
  static void Set(Map& map, std::string_view name, const Value& value) {
    if (const auto it = map.find(name); it != map.end()) {
      it->second = value;
      return;
    }
    map.emplace(std::string(name), value);
  }

  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
};

}  // namespace platform
