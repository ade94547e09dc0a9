// The chat server of the test run (started once per run by the test fixture, described by the file that
// HRX_CHAT_SERVER_STATE names), tokens for its accounts, a plain XMPP peer for the other side of a conversation,
// and a relay between the chat and the server that can cut or silence the connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/xmpp/xmpp_client.h"
#include "sign_in_check.h"
#include "tokens.h"

namespace hrx::test {

using platform::xmpp::XmlElement;

struct ChatServer {
  int port = 0;
  std::string certificate;
  std::string key;

  static const ChatServer& Get() {
    static const ChatServer server = [] {
      ChatServer s;
      const char* file = std::getenv("HRX_CHAT_SERVER_STATE");
      std::ifstream in(file ? file : "");
      std::map<std::string, std::string> values;
      for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
      }
      s.port = std::atoi(values["port"].c_str());
      s.certificate = values["certificate"];
      s.key = hrx::services::ReadKey(values["key"]).value_or("");
      return s;
    }();
    return server;
  }

  static std::string Token(const std::string& game, const std::string& character) {
    return hrx::chat_server::IssueCharacterToken(Get().key, game, character, std::time(nullptr), 3600);
  }
  static std::string SystemToken() {
    return hrx::chat_server::IssueSystemToken(Get().key, std::time(nullptr), 3600);
  }
};

#define HRX_NEED_CHAT_SERVER()                                                               \
  do {                                                                                       \
    if (hrx::test::ChatServer::Get().port <= 0) GTEST_FAIL() << "no chat server for this run"; \
    platform::xmpp::XmppClient::SetDefaultCaFile(hrx::test::ChatServer::Get().certificate);  \
  } while (0)

// A plain XMPP account that keeps what it receives.
class RawPeer {
 public:
  RawPeer(const std::string& account, const std::string& token) {
    client_.SetConfig({account + "@localhost", token, "127.0.0.1", ChatServer::Get().port, 30,
                       ChatServer::Get().certificate});
    client_.SetStanzaHandler([this](const XmlElement& stanza) {
      std::lock_guard lock(mutex_);
      stanzas_.push_back(stanza);
      changed_.notify_all();
    });
  }
  // The client is the last member, so it is destroyed first: its destructor ends the connection's thread, and no
  // stanza reaches the handler once the received list and its lock are gone.
  ~RawPeer() { client_.Disconnect(true, 1000); }

  std::string Connect() {
    // The promise is shared with the callback: an answer that comes after the wait gave up finds it still there.
    auto result = std::make_shared<std::promise<std::string>>();
    auto future = result->get_future();
    client_.Connect([result](const std::optional<std::string>& error) { result->set_value(error.value_or("")); });
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return "no answer";
    const std::string error = future.get();
    if (error.empty()) client_.Send(XmlElement("presence"));
    return error;
  }

  bool Send(const XmlElement& stanza) { return client_.Send(stanza); }
  bool SendIq(const XmlElement& iq, platform::xmpp::XmppClient::IqDone done, int timeoutMillis) {
    return client_.SendIq(iq, std::move(done), timeoutMillis);
  }
  std::string FullJid() const { return client_.BoundJid(); }

  std::optional<XmlElement> Ask(XmlElement iq) {
    iq.SetAttribute("id", platform::xmpp::XmppClient::NextId());
    auto result = std::make_shared<std::promise<std::optional<XmlElement>>>();
    auto future = result->get_future();
    if (!client_.SendIq(iq, [result](const std::optional<XmlElement>& answer) { result->set_value(answer); }, 10000)) {
      return std::nullopt;
    }
    // The client answers every iq by its time-out; the longer wait only keeps a stuck client from hanging the test.
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return std::nullopt;
    return future.get();
  }

  // The first received stanza that `match` accepts, waiting up to `limit`.
  std::optional<XmlElement> WaitFor(const std::function<bool(const XmlElement&)>& match,
                                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    std::optional<XmlElement> found;
    changed_.wait_for(lock, limit, [&] {
      for (const auto& stanza : stanzas_) {
        if (match(stanza)) {
          found = stanza;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  void SendMessage(const std::string& to, const std::string& type, const std::string& body) {
    XmlElement message("message");
    message.SetAttribute("to", to).SetAttribute("type", type).SetAttribute("id", platform::xmpp::XmppClient::NextId());
    message.AddText("body", body);
    client_.Send(message);
  }

  // Makes a room that opens at once (the server keeps a new room locked until its owner configures it).
  bool CreateRoom(const std::string& room, const std::string& nick, const std::string& password = "") {
    XmlElement enter("presence");
    enter.SetAttribute("to", room + "/" + nick);
    enter.Add("x", "http://jabber.org/protocol/muc").Add("history").SetAttribute("maxchars", "0");
    client_.Send(enter);
    if (!WaitFor([&](const XmlElement& s) { return s.name == "presence" && s.AttributeOr("from") == room + "/" + nick; })) {
      return false;
    }
    XmlElement iq("iq");
    iq.SetAttribute("type", "set").SetAttribute("to", room);
    XmlElement& form = iq.Add("query", "http://jabber.org/protocol/muc#owner").Add("x", "jabber:x:data");
    form.SetAttribute("type", "submit");
    auto field = [&form](const char* var, const std::string& value) {
      XmlElement& f = form.Add("field");
      f.SetAttribute("var", var);
      f.AddText("value", value);
    };
    field("FORM_TYPE", "http://jabber.org/protocol/muc#roomconfig");
    field("muc#roomconfig_persistentroom", "1");
    if (!password.empty()) {
      field("muc#roomconfig_passwordprotectedroom", "1");
      field("muc#roomconfig_roomsecret", password);
    }
    const auto answer = Ask(iq);
    return answer && answer->AttributeOr("type") == "result";
  }

  bool SetAffiliation(const std::string& room, const std::string& jid, const std::string& affiliation) {
    XmlElement iq("iq");
    iq.SetAttribute("type", "set").SetAttribute("to", room);
    iq.Add("query", "http://jabber.org/protocol/muc#admin")
        .Add("item")
        .SetAttribute("jid", jid)
        .SetAttribute("affiliation", affiliation);
    const auto answer = Ask(iq);
    return answer && answer->AttributeOr("type") == "result";
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<XmlElement> stanzas_;
  platform::xmpp::XmppClient client_;  // last: see the destructor
};

// A loopback relay in front of the chat server. Silence stops carrying bytes both ways and holds the connections
// open (a server that stopped answering); Cut closes every connection; Resume carries bytes again.
class TestRelay {
 public:
  explicit TestRelay(int target) : target_(target) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 8);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TestRelay() {
    stop_ = true;
    thread_.join();
    CloseAll();
    ::close(listener_);
  }

  int Port() const { return port_; }
  void Silence() { silent_ = true; }
  void Resume() { silent_ = false; }
  void Cut() { cut_ = true; }
  int Accepted() const { return accepted_; }

 private:
  struct Pair {
    int client;
    int server;
  };

  void CloseAll() {
    for (const auto& pair : pairs_) {
      ::close(pair.client);
      ::close(pair.server);
    }
    pairs_.clear();
  }

  static int Dial(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  void Run() {
    while (!stop_) {
      if (cut_.exchange(false)) CloseAll();
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      if (!silent_) {
        for (const auto& pair : pairs_) {
          fds.push_back({pair.client, POLLIN, 0});
          fds.push_back({pair.server, POLLIN, 0});
        }
      }
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = client >= 0 ? Dial(target_) : -1;
        if (server >= 0) {
          pairs_.push_back({client, server});
          ++accepted_;
        } else if (client >= 0) {
          ::close(client);
        }
        continue;
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Pair& pair = pairs_[(i - 1) / 2];
        const int from = fds[i].fd;
        const int to = from == pair.client ? pair.server : pair.client;
        char buffer[16384];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        // A side that has gone must end the pair, not the test process with a broken-pipe signal.
        if (n <= 0 || ::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
          ::close(pair.client);
          ::close(pair.server);
          pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>((i - 1) / 2));
          break;
        }
      }
    }
  }

  int target_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<bool> cut_{false};
  std::atomic<int> accepted_{0};
  std::vector<Pair> pairs_;  // relay thread only
};

}  // namespace hrx::test
