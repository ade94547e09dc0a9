// The static implementation behind ChatClient: the XMPP session (login, connection, disconnection), the routing of
// every received stanza, the registry of per-stanza answers, messages, rooms and the archive, the session list with
// its journal file, and the blacklist. Its state lives for the run.
//
// Threads: the game calls on the main thread. The XMPP client's thread only queues received stanzas (ChatMsgMgr),
// which are routed on the main thread (or, while paused, on the background drain's thread); the login chain and
// iq answers continue on the XMPP client's thread and hand their results to the main thread. The session list's
// file work runs on one worker thread, in order. The upkeep timers of ConnectionMgr call Connect and Ping from
// their own threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chat/client/chat_handler.h"
#include "chat/model/chat_message.h"
#include "chat/model/session_info.h"
#include "platform/xmpp/xml_element.h"

namespace VSP::Chat {

using platform::xmpp::XmlElement;

class ChatImplement {
 public:
  enum class CallbackName : std::int32_t {
    OnEnterMucRoom = 1,
    OnGetHistoryMessage = 2,
    OnLeaveMucRoom = 3,
    OnGetMucRoomMember = 4,
    OnChangeMucRoomTitle = 5
  };
  // What a waiting request hears: for room presences the room, the success and the error text; for iq and message
  // answers the stanza.
  struct CallbackArgs {
    std::string room;
    bool success = false;
    std::string error;
    const XmlElement* stanza = nullptr;
  };
  using StanzaAction = std::function<void(const CallbackArgs& args)>;
  using IqDone = std::function<void(const std::optional<XmlElement>& answer)>;

  struct DeserializedSession {
    std::string channelId;
    std::optional<SessionInfo> session;
    bool deleteFlag = false;
    bool success = false;
  };

  // ---- session, login and routing
  static void Init(IChatClientHandler* handler, const std::string& savePath, int heartbeat, int longterm,
                   bool enableChatInternalLog = false, bool autoReconnect = true);
  static void Login(const std::string& userID, const std::string& password, const std::string& serverUrl,
                    int serverPort, int logintimeout);
  // Starts a connection of the existing client; the result arrives through ConnectionMgr and the handler.
  static void Connect(bool autoReconnect = false);
  static void Disconnect();
  static void Update();
  static void OnApplicationPause(bool focus);
  static void SetInternalLogEnable(bool enable);
  static void SetSessionCacheEnable(bool enable);
  static bool SessionCacheEnable();

  static void OnReceiveStanza(const XmlElement& element);
  static void OnReceivePresence(const XmlElement& presence);
  // Announces this account again when it went unavailable, and re-enters a room that dropped this client.
  static void CheckIfNeedResendPresence(const XmlElement& presence);
  static void OnReceiveMessage(const XmlElement& message);
  static void OnReceiveIq(const XmlElement& iq);
  static void InvokeStanzaCallbacks(const XmlElement& element);
  static void RegisterStanzaCallback(const std::string& id, CallbackName kind, StanzaAction action);
  static std::size_t PendingStanzaCallbacks();
  static void clearEnv();

  static std::string GetSelfNickNameInMucRoom();
  static std::string GetChatAccount();
  static std::string XmppDomain();
  static std::string ChatUserId();
  static bool HasClient();
  static void DiscverInfomation(const std::optional<std::string>& entityID, const std::string& node, int timeout);
  static void DiscoverItem(const std::optional<std::string>& entityID, const std::string& node, int timeout);
  static std::string GetBareID(const std::string& address);
  static std::string NextStanzaId();

  // The client's sending; false when there is no client or no session.
  static bool Send(const XmlElement& stanza);
  static bool SendIq(const XmlElement& iq, IqDone done, int timeoutMillis = -1);

  // ---- messages
  static std::string SendMessage(const std::string& to, MsgType messageType, const PayloadValueBase* payloadValue,
                                 const std::optional<std::string>& meta);
  static ChatMessage CreateChatMessage(const std::string& messageID, const std::string& from, const std::string& to,
                                       std::optional<Payload> payload, MsgType messageType, std::int64_t timeStamp,
                                       std::optional<std::string> historyId);
  static bool CheckAndHandleCommandMessage(const XmlElement& message);
  static void OnReceiveNewMessage(const XmlElement& message, ChatMessage& record, bool& valid);
  static MsgType ToMsgType(const std::string& xmppType);

  // ---- rooms and history
  static void EnterMucRoom(const std::string& roomID, const std::optional<std::string>& password = "",
                           bool autoReEnter = false);
  static void LeaveMucRoom(const std::string& roomID);
  static void GetMucRoomMember(const std::string& roomID);
  static void ChangeMucRoomTitle(const std::string& roomID, const std::string& title);
  static void ChangeRoleOfMucRoomMember(const std::string& roomID, const std::string& memberNickName,
                                        const std::string& role);
  // `timeStamp` in UTC ticks.
  static void GetHistoryMessage(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp, int count);
  static void GetHistoryMessage(const std::string& with, const std::string& messageID, bool afterThisMessage,
                                int count);
  static void OnGetHistoryMessageOver(const XmlElement& iq, const std::string& queryID, const std::string& with);
  static void OnGetMucRoomMember(const XmlElement& iq);
  static void OnReceiveHistoryMessage(const XmlElement& message, ChatMessage& record, bool& valid);
  static void RecordHistoryMessage(const std::string& queryID, const ChatMessage& record);
  static void OnUpdateRoomTitle(const std::string& roomId, const std::string& title);
  static std::map<std::string, std::string> RoomTitles();
  static std::map<std::string, std::string> RoomPasswords();

  // ---- session list
  static void InitSessionList(const std::string& userName);
  static void UpdateSessionList(const ChatMessage& message);
  static void UpdateSessionList(const std::string& channelID);
  // The live map; read it on the main thread.
  static std::map<std::string, SessionInfo>& GetSessionList();
  static void ClearLatestMessageInSession(const std::vector<std::string>* sessionIDs);
  static void UpdateMetaInSessionInfo(const std::map<std::string, std::string>* metas);
  static void DeleteSession(const std::vector<std::string>* channelIDs);
  static std::string SerializeSessionInfo(const std::string& channelId, const SessionInfo* session,
                                          bool deleteFlag = false);
  static DeserializedSession DeserializeSessionInfo(const std::string& line);
  static void SyncListToFile(const std::string& line);
  static std::string SessionFilePath();
  // Waits until the session list's file work queued so far is done (tests, and the end of a run).
  static void FlushSessionFile();

  // ---- blacklist
  static void GetBlackListAsync();
  static void ActiveBlackList() { ActiveBlackListAsync(); }
  static void ActiveBlackListAsync();
  static void GetBlackListItem() { GetBlackListItemAsync(); }
  static void GetBlackListItemAsync();
  static void AddBlacklist(const std::string& clientID, const std::vector<std::string>& characterIDList);
  static void SetBlackListAsync(const XmlElement& list);
  static XmlElement CreatDefaultItem();
  static XmlElement CreatItem(const std::string& jid);
  static XmlElement CreatItem(const std::string& clientID, const std::string& characterID);
  static void RespondsGetAllBlackListCallBack(const std::optional<XmlElement>& answer);
  static void RespondsActiveBlackListCallBack(const std::optional<XmlElement>& answer);
  static void RespondsGetBlackListItemCallBack(const std::optional<XmlElement>& answer);
  static void RespondsSetBlackListCallBack(const std::optional<XmlElement>& answer);
  static bool IsActiveBlackList();
};

}  // namespace VSP::Chat
