/*
 * Signs two accounts in to the chat server and lets them play a short scripted part in one room.
 * The constructor connects both clients, enters the room and says the first line; from then on the
 * work happens in the stanza handler of the first client. For each new line of another player,
 * that handler greets the player in the room and has the second client send the player a mail
 * announcement. Both clients and the entry flag live in one shared state, which the handler
 * reaches through a weak pointer.
 */
#include "chat_peer.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/xmpp/xmpp_client.h"
#include "sign_in_check.h"

namespace hrx::chat_server {

namespace {

using Json = nlohmann::ordered_json;
using platform::xmpp::XmlElement;
using platform::xmpp::XmppClient;

constexpr const char* kMucNs = "http://jabber.org/protocol/muc";
constexpr const char* kMucUserNs = "http://jabber.org/protocol/muc#user";
constexpr const char* kMucOwnerNs = "http://jabber.org/protocol/muc#owner";
constexpr const char* kPeerCharacter = "harbour-master";
constexpr int kTimeoutSeconds = 20;
// A server that has just opened its port may still be starting its modules, and on a busy machine that takes a
// while: the peers try to sign in and enter their room until this many seconds have passed.
constexpr int kStartSeconds = 150;
// Tokens are issued once, in the constructor, and last a day.
constexpr std::int64_t kTokenSeconds = 24 * 3600;

Json ValueBase(const char* type, int kind) { return {{"payloadTypeInString", type}, {"payloadTypeInEnum", kind}}; }

// Every payload carries all the value fields, null by default; the callers then fill in the one
// that matches their type. An ordered JSON type keeps the fields in the order written here.
Json EmptyPayload(const char* type, int kind, const char* source) {
  return {{"payloadTypeInString", type},
          {"payloadTypeInEnum", kind},
          {"meta", nullptr},
          {"textPayloadValue", nullptr},
          {"imagePayloadValue", nullptr},
          {"audioPayloadValue", nullptr},
          {"videoPayloadValue", nullptr},
          {"userDefinedPayloadValue", nullptr},
          {"mailAnnouncePayloadValue", nullptr},
          {"source", source}};
}

constexpr const char* kPeerName = "Harbour Master";

// The text of a received text payload, or "" for anything else; `speaker` gets its meta (the speaker's name).
std::string TextOf(const std::string& body, std::string& speaker) {
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // and so gives "".
  const Json payload = Json::parse(body, nullptr, false);
  if (!payload.is_object() || payload.value("payloadTypeInEnum", -1) != 0) return {};
  if (const auto meta = payload.find("meta"); meta != payload.end() && meta->is_string())
    speaker = meta->get<std::string>();
  const auto value = payload.find("textPayloadValue");
  if (value == payload.end() || !value->is_object()) return {};
  const auto content = value->find("content");
  return content != value->end() && content->is_string() ? content->get<std::string>() : std::string();
}

std::string Resource(const std::string& address) {
  const auto slash = address.find('/');
  return slash == std::string::npos ? std::string() : address.substr(slash + 1);
}

// Turns the client's callback into a blocking call: "" means signed in, anything else is the error
// text. The wait is five seconds longer than the timeout given to the client, so that the client's
// own error can arrive first.
std::string Connect(XmppClient& client) {
  std::promise<std::optional<std::string>> result;
  auto future = result.get_future();
  client.Connect([&result](const std::optional<std::string>& error) { result.set_value(error); });
  if (future.wait_for(std::chrono::seconds(kTimeoutSeconds + 5)) != std::future_status::ready) return "no answer";
  const auto error = future.get();
  return error.value_or("");
}

}  // namespace

std::string TextPayloadJson(const std::string& content, const std::string& meta) {
  Json payload = EmptyPayload("text", 0, "player");
  // An empty name leaves the field null instead of storing an empty string.
  if (!meta.empty()) payload["meta"] = meta;
  Json value = ValueBase("text", 0);
  value["content"] = content;
  value["contentTranslated"] = nullptr;
  payload["textPayloadValue"] = value;
  return payload.dump();
}

// Uses type 5 in both the payload and its value, where a text line uses 0. The update call adds
// the mail fields to the two type fields already in the value.
std::string MailPayloadJson(const std::string& game, const std::string& messageId) {
  Json payload = EmptyPayload("mail", 5, "server");
  Json value = ValueBase("mail", 5);
  value.update(Json{{"message_type", "NewMailToUser"},
                    {"message_id", messageId},
                    {"game_id", game},
                    {"present_mail_group_jid", ""},
                    {"leave_mail_group_jid", ""},
                    {"need_copy_mail_group_region_id", ""},
                    {"need_copy_mail_group_type", 0},
                    {"need_copy_mail_group_id", 0}});
  payload["mailAnnouncePayloadValue"] = value;
  return payload.dump();
}

// The constructor's thread and the stanza handler share this state. The mutex guards the entry
// flag, and the condition variable wakes the constructor when the flag is set.
struct ChatPeer::State {
  PeerOptions options;
  XmppClient master;
  XmppClient system;
  std::string nick;
  std::atomic<int> mails{0};
  std::mutex mutex;
  std::condition_variable entered;
  bool inRoom = false;

  void OnMasterStanza(const XmlElement& stanza) {
    // The room sends an occupant's own presence back under its nickname, which is the sign that
    // the entry took effect.
    if (stanza.name == "presence" && stanza.AttributeOr("from") == options.room + "/" + nick) {
      const XmlElement* x = stanza.Child("x", kMucUserNs);
      bool created = false;
      if (x) {
        for (const auto& child : x->children) created |= child.name == "status" && child.AttributeOr("code") == "201";
      }
      // Status 201 says that this entry created the room. A new room stays locked until its owner
      // configures it; submitting an empty form accepts the default settings and opens it to
      // others.
      if (created) {
        XmlElement iq("iq");
        iq.SetAttribute("type", "set").SetAttribute("to", options.room).SetAttribute("id", XmppClient::NextId());
        iq.Add("query", kMucOwnerNs).Add("x", "jabber:x:data").SetAttribute("type", "submit");
        master.Send(iq);
      }
      {
        std::lock_guard lock(mutex);
        inRoom = true;
      }
      entered.notify_all();
      return;
    }
    if (stanza.name != "message" || stanza.AttributeOr("type") != "groupchat") return;
    const std::string from = stanza.AttributeOr("from");
    const std::string speaker = Resource(from);
    // Old lines the room replays carry a delay; only new lines of other players are answered.
    if (speaker.empty() || speaker == nick || stanza.Child("delay", "urn:xmpp:delay")) return;
    // Fallback name: the part after the last bar, so "gateway2|qel|anna" gives "anna". Without a
    // bar, npos + 1 wraps to 0 and the whole nickname is used. A name in the payload's meta field
    // replaces it.
    std::string name = speaker.substr(speaker.rfind('|') + 1);
    const std::string line = TextOf(stanza.ChildText("body"), name);
    if (line.empty()) return;
    Say(options.room, "groupchat",
        TextPayloadJson("Welcome to the harbour, " + name + "! A letter is waiting for you.", kPeerName));
    const std::string id = "mail-" + std::to_string(++mails);
    XmlElement mail("message");
    // The address is built from the room nickname, so this relies on players entering under their
    // account name, as this peer does.
    mail.SetAttribute("type", "chat")
        .SetAttribute("to", speaker + "@localhost")
        .SetAttribute("id", XmppClient::NextId());
    mail.AddText("body", MailPayloadJson(options.game, id));
    system.Send(mail);
    std::fprintf(stderr, "chat peer: answered %s and announced %s\n", name.c_str(), id.c_str());
  }

  void Say(const std::string& to, const char* type, const std::string& body) {
    XmlElement message("message");
    message.SetAttribute("type", type).SetAttribute("to", to).SetAttribute("id", XmppClient::NextId());
    message.AddText("body", body);
    master.Send(message);
  }
};

ChatPeer::ChatPeer(const PeerOptions& options) : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.options = options;
  const std::int64_t now = std::time(nullptr);
  const std::string account = "gateway2|" + options.game + "|" + kPeerCharacter;
  s.nick = account;
  platform::xmpp::XmppConfig config{account + "@localhost",
                                    IssueCharacterToken(options.key, options.game, kPeerCharacter, now, kTokenSeconds),
                                    "127.0.0.1",
                                    options.port,
                                    kTimeoutSeconds,
                                    options.certificateFile};
  s.master.SetConfig(config);
  // The state owns the client and the client holds the handler; a shared pointer captured here
  // would form a cycle and keep the state alive for good.
  std::weak_ptr<State> weak = state_;
  s.master.SetStanzaHandler([weak](const XmlElement& stanza) {
    if (auto state = weak.lock()) state->OnMasterStanza(stanza);
  });
  // Only the address and password change; host, port, timeout and certificate stay the same for
  // the second client.
  config.jid = std::string(kSystemUser) + "@localhost";
  config.password = IssueSystemToken(options.key, now, kTokenSeconds);
  s.system.SetConfig(config);
  // One deadline covers both sign-ins and the room entry. It is checked only after a failed
  // attempt, so each step gets at least one try and the last one may run past the limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  for (XmppClient* client : {&s.master, &s.system}) {
    for (;;) {
      const std::string error = Connect(*client);
      if (error.empty()) break;
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("a chat peer cannot sign in: " + error);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    client->Send(XmlElement("presence"));
  }
  XmlElement enter("presence");
  enter.SetAttribute("to", options.room + "/" + s.nick);
  // Asks the room for no past lines; the handler's delay check drops any that come anyway.
  enter.Add("x", kMucNs).Add("history").SetAttribute("maxchars", "0");
  std::unique_lock lock(s.mutex);
  // The room's first entry creates it; asked again after each wait without an answer.
  for (;;) {
    // The mutex is released while sending, so the handler can record the entry meanwhile. An
    // answer that arrives before the wait begins is not lost, because the wait tests the flag
    // first.
    lock.unlock();
    s.master.Send(enter);
    lock.lock();
    if (s.entered.wait_for(lock, std::chrono::seconds(kTimeoutSeconds), [&s] { return s.inRoom; })) break;
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the chat peer cannot enter " + options.room);
  }
  lock.unlock();
  s.Say(options.room, "groupchat", TextPayloadJson("The harbour is open. Ships come and go with the tide.", kPeerName));
}

ChatPeer::~ChatPeer() {
  state_->master.Disconnect(true, 2000);
  state_->system.Disconnect(true, 2000);
}

bool ChatPeer::Connected() const { return state_->master.IsConnected() && state_->system.IsConnected(); }

}  // namespace hrx::chat_server
