// The gun-flip shooter's one registry of named play events. The touch area, the level controller, the gun, the
// enemies and the props do not call each other for the main play events: they send them here by name, and every
// handler of the name runs in the order it registered. The registry lives for the run; each level set-up fills it
// and each level tear-down empties it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/value.h"

namespace mq::ZedozeVezu {

enum class EventEnum : int {
  None = 0,
  ClickFire = 1,
  TriggerEnter = 2,
  TriggerRagDoll = 3,
  TriggerGun = 4,
  Equip = 5,
  AimOver = 6
};

// The event's name: the value's name as text ("TriggerGun").
std::string_view EventName(EventEnum event);

using EventArgs = std::vector<platform::Value>;
// A handler of an event: the arguments (null when none were given) in, an untyped result out. A handler that belongs
// to a scene object names it by handle, so it does nothing once the object is gone.
using EventHandler = std::function<platform::Value(const EventArgs* args)>;

class EventMgr {
 public:
  // Appends the handler to the name's chain (a new chain for a new name).
  static void RegisterEvent(std::string_view name, EventHandler handler);
  // Removes the name with its whole chain, this handler and all others; nothing for an unknown name.
  static void UnRegisterEvent(std::string_view name);
  // Calls the chain as it stands now, in order, with the same arguments, and returns the last result; a handler may
  // change the registry meanwhile. An unknown name writes a debug line and returns nothing.
  static platform::Value ExecuteEvent(std::string_view name, const EventArgs* args = nullptr);
  static platform::Value ExecuteEvent(std::string_view name, const EventArgs& args) {
    return ExecuteEvent(name, &args);
  }
  static void DelEvent(std::string_view name);
  static void DelEventAll();

  static bool Has(std::string_view name);
  static std::size_t HandlerCount(std::string_view name);
};

}  // namespace mq::ZedozeVezu
