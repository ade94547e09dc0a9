// The state of ChatImplement (one per run) and the helpers its source files share. Only the chat's client sources
// include this.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "chat/client/chat_implement.h"
#include "platform/xmpp/xmpp_client.h"

namespace VSP::Chat::detail {

// One worker thread that runs the session list's file work in the order it was queued.
class FileWorker {
 public:
  FileWorker();
  ~FileWorker();
  void Post(std::function<void()> work);
  void Flush();

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

struct ChatState {
  ChatState();
  ~ChatState();

  // The client, and what the login configured. The lock is never held while a client is destroyed, so a client
  // callback that waits for it cannot hold up the destruction.
  std::mutex clientMutex;
  std::unique_ptr<platform::xmpp::XmppClient> xmppClient;
  std::uint64_t attempt = 0;  // raised by each login and connect; a late answer of an earlier one is dropped
  std::string Username;
  std::string domain;
  std::string BareJID;
  std::string ServerAddress;
  int port = 0;
  std::string savePath;
  std::string chatUserId;

  std::mutex callbackMutex;
  std::map<std::string, std::pair<ChatImplement::CallbackName, ChatImplement::StanzaAction>> stanzaCallbacks;
  std::map<std::string, std::vector<ChatMessage>> allHistoryMessage;  // routing thread only

  std::mutex roomMutex;
  std::map<std::string, std::string> roomPasswords;
  std::map<std::string, std::string> roomTitles;
  std::atomic<int> queryIDCounter{-1};

  std::recursive_mutex sessionMutex;  // the map, the file path, and the replay
  std::map<std::string, SessionInfo> sessionList;
  std::string sessionFilePath;
  std::atomic<bool> sessionCacheEnable{true};
  std::mutex logWriteLock;  // writers of the file
  FileWorker fileWorker;

  std::atomic<bool> _isActiveBlackList{false};
  std::mutex blacklistMutex;
  std::optional<std::vector<std::string>> _currentCharacterList;
};

ChatState& State();

// The text of a stanza's error: its text child, else its condition's name.
std::string ErrorText(const XmlElement& stanza);
// The RFC 6120 condition of a stanza's error in UpperCamelCase (item-not-found: ItemNotFound); "" without one.
std::string ErrorConditionName(const XmlElement& stanza);
// The part after the first '/', "" without one.
std::string ResourceOf(const std::string& address);
std::int64_t UtcNowTicks();

}  // namespace VSP::Chat::detail
