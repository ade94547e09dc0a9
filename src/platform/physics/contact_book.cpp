#include "platform/physics/contact_book.h"

#include <algorithm>

#include "platform/scene/frame_loop.h"

namespace platform::detail {

std::vector<ContactEvent> ContactBook::Update(std::vector<ContactFound>& touching) {
  ++step_;
  std::vector<ContactEvent> enters;
  std::vector<ContactEvent> stays;
  stays.reserve(touching.size());
  for (ContactFound& found : touching) {
    if (found.b->Id() < found.a->Id()) {
      std::swap(found.a, found.b);
      found.normal = -found.normal;
      found.relativeVelocity = -found.relativeVelocity;
    }
    const Key key{found.a->Id(), found.b->Id()};
    auto [it, added] = pairs_.try_emplace(key);
    Entry& entry = it->second;
    if (!added && entry.seen == step_) continue;  // the same pair met twice in one step
    entry.seen = step_;
    entry.last = {ContactMoment::kEnter, found.trigger, Handle<Component>(found.a), Handle<Component>(found.b),
                  found.point, found.normal, found.relativeVelocity};
    ContactEvent event = entry.last;
    event.moment = added ? ContactMoment::kEnter : ContactMoment::kStay;
    (added ? enters : stays).push_back(event);
  }
  std::vector<ContactEvent> events = std::move(enters);
  events.reserve(events.size() + stays.size());
  events.insert(events.end(), stays.begin(), stays.end());
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seen == step_) {
      ++it;
      continue;
    }
    ContactEvent event = it->second.last;
    event.moment = ContactMoment::kExit;
    if (event.a && event.b) events.push_back(event);
    it = pairs_.erase(it);
  }
  return events;
}

void ContactBook::Forget(const Component& collider) {
  const ObjectId id = collider.Id();
  std::erase_if(pairs_, [&](const auto& pair) { return pair.first.a == id || pair.first.b == id; });
}

void ReportContactError(const char* where) { FrameLoop::ReportCallbackError(where); }

namespace {

const char* NameOf(ContactMoment moment, bool trigger, bool twoD) {
  static constexpr const char* kNames[2][2][3] = {
      {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
       {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}},
      {{"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
       {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}}};
  return kNames[twoD][trigger][static_cast<int>(moment)];
}

void RaiseTrigger(Behaviour& b, Component& other, ContactMoment moment, bool twoD) {
  switch (moment) {
    case ContactMoment::kEnter:
      twoD ? b.OnTriggerEnter2D(other) : b.OnTriggerEnter(other);
      break;
    case ContactMoment::kStay:
      twoD ? b.OnTriggerStay2D(other) : b.OnTriggerStay(other);
      break;
    case ContactMoment::kExit:
      twoD ? b.OnTriggerExit2D(other) : b.OnTriggerExit(other);
      break;
  }
}

void RaiseCollision(Behaviour& b, const Collision& collision, ContactMoment moment, bool twoD) {
  switch (moment) {
    case ContactMoment::kEnter:
      twoD ? b.OnCollisionEnter2D(collision) : b.OnCollisionEnter(collision);
      break;
    case ContactMoment::kStay:
      twoD ? b.OnCollisionStay2D(collision) : b.OnCollisionStay(collision);
      break;
    case ContactMoment::kExit:
      twoD ? b.OnCollisionExit2D(collision) : b.OnCollisionExit(collision);
      break;
  }
}

// One side of a pair: `own` hears about `other`.
void RaiseSide(const ContactEvent& event, const Handle<Component>& own, const Handle<Component>& other, float sign,
               bool twoD) {
  Component* ownCollider = own.Get();
  if (!ownCollider || !other) return;
  const Collision collision{other, own, event.point, event.normal * sign, event.relativeVelocity * sign};
  ForEachBehaviour(ownCollider->Owner(), NameOf(event.moment, event.trigger, twoD), [&](Behaviour& b) {
    Component* otherCollider = other.Get();
    if (!otherCollider) return;
    if (event.trigger) {
      RaiseTrigger(b, *otherCollider, event.moment, twoD);
    } else {
      RaiseCollision(b, collision, event.moment, twoD);
    }
  });
}

}  // namespace

void RaiseContacts(const std::vector<ContactEvent>& events, bool twoD) {
  for (const ContactEvent& event : events) {
    RaiseSide(event, event.a, event.b, 1, twoD);
    RaiseSide(event, event.b, event.a, -1, twoD);
  }
}

}  // namespace platform::detail
