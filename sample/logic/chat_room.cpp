#include "sample/logic/chat_room.h"

#include <any>
#include <optional>
#include <vector>

#include "chat/model/payload_json.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "sdk/core/v3_sdk_manager.h"

namespace Game {

namespace {

constexpr std::int64_t kTicksPerMinute = 600'000'000;
constexpr int kHistoryLines = 5;
constexpr const char* kReconnecting = "Chat: connection lost, reconnecting...";

// An event argument of the given type, nothing when it is missing or of another type.
template <typename T>
std::optional<T> ArgAt(const VSP::V3SDKManager::EventArgs& args, std::size_t index) {
  if (index >= args.size()) return std::nullopt;
  if (const T* value = std::any_cast<T>(&args[index])) return *value;
  return std::nullopt;
}

constexpr platform::Color kPanelColor(0.05f, 0.08f, 0.14f, 0.72f);
// While the link is down the panel turns amber, so its last lines do not pass for a live room.
constexpr platform::Color kPanelDownColor(0.34f, 0.2f, 0.04f, 0.8f);

struct Panel {
  platform::Image& background;
  platform::Text& lines;
};

Panel MakePanel(platform::Transform& parent) {
  auto& canvas = platform::SceneObject::CreateUi("ChatCanvas", &parent);
  canvas.AddComponent<platform::Canvas>().sortingOrder = 12;
  auto& panel = platform::SceneObject::CreateUi("ChatPanel", &canvas.Transform());
  auto& panelRect = static_cast<platform::UiRect&>(panel.Transform());
  // Below the map screen's title bar and greeting line.
  panelRect.SetAnchorMin({0.04f, 0.64f});
  panelRect.SetAnchorMax({0.96f, 0.86f});
  panelRect.SetSizeDelta({0, 0});
  auto& background = panel.AddComponent<platform::Image>();
  background.color = kPanelColor;
  auto& object = platform::SceneObject::CreateUi("ChatLines", &panel.Transform());
  auto& rect = static_cast<platform::UiRect&>(object.Transform());
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetSizeDelta({-24, -20});
  auto& text = object.AddComponent<platform::Text>();
  text.fontSize = 20;
  text.lineSpacing = 1.15f;
  text.alignment = platform::TextAnchor::kUpperLeft;
  text.color = platform::Color(0.93f, 0.95f, 0.88f, 1);
  // Players' lines are shown as typed: a tag in one must not resize or recolour the panel.
  text.supportRichText = false;
  return {background, text};
}

// "Speaker: text" of a text payload; the speaker is the name the sender put in the payload's meta.
std::string LineOf(const VSP::Chat::ChatMessage& message) {
  if (!message.payload || !message.payload->textPayloadValue) return {};
  const std::string text = message.payload->textPayloadValue->content.value_or("");
  return message.payload->meta.value_or("Someone") + ": " + text;
}

}  // namespace

// The room's traffic; the link's state comes from the chat's events (ListenToChatEvents).
class ChatRoom::Handler final : public VSP::Chat::ChatClientHandlerBase {
 public:
  explicit Handler(platform::Handle<ChatRoom> room) : room_(room) {}

  void OnReceiveMessage(const VSP::Chat::ChatMessage& message) override {
    if (room_) room_->OnMessage(message);
  }
  void OnHistoryMessage(const std::string&, const std::vector<VSP::Chat::ChatMessage>& messages, bool,
                        const std::string&) override {
    if (room_) room_->OnHistory(messages);
  }

 private:
  platform::Handle<ChatRoom> room_;
};

const ChatRoom::NamedEvent ChatRoom::kNamedEvents[] = {
    {"ChatHandlerOnLogin", &ChatRoom::OnLoginEvent},
    {"ChatHandlerOnReLogin", &ChatRoom::OnLoginEvent},
    {"ChatHandlerOnDisconnect", &ChatRoom::OnDisconnectEvent},
    {"ChatHandlerOnEnterMucRoom", &ChatRoom::OnEnterEvent},
    {"ChatHandlerOnReEnterMucRoom", &ChatRoom::OnEnterEvent},
    {"ChatHandlerOnLeaveMucRoom", &ChatRoom::OnLeaveEvent},
    {"VSP.ChatUI.Notification", &ChatRoom::OnNoticeEvent},
};

const ChatRoom::TypedEvent ChatRoom::kTypedEvents[] = {
    {VSP::V3EventType::RefreshMail, &ChatRoom::OnMailEvent},
    {VSP::V3EventType::NewMailToGroup, &ChatRoom::OnGroupMailEvent},
    {VSP::V3EventType::GroupMemberLeave, &ChatRoom::OnGroupMemberLeaveEvent},
    {VSP::V3EventType::GroupMemberAdd, &ChatRoom::OnGroupMemberAddEvent},
};

ChatRoom::ChatRoom() = default;
ChatRoom::~ChatRoom() = default;

void ChatRoom::OnCreate() {
  const Panel panel = MakePanel(Transform());
  label = &panel.lines;
  background = &panel.background;
  handler_ = std::make_unique<Handler>(platform::Handle<ChatRoom>(this));
  client_ = std::make_unique<VSP::Chat::ChatClient>(handler_.get(), (platform::Paths::PersistentData() / "chat").string());
  ListenToChatEvents();
  SetStatus("Chat: waiting for sign-in");
}

void ChatRoom::OnDestroy() {
  StopListening();
  if (client_) client_->Disconnect();
  client_.reset();
  handler_.reset();
}

void ChatRoom::ListenToChatEvents() {
  auto& sdk = VSP::V3SDKManager::Manager();
  const platform::Handle<ChatRoom> self(this);
  const auto call = [self](EventMethod method) {
    return [self, method](const EventArgs& args) {
      if (ChatRoom* room = self.Get()) (room->*method)(args);
    };
  };
  for (const auto& event : kNamedEvents) sdk.RegisterEvent(event.name, call(event.method), this);
  for (const auto& event : kTypedEvents) sdk.RegisterEvent(event.type, call(event.method), this);
}

void ChatRoom::StopListening() {
  auto& sdk = VSP::V3SDKManager::Manager();
  sdk.UnregisterEvent(this);  // the tables by type only
  for (const auto& event : kNamedEvents) sdk.UnregisterEvent(event.name, this);
}

void ChatRoom::OnFrame() {
  if (!client_) return;
  client_->Update();
  if (loggingIn_) return;
  auto& manager = VSP::V3SDKManager::Manager();
  if (manager.CharacterToken().empty() || manager.CharacterInfo().CharacterId.empty()) return;
  loggingIn_ = true;
  SetStatus("Chat: connecting...");
  insideLogin_ = true;
  client_->Login(10);
  insideLogin_ = false;
}

void ChatRoom::OnLoginEvent(const EventArgs& args) {
  if (ArgAt<bool>(args, 0).value_or(false)) {
    lost_ = false;
    SetStatus("Chat: entering the harbour room...");
    VSP::Chat::ChatClient::EnterRoom(kRoom);
    return;
  }
  const std::string error = ArgAt<std::string>(args, 1).value_or("");
  if (insideLogin_) {
    // The character has no chat account or server: nothing will try again.
    SetStatus("Chat: not available (" + error + ")", Link::kDown);
    return;
  }
  // A failed connection: the chat tries again every 5 s until the server answers.
  SetStatus(lost_ ? kReconnecting : "Chat: the chat server does not answer, trying again...", Link::kDown);
}

void ChatRoom::OnDisconnectEvent(const EventArgs&) {
  lost_ = true;
  SetStatus(kReconnecting, Link::kDown);
}

void ChatRoom::OnEnterEvent(const EventArgs& args) {
  if (ArgAt<std::string>(args, 0).value_or("") != kRoom) return;
  if (!ArgAt<bool>(args, 1).value_or(false)) {
    SetStatus("Chat: the room is closed (" + ArgAt<std::string>(args, 2).value_or("") + ")", Link::kDown);
    return;
  }
  SetStatus("Harbour room");
  if (greeted_) return;  // a re-entry after a reconnection
  greeted_ = true;
  // Its last lines first, then the greeting.
  client_->GetHistoryMessageByTimeStamp(kRoom, platform::GetClock().UtcTicks() + kTicksPerMinute, false, kHistoryLines);
}

void ChatRoom::OnLeaveEvent(const EventArgs& args) {
  if (ArgAt<std::string>(args, 0).value_or("") == kRoom) SetStatus("Chat: left the harbour room");
}

void ChatRoom::OnNoticeEvent(const EventArgs& args) {
  // The body of a notice is a payload whose meta names what happened ("attend_muc", "leave_muc").
  const auto payload = VSP::Chat::PayloadFromJson(ArgAt<std::string>(args, 0).value_or(""));
  const std::string what = payload ? payload->meta.value_or("") : std::string();
  Show("[Notice] " + (what.empty() ? std::string("a notice from the chat server") : what));
}

void ChatRoom::OnMailEvent(const EventArgs&) { Show("[Mail] A new letter has arrived"); }

void ChatRoom::OnGroupMailEvent(const EventArgs& args) {
  // [group id, group type]
  const auto group = ArgAt<std::vector<std::int64_t>>(args, 0).value_or(std::vector<std::int64_t>{});
  Show("[Mail] A letter for your mail group" + (group.empty() ? std::string() : " " + std::to_string(group[0])));
}

void ChatRoom::OnGroupMemberAddEvent(const EventArgs&) { Show("[Mail] Someone joined your mail group"); }

void ChatRoom::OnGroupMemberLeaveEvent(const EventArgs&) { Show("[Mail] Someone left your mail group"); }

void ChatRoom::OnHistory(const std::vector<VSP::Chat::ChatMessage>& messages) {
  for (const auto& message : messages) {
    if (const std::string line = LineOf(message); !line.empty()) Show(line);
  }
  const std::string nickname = VSP::V3SDKManager::Manager().CharacterInfo().NickName;
  const auto hello = VSP::Chat::ChatClient::CreateTextPayloadValue("Ahoy! Just came ashore.");
  client_->SendMessage(kRoom, VSP::Chat::MsgType::PeerToGroup, &hello, nickname.empty() ? "Me" : nickname);
}

void ChatRoom::OnMessage(const VSP::Chat::ChatMessage& message) {
  if (message.messageType != VSP::Chat::MsgType::PeerToGroup || message.from != kRoom) return;
  if (const std::string line = LineOf(message); !line.empty()) Show(line);
}

void ChatRoom::Show(std::string line) {
  platform::Console::Info("ChatRoom: " + line);
  lines_.push_back(std::move(line));
  while (lines_.size() > kShownLines) lines_.pop_front();
  Refresh();
}

void ChatRoom::SetStatus(std::string status, Link link) {
  if (background) background->color = link == Link::kDown ? kPanelDownColor : kPanelColor;
  // One line a change: a retry that fails like the one before it leaves the state, and the console, as they are.
  if (status == status_) return;
  platform::Console::Info("ChatRoom: " + status);
  status_ = std::move(status);
  Refresh();
}

void ChatRoom::Refresh() {
  if (!label) return;
  std::string text = status_;
  for (const auto& line : lines_) text += "\n" + line;
  label->text = std::move(text);
}

}  // namespace Game
