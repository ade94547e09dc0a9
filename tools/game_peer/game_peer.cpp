/*
 * Plays a scripted server: the TCP server makes a Session for each client through a factory, and
 * the session looks up each message id in the script and answers on the same connection. All
 * sessions share one read-only script and one set of atomic counters, while the message count
 * behind dropAfter belongs to each session alone. FromJson turns the script text into those rules
 * before a peer is built.
 */
#include "game_peer.h"

#include <nlohmann/json.hpp>

#include <cstring>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "transport/tcp/connection.h"

namespace hrx::tools {
namespace {

constexpr std::size_t kMsgIdSize = 4;

// Puts the id in front, lowest byte first: id 258 becomes 2, 1, 0, 0. Handle reads it back the
// same way.
platform::Bytes MakeMessage(std::uint32_t msgId, std::span<const std::uint8_t> payload) {
  platform::Bytes body(kMsgIdSize + payload.size());
  for (std::size_t i = 0; i < kMsgIdSize; ++i) body[i] = static_cast<std::uint8_t>(msgId >> (8 * i));
  if (!payload.empty()) std::memcpy(body.data() + kMsgIdSize, payload.data(), payload.size());
  return body;
}

// Two digits make one byte, so "0a0b" gives 10 and 11, and empty text gives no bytes.
platform::Bytes FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw platform::FormatError("odd hex text in peer script");
  platform::Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int value = std::stoi(hex.substr(i, 2), nullptr, 16);
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

// One accepted client.
class Session final : public HRX::IHandlerMessage {
 public:
  Session(std::shared_ptr<const GamePeerScript> script, std::shared_ptr<GamePeer::Stats> stats)
      : script_(std::move(script)), stats_(std::move(stats)) {}

  void HandleInitialize(std::shared_ptr<HRX::IConnection> connection) override {
    connection_ = std::move(connection);
    stats_->accepted.fetch_add(1);
  }
  void HandleConnected(bool) override {}
  void Handle(platform::Bytes message) override {
    if (message.size() < kMsgIdSize) throw platform::FormatError("game message shorter than its id");
    std::uint32_t msgId = 0;
    for (std::size_t i = 0; i < kMsgIdSize; ++i) msgId |= std::uint32_t{message[i]} << (8 * i);
    // Counted before any answer is sent, so a client that has its reply is already in the total.
    // Messages too short for an id aren't counted.
    stats_->received.fetch_add(1);
    ++count_;
    // The local copy keeps the connection alive to the end of this call, even if HandleClose
    // clears the member meanwhile.
    auto connection = connection_;
    if (!connection) return;
    // A reply rule wins over echo. An id with an empty reply list is therefore ignored even when
    // echoUnknown is set.
    if (auto it = script_->replies.find(msgId); it != script_->replies.end()) {
      for (const auto& reply : it->second) connection->Send(MakeMessage(reply.msgId, reply.payload));
    } else if (script_->echo.contains(msgId) || script_->echoUnknown) {
      // The message still starts with its id, so it goes back unchanged.
      connection->Send(message);
    }
    // Tested after answering: with dropAfter 3, the third message gets its reply and then the
    // connection closes.
    if (script_->dropAfter > 0 && count_ >= script_->dropAfter) connection->Close();
  }
  void HandleDisconnected() override {}
  void HandleClose() override { connection_.reset(); }

 private:
  std::shared_ptr<const GamePeerScript> script_;
  std::shared_ptr<GamePeer::Stats> stats_;
  std::shared_ptr<HRX::IConnection> connection_;
  int count_ = 0;  // receive thread only
};

}  // namespace

GamePeerScript GamePeerScript::FromJson(std::string_view text) {
  GamePeerScript script;
  try {
    const auto json = nlohmann::json::parse(text);
    if (!json.is_object()) throw platform::FormatError("peer script is not an object");
    for (const auto& [key, value] : json.items()) {
      if (key == "echo") {
        for (const auto& id : value) script.echo.insert(id.get<std::uint32_t>());
      } else if (key == "replies") {
        for (const auto& [id, list] : value.items()) {
          // Indexing creates the rule even when its list is empty, which is how a script silences
          // one id.
          auto& replies = script.replies[static_cast<std::uint32_t>(std::stoul(id))];
          for (const auto& entry : list) {
            GamePeerReply reply;
            reply.msgId = entry.at("id").get<std::uint32_t>();
            // "text" wins when both are given; with neither, the reply is just the four id bytes.
            if (entry.contains("text")) {
              const auto t = entry.at("text").get<std::string>();
              reply.payload.assign(t.begin(), t.end());
            } else if (entry.contains("hex")) {
              reply.payload = FromHex(entry.at("hex").get<std::string>());
            }
            replies.push_back(std::move(reply));
          }
        }
      } else if (key == "dropAfter") {
        script.dropAfter = value.get<int>();
      } else if (key == "echoUnknown") {
        script.echoUnknown = value.get<bool>();
      } else {
        throw platform::FormatError("unknown peer script key " + key);
      }
    }
  } catch (const nlohmann::json::exception& e) {
    throw platform::FormatError(std::string("peer script: ") + e.what());
  } catch (const std::invalid_argument& e) {
    // The number parsers raise this for text that isn't a number, such as a reply id of "abc";
    // callers get the same error type as for bad JSON.
    throw platform::FormatError(std::string("peer script: ") + e.what());
  }
  return script;
}

GamePeer::GamePeer(GamePeerScript script, std::string privateKey, const HRX::IPAddress& address, int port)
    : script_(std::make_shared<const GamePeerScript>(std::move(script))) {
  // The factory captures shared pointers and not the peer itself, so a session that outlives the
  // peer still has a valid script and counters.
  auto registry = std::make_shared<HRX::TCPServerHandler>(
      [script = script_, stats = stats_] { return std::make_shared<Session>(script, stats); });
  server_ = std::make_shared<HRX::TCPServer>(registry, address, port, privateKey);
  server_->SetPack(std::make_shared<HRX::HRXPack>());
}

// Stop may already have been called by the owner, so the server's Stop can run twice.
GamePeer::~GamePeer() { Stop(); }

void GamePeer::Start() { server_->Start(); }
void GamePeer::Stop() { server_->Stop(); }
// Asks the server and not the constructor's argument, which is 0 by default and names no real
// port.
int GamePeer::Port() const { return server_->EndPoint().port; }

}  // namespace hrx::tools
