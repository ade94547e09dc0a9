#include "minigames/puzzle/stickfigure/start_components.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/run_local.h"
#include "platform/physics/rigidbody_2d.h"

namespace mq::KRTHuoChaiRen {

namespace {

struct Bus {
  std::map<std::string, std::vector<EventManager::Callback>, std::less<>> events;
};
platform::RunLocal<Bus> bus;

}  // namespace

HRX_REGISTER(StartSimulated);
HRX_REGISTER(StartAnimation);

void EventManager::AddEvent(std::string_view name, Callback callback) {
  bus->events[std::string(name)].push_back(std::move(callback));
}

void EventManager::RemoveEvent(std::string_view name, const Callback& callback) {
  const auto it = bus->events.find(name);
  if (it == bus->events.end()) return;
  auto& list = it->second;
  if (const auto found = std::find(list.begin(), list.end(), callback); found != list.end()) list.erase(found);
  if (list.empty()) bus->events.erase(it);
}

void EventManager::DispatchEvent(std::string_view name) {
  const auto it = bus->events.find(name);
  if (it == bus->events.end()) return;
  // A copy: callbacks may subscribe and unsubscribe while it runs.
  const std::vector<Callback> callbacks = it->second;
  for (const Callback& callback : callbacks) callback();
}

std::size_t EventManager::Count(std::string_view name) {
  const auto it = bus->events.find(name);
  return it == bus->events.end() ? 0 : it->second.size();
}

void StartSimulated::Describe(platform::Type<StartSimulated>& type) {
  type.Field("Velocity", &StartSimulated::Velocity)
      .Field("bSimulatedWhenStart", &StartSimulated::bSimulatedWhenStart)
      .Field("sustain", &StartSimulated::sustain);
}

platform::Rigidbody2D* StartSimulated::Body() { return Owner().GetComponent<platform::Rigidbody2D>(); }

void StartSimulated::OnCreate() {
  EventManager::AddEvent(kGameStartEvent, platform::Bind(this, &StartSimulated::GameStart));
  platform::Rigidbody2D* body = Body();
  if (body == nullptr) body = &Owner().AddComponent<platform::Rigidbody2D>();
  body->simulated = false;
}

void StartSimulated::GameStart() {
  platform::Rigidbody2D* body = Body();
  if (body == nullptr) return;
  body->simulated = bSimulatedWhenStart;
  body->SetVelocity(Velocity);
}

void StartSimulated::OnFrame() {
  if (!sustain) return;
  if (platform::Rigidbody2D* body = Body()) body->SetVelocity(Velocity);
}

void StartSimulated::OnDestroy() {
  EventManager::RemoveEvent(kGameStartEvent, platform::Bind(this, &StartSimulated::GameStart));
}

void StartAnimation::OnCreate() {
  EventManager::AddEvent(kGameStartEvent, platform::Bind(this, &StartAnimation::GameStart));
}

void StartAnimation::GameStart() {
  if (auto* animator = Owner().GetComponent<platform::Animator>()) animator->Play("Default");
}

void StartAnimation::OnDestroy() {
  EventManager::RemoveEvent(kGameStartEvent, platform::Bind(this, &StartAnimation::GameStart));
}

}  // namespace mq::KRTHuoChaiRen
