// The saw-cutting game's event bus: static lists of callbacks by event name, through which the root manager, the
// point grid and the heads-up display talk. Each marker type keeps its own lists. A name holds callbacks of one
// callable type (the type of argument they take); a callback made by Bind(object, &Class::Method) equals any other
// Bind of the same object and method, so a freshly made one removes an earlier one. Callbacks run in the order they
// were added; a callback may add or remove callbacks while its event runs (the running list is a copy).
// The lists live for the run. Main thread only.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/run_local.h"

namespace mq::VezevAziririve {

namespace detail {

// One callback of an entry: the delegate, kept with its own comparison and call through the published object.
struct StoredCallback {
  std::any delegate;
  std::function<bool(const std::any& other)> equals;
  std::function<void(const std::any& ctx)> call;
};

struct EventEntry {
  std::type_index callable{typeid(void)};
  std::vector<StoredCallback> callbacks;
};

}  // namespace detail

template <typename Marker>
class BaseEvtManager {
 public:
  // Appends the callback to the name's list; false (and nothing added) when the list holds callbacks that take
  // another argument type. A callback added twice runs twice.
  template <typename Arg>
  static bool AddEvtListener(const std::string& evtId, platform::Delegate<void(Arg)> callback) {
    auto& entry = m_s_objEventList()[evtId];
    const std::type_index type = typeid(platform::Delegate<void(Arg)>);
    if (!entry.callbacks.empty() && entry.callable != type) return false;
    entry.callable = type;
    entry.callbacks.push_back(Store<Arg>(std::move(callback)));
    return true;
  }

  // Removes the last occurrence of the callback and drops the name once its list is empty. False for a name with no
  // list or a list of another callable type; true otherwise, also when the callback was not in the list.
  template <typename Arg>
  static bool RemoveEvtListener(const std::string& evtId, platform::Delegate<void(Arg)> callback) {
    auto& events = m_s_objEventList();
    auto it = events.find(evtId);
    if (it == events.end() || it->second.callbacks.empty()) return false;
    if (it->second.callable != std::type_index(typeid(platform::Delegate<void(Arg)>))) return false;
    auto& list = it->second.callbacks;
    const std::any wanted = callback;
    for (auto k = list.size(); k-- > 0;) {
      if (list[k].equals(wanted)) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
    }
    if (list.empty()) {
      events.erase(it);
      m_s_eventList().erase(evtId);
    }
    return true;
  }

  // Calls the name's callbacks in the order added with `ctx` (which must hold the argument type they take); true
  // when there were callbacks. An empty entry is dropped, and publishing it answers false.
  static bool PubEvt(const std::string& evtId, const std::any& ctx) {
    auto& events = m_s_objEventList();
    auto it = events.find(evtId);
    if (it == events.end()) return false;
    if (it->second.callbacks.empty()) {
      events.erase(it);
      m_s_eventList().erase(evtId);
      return false;
    }
    const std::vector<detail::StoredCallback> running = it->second.callbacks;
    for (const auto& stored : running) {
      if (StillListed(evtId, stored)) stored.call(ctx);
    }
    return true;
  }

  // Whether the name has an entry (for the tests and the debug overlay).
  static bool HasEntry(std::string_view evtId) { return m_s_objEventList().contains(std::string(evtId)); }

  // Names of the callbacks without argument; nothing adds to it, it is consulted when an entry is dropped.
  static std::map<std::string, std::vector<platform::Delegate<void()>>>& m_s_eventList() {
    static platform::RunLocal<std::map<std::string, std::vector<platform::Delegate<void()>>>> list;
    return *list;
  }

 private:
  static std::map<std::string, detail::EventEntry, std::less<>>& m_s_objEventList() {
    static platform::RunLocal<std::map<std::string, detail::EventEntry, std::less<>>> list;
    return *list;
  }

  template <typename Arg>
  static detail::StoredCallback Store(platform::Delegate<void(Arg)> callback) {
    using D = platform::Delegate<void(Arg)>;
    detail::StoredCallback stored;
    stored.delegate = callback;
    stored.equals = [callback](const std::any& other) {
      const D* d = std::any_cast<D>(&other);
      return d && *d == callback;
    };
    stored.call = [callback](const std::any& ctx) {
      if constexpr (std::is_same_v<std::decay_t<Arg>, std::any>) {
        callback(ctx);
      } else {
        callback(std::any_cast<Arg>(ctx));
      }
    };
    return stored;
  }

  // A callback removed while the event runs is not called again.
  static bool StillListed(const std::string& evtId, const detail::StoredCallback& stored) {
    auto& events = m_s_objEventList();
    auto it = events.find(evtId);
    if (it == events.end()) return false;
    for (const auto& s : it->second.callbacks) {
      if (s.equals(stored.delegate)) return true;
    }
    return false;
  }
};

struct MainCtx {};
// The game's only bus.
class MainCtxEvtManager : public BaseEvtManager<MainCtx> {};

// The game's event names.
inline constexpr const char* kInitControllerPoint = "initControllerPoint";
inline constexpr const char* kInitTargetPoint = "initTargetPoint";
inline constexpr const char* kSelectCellEvent = "selectCellEvent";
inline constexpr const char* kGuideStateEvent = "guideStateEvent";

}  // namespace mq::VezevAziririve
