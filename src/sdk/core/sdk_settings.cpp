#include "sdk/core/sdk_settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"

namespace VSP {

namespace {
struct State {
  std::optional<SDKSettings> settings;
};
platform::RunLocal<State> g_state;

void ReadText(const nlohmann::ordered_json& object, const char* key, std::string& into) {
  const auto found = object.find(key);
  if (found != object.end() && found->is_string()) into = found->get<std::string>();
}
}  // namespace

const SDKSettings& SDKSettings::Current() {
  auto& state = *g_state;
  if (!state.settings) {
    state.settings = ReadFile((platform::Paths::ReadOnlyData() / "app_settings.json").string()).value_or(SDKSettings{});
  }
  return *state.settings;
}

void SDKSettings::Configure(SDKSettings settings) { g_state->settings = std::move(settings); }

std::optional<SDKSettings> SDKSettings::ReadFile(const std::string& path) {
  const auto text = platform::ReadFileText(path);
  if (!text) return std::nullopt;
  const auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    platform::Console::Error("The app settings file " + path + " is not a JSON object");
    return std::nullopt;
  }
  SDKSettings settings;
  const auto sdk = json.find("sdk");
  if (sdk == json.end() || !sdk->is_object()) return settings;
  ReadText(*sdk, "gold_locator_url", settings.goldLocatorUrl);
  ReadText(*sdk, "beta_locator_url", settings.betaLocatorUrl);
  ReadText(*sdk, "dev_locator_url", settings.devLocatorUrl);
  ReadText(*sdk, "default_chat_host", settings.defaultChatHost);
  ReadText(*sdk, "chat_server_key", settings.chatServerKey);
  ReadText(*sdk, "anonymous_fallback_password", settings.AnonymousFallbackPassword);
  ReadText(*sdk, "build_report_host", settings.buildReportHost);
  return settings;
}

}  // namespace VSP
