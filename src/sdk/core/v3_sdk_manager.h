// The one shared state of the service SDKs: the app identity the game gives, the client credentials, the account and
// gateway answers (the account and character tokens), the current character, the event tables keyed by event type
// and by event name, and the notification listeners. Made empty on first use; lives for the run. Main thread, except
// the notification multicast, which is swapped atomically.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_records.h"

namespace VSP {

enum class V3EventType : std::int32_t {
  RefreshMail = 0,
  NewMailToGroup = 1,
  GroupMemberLeave = 2,
  GroupMemberAdd = 3,
  SystemBufferText = 4,
  MailEnterMusRoom = 5,
  MailLeaveMusRoom = 6
};
const char* EventTypeName(V3EventType type);

enum class V3NotificationType : std::int32_t { Level1 = 0, Level2 = 1, Level3 = 2, Level4 = 3 };

class V3SDKManager {
 public:
  using ManagerCallback = std::function<void(bool success, const std::string& message, const std::string& data)>;
  using EventArgs = std::vector<std::any>;
  using EventCallback = std::function<void(const EventArgs& args)>;
  // A listener object: used only as a key.
  using Listener = const void*;
  using CallbackTable = std::vector<std::pair<Listener, EventCallback>>;
  using NotificationDelegate = platform::Delegate<void(V3NotificationType type, const std::any& obj)>;

  static constexpr const char* Version = "v21.5.13";

  static V3SDKManager& Manager();

  // Stores the app identity and starts the service lookup; `callback` hears each attempt's report.
  void Init(const SDKAppInfo& info, ManagerCallback callback);
  void Init(const std::string& clientID, const std::string& clientKey, const std::string& clientVersion,
            const std::string& url, Names::NamesInitCallBack callBack, Names::Env env = Names::Env::gold);

  bool isInit() const { return isInit_; }
  const std::optional<SDKAppInfo>& appInfo() const { return appInfo_; }
  const std::string& ClientID() const { return clientID_; }
  const std::string& ClientKey() const { return clientKey_; }
  const std::string& ClientVersion() const { return clientVersion_; }
  Names::Env Env = Names::Env::gold;
  bool IsInit = false;

  const std::string& AccountToken() { return AuthResultInfo().jwt; }
  const std::string& CharacterToken() { return GateWayResultInfo().access_token; }
  const std::string& AccountId() { return AuthResultInfo().account_id_str; }

  SDKAuthResultInfo& AuthResultInfo();
  void SetAuthResultInfo(SDKAuthResultInfo info) { mAuthResultInfo = std::move(info); }
  SDKGateWayResultInfo& GateWayResultInfo();
  void SetGateWayResultInfo(SDKGateWayResultInfo info) { mGateWayResultInfo = std::move(info); }
  SDKCharacterInfo& CharacterInfo();
  void SetCharacterInfo(SDKCharacterInfo info) { mCharacterInfo = std::move(info); }
  // Drops the three records; app info, credentials and listeners stay.
  void Logout();

  void RegisterEvent(V3EventType type, EventCallback callback, Listener listener);
  void RegisterEvent(const std::string& eventName, EventCallback callback, Listener listener);
  void UnregisterEvent(V3EventType type, Listener listener);
  void UnregisterEvent(const std::string& eventName, Listener listener);
  // Every table keyed by type; tables keyed by name keep the listener.
  void UnregisterEvent(Listener listener);
  void UnregisterEvent(V3EventType type);
  void UnregisterEvent(const std::string& eventName);
  // Both firings walk a copy of the table, so listeners may register and unregister while they run.
  void FireEvent(V3EventType type, const EventArgs& args);
  void FireEvent(const std::string& eventName, const EventArgs& args);
  std::vector<std::string> GetEventNames() const;
  static CallbackTable CopyCallbackTable(const CallbackTable& table) { return table; }

  void RegistNotificationListener(const NotificationDelegate& listener);
  void RemoveNotification(const NotificationDelegate& listener);
  void PushNotification(V3NotificationType type, const std::any& obj);
  void RemoveAllNotification();

  V3SDKManager();
  ~V3SDKManager();

 private:
  using Multicast = std::vector<std::shared_ptr<NotificationDelegate>>;
  void AddHandler(const std::shared_ptr<NotificationDelegate>& wrapper);
  void RemoveHandler(const std::shared_ptr<NotificationDelegate>& wrapper);

  bool isInit_ = false;
  std::optional<SDKAppInfo> appInfo_;
  std::string clientID_;
  std::string clientKey_;
  std::string clientVersion_;
  std::map<V3EventType, CallbackTable> m_eventTable;
  std::map<std::string, CallbackTable> m_eventList;
  std::vector<NotificationDelegate> m_methodList;
  std::vector<std::pair<NotificationDelegate, std::shared_ptr<NotificationDelegate>>> m_methodDict;
  std::atomic<std::shared_ptr<const Multicast>> NotificationHandel;
  std::optional<SDKAuthResultInfo> mAuthResultInfo;
  std::optional<SDKGateWayResultInfo> mGateWayResultInfo;
  std::optional<SDKCharacterInfo> mCharacterInfo;
};

}  // namespace VSP
