// How the race's behaviours talk and recognise each other: the event bus keyed by integer codes (each code carries
// callbacks of one signature, none or one argument), the physics layers and object tags of runners, roads, walls,
// obstacles, pickups and zones, and a few screen helpers. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "minigames/common/singleton.h"
#include "platform/core/error.h"
#include "platform/core/event.h"
#include "platform/core/text_format.h"
#include "platform/scene/scene_object.h"

namespace mq::VuvozIvarIrezovo {

// The race's event codes.
namespace RaceEvent {
inline constexpr std::int32_t kLost = 100;        // the race is lost
inline constexpr std::int32_t kWon = 101;         // the race is won
inline constexpr std::int32_t kRunStart = 102;    // the camera intro ended: the runners run
inline constexpr std::int32_t kRunnerReset = 103;  // the runners clear their parts and speed
inline constexpr std::int32_t kPartsChanged = 104;  // with the player's PlayerCollectable: parts picked up or lost
}  // namespace RaceEvent

using CallBack = platform::Delegate<void()>;
template <typename T>
using CallBackOf = platform::Delegate<void(T)>;

// The name a failed call gives a callback's signature.
template <typename T>
std::string CallbackTypeName() {
  if constexpr (requires { std::remove_pointer_t<std::decay_t<T>>::kTypeName; }) {
    return "CallBack<" + std::string(std::remove_pointer_t<std::decay_t<T>>::kTypeName) + ">";
  } else {
    return std::string("CallBack<") + typeid(T).name() + ">";
  }
}

// The race's event bus. A failed call raises platform::Error with its message and leaves the bus unchanged.
class EventManager {
 public:
  static EventManager& Instance() { return MiniGameCommon::Singleton<EventManager>::Instance(); }

  void AddListener(std::int32_t code, CallBack callback) { Add(code, "CallBack", typeid(CallBack), std::any(callback)); }
  template <typename T>
  void AddListener(std::int32_t code, CallBackOf<T> callback) {
    Add(code, CallbackTypeName<T>(), typeid(CallBackOf<T>), std::any(callback));
  }

  void RemoveListener(std::int32_t code, const CallBack& callback) { Remove<CallBack>(code, "CallBack", callback); }
  template <typename T>
  void RemoveListener(std::int32_t code, const CallBackOf<T>& callback) {
    Remove<CallBackOf<T>>(code, CallbackTypeName<T>(), callback);
  }

  void Broadcast(std::int32_t code) {
    for (const auto& held : Snapshot(code, typeid(CallBack))) std::any_cast<const CallBack&>(held)();
  }
  template <typename T>
  void Broadcast(std::int32_t code, T argument) {
    for (const auto& held : Snapshot(code, typeid(CallBackOf<T>))) std::any_cast<const CallBackOf<T>&>(held)(argument);
  }

  // Whether the code has callbacks, and how many (for tests and checks).
  std::size_t ListenerCount(std::int32_t code) const;
  void Clear() { m_eventTable.clear(); }

 private:
  friend class MiniGameCommon::Singleton<EventManager>;
  EventManager() = default;

  struct Entry {
    const std::type_info* type = nullptr;
    std::string typeName;
    std::vector<std::any> callbacks;
  };

  void Add(std::int32_t code, std::string typeName, const std::type_info& type, std::any callback);
  template <typename D>
  void Remove(std::int32_t code, const std::string& typeName, const D& callback) {
    Entry& entry = CheckRemove(code, typeName, typeid(D));
    for (auto it = entry.callbacks.rbegin(); it != entry.callbacks.rend(); ++it) {
      if (std::any_cast<const D&>(*it) == callback) {
        entry.callbacks.erase(std::next(it).base());
        break;
      }
    }
    if (entry.callbacks.empty()) m_eventTable.erase(code);
  }
  Entry& CheckRemove(std::int32_t code, const std::string& typeName, const std::type_info& type);
  // The callbacks of the code at this moment; none for a code without an entry. Raises for another signature.
  std::vector<std::any> Snapshot(std::int32_t code, const std::type_info& type) const;

  std::map<std::int32_t, Entry> m_eventTable;
};

// The four physics layers of the race, resolved by name once; a name the app has not given a layer is given its
// preferred layer (24 to 27, in the order below, as the race's templates are written) or else the first free one.
class LayerDefine {
 public:
  static int LAYER_TERRAIN();     // "image_effect": roads, side walls, slopes, water and snow surfaces
  static int LAYER_PLAYER();      // "aircraft": both runners
  static int LAYER_OBSTACLE();    // "building": obstacles and push boxes
  static int LAYER_COLLECTABLE();  // "domain": part pickups and nitro bottles
  static std::uint32_t LAYERMASK_TERRAIN() { return 1u << LAYER_TERRAIN(); }
  static std::uint32_t LAYERMASK_OBSTACLE() { return 1u << LAYER_OBSTACLE(); }
  static std::uint32_t LAYERMASK_GROUND() { return LAYERMASK_TERRAIN() | LAYERMASK_OBSTACLE(); }
  static std::uint32_t LAYERMASK_COLLECTABLE() { return 1u << LAYER_COLLECTABLE(); }
};

// The six object tags of the race.
struct TagsDefine {
  static constexpr std::string_view TagSlope = "decoration";
  static constexpr std::string_view TagWater = "desert";
  static constexpr std::string_view TagSnow = "decoration_scale";
  static constexpr std::string_view TagNos = "wall_collider";
  static constexpr std::string_view TagPushBox = "loweffect";
  static constexpr std::string_view TagWall = "wall_ground";
};

class Utils {
 public:
  static bool isDPIAvailable();
  static float GetScreenTouchMultiplier();
  // The stored limit (1000 at first), worked out anew when asked; never below 75.
  static float GetScreenTouchLimit(bool recalculate, float fps);
  static bool IsInLayerMask(const platform::SceneObject& object, std::uint32_t mask);
};

}  // namespace mq::VuvozIvarIrezovo
