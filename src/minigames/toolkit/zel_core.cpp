#include "minigames/toolkit/zel_core.h"

#include <cmath>

#include "minigames/toolkit/zel_core_impl.h"
#include "minigames/toolkit/zel_refer.h"
#include "platform/core/text_format.h"
#include "platform/scene/frame_loop.h"

namespace zel {

void RunQueue(std::vector<Action>& queue, const platform::Object& owner) {
  // Taken out first: an action may queue another (which then runs in this pass) or clear the queue. When one
  // raises, the whole pass goes back to the front of the queue, so that its actions run again at the next trigger.
  // An action may also destroy the owner, and the queue with it: the pass then ends without reading the queue.
  const auto alive = platform::Handle<const platform::Object>::FromId(owner.Id());
  while (!queue.empty()) {
    std::vector<Action> running = std::move(queue);
    queue.clear();
    try {
      for (const auto& action : running) {
        if (action) action();
      }
    } catch (...) {
      if (!alive) throw;
      running.insert(running.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
      queue = std::move(running);
      throw;
    }
    if (!alive) return;
  }
}

platform::Task<void> WhenAll(std::vector<platform::Task<void>> tasks) {
  std::exception_ptr first;
  for (auto& task : tasks) {
    try {
      co_await task;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

namespace detail {

std::mutex& SingletonLockSwap() {
  static std::mutex swap;
  return swap;
}

void CollectLive(platform::SceneObject& from, const platform::TypeInfo& type, bool includeInactive,
                 std::vector<platform::Component*>& out) {
  if (from.IsDestroyed()) return;
  if (!includeInactive && !from.ActiveInHierarchy()) return;
  for (const auto& component : from.Components()) {
    if (component->IsDestroyed() || !component->GetType().IsA(type)) continue;
    out.push_back(component.get());
  }
  for (auto* child : from.Transform().Children()) CollectLive(child->Owner(), type, includeInactive, out);
}

std::vector<platform::Component*> FindAllInScene(const platform::TypeInfo& type, bool includeInactive) {
  std::vector<platform::Component*> out;
  for (auto* root : platform::Scene::Roots()) CollectLive(*root, type, includeInactive, out);
  return out;
}

}  // namespace detail

std::shared_ptr<ZelLoadingRefer> ZelLoadingHelper::NewLoadingRefer() {
  auto refer = std::make_shared<ZelLoadingRefer>();
  if (loadingList) loadingList->push_back(refer);
  return refer;
}

double ZelLoadingHelper::Fraction() const {
  // Nothing to wait for is all loaded.
  if (!loadingList || loadingList->empty()) return 1;
  std::size_t loaded = 0;
  for (const auto& r : *loadingList) loaded += r->loaded ? 1 : 0;
  return static_cast<double>(loaded) / static_cast<double>(loadingList->size());
}

platform::Task<void> ZelLoadingHelper::WaitAllLoaded(std::string debug) {
  auto progress = [this, &debug] {
    platform::Console::Info(platform::Format("{0} :Loading Progeress : {1:F2}", debug, Fraction()));
  };
  progress();
  for (;;) {
    bool pending = false;
    // A helper already waited on has no list left: nothing of it is pending.
    if (loadingList) {
      for (const auto& r : *loadingList) pending = pending || !r->loaded;
    }
    if (!pending) {
      loadingList.reset();
      co_return;
    }
    if (debug.empty() && platform::Time::FrameCount() % 60 == 1) progress();
    co_await platform::NextFrame();
  }
}

void ZelReferObject::InitRefer(const std::function<void(platform::Object*)>& handler) {
  if (notRealRefer) return;
  isLoaded = true;
  if (handler) handler(_realRefer.Get());
}

void ZelReferObject::InitReferAndGen(ZelLoadingRefer& loadingRefer,
                                     const std::function<void(platform::SceneObject&)>& handler) {
  if (notRealRefer) return;
  loadingRefer.loaded = true;
  isLoaded = true;
  platform::Object* refer = _realRefer.Get();
  platform::SceneObject* made = nullptr;
  if (auto* templ = dynamic_cast<platform::Template*>(refer)) made = &templ->Instantiate();
  else if (auto* go = dynamic_cast<platform::SceneObject*>(refer)) made = &platform::SceneObject::Clone(*go);
  if (made && handler) handler(*made);
}

namespace {
// A text's hash as a 32-bit value, the same on every run.
std::int32_t TextHash(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return static_cast<std::int32_t>(h);
}
}  // namespace

std::int32_t ZelReferObject::GetHashCode() const {
  std::int32_t sum = 0;
  for (const std::string* text : {&name, &assetBundlePath, &guid}) {
    if (!text->empty()) sum = platform::WrappingAdd(sum, TextHash(*text));
  }
  return sum;
}

void FillFirstWins(const std::vector<ZelReferCollectionData>& data,
                   platform::OrderedMap<std::string, platform::Handle<platform::Object>>& dict) {
  dict.Clear();
  for (const auto& pair : data) {
    if (!dict.Contains(pair.key)) dict.Set(pair.key, pair.gameObject);
  }
}

}  // namespace zel
