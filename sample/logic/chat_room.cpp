#include "sample/logic/chat_room.h"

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

platform::Text& MakePanel(platform::Transform& parent) {
  auto& canvas = platform::SceneObject::CreateUi("ChatCanvas", &parent);
  canvas.AddComponent<platform::Canvas>().sortingOrder = 12;
  auto& panel = platform::SceneObject::CreateUi("ChatPanel", &canvas.Transform());
  auto& panelRect = static_cast<platform::UiRect&>(panel.Transform());
  // Below the map screen's title bar and greeting line.
  panelRect.SetAnchorMin({0.04f, 0.64f});
  panelRect.SetAnchorMax({0.96f, 0.86f});
  panelRect.SetSizeDelta({0, 0});
  panel.AddComponent<platform::Image>().color = platform::Color(0.05f, 0.08f, 0.14f, 0.72f);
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
  return text;
}

// "Speaker: text" of a text payload; the speaker is the name the sender put in the payload's meta.
std::string LineOf(const VSP::Chat::ChatMessage& message) {
  if (!message.payload || !message.payload->textPayloadValue) return {};
  const std::string text = message.payload->textPayloadValue->content.value_or("");
  return message.payload->meta.value_or("Someone") + ": " + text;
}

}  // namespace

class ChatRoom::Handler final : public VSP::Chat::ChatClientHandlerBase {
 public:
  explicit Handler(platform::Handle<ChatRoom> room) : room_(room) {}

  void OnLogin(bool success, const std::string& error) override {
    if (room_) room_->OnLogin(success, error);
  }
  void OnDisconnect() override {
    if (room_) room_->SetStatus("Chat: connection lost, reconnecting...");
  }
  void OnEnterMucRoom(const std::string&, bool success, const std::string& error) override {
    if (room_) room_->OnEntered(success, error);
  }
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

ChatRoom::ChatRoom() = default;
ChatRoom::~ChatRoom() = default;

void ChatRoom::OnCreate() {
  label = &MakePanel(Transform());
  handler_ = std::make_unique<Handler>(platform::Handle<ChatRoom>(this));
  client_ = std::make_unique<VSP::Chat::ChatClient>(handler_.get(), (platform::Paths::PersistentData() / "chat").string());
  platform::Handle<ChatRoom> self(this);
  VSP::V3SDKManager::Manager().RegisterEvent(
      VSP::V3EventType::RefreshMail,
      [self](const VSP::V3SDKManager::EventArgs&) {
        if (self) self->Show("[Mail] A new letter has arrived");
      },
      this);
  SetStatus("Chat: waiting for sign-in");
}

void ChatRoom::OnDestroy() {
  VSP::V3SDKManager::Manager().UnregisterEvent(this);
  if (client_) client_->Disconnect();
  client_.reset();
  handler_.reset();
}

void ChatRoom::OnFrame() {
  if (!client_) return;
  client_->Update();
  if (loggingIn_) return;
  auto& manager = VSP::V3SDKManager::Manager();
  if (manager.CharacterToken().empty() || manager.CharacterInfo().CharacterId.empty()) return;
  loggingIn_ = true;
  SetStatus("Chat: connecting...");
  client_->Login(10);
}

void ChatRoom::OnLogin(bool success, const std::string& error) {
  if (!success) {
    SetStatus("Chat: not available (" + error + ")");
    return;
  }
  SetStatus("Chat: entering the harbour room...");
  VSP::Chat::ChatClient::EnterRoom(kRoom);
}

void ChatRoom::OnEntered(bool success, const std::string& error) {
  if (!success) {
    SetStatus("Chat: the room is closed (" + error + ")");
    return;
  }
  SetStatus("Harbour room");
  if (greeted_) return;  // a re-entry after a reconnection
  greeted_ = true;
  // Its last lines first, then the greeting.
  client_->GetHistoryMessageByTimeStamp(kRoom, platform::GetClock().UtcTicks() + kTicksPerMinute, false, kHistoryLines);
}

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

void ChatRoom::SetStatus(std::string status) {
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
