/*
 * Keeps callbacks by event name and lets level pieces wait for the start event. StartSimulated,
 * StartAnimation and airplane each subscribe their GameStart method and take it off again when
 * destroyed. The removal builds a second delegate with Bind, so it depends on two delegates for
 * the same object and method comparing equal. Once started, airplane spawns on its own timer in
 * OnFrame.
 */
#include "minigames/puzzle/stickfigure/start_components.h"

#include <algorithm>
#include <map>
#include <vector>

#include "minigames/puzzle/stickfigure/level_flow.h"
#include "minigames/puzzle/stickfigure/stickfigure_enter.h"
#include "platform/anim/animator.h"
#include "platform/core/run_local.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/frame_loop.h"

namespace mq::KRTHuoChaiRen {

namespace {

struct Bus {
  std::map<std::string, std::vector<EventManager::Callback>, std::less<>> events;
};
platform::RunLocal<Bus> bus;

}  // namespace

HRX_REGISTER(StartSimulated);
HRX_REGISTER(StartAnimation);
HRX_REGISTER(airplane);

void EventManager::AddEvent(std::string_view name, Callback callback) {
  // The same callback added twice runs twice and needs two removals.
  bus->events[std::string(name)].push_back(std::move(callback));
}

void EventManager::RemoveEvent(std::string_view name, const Callback& callback) {
  const auto it = bus->events.find(name);
  if (it == bus->events.end()) return;
  auto& list = it->second;
  if (const auto found = std::find(list.begin(), list.end(), callback); found != list.end()) list.erase(found);
  if (list.empty()) bus->events.erase(it);
}

// Because the copy is walked, a callback removed during the dispatch still runs this time, and one
// added waits for the next dispatch.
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
  // Off until GameStart, so the body does not move while the line is being drawn.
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
  // Rewriting the velocity each frame cancels what gravity or contacts changed since the last one.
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

void airplane::Describe(platform::Type<airplane>& type) {
  type.Field("Bullet", &airplane::Bullet)
      .Field("Offset", &airplane::Offset)
      .Field("interval", &airplane::interval)
      .Field("CollisionToEnd", &airplane::collisionToEnd);
}

void airplane::OnFirstFrame() { EventManager::AddEvent(kGameStartEvent, platform::Bind(this, &airplane::GameStart)); }

void airplane::GameStart() {
  running_ = true;
  Spawn();
  // The first copy is out already, so the timer begins with a full interval.
  untilNext_ = interval;
}

void airplane::OnFrame() {
  // A zero interval would keep the loop below from ending, so it leaves just the copy made at the
  // start.
  if (!running_ || interval <= 0) return;
  untilNext_ -= platform::Time::Delta();
  // Catches up after a long frame. With interval 0.5, 0.5 left and a delta of 1.2, the timer goes
  // to -0.7, then -0.2, then 0.3, which makes two copies.
  while (untilNext_ <= 0) {
    Spawn();
    untilNext_ += interval;
  }
}

void airplane::Spawn() {
  platform::SceneObject* source = Bullet.Get();
  if (source == nullptr) return;
  MainManager* main = MainManager::Instance();
  platform::Transform* parent = main && main->GameRoot ? &main->GameRoot->Transform() : nullptr;
  platform::SceneObject& copy = platform::SceneObject::Clone(*source, parent);
  copy.Transform().SetPosition(Transform().Position() + Offset);
  copy.Transform().SetRotation(platform::IdentityQuaternion());
  // The template is kept inactive, so the copy has to be switched on.
  copy.SetActive(true);
  // Joining the watcher's list is what lets a touch by this copy end the level.
  if (CollisionToEndView* watcher = collisionToEnd.Get()) watcher->AddCollision(copy);
  spawned.emplace_back(&copy);
}

void airplane::OnDestroy() {
  // If the first frame never came, nothing was subscribed and RemoveEvent finds nothing to remove.
  EventManager::RemoveEvent(kGameStartEvent, platform::Bind(this, &airplane::GameStart));
  running_ = false;
  for (auto& copy : spawned) {
    // A copy may have been destroyed before its spawner; its handle then gives null.
    if (platform::SceneObject* object = copy.Get()) platform::SceneObject::Destroy(object);
  }
  spawned.clear();
}

}  // namespace mq::KRTHuoChaiRen
