// Named references of a toolkit game: the reference record that points at one object (arcade variant), the
// reference list asset that feeds the pool manager, and the collection component that maps keys to objects for code
// and Lua. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "minigames/host/game_lua_behaviour.h"
#include "minigames/toolkit/zel_core.h"
#include "platform/assets/asset.h"
#include "platform/lua/lua_state.h"

namespace zel {

// One reference; two are equal when name, bundle path and guid are equal as texts.
struct ZelReferObject {
  std::string name;
  std::string assetBundleExtra;
  std::string assetBundlePath;
  std::string guid;
  bool notRealRefer = false;
  platform::Handle<platform::Object> _realRefer;
  platform::Handle<platform::Object> _guidRefer;
  bool isLoaded = false;

  platform::Object* Refer() const { return _realRefer.Get(); }
  // A reference by package path is not resolved here: nothing happens, and it stays not loaded.
  void InitRefer(const std::function<void(platform::Object*)>& handler = {});
  void InitReferAndGen(ZelLoadingRefer& loadingRefer, const std::function<void(platform::SceneObject&)>& handler = {});
  friend bool operator==(const ZelReferObject& a, const ZelReferObject& b) {
    return a.name == b.name && a.assetBundlePath == b.assetBundlePath && a.guid == b.guid;
  }
  // The wrapping sum of the text hashes of the non-empty texts among name, bundle path and guid.
  std::int32_t GetHashCode() const;
};

struct ZelReferCollectionData {
  std::string key;
  platform::Handle<platform::Object> gameObject;
};

// Fills `dict` from the pairs in order, the first pair of a key winning.
void FillFirstWins(const std::vector<ZelReferCollectionData>& data,
                   platform::OrderedMap<std::string, platform::Handle<platform::Object>>& dict);

template <class V>
class ZelReferSoT : public platform::Asset {
  HRX_OBJECT(ZelReferSoT, platform::Asset, V::kZelReferSo)

 public:
  ZelReferSoT() = default;
  // The arcade variant's list, or the Lua-library variant's pairs: the field that content sets.
  static void Describe(platform::Type<ZelReferSoT>& type) {
    if constexpr (V::kArcade) {
      type.Field("list", &ZelReferSoT::list);
    } else {
      type.Field("data", &ZelReferSoT::data);
    }
  }
  // Arcade variant: the objects (repeats dropped on validation, the first kept).
  std::vector<platform::Handle<platform::Object>> list;
  // Lua-library variant: the pairs, and the map that OnAfterDeserialize builds.
  std::vector<ZelReferCollectionData> data;
  platform::OrderedMap<std::string, platform::Handle<platform::Object>> dict;

  void OnValidate() {
    std::vector<platform::Handle<platform::Object>> kept;
    for (const auto& h : list) {
      if (std::find(kept.begin(), kept.end(), h) == kept.end()) kept.push_back(h);
    }
    list = std::move(kept);
  }
  void OnAfterDeserialize() { FillFirstWins(data, dict); }
  platform::Object* Get(const std::string& key) const {
    const auto* found = dict.Find(key);
    return found ? found->Get() : nullptr;
  }
  template <class T>
  T* Get(const std::string& key) const {
    return dynamic_cast<T*>(Get(key));
  }
  // The pool templates the list names, in order: (pool name, template); an entry that names no template gives none.
  std::vector<std::pair<std::string, platform::Handle<platform::Object>>> PoolEntries() const;
};

template <class V>
class ZelReferCollectionT : public platform::Behaviour {
  HRX_OBJECT(ZelReferCollectionT, platform::Behaviour, V::kZelReferCollection)

 public:
  static void Describe(platform::Type<ZelReferCollectionT>& type);
  std::vector<ZelReferCollectionData> data;
  platform::OrderedMap<std::string, platform::Handle<platform::Object>> dict;

  void OnAfterDeserialize() { FillFirstWins(data, dict); }
  void OnBeforeSerialize() {}
  platform::Object* GetObject(const std::string& key) const {
    const auto* found = dict.Find(key);
    return found ? found->Get() : nullptr;
  }
  platform::Object* Get(const std::string& key) const { return GetObject(key); }
  template <class T>
  T* Get(const std::string& key) const {
    return dynamic_cast<T*>(GetObject(key));
  }
  // Stores every (key, object) into the table, in order.
  void Bind(const platform::LuaTable& table) const {
    for (const auto& [key, object] : dict) table.Set(key, object ? platform::Value(object.Id()) : platform::Value());
  }

 protected:
  // The engine's after-load callback: the fields a template set are in place by now.
  void OnCreate() override { OnAfterDeserialize(); }
};

template <class V>
std::vector<std::pair<std::string, platform::Handle<platform::Object>>> ZelReferSoT<V>::PoolEntries() const {
  std::vector<std::pair<std::string, platform::Handle<platform::Object>>> out;
  auto poolable = [](platform::Object* o) {
    return dynamic_cast<platform::SceneObject*>(o) || dynamic_cast<platform::Asset*>(o) ||
           dynamic_cast<platform::Component*>(o);
  };
  if constexpr (V::kArcade) {
    for (const auto& h : list) {
      platform::Object* o = h.Get();
      if (!o) continue;
      const bool isTemplate = dynamic_cast<platform::SceneObject*>(o) || dynamic_cast<platform::Asset*>(o);
      out.emplace_back(o->Name(), isTemplate ? h : platform::Handle<platform::Object>());
    }
  } else {
    for (const auto& pair : data) {
      if (poolable(pair.gameObject.Get())) out.emplace_back(pair.key, pair.gameObject);
    }
  }
  return out;
}

}  // namespace zel

template <>
struct platform::ValueTraits<zel::ZelReferCollectionData> : mq::KeyedObjectValueTraits<zel::ZelReferCollectionData> {};

namespace zel {
template <class V>
void ZelReferCollectionT<V>::Describe(platform::Type<ZelReferCollectionT>& type) {
  type.Field("data", &ZelReferCollectionT::data);
  type.Method("Get", [](ZelReferCollectionT& self, std::span<const platform::Value> args) {
    auto* o = args.empty() ? nullptr : self.GetObject(args[0].As<std::string>());
    return o ? platform::Value(o->Id()) : platform::Value();
  });
}
}  // namespace zel
