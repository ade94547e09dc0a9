/*
 * Keeps a list of names, each paired with a shared chain of handlers, and calls a chain on
 * request. RegisterEvent looks a name up before it adds one, so a name has one entry at the most.
 * A chain is replaced when it grows and not edited in place, which lets a handler register or
 * delete names, its own included, while its chain is being called.
 */
#include "minigames/action/gunflip/event_mgr.h"

#include <memory>

#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace mq::ZedozeVezu {
namespace {

// A chain is shared with the calls running over it, so that a handler that removes its own name leaves the running
// call its handlers.
using Chain = std::vector<EventHandler>;
struct Registry {
  std::vector<std::pair<std::string, std::shared_ptr<Chain>>> events;

  // A linear walk. The pointer refers to a slot of the vector, so it holds only until an entry is
  // added or erased.
  std::shared_ptr<Chain>* Find(std::string_view name) {
    for (auto& [key, chain] : events) {
      if (key == name) return &chain;
    }
    return nullptr;
  }
};
platform::RunLocal<Registry> g_registry;

}  // namespace

std::string_view EventName(EventEnum event) {
  switch (event) {
    case EventEnum::None:
      return "None";
    case EventEnum::ClickFire:
      return "ClickFire";
    case EventEnum::TriggerEnter:
      return "TriggerEnter";
    case EventEnum::TriggerRagDoll:
      return "TriggerRagDoll";
    case EventEnum::TriggerGun:
      return "TriggerGun";
    case EventEnum::Equip:
      return "Equip";
    case EventEnum::AimOver:
      return "AimOver";
  }
  return "";
}

void EventMgr::RegisterEvent(std::string_view name, EventHandler handler) {
  if (!handler) return;
  if (auto* chain = g_registry->Find(name)) {
    // Copy on write: a call running over the old chain keeps it whole.
    auto grown = std::make_shared<Chain>(**chain);
    grown->push_back(std::move(handler));
    *chain = std::move(grown);
    return;
  }
  g_registry->events.emplace_back(std::string(name), std::make_shared<Chain>(Chain{std::move(handler)}));
}

void EventMgr::UnRegisterEvent(std::string_view name) { DelEvent(name); }

platform::Value EventMgr::ExecuteEvent(std::string_view name, const EventArgs* args) {
  auto* found = g_registry->Find(name);
  if (!found) {
    platform::Console::Info("不存在名为 " + std::string(name) + " 的事件，请先添加再执行");
    return {};
  }
  // The shared pointer is copied before the first call, because a handler that adds or deletes
  // names can move or destroy the slot that `found` points to.
  const std::shared_ptr<Chain> chain = *found;
  platform::Value result;
  // Each result overwrites the one before: handlers returning 1, 2 and 3 give 3.
  for (const EventHandler& handler : *chain) result = handler(args);
  return result;
}

void EventMgr::DelEvent(std::string_view name) {
  auto& events = g_registry->events;
  std::erase_if(events, [name](const auto& entry) { return entry.first == name; });
}

void EventMgr::DelEventAll() { g_registry->events.clear(); }

bool EventMgr::Has(std::string_view name) { return g_registry->Find(name) != nullptr; }

std::size_t EventMgr::HandlerCount(std::string_view name) {
  auto* chain = g_registry->Find(name);
  return chain ? (*chain)->size() : 0;
}

}  // namespace mq::ZedozeVezu
