// The ring-tower game's string-keyed event bus: the game registers its start-up under "Init" and the level entry runs
// it once the level is read. The table lives for the run and is emptied when the level entry goes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/value.h"

namespace mq::RidoDevod {

enum class EventEnum : std::int32_t { None = 0, FootTrigger = 1, BodyTrigger = 2, SliderTrigger = 3, Init = 4 };
std::string_view EventName(EventEnum event);

class EventMgr {
 public:
  using Handler = std::function<platform::Value(const std::vector<platform::Value>* args)>;

  // Adds `func` under `eventName`; under a name already present it runs after the handlers there.
  static void RegisterEvent(const std::string& eventName, Handler func);
  // Runs the handlers under `name` in order and returns the last one's result; an unknown name logs and gives null.
  static platform::Value ExecuteEvent(const std::string& name, const std::vector<platform::Value>* args);
  static void DelEventAll();
  static bool Has(const std::string& name);
};

}  // namespace mq::RidoDevod
