// The game's one object for chat: it logs the current character in to the chat server, sends and receives player and
// room messages, enters rooms, reads the archive, keeps the session list and the blacklist. Results reach the game's
// handler (chat_handler.h says on which thread). The game makes one ChatClient, keeps its handler alive as long as
// the client, and calls Update on the main thread every frame or fixed step.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chat/client/chat_handler.h"
#include "chat/model/chat_message.h"
#include "chat/model/payload_helper.h"
#include "chat/model/session_info.h"

namespace VSP::Chat {

class ChatClient {
 public:
  // `heartbeat`: seconds between heartbeat checks; `longterm` has no effect.
  explicit ChatClient(IChatClientHandler* handler, const std::string& savePath, bool enableChatInternalLog = false,
                      bool autoReconnect = true, int heartbeat = 15, int longterm = 15);
  // Forgets the game's handler (results after this reach only the relay's events).
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  void Login(const std::string& userID, const std::string& password, const std::string& serverUrl,
             int serverPort = 5222, int logintime = 15);
  // Logs in as the current game character, at the chat server the service locator names, with its token.
  void Login(int loginTime = 15);
  bool IsOnline() const;
  void ReConnect();
  void Update();
  void OnApplicationPause(bool focus);
  void SetInternalLogEnable(bool enable);
  void SetSessionCacheEnable(bool enable);
  void Disconnect();

  std::string SendMessage(const std::string& to, MsgType messageType, const PayloadValueBase* payloadValue,
                          const std::optional<std::string>& meta = std::nullopt);
  void EnterMucRoom(const std::string& roomID, const std::string& password = "");
  void LeaveMucRoom(const std::string& roomID);
  void GetMucRoomMember(const std::string& roomID);
  // `timeStamp` in UTC ticks.
  void GetHistoryMessageByTimeStamp(const std::string& with, std::int64_t timeStamp, bool afterTimeStamp, int count);
  std::map<std::string, SessionInfo>& GetSessionList();
  void UpdateMetaInSessionInfo(const std::map<std::string, std::string>* metas);
  void ClearLatestMessageInSession(const std::vector<std::string>* sessionIDs);
  void DeleteSession(const std::vector<std::string>* sessionIDs);

  static ChatMessage CreateChatMessage(const std::string& messageID, const std::string& from, const std::string& to,
                                       std::optional<Payload> payload, MsgType messageType, std::int64_t timeStamp,
                                       std::optional<std::string> historyId);
  static std::optional<Payload> CreatePayload(const PayloadValueBase* payloadValue,
                                              std::optional<std::string> meta = std::nullopt) {
    return PayloadHelper::CreatePayload(payloadValue, std::move(meta));
  }
  static TextPayloadVal CreateTextPayloadValue(const std::optional<std::string>& content,
                                               std::optional<TranslatedTexts> translated = std::nullopt) {
    return PayloadHelper::CreateTextPayloadValue(content, std::move(translated));
  }
  static ImagePayloadVal CreateImagePayloadValue(std::optional<std::string> mediaUrl,
                                                 std::optional<std::string> title = std::nullopt,
                                                 std::optional<TranslatedTexts> titleTranslated = std::nullopt) {
    return PayloadHelper::CreateImagePayloadValue(std::move(mediaUrl), std::move(title), std::move(titleTranslated));
  }
  static AudioPayloadVal CreateAudioPayloadValue(std::optional<std::string> mediaUrl,
                                                 std::optional<TranslatedTexts> mediaUrlTranslated = std::nullopt,
                                                 std::optional<std::string> content = std::nullopt,
                                                 std::optional<TranslatedTexts> contentTranslated = std::nullopt) {
    return PayloadHelper::CreateAudioPayloadValue(std::move(mediaUrl), std::move(mediaUrlTranslated),
                                                  std::move(content), std::move(contentTranslated));
  }
  static VideoPayloadVal CreateVideoPayloadValue(std::optional<std::string> mediaUrl) {
    return PayloadHelper::CreateVideoPayloadValue(std::move(mediaUrl));
  }
  static UserDefinedPayloadVal CreateUserDefinedPayloadValue(std::optional<std::string> data) {
    return PayloadHelper::CreateUserDefinedPayloadValue(std::move(data));
  }

  void ActiveBlackList();
  void GetBlackList();
  void SetBlackList(const std::string& clientID, const std::vector<std::string>& characterIDList);

  // Enter and leave only after a successful login; otherwise they write "聊天客没有登录" and do nothing.
  static void EnterRoom(const std::string& roomId, const std::string& password = "");
  static void LeaveRoom(const std::string& roomId);

 private:
  IChatClientHandler* handler_;
};

}  // namespace VSP::Chat
