/*
 * Runs a chain of asynchronous account calls, each started from the success callback of the one
 * before: locate the services, initialise the anonymous platform, log in, list the characters,
 * enter the first one. A failure at any step shows a message on the label and ends that chain. The
 * component holds the label and a flag that keeps the chain from starting twice. Its callbacks
 * hold a handle to it and check that handle first, since an answer may come after the component
 * has gone.
 */
#include "sample/logic/sign_in.h"

#include <nlohmann/json.hpp>

#include <random>

#include "identity/app_info/app_info.h"
#include "platform/core/console.h"
#include "platform/io/credential_store.h"
#include "platform/render/system_info.h"
#include "platform/ui/canvas.h"
#include "sdk/auth/am_login_proxy.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/auth/sdk_gateway.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/v3_sdk_manager.h"

namespace Game {

namespace {

using Code = VSP::SDKAuth::AuthV3CallbackCode;

platform::Text& MakeLabel(platform::Transform& parent) {
  auto& canvas = platform::SceneObject::CreateUi("SignInCanvas", &parent);
  canvas.AddComponent<platform::Canvas>().sortingOrder = 11;
  auto& object = platform::SceneObject::CreateUi("Account", &canvas.Transform());
  auto& rect = static_cast<platform::UiRect&>(object.Transform());
  rect.SetAnchorMin({0, 0});
  // The anchors span the full width and the lowest quarter of the canvas; the zero size delta
  // below adds nothing to that area.
  rect.SetAnchorMax({1, 0.25f});
  rect.SetSizeDelta({0, 0});
  auto& text = object.AddComponent<platform::Text>();
  text.fontSize = 28;
  text.alignment = platform::TextAnchor::kMiddleCenter;
  text.color = platform::Color(0.14f, 0.16f, 0.22f, 1);  // dark over the bright ground
  // Only a label: touches on it reach the map.
  text.raycastTarget = false;
  return text;
}

// Hexadecimal digits from the system's random source.
std::string RandomHex(int digits) {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  // Each random word gives up to eight digits, highest four bits first. Twelve digits take one
  // whole word and four digits of a second, whose remaining bits are dropped.
  while (static_cast<int>(text.size()) < digits) {
    const unsigned word = device();
    for (int shift = 28; shift >= 0 && static_cast<int>(text.size()) < digits; shift -= 4) text += kHex[(word >> shift) & 15];
  }
  return text;
}

}  // namespace

void SignIn::OnCreate() {
  label = &MakeLabel(Transform());
  // The label must exist before this call, or the message would reach the log alone.
  Show("Signing in...");
  VSP::SDKAppInfo info;
  info.GameId = HRX::AppInfo::GameID().value_or("");
  info.GameVersion = HRX::AppInfo::Version().value_or("");
  info.ClientKey = HRX::AppInfo::ClientKey().value_or("");
  platform::Handle<SignIn> self(this);
  // The locator reports each attempt; only the first good one goes on to sign in.
  VSP::V3SDKManager::Manager().Init(info, [self](bool success, const std::string&, const std::string&) {
    if (self) self->OnLocated(success);
  });
}

// Runs what the SDKs have queued for the main thread, so the sign-in's progress depends on this
// component getting its frames.
void SignIn::OnFrame() { VSP::ThreadManager::Update(); }

void SignIn::OnLocated(bool success) {
  if (!success) {
    Show("The account services are not answering yet");
    return;
  }
  // A failed attempt returns above without setting the flag, so a later good one can still go on.
  if (located_) return;
  located_ = true;
  SignInAnonymous();
}

void SignIn::SignInAnonymous() {
  // The kept pair signs in silently; the first run makes a new one.
  std::string user = platform::CredentialStore::Get(VSP::AMLoginProxy::kUserKey).value_or("");
  std::string password = platform::CredentialStore::Get(VSP::AMLoginProxy::kTokenKey).value_or("");
  // Name and password belong together: if either is missing, both are made anew, the name as
  // "guest-" and 12 digits.
  if (user.empty() || password.empty()) {
    user = "guest-" + RandomHex(12);
    password = RandomHex(32);
  }
  platform::Handle<SignIn> self(this);
  VSP::SDKAuth::InitV3(
      VSP::Login::Platform::Anonymous,
      [self](Code code, const std::string& message, const std::any&) {
        if (!self) return;
        if (code != Code::AUTH_SUCCESS) {
          self->Show("Sign-in is not possible: " + message);
          return;
        }
        // Login waits for the initialisation to succeed, which is where the name and password are
        // handed over.
        VSP::SDKAuth::LoginV3(VSP::Login::Platform::Anonymous, [self](Code code, const std::string& message,
                                                                       const std::any&) {
          if (!self) return;
          if (code != Code::AUTH_SUCCESS) {
            self->Show("Sign-in failed (" + std::to_string(static_cast<int>(code)) + ") " + message);
            return;
          }
          self->ChooseCharacter();
        });
      },
      "", "", {}, user, password, platform::SystemInfo::DeviceUniqueIdentifier());
}

void SignIn::ChooseCharacter() {
  platform::Handle<SignIn> self(this);
  VSP::SDKGateway::CharacterList(VSP::V3SDKManager::Manager().AccountId(), [self](bool ok, const std::string& message,
                                                                                   const std::optional<std::string>& content) {
    if (!self) return;
    // With exceptions off, missing or malformed content parses to a discarded value, which is not
    // an object, so it ends in the message below.
    const auto answer = nlohmann::ordered_json::parse(content.value_or(""), nullptr, false);
    const auto* characters = answer.is_object() && answer.contains("characters") ? &answer["characters"] : nullptr;
    // The order matters: the pointer is tested before it is followed, and the list must be a
    // non-empty array before its first entry is read.
    if (!ok || characters == nullptr || !characters->is_array() || characters->empty() ||
        !(*characters)[0].is_object()) {
      self->Show("No character for this account " + message);
      return;
    }
    const auto& first = (*characters)[0];
    VSP::SDKCharacterInfo info;
    info.CharacterId = first.value("character_id", "");
    info.NickName = first.value("nickname", "");
    // The callback takes its own copy of info, because the local one and the parsed answer are
    // gone by the time a later answer comes.
    VSP::SDKAuth::SetCharacterInfo(info, [self, info](Code code, const std::string& message, const std::any&) {
      if (!self) return;
      if (code != Code::AUTH_SET_CHARACTER_SUCCESS) {
        self->Show("The character cannot be entered: " + message);
        return;
      }
      self->Show("Signed in as " + info.NickName);
    });
  });
}

void SignIn::Show(std::string text) {
  // Logged first, because the text is moved into the label next.
  platform::Console::Info("SignIn: " + text);
  if (label) label->text = std::move(text);
}

}  // namespace Game
