/*
 * Asks a locator service where the named servers are and builds their addresses from the answer.
 * Init posts the wanted names, and ParsingInitCallback stores the "servers" part in _servicesDict,
 * which GetServerUrl and GetChatServer read, with fallbacks from the settings. A failed attempt
 * arms a one-shot timer that brings Init back on the main thread with the same arguments, so
 * attempts go on until an answer is accepted or another Init takes over.
 */
#include "sdk/core/names.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "sdk/core/json_read.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/sdk_settings.h"
#include "sdk/core/worker_timer.h"

namespace VSP {

namespace {
platform::RunLocal<Names> g_names;

// The comma goes in only once there is text, so "auth2" and "chat" give "auth2,chat".
std::string Joined(const std::vector<std::string>& list) {
  std::string text;
  for (const auto& entry : list) {
    if (!text.empty()) text += ',';
    text += entry;
  }
  return text;
}

// A record's value in text form, or empty text when it is missing or empty.
std::string Part(const Json& record, const char* key) {
  const Json* value = Find(record, key);
  if (value == nullptr) return {};
  return ToText(*value, key);
}
}  // namespace

// Holds the timer of the waiting repeat. It is null until the first failure and stays set after
// the timer has fired or been stopped.
struct Names::Retry {
  std::unique_ptr<WorkerTimer> timer;
};

// The queue the repeats post to is made first, so it ends after the locator has joined its timer.
Names::Names() : retry_(std::make_unique<Retry>()) { ThreadManager::EnsureQueue(); }
Names::~Names() = default;

Names& Names::SharedInstance() { return *g_names; }

std::vector<std::string> Names::DefaultServersList() {
  return {"auth2",      "chat",   "translate",   "gateway", "gateway2", "message",
          "fileserver", SDKSettings::Current().chatServerKey, "mailserver", "chat2"};
}

// Entries already in the list keep their place, and missing defaults are appended without
// duplicates. The chat key is read from the settings on each call, so after a change the new key
// joins the list and the old one remains.
std::vector<std::string> Names::ServersList() {
  const auto defaults = DefaultServersList();
  if (!_serverList) {
    _serverList = defaults;
    return *_serverList;
  }
  for (const auto& entry : defaults) {
    if (std::find(_serverList->begin(), _serverList->end(), entry) == _serverList->end()) _serverList->push_back(entry);
  }
  return *_serverList;
}

// The second parameter has no effect, and an environment other than beta or dev gets the gold
// address.
std::string Names::GetNames(Env env, const std::string&) const {
  const auto& settings = SDKSettings::Current();
  switch (env) {
    case Env::beta: return settings.betaLocatorUrl;
    case Env::dev: return settings.devLocatorUrl;
    default: return settings.goldLocatorUrl;
  }
}

void Names::Init(const std::string& gameID, const std::string& gameVersion, Env env, const std::string& server,
                 NamesInitCallBack callBack) {
  if (retry_->timer) retry_->timer->Stop();  // this attempt replaces a repeat that is still waiting
  // Kept because GetServerUrl falls back to the locator address of this environment.
  env_ = env;
  const std::string clientId = gameID + ":" + gameVersion;
  const std::string url = GetNames(env) + "/batchlocate/?client_id=" + clientId;
  Http2::Fields fields;
  fields.Set("client_id", clientId);
  fields.Set("services", Joined(ServersList()));
  fields.Set("user", "game:mytype");
  Http2::Post(url, fields,
              [gameID, gameVersion, env, server, callBack, url](bool success, const std::string& message,
                                                                const std::optional<std::string>& content) {
                auto& names = SharedInstance();
                const std::string body = content.value_or("");
                platform::Console::Info(url + "\tmessage:" + message + "\tcontent:" + body);
                bool good = false;
                std::string report = message;
                if (success) {
                  // Once the request itself succeeds, the callback gets this JSON text even if the
                  // body is then rejected; a failed request passes on the plain message.
                  report = Json{{"message", message}, {"data", body}}.dump();
                  good = names.ParsingInitCallback(body);
                }
                // Scheduled before the callback runs, so a callback that calls Init itself stops
                // this repeat. In the other order the repeat would be armed after that new attempt
                // and run besides it. The callback travels along and hears the result of each
                // attempt.
                if (!good) names.ScheduleRetry(gameID, gameVersion, env, server, callBack);
                if (callBack) callBack(good, report);
              });
}

void Names::ScheduleRetry(std::string gameID, std::string gameVersion, Env env, std::string server,
                          NamesInitCallBack callBack) {
  if (retry_->timer) retry_->timer->Stop();
  // The lambdas hold copies of the arguments and reach the object through SharedInstance, so no
  // pointer to this one is captured.
  retry_->timer = std::make_unique<WorkerTimer>(_intervalTime, false, [=] {
    ThreadManager::RunInMainThread([=] { SharedInstance().Init(gameID, gameVersion, env, server, callBack); });
  });
  retry_->timer->Start();
}

// Without a "servers" key the earlier table stays and the caller retries. A "servers" value that
// is no object, such as null, still counts as success: the table is dropped, no retry follows and
// the getters use their fallbacks.
bool Names::ParsingInitCallback(const std::string& jsonString) {
  const auto parsed = ParseObject(jsonString);
  if (!parsed) return false;
  const Json* servers = Find(*parsed, "servers");
  if (servers == nullptr) return false;
  _servicesDict = servers->is_object() ? std::make_shared<const Json>(*servers) : nullptr;
  return true;
}

// Joins schema, host, port and path. A port of "8443" adds ":8443", while "443" or a missing port
// adds nothing. With no table or no record for the name, the result is the locator address of
// env_.
std::string Names::GetServerUrl(const std::string& serverName) const {
  std::string url;
  if (_servicesDict) {
    if (const Json* record = Find(*_servicesDict, serverName)) {
      try {
        // Thrown only to reach the catch below, which discards whatever was built so far.
        if (!record->is_object()) throw std::invalid_argument("not an object");
        const std::string schema = Part(*record, "schema");
        if (!schema.empty()) url += schema + "://";
        url += Part(*record, "host");
        const std::string port = Part(*record, "https_port");
        if (!port.empty() && port != "443") url += ":" + port;
        url += Part(*record, "path");
      } catch (const std::exception&) {
        url.clear();
      }
    }
  }
  if (url.size() <= 9) url += GetNames(env_);
  return url;
}

// A missing table or record gives the default chat server, but a record that is no object gives
// nullopt. The caller gets a copy, so a later answer does not change it.
std::optional<Json> Names::GetChatServer() const {
  const std::string& key = SDKSettings::Current().chatServerKey;
  if (_servicesDict) {
    if (const Json* record = Find(*_servicesDict, key)) {
      if (record->is_object()) return *record;
      return std::nullopt;
    }
  }
  return Json{{"host", SDKSettings::Current().defaultChatHost}, {"https_port", "7666"}, {"path", ""}, {"schema", "tcp"}};
}

}  // namespace VSP
