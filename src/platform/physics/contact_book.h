// Internal to the physics library: the contacts of one world from step to step, and raising their moments on the
// behaviours of both objects. Each step the world lists the pairs of colliders that touch; the book compares them
// with the step before and hands back what began, lasted and ended. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/contact.h"
#include "platform/scene/scene_object.h"

namespace platform::detail {

enum class ContactMoment { kEnter, kStay, kExit };

// One point of a pair, from the side of `a`.
struct FoundPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float separation = 0;
};

// The points of a pair, deepest first; a pair has at most four (2D pairs at most two).
struct FoundPoints {
  std::array<FoundPoint, 4> points{};
  std::uint8_t count = 0;

  void Add(const FoundPoint& found) {
    std::size_t at = count;
    while (at > 0 && points[at - 1].separation > found.separation) --at;
    if (at >= points.size()) return;
    for (std::size_t i = std::min<std::size_t>(count, points.size() - 1); i > at; --i) points[i] = points[i - 1];
    points[at] = found;
    if (count < points.size()) ++count;
  }
  void Flip() {
    for (std::size_t i = 0; i < count; ++i) points[i].normal = -points[i].normal;
  }
};

// What a pair's record says beside its points, from the side of `a`: the normal points from b towards a, the velocity
// is a's less b's, and the impulse is what pushed a. A trigger pair's record carries none of it.
struct ContactData {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  Vector3 relativeVelocity{0, 0, 0};
  Vector3 impulse{0, 0, 0};
};

// One pair as the world found it, from the side of `a`.
struct ContactFound : FoundPoints, ContactData {
  Component* a = nullptr;
  Component* b = nullptr;
  bool trigger = false;

  void Add(const FoundPoint& found) {
    FoundPoints::Add(found);
    point = points[0].point;
    normal = points[0].normal;
  }
};

// What began, lasted or ended in a step, as small as the thousands raised each step allow. `record` is the pair's
// record in the list handed to Update, which must outlive the raising of the events: for an enter or a stay the one
// the step found, for an exit one the book appends with the pair's last data and no points. A trigger pair's exit has
// no record of its own and points at an empty one.
struct ContactEvent {
  ContactMoment moment = ContactMoment::kEnter;
  bool trigger = false;
  Handle<Component> a;
  Handle<Component> b;
  const ContactFound* record = nullptr;
};

class ContactBook {
 public:
  // The moments of this step, from what touches now: enters first, then stays, then exits. A pair that ends because
  // one of its colliders was destroyed raises nothing. A pair that turned from trigger to solid or back while it
  // touched ends as the old kind and begins as the new one, the end raised before every enter. The moments go into
  // `events`, emptied first: a list kept from step to step keeps its room. The records of solid exits are appended
  // to `touching`.
  void Update(std::vector<ContactFound>& touching, std::vector<ContactEvent>& events);
  // Forgets the pairs of a collider that leaves the world (destroyed or freed).
  void Forget(const Component& collider);
  std::size_t Count() const { return pairs_.size(); }

 private:
  struct Key {
    ObjectId a;
    ObjectId b;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::uint64_t seen = 0;
    bool trigger = false;
    ContactData last;  // of a solid pair, what its exit reports
  };
  static std::size_t Hash(const Key& k) {
    std::uint64_t h = (std::uint64_t{k.a.slot} << 32) ^ k.a.generation;
    h = h * 0x9E3779B97F4A7C15ull ^ ((std::uint64_t{k.b.slot} << 32) ^ k.b.generation);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  // The place of the key in the index, or of the empty slot where it would go.
  std::size_t Probe(const Key& key) const;
  // The entry of the key, made when there is none (second: whether it was made).
  std::pair<Entry*, bool> Find(const Key& key);
  void Erase(std::size_t index);  // of an entry; the last entry takes its place
  void Grow();

  // Each step looks every pair up: an open index (linear probing, a slot 0 key marks an empty place) into the dense
  // list of entries keeps that to a look at one or two cache lines, and the walk for what ended to the dense list.
  struct Slot {
    Key key;
    std::uint32_t entry = 0;
  };
  std::vector<Slot> index_;
  std::vector<Entry> pairs_;
  std::uint64_t step_ = 0;
};

// Raises the moment on the enabled behaviours of both objects: the other collider for a trigger pair, a collision
// record from each side otherwise. Each call is caught and reported on its own; an object destroyed by a call hears
// no more. With `reuse` one collision record is refilled for every call; without it each call gets a new one.
void RaiseContacts(const std::vector<ContactEvent>& events, bool twoD, bool reuse = true);

// Logs and counts an error raised by a contact callback.
void ReportContactError(const char* where);

// Calls `call` on each enabled behaviour of the object, each caught and reported under `where`. The behaviours are
// taken first, as handles: a call may add, remove or destroy any of them.
template <typename Call>
void ForEachBehaviour(SceneObject& object, const char* where, const Call& call) {
  Handle<Behaviour> found[8];
  std::vector<Handle<Behaviour>> more;
  std::size_t count = 0;
  const TypeInfo& behaviourType = TypeOf<Behaviour>();
  for (const auto& component : object.Components()) {
    if (component->IsDestroyed()) continue;
    // The type's description answers without the cost of a cast across libraries.
    if (!component->GetType().IsA(behaviourType)) continue;
    auto* behaviour = static_cast<Behaviour*>(component.get());
    if (count < 8) {
      found[count++] = behaviour;
    } else {
      more.emplace_back(behaviour);
    }
  }
  const auto run = [&](const Handle<Behaviour>& handle) {
    Behaviour* behaviour = handle.Get();
    if (!behaviour || !behaviour->IsActiveAndEnabled()) return;
    const detail::Raising raising(behaviour);
    try {
      call(*behaviour);
    } catch (...) {
      ReportContactError(where);
    }
  };
  for (std::size_t i = 0; i < count; ++i) run(found[i]);
  for (const auto& handle : more) run(handle);
}

}  // namespace platform::detail
