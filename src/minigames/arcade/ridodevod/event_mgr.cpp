#include "minigames/arcade/ridodevod/event_mgr.h"

#include <array>

#include "platform/core/console.h"
#include "platform/core/ordered_map.h"
#include "platform/core/run_local.h"

namespace mq::RidoDevod {
namespace {

struct State {
  // A chain rather than one function, so a handler added while the chain runs waits for the next run.
  platform::OrderedMap<std::string, std::vector<EventMgr::Handler>> events;
};

platform::RunLocal<State> g_events;

State& Events() { return *g_events; }

}  // namespace

std::string_view EventName(EventEnum event) {
  static constexpr std::array<std::string_view, 5> kNames{"None", "FootTrigger", "BodyTrigger", "SliderTrigger",
                                                          "Init"};
  const auto index = static_cast<std::size_t>(event);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

void EventMgr::RegisterEvent(const std::string& eventName, Handler func) {
  auto& events = Events().events;
  if (auto* chain = events.Find(eventName)) {
    chain->push_back(std::move(func));
    return;
  }
  events.Add(eventName, {std::move(func)});
}

platform::Value EventMgr::ExecuteEvent(const std::string& name, const std::vector<platform::Value>* args) {
  const auto* chain = Events().events.Find(name);
  if (chain == nullptr) {
    platform::Console::Info("不存在名为 " + name + " 的事件，请先添加再执行");
    return {};
  }
  // A copy: a handler may register, or empty the table, while the chain runs.
  const auto handlers = *chain;
  platform::Value result;
  for (const auto& handler : handlers) result = handler(args);
  return result;
}

void EventMgr::DelEventAll() { Events().events.Clear(); }

bool EventMgr::Has(const std::string& name) { return Events().events.Find(name) != nullptr; }

}  // namespace mq::RidoDevod
