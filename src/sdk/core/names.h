// The locator of the maker's services. One batch lookup asks the locator of the current environment where each
// service lives; it repeats every 30 s until the locator answers with its "servers" object. Afterwards every service
// request builds its base URL from that answer (GetServerUrl), and the chat client takes its server record from it
// (GetChatServer). The lookup's request runs on the main thread; the pause before a repeat runs on a worker thread
// on the run's clock, which hands the next attempt back to the main thread (ThreadManager).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VSP {

class Names {
 public:
  enum class Env : std::int32_t { gold = 0, beta = 1, dev = 2 };
  using NamesInitCallBack = std::function<void(bool success, const std::string& message)>;

  static Names& SharedInstance();

  // Starts one lookup attempt; a failed one repeats after IntervalTime() with the same arguments.
  void Init(const std::string& gameID, const std::string& gameVersion, Env env, const std::string& server,
            NamesInitCallBack callBack);
  // The locator base URL of `env`; `server` is not used.
  std::string GetNames(Env env, const std::string& server = {}) const;

  // The list looked up: the game's own list with every built-in entry it lacks appended, or the built-in list.
  std::vector<std::string> ServersList();
  void SetServersList(std::vector<std::string> list) { _serverList = std::move(list); }

  // True when the answer has "servers"; that becomes the services record (absent when it is no object).
  bool ParsingInitCallback(const std::string& jsonString);
  // The base URL of a service, or the locator base URL when the answer does not name it.
  std::string GetServerUrl(const std::string& serverName) const;
  // The chat record of the answer, the built-in record before any answer, nullopt when the answer's is no object.
  std::optional<nlohmann::ordered_json> GetChatServer() const;

  Env env() const { return env_; }
  std::int32_t IntervalTime() const { return _intervalTime; }
  void SetIntervalTime(std::int32_t) {}  // the pause is fixed
  std::string JsonString;

  // The built-in service list, in order.
  static std::vector<std::string> DefaultServersList();

  Names();
  ~Names();
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;

 private:
  struct Retry;
  void ScheduleRetry(std::string gameID, std::string gameVersion, Env env, std::string server,
                     NamesInitCallBack callBack);

  Env env_ = Env::gold;
  std::int32_t _intervalTime = 30000;
  std::optional<std::vector<std::string>> _serverList;
  std::shared_ptr<const nlohmann::ordered_json> _servicesDict;
  std::unique_ptr<Retry> retry_;
};

}  // namespace VSP
