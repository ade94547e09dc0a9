/*
 * Backs the game's shared services with one event table, delayed calls, a timer, layer lookup and
 * a few scene helpers. An event's first listener fixes the kind of callback its entry holds; later
 * adds, removals and broadcasts must match that kind or they throw, until the last listener leaves
 * and the entry goes. Delays run as routines tied to their owner, and layer numbers are looked up
 * by name on each use, with fixed numbers to fall back on.
 */
#include "minigames/action/teleport/services.h"

#include <algorithm>

#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/layers.h"

namespace mq::ZazudoviZidavi {
namespace {

// The game's templates set these numbers on their objects.
struct LayerSlot {
  const char* name;
  int number;
};
constexpr LayerSlot kLayerSlots[] = {
    {GameLayers::kAircraft, 20}, {GameLayers::kImageEffect, 21}, {GameLayers::kBuilding, 22},
    {GameLayers::kDomain, 23},   {GameLayers::kSubgrade, 24},
};

template <typename D>
constexpr const char* KindName() {
  if constexpr (std::is_same_v<D, CallBack>) {
    return "CallBack";
  } else {
    return "CallBack`1[Vector2]";
  }
}

const char* HeldKind(const std::variant<std::monostate, std::vector<CallBack>, std::vector<CallBackVector2>>& entry) {
  if (std::holds_alternative<std::vector<CallBack>>(entry)) return KindName<CallBack>();
  if (std::holds_alternative<std::vector<CallBackVector2>>(entry)) return KindName<CallBackVector2>();
  return "null";
}

std::string EventName(MyEventType event) { return std::to_string(static_cast<int>(event)); }

// The action is taken by value so that it lives in the coroutine's own frame through the wait,
// after the caller has returned. An empty action is allowed and does nothing.
platform::Task<void> RunAfter(double seconds, bool real, std::function<void()> action) {
  if (real) {
    co_await platform::WaitRealSeconds(seconds);
  } else {
    co_await platform::WaitSeconds(seconds);
  }
  if (action) action();
}

}  // namespace

platform::RunLocal<EventCenter::Table> EventCenter::table_;

template <typename D>
void EventCenter::Add(MyEventType event, D callback) {
  auto& table = table_->m_EventTable;
  auto [it, added] = table.try_emplace(event);
  Entry& entry = it->second;
  // A freshly made entry takes the kind of its first callback. An entry that already has a kind is
  // left as it is, so a mismatch throws below without changing the table.
  if (std::holds_alternative<std::monostate>(entry)) entry = std::vector<D>{};
  auto* list = std::get_if<std::vector<D>>(&entry);
  if (!list) {
    throw EventCenterError(
        platform::Format("尝试为事件{0}添加不同类型的委托，当前事件所对应的委托是{1}，要添加的委托类型为{2}",
                         EventName(event), HeldKind(entry), KindName<D>()));
  }
  list->push_back(std::move(callback));
}

template <typename D>
void EventCenter::Remove(MyEventType event, const D& callback) {
  auto& table = table_->m_EventTable;
  auto it = table.find(event);
  if (it == table.end()) throw EventCenterError(platform::Format("移除监听错误：没有事件码{0}", EventName(event)));
  Entry& entry = it->second;
  if (std::holds_alternative<std::monostate>(entry)) {
    throw EventCenterError(platform::Format("移除监听错误：事件{0}没有对应的委托", EventName(event)));
  }
  auto* list = std::get_if<std::vector<D>>(&entry);
  if (!list) {
    throw EventCenterError(
        platform::Format("移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}",
                         EventName(event), HeldKind(entry), KindName<D>()));
  }
  // The search runs from the back, so of equal callbacks the one added last goes: removing A from
  // A, B, A leaves A, B. A reverse iterator's base is one place past its element, hence the step
  // forward before taking it. A callback that is not in the list is passed over without an error.
  auto last = std::find(list->rbegin(), list->rend(), callback);
  if (last != list->rend()) list->erase(std::next(last).base());
  // Dropping the empty entry lets the event take either kind next time; it also means that another
  // removal for this event throws.
  if (list->empty()) table.erase(it);
}

void EventCenter::AddListener(MyEventType event, CallBack callback) { Add(event, std::move(callback)); }
void EventCenter::AddListener(MyEventType event, CallBackVector2 callback) { Add(event, std::move(callback)); }
void EventCenter::RemoveListener(MyEventType event, const CallBack& callback) { Remove(event, callback); }
void EventCenter::RemoveListener(MyEventType event, const CallBackVector2& callback) { Remove(event, callback); }

void EventCenter::Broadcast(MyEventType event) {
  auto& table = table_->m_EventTable;
  auto it = table.find(event);
  // An event nobody listens to is no error, whichever kind of broadcast is used.
  if (it == table.end()) return;
  auto* list = std::get_if<std::vector<CallBack>>(&it->second);
  if (!list) throw EventCenterError(platform::Format("广播事件错误：事件{0}对应委托具有不同的类型", EventName(event)));
  // A copy: a callback may add or remove listeners, or end the game and with it their owners.
  const std::vector<CallBack> calls = *list;
  for (const CallBack& call : calls) call();
}

void EventCenter::Broadcast(MyEventType event, platform::Vector2 argument) {
  auto& table = table_->m_EventTable;
  auto it = table.find(event);
  if (it == table.end()) return;
  auto* list = std::get_if<std::vector<CallBackVector2>>(&it->second);
  if (!list) throw EventCenterError(platform::Format("广播事件错误：事件{0}对应委托具有不同的类型", EventName(event)));
  // Copied for the same reason as above. Changes made by a callback count from the next broadcast:
  // a listener added now waits for it, and one removed now is still in this round's list.
  const std::vector<CallBackVector2> calls = *list;
  for (const CallBackVector2& call : calls) call(argument);
}

bool EventCenter::HasEntry(MyEventType event) { return table_->m_EventTable.contains(event); }

std::size_t EventCenter::ListenerCount(MyEventType event) {
  auto& table = table_->m_EventTable;
  auto it = table.find(event);
  if (it == table.end()) return 0;
  return std::visit(
      [](const auto& list) -> std::size_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::monostate>) {
          return 0;
        } else {
          return list.size();
        }
      },
      it->second);
}

void DelayExtend::NewDelay(const platform::Behaviour& owner, float seconds, std::function<void()> action) {
  platform::Routines::Start(&owner, RunAfter(seconds, false, std::move(action)));
}

void DelayExtend::NewDelayReal(const platform::Behaviour& owner, float seconds, std::function<void()> action) {
  platform::Routines::Start(&owner, RunAfter(seconds, true, std::move(action)));
}

Timer::Timer() { Reset(); }
void Timer::Reset() { startTime_ = platform::Time::SinceStart(); }
// The subtraction is done in double and only the difference is narrowed. Around 100000 seconds a
// float moves in steps of about 0.008, which would make short intervals coarse.
float Timer::Elapsed() const { return static_cast<float>(platform::Time::SinceStart() - startTime_); }

// A layer that already carries the name wins over the table. Otherwise the table's number is used,
// so "subgrade" gives 24 and its mask is 1 shifted left by 24. A name found in neither place gives
// 0, and its mask is then the bit of layer 0.
int GameLayers::Number(const char* name) {
  const int found = platform::Layers::NameToLayer(name);
  if (found >= 0) return found;
  for (const LayerSlot& slot : kLayerSlots) {
    if (std::string_view(slot.name) != name) continue;
    // A slot that already has another name keeps it; the number is returned all the same.
    if (platform::Layers::LayerToName(slot.number).empty()) platform::Layers::SetName(slot.number, slot.name);
    return slot.number;
  }
  return 0;
}

// The setting belongs to the layer pairs, not to single objects, so it stays until a call with the
// opposite value. Pairs not listed, such as the player's body with the ground, are left untouched.
void GameLayers::SetGamePairsIgnored(bool ignored) {
  const std::pair<const char*, const char*> pairs[] = {
      {kAircraft, kImageEffect}, {kAircraft, kAircraft}, {kAircraft, kBuilding},
      {kAircraft, kDomain},      {kDomain, kDomain},
  };
  for (const auto& [a, b] : pairs) platform::Physics::IgnoreLayerCollision(Number(a), Number(b), ignored);
}

platform::SceneObject* InstantiateObject(platform::Object* asset, platform::Transform* parent) {
  // A null asset fails both casts and comes out as null, so callers need to check the result.
  if (auto* made = dynamic_cast<platform::Template*>(asset)) return &made->Instantiate(parent);
  if (auto* object = dynamic_cast<platform::SceneObject*>(asset)) {
    return &platform::SceneObject::Clone(*object, parent, object->Name());
  }
  return nullptr;
}

platform::Vector3 WithZ(platform::Vector3 v, float z) { return {v.x, v.y, z}; }

void SetAllMaterials(platform::SceneObject& object, platform::Handle<platform::Object> material) {
  auto* mat = dynamic_cast<platform::Material*>(material.Get());
  // A null handle or an asset that is not a material leaves the object's look unchanged.
  if (!mat) return;
  for (platform::Renderer* renderer : object.GetComponentsInChildren<platform::Renderer>(true)) {
    renderer->material = mat;
    if (auto* mesh = dynamic_cast<platform::MeshRenderer*>(renderer)) {
      // Mesh renderers also hold a list of materials; each slot is overwritten and the list keeps
      // its length.
      for (auto& each : mesh->materials) each = mat;
    }
  }
}

}  // namespace mq::ZazudoviZidavi
