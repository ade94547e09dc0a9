// The chat's callbacks to the game (IChatClientHandler, implemented by the game) and the one relay every chat Part
// reports through (InternalChatHandler): it forwards each callback to the game's handler when one is set and
// republishes the login, disconnect and room results as named events of the service SDK. The relay does not change
// threads. Where each callback runs:
//  - login, reconnection, disconnect, received messages, rooms, members, history and session changes caused by
//    received stanzas: the main thread, inside ChatClient::Update (while paused, the background drain's thread);
//  - session list changes made by a facade call, and the login refusals of ChatClient::Login: the caller's thread;
//  - send results and blacklist results: the main thread, through the chat's main-thread queue;
//  - OnSessionListInit: the main thread, through the same queue.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "chat/model/chat_message.h"
#include "platform/xmpp/xml_element.h"

namespace VSP::Chat {

using StanzaError = platform::xmpp::XmlElement;

class IChatClientHandler {
 public:
  virtual ~IChatClientHandler() = default;
  virtual void OnLogin(bool success, const std::string& errorMsg = "") = 0;
  virtual void OnReLogin(bool success, const std::string& errorMsg = "") = 0;
  virtual void OnDisconnect() = 0;
  virtual void OnSendMessageFailed(const ChatMessage& message, const std::string& errorMsg) = 0;
  virtual void OnSendMessageComplete(const ChatMessage& message) = 0;
  virtual void OnReceiveMessage(const ChatMessage& message) = 0;
  virtual void OnEnterMucRoom(const std::string& roomID, bool success, const std::string& errorMsg = "") = 0;
  virtual void OnReEnterMucRoom(const std::string& roomID, bool success, const std::string& errorMsg = "") = 0;
  virtual void OnLeaveMucRoom(const std::string& roomID, bool success, const std::string& errorMsg = "") = 0;
  virtual void OnGetMucRoomMember(const std::string& roomID, const std::vector<MucRoomMemberInfo>* memberInfo,
                                  bool success, const std::string& errorMsg = "") = 0;
  virtual void OnHistoryMessage(const std::string& with, const std::vector<ChatMessage>& messageList, bool success,
                                const std::string& errorMsg = "") = 0;
  virtual void OnSessionUpdate(const std::vector<std::string>& sessionIDs) = 0;
  virtual void OnSessionListUpdate() = 0;
  virtual void OnSessionListInit(bool success, const std::string& errorMsg = "") = 0;
  virtual void OnSendMessageFailedWithError(const ChatMessage& message, const StanzaError& error) = 0;
  virtual void OnSendMessageFailedWithMute(const ChatMessage& message, const std::string& errorMessage,
                                           const StanzaError& error) = 0;
  virtual void OnActiveBlackList(bool hasBlackList, bool activedBlackList, const std::string& message) = 0;
  virtual void OnGetBlackListCallBack(bool hasBlackList, const std::vector<std::string>& characterList,
                                      const std::string& message) = 0;
  // `characterList` is null when the store failed.
  virtual void OnSetBlackListCallBack(bool success, const std::vector<std::string>* characterList,
                                      const std::string& message) = 0;
};

// A handler that does nothing; a game derives from it to hear only some callbacks.
class ChatClientHandlerBase : public IChatClientHandler {
 public:
  void OnLogin(bool, const std::string& = "") override {}
  void OnReLogin(bool, const std::string& = "") override {}
  void OnDisconnect() override {}
  void OnSendMessageFailed(const ChatMessage&, const std::string&) override {}
  void OnSendMessageComplete(const ChatMessage&) override {}
  void OnReceiveMessage(const ChatMessage&) override {}
  void OnEnterMucRoom(const std::string&, bool, const std::string& = "") override {}
  void OnReEnterMucRoom(const std::string&, bool, const std::string& = "") override {}
  void OnLeaveMucRoom(const std::string&, bool, const std::string& = "") override {}
  void OnGetMucRoomMember(const std::string&, const std::vector<MucRoomMemberInfo>*, bool,
                          const std::string& = "") override {}
  void OnHistoryMessage(const std::string&, const std::vector<ChatMessage>&, bool, const std::string& = "") override {}
  void OnSessionUpdate(const std::vector<std::string>&) override {}
  void OnSessionListUpdate() override {}
  void OnSessionListInit(bool, const std::string& = "") override {}
  void OnSendMessageFailedWithError(const ChatMessage&, const StanzaError&) override {}
  void OnSendMessageFailedWithMute(const ChatMessage&, const std::string&, const StanzaError&) override {}
  void OnActiveBlackList(bool, bool, const std::string&) override {}
  void OnGetBlackListCallBack(bool, const std::vector<std::string>&, const std::string&) override {}
  void OnSetBlackListCallBack(bool, const std::vector<std::string>*, const std::string&) override {}
};

class InternalChatHandler final : public IChatClientHandler {
 public:
  static InternalChatHandler& I();
  // Whether the last login or reconnection succeeded.
  static bool isLogin();
  static void SetIsLogin(bool value);

  void OnLogin(bool success, const std::string& errorMsg = "") override;
  void OnReLogin(bool success, const std::string& errorMsg = "") override;
  void OnDisconnect() override;
  void OnSendMessageFailed(const ChatMessage& message, const std::string& errorMsg) override;
  void OnSendMessageComplete(const ChatMessage& message) override;
  void OnReceiveMessage(const ChatMessage& message) override;
  void OnEnterMucRoom(const std::string& roomID, bool success, const std::string& errorMsg = "") override;
  void OnReEnterMucRoom(const std::string& roomID, bool success, const std::string& errorMsg = "") override;
  void OnLeaveMucRoom(const std::string& roomID, bool success, const std::string& errorMsg = "") override;
  void OnGetMucRoomMember(const std::string& roomID, const std::vector<MucRoomMemberInfo>* memberInfo, bool success,
                          const std::string& errorMsg = "") override;
  void OnHistoryMessage(const std::string& with, const std::vector<ChatMessage>& messageList, bool success,
                        const std::string& errorMsg = "") override;
  void OnSessionUpdate(const std::vector<std::string>& sessionIDs) override;
  void OnSessionListUpdate() override;
  void OnSessionListInit(bool success, const std::string& errorMsg = "") override;
  void OnSendMessageFailedWithError(const ChatMessage& message, const StanzaError& error) override;
  void OnSendMessageFailedWithMute(const ChatMessage& message, const std::string& errorMessage,
                                   const StanzaError& error) override;
  void OnActiveBlackList(bool hasBlackList, bool activedBlackList, const std::string& message) override;
  void OnGetBlackListCallBack(bool hasBlackList, const std::vector<std::string>& characterList,
                              const std::string& message) override;
  void OnSetBlackListCallBack(bool success, const std::vector<std::string>* characterList,
                              const std::string& message) override;
};

// The two handlers every chat Part reports through: always the relay, and the game's (may be null; set by
// ChatClient's constructor, cleared by its destructor).
class GlobalValues {
 public:
  static IChatClientHandler& chatClientHandler() { return InternalChatHandler::I(); }
  static IChatClientHandler* externalChatHandler();
  static void SetExternalChatHandler(IChatClientHandler* handler);
};

}  // namespace VSP::Chat
