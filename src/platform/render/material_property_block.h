// Values one renderer draws with on top of its material's, so renderers that share a material can differ (a baked
// unit's clip and frame) without a copy of the material each. A block holds a handful of names: they sit in small
// flat lists, so copying a block over another of the same names (read, change, give back, as every frame does)
// reuses the names' memory and takes none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/shader.h"

namespace platform {

class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view name, float value) { Set(floats_, name, value); }
  void SetVector(std::string_view name, Vector4 value) { Set(vectors_, name, value); }
  // A colour is a vector of (r, g, b, a): a colour set here reads back as a vector of that name and the other way.
  void SetColor(std::string_view name, Color value) { SetVector(name, Vector4(value.r, value.g, value.b, value.a)); }
  // The same by a property id of Shader::PropertyToID: no name is compared once the block knows the id, for writers
  // that run every frame. Nothing for a number that is no such id.
  void SetFloat(int id, float value) { SetById(floats_, floatIds_, id, value); }
  void SetVector(int id, Vector4 value) { SetById(vectors_, vectorIds_, id, value); }
  // A value of the id read, when drawn, from storage another system owns and writes (a batch that steps thousands
  // of renderers' values in one pass over its own arrays); it reads and draws over the block's own value of that id.
  // The storage outlives the link: whoever links unlinks before it goes. Unlinking keeps the last value read as the
  // block's own. Linking an id again moves the link. Nothing for a number that is no id of PropertyToID.
  void LinkFloat(int id, const float* source) { Link(linkedFloats_, id, source); }
  void LinkVector(int id, const Vector4* source) { Link(linkedVectors_, id, source); }
  void Unlink(int id) {
    if (const float* f = TakeLink(linkedFloats_, id)) SetFloat(id, *f);
    if (const Vector4* v = TakeLink(linkedVectors_, id)) SetVector(id, *v);
  }
  // Takes `from`'s values, its linked ones as they read now, in place of this block's; this block's links stay. A
  // block read out of a renderer or given to one goes by this, so no link reaches storage its owner does not know.
  void TakeValues(const MaterialPropertyBlock& from) {
    floats_ = from.floats_;
    vectors_ = from.vectors_;
    floatIds_ = from.floatIds_;
    vectorIds_ = from.vectorIds_;
    for (const auto& [id, source] : from.linkedFloats_) SetFloat(id, *source);
    for (const auto& [id, source] : from.linkedVectors_) SetVector(id, *source);
  }
  // Drops the links without keeping their values.
  void DropLinks() {
    linkedFloats_.clear();
    linkedVectors_.clear();
  }
  const std::vector<std::pair<int, const float*>>& LinkedFloats() const { return linkedFloats_; }
  const std::vector<std::pair<int, const Vector4*>>& LinkedVectors() const { return linkedVectors_; }

  // 0 and the zero vector for a name the block does not set; a linked value reads as it stands now.
  float GetFloat(std::string_view name) const {
    if (const auto* linked = FindLink(linkedFloats_, name)) return *linked;
    const auto* found = Find(floats_, name);
    return found ? *found : 0;
  }
  Vector4 GetVector(std::string_view name) const {
    if (const auto* linked = FindLink(linkedVectors_, name)) return *linked;
    const auto* found = Find(vectors_, name);
    return found ? *found : Vector4(0);
  }
  // (0, 0, 0, 0) for a name the block does not set, as a missing vector reads.
  Color GetColor(std::string_view name) const {
    const Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
  }
  bool IsEmpty() const {
    return floats_.empty() && vectors_.empty() && linkedFloats_.empty() && linkedVectors_.empty();
  }
  // Drops the links too.
  void Clear() {
    linkedFloats_.clear();
    linkedVectors_.clear();
    floats_.clear();
    vectors_.clear();
    floatIds_.clear();
    vectorIds_.clear();
  }

  // In the order first set.
  const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }
  const std::vector<std::pair<std::string, Vector4>>& Vectors() const { return vectors_; }

 private:
  template <typename Value>
  static void Link(std::vector<std::pair<int, const Value*>>& links, int id, const Value* source) {
    if (!source || Shader::PropertyName(id).empty()) return;
    for (auto& [linked, at] : links) {
      if (linked == id) {
        at = source;
        return;
      }
    }
    links.emplace_back(id, source);
  }
  template <typename Value>
  static const Value* TakeLink(std::vector<std::pair<int, const Value*>>& links, int id) {
    for (std::size_t i = 0; i < links.size(); ++i) {
      if (links[i].first != id) continue;
      const Value* source = links[i].second;
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
      return source;
    }
    return nullptr;
  }
  template <typename Value>
  static const Value* FindLink(const std::vector<std::pair<int, const Value*>>& links, std::string_view name) {
    for (const auto& [id, source] : links) {
      if (Shader::PropertyName(id) == name) return source;
    }
    return nullptr;
  }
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

  template <typename Value>
  static void SetById(std::vector<std::pair<std::string, Value>>& list, std::vector<int>& ids, int id,
                      const Value& value) {
    if (ids.size() < list.size()) ids.resize(list.size(), -1);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) {
        list[i].second = value;
        return;
      }
    }
    const std::string& name = Shader::PropertyName(id);
    if (name.empty()) return;  // not an id of PropertyToID
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (ids[i] < 0 && list[i].first == name) {
        ids[i] = id;
        list[i].second = value;
        return;
      }
    }
    list.emplace_back(name, value);
    ids.push_back(id);
  }

  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Vector4>> vectors_;
  // The id of each entry, -1 for one set by name and not yet by id; shorter than its list when names were set last.
  std::vector<int> floatIds_;
  std::vector<int> vectorIds_;
  std::vector<std::pair<int, const float*>> linkedFloats_;
  std::vector<std::pair<int, const Vector4*>> linkedVectors_;
};

}  // namespace platform
