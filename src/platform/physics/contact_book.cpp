#include "platform/physics/contact_book.h"

#include <algorithm>
#include <tuple>

#include "platform/core/run_local.h"
#include "platform/scene/component_count.h"
#include "platform/scene/frame_loop.h"

namespace platform::detail {

std::size_t ContactBook::Probe(const Key& key) const {
  const std::size_t mask = index_.size() - 1;
  std::size_t at = Hash(key) & mask;
  while (index_[at].key.a && !(index_[at].key == key)) at = (at + 1) & mask;
  return at;
}

std::pair<ContactBook::Entry*, bool> ContactBook::Find(const Key& key) {
  if (index_.empty() || (pairs_.size() + 1) * 2 > index_.size()) Grow();
  const std::size_t at = Probe(key);
  if (index_[at].key.a) return {&pairs_[index_[at].entry], false};
  index_[at] = {key, static_cast<std::uint32_t>(pairs_.size())};
  Entry& made = pairs_.emplace_back();
  made.key = key;
  return {&made, true};
}

void ContactBook::Grow() {
  index_.assign(std::max<std::size_t>(64, index_.size() * 2), Slot{});
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    std::size_t at = Hash(pairs_[i].key) & mask;
    while (index_[at].key.a) at = (at + 1) & mask;
    index_[at] = {pairs_[i].key, static_cast<std::uint32_t>(i)};
  }
}

void ContactBook::Erase(std::size_t i) {
  const std::size_t mask = index_.size() - 1;
  // The slots after the hole that would not be found past it move back into it.
  std::size_t hole = Probe(pairs_[i].key);
  for (std::size_t j = (hole + 1) & mask; index_[j].key.a; j = (j + 1) & mask) {
    const std::size_t home = Hash(index_[j].key) & mask;
    if (((j - home) & mask) < ((j - hole) & mask)) continue;
    index_[hole] = index_[j];
    hole = j;
  }
  index_[hole] = Slot{};
  if (i + 1 != pairs_.size()) {
    pairs_[i] = std::move(pairs_.back());
    index_[Probe(pairs_[i].key)].entry = static_cast<std::uint32_t>(i);
  }
  pairs_.pop_back();
}

namespace {
const ContactFound kNoRecord{};  // of a trigger pair's exit, which reports no data
}  // namespace

void ContactBook::Update(std::vector<ContactFound>& touching, std::vector<ContactEvent>& events) {
  ++step_;
  // Each pair in the book ends at most once, and its exit's record goes at the end of the list: room for all of them
  // now keeps the records that the events point into where they are.
  const std::size_t found = touching.size();
  touching.reserve(found + pairs_.size());
  std::vector<ContactEvent> switched;  // exits of pairs whose kind changed, raised before everything else
  std::vector<ContactEvent> enters;
  const auto exitOf = [&](const Entry& entry) {
    ContactEvent ended{ContactMoment::kExit, entry.trigger, Handle<Component>::FromId(entry.key.a),
                       Handle<Component>::FromId(entry.key.b), &kNoRecord};
    if (!entry.trigger) {
      ContactFound& record = touching.emplace_back();
      static_cast<ContactData&>(record) = entry.last;
      ended.record = &record;
    }
    return ended;
  };
  // The stays go straight into the list; what began goes before them once the pairs are all met.
  // Written in place, one for each pair found at most, and cut to those met after the walk.
  std::vector<ContactEvent>& stays = events;
  stays.resize(found);
  std::size_t stayCount = 0;
  std::size_t seen = 0;  // pairs met in this step
  std::size_t next = 0;
  for (std::size_t i = 0; i < found; ++i) {
    // Each pair reads the ids of two colliders that lie anywhere.
    if (i + 8 < found) {
      __builtin_prefetch(touching[i + 8].a);
      __builtin_prefetch(touching[i + 8].b);
    }
    ContactFound& pair = touching[i];
    ObjectId a = pair.a->Id();
    ObjectId b = pair.b->Id();
    if (b < a) {
      std::swap(pair.a, pair.b);
      std::swap(a, b);
      // A trigger pair's record says nothing beyond its colliders.
      if (!pair.trigger) {
        pair.normal = -pair.normal;
        pair.relativeVelocity = -pair.relativeVelocity;
        pair.impulse = -pair.impulse;
        pair.Flip();
      }
    }
    const Key key{a, b};
    // The world lists its pairs in much the same order every step, and the entries lie in the order they were made:
    // the entry after the last one met is tried before the index.
    Entry* entry = nullptr;
    bool added = false;
    if (next < pairs_.size() && pairs_[next].key == key) {
      entry = &pairs_[next];
    } else {
      std::tie(entry, added) = Find(key);
    }
    next = static_cast<std::size_t>(entry - pairs_.data()) + 1;
    if (!added && entry->seen == step_) continue;  // the same pair met twice in one step
    if (!added && entry->trigger != pair.trigger) {
      // One of the two turned trigger or solid while they touched: the old kind of contact ends and the new begins.
      const ContactEvent ended = exitOf(*entry);
      if (ended.a && ended.b) switched.push_back(ended);
      added = true;
    }
    entry->seen = step_;
    entry->trigger = pair.trigger;
    if (!pair.trigger) entry->last = pair;
    ++seen;
    // From the colliders themselves, already at hand, rather than from their ids through the object table.
    const ContactEvent met{added ? ContactMoment::kEnter : ContactMoment::kStay, pair.trigger,
                           Handle<Component>(pair.a), Handle<Component>(pair.b), &pair};
    if (added) {
      enters.push_back(met);
    } else {
      stays[stayCount++] = met;
    }
  }
  stays.resize(stayCount);
  // A pair that changed kind is among the enters, so nothing switched in a step without enters.
  if (!enters.empty()) {
    switched.insert(switched.end(), enters.begin(), enters.end());
    events.insert(events.begin(), switched.begin(), switched.end());
  }
  // Every pair met again: nothing ended, and the book need not be walked.
  if (seen == pairs_.size()) return;
  for (std::size_t i = 0; i < pairs_.size();) {
    if (pairs_[i].seen == step_) {
      ++i;
      continue;
    }
    const ContactEvent ended = exitOf(pairs_[i]);
    if (ended.a && ended.b) events.push_back(ended);
    Erase(i);
  }
}

void ContactBook::Forget(const Component& collider) {
  const ObjectId id = collider.Id();
  for (std::size_t i = 0; i < pairs_.size();) {
    if (pairs_[i].key.a == id || pairs_[i].key.b == id) {
      Erase(i);
    } else {
      ++i;
    }
  }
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

// The behaviours of the objects that hear the steps' moments, found once per collider and kept from step to step
// while no component is added anywhere (a collider of four pairs would otherwise be searched four times a step, and
// every one every step). Entries are keyed by the collider's slot and generation; a behaviour destroyed since answers
// null through its handle, and whether it is enabled is asked at each call. A walk that sees the count of added
// components move starts the list afresh; behaviours added during a walk wait for the next, as added handlers do
// elsewhere.
struct HearerCache {
  struct Entry {
    std::uint32_t generation = 0;
    std::uint64_t walk = 0;
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
  };
  // Past this many behaviours kept (objects come and go without adding components), the list starts afresh.
  static constexpr std::size_t kMostKept = 1 << 16;
  std::vector<Entry> entries;  // by slot
  std::vector<Handle<Behaviour>> behaviours;
  // The same behaviours as pointers, followed without a look at the object table while nothing has been freed since
  // the list was taken (a destroyed one is still there to say so); past a free, the handles answer. Beside each, the
  // count of activity changes at which it was last found active and enabled: while the count stays, it still is, and
  // neither it nor its object need be read to say so.
  struct Kept {
    Behaviour* pointer;
    std::uint64_t activeAt;
  };
  std::vector<Kept> pointers;
  std::uint64_t walk = 0;
  static constexpr std::uint64_t kStale = ~std::uint64_t{0};
  std::uint64_t componentsAdded = kStale;  // the count of added components that the list holds to
  std::uint64_t objectsFreed = kStale;     // the count of frees that its pointers hold to
  int depth = 0;                           // a step run from a contact callback walks without the cache

  void BeginWalk() {
    if (componentsAdded == detail::g_componentsAdded && objectsFreed == detail::g_objectsFreed &&
        behaviours.size() < kMostKept) {
      return;
    }
    componentsAdded = detail::g_componentsAdded;
    objectsFreed = detail::g_objectsFreed;
    ++walk;
    behaviours.clear();
    pointers.clear();
  }

  // The behaviour kept at `i` when it is there, active and enabled; null otherwise.
  Behaviour* Hearer(std::uint32_t i) {
    Kept& kept = pointers[i];
    const std::uint64_t changes = detail::g_activityChanges;
    const bool nothingFreed = objectsFreed == detail::g_objectsFreed;
    if (nothingFreed && kept.activeAt == changes) return kept.pointer;
    Behaviour* behaviour = nothingFreed ? kept.pointer : behaviours[i].Get();
    if (!behaviour || !behaviour->IsActiveAndEnabled()) return nullptr;
    kept.activeAt = changes;
    return behaviour;
  }

  // Asks for the memory that Find and Hearer read for the collider: first its entry, then (a few events later, once
  // the entry is in) the first of its kept behaviours, which the call reads through.
  void PrefetchEntry(ObjectId id) const {
    if (id.slot < entries.size()) __builtin_prefetch(&entries[id.slot]);
    // And the generation that its handle is checked against.
    if (id.slot < g_objectTable.size) __builtin_prefetch(&g_objectTable.generations[id.slot]);
  }
  void PrefetchHearer(ObjectId id) const {
    if (id.slot >= entries.size()) return;
    const Entry& entry = entries[id.slot];
    if (entry.walk != walk || entry.generation != id.generation || entry.count == 0) return;
    __builtin_prefetch(&pointers[entry.begin]);
    __builtin_prefetch(pointers[entry.begin].pointer);
  }

  // The step's records, the hearers' entries and the hearers lie far apart, and each event would wait for them in
  // turn: they are asked for some events ahead of the one at `i`, the hearers (found through the entries) nearer.
  void PrefetchAhead(const std::vector<ContactEvent>& events, std::size_t i) const {
    constexpr std::size_t kFarEvents = 8;
    constexpr std::size_t kNearEvents = 4;
    if (i + kFarEvents < events.size()) {
      const ContactEvent& far = events[i + kFarEvents];
      const auto* record = reinterpret_cast<const char*>(far.record);
      for (std::size_t line = 0; line < sizeof(ContactFound); line += 64) __builtin_prefetch(record + line);
      __builtin_prefetch(record + sizeof(ContactFound) - 1);
      PrefetchEntry(far.a.Id());
      PrefetchEntry(far.b.Id());
    }
    if (i + kNearEvents < events.size()) {
      PrefetchHearer(events[i + kNearEvents].a.Id());
      PrefetchHearer(events[i + kNearEvents].b.Id());
    }
  }

  // The range of `behaviours` that holds the behaviours of the collider's object in this walk. Entries are kept by
  // the collider's slot, which its handle names, so that a kept entry is found without a look at the collider or
  // its object (a component never changes objects).
  std::pair<std::uint32_t, std::uint32_t> Find(ObjectId id, const Component& collider, const TypeInfo& behaviourType) {
    if (id.slot < entries.size()) {
      const Entry& entry = entries[id.slot];
      if (entry.walk == walk && entry.generation == id.generation) return {entry.begin, entry.count};
    }
    return Take(id, collider, behaviourType);
  }

  // Lists the behaviours of the collider's object for this walk.
  [[gnu::noinline]] std::pair<std::uint32_t, std::uint32_t> Take(ObjectId id, const Component& collider,
                                                                 const TypeInfo& behaviourType) {
    if (id.slot >= entries.size()) entries.resize(std::max<std::size_t>(id.slot + 1, entries.size() * 2));
    Entry& entry = entries[id.slot];
    entry.walk = walk;
    entry.generation = id.generation;
    entry.begin = static_cast<std::uint32_t>(behaviours.size());
    for (const auto& component : collider.Owner().Components()) {
      if (component->IsDestroyed() || !component->GetType().IsA(behaviourType)) continue;
      behaviours.emplace_back(static_cast<Behaviour*>(component.get()));
      pointers.push_back({static_cast<Behaviour*>(component.get()), kStale});
    }
    entry.count = static_cast<std::uint32_t>(behaviours.size()) - entry.begin;
    return {entry.begin, entry.count};
  }
};

HearerCache& KeptHearers() {
  // Static rather than run-local: a callback may end the run in the middle of a walk, which goes on over it.
  static HearerCache cache;  // main thread only, like the worlds that raise
  return cache;
}

// Ends with the run, and with it what the list held: slots and generations start over in the next.
struct HearerRun {
  HearerRun() = default;
  HearerRun(const HearerRun&) = delete;
  HearerRun& operator=(const HearerRun&) = delete;
  ~HearerRun() {
    KeptHearers().componentsAdded = HearerCache::kStale;
    KeptHearers().objectsFreed = HearerCache::kStale;
  }
};
RunLocal<HearerRun> g_hearerRun;

HearerCache& Hearers() {
  g_hearerRun.Get();
  return KeptHearers();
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
  const ContactFound& record = *event.record;
  collision.point = record.point;
  collision.normal = record.normal * sign;
  collision.relativeVelocity = record.relativeVelocity * sign;
  collision.impulse = record.impulse * sign;
  // Written field by field into the list's own room: a point built aside and moved in is read back whole right
  // after its fields were stored one by one, which stalls on every point.
  collision.contacts.resize(record.count);
  for (std::size_t i = 0; i < record.count; ++i) {
    const FoundPoint& p = record.points[i];
    ContactPoint& contact = collision.contacts[i];
    contact.point = p.point;
    contact.normal = p.normal * sign;
    contact.separation = p.separation;
    contact.thisCollider = own;
    contact.otherCollider = other;
  }
}

// One side of a pair: `own` hears about `other`.
void RaiseSide(const ContactEvent& event, const Handle<Component>& own, const Handle<Component>& other, float sign,
               bool twoD, HearerCache* cache, Collision& collision) {
  Component* ownCollider = own.Get();
  Component* otherCollider = other.Get();
  if (!ownCollider || !otherCollider) return;
  const char* where = NameOf(event.moment, event.trigger, twoD);
  if (!cache) {
    if (!event.trigger) Fill(collision, event, own, other, sign);
    ForEachBehaviour(ownCollider->Owner(), where, [&](Behaviour& b) {
      if (Component* stillThere = other.Get()) Raise(event, *stillThere, collision, b, twoD);
    });
    return;
  }
  const auto [begin, count] = cache->Find(own.Id(), *ownCollider, TypeOf<Behaviour>());
  bool filled = event.trigger;  // a trigger's hearers are told the other collider alone
  bool called = false;          // after a call the other collider may be gone
  for (std::uint32_t i = begin; i < begin + count; ++i) {
    Behaviour* behaviour = cache->Hearer(i);
    if (!behaviour) continue;
    if (called) {
      otherCollider = other.Get();
      if (!otherCollider) return;
    }
    if (!filled) {
      Fill(collision, event, own, other, sign);
      filled = true;
    }
    called = true;
    try {
      Raise(event, *otherCollider, collision, *behaviour, twoD);
    } catch (...) {
      ReportContactError(where);
    }
  }
}

// Both sides of a trigger pair through the kept hearers, each told the other collider alone: the moment thousands of
// overlaps raise each step, so it is looked up once for the pair and nothing is filled.
void RaiseTriggerPair(const ContactEvent& event, bool twoD, HearerCache& cache) {
  const char* where = NameOf(event.moment, true, twoD);
  const TypeInfo& behaviourType = TypeOf<Behaviour>();
  for (const bool first : {true, false}) {
    const Handle<Component>& own = first ? event.a : event.b;
    const Handle<Component>& other = first ? event.b : event.a;
    const Component* ownCollider = own.Get();
    Component* otherCollider = other.Get();
    if (!ownCollider || !otherCollider) continue;
    const auto [begin, count] = cache.Find(own.Id(), *ownCollider, behaviourType);
    bool called = false;  // after a call the other collider may be gone
    for (std::uint32_t i = begin; i < begin + count; ++i) {
      Behaviour* behaviour = cache.Hearer(i);
      if (!behaviour) continue;
      if (called) {
        otherCollider = other.Get();
        if (!otherCollider) break;
      }
      called = true;
      const detail::Raising raising(behaviour);
      try {
        RaiseTrigger(*behaviour, *otherCollider, event.moment, twoD);
      } catch (...) {
        ReportContactError(where);
      }
    }
  }
}

}  // namespace

void RaiseContacts(const std::vector<ContactEvent>& events, bool twoD, bool reuse) {
  HearerCache& cache = Hearers();
  HearerCache* use = cache.depth == 0 ? &cache : nullptr;
  ++cache.depth;
  if (use) use->BeginWalk();
  try {
    Collision collision;
    for (const ContactEvent& event : events) {
      if (use) use->PrefetchAhead(events, static_cast<std::size_t>(&event - events.data()));
      if (use && event.trigger) {
        RaiseTriggerPair(event, twoD, *use);
        continue;
      }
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
