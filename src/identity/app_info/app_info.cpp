/*
 * Holds the one identity object of a run and answers static queries from it. A hook before the
 * first scene calls CheckInstance, which picks the settings, hands the default keys to the
 * transport and installs the instance. Static accessors then forward to its virtual methods, and
 * the entrance type stored in the instance selects among the beta, dev and gold settings at each
 * call. Configure therefore has to run before CheckInstance makes the instance.
 */
#include "identity/app_info/app_info.h"

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "platform/scene/scene.h"
#include "transport/tcp/tcp_client.h"
#include "transport/tcp/tcp_server.h"

namespace HRX {

namespace {

struct AppInfoState {
  // Owns the identity; appInfo() lends out a raw pointer that ends with it.
  std::unique_ptr<AppInfo> instance;
  std::optional<AppSettings> configured;
};

platform::RunLocal<AppInfoState> g_app;

// The engine makes the identity before the first scene of every run.
[[maybe_unused]] const bool g_hooked = [] {
  platform::Scene::AddBeforeFirstLoadHook([] { AppInfos::CheckInstance(); });
  return true;
}();

// The one place that checks for the instance on behalf of the text accessors. nullopt means there
// is no instance, whereas an empty string is a setting that was left empty.
template <typename F>
std::optional<std::string> Read(F&& f) {
  const AppInfo* info = g_app->instance.get();
  if (!info) return std::nullopt;
  return f(*info);
}

}  // namespace

AppInfo* AppInfo::appInfo() { return g_app->instance.get(); }
// Replacing the instance destroys the previous one, and with it the entrance type written there.
void AppInfo::setAppInfo(std::unique_ptr<AppInfo> info) { g_app->instance = std::move(info); }

std::optional<std::string> AppInfo::GameID() { return Read([](const AppInfo& i) { return i.gameID(); }); }
std::optional<std::string> AppInfo::Version() { return Read([](const AppInfo& i) { return i.version(); }); }
std::optional<std::string> AppInfo::BundleID() { return Read([](const AppInfo& i) { return i.bundleID(); }); }
std::optional<std::string> AppInfo::UlmUrl() { return Read([](const AppInfo& i) { return i.ulmUrl(); }); }
std::optional<std::string> AppInfo::PayUlmUrl() { return Read([](const AppInfo& i) { return i.payUlmUrl(); }); }
std::optional<std::string> AppInfo::EntranceUrl() { return Read([](const AppInfo& i) { return i.entranceUrl(); }); }
std::optional<std::string> AppInfo::Env() { return Read([](const AppInfo& i) { return i.env(); }); }
std::optional<std::string> AppInfo::ClientKey() { return Read([](const AppInfo& i) { return i.clientKey(); }); }
std::optional<std::string> AppInfo::ClientID() { return Read([](const AppInfo& i) { return i.clientId(); }); }

std::int32_t AppInfo::OtaEntranceType() {
  // 0 is the stored type before any write, so a missing instance cannot be reported through the
  // number and raises instead.
  if (!appInfo()) throw platform::MissingObject("AppInfo has no instance");
  return appInfo()->otaEnvType();
}

void AppInfo::SetOtaEntranceType(std::int32_t value) {
  if (!appInfo()) throw platform::MissingObject("AppInfo has no instance");
  appInfo()->setOtaEnvType(value);
}

std::optional<AppSettings> AppSettings::ReadFile(const std::string& path) {
  auto text = platform::ReadFileText(path);
  if (!text) return std::nullopt;
  // With exceptions off, malformed text parses to a discarded value. That is no object either, so
  // one test below covers both bad syntax and JSON of another kind.
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    platform::Console::Error("The app settings file " + path + " is not a JSON object");
    return std::nullopt;
  }
  AppSettings s;
  auto take = [&json](const char* key, std::string& field) {
    // Only string members are taken: "version": 2 as a number leaves the default "1.0.0" in place.
    if (auto it = json.find(key); it != json.end() && it->is_string()) field = it->get<std::string>();
  };
  take("version", s.version);
  take("beta_entrance_url", s.betaEntranceUrl);
  take("dev_entrance_url", s.devEntranceUrl);
  take("gold_entrance_url", s.goldEntranceUrl);
  take("beta_pay_host", s.betaPayHost);
  take("dev_pay_host", s.devPayHost);
  take("gold_pay_host", s.goldPayHost);
  take("ulm_host", s.ulmHost);
  take("beta_client_key", s.betaClientKey);
  take("dev_client_key", s.devClientKey);
  take("gold_client_key", s.goldClientKey);
  take("server_rsa_pub", s.serverRsaPub);
  take("log_server_rsa_key", s.logServerRsaKey);
  return s;
}

void AppInfos::CheckInstance() {
  // An existing instance wins, so repeated calls neither reload the settings nor reset the
  // entrance type.
  if (appInfo()) return;
  AppSettings settings;
  if (g_app->configured) {
    // Copied rather than moved, so the configured settings remain for a later instance in the same
    // run.
    settings = *g_app->configured;
  } else if (auto read = AppSettings::ReadFile((platform::Paths::ReadOnlyData() / "app_settings.json").string())) {
    settings = std::move(*read);
  }
  // The transport must get its keys before the settings are moved into the instance two steps
  // below.
  TCPClient::SetDefaultRsaPub(settings.serverRsaPub);
  TCPServer::SetDefaultRsaKey(settings.logServerRsaKey);
  setAppInfo(std::make_unique<AppInfos>(std::move(settings)));
}

// Has no effect on an instance that already exists.
void AppInfos::Configure(AppSettings settings) { g_app->configured = std::move(settings); }

std::string AppInfos::ulmUrl() const { return "https://" + settings_.ulmHost + ":10443/config"; }

std::string AppInfos::env() const {
  // entranceType() turns anything below 1 into 3, so a new instance with type 0 reports "gold".
  switch (entranceType()) {
    case 1: return "beta";
    case 2: return "dev";
    default: return "gold";
  }
}

std::string AppInfos::entranceUrl() const {
  switch (entranceType()) {
    case 1: return settings_.betaEntranceUrl;
    case 2: return settings_.devEntranceUrl;
    // 3 needs its own case because the default returns the dev address; without it an instance
    // whose type was never set would go there.
    case 3: return settings_.goldEntranceUrl;
    default: return settings_.devEntranceUrl;
  }
}

std::string AppInfos::payUlmUrl() const {
  switch (entranceType()) {
    case 1: return settings_.betaPayHost;
    case 2: return settings_.devPayHost;
    default: return settings_.goldPayHost;
  }
}

std::string AppInfos::clientKey() const {
  switch (entranceType()) {
    case 1: return settings_.betaClientKey;
    case 2: return settings_.devClientKey;
    default: return settings_.goldClientKey;
  }
}

std::string AppInfos::clientId() const {
  // Goes through the static accessors, so the values come from the installed instance, not
  // necessarily from this object. With the default version the text is "client_id=qel:1.0.0".
  return platform::Format("client_id={0}:{1}", AppInfo::GameID().value_or(""), AppInfo::Version().value_or(""));
}

}  // namespace HRX
