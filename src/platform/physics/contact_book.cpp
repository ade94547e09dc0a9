#include "platform/physics/contact_book.h"

#include <algorithm>

#include "platform/scene/frame_loop.h"

namespace platform::detail {

std::vector<ContactEvent> ContactBook::Update(std::vector<ContactFound>& touching) {
  ++step_;
  std::vector<ContactEvent> switched;  // exits of pairs whose kind changed, raised before everything else
  std::vector<ContactEvent> enters;
  std::vector<ContactEvent> stays;
  stays.reserve(touching.size());
  std::size_t seen = 0;  // pairs met in this step
  for (ContactFound& found : touching) {
    if (found.b->Id() < found.a->Id()) {
      std::swap(found.a, found.b);
      found.normal = -found.normal;
      found.relativeVelocity = -found.relativeVelocity;
      found.impulse = -found.impulse;
      found.Flip();
    }
    const Key key{found.a->Id(), found.b->Id()};
    auto [it, added] = pairs_.try_emplace(key);
    Entry& entry = it->second;
    if (!added && entry.seen == step_) continue;  // the same pair met twice in one step
    if (!added && entry.last.trigger != found.trigger) {
      // One of the two turned trigger or solid while they touched: the old kind of contact ends and the new begins.
      ContactEvent ended = entry.last;
      ended.moment = ContactMoment::kExit;
      ended.points = nullptr;
      if (ended.a && ended.b) switched.push_back(ended);
      added = true;
    }
    entry.seen = step_;
    ++seen;
    entry.last.points = &found;
    entry.last.trigger = found.trigger;
    entry.last.a = Handle<Component>(found.a);
    entry.last.b = Handle<Component>(found.b);
    entry.last.point = found.point;
    entry.last.normal = found.normal;
    entry.last.relativeVelocity = found.relativeVelocity;
    entry.last.impulse = found.impulse;
    auto& list = added ? enters : stays;
    list.push_back(entry.last);
    list.back().moment = added ? ContactMoment::kEnter : ContactMoment::kStay;
  }
  std::vector<ContactEvent> events;
  if (enters.empty()) {
    events = std::move(stays);  // the usual step: nothing began, so nothing need be copied
  } else {
    events = std::move(switched);
    events.reserve(events.size() + enters.size() + stays.size());
    events.insert(events.end(), enters.begin(), enters.end());
    events.insert(events.end(), stays.begin(), stays.end());
  }
  // Every pair met again: nothing ended, and the book need not be walked.
  if (seen == pairs_.size()) return events;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->second.seen == step_) {
      ++it;
      continue;
    }
    ContactEvent event = it->second.last;
    event.moment = ContactMoment::kExit;
    event.points = nullptr;  // those of an earlier step are gone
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
  static constexpr const char* kNames[2][2][3] = {{{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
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

// The enabled behaviours of the objects that hear one step's moments, found once per object for the whole step (an
// object of four pairs would otherwise be searched four times). Entries are keyed by the object's slot and
// generation and stamped with the walk, so nothing needs clearing between steps. Behaviours added during the walk
// wait for the next step, as added handlers do elsewhere.
struct HearerCache {
  struct Entry {
    std::uint32_t generation = 0;
    std::uint64_t walk = 0;
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
  };
  std::vector<Entry> entries;  // by slot
  std::vector<Handle<Behaviour>> behaviours;
  std::uint64_t walk = 0;
  int depth = 0;  // a step run from a contact callback walks without the cache

  // The range of `behaviours` that holds the object's behaviours in this walk.
  std::pair<std::uint32_t, std::uint32_t> Find(const SceneObject& object, const TypeInfo& behaviourType) {
    const ObjectId id = object.Id();
    if (id.slot >= entries.size()) entries.resize(std::max<std::size_t>(id.slot + 1, entries.size() * 2));
    Entry& entry = entries[id.slot];
    if (entry.walk != walk || entry.generation != id.generation) {
      entry.walk = walk;
      entry.generation = id.generation;
      entry.begin = static_cast<std::uint32_t>(behaviours.size());
      for (const auto& component : object.Components()) {
        if (component->IsDestroyed() || !component->GetType().IsA(behaviourType)) continue;
        behaviours.emplace_back(static_cast<Behaviour*>(component.get()));
      }
      entry.count = static_cast<std::uint32_t>(behaviours.size()) - entry.begin;
    }
    return {entry.begin, entry.count};
  }
};

HearerCache& Hearers() {
  static HearerCache cache;  // main thread only, like the worlds that raise
  return cache;
}

void Raise(const ContactEvent& event, const Component& otherCollider, const Collision& collision, Behaviour& b,
           bool twoD) {
  const detail::Raising raising(&b);
  if (event.trigger) {
    RaiseTrigger(b, const_cast<Component&>(otherCollider), event.moment, twoD);
  } else {
    RaiseCollision(b, collision, event.moment, twoD);
  }
}

// One side of a pair: `own` hears about `other`.
// Fills the record of one side; `collision` is reused from side to side, so that its list of points keeps its room.
void Fill(Collision& collision, const ContactEvent& event, const Handle<Component>& own, const Handle<Component>& other,
          float sign) {
  collision.collider = other;
  collision.ownCollider = own;
  collision.point = event.point;
  collision.normal = event.normal * sign;
  collision.relativeVelocity = event.relativeVelocity * sign;
  collision.impulse = event.impulse * sign;
  collision.contacts.clear();
  if (!event.points) return;
  for (std::size_t i = 0; i < event.points->count; ++i) {
    const FoundPoint& p = event.points->points[i];
    collision.contacts.push_back({p.point, p.normal * sign, p.separation, own, other});
  }
}

// One side of a pair: `own` hears about `other`.
void RaiseSide(const ContactEvent& event, const Handle<Component>& own, const Handle<Component>& other, float sign,
               bool twoD, HearerCache* cache, Collision& collision) {
  Component* ownCollider = own.Get();
  if (!ownCollider || !other) return;
  const char* where = NameOf(event.moment, event.trigger, twoD);
  if (!cache) {
    if (!event.trigger) Fill(collision, event, own, other, sign);
    ForEachBehaviour(ownCollider->Owner(), where, [&](Behaviour& b) {
      if (Component* otherCollider = other.Get()) Raise(event, *otherCollider, collision, b, twoD);
    });
    return;
  }
  const auto [begin, count] = cache->Find(ownCollider->Owner(), TypeOf<Behaviour>());
  bool filled = event.trigger;  // a trigger's hearers are told the other collider alone
  for (std::uint32_t i = begin; i < begin + count; ++i) {
    Behaviour* behaviour = cache->behaviours[i].Get();
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    Component* otherCollider = other.Get();
    if (!otherCollider) return;
    if (!filled) {
      Fill(collision, event, own, other, sign);
      filled = true;
    }
    try {
      Raise(event, *otherCollider, collision, *behaviour, twoD);
    } catch (...) {
      ReportContactError(where);
    }
  }
}

}  // namespace

void RaiseContacts(const std::vector<ContactEvent>& events, bool twoD, bool reuse) {
  HearerCache& cache = Hearers();
  HearerCache* use = cache.depth == 0 ? &cache : nullptr;
  ++cache.depth;
  if (use) {
    ++use->walk;
    use->behaviours.clear();
  }
  try {
    Collision collision;
    for (const ContactEvent& event : events) {
      if (reuse) {
        RaiseSide(event, event.a, event.b, 1, twoD, use, collision);
        RaiseSide(event, event.b, event.a, -1, twoD, use, collision);
        continue;
      }
      Collision first;
      RaiseSide(event, event.a, event.b, 1, twoD, use, first);
      Collision second;
      RaiseSide(event, event.b, event.a, -1, twoD, use, second);
    }
  } catch (...) {
    --cache.depth;
    throw;
  }
  --cache.depth;
}

}  // namespace platform::detail
