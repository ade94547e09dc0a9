// The local stand-in of the maker's account services, on loopback:
//   POST /batchlocate/                 the service locator: every service asked for lives here
//   POST /authorize, /authorize_mq     the account service: a channel user and password give an account token
//   POST /authorize/anonymous
//   POST /authorize_anonymous          the anonymous account: made on first use, its password checked afterwards
//   GET  /refresh/token                a new account token for a valid one
//   POST /authorize/character          the gateway: a character token for a character of the account
//   POST /characters                   the gateway: the account's characters
//   POST /authorize_third[/anonymous]  binding: the channel user's own account (made on first use) and its JWT
//   POST /account_link                 binding: links a channel to the bearer's account, unless the channel's own
//                                      account has characters
//   GET  /account/find                 the channels linked to the bearer's account (--link seeds some)
//   POST /account/idcard/authentication  ID-card certification: a valid number certifies, adult by its birth date
//   POST /device/register/aws          the message service: a character's push token
//   GET  /translate                    the translation service: texts from a small table of its own
//   POST /beta/sdk                     the build report
// Accounts come from --account NAME=PASSWORD, characters from --character ACCOUNT=ID:NICKNAME; an account without
// characters of its own has the one of --default-character ID:NICKNAME. With --accounts-file the accounts made at the
// anonymous endpoint are kept in that file (name, id and a keyed hash of the password), so a later run knows them.
// Every request must carry a client id of --client-id, the anonymous endpoint also the --client-key when one is
// given; the token endpoints check the bearer token. Tokens are
// base64url(JSON claims) "." hex(HMAC-SHA256), signed with the key in --key-file (made there, readable by the user
// only, when the file does not exist), and expire after --token-seconds.
//
// --locate-script and --auth-script list how the next locator or account requests are answered, one word each, the
// last repeating: "ok", "refuse" (status 503), "stall" (no answer until the client gives up), "garbage" (no JSON),
// "noservers" (JSON without "servers"), "ban9006" and "ban9011" (the account service's ban answers).
// --gateway-script does the same for character tokens ("short": a one-character token) and --refresh-script for
// token refreshes ("noexpire": no "expire_at"). With --chat-port the locator's "chatserver" record names the local
// chat server. --bind-script, --link-script, --find-script, --cert-script and
// --push-script do the same for the periphery (their words are listed with the options); --translate-delay holds
// back the answers into one language, and --requests-file lists the periphery's requests without their secrets.
// --google-account ID=ID_TOKEN stands for the account that the host's Google sign-in yields: the channel user
// "googleplusv3:ID@CLIENT" with that ID token gets its account on first use, for any client id the game signs in
// with. With --tls-cert and --tls-key everything is served over HTTPS, and the locator names "https" services.
// Each request is logged on standard error without its secrets.
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "file_service.h"
#include "service_common.h"
#include "tokens.h"

namespace {

using Json = nlohmann::ordered_json;
using hrx::services::Hex;

struct Character {
  std::string id;
  std::string nickname;
};

struct Account {
  std::string name;
  std::string password;
  std::int64_t id = 0;
  std::vector<Character> characters;
};

class Services {
 public:
  std::string key;
  std::vector<std::string> clientIds;
  std::int64_t tokenSeconds = 7200;
  std::map<std::string, Account> accounts;
  std::vector<std::string> locateSteps{"ok"};
  std::vector<std::string> authSteps{"ok"};
  std::vector<std::string> gatewaySteps{"ok"};
  std::vector<std::string> refreshSteps{"ok"};
  std::size_t locateNext = 0;
  std::size_t authNext = 0;
  std::size_t gatewayNext = 0;
  std::size_t refreshNext = 0;
  std::int64_t nextId = 1000;
  std::optional<Character> defaultCharacter;
  std::string clientKey;
  std::string accountsFile;
  std::mutex mutex;

  // Passwords are held as keyed hashes only.
  std::string Hash(const std::string& password) const { return Sign("password:" + password); }

  std::vector<Character> CharactersOf(const Account& account) const {
    if (!account.characters.empty() || !defaultCharacter) return account.characters;
    return {*defaultCharacter};
  }

  void LoadAccounts() {
    std::ifstream in(accountsFile);
    for (std::string line; std::getline(in, line);) {
      std::stringstream fields(line);
      std::string name, id, hash;
      if (!std::getline(fields, name, '\t') || !std::getline(fields, id, '\t') || !std::getline(fields, hash)) continue;
      auto& account = accounts[name];
      account.name = name;
      account.id = std::atoll(id.c_str());
      account.password = hash;
      nextId = std::max(nextId, account.id + 1);
    }
  }

  void KeepAccount(const Account& account) const {
    if (accountsFile.empty()) return;
    const int fd = ::open(accountsFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string line = account.name + "\t" + std::to_string(account.id) + "\t" + account.password + "\n";
    [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
    ::close(fd);
  }

  std::string Step(std::vector<std::string>& steps, std::size_t& next) {
    std::lock_guard lock(mutex);
    const std::string step = steps[std::min(next, steps.size() - 1)];
    ++next;
    return step;
  }

  static std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  std::string Sign(const std::string& payload) const { return hrx::services::SignWithKey(key, payload); }

  // A token for `subject` of `kind` ("account", "access" or "character"), valid for tokenSeconds. A character token
  // names its character and game, which the local chat server's sign-in check compares with the chat account.
  std::pair<std::string, std::int64_t> Issue(const std::string& kind, const std::string& subject,
                                             const std::string& extra = {}, const std::string& game = {}) {
    unsigned char nonce[8];
    RAND_bytes(nonce, sizeof nonce);
    const std::int64_t expires = Now() + tokenSeconds;
    Json claims = {{"kind", kind}, {"sub", subject}, {"exp", expires}, {"nonce", Hex(nonce, sizeof nonce)}};
    if (!extra.empty()) claims["character"] = extra;
    if (!game.empty()) claims["game"] = game;
    return {hrx::services::IssueToken(key, claims.dump()), expires};
  }

  // The claims of a valid, unexpired token of `kind`.
  std::optional<Json> Check(const std::string& token, const std::string& kind) const {
    const auto text = hrx::services::VerifiedClaims(key, token);
    if (!text) return std::nullopt;
    Json claims = Json::parse(*text, nullptr, false);
    if (!claims.is_object() || claims.value("kind", "") != kind || claims.value("exp", std::int64_t{0}) <= Now()) {
      return std::nullopt;
    }
    return claims;
  }

  bool ClientOk(const httplib::Request& request) const {
    const std::string query = request.get_param_value("client_id");
    for (const auto& id : clientIds) {
      if (id == query) return true;
    }
    return false;
  }

  // The account named by the request's bearer account token.
  Account* Bearer(const httplib::Request& request, const char* kind = "account") {
    const std::string header = request.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) return nullptr;
    const auto claims = Check(header.substr(7), kind);
    if (!claims) return nullptr;
    auto found = accounts.find(claims->value("sub", ""));
    return found == accounts.end() ? nullptr : &found->second;
  }

  Json AccountAnswer(Account& account) {
    const auto [jwt, expires] = Issue("account", account.name);
    const auto access = Issue("access", account.name).first;
    return {{"access_token", access}, {"jwt", jwt},           {"account_id", account.id},
            {"account_id_str", std::to_string(account.id)}, {"account_name", account.name},
            {"allowed_scopes", {"auth", "pay", "message"}}, {"expire_at", expires},
            {"ext_info", ""}};
  }
};

void Answer(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

// Applies a fault step; true when the request has been answered by it.
bool Fault(const std::string& step, httplib::Response& response) {
  if (step == "refuse") {
    Answer(response, 503, {{"error_code", 503}, {"error_msg", "service unavailable"}});
    return true;
  }
  if (step == "stall") {
    while (!hrx::services::g_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    response.status = 503;
    return true;
  }
  if (step == "garbage") {
    response.set_content("<html>not json", "text/html");
    return true;
  }
  if (step == "ban9006" || step == "ban9011") {
    const bool device = step == "ban9006";
    Answer(response, 200,
           {{"error_code", device ? 9006 : 9011},
            {"error_msg", device ? "device banned" : "account banned"},
            {"forbid_type", device ? "0" : "1"},
            {"forbid_until", device ? "1999999999" : "0"}});
    return true;
  }
  return false;
}

std::vector<std::string> Words(const std::string& script) {
  std::vector<std::string> steps;
  std::stringstream words(script);
  for (std::string word; std::getline(words, word, ',');) steps.push_back(word);
  if (steps.empty()) steps.push_back("ok");
  return steps;
}

// ---- The account periphery: binding a further channel to an account, the lookup of an account's channels, the
// ID-card certification, the message service's push registration, the translation service and the build report.

// A channel linked to an account, as the lookup lists it.
struct Link {
  std::string type;  // the lower-case platform name
  std::string name;
  std::int64_t created = 0;
  std::int64_t lastLogin = 0;
};

struct Periphery {
  std::vector<std::string> bindSteps{"ok"};
  std::vector<std::string> linkSteps{"ok"};
  std::vector<std::string> findSteps{"ok"};
  std::vector<std::string> certSteps{"ok"};
  std::vector<std::string> pushSteps{"ok"};
  std::size_t bindNext = 0, linkNext = 0, findNext = 0, certNext = 0, pushNext = 0;
  std::map<std::string, std::vector<Link>> links;  // by account name
  std::map<std::string, int> certFailures;         // by account name
  std::map<std::string, int> translateDelays;      // milliseconds by target language
  std::string requestsFile;
  std::mutex fileMutex;
  std::map<std::string, std::string> googleAccounts;  // Google account id -> its ID token

  // A Google channel user "googleplusv3:ID@CLIENT" of a known ID with its ID token gets its account "ID@CLIENT" on
  // first use, whatever the client id the game signs in with. Under the services' lock.
  void AdmitGoogleUser(Services& services, const std::string& user, const std::string& token) const {
    constexpr std::string_view kPrefix = "googleplusv3:";
    if (user.rfind(kPrefix, 0) != 0) return;
    const std::string name = user.substr(kPrefix.size());
    const auto known = googleAccounts.find(name.substr(0, name.find('@')));
    if (known == googleAccounts.end() || services.Hash(known->second) != services.Hash(token)) return;
    auto& account = services.accounts[name];
    if (!account.password.empty()) return;
    account.name = name;
    account.password = services.Hash(token);
    if (account.id == 0) account.id = services.nextId++;
  }

  // One line per request of these endpoints: the path and what the test may check (never a token or password).
  void Record(const std::string& line) {
    if (requestsFile.empty()) return;
    std::lock_guard lock(fileMutex);
    std::ofstream out(requestsFile, std::ios::app);
    out << line << "\n";
  }
};

// The texts the translation stand-in knows, by source text and target language.
const std::map<std::pair<std::string, std::string>, std::string>& TranslationTable() {
  static const std::map<std::pair<std::string, std::string>, std::string> table = {
      {{"Hello", "fr"}, "Bonjour"},          {{"Hello", "de"}, "Hallo"},
      {{"Hello", "es"}, "Hola"},             {{"Hello", "zh-CN"}, "你好"},
      {{"Good luck", "fr"}, "Bonne chance"}, {{"Good luck", "de"}, "Viel Glück"},
      {{"The harbour is ours", "fr"}, "Le port est à nous"},
  };
  return table;
}

// An ID-card number of 18 characters: 17 digits and a check character (a digit or "X") of the weighted sum mod 11.
bool IdCardValid(const std::string& number) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr char kCheck[] = "10X98765432";
  if (number.size() != 18) return false;
  int sum = 0;
  for (int i = 0; i < 17; ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
    sum += (number[i] - '0') * kWeights[i];
  }
  return number[17] == kCheck[sum % 11];
}

// Whether the holder born on the card's date (characters 6 to 13, yyyymmdd) is 18 or older now.
bool IdCardAdult(const std::string& number) {
  const int born = std::atoi(number.substr(6, 8).c_str());
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  const int current = (today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday;
  return current - born >= 180000;
}

void AddBindingRoutes(httplib::Server& server, Services& services, Periphery& periphery) {
  // The bind step: the channel user's own account (made on first use, its password checked afterwards), with the
  // JWT that the gateway's character list wants.
  auto authorizeThird = [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(periphery.bindSteps, periphery.bindNext);
    const std::string user = request.get_param_value("user");
    std::fprintf(stderr, "%s: %s -> %s\n", request.path.c_str(), user.c_str(), step.c_str());
    periphery.Record(request.path + " " + user);
    for (const char* field : {"game_id", "client_id", "user", "password", "scope", "device_id", "udid", "client_key"}) {
      if (request.get_param_value(field).empty()) {
        Answer(response, 400, {{"error_code", 400}, {"error_msg", std::string("missing ") + field}});
        return;
      }
    }
    if (!services.ClientOk(request) || (!services.clientKey.empty() &&
                                        request.get_param_value("client_key") != services.clientKey)) {
      Answer(response, 400, {{"error_code", 400}, {"error_msg", "bad client"}});
      return;
    }
    if (Fault(step, response)) return;
    const auto colon = user.find(':');
    if (colon == std::string::npos) {
      Answer(response, 400, {{"error_code", 400}, {"error_msg", "user wants platform:id"}});
      return;
    }
    std::lock_guard lock(services.mutex);
    periphery.AdmitGoogleUser(services, user, request.get_param_value("password"));
    auto& account = services.accounts[user.substr(colon + 1)];
    const std::string password = services.Hash(request.get_param_value("password"));
    if (account.password.empty()) {
      account.name = user.substr(colon + 1);
      account.password = password;
      if (account.id == 0) account.id = services.nextId++;
    } else if (account.password != password) {
      Answer(response, 200, {{"error_code", 1001}, {"error_msg", "wrong user or password"}});
      return;
    }
    Json answer = services.AccountAnswer(account);
    if (step == "noid") answer.erase("account_id");
    if (step == "nojwt") answer["jwt"] = "";
    if (step == "wrongid") answer["account_id_str"] = std::to_string(account.id + 1);
    if (step == "badjwt") answer["jwt"] = "not-a-token";
    Answer(response, 200, answer);
  };
  server.Post("/authorize_third", authorizeThird);
  server.Post("/authorize_third/anonymous", authorizeThird);

  // Links the channel to the bearer's account; a channel whose own account has characters is refused.
  server.Post("/account_link", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(periphery.linkSteps, periphery.linkNext);
    const std::string user = request.get_param_value("user");
    std::fprintf(stderr, "account_link: %s -> %s\n", user.c_str(), step.c_str());
    periphery.Record("/account_link " + user);
    if (Fault(step, response)) return;
    std::lock_guard lock(services.mutex);
    Account* account = services.Bearer(request);
    if (!services.ClientOk(request) || account == nullptr || request.get_param_value("for_user") != "me") {
      Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
      return;
    }
    // A channel user may be linked by the part of its id before a colon (a page-scoped id, say).
    const auto colon = user.find(':');
    const std::string linked = colon == std::string::npos ? std::string() : user.substr(colon + 1);
    auto channel = services.accounts.find(linked);
    if (channel == services.accounts.end() && !linked.empty()) {
      channel = services.accounts.lower_bound(linked + ":");
      if (channel != services.accounts.end() && channel->first.rfind(linked + ":", 0) != 0) {
        channel = services.accounts.end();
      }
    }
    if (step == "false" || channel == services.accounts.end() ||
        channel->second.password != services.Hash(request.get_param_value("password"))) {
      Answer(response, 200, {{"success", false}, {"error_msg", "the channel user is not known"}});
      return;
    }
    if (!channel->second.characters.empty()) {
      Answer(response, 200, {{"success", false}, {"error_msg", "the channel's account has characters"}});
      return;
    }
    const std::int64_t now = Services::Now();
    periphery.links[account->name].push_back({user.substr(0, colon), linked, now, now});
    if (step == "text") {
      Answer(response, 200, {{"success", "TRUE"}});
    } else {
      Answer(response, 200, {{"success", true}});
    }
  });

  server.Get("/account/find", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(periphery.findSteps, periphery.findNext);
    std::fprintf(stderr, "account/find -> %s\n", step.c_str());
    periphery.Record("/account/find " + request.get_param_value("account_id"));
    if (Fault(step, response)) return;
    std::lock_guard lock(services.mutex);
    Account* account = services.Bearer(request);
    if (!services.ClientOk(request) || account == nullptr) {
      Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
      return;
    }
    if (step == "error" || request.get_param_value("account_id") != std::to_string(account->id)) {
      Answer(response, 200, {{"error_code", "1003"}, {"error_msg", "not your account"}});
      return;
    }
    Json list = Json::array();
    for (const auto& link : periphery.links[account->name]) {
      list.push_back({{"user_type", link.type},
                      {"user_name", link.name},
                      {"create_time", std::to_string(link.created)},
                      {"last_login", std::to_string(link.lastLogin)}});
    }
    Answer(response, 200, {{"error_code", 0}, {"accounts", list}});
  });

  // The certification: a valid card number certifies (adult or not by its birth date), an invalid one counts a
  // failure.
  server.Post("/account/idcard/authentication", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(periphery.certSteps, periphery.certNext);
    std::fprintf(stderr, "account/idcard/authentication -> %s\n", step.c_str());
    periphery.Record("/account/idcard/authentication " + request.get_param_value("account_id"));
    if (Fault(step, response)) return;
    std::lock_guard lock(services.mutex);
    Account* account = services.Bearer(request);
    if (!services.ClientOk(request) || account == nullptr ||
        !services.Check(request.get_param_value("access_token"), "access") ||
        request.get_param_value("account_id") != std::to_string(account->id)) {
      Answer(response, 200, {{"error_code", 401}, {"error_msg", "unauthorised"}});
      return;
    }
    const std::string number = request.get_param_value("id_num");
    const bool valid = !request.get_param_value("id_name").empty() && IdCardValid(number);
    int& failures = periphery.certFailures[account->name];
    if (!valid) ++failures;
    const bool adult = valid && IdCardAdult(number);
    const std::int64_t left = adult ? -1 : 5400;
    Json answer = {{"error_code", ""},
                   {"fail_count", failures},
                   {"status", valid ? 0 : 2},
                   {"is_adult", adult},
                   {"play_left_seconds", left},
                   {"play_end_at", adult ? 0 : Services::Now() + left},
                   {"is_holiday", 0},
                   {"status_latest", valid ? 0 : 2}};
    if (step == "nolatest") answer.erase("status_latest");
    Answer(response, 200, answer);
  });
}

void AddMessageAndTranslationRoutes(httplib::Server& server, Services& services, Periphery& periphery) {
  // The push registration of the bearer character's device; every required field must hold a text.
  server.Post("/device/register/aws", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(periphery.pushSteps, periphery.pushNext);
    std::fprintf(stderr, "device/register/aws -> %s\n", step.c_str());
    // The client id comes in the query and the body; each name is listed once.
    std::set<std::string> names;
    for (const auto& [name, value] : request.params) names.insert(name);
    std::string fields;
    for (const auto& name : names) fields += (fields.empty() ? "" : ",") + name;
    periphery.Record("/device/register/aws " + fields);
    if (Fault(step, response)) return;
    {
      std::lock_guard lock(services.mutex);
      if (!services.ClientOk(request) || services.Bearer(request, "character") == nullptr) {
        Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
        return;
      }
    }
    for (const char* field : {"device_type", "device_token", "user_id", "for_user", "user_name", "language"}) {
      if (request.get_param_value(field).empty()) {
        Answer(response, 200, {{"status", false}, {"error_msg", std::string("missing ") + field}});
        return;
      }
    }
    if (step == "false") {
      Answer(response, 200, {{"status", false}, {"error_msg", "device refused"}});
    } else if (step == "text") {
      Answer(response, 200, {{"status", "True"}});
    } else {
      Answer(response, 200, {{"status", true}, {"endpoint", "arn:local:" + request.get_param_value("device_type")}});
    }
  });

  // One text into one language from the table; a pair it does not know gives an empty list.
  server.Get("/translate", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string text = request.get_param_value("q");
    const std::string target = request.get_param_value("target");
    std::fprintf(stderr, "translate: %s\n", target.c_str());
    periphery.Record("/translate " + target);
    if (const auto delay = periphery.translateDelays.find(target); delay != periphery.translateDelays.end()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay->second));
    }
    {
      std::lock_guard lock(services.mutex);
      if (!services.ClientOk(request) || services.Bearer(request, "character") == nullptr) {
        Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
        return;
      }
    }
    if (text.empty() || target.empty()) {
      Answer(response, 400, {{"error", {{"code", 400}, {"message", "q and target are required"}}}});
      return;
    }
    Json translations = Json::array();
    const auto& table = TranslationTable();
    if (const auto found = table.find({text, target}); found != table.end()) {
      translations.push_back({{"translatedText", found->second}, {"detectedSourceLanguage", "en"}});
    }
    Answer(response, 200, {{"data", {{"translations", translations}}}});
  });

  // The build report: a JSON body with the build's identity and its SDK versions.
  server.Post("/beta/sdk", [&](const httplib::Request& request, httplib::Response& response) {
    const Json report = Json::parse(request.body, nullptr, false);
    const bool complete = report.is_object() && report.contains("bundle_id") && report.contains("env") &&
                          report.contains("sdk") && report["sdk"].is_array();
    std::fprintf(stderr, "beta/sdk: %s\n", complete ? report["env"].dump().c_str() : "bad report");
    if (!complete) {
      periphery.Record("/beta/sdk bad report");
      Answer(response, 400, {{"code", 400}, {"msg", "bad report"}});
      return;
    }
    std::string line = "/beta/sdk env=" + report["env"].get<std::string>() + " sdk=";
    for (const auto& entry : report["sdk"]) line += entry.value("name", "") + ":" + entry.value("version", "") + ";";
    periphery.Record(line);
    Answer(response, 200, {{"code", 0}, {"msg", "ok"}, {"count", report["sdk"].size()}});
  });
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string keyFile;
  std::vector<std::string> accountArgs;
  std::vector<std::string> characterArgs;
  std::string locateScript = "ok";
  std::string authScript = "ok";
  std::string gatewayScript = "ok";
  std::string refreshScript = "ok";
  Services services;
  services.clientIds = {"qel:1.0.0"};
  CLI::App cli{"Local account services"};
  cli.add_option("--port", port, "Loopback port (0: a free one)");
  cli.add_option("--key-file", keyFile, "File of the token signing key (made when missing)")->required();
  cli.add_option("--client-id", services.clientIds, "Client ids accepted (game id:version)");
  cli.add_option("--account", accountArgs, "NAME=PASSWORD");
  cli.add_option("--character", characterArgs, "ACCOUNT=ID:NICKNAME");
  std::string defaultCharacter;
  cli.add_option("--default-character", defaultCharacter, "ID:NICKNAME of accounts without characters");
  cli.add_option("--client-key", services.clientKey, "Client key the anonymous endpoint wants");
  cli.add_option("--accounts-file", services.accountsFile, "Where anonymous accounts are kept between runs");
  cli.add_option("--token-seconds", services.tokenSeconds, "Lifetime of issued tokens");
  std::string filesFolder;
  cli.add_option("--files-folder", filesFolder, "Folder of the file service's files (no file service without it)");
  cli.add_option("--locate-script", locateScript, "Comma-separated answers of the locator; the last repeats");
  cli.add_option("--auth-script", authScript, "Comma-separated answers of the account service; the last repeats");
  cli.add_option("--gateway-script", gatewayScript, "Comma-separated answers for character tokens; the last repeats");
  cli.add_option("--refresh-script", refreshScript, "Comma-separated answers for token refreshes; the last repeats");
  int chatPort = 0;
  cli.add_option("--chat-port", chatPort, "Loopback port of the chat server the locator names as \"chatserver\"");
  Periphery periphery;
  std::string bindScript = "ok", linkScript = "ok", findScript = "ok", certScript = "ok", pushScript = "ok";
  std::vector<std::string> linkArgs, delayArgs, googleArgs;
  std::string tlsCert, tlsKey;
  cli.add_option("--bind-script", bindScript, "Answers of the bind step (ok, refuse, noid, nojwt, wrongid, badjwt)");
  cli.add_option("--link-script", linkScript, "Answers of the account link (ok, false, text, refuse)");
  cli.add_option("--find-script", findScript, "Answers of the channel lookup (ok, error, refuse, garbage)");
  cli.add_option("--cert-script", certScript, "Answers of the certification (ok, nolatest, refuse, garbage)");
  cli.add_option("--push-script", pushScript, "Answers of the push registration (ok, text, false, refuse, garbage)");
  cli.add_option("--link", linkArgs, "ACCOUNT=TYPE:NAME: a channel already linked to an account");
  cli.add_option("--translate-delay", delayArgs, "LANGUAGE=MILLISECONDS before a translation into it is answered");
  cli.add_option("--google-account", googleArgs, "ID=ID_TOKEN: a Google account the host's sign-in yields");
  cli.add_option("--requests-file", periphery.requestsFile, "Where the periphery's requests are listed, one a line");
  cli.add_option("--tls-cert", tlsCert, "PEM certificate: serve HTTPS")->check(CLI::ExistingFile);
  cli.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert")->check(CLI::ExistingFile);
  CLI11_PARSE(cli, argc, argv);
  if (tlsCert.empty() != tlsKey.empty()) {
    std::fprintf(stderr, "--tls-cert and --tls-key go together\n");
    return 1;
  }
  periphery.bindSteps = Words(bindScript);
  periphery.linkSteps = Words(linkScript);
  periphery.findSteps = Words(findScript);
  periphery.certSteps = Words(certScript);
  periphery.pushSteps = Words(pushScript);
  for (const auto& arg : linkArgs) {
    const auto eq = arg.find('=');
    const auto colon = arg.find(':', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || colon == std::string::npos) {
      std::fprintf(stderr, "--link wants ACCOUNT=TYPE:NAME\n");
      return 1;
    }
    periphery.links[arg.substr(0, eq)].push_back(
        {arg.substr(eq + 1, colon - eq - 1), arg.substr(colon + 1), Services::Now(), Services::Now()});
  }
  for (const auto& arg : googleArgs) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "--google-account wants ID=ID_TOKEN\n");
      return 1;
    }
    periphery.googleAccounts[arg.substr(0, eq)] = arg.substr(eq + 1);
  }
  for (const auto& arg : delayArgs) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "--translate-delay wants LANGUAGE=MILLISECONDS\n");
      return 1;
    }
    periphery.translateDelays[arg.substr(0, eq)] = std::atoi(arg.c_str() + eq + 1);
  }

  const auto key = hrx::services::LoadKey(keyFile);
  if (!key) {
    std::fprintf(stderr, "cannot read or make the key file %s\n", keyFile.c_str());
    return 1;
  }
  services.key = *key;
  if (!defaultCharacter.empty()) {
    const auto colon = defaultCharacter.find(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "--default-character wants ID:NICKNAME\n");
      return 1;
    }
    services.defaultCharacter = Character{defaultCharacter.substr(0, colon), defaultCharacter.substr(colon + 1)};
  }
  if (!services.accountsFile.empty()) services.LoadAccounts();
  services.locateSteps = Words(locateScript);
  services.authSteps = Words(authScript);
  services.gatewaySteps = Words(gatewayScript);
  services.refreshSteps = Words(refreshScript);
  for (const auto& arg : accountArgs) {
    const auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "--account wants NAME=PASSWORD\n");
      return 1;
    }
    Account account{arg.substr(0, eq), services.Hash(arg.substr(eq + 1)), services.nextId++, {}};
    services.accounts[account.name] = account;
  }
  for (const auto& arg : characterArgs) {
    const auto eq = arg.find('=');
    const auto colon = arg.find(':', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || colon == std::string::npos) {
      std::fprintf(stderr, "--character wants ACCOUNT=ID:NICKNAME\n");
      return 1;
    }
    // A character of an anonymous account waits for the account to be made.
    auto& account = services.accounts[arg.substr(0, eq)];
    account.name = arg.substr(0, eq);
    account.characters.push_back({arg.substr(eq + 1, colon - eq - 1), arg.substr(colon + 1)});
  }

  std::unique_ptr<httplib::Server> made;
  if (tlsCert.empty()) {
    made = std::make_unique<httplib::Server>();
  } else {
    auto secure = std::make_unique<httplib::SSLServer>(tlsCert.c_str(), tlsKey.c_str());
    if (!secure->is_valid()) {
      std::fprintf(stderr, "cannot use the certificate %s\n", tlsCert.c_str());
      return 1;
    }
    made = std::move(secure);
  }
  httplib::Server& server = *made;
  const std::string scheme = tlsCert.empty() ? "http" : "https";
  server.Post("/batchlocate/", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(services.locateSteps, services.locateNext);
    std::fprintf(stderr, "batchlocate: %s -> %s\n", request.get_param_value("client_id").c_str(), step.c_str());
    if (!services.ClientOk(request) || request.get_param_value("user") != "game:mytype") {
      Answer(response, 400, {{"error_code", 400}, {"error_msg", "bad client"}});
      return;
    }
    if (Fault(step, response)) return;
    if (step == "noservers") {
      Answer(response, 200, {{"error_code", 0}});
      return;
    }
    const std::string host = request.get_header_value("Host");
    const auto colon = host.rfind(':');
    Json servers = Json::object();
    std::stringstream names(request.get_param_value("services"));
    for (std::string name; std::getline(names, name, ',');) {
      servers[name] = {{"schema", scheme}, {"host", "127.0.0.1"}, {"https_port", host.substr(colon + 1)}, {"path", ""}};
      if (name == "chatserver" && chatPort > 0) {
        servers[name] = {{"schema", "tcp"}, {"host", "127.0.0.1"}, {"https_port", std::to_string(chatPort)}, {"path", ""}};
      }
    }
    Answer(response, 200, {{"servers", servers}});
  });

  auto authorize = [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(services.authSteps, services.authNext);
    const std::string user = request.get_param_value("user");
    std::fprintf(stderr, "%s: %s -> %s\n", request.path.c_str(), user.c_str(), step.c_str());
    if (!services.ClientOk(request)) {
      Answer(response, 400, {{"error_code", 400}, {"error_msg", "bad client"}});
      return;
    }
    if (Fault(step, response)) return;
    const auto colon = user.find(':');
    std::lock_guard lock(services.mutex);
    periphery.AdmitGoogleUser(services, user, request.get_param_value("password"));
    auto found = services.accounts.find(colon == std::string::npos ? user : user.substr(colon + 1));
    if (found == services.accounts.end() || found->second.password.empty() ||
        found->second.password != services.Hash(request.get_param_value("password"))) {
      Answer(response, 200, {{"error_code", 1001}, {"error_msg", "wrong user or password"}});
      return;
    }
    Answer(response, 200, services.AccountAnswer(found->second));
  };
  server.Post("/authorize", authorize);
  server.Post("/authorize_mq", authorize);
  server.Post("/authorize/anonymous", authorize);

  server.Post("/authorize_anonymous", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(services.authSteps, services.authNext);
    const std::string user = request.get_param_value("user");
    std::fprintf(stderr, "authorize_anonymous: %s -> %s\n", user.c_str(), step.c_str());
    const std::string clientKey = request.get_param_value("client_key");
    if (!services.ClientOk(request) || clientKey.empty() || user.empty() ||
        (!services.clientKey.empty() && clientKey != services.clientKey)) {
      Answer(response, 400, {{"error_code", 400}, {"error_msg", "bad client"}});
      return;
    }
    if (Fault(step, response)) return;
    std::lock_guard lock(services.mutex);
    auto& account = services.accounts[user];
    const std::string password = request.get_param_value("password");
    if (account.password.empty()) {
      account.name = user;
      account.password = services.Hash(password);
      if (account.id == 0) account.id = services.nextId++;
      services.KeepAccount(account);
    } else if (account.password != services.Hash(password)) {
      Answer(response, 200, {{"error_code", 1001}, {"error_msg", "wrong user or password"}});
      return;
    }
    Answer(response, 200, services.AccountAnswer(account));
  });

  server.Get("/refresh/token", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string step = services.Step(services.refreshSteps, services.refreshNext);
    std::fprintf(stderr, "refresh/token -> %s\n", step.c_str());
    if (Fault(step, response)) return;
    std::lock_guard lock(services.mutex);
    Account* account = services.Bearer(request);
    if (!services.ClientOk(request) || account == nullptr ||
        !services.Check(request.get_param_value("access_token"), "access")) {
      Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
      return;
    }
    const auto [jwt, expires] = services.Issue("account", account->name);
    Json answer = {{"jwt", jwt}};
    if (step != "noexpire") answer["expire_at"] = std::to_string(expires);
    Answer(response, 200, answer);
  });

  server.Post("/authorize/character", [&](const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.get_param_value("current_character_id");
    const std::string step = services.Step(services.gatewaySteps, services.gatewayNext);
    std::fprintf(stderr, "authorize/character: %s -> %s\n", id.c_str(), step.c_str());
    if (Fault(step, response)) return;
    std::lock_guard lock(services.mutex);
    Account* account = services.Bearer(request);
    if (!services.ClientOk(request) || account == nullptr) {
      Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
      return;
    }
    const auto characters = services.CharactersOf(*account);
    const bool owned =
        std::any_of(characters.begin(), characters.end(), [&](const Character& c) { return c.id == id; });
    if (!owned) {
      Answer(response, 200, {{"error_code", 2001}, {"error_msg", "no such character"}});
      return;
    }
    const std::string clientId = request.get_param_value("client_id");
    auto [token, expires] = services.Issue("character", account->name, id, clientId.substr(0, clientId.find(':')));
    if (step == "short") token = "x";
    Answer(response, 200, {{"access_token", token}, {"account_id", std::to_string(account->id)}, {"expire_at", expires}});
  });

  server.Post("/characters", [&](const httplib::Request& request, httplib::Response& response) {
    std::fprintf(stderr, "characters\n");
    std::lock_guard lock(services.mutex);
    Account* account = services.Bearer(request);
    if (!services.ClientOk(request) || account == nullptr) {
      Answer(response, 401, {{"error_code", 401}, {"error_msg", "unauthorised"}});
      return;
    }
    const std::string id = request.get_param_value("account_id");
    const std::string name = request.get_param_value("account_name");
    if (id != std::to_string(account->id) && name != account->name) {
      Answer(response, 200, {{"error_code", 403}, {"error_msg", "not your account"}});
      return;
    }
    Json list = Json::array();
    for (const auto& c : services.CharactersOf(*account)) list.push_back({{"character_id", c.id}, {"nickname", c.nickname}});
    Answer(response, 200, {{"characters", list}});
  });
  if (!filesFolder.empty()) {
    const bool added = hrx::services::AddFileService(
        server, {filesFolder,
                 [&](const httplib::Request& request) {
                   std::lock_guard lock(services.mutex);
                   return services.Bearer(request, "character") != nullptr;
                 },
                 [&](const httplib::Request& request) {
                   const std::string id = request.get_param_value("client_id");
                   for (const auto& known : services.clientIds) {
                     const std::string game = known.substr(0, known.find(':'));
                     if (id == game + ":" + game) return true;
                   }
                   return false;
                 }});
    if (!added) {
      std::fprintf(stderr, "cannot make the files folder %s\n", filesFolder.c_str());
      return 1;
    }
  }
  AddBindingRoutes(server, services, periphery);
  AddMessageAndTranslationRoutes(server, services, periphery);
  return hrx::services::Serve(server, port);
}
