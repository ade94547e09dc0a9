// A stand-in game server for tests and local runs, built on the client's own TCP server: it accepts the key exchange,
// reads game frames (message id as little-endian uint32, then the payload) and answers by message id from a script:
// echo the message, send a list of replies, or ignore it; and it can drop a connection after a number of messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "transport/tcp/tcp_server.h"

namespace hrx::tools {

struct GamePeerReply {
  std::uint32_t msgId = 0;
  platform::Bytes payload;
};

struct GamePeerScript {
  std::set<std::uint32_t> echo;                                // ids answered with the message itself
  std::map<std::uint32_t, std::vector<GamePeerReply>> replies;  // ids answered with these messages, in order
  int dropAfter = 0;         // a connection closes once it has had this many messages (0: never); the last is answered
  bool echoUnknown = false;  // ids without a rule are echoed too

  // {"echo": [1, 2], "replies": {"100": [{"id": 101, "text": "hi"}, {"id": 102, "hex": "0a0b"}]},
  //  "dropAfter": 3, "echoUnknown": true}; raises platform::FormatError for anything else.
  static GamePeerScript FromJson(std::string_view text);
};

class GamePeer {
 public:
  // `privateKey` is the server's private key text; it is kept in memory only.
  GamePeer(GamePeerScript script, std::string privateKey,
           const HRX::IPAddress& address = HRX::IPAddress::Loopback(), int port = 0);
  ~GamePeer();

  // Raises when the port cannot be bound.
  void Start();
  void Stop();
  int Port() const;
  std::uint64_t MessagesReceived() const { return stats_->received.load(); }
  std::uint64_t ConnectionsAccepted() const { return stats_->accepted.load(); }

  struct Stats {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> accepted{0};
  };

 private:
  std::shared_ptr<const GamePeerScript> script_;
  std::shared_ptr<Stats> stats_ = std::make_shared<Stats>();
  std::shared_ptr<HRX::TCPServer> server_;
};

}  // namespace hrx::tools
