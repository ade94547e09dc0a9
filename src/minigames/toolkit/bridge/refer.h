// The bridge variant's asset references: the reference record (a direct reference to an object set in the editor,
// or a bundle path loaded on demand through the game's loader), the reference list asset, the collection of named
// objects, and the component that keeps its object across scene loads. Records are shared (`std::shared_ptr`), so
// that a loader answer that comes later finds its record wherever the record's owner keeps it, and nothing once the
// record is gone. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/toolkit/zel_core.h"
#include "minigames/toolkit/zel_refer.h"
#include "platform/core/console.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

class ZelReferObject : public std::enable_shared_from_this<ZelReferObject> {
  HRX_DESCRIBED(ZelReferObject, "RaruzaDevi::QoVedeRedodu::ZelG::ZelReferObject")

 public:
  static void Describe(platform::Type<ZelReferObject>& type);

  std::string name;
  std::string assetBundleExtra;
  std::string assetBundlePath;
  std::string guild;  // the reference's identifier
  bool notRealRefer = false;  // true: a bundle-path reference
  platform::Handle<platform::Object> _realRefer;
  platform::Handle<platform::Object> _guidRefer;  // what the loader delivered last
  bool isLoaded = false;

  // The delivered object of a bundle-path reference, the set object of a direct one.
  platform::Object* Refer() const { return notRealRefer ? _guidRefer.Get() : _realRefer.Get(); }
  // Delivers the referenced object to `handler`: a direct reference before returning, a bundle-path reference when
  // the loader answers (each call starts a new load; the last answer stays in `_guidRefer`).
  void InitRefer(std::function<void(platform::Object*)> handler = {});
  // Delivers a new instance of the referenced template to `handler` and marks `loadingRefer` loaded (before the
  // instance is made). An object that is no template is reported and gives no instance.
  void InitReferAndGen(std::shared_ptr<zel::ZelLoadingRefer> loadingRefer,
                       std::function<void(platform::SceneObject&)> handler = {});
  // The referenced object as a T (a scene object's component of type T), loading it first when there is none yet;
  // nothing, with the error "not loaded : " + name, while the object is not there.
  template <class T>
  T* GetRefer();

  friend bool operator==(const ZelReferObject& a, const ZelReferObject& b) {
    return a.name == b.name && a.assetBundlePath == b.assetBundlePath && a.guild == b.guild;
  }
  // The wrapping sum of the text hashes of name, bundle path and identifier; an empty text adds 0.
  std::int32_t GetHashCode() const;

 private:
  // The record for a later answer: itself when shared, else nothing.
  std::weak_ptr<ZelReferObject> Self();
};

// Keeps the first of equal references, in order.
void KeepDistinct(std::vector<std::shared_ptr<ZelReferObject>>& list);

class ZelReferSo : public platform::Asset {
  HRX_OBJECT(ZelReferSo, platform::Asset, "RaruzaDevi::QoVedeRedodu::ZelG::ZelReferSo")

 public:
  static void Describe(platform::Type<ZelReferSo>& type);
  std::vector<std::shared_ptr<ZelReferObject>> list;

  // The bundle path of the first reference of that name, or nothing.
  std::optional<std::string> GetAssetBundlePath(const std::string& name) const;
  // The editor's check after an edit: repeats of a reference go, the first kept.
  void OnValidate() { KeepDistinct(list); }
};

// Keeps its scene object alive across scene loads.
class ZelDontDestroyOnLoad : public platform::Behaviour {
  HRX_OBJECT(ZelDontDestroyOnLoad, platform::Behaviour, "RaruzaDevi::QoVedeRedodu::ZelG::ZelDontDestroyOnLoad")

 protected:
  void OnCreate() override;
};

template <class T>
T* ZelReferObject::GetRefer() {
  if (!Refer()) InitRefer();
  platform::Object* refer = Refer();
  if (!refer) {
    platform::Console::Error("not loaded : " + name);
    return nullptr;
  }
  if constexpr (std::is_base_of_v<platform::Component, T>) {
    if (auto* go = dynamic_cast<platform::SceneObject*>(refer)) return go->template GetComponent<T>();
  }
  return dynamic_cast<T*>(refer);
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG

// A shared record travels as the record itself; a copy with references remapped gets a record of its own.
template <platform::DescribedRecord R>
struct platform::ValueTraits<std::shared_ptr<R>> {
  static constexpr FieldKind kKind = FieldKind::kMap;
  static Value To(const std::shared_ptr<R>& record) { return record ? ValueTraits<R>::To(*record) : Value(); }
  static std::shared_ptr<R> From(const Value& v) {
    if (v.IsEmpty()) return nullptr;
    return std::make_shared<R>(ValueTraits<R>::From(v));
  }
  static void Remap(std::shared_ptr<R>& record, const RefRemap& remap) {
    if (!record) return;
    record = std::make_shared<R>(*record);
    ValueTraits<R>::Remap(*record, remap);
  }
};
