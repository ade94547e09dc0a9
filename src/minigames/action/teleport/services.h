// The small services every part of the throw-and-teleport game uses: the game's events and their one table for the
// process (EventCenter), delays that belong to a behaviour (DelayExtend), the scene-singleton base of its managers,
// the game-time timer, and the five named physics layers. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/run_local.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace mq::ZazudoviZidavi {

enum class MyEventType : std::int32_t {
  StartThrowWeapon = 0,
  DuringThrowWeapon = 1,
  FinishThrowWeapon = 2,
  ShootWeapon = 3,
  GameOver = 4,
  OneEnenmyDead = 5,
  BossHurt = 6,
  PlayerDead = 7,
};

using CallBack = platform::Delegate<void()>;
using CallBackVector2 = platform::Delegate<void(platform::Vector2)>;

// Misuse of the event table: a callback of another kind than the one the event holds, or removing what is not there.
class EventCenterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game's event table: per event a list of callbacks of one kind, called in the order they were added. The table
// lives for the run, so a listener that never removes itself stays in it (a bound one is skipped once gone).
class EventCenter {
 public:
  static void AddListener(MyEventType event, CallBack callback);
  static void AddListener(MyEventType event, CallBackVector2 callback);
  static void RemoveListener(MyEventType event, const CallBack& callback);
  static void RemoveListener(MyEventType event, const CallBackVector2& callback);
  static void Broadcast(MyEventType event);
  static void Broadcast(MyEventType event, platform::Vector2 argument);
  // Whether the table has an entry for the event (a test's view of it).
  static bool HasEntry(MyEventType event);
  static std::size_t ListenerCount(MyEventType event);

 private:
  // monostate: an entry added with no callback yet.
  using Entry = std::variant<std::monostate, std::vector<CallBack>, std::vector<CallBackVector2>>;
  struct Table {
    std::map<MyEventType, Entry> m_EventTable;
  };
  template <typename D>
  static void Add(MyEventType event, D callback);
  template <typename D>
  static void Remove(MyEventType event, const D& callback);
  static platform::RunLocal<Table> table_;
};

// Delays owned by a behaviour: they end, without running, when the behaviour's object is destroyed.
class DelayExtend {
 public:
  // After `seconds` of game time.
  static void NewDelay(const platform::Behaviour& owner, float seconds, std::function<void()> action);
  // After `seconds` of real time, whatever the time scale.
  static void NewDelayReal(const platform::Behaviour& owner, float seconds, std::function<void()> action);
};

// A scene behaviour that is its class's one instance while it lives: the first one created becomes Instance, a
// later one does not while the first is alive.
template <typename T>
class SingletonBehaviour : public platform::Behaviour {
 public:
  static T* Instance() { return instance_->Get(); }

 protected:
  void OnCreate() override {
    if (!instance_->Get()) *instance_ = static_cast<T*>(this);
  }

 private:
  static inline platform::RunLocal<platform::Handle<T>> instance_;
};

// Game time since it started or was last reset: it stands still while the time scale is 0.
class Timer {
 public:
  Timer();
  void Reset();
  float Elapsed() const;
  bool AtLeast(float seconds) const { return Elapsed() >= seconds; }

 private:
  double startTime_ = 0;
};

// The five layers the game works with, by name; the app names them when the game library loads.
struct GameLayers {
  static constexpr const char* kAircraft = "aircraft";         // the player character's body
  static constexpr const char* kImageEffect = "image_effect";  // the player's rag-doll parts
  static constexpr const char* kBuilding = "building";         // the player's weapon
  static constexpr const char* kDomain = "domain";             // enemies and bosses
  static constexpr const char* kSubgrade = "subgrade";         // ground, walls, props
  // The layer's number (named on first use when no layer carries the name yet).
  static int Number(const char* name);
  static std::uint32_t Mask(const char* name) { return 1u << static_cast<unsigned>(Number(name)); }
  static bool On(const platform::SceneObject& object, const char* name) { return object.Layer() == Number(name); }
  // Sets the five pairs that the game keeps apart: ignored, or colliding again.
  static void SetGamePairsIgnored(bool ignored);
};

// Small helpers over the scene that several parts share.
// A new instance of a template asset, or a copy of a scene object, under `parent`; null for anything else.
platform::SceneObject* InstantiateObject(platform::Object* asset, platform::Transform* parent);
platform::Vector3 WithZ(platform::Vector3 v, float z);
// Every renderer under the object (itself included, hidden ones too) draws with `material`.
void SetAllMaterials(platform::SceneObject& object, platform::Handle<platform::Object> material);

}  // namespace mq::ZazudoviZidavi
