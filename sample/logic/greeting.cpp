/*
 * Drives one HUD line from a small client connection. OnCreate builds the label and adds the
 * message listener before Connect runs, so a reply cannot arrive with nobody to take it. Connect
 * works out host and port, its outcome comes back through OnConnectResult, which sends the hello,
 * and the answers reach OnMessage. All three report through Show, which writes the console and the
 * label together.
 */
#include "sample/logic/greeting.h"

#include "framework/develop/develop_tools.h"
#include "framework/threads/thread_mgr.h"
#include "identity/entrance/entrance.h"
#include "net/channel/net_connector.h"
#include "net/channel/net_mgr.h"
#include "net/channel/net_msg_mgr.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Game {

namespace {

// OnCreate adds the listener under this name and OnDestroy removes it by the same one, so the two
// must keep sharing it.
constexpr std::string_view kListenerName = "Game.Greeting";
constexpr std::string_view kConnectorName = "Game";
constexpr std::string_view kHello = "hello from the sample logic";

platform::Text& MakeLabel(platform::Transform& parent) {
  auto& canvas = platform::SceneObject::CreateUi("GreetingCanvas", &parent);
  canvas.AddComponent<platform::Canvas>().sortingOrder = 10;
  // One line of the map screen's HUD, under its title bar, on a light band that keeps it readable over the map.
  auto& band = platform::SceneObject::CreateUi("Band", &canvas.Transform());
  auto& bandRect = static_cast<platform::UiRect&>(band.Transform());
  bandRect.SetAnchorMin({0, 1});
  bandRect.SetAnchorMax({1, 1});
  bandRect.SetPivot({0.5f, 1});
  bandRect.SetAnchoredPosition({0, -118});
  bandRect.SetSizeDelta({-40, 52});
  auto& backing = band.AddComponent<platform::Image>();
  backing.color = platform::Color(0.97f, 0.95f, 0.9f, 0.78f);
  backing.raycastTarget = false;
  // A child of the canvas, not of the band: Show and HideLater switch the label's parent on and
  // off, and the band has to go with the text.
  auto& object = platform::SceneObject::CreateUi("Message", &canvas.Transform());
  auto& rect = static_cast<platform::UiRect&>(object.Transform());
  rect.SetAnchorMin({0, 1});
  rect.SetAnchorMax({1, 1});
  rect.SetPivot({0.5f, 1});
  rect.SetAnchoredPosition({0, -120});
  rect.SetSizeDelta({-40, 48});
  auto& text = object.AddComponent<platform::Text>();
  text.fontSize = 28;
  text.alignment = platform::TextAnchor::kMiddleCenter;
  text.color = platform::Color(0.14f, 0.16f, 0.22f, 1);
  // A label across the screen: touches pass through it to the map.
  text.raycastTarget = false;
  return text;
}

}  // namespace

void Greeting::OnCreate() {
  label = &MakeLabel(Transform());
  HRX::NetMgr::Init();
  platform::Handle<Greeting> self(this);
  HRX::NetMsgMgr::AddListener(std::string(kListenerName),
                              [self](const HRX::NetMsgData& message) { return self && self->OnMessage(message); });
  Connect();
}

void Greeting::Connect() {
  std::string host = HRX::Entrance::GatewayAddress().value_or("");
  std::string portText = HRX::Entrance::GetEntranceInfo(kPortKey).value_or("");
  // Only without a port of its own is the host split, at its last colon: "host:7001" gives "host"
  // and "7001".
  if (const auto colon = host.rfind(':'); portText.empty() && colon != std::string::npos) {
    portText = host.substr(colon + 1);
    host.resize(colon);
  }
  const auto port = platform::ParseInt32(portText);
  if (host.empty() || !port || *port <= 0 || *port > 65535) {
    Show("No game server in the entrance information");
    return;
  }
  Show("Connecting to " + host + "...");
  server_ = host + ":" + std::to_string(*port);
  connector_ = HRX::NetMgr::CreateConnector(std::string(kConnectorName));
  // Registered before the connection starts, so that even an immediate result finds its callback.
  connector_->RegisterConnectResult(platform::Bind(this, &Greeting::OnConnectResult));
  connector_->ConnectToServer(host, *port);
}

void Greeting::OnConnectResult(int code) {
  if (code != HRX::NetConnector::kSuccess) {
    Show("The game server cannot be reached (" + std::to_string(code) + ")");
    return;
  }
  Show("Connected");
  // What the developer overlay shows as the server.
  HRX::DevelopTools::SetServer(server_);
  connector_->SendToServerRaw(kHelloMsgId, {reinterpret_cast<const std::uint8_t*>(kHello.data()), kHello.size()});
}

bool Greeting::OnMessage(const HRX::NetMsgData& message) {
  const auto payload = message.Buff->Remaining();
  Show(std::string(payload.begin(), payload.end()));
  welcomed_ = true;
  return true;
}

// A pending hide is stopped first, or it would cut the new text short: after a 5 s text, one shown
// at 3 s would vanish 2 s later. The console gets the text even when the label is gone.
void Greeting::Show(std::string text, double seconds) {
  platform::Console::Info("Greeting: " + text);
  platform::Routines::Stop(this, "HideLine");
  if (!label) return;
  label->text = std::move(text);
  if (platform::Transform* canvas = label->Transform().Parent()) canvas->Owner().SetActive(true);
  // Runs on this object, since the canvas is what it switches off.
  if (seconds > 0) platform::Routines::Start(this, HideLater(seconds), "HideLine");
}

platform::Task<void> Greeting::HideLater(double seconds) {
  co_await platform::WaitRealSeconds(seconds);
  // The label may have been destroyed during the wait.
  if (!label) co_return;
  if (platform::Transform* canvas = label->Transform().Parent()) canvas->Owner().SetActive(false);
}

void Greeting::OnFixedStep() {
  HRX::NetMgr::FixedUpdate();
  HRX::ThreadMgr::FixedUpdate();
}

void Greeting::OnDestroy() {
  HRX::NetMsgMgr::RemoveListener(kListenerName);
  // There is no connector if Connect gave up on the address.
  if (connector_) connector_->UnregisterConnectResult(platform::Bind(this, &Greeting::OnConnectResult));
  HRX::NetMgr::DestroyConnectorAll();
}

}  // namespace Game
