
#include "chat/client/chat_state.h"
#include "chat/client/connection_mgr.h"
#include "chat/utils/chat_msg_mgr.h"
#include "chat/utils/common_util.h"
#include "chat/utils/connection_handler.h"
#include "chat/utils/logger.h"
#include "chat/utils/thread_mgr.h"
#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP::Chat {

namespace detail {

namespace {
platform::RunLocal<ChatState> g_state;
}

ChatState& State() { return *g_state; }

FileWorker::FileWorker() : thread_([this] { Run(); }) {}

FileWorker::~FileWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FileWorker::Post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void FileWorker::Flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void FileWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and all queued work is done
    auto work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      work();
    } catch (...) {
      // each piece of work reports its own failures
    }
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

ChatState::ChatState() = default;

ChatState::~ChatState() {
  std::unique_ptr<platform::xmpp::XmppClient> client;
  {
    std::lock_guard lock(clientMutex);
    client = std::move(xmppClient);
  }
  client.reset();
}

std::string ErrorConditionName(const XmlElement& stanza) {
  const XmlElement* error = stanza.Child("error");
  if (!error) return {};
  for (const auto& child : error->children) {
    if (child.name == "text" || child.Namespace() != "urn:ietf:params:xml:ns:xmpp-stanzas") continue;
    std::string name;
    bool upper = true;
    for (const char c : child.name) {
      if (c == '-') {
        upper = true;
        continue;
      }
      name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    }
    return name;
  }
  return {};
}

std::string ErrorText(const XmlElement& stanza) {
  const XmlElement* error = stanza.Child("error");
  if (!error) return {};
  const std::string text = error->ChildText("text", "urn:ietf:params:xml:ns:xmpp-stanzas");
  return text.empty() ? ErrorConditionName(stanza) : text;
}

std::string ResourceOf(const std::string& address) {
  const auto slash = address.find('/');
  return slash == std::string::npos ? std::string() : address.substr(slash + 1);
}

std::int64_t UtcNowTicks() { return platform::GetClock().UtcTicks(); }

}  // namespace detail

using detail::ChatState;
using detail::State;
using Utils::Logger;

namespace {

constexpr const char* kConnectFailed = "连接至聊天服失败!!!";

void ReportLoginFail(std::uint64_t attempt, bool autoReconnect, const std::string& error) {
  {
    ChatState& s = State();
    std::lock_guard lock(s.clientMutex);
    if (attempt != s.attempt) return;
  }
  Logger::LogError("fail to connect to chat server! error msg : " + error);
  ConnectionMgr::Instance().OnLoginFail();
  Utils::ThreadMgr::RunInMainThread([autoReconnect] {
    if (autoReconnect) {
      Logger::LogLogic("OnReLogin callback!");
      GlobalValues::chatClientHandler().OnReLogin(false, kConnectFailed);
    } else {
      Logger::LogLogic("OnLogin callback!");
      GlobalValues::chatClientHandler().OnLogin(false, kConnectFailed);
    }
  });
}

void ReportLoginSuccess(std::uint64_t attempt, bool autoReconnect) {
  {
    ChatState& s = State();
    std::lock_guard lock(s.clientMutex);
    if (attempt != s.attempt) return;
  }
  ConnectionMgr::Instance().OnLoginSuccess();
  Utils::ThreadMgr::RunInMainThread([autoReconnect] {
    if (autoReconnect) {
      Logger::LogLogic("OnReLogin callback!");
      GlobalValues::chatClientHandler().OnReLogin(true, "");
    } else {
      Logger::LogLogic("OnLogin callback!");
      GlobalValues::chatClientHandler().OnLogin(true, "");
    }
  });
}

XmlElement FreeForChat() {
  XmlElement presence("presence");
  presence.AddText("show", "chat");
  presence.AddText("status", "free for chat");
  return presence;
}

// After the session is up: the roster, the first presence (not on an explicit reconnection), the blacklist.
void AfterConnect(std::uint64_t attempt, bool autoReconnect) {
  XmlElement roster("iq");
  roster.SetAttribute("type", "get").SetAttribute("id", ChatImplement::NextStanzaId());
  roster.Add("query", "jabber:iq:roster");
  const bool sent = ChatImplement::SendIq(roster, [attempt, autoReconnect](const std::optional<XmlElement>& answer) {
    if (!answer || answer->AttributeOr("type") != "result") {
      ReportLoginFail(attempt, autoReconnect, "the roster request got no answer");
      return;
    }
    if (!autoReconnect && !ChatImplement::Send(FreeForChat())) {
      ReportLoginFail(attempt, autoReconnect, "the presence cannot be sent");
      return;
    }
    ChatImplement::GetBlackListAsync();
    ReportLoginSuccess(attempt, autoReconnect);
  });
  if (!sent) ReportLoginFail(attempt, autoReconnect, "the roster request cannot be sent");
}

bool InitXmppClient(const std::string& userID, const std::string& password, const std::string& serverUrl,
                    int serverPort, int conntimeout) {
  if (userID.empty()) {
    Logger::LogError("参数不能为空! userID");
    return false;
  }
  if (password.empty()) {
    Logger::LogError("参数不能为空! password");
    return false;
  }
  if (serverUrl.empty()) {
    Logger::LogError("参数不能为空! serverUrl");
    return false;
  }
  const auto at = userID.find('@');
  if (at == std::string::npos || userID.find('@', at + 1) != std::string::npos) {
    Logger::LogError("userID格式错误! userID必须为'username@domain'格式");
    return false;
  }
  ChatState& s = State();
  std::unique_ptr<platform::xmpp::XmppClient> old;
  auto client = std::make_unique<platform::xmpp::XmppClient>(&Utils::ConnectionHandler::OnTraffic);
  client->SetConfig({userID, password, serverUrl, serverPort, conntimeout, {}});
  client->SetStanzaHandler([](const XmlElement& element) { Utils::ChatMsgMgr::AddMsg(element); });
  {
    std::lock_guard lock(s.clientMutex);
    old = std::move(s.xmppClient);
    s.xmppClient = std::move(client);
    ++s.attempt;
    s.Username = userID.substr(0, at);
    s.domain = userID.substr(at + 1);
    s.BareJID = userID;
    s.ServerAddress = serverUrl;
    s.port = serverPort;
  }
  old.reset();
  ChatImplement::InitSessionList(userID.substr(0, at));
  return true;
}

}  // namespace

void ChatImplement::Init(IChatClientHandler* handler, const std::string& savePath, int heartbeat, int longterm,
                         bool enableChatInternalLog, bool autoReconnect) {
  // The states the timers and the connection's thread use are made before their owners, so they are dropped after
  // them when the run ends.
  Utils::Logger::Enabled();
  InternalChatHandler::isLogin();
  Utils::ThreadMgr::Init();
  Utils::ChatMsgMgr::QueuedCount();
  Utils::CommonUtil::Instance();
  Utils::CommonUtil::ReceiveStanzaUtcTime();
  ChatState& s = State();
  HeartBeat::Instance();
  Logger::Log("Init");
  Logger::SetInternalLogEnable(enableChatInternalLog);
  GlobalValues::SetExternalChatHandler(handler);
  clearEnv();
  ConnectionMgr::Instance().Init(autoReconnect, heartbeat, longterm);
  {
    std::lock_guard lock(s.clientMutex);
    s.savePath = savePath;
  }
  V3SDKManager::Manager().RegisterEvent(
      "OnApplicationQuit", [](const V3SDKManager::EventArgs&) { ChatImplement::Disconnect(); }, &s);
  Utils::ThreadMgr::Init();
}

void ChatImplement::Login(const std::string& userID, const std::string& password, const std::string& serverUrl,
                          int serverPort, int logintimeout) {
  Logger::LogLogic("login start");
  ChatState& s = State();
  {
    std::lock_guard lock(s.clientMutex);
    if (s.xmppClient) s.xmppClient->Disconnect(false, 0);
  }
  clearEnv();
  if (!InitXmppClient(userID, password, serverUrl, serverPort, logintimeout)) return;
  {
    std::lock_guard lock(s.clientMutex);
    s.chatUserId = userID;
  }
  Logger::LogLogic("login start, do Connect");
  Connect(false);
}

void ChatImplement::Connect(bool autoReconnect) {
  Logger::LogLogic("Connect start!");
  ChatState& s = State();
  std::uint64_t attempt = 0;
  {
    std::lock_guard lock(s.clientMutex);
    attempt = ++s.attempt;
    if (s.xmppClient) {
      Logger::Log("Chat ConnectAsync:" + s.ServerAddress + ":" + std::to_string(s.port));
      s.xmppClient->Connect([attempt, autoReconnect](const std::optional<std::string>& error) {
        if (error) {
          ReportLoginFail(attempt, autoReconnect, *error);
          return;
        }
        AfterConnect(attempt, autoReconnect);
      });
      return;
    }
  }
  ReportLoginFail(attempt, autoReconnect, "there is no chat client");
}

void ChatImplement::Disconnect() {
  // The game closed the chat: no heartbeat, net check or retry may bring it back.
  if (Utils::Singleton<ConnectionMgr>::Exists()) ConnectionMgr::Instance().StopAll();
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  ++s.attempt;
  if (!s.xmppClient) return;
  try {
    s.xmppClient->Disconnect(true, 2000);
  } catch (const std::exception& e) {
    Logger::LogError(std::string("Disconnect failed! ") + e.what());
  }
}

void ChatImplement::Update() {
  Utils::ThreadMgr::FixedUpdate();
  Utils::ChatMsgMgr::FixedUpdate();
}

void ChatImplement::OnApplicationPause(bool focus) { Utils::ChatMsgMgr::OnApplicationPause(focus); }

void ChatImplement::SetInternalLogEnable(bool enable) { Logger::SetInternalLogEnable(enable); }

void ChatImplement::SetSessionCacheEnable(bool enable) { State().sessionCacheEnable = enable; }

bool ChatImplement::SessionCacheEnable() { return State().sessionCacheEnable; }

void ChatImplement::OnReceiveStanza(const XmlElement& element) {
  if (element.name == "presence") {
    OnReceivePresence(element);
  } else if (element.name == "message") {
    OnReceiveMessage(element);
  } else if (element.name == "iq") {
    OnReceiveIq(element);
  }
  InvokeStanzaCallbacks(element);
}

void ChatImplement::OnReceiveIq(const XmlElement& iq) {
  Utils::CommonUtil::SetReceiveStanzaUtcTime(Utils::CommonUtil::CurrentTimeMillis());
  Logger::Log("OnReceiveIq");
  const std::string id = iq.AttributeOr("id");
  if (id.empty()) {
    Logger::Log("OnReceiveIq...receiveId is empty error");
    return;
  }
  auto& util = Utils::CommonUtil::Instance();
  if (util.HasHeartBeatFiredId(id)) util.RemoveHeartBeatFiredId(id);
}

void ChatImplement::OnReceivePresence(const XmlElement& presence) {
  Utils::CommonUtil::SetReceiveStanzaUtcTime(Utils::CommonUtil::CurrentTimeMillis());
  CheckIfNeedResendPresence(presence);
}

void ChatImplement::CheckIfNeedResendPresence(const XmlElement& presence) {
  ChatState& s = State();
  {
    std::lock_guard lock(s.callbackMutex);
    if (s.stanzaCallbacks.contains(presence.AttributeOr("id"))) return;
  }
  if (presence.AttributeOr("type") != "unavailable") return;
  const std::string from = presence.AttributeOr("from");
  if (from.empty()) return;
  const std::string bare = GetBareID(from);
  if (bare == GetChatAccount()) {
    Send(FreeForChat());
    return;
  }
  // Only this client's own occupant leaving a room it chats in (the room dropped it) calls for a re-entry; other
  // occupants leaving, or a partner going offline, do not.
  if (detail::ResourceOf(from) != GetSelfNickNameInMucRoom()) return;
  bool hasSession = false;
  {
    std::lock_guard lock(s.sessionMutex);
    hasSession = s.sessionList.contains(bare);
  }
  if (!hasSession) return;
  std::string password;
  {
    // Passwords are kept under the room id the game gave; games give bare room ids.
    std::lock_guard lock(s.roomMutex);
    const auto found = s.roomPasswords.find(bare);
    if (found != s.roomPasswords.end()) password = found->second;
  }
  EnterMucRoom(from, password, true);
}

void ChatImplement::RegisterStanzaCallback(const std::string& id, CallbackName kind, StanzaAction action) {
  ChatState& s = State();
  std::lock_guard lock(s.callbackMutex);
  s.stanzaCallbacks[id] = {kind, std::move(action)};
}

std::size_t ChatImplement::PendingStanzaCallbacks() {
  ChatState& s = State();
  std::lock_guard lock(s.callbackMutex);
  return s.stanzaCallbacks.size();
}

void ChatImplement::InvokeStanzaCallbacks(const XmlElement& element) {
  const std::string id = element.AttributeOr("id");
  if (id.empty()) return;
  ChatState& s = State();
  std::pair<CallbackName, StanzaAction> entry;
  {
    std::lock_guard lock(s.callbackMutex);
    const auto found = s.stanzaCallbacks.find(id);
    if (found == s.stanzaCallbacks.end()) return;
    entry = std::move(found->second);
    s.stanzaCallbacks.erase(found);
  }
  CallbackArgs args;
  args.stanza = &element;
  switch (entry.first) {
    case CallbackName::OnEnterMucRoom:
      args.room = GetBareID(element.AttributeOr("from"));
      args.success = element.AttributeOr("type") != "error";
      args.error = args.success ? std::string() : detail::ErrorText(element);
      break;
    case CallbackName::OnLeaveMucRoom:
      args.room = GetBareID(element.AttributeOr("from"));
      args.success = true;
      break;
    case CallbackName::OnChangeMucRoomTitle:
    case CallbackName::OnGetHistoryMessage:
    case CallbackName::OnGetMucRoomMember: break;
    default: return;
  }
  if (entry.second) entry.second(args);
}

void ChatImplement::clearEnv() {
  ChatState& s = State();
  std::lock_guard lock(s.callbackMutex);
  s.allHistoryMessage.clear();
  s.stanzaCallbacks.clear();
}

std::string ChatImplement::GetSelfNickNameInMucRoom() {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.Username;
}

std::string ChatImplement::GetChatAccount() {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.BareJID;
}

std::string ChatImplement::XmppDomain() {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.domain;
}

std::string ChatImplement::ChatUserId() {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.chatUserId;
}

bool ChatImplement::HasClient() {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.xmppClient != nullptr;
}

std::string ChatImplement::GetBareID(const std::string& address) {
  if (address.empty()) return address;
  return address.substr(0, address.find('/'));
}

std::string ChatImplement::NextStanzaId() { return platform::xmpp::XmppClient::NextId(); }

bool ChatImplement::Send(const XmlElement& stanza) {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.xmppClient && s.xmppClient->Send(stanza);
}

bool ChatImplement::SendIq(const XmlElement& iq, IqDone done, int timeoutMillis) {
  ChatState& s = State();
  std::lock_guard lock(s.clientMutex);
  return s.xmppClient && s.xmppClient->SendIq(iq, std::move(done), timeoutMillis);
}

namespace {

void Discover(const char* xmlns, const std::optional<std::string>& to, const std::string& node, int timeout) {
  XmlElement iq("iq");
  iq.SetAttribute("type", "get").SetAttribute("id", ChatImplement::NextStanzaId());
  if (to) iq.SetAttribute("to", *to);
  XmlElement& query = iq.Add("query", xmlns);
  if (!node.empty()) query.SetAttribute("node", node);
  ChatImplement::SendIq(iq, [](const std::optional<XmlElement>&) {}, timeout < 0 ? -1 : timeout);
}

}  // namespace

void ChatImplement::DiscverInfomation(const std::optional<std::string>& entityID, const std::string& node,
                                      int timeout) {
  Discover("http://jabber.org/protocol/disco#info", entityID, node, timeout);
}

void ChatImplement::DiscoverItem(const std::optional<std::string>& entityID, const std::string& node, int timeout) {
  Discover("http://jabber.org/protocol/disco#items", entityID ? entityID : std::optional(XmppDomain()), node, timeout);
}

}  // namespace VSP::Chat
