/*
 * Keeps one shared manager and spreads news to listeners along two separate routes. Events go
 * through tables of listener and callback pairs, which are fired from a copy. Notifications go
 * through an immutable list behind an atomic shared pointer: registering or removing builds a new
 * list and swaps it in, while a push walks the list it loaded. Both Init forms hand the lookup to
 * Names, but they set different flags, isInit_ and IsInit.
 */
#include "sdk/core/v3_sdk_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "sdk/core/json_read.h"

namespace VSP {

namespace {
platform::RunLocal<V3SDKManager> g_manager;

// Keeps at most one callback per listener in a table. Registering again replaces the callback in
// its old place, so if A and B are registered and A registers anew, A still fires before B.
void SetEntry(V3SDKManager::CallbackTable& table, V3SDKManager::Listener listener, V3SDKManager::EventCallback callback) {
  for (auto& [owner, existing] : table) {
    if (owner == listener) {
      existing = std::move(callback);
      return;
    }
  }
  table.emplace_back(listener, std::move(callback));
}

// The table itself stays in its map even when its last entry goes, so a later FireEvent finds it
// and does nothing instead of logging that the event does not exist.
void RemoveEntry(V3SDKManager::CallbackTable& table, V3SDKManager::Listener listener) {
  std::erase_if(table, [listener](const auto& entry) { return entry.first == listener; });
}
}  // namespace

const char* EventTypeName(V3EventType type) {
  switch (type) {
    case V3EventType::RefreshMail: return "RefreshMail";
    case V3EventType::NewMailToGroup: return "NewMailToGroup";
    case V3EventType::GroupMemberLeave: return "GroupMemberLeave";
    case V3EventType::GroupMemberAdd: return "GroupMemberAdd";
    case V3EventType::SystemBufferText: return "SystemBufferText";
    case V3EventType::MailEnterMusRoom: return "MailEnterMusRoom";
    case V3EventType::MailLeaveMusRoom: return "MailLeaveMusRoom";
  }
  // Reached only by a value cast from outside the enumerators.
  return "Unknown";
}

// The list starts empty rather than null because AddHandler, RemoveHandler and PushNotification
// dereference the loaded pointer without a check.
V3SDKManager::V3SDKManager() : NotificationHandel(std::make_shared<const Multicast>()) {}
V3SDKManager::~V3SDKManager() = default;

V3SDKManager& V3SDKManager::Manager() { return *g_manager; }

void V3SDKManager::Init(const SDKAppInfo& info, ManagerCallback callback) {
  appInfo_ = info;
  Names::SharedInstance().Init(
      info.GameId, info.GameVersion, info.Env, info.ServerUrl,
      [callback](bool success, const std::string& message) {
        // The report handler fetches the manager anew instead of capturing this, and it can run
        // more than once, so isInit_ follows the latest report and may fall back to false.
        auto& manager = Manager();
        try {
          const auto report = ParseObject(message);
          const Json* object = report ? &*report : nullptr;
          const std::string text = SafeGetString(object, "message");
          const std::string data = SafeGetString(object, "data");
          // The callback runs before isInit_ is written, so isInit() read inside it still gives
          // the previous value.
          if (callback) callback(success, text, data);
          manager.isInit_ = success;
        } catch (const std::exception& e) {
          if (callback) callback(false, "Init Exception!", e.what());
          manager.isInit_ = false;
        }
      });
}

// Stores the credentials before the lookup starts, so they can be read from callBack. IsInit turns
// true once the lookup has been started, whatever it later reports; clientKey is kept here and not
// passed to Names.
void V3SDKManager::Init(const std::string& clientID, const std::string& clientKey, const std::string& clientVersion,
                        const std::string& url, Names::NamesInitCallBack callBack, Names::Env env) {
  clientID_ = clientID;
  clientKey_ = clientKey;
  clientVersion_ = clientVersion;
  Env = env;
  Names::SharedInstance().Init(clientID, clientVersion, env, url, std::move(callBack));
  IsInit = true;
}

// Makes an empty record on first use, so callers need no check. The reference, and the token
// references read through it, hold only until Logout destroys the record; SetAuthResultInfo
// assigns into an existing record.
SDKAuthResultInfo& V3SDKManager::AuthResultInfo() {
  if (!mAuthResultInfo) mAuthResultInfo.emplace();
  return *mAuthResultInfo;
}
SDKGateWayResultInfo& V3SDKManager::GateWayResultInfo() {
  if (!mGateWayResultInfo) mGateWayResultInfo.emplace();
  return *mGateWayResultInfo;
}
SDKCharacterInfo& V3SDKManager::CharacterInfo() {
  if (!mCharacterInfo) mCharacterInfo.emplace();
  return *mCharacterInfo;
}

void V3SDKManager::Logout() {
  mAuthResultInfo.reset();
  mGateWayResultInfo.reset();
  mCharacterInfo.reset();
}

void V3SDKManager::RegisterEvent(V3EventType type, EventCallback callback, Listener listener) {
  SetEntry(m_eventTable[type], listener, std::move(callback));
}
void V3SDKManager::RegisterEvent(const std::string& eventName, EventCallback callback, Listener listener) {
  SetEntry(m_eventList[eventName], listener, std::move(callback));
}
void V3SDKManager::UnregisterEvent(V3EventType type, Listener listener) {
  // find is used rather than operator[], which would add an empty table for a type nobody
  // registered.
  if (auto found = m_eventTable.find(type); found != m_eventTable.end()) RemoveEntry(found->second, listener);
}
void V3SDKManager::UnregisterEvent(const std::string& eventName, Listener listener) {
  if (auto found = m_eventList.find(eventName); found != m_eventList.end()) RemoveEntry(found->second, listener);
}
void V3SDKManager::UnregisterEvent(Listener listener) {
  for (auto& [type, table] : m_eventTable) RemoveEntry(table, listener);
}
// Drops the table with its key, so the next FireEvent of this type logs an error, unlike after
// removing its listeners one by one.
void V3SDKManager::UnregisterEvent(V3EventType type) { m_eventTable.erase(type); }
void V3SDKManager::UnregisterEvent(const std::string& eventName) { m_eventList.erase(eventName); }

void V3SDKManager::FireEvent(V3EventType type, const EventArgs& args) {
  const auto found = m_eventTable.find(type);
  if (found == m_eventTable.end()) {
    platform::Console::Error(std::string("V3SDKError : method FireEvent -> ") + EventTypeName(type) + "not exist!");
    return;
  }
  // Because of the copy, a listener removed by an earlier callback is still called in this round,
  // and one added waits for the next firing.
  for (const auto& [listener, callback] : CopyCallbackTable(found->second)) {
    // An empty std::function would throw when called.
    if (callback) callback(args);
  }
}

void V3SDKManager::FireEvent(const std::string& eventName, const EventArgs& args) {
  const auto found = m_eventList.find(eventName);
  if (found == m_eventList.end()) {
    platform::Console::Warning("V3SDKError : method FireEvent -> " + eventName + " not exist!");
    return;
  }
  for (const auto& [listener, callback] : CopyCallbackTable(found->second)) {
    if (callback) callback(args);
  }
}

// Names come in the map's sorted order and include those whose tables have become empty.
std::vector<std::string> V3SDKManager::GetEventNames() const {
  std::vector<std::string> names;
  for (const auto& [name, table] : m_eventList) names.push_back(name);
  return names;
}

// Copy, append, swap: a list already published is never changed, so a push on another thread can
// keep walking it.
void V3SDKManager::AddHandler(const std::shared_ptr<NotificationDelegate>& wrapper) {
  auto current = NotificationHandel.load();
  for (;;) {
    auto next = std::make_shared<Multicast>(*current);
    next->push_back(wrapper);
    // On failure the exchange reloads current, and the loop copies that newer list, so a handler
    // added meanwhile by another thread is not lost. The weak form may also fail for no reason,
    // which costs one more round.
    if (NotificationHandel.compare_exchange_weak(current, std::shared_ptr<const Multicast>(std::move(next)))) return;
  }
}

void V3SDKManager::RemoveHandler(const std::shared_ptr<NotificationDelegate>& wrapper) {
  auto current = NotificationHandel.load();
  for (;;) {
    auto next = std::make_shared<Multicast>(*current);
    // Compares shared pointers, not delegates, so it takes out exactly the wrapper that
    // registration made.
    std::erase(*next, wrapper);
    if (NotificationHandel.compare_exchange_weak(current, std::shared_ptr<const Multicast>(std::move(next)))) return;
  }
}

void V3SDKManager::RegistNotificationListener(const NotificationDelegate& listener) {
  if (std::find(m_methodList.begin(), m_methodList.end(), listener) != m_methodList.end()) return;
  // m_methodDict remembers which wrapper stands for the listener; RemoveNotification needs it to
  // find the pointer to take out.
  auto wrapper = std::make_shared<NotificationDelegate>(listener);
  m_methodDict.emplace_back(listener, wrapper);
  AddHandler(wrapper);
  m_methodList.push_back(listener);
}

void V3SDKManager::RemoveNotification(const NotificationDelegate& listener) {
  const auto listed = std::find(m_methodList.begin(), m_methodList.end(), listener);
  if (listed == m_methodList.end()) return;
  const auto entry = std::find_if(m_methodDict.begin(), m_methodDict.end(),
                                  [&](const auto& pair) { return pair.first == listener; });
  if (entry != m_methodDict.end()) {
    RemoveHandler(entry->second);
    m_methodDict.erase(entry);
  }
  // listed is still valid here, since only m_methodDict and the multicast have changed since the
  // search.
  m_methodList.erase(listed);
}

void V3SDKManager::PushNotification(V3NotificationType type, const std::any& obj) {
  // The loaded pointer keeps the list and its wrappers alive to the end of the loop; changes made
  // by a handler take effect from the next push.
  const auto handlers = NotificationHandel.load();
  for (const auto& wrapper : *handlers) (*wrapper)(type, obj);
}

void V3SDKManager::RemoveAllNotification() {
  for (const auto& [listener, wrapper] : m_methodDict) RemoveHandler(wrapper);
  m_methodDict.clear();
  m_methodList.clear();
}

}  // namespace VSP
