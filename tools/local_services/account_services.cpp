// The local stand-in of the maker's account services, on loopback:
//   POST /batchlocate/                 the service locator: every service asked for lives here
//   POST /authorize, /authorize_mq     the account service: a channel user and password give an account token
//   POST /authorize/anonymous
//   POST /authorize_anonymous          the anonymous account: made on first use, its password checked afterwards
//   GET  /refresh/token                a new account token for a valid one
//   POST /authorize/character          the gateway: a character token for a character of the account
//   POST /characters                   the gateway: the account's characters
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
// chat server. Each request is logged on standard error without its secrets.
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
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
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
  CLI11_PARSE(cli, argc, argv);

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

  httplib::Server server;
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
      servers[name] = {{"schema", "http"}, {"host", "127.0.0.1"}, {"https_port", host.substr(colon + 1)}, {"path", ""}};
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
    Answer(response, 200, {{"error_code", 0}, {"characters", list}});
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
  return hrx::services::Serve(server, port);
}
