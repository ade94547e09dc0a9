/*
 * Relays chat results to the game's handler and keeps the login flag that other chat code reads.
 * Login, relogin and disconnect results update the flag first, then call the handler, then fire an
 * SDK event; room enter, reenter and leave results do the same without the flag. The other results
 * go to the handler alone and are dropped while none is set. The flag and the handler pointer are
 * atomics in one shared state.
 */
#include "chat/client/chat_handler.h"

#include <mutex>

#include "platform/core/run_local.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP::Chat {

namespace {

// The atomics let one thread read the flag or the pointer while another sets it. They do not keep
// the handler object alive; its owner must do that for as long as it is registered.
struct HandlerState {
  InternalChatHandler relay;
  std::atomic<bool> isLogin{false};
  std::atomic<IChatClientHandler*> external{nullptr};
};

platform::RunLocal<HandlerState> g_handler_state;

// Callers load the pointer once into a local, so the null test and the call use the same value
// even if the handler is cleared in between.
IChatClientHandler* External() { return g_handler_state->external.load(); }

// Listeners find an event by its name and read its arguments by position, so changing either
// breaks them.
void Fire(const char* name, V3SDKManager::EventArgs args) { V3SDKManager::Manager().FireEvent(name, args); }

}  // namespace

InternalChatHandler& InternalChatHandler::I() { return g_handler_state->relay; }
bool InternalChatHandler::isLogin() { return g_handler_state->isLogin.load(); }
void InternalChatHandler::SetIsLogin(bool value) { g_handler_state->isLogin = value; }

IChatClientHandler* GlobalValues::externalChatHandler() { return External(); }
// Null is allowed and unregisters the handler; the events still fire.
void GlobalValues::SetExternalChatHandler(IChatClientHandler* handler) { g_handler_state->external = handler; }

void InternalChatHandler::OnLogin(bool success, const std::string& errorMsg) {
  // Set before the handler is called, so a handler that enters a room from inside OnLogin already
  // passes the login check in ChatClient::EnterRoom.
  SetIsLogin(success);
  if (auto* h = External()) h->OnLogin(success, errorMsg);
  Fire("ChatHandlerOnLogin", {success, errorMsg});
}

void InternalChatHandler::OnReLogin(bool success, const std::string& errorMsg) {
  // A failed relogin clears the flag, so EnterRoom and LeaveRoom refuse until a later login or
  // relogin succeeds.
  SetIsLogin(success);
  if (auto* h = External()) h->OnReLogin(success, errorMsg);
  Fire("ChatHandlerOnReLogin", {success, errorMsg});
}

void InternalChatHandler::OnDisconnect() {
  // Cleared first, so a handler asking isLogin during OnDisconnect gets false.
  SetIsLogin(false);
  if (auto* h = External()) h->OnDisconnect();
  Fire("ChatHandlerOnDisconnect", {});
}

void InternalChatHandler::OnSendMessageFailed(const ChatMessage& message, const std::string& errorMsg) {
  // The handler is given a copy, so nothing it does to its message reaches the caller's. The other
  // single-message results do likewise.
  if (auto* h = External()) h->OnSendMessageFailed(ChatMessage(message), errorMsg);
}

void InternalChatHandler::OnSendMessageComplete(const ChatMessage& message) {
  if (auto* h = External()) h->OnSendMessageComplete(ChatMessage(message));
}

void InternalChatHandler::OnReceiveMessage(const ChatMessage& message) {
  if (auto* h = External()) h->OnReceiveMessage(ChatMessage(message));
}

void InternalChatHandler::OnEnterMucRoom(const std::string& roomID, bool success, const std::string& errorMsg) {
  if (auto* h = External()) h->OnEnterMucRoom(roomID, success, errorMsg);
  // Fired whether or not a handler is set, with the room first, then success and the error text;
  // the reenter and leave events keep this order.
  Fire("ChatHandlerOnEnterMucRoom", {roomID, success, errorMsg});
}

void InternalChatHandler::OnReEnterMucRoom(const std::string& roomID, bool success, const std::string& errorMsg) {
  if (auto* h = External()) h->OnReEnterMucRoom(roomID, success, errorMsg);
  Fire("ChatHandlerOnReEnterMucRoom", {roomID, success, errorMsg});
}

void InternalChatHandler::OnLeaveMucRoom(const std::string& roomID, bool success, const std::string& errorMsg) {
  if (auto* h = External()) h->OnLeaveMucRoom(roomID, success, errorMsg);
  Fire("ChatHandlerOnLeaveMucRoom", {roomID, success, errorMsg});
}

void InternalChatHandler::OnGetMucRoomMember(const std::string& roomID, const std::vector<MucRoomMemberInfo>* memberInfo,
                                             bool success, const std::string& errorMsg) {
  // memberInfo is passed on unchecked, so a null from the caller reaches the handler, which has to
  // test it.
  if (auto* h = External()) h->OnGetMucRoomMember(roomID, memberInfo, success, errorMsg);
}

void InternalChatHandler::OnHistoryMessage(const std::string& with, const std::vector<ChatMessage>& messageList,
                                           bool success, const std::string& errorMsg) {
  if (auto* h = External()) h->OnHistoryMessage(with, messageList, success, errorMsg);
}

void InternalChatHandler::OnSessionUpdate(const std::vector<std::string>& sessionIDs) {
  if (auto* h = External()) h->OnSessionUpdate(sessionIDs);
}

void InternalChatHandler::OnSessionListUpdate() {
  if (auto* h = External()) h->OnSessionListUpdate();
}

void InternalChatHandler::OnSessionListInit(bool success, const std::string& errorMsg) {
  if (auto* h = External()) h->OnSessionListInit(success, errorMsg);
}

void InternalChatHandler::OnSendMessageFailedWithError(const ChatMessage& message, const StanzaError& error) {
  if (auto* h = External()) h->OnSendMessageFailedWithError(ChatMessage(message), error);
}

void InternalChatHandler::OnSendMessageFailedWithMute(const ChatMessage& message, const std::string& errorMessage,
                                                      const StanzaError& error) {
  if (auto* h = External()) h->OnSendMessageFailedWithMute(ChatMessage(message), errorMessage, error);
}

void InternalChatHandler::OnActiveBlackList(bool hasBlackList, bool activedBlackList, const std::string& message) {
  // The blacklist code sends both flags true once a list is active, and both false when there is
  // no list or the request failed.
  if (auto* h = External()) h->OnActiveBlackList(hasBlackList, activedBlackList, message);
}

void InternalChatHandler::OnGetBlackListCallBack(bool hasBlackList, const std::vector<std::string>& characterList,
                                                 const std::string& message) {
  if (auto* h = External()) h->OnGetBlackListCallBack(hasBlackList, characterList, message);
}

void InternalChatHandler::OnSetBlackListCallBack(bool success, const std::vector<std::string>* characterList,
                                                 const std::string& message) {
  // characterList is null when the set failed. On success it points to a local vector of the
  // answer handler, so a receiver that needs it after the call must copy it.
  if (auto* h = External()) h->OnSetBlackListCallBack(success, characterList, message);
}

}  // namespace VSP::Chat
