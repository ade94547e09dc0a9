// Fans the world map's level-of-detail changes out to registered handlers. The map facade's change event lives
// above the framework, so the map library installs it here as an event source when it loads. Main thread only.
#pragma once

#include <functional>

#include "framework/root/map_lod_change_handler.h"
#include "platform/core/event.h"

namespace HRX {

class MapLodChangeRegistry {
 public:
  using ChangeHandler = platform::Delegate<void(int lod, float height)>;

  // How to subscribe to and unsubscribe from the map facade's level-of-detail change event.
  struct EventSource {
    std::function<void(ChangeHandler)> add;
    std::function<void(const ChangeHandler&)> remove;
  };
  // Process-wide; called by the map library when it loads. Returns the source installed before.
  static EventSource InstallEventSource(EventSource source);

  // Subscribes to the map facade's change event once. The facade subscribes only while a map with a
  // level-of-detail layer is loaded, but Init counts as done either way: a second Init does not retry, DeInit first.
  static void Init();
  // Forgets every handler and unsubscribes.
  static void DeInit();
  static bool IsInitialized();
  // Registration works before Init; the handler is its own key. A handler that is also an engine object is skipped
  // once it is gone.
  static void Register(IMapLodChangeHandler* handler);
  static void Unregister(IMapLodChangeHandler* handler);

 private:
  static void OnMapLodChange(int lod, float height);
};

}  // namespace HRX
