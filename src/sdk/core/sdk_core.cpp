#include "sdk/core/sdk_core.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/http/web_request.h"
#include "platform/scene/frame_loop.h"
#include "sdk/core/names.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

namespace {

using Done = std::function<void(platform::WebRequest& request)>;

// The requests in flight. The frame loop's frame phase looks at them once a frame and completes the finished ones
// there, on the main thread.
struct Pump {
  struct Pending {
    std::shared_ptr<platform::WebRequest> request;
    Done done;
  };
  std::vector<Pending> pending;

  Pump() {
    platform::FrameLoop::Hook(platform::FramePhase::kFrame).Add([] { Poll(); });
  }

  static void Poll();
};
platform::RunLocal<Pump> g_pump;

void Pump::Poll() {
  if (!g_pump.Exists()) return;
  auto& pending = g_pump->pending;
  std::vector<Pending> finished;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->request->IsDone()) {
      finished.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  // A callback may start new requests or end the run's state; each one has left the list already.
  for (auto& entry : finished) {
    try {
      entry.done(*entry.request);
    } catch (...) {
      platform::FrameLoop::ReportCallbackError("service request callback");
    }
  }
}

// Refuses a URL that is not HTTP(S) (the web layer would read a bare path from the file system, as it does for
// packaged files) or that would change the request line or headers (control characters, blanks).
void CheckUrl(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    throw platform::FormatError("the URL is not an http or https address: " + url.substr(0, url.find('?')));
  }
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) throw platform::FormatError("the URL holds a control character or a blank");
  }
}

void CheckHeader(const std::string& name, const std::string& value) {
  for (unsigned char c : name + value) {
    if (c < 0x20 || c == 0x7f) throw platform::FormatError("the header " + name + " holds a control character");
  }
}

void Start(const std::string& url, platform::WebRequestOptions options, Done done) {
  CheckUrl(url);
  for (const auto& [name, value] : options.headers) CheckHeader(name, value);
  auto request = platform::WebRequest::Send(url, std::move(options));
  g_pump->pending.push_back({std::move(request), std::move(done)});
}

std::string UrlWithoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

std::string FormBody(const Http2::Fields& fields) {
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body += '&';
    body += UrlEncode(key) + "=" + UrlEncode(value);
  }
  return body;
}

void AddHeaders(platform::WebRequestOptions& options, const std::optional<Http2::Headers>& headers) {
  if (!headers) return;
  for (const auto& [name, value] : *headers) {
    std::erase_if(options.headers, [&](const auto& h) { return h.first == name; });
    options.headers.emplace_back(name, value);
  }
}

// Sends `options` to `url` and reports once through `callBack`. A start that raises is logged and reported as a
// failure with the error's text, so the caller never waits for ever.
void SendText(const std::string& url, platform::WebRequestOptions options, const Http2::RequestCallBack& callBack,
              const char* failurePrefix, const char* startPrefix) {
  options.timeoutSeconds = Http2::kTimeoutSeconds;
  try {
    Start(url, std::move(options), [callBack, failurePrefix](platform::WebRequest& request) {
      if (request.Succeeded()) {
        if (callBack) callBack(true, "success", request.Text());
        return;
      }
      const std::string error = request.ErrorText();
      platform::Console::Error(failurePrefix + error);
      if (callBack) callBack(false, error, std::nullopt);
    });
  } catch (const std::exception& e) {
    platform::Console::Error(startPrefix + std::string(e.what()));
    if (callBack) callBack(false, e.what(), std::nullopt);
  }
}

platform::WebRequestOptions FormOptions(const char* method, std::string body) {
  platform::WebRequestOptions options;
  options.method = method;
  options.body = std::move(body);
  options.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return options;
}

struct MainQueue {
  std::recursive_mutex mutex;
  std::deque<ThreadManager::Action> actions;
};
platform::RunLocal<MainQueue> g_main;

}  // namespace

std::string UrlEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void Http2::Post(const std::string& url, const Fields& param, RequestCallBack callBack) {
  SendText(url, FormOptions("POST", FormBody(param)), callBack, "[Http2 Post1 Error] ", "[Http2 Post1 Expection]: ");
}

void Http2::Post(const std::string& url, const std::string& rawData, RequestCallBack callBack,
                 const std::optional<Headers>& headers) {
  Post(url, std::optional<platform::Bytes>(platform::Bytes(rawData.begin(), rawData.end())), std::move(callBack),
       headers);
}

void Http2::Post(const std::string& url, const std::optional<platform::Bytes>& rawData, RequestCallBack callBack,
                 const std::optional<Headers>& headers) {
  auto options = FormOptions("POST", rawData ? std::string(rawData->begin(), rawData->end()) : std::string());
  AddHeaders(options, headers);
  SendText(url, std::move(options), callBack, "[Http2 Post2 Error] ", "[Http2 Post2 Expection]: ");
}

void Http2::Get(const std::string& url, RequestCallBack callBack, const std::optional<Headers>& headers) {
  platform::WebRequestOptions options;
  AddHeaders(options, headers);
  SendText(url, std::move(options), callBack, "[Http2 Get1 Error]: ", "[Http2 Get1 Expection]: ");
}

void Http2::GetWithDownloadData(const std::string& url, DownloadDataCallBack callBack,
                                const std::optional<Headers>& headers) {
  if (url.rfind("http", 0) != 0) {
    if (callBack) callBack(false, "error : url error -> url = " + url, std::nullopt);
    return;
  }
  platform::WebRequestOptions options;
  options.timeoutSeconds = kTimeoutSeconds;
  AddHeaders(options, headers);
  try {
    Start(url, std::move(options), [callBack](platform::WebRequest& request) {
      if (request.Succeeded()) {
        if (callBack) callBack(true, "success", request.TakeBody());
        return;
      }
      const std::string error = request.ErrorText();
      platform::Console::Error("[Http2 GetWithDownloadData Error]: " + error);
      if (callBack) callBack(false, error, std::nullopt);
    });
  } catch (const std::exception& e) {
    platform::Console::Error("[Http2 GetWithDownloadData Expection]: " + std::string(e.what()));
    if (callBack) callBack(false, e.what(), std::nullopt);
  }
}

std::size_t Http2::PendingCount() { return g_pump.Exists() ? g_pump->pending.size() : 0; }

void Http2::Send(const std::string& url, platform::WebRequestOptions options,
                 std::function<void(platform::WebRequest& request)> done) {
  Start(url, std::move(options), std::move(done));
}

void SDKCore::VSPResuest(const std::string& Name, const std::string& Path, Method NameMethod,
                         std::optional<Values> Param, NamesRequestCallBack CallBack, std::optional<Values> Header) {
  const char* method = nullptr;
  switch (NameMethod) {
    case Method::Get: method = "GET"; break;
    case Method::Post: method = "POST"; break;
    case Method::Put: method = "PUT"; break;
    case Method::Delete: method = "DELETE"; break;
    default:
      // Nothing else is sent; the caller hears it as a failure.
      if (CallBack) CallBack(false, "error : unsupported request method", std::nullopt);
      return;
  }
  std::string url = Names::SharedInstance().GetServerUrl(Name) + Path;
  const auto& appInfo = V3SDKManager::Manager().appInfo();
  const std::string clientId = appInfo ? appInfo->GameId + ":" + appInfo->GameVersion : std::string();
  Values params = Param ? std::move(*Param) : Values{};
  params.Set("client_id", clientId);
  Http2::Fields fields;
  for (const auto& [key, value] : params) {
    if (!value) throw std::invalid_argument("the parameter " + key + " has no value");
    fields.Set(key, *value);
  }
  platform::WebRequestOptions options;
  options.method = method;
  options.timeoutSeconds = kTimeoutSeconds;
  if (NameMethod == Method::Get || NameMethod == Method::Delete) {
    url += "?" + FormBody(fields);
  } else {
    url += (url.find('?') != std::string::npos ? "&client_id=" : "?client_id=") + clientId;
  }
  if (NameMethod != Method::Get) {
    options.body = FormBody(fields);
    options.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  }
  if (Header) {
    for (const auto& [name, value] : *Header) {
      if (!value) throw std::invalid_argument("the header " + name + " has no value");
      options.headers.emplace_back(name, *value);
    }
  }
  try {
    Start(url, std::move(options), [CallBack, url](platform::WebRequest& request) {
      if (request.Succeeded()) {
        if (CallBack) CallBack(true, "success", request.Text());
        return;
      }
      const std::string error = request.ErrorText();
      platform::Console::Error("[VSPResuest Error]: " + UrlWithoutQuery(url) + "->" + error);
      if (CallBack) CallBack(false, error, std::nullopt);
    });
  } catch (const std::exception& e) {
    platform::Console::Error("[VSPResuest Expection]: " + std::string(e.what()));
    if (CallBack) CallBack(false, e.what(), std::nullopt);
  }
}

namespace {
void Authorised(const std::string& token, const std::string& Name, const std::string& Path, SDKCore::Method method,
                std::optional<SDKCore::Values> Param, SDKCore::NamesRequestCallBack CallBack,
                std::optional<SDKCore::Values> Header) {
  SDKCore::Values headers = Header ? std::move(*Header) : SDKCore::Values{};
  headers.Add(SDKCore::JWTTokenKey, SDKCore::CreateJWTToken(token));  // a caller's own "Authorization" raises here
  SDKCore::VSPResuest(Name, Path, method, std::move(Param), std::move(CallBack), std::move(headers));
}
}  // namespace

void SDKCore::VSPAccountRequest(const std::string& Name, const std::string& Path, Method NameMethod,
                                std::optional<Values> Param, NamesRequestCallBack CallBack,
                                std::optional<Values> Header) {
  const std::string token = V3SDKManager::Manager().AccountToken();
  if (token.empty()) {
    if (CallBack) CallBack(false, "error : Authorization V3SDKManager.Manager.AccountToken is null!", std::nullopt);
    return;
  }
  Authorised(token, Name, Path, NameMethod, std::move(Param), std::move(CallBack), std::move(Header));
}

void SDKCore::VSPCharacterRequest(const std::string& Name, const std::string& Path, Method NameMethod,
                                  std::optional<Values> Param, NamesRequestCallBack CallBack,
                                  std::optional<Values> Header) {
  const std::string token = V3SDKManager::Manager().CharacterToken();
  if (token.empty()) {
    const std::string refusal = "error : Authorization V3SDKManager.Manager.CharacterToken is null!";
    platform::Console::Error(refusal);
    if (CallBack) CallBack(false, refusal + " ", std::nullopt);
    return;
  }
  Authorised(token, Name, Path, NameMethod, std::move(Param), std::move(CallBack), std::move(Header));
}

void ThreadManager::RunInMainThread(Action action) {
  auto& queue = *g_main;
  std::lock_guard lock(queue.mutex);
  queue.actions.push_back(std::move(action));
}

void ThreadManager::EnsureQueue() { g_main.Get(); }

void ThreadManager::Update() {
  auto& queue = *g_main;
  std::lock_guard lock(queue.mutex);
  while (!queue.actions.empty()) {
    Action action = std::move(queue.actions.front());
    queue.actions.pop_front();
    if (action) action();
  }
}

}  // namespace VSP
