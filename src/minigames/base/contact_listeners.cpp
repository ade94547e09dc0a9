/*
 * Lets other code subscribe callbacks to the collisions and triggers of a scene object. Events are
 * kept by name in one map, and each incoming contact is dispatched to the event of its kind. The
 * stay kinds have an extra gate: a count of registrations, and an optional countdown that lets
 * them through only in some frames. Registering and unregistering must be paired for the counts to
 * hold.
 */
#include "minigames/base/contact_listeners.h"

#include "platform/core/random.h"

namespace mq::MiniGameBase {

HRX_REGISTER(CollisionEnterListener);
HRX_REGISTER(CollisionExitListener);
HRX_REGISTER(CollisionStayListener);
HRX_REGISTER(CollisionEnter2DListener);
HRX_REGISTER(CollisionExit2DListener);
HRX_REGISTER(CollisionStay2DListener);
HRX_REGISTER(TriggerEnterListener);
HRX_REGISTER(TriggerExitListener);
HRX_REGISTER(TriggerStayListener);
HRX_REGISTER(TriggerEnter2DListener);
HRX_REGISTER(TriggerExit2DListener);
HRX_REGISTER(TriggerStay2DListener);
HRX_REGISTER(CollisionTriggerListener);

// Reuses the object's listener if it has one, so callers that come through here share a single
// component and its events.
CollisionTriggerListener& CollisionTriggerListener::Get(platform::SceneObject& object) {
  if (auto* found = object.GetComponent<CollisionTriggerListener>()) return *found;
  return object.AddComponent<CollisionTriggerListener>();
}

// Spreads many listeners over different frames.
CollisionTriggerListener::CollisionTriggerListener()
    : currentFilterFrameCount(platform::Random::Shared().Range(0, FilterFrameCount)) {}

void CollisionTriggerListener::RemoveAll() {
  for (auto& [name, event] : mEvents) {
    // Each kind's event is of its own argument type.
    if (auto* c = std::any_cast<std::shared_ptr<CollisionEvent<CollisionRecord>>>(&event)) (*c)->Clear();
    if (auto* t = std::any_cast<std::shared_ptr<CollisionEvent<OtherCollider>>>(&event)) (*t)->Clear();
  }
  mEvents.clear();
}

// The count lets StayPasses turn a contact away without looking into the event map.
void CollisionTriggerListener::RegisterCollisionStay(CollisionAction a) {
  ++collisionStayEventCount;
  Register<CollisionRecord>(EventName::CollisionStay, std::move(a));
}
// Expects one call per earlier registration: the count drops whether or not the action is found.
void CollisionTriggerListener::UnRegisterCollisionStay(const CollisionAction& a) {
  --collisionStayEventCount;
  UnRegister<CollisionRecord>(EventName::CollisionStay, a);
}
void CollisionTriggerListener::RegisterCollisionStay2D(CollisionAction a) {
  ++collisionStay2DEventCount;
  Register<CollisionRecord>(EventName::CollisionStay2D, std::move(a));
}
void CollisionTriggerListener::UnRegisterCollisionStay2D(const CollisionAction& a) {
  --collisionStay2DEventCount;
  UnRegister<CollisionRecord>(EventName::CollisionStay2D, a);
}
void CollisionTriggerListener::RegisterTriggerStay(TriggerAction a) {
  ++triggerStayEventCount;
  Register<OtherCollider>(EventName::TriggerStay, std::move(a));
}
void CollisionTriggerListener::UnRegisterTriggerStay(const TriggerAction& a) {
  --triggerStayEventCount;
  UnRegister<OtherCollider>(EventName::TriggerStay, a);
}
void CollisionTriggerListener::RegisterTriggerStay2D(TriggerAction a) {
  ++triggerStay2DEventCount;
  Register<OtherCollider>(EventName::TriggerStay2D, std::move(a));
}
void CollisionTriggerListener::UnRegisterTriggerStay2D(const TriggerAction& a) {
  --triggerStay2DEventCount;
  UnRegister<OtherCollider>(EventName::TriggerStay2D, a);
}

// A negative count (more unregistrations than registrations) still counts as outstanding.
bool CollisionTriggerListener::StayPasses(int count) const {
  if (count == 0) return false;
  // With the filter off each stay passes; with it on, only those in a frame where the countdown
  // stands at 0.
  return !CheckFilterFrame || currentFilterFrameCount <= 0;
}

// If FilterFrameCount were 3, the countdown would run 3, 2, 1, 0 and back to 3, so stays would
// pass in one frame out of four.
void CollisionTriggerListener::OnFrame() {
  --currentFilterFrameCount;
  if (currentFilterFrameCount < 0) currentFilterFrameCount = FilterFrameCount;
}

// Each stay kind has its own count, but all four share the one countdown, so with the filter on
// they pass in the same frames.
void CollisionTriggerListener::OnCollisionStay(CollisionRecord c) {
  if (StayPasses(collisionStayEventCount)) Dispatch<CollisionRecord>(EventName::CollisionStay, c);
}
void CollisionTriggerListener::OnCollisionStay2D(CollisionRecord c) {
  if (StayPasses(collisionStay2DEventCount)) Dispatch<CollisionRecord>(EventName::CollisionStay2D, c);
}
void CollisionTriggerListener::OnTriggerStay(OtherCollider o) {
  if (StayPasses(triggerStayEventCount)) Dispatch<OtherCollider>(EventName::TriggerStay, o);
}
void CollisionTriggerListener::OnTriggerStay2D(OtherCollider o) {
  if (StayPasses(triggerStay2DEventCount)) Dispatch<OtherCollider>(EventName::TriggerStay2D, o);
}

}  // namespace mq::MiniGameBase
