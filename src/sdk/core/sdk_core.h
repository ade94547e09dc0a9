// The HTTP helpers of the service SDKs. Http2 sends plain requests, SDKCore requests to a located service with the
// game's client id and, for the authorised variants, the account or character token as a bearer header. Requests
// are started and completed on the main thread: a request's completion is noticed by the frame loop and its callback
// runs there, once. ThreadManager is the SDKs' own queue of actions that other threads hand to the main thread; the
// game drains it once a frame with ThreadManager::Update.
//
// Token values never reach a log line: failures log the URL without its query, and nothing logs headers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/core/binary_io.h"
#include "platform/core/ordered_map.h"

namespace platform {
struct WebRequestOptions;
class WebRequest;
}  // namespace platform

namespace VSP {

class Http2 {
 public:
  using RequestCallBack = std::function<void(bool success, const std::string& message,
                                             const std::optional<std::string>& content)>;
  using DownloadDataCallBack = std::function<void(bool success, const std::string& message,
                                                  const std::optional<platform::Bytes>& data)>;
  using Headers = std::map<std::string, std::string>;
  using Fields = platform::OrderedMap<std::string, std::string>;

  static constexpr double kTimeoutSeconds = 5;

  // A form POST: the fields URL-encoded in the body.
  static void Post(const std::string& url, const Fields& param, RequestCallBack callBack);
  static void Post(const std::string& url, const std::string& rawData, RequestCallBack callBack,
                   const std::optional<Headers>& headers = std::nullopt);
  static void Post(const std::string& url, const std::optional<platform::Bytes>& rawData, RequestCallBack callBack,
                   const std::optional<Headers>& headers = std::nullopt);
  static void Get(const std::string& url, RequestCallBack callBack, const std::optional<Headers>& headers = std::nullopt);
  static void GetWithDownloadData(const std::string& url, DownloadDataCallBack callBack,
                                  const std::optional<Headers>& headers = std::nullopt);

  // Requests started and not yet completed (their callbacks not yet run).
  static std::size_t PendingCount();
  // Starts a request of the SDKs' pump: `done` runs on the main thread once it has ended. Raises FormatError for a
  // URL that is not http(s) or holds a blank, or a header with a control character.
  static void Send(const std::string& url, platform::WebRequestOptions options,
                   std::function<void(platform::WebRequest& request)> done);
};

class SDKCore {
 public:
  enum class Method : std::int32_t { Get = 0, Head, Post, Put, Delete, Patch, Merge, Options, TCP, UDP };
  using NamesRequestCallBack = std::function<void(bool success, const std::string& message,
                                                  const std::optional<std::string>& data)>;
  // Parameter and header values; an absent value is an error raised to the caller.
  using Values = platform::OrderedMap<std::string, std::optional<std::string>>;

  static constexpr const char* JWTTokenKey = "Authorization";
  static constexpr double kTimeoutSeconds = 60;

  static std::string CreateJWTToken(const std::string& token) { return "Bearer " + token; }

  static void VSPResuest(const std::string& Name, const std::string& Path, Method NameMethod,
                         std::optional<Values> Param, NamesRequestCallBack CallBack,
                         std::optional<Values> Header = std::nullopt);
  static void VSPAccountRequest(const std::string& Name, const std::string& Path, Method NameMethod,
                                std::optional<Values> Param, NamesRequestCallBack CallBack,
                                std::optional<Values> Header = std::nullopt);
  static void VSPCharacterRequest(const std::string& Name, const std::string& Path, Method NameMethod,
                                  std::optional<Values> Param, NamesRequestCallBack CallBack,
                                  std::optional<Values> Header = std::nullopt);
};

class ThreadManager {
 public:
  using Action = std::function<void()>;
  // Any thread.
  static void RunInMainThread(Action action);
  // Makes the queue of this run now. States of the run end newest first, so an owner of a thread that posts here
  // calls this before it starts the thread: the thread is then joined before the queue goes.
  static void EnsureQueue();
  // Main thread, once a frame: runs the queued actions, those they queue included. An action's error propagates
  // and the rest wait for the next Update.
  static void Update();
};

// Form and query encoding: letters, digits and "-_.~" stay, a blank becomes "+", every other byte "%XX".
std::string UrlEncode(const std::string& text);

}  // namespace VSP
