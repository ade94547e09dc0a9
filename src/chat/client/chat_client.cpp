/*
 * Forwards the game's chat calls to ChatImplement, adding checks where a call depends on login
 * data or login state. The login without credentials gathers server, game, character and token
 * from the SDK, and reports the first one that is missing through the relay's OnLogin instead of
 * connecting. EnterRoom and LeaveRoom are static and consult the shared login flag, while the
 * MucRoom methods forward without that check. Results come back later through the handler given to
 * the constructor.
 */
#include "chat/client/chat_client.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "chat/client/chat_implement.h"
#include "chat/client/connection_mgr.h"
#include "platform/core/console.h"
#include "sdk/core/names.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP::Chat {

namespace {

constexpr const char* kNotLoggedIn = "聊天客没有登录";

// The text of a JSON value as the locator's record gives it: a string as it is, a number in decimal.
std::string TextOf(const nlohmann::ordered_json& value) {
  // Lets the port be stored as 5222 or as the string "5222"; both give the same text. A string is
  // taken out directly because dump would keep its quotes.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  return value.dump();
}

// The flag follows the last login, relogin or disconnect result passed to InternalChatHandler; the
// client test comes first, so without a client the flag is not consulted.
bool LoggedIn() { return ChatImplement::HasClient() && InternalChatHandler::isLogin(); }

}  // namespace

ChatClient::ChatClient(IChatClientHandler* handler, const std::string& savePath, bool enableChatInternalLog,
                       bool autoReconnect, int heartbeat, int longterm)
    : handler_(handler) {
  ChatImplement::Init(handler, savePath, heartbeat, longterm, enableChatInternalLog, autoReconnect);
}

// Clears the shared handler only while it is still this client's. If another client has installed
// its own handler since, destroying this one leaves that handler in place.
ChatClient::~ChatClient() {
  if (GlobalValues::externalChatHandler() == handler_) GlobalValues::SetExternalChatHandler(nullptr);
}

void ChatClient::Login(const std::string& userID, const std::string& password, const std::string& serverUrl,
                       int serverPort, int logintime) {
  ChatImplement::Login(userID, password, serverUrl, serverPort, logintime);
}

// Checks run in the order server, game, character, token, and the first failure ends the login
// with its own message, so a caller sees one OnLogin(false) even when several values are missing.
void ChatClient::Login(int loginTime) {
  auto& relay = GlobalValues::chatClientHandler();
  const auto record = Names::SharedInstance().GetChatServer();
  if (!record || !record->is_object() || !record->contains("host") || !record->contains("https_port")) {
    relay.OnLogin(false, "serverurl error");
    return;
  }
  const std::string host = TextOf((*record)["host"]);
  const std::string portText = TextOf((*record)["https_port"]);
  int port = 0;
  const auto parsed = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The whole text must be a number from 1 to 65535. "5222" passes; "5222x" parses but stops
  // before the end, "70000" is out of range, and empty text or a number too large for int sets ec.
  if (parsed.ec != std::errc() || parsed.ptr != portText.data() + portText.size() || port <= 0 || port > 65535) {
    relay.OnLogin(false, "serverurl error");
    return;
  }
  auto& manager = V3SDKManager::Manager();
  // appInfo may be null, which is treated like an empty game id.
  const std::string gameId = manager.appInfo() ? manager.appInfo()->GameId : std::string();
  if (gameId.empty()) {
    relay.OnLogin(false, "gameid error");
    return;
  }
  const std::string characterId = manager.CharacterInfo().CharacterId;
  if (characterId.empty()) {
    relay.OnLogin(false, "characterId error");
    return;
  }
  // Same form as the blacklist entries: game g1 and character c7 log in as
  // gateway2|g1|c7@localhost, so an entry made with that game id as clientID matches this account.
  const std::string account = "gateway2|" + gameId + "|" + characterId + "@localhost";
  const std::string password = manager.CharacterToken();
  if (password.empty()) {
    relay.OnLogin(false, "password error");
    return;
  }
  // Closes a session that is both logged in and online before the new login starts. It stands
  // after the checks, so a login rejected above returns without reaching this Disconnect.
  if (InternalChatHandler::isLogin() && IsOnline()) ChatImplement::Disconnect();
  ChatImplement::Login(account, password, host, port, loginTime);
}

// Reports the connection, not the login; the two are tracked apart, which is why Login tests both.
bool ChatClient::IsOnline() const { return ConnectionMgr::Instance().IsOnline(); }

void ChatClient::ReConnect() { ChatImplement::Connect(true); }

void ChatClient::Update() { ChatImplement::Update(); }

void ChatClient::OnApplicationPause(bool focus) { ChatImplement::OnApplicationPause(focus); }

void ChatClient::SetInternalLogEnable(bool enable) { ChatImplement::SetInternalLogEnable(enable); }

void ChatClient::SetSessionCacheEnable(bool enable) { ChatImplement::SetSessionCacheEnable(enable); }

void ChatClient::Disconnect() { ChatImplement::Disconnect(); }

std::string ChatClient::SendMessage(const std::string& to, MsgType messageType, const PayloadValueBase* payloadValue,
                                    const std::optional<std::string>& meta) {
  return ChatImplement::SendMessage(to, messageType, payloadValue, meta);
}

void ChatClient::EnterMucRoom(const std::string& roomID, const std::string& password) {
  ChatImplement::EnterMucRoom(roomID, password, false);
}

void ChatClient::LeaveMucRoom(const std::string& roomID) { ChatImplement::LeaveMucRoom(roomID); }

void ChatClient::GetMucRoomMember(const std::string& roomID) { ChatImplement::GetMucRoomMember(roomID); }

void ChatClient::GetHistoryMessageByTimeStamp(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp,
                                              int count) {
  ChatImplement::GetHistoryMessage(with, timeStamp, afterTimeStamp, count);
}

// Hands out a reference rather than a copy, so edits by the caller change the map itself.
std::map<std::string, SessionInfo>& ChatClient::GetSessionList() { return ChatImplement::GetSessionList(); }

void ChatClient::UpdateMetaInSessionInfo(const std::map<std::string, std::string>* metas) {
  ChatImplement::UpdateMetaInSessionInfo(metas);
}

void ChatClient::ClearLatestMessageInSession(const std::vector<std::string>* sessionIDs) {
  ChatImplement::ClearLatestMessageInSession(sessionIDs);
}

void ChatClient::DeleteSession(const std::vector<std::string>* sessionIDs) { ChatImplement::DeleteSession(sessionIDs); }

ChatMessage ChatClient::CreateChatMessage(const std::string& messageID, const std::string& from, const std::string& to,
                                          std::optional<Payload> payload, MsgType messageType, std::int64_t timeStamp,
                                          std::optional<std::string> historyId) {
  return ChatImplement::CreateChatMessage(messageID, from, to, std::move(payload), messageType, timeStamp,
                                          std::move(historyId));
}

void ChatClient::ActiveBlackList() { ChatImplement::ActiveBlackList(); }

void ChatClient::GetBlackList() { ChatImplement::GetBlackListItem(); }

// Replaces the blocked characters rather than adding to them: AddBlacklist builds a new list from
// characterIDList, and an empty vector leaves just the placeholder entry. The outcome arrives in
// OnSetBlackListCallBack.
void ChatClient::SetBlackList(const std::string& clientID, const std::vector<std::string>& characterIDList) {
  ChatImplement::AddBlacklist(clientID, characterIDList);
}

// Without a login only the console line is written; no OnEnterMucRoom follows from here, so a
// caller waiting for that result should log in first.
void ChatClient::EnterRoom(const std::string& roomId, const std::string& password) {
  if (!LoggedIn()) {
    platform::Console::Info(kNotLoggedIn);
    return;
  }
  ChatImplement::EnterMucRoom(roomId, password, false);
}

void ChatClient::LeaveRoom(const std::string& roomId) {
  if (!LoggedIn()) {
    platform::Console::Info(kNotLoggedIn);
    return;
  }
  const std::vector<std::string> ids{roomId};
  // The session entry is deleted before the leave request, and only if the list holds one, so a
  // room without a session is still left.
  if (ChatImplement::GetSessionList().contains(roomId)) ChatImplement::DeleteSession(&ids);
  ChatImplement::LeaveMucRoom(roomId);
}

}  // namespace VSP::Chat
