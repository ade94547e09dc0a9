/*
 * Resolves asset references, either from a directly held object or through the load manager, and
 * can instantiate what arrives. Both ways end in the caller's handler, which may run before the
 * call returns. Later answers reach the reference record through a weak pointer, so a pending load
 * does not keep it alive. The file also holds the lookups in the reference list and the edits of
 * the state-machine description, which are linear searches over small lists.
 */
#include <algorithm>

#include "minigames/toolkit/bridge/loader/qo_vede_redodu_load_mgr.h"
#include "minigames/toolkit/bridge/zel.h"
#include "platform/assets/template.h"
#include "platform/core/numbers.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

HRX_REGISTER(ZelDontDestroyOnLoad);

namespace {

// A copy of the delivered template at the scene root, or null (reported) for anything else.
platform::SceneObject* Instantiate(platform::Object* delivered, const std::string& name) {
  // Both branches make a new object and leave the delivered one as it was, so one asset can serve
  // several references.
  if (auto* templ = dynamic_cast<platform::Template*>(delivered)) return &templ->Instantiate();
  if (auto* go = dynamic_cast<platform::SceneObject*>(delivered)) return &platform::SceneObject::Clone(*go);
  platform::Console::Error("the reference " + name + " delivered " +
                           (delivered ? "\"" + delivered->Name() + "\", which is no template" : std::string("nothing")));
  return nullptr;
}

// A text's hash, the same in every run.
std::int32_t TextHash(const std::string& text) {
  std::uint32_t h = 2166136261u;
  // Unsigned arithmetic wraps on overflow, as the multiplication needs. An empty text yields the
  // start value, which is -2128831035 once cast, not zero.
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return static_cast<std::int32_t>(h);
}

}  // namespace

void ZelReferObject::Describe(platform::Type<ZelReferObject>& type) {
  type.Field("name", &ZelReferObject::name)
      .Field("assetBundleExtra", &ZelReferObject::assetBundleExtra)
      .Field("assetBundlePath", &ZelReferObject::assetBundlePath)
      .Field("guild", &ZelReferObject::guild)
      .Field("notRealRefer", &ZelReferObject::notRealRefer)
      .Field("_realRefer", &ZelReferObject::_realRefer)
      .Field("_guidRefer", &ZelReferObject::_guidRefer)
      .Field("isLoaded", &ZelReferObject::isLoaded);
}

std::weak_ptr<ZelReferObject> ZelReferObject::Self() { return weak_from_this(); }

void ZelReferObject::InitRefer(std::function<void(platform::Object*)> handler) {
  // A directly held object is answered inside this call, so the caller must be ready for the
  // handler before InitRefer returns.
  if (!notRealRefer) {
    isLoaded = true;
    if (handler) handler(_realRefer.Get());
    return;
  }
  // A record that no shared pointer owns has no weak pointer to itself. The load still goes ahead
  // and the handler gets its answer, but the record's own fields stay unchanged.
  if (!Self().lock()) {
    platform::Console::Error("the reference " + name + " is not shared, so a later answer cannot reach it");
  }
  QoVedeRedoduLoadMgr::Instance().LoadAsset(
      assetBundlePath, [self = Self(), handler = std::move(handler)](platform::Object* delivered) {
        if (auto record = self.lock()) {
          record->_guidRefer = platform::Handle<platform::Object>(delivered);
          record->isLoaded = true;
        }
        if (handler) handler(delivered);
      });
}

void ZelReferObject::InitReferAndGen(std::shared_ptr<zel::ZelLoadingRefer> loadingRefer,
                                     std::function<void(platform::SceneObject&)> handler) {
  auto deliver = [loadingRefer, handler = std::move(handler)](ZelReferObject* record, platform::Object* delivered,
                                                              const std::string& name) {
    // Marked before anything is instantiated, and for a null delivery too, so a failed load does
    // not hold up whoever waits for all of them. Loaded therefore means answered, not that an
    // object arrived.
    if (loadingRefer) loadingRefer->loaded = true;
    if (record) {
      // Only a reference that is looked up stores the delivery; a direct one already holds it in
      // _realRefer.
      if (record->notRealRefer) record->_guidRefer = platform::Handle<platform::Object>(delivered);
      record->isLoaded = true;
    }
    platform::SceneObject* made = Instantiate(delivered, name);
    if (made && handler) handler(*made);
  };
  if (!notRealRefer) {
    deliver(this, _realRefer.Get(), name);
    return;
  }
  // The name is copied because the record may be gone when the load answers; the instance is still
  // made and handed on.
  QoVedeRedoduLoadMgr::Instance().LoadAsset(
      assetBundlePath, [self = Self(), name = name, deliver = std::move(deliver)](platform::Object* delivered) {
        const auto record = self.lock();
        deliver(record.get(), delivered, name);
      });
}

// Adds the hashes of the three texts with wrapping, so a record with only a name hashes to
// TextHash(name), and exchanging two of the texts leaves the result the same. Empty texts are
// skipped because their hash is not zero.
std::int32_t ZelReferObject::GetHashCode() const {
  std::int32_t sum = 0;
  for (const std::string* text : {&name, &assetBundlePath, &guild}) {
    if (!text->empty()) sum = platform::WrappingAdd(sum, TextHash(*text));
  }
  return sum;
}

// Keeps the first of equal records in the given order. Null entries equal nothing and all stay, so
// a, null, a, null becomes a, null, null. Each entry is compared with those kept so far, which
// takes quadratic time.
void KeepDistinct(std::vector<std::shared_ptr<ZelReferObject>>& list) {
  std::vector<std::shared_ptr<ZelReferObject>> kept;
  for (auto& r : list) {
    const bool seen = std::any_of(kept.begin(), kept.end(), [&r](const auto& k) { return k && r && *k == *r; });
    if (!seen) kept.push_back(std::move(r));
  }
  list = std::move(kept);
}

void ZelReferSo::Describe(platform::Type<ZelReferSo>& type) { type.Field("list", &ZelReferSo::list); }

// The first record with the name wins. An empty optional means the name is unknown, which differs
// from a known record whose path is empty.
std::optional<std::string> ZelReferSo::GetAssetBundlePath(const std::string& name) const {
  for (const auto& r : list) {
    if (r && r->name == name) return r->assetBundlePath;
  }
  return std::nullopt;
}

void ZelDontDestroyOnLoad::OnCreate() { platform::SceneObject::MarkPersistent(Owner()); }

namespace Fsm {

HRX_REGISTER(ZelFsmSo);

void ZelFsmTransition::Describe(platform::Type<ZelFsmTransition>& type) {
  type.Field("condition", &ZelFsmTransition::condition).Field("from", &ZelFsmTransition::from).Field("to", &ZelFsmTransition::to);
}

void ZelFsmState::Describe(platform::Type<ZelFsmState>& type) {
  type.Field("name", &ZelFsmState::name)
      .Field("guid", &ZelFsmState::guid)
      .Field("postion", &ZelFsmState::postion)
      .Field("transitionList", &ZelFsmState::transitionList);
}

// The codec stores fields under these names and refuses a name that is not described, so changing
// a spelling here, conditinlist included, makes assets already stored unreadable.
void ZelFsmSo::Describe(platform::Type<ZelFsmSo>& type) {
  type.Field("label", &ZelFsmSo::label)
      .Field("curIndex", &ZelFsmSo::curIndex)
      .Field("defaultIndex", &ZelFsmSo::defaultIndex)
      .Field("conditinlist", &ZelFsmSo::conditinlist)
      .Field("stateList", &ZelFsmSo::stateList);
}

// Compares pointers, not contents: the same state object is added once, while two objects with
// equal guids both enter the list.
void ZelFsmSo::AddState(std::shared_ptr<ZelFsmState> state) {
  if (std::find(stateList.begin(), stateList.end(), state) == stateList.end()) stateList.push_back(std::move(state));
}

bool ZelFsmSo::RemoveState(const std::shared_ptr<ZelFsmState>& state) {
  auto it = std::find(stateList.begin(), stateList.end(), state);
  if (it == stateList.end()) return false;
  stateList.erase(it);
  return true;
}

// Conditions are compared by their text, so each one is held once and keeps the place of its first
// addition.
void ZelFsmSo::AddCondition(const std::string& condition) {
  if (std::find(conditinlist.begin(), conditinlist.end(), condition) == conditinlist.end()) {
    conditinlist.push_back(condition);
  }
}

bool ZelFsmSo::RemoveCondition(const std::string& condition) {
  auto it = std::find(conditinlist.begin(), conditinlist.end(), condition);
  if (it == conditinlist.end()) return false;
  conditinlist.erase(it);
  return true;
}

// The result is still owned by stateList and is valid only while a shared pointer holds the state.
// With equal guids the first one is returned.
ZelFsmState* ZelFsmSo::GetFsmByGuid(const std::string& guid) const {
  for (const auto& s : stateList) {
    if (s && s->guid == guid) return s.get();
  }
  return nullptr;
}

}  // namespace Fsm

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG
