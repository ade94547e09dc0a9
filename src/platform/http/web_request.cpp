/*
 * Carries out web requests and file reads on one background thread and reports each outcome
 * through a shared WebRequest. Send creates the request and queues it with Add; the loop in Run
 * takes the queue, starts a curl transfer or reads the file, drives the running transfers, then
 * checks aborts and time-outs. Each ending goes through WebThread::Finish, which frees the curl
 * handles before it publishes the result and wakes waiters. The queue, the stop flag and caFile
 * are shared under the thread's mutex. A request's body belongs to the web thread until done_ is
 * set, so readers check IsDone() first.
 */
#include "platform/http/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"

namespace platform {

namespace {

constexpr long kMaxRedirects = 5;
// How long the web thread waits on its sockets before it looks at time-outs and aborts again.
constexpr int kPollMillis = 5;
// With no transfer running there is nothing to time out or abort: the thread sleeps until a request or the stop
// wakes it (curl_multi_wakeup), so an idle client does not wake 200 times a second.
constexpr int kIdlePollMillis = 1000;
// Bytes taken from a socket at a time: with libcurl's default of 16 KiB, the web thread spends a large archive's
// download in reads and callbacks, and it receives for every transfer at once.
constexpr long kReceiveBufferBytes = 256L << 10;

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once, even when several threads arrive together,
// and before the first multi handle is made.
void EnsureCurl() { static CurlGlobal global; }

bool IsFileAddress(const std::string& url, std::string& path) {
  constexpr std::string_view kFile = "file://";
  if (url.starts_with(kFile)) {
    path = url.substr(kFile.size());
    return true;
  }
  if (url.find("://") == std::string::npos) {
    path = url;
    return true;
  }
  return false;
}

}  // namespace

// The thread that runs every transfer of the run. It owns the curl handles; requests reach it through a queue.
struct WebThread {
  // The state of one request on the web thread. easy and headers stay null for file reads and for
  // requests cancelled before they start, so Finish tests both. errorText lives on the heap
  // because curl keeps its address while the Transfer itself moves about in the active vector.
  struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::unique_ptr<char[]> errorText;  // curl's own account of a failure: the address and the system's reason
    std::int64_t deadline = 0;          // 0: none
    std::int64_t stallNanos = 0;        // 0: no limit
    std::int64_t lastActivity = 0;
    std::int64_t lastReceived = 0;
  };

  // A request waiting for the thread, with the time it was sent: its time-outs count from then, however long the
  // thread takes to pick it up.
  struct Queued {
    std::shared_ptr<WebRequest> request;
    std::int64_t sentAt = 0;
  };

  std::mutex mutex;
  std::deque<Queued> incoming;
  std::filesystem::path caFile;
  // Refreshed under the mutex once per pass, so that Start can read it without locking.
  std::filesystem::path trusted;  // the web thread's copy of caFile
  bool stopping = false;
  // Counted up in Add and down in Finish, so it covers queued requests as well as running ones.
  std::atomic<std::size_t> pending{0};
  CURLM* multi = nullptr;
  std::thread thread;

  WebThread() {
    EnsureCurl();
    // The multi handle has to exist before the thread starts, because Run uses it at once.
    multi = curl_multi_init();
    thread = std::thread([this] { Run(); });
  }

  ~WebThread() {
    {
      // The order matters: set the flag, wake the thread out of its poll, and join it, so that Run
      // has ended its transfers and removed their handles before the multi handle is destroyed.
      std::lock_guard lock(mutex);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  void Add(std::shared_ptr<WebRequest> request) {
    // Counted before the request is queued; otherwise the web thread could finish it and subtract
    // first, wrapping the unsigned counter.
    pending.fetch_add(1);
    const std::int64_t sentAt = GetClock().MonotonicNanos();
    {
      std::lock_guard lock(mutex);
      incoming.push_back({std::move(request), sentAt});
    }
    // A wakeup sent while the thread is not polling makes its next poll return at once, so a
    // request queued in between does not wait out the idle sleep.
    curl_multi_wakeup(multi);
  }

  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    const size_t bytes = size * count;
    // Appends without a lock, since only the web thread touches the body before the end. Other
    // threads follow the size through received_. Returning a number other than the bytes given
    // would make curl fail the transfer.
    request->body_.insert(request->body_.end(), data, data + bytes);
    request->received_.store(static_cast<std::int64_t>(request->body_.size()), std::memory_order_relaxed);
    return bytes;
  }

  static int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto* request = static_cast<WebRequest*>(user);
    request->expected_.store(total, std::memory_order_relaxed);
    // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which Run
    // reports as kCancelled.
    return request->abort_.load(std::memory_order_relaxed) ? 1 : 0;
  }

  void Finish(Transfer& transfer, WebRequest::Result result, int status, std::string error) {
    if (transfer.easy) {
      // curl wants a handle taken out of the multi handle before its cleanup. The header list goes
      // after the easy handle, which refers to it without a copy.
      curl_multi_remove_handle(multi, transfer.easy);
      curl_easy_cleanup(transfer.easy);
      transfer.easy = nullptr;
    }
    if (transfer.headers) curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
    transfer.request->Finish(result, status, std::move(error));
    pending.fetch_sub(1);
  }

  void ReadFile(const std::shared_ptr<WebRequest>& request, const std::string& path) {
    Transfer transfer{request};
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
      Finish(transfer, WebRequest::Result::kConnectionError, 0, "Cannot read file " + path);
      return;
    }
    request->body_ = std::move(*bytes);
    // A file read reports status 200, so callers can treat it like a successful HTTP answer.
    Finish(transfer, WebRequest::Result::kSuccess, 200, {});
  }

  // Runs on the web thread. A file address is finished inside this call and never enters active;
  // other requests are added there and to the multi handle.
  void Start(std::vector<Transfer>& active, std::shared_ptr<WebRequest> request, std::int64_t sentAt) {
    std::string path;
    if (IsFileAddress(request->url_, path)) {
      ReadFile(request, path);
      return;
    }
    Transfer transfer{std::move(request)};
    // r lives on the heap and is kept alive by the Transfer's shared_ptr, so the pointers to it
    // and its strings given to curl below stay valible when the Transfer is moved.
    WebRequest& r = *transfer.request;
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    // Keeps curl from using signals for its time-outs, which does not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trusted.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, trusted.c_str());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebThread::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    // curl calls the progress callback only with NOPROGRESS off; without it, expected_ would stay
    // 0.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebThread::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &r);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
    transfer.errorText = std::make_unique<char[]>(CURL_ERROR_SIZE);
    transfer.errorText[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText.get());
    if (r.options_.method != "GET") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.options_.method.c_str());
    // curl does not copy POSTFIELDS, so the body must stay in options_ until the transfer ends. A
    // POST with an empty body still passes here with size 0, because CUSTOMREQUEST alone changes
    // only the method's name.
    if (!r.options_.body.empty() || r.options_.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.options_.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.options_.body.size()));
    }
    for (const auto& [name, value] : r.options_.headers) {
      transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    }
    if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    if (r.options_.timeoutSeconds > 0) {
      // Nanoseconds on the monotonic clock: a limit of 2.5 s puts the deadline 2,500,000,000 after
      // sentAt.
      transfer.deadline = sentAt + static_cast<std::int64_t>(r.options_.timeoutSeconds * 1e9);
    }
    if (r.options_.stallSeconds > 0) transfer.stallNanos = static_cast<std::int64_t>(r.options_.stallSeconds * 1e9);
    transfer.lastActivity = sentAt;
    curl_multi_add_handle(multi, easy);
    active.push_back(std::move(transfer));
  }

  // One pass takes new requests, lets curl work, collects finished transfers, checks limits and
  // then sleeps. active is local because no other thread may touch it.
  void Run() {
    std::vector<Transfer> active;
    for (;;) {
      std::deque<Queued> fresh;
      bool stop = false;
      {
        std::lock_guard lock(mutex);
        // Swapping keeps the lock short: callers of Add wait for the exchange, not for the
        // transfers to start.
        fresh.swap(incoming);
        stop = stopping;
        trusted = caFile;
      }
      // Queued and running requests are both finished as cancelled, so that no thread stays
      // blocked in Wait.
      if (stop) {
        for (auto& queued : fresh) {
          Transfer transfer{queued.request};
          Finish(transfer, WebRequest::Result::kCancelled, 0, "Request cancelled");
        }
        for (auto& transfer : active) Finish(transfer, WebRequest::Result::kCancelled, 0, "Request cancelled");
        return;
      }
      for (auto& queued : fresh) Start(active, std::move(queued.request), queued.sentAt);

      int running = 0;
      curl_multi_perform(multi, &running);
      while (true) {
        int left = 0;
        CURLMsg* msg = curl_multi_info_read(multi, &left);
        if (!msg) break;
        if (msg->msg != CURLMSG_DONE) continue;
        auto it =
            std::find_if(active.begin(), active.end(), [&](const Transfer& t) { return t.easy == msg->easy_handle; });
        if (it == active.end()) continue;
        // Copied out now, because msg is no longer valid once Finish removes the handle.
        const CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(it->easy, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_ABORTED_BY_CALLBACK) {
          Finish(*it, WebRequest::Result::kCancelled, 0, "Request aborted");
        } else if (code != CURLE_OK) {
          // The address and the system's reason ("Connection refused") say more than the code's name.
          std::string reason = it->errorText && it->errorText[0] ? it->errorText.get() : curl_easy_strerror(code);
          long systemError = 0;
          curl_easy_getinfo(it->easy, CURLINFO_OS_ERRNO, &systemError);
          if (systemError != 0) reason += " (" + std::string(std::strerror(static_cast<int>(systemError))) + ")";
          // A server that was reached but answered bytes without an HTTP status line: curl names only the symptom.
          char* peer = nullptr;
          curl_easy_getinfo(it->easy, CURLINFO_PRIMARY_IP, &peer);
          const bool reached = peer && peer[0];
          // A known peer address shows that a connection was made. That separates a server with a
          // strange answer from an address whose scheme curl does not support, where nothing was
          // contacted.
          if (reached && (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_UNSUPPORTED_PROTOCOL)) {
            reason = "the answer is not HTTP (" + reason + ")";
          }
          Finish(*it, WebRequest::Result::kConnectionError, 0, reason);
        } else if (status >= 400) {
          // 404 ends as kProtocolError with the text "HTTP/1.1 404", and the body received stays
          // readable. 399 and below count as success.
          Finish(*it, WebRequest::Result::kProtocolError, static_cast<int>(status),
                 Format("HTTP/1.1 {0}", static_cast<int>(status)));
        } else {
          Finish(*it, WebRequest::Result::kSuccess, static_cast<int>(status), {});
        }
        active.erase(it);
      }

      // Read after curl has worked and finished transfers have left active, so an answer that
      // arrived in this pass wins over its time-out.
      const std::int64_t now = GetClock().MonotonicNanos();
      std::erase_if(active, [&](Transfer& t) {
        if (t.request->abort_.load(std::memory_order_relaxed)) {
          Finish(t, WebRequest::Result::kCancelled, 0, "Request aborted");
          return true;
        }
        if (t.deadline != 0 && now >= t.deadline) {
          Finish(t, WebRequest::Result::kTimeout, 0,
                 Format("Request timeout: no answer within {0} s", t.request->options_.timeoutSeconds));
          return true;
        }
        const std::int64_t received = t.request->received_.load(std::memory_order_relaxed);
        // Activity is a change in the byte count between passes. With a limit of 30 s and the last
        // change seen at 100 s, the first pass at 130 s or later ends the request.
        if (received != t.lastReceived) {
          t.lastReceived = received;
          t.lastActivity = now;
        } else if (t.stallNanos != 0 && now - t.lastActivity >= t.stallNanos) {
          Finish(t, WebRequest::Result::kTimeout, 0,
                 Format("Request timeout: nothing received for {0} s", t.stallNanos / 1000000000));
          return true;
        }
        return false;
      });
      curl_multi_poll(multi, nullptr, 0, active.empty() ? kIdlePollMillis : kPollMillis, nullptr);
    }
  }
};

namespace {
RunLocal<WebThread> g_web;
}

WebRequest::WebRequest(std::string url, WebRequestOptions options)
    : url_(std::move(url)), options_(std::move(options)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, double timeoutSeconds, double stallSeconds) {
  WebRequestOptions options;
  options.timeoutSeconds = timeoutSeconds;
  options.stallSeconds = stallSeconds;
  return Send(std::move(url), std::move(options));
}

std::shared_ptr<WebRequest> WebRequest::Send(std::string url, WebRequestOptions options) {
  // The constructor is private, so std::make_shared cannot reach it. The queue takes its own
  // reference, so the request runs on even if the caller drops the returned pointer.
  std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), std::move(options)));
  g_web->Add(request);
  return request;
}

void WebRequest::Finish(Result result, int status, std::string error) {
  {
    std::lock_guard lock(mutex_);
    result_ = result;
    status_ = status;
    error_ = std::move(error);
    // The release store pairs with the acquire in IsDone, making the body written without a lock
    // visible to the reader. Setting it under the mutex keeps Wait from missing the notification
    // between its test and its sleep.
    done_.store(true, std::memory_order_release);
  }
  ended_.notify_all();
}

void WebRequest::Wait() const {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return done_.load(std::memory_order_acquire); });
}

// Only raises a flag. The web thread sees it in OnProgress or in its next check of active
// transfers; a request that has already ended keeps its result.
void WebRequest::Abort() { abort_.store(true, std::memory_order_relaxed); }

WebRequest::Result WebRequest::GetResult() const {
  std::lock_guard lock(mutex_);
  return result_;
}

bool WebRequest::IsNetworkError() const {
  const Result r = GetResult();
  return r == Result::kConnectionError || r == Result::kTimeout || r == Result::kCancelled;
}

int WebRequest::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::string WebRequest::ErrorText() const {
  std::lock_guard lock(mutex_);
  return error_;
}

// Returns a reference without a lock or a check: before IsDone() the web thread may still be
// growing the vector.
const Bytes& WebRequest::Body() const { return body_; }

Bytes WebRequest::TakeBody() {
  if (!IsDone()) return {};
  return std::move(body_);
}

std::string WebRequest::Text() const {
  if (!IsDone()) return {};
  return std::string(body_.begin(), body_.end());
}

float WebRequest::DownloadProgress() const {
  if (IsDone()) return 1.0f;
  const auto expected = expected_.load(std::memory_order_relaxed);
  // curl reports 0 while the size is unknown, so progress stays 0 until the end. With 512 of 2048
  // bytes the result is 0.25.
  if (expected <= 0) return 0.0f;
  return static_cast<float>(received_.load(std::memory_order_relaxed)) / static_cast<float>(expected);
}

void WebRequest::SetCaFile(std::filesystem::path file) {
  // The web thread copies the path in the same locked step that takes the queue, so a request sent
  // after this call uses the new file. Transfers already started keep the old one.
  std::lock_guard lock(g_web->mutex);
  g_web->caFile = std::move(file);
}

std::size_t WebRequest::PendingCount() { return g_web.Exists() ? g_web->pending.load() : 0; }

}  // namespace platform
