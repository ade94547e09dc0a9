// Web requests. Every request runs on the client's one web thread (libcurl); the caller polls IsDone() once a frame
// or awaits the request in a task. Server certificates are always verified. Time-outs are measured on the run's
// clock, so a test that steps a manual clock steps them too.
//
// Addresses with the "file://" scheme or without a scheme are read from the file system on the same thread, so
// packaged files and remote files go through one road.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/binary_io.h"

namespace platform {

// How long a download may receive nothing before it fails as timed out: the limit of the content downloads.
inline constexpr double kStalledDownloadSeconds = 30;

struct WebRequestOptions {
  std::string method = "GET";
  // Seconds on the run's clock from the start of the transfer; 0 waits for ever.
  double timeoutSeconds = 0;
  // Seconds on the run's clock in which no byte arrives, from the start or from the last byte, after which the
  // request fails with kTimeout however long it may take in all; 0 waits for ever.
  double stallSeconds = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class WebRequest {
 public:
  enum class Result { kInProgress, kSuccess, kConnectionError, kProtocolError, kTimeout, kCancelled };

  static std::shared_ptr<WebRequest> Get(std::string url, double timeoutSeconds = 0, double stallSeconds = 0);
  static std::shared_ptr<WebRequest> Send(std::string url, WebRequestOptions options);

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  const std::string& Url() const { return url_; }
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Blocks the calling thread until the request has ended.
  void Wait() const;
  // Ends the request with kCancelled when it has not ended yet.
  void Abort();

  // Valid once done.
  Result GetResult() const;
  bool Succeeded() const { return GetResult() == Result::kSuccess; }
  // A transport failure, a time-out or a cancel (no HTTP answer).
  bool IsNetworkError() const;
  // An answer with an HTTP status of 400 or more.
  bool IsHttpError() const { return GetResult() == Result::kProtocolError; }
  int Status() const;
  std::string ErrorText() const;
  const Bytes& Body() const;
  // Moves the body out, leaving it empty; only once done. For a caller that keeps the bytes itself.
  Bytes TakeBody();
  std::string Text() const;
  // Fraction of the body received; 1 once done.
  float DownloadProgress() const;

  // An extra bundle of trusted certificates (for servers with a certificate of the run's own authority); empty
  // means the system's. Verification itself cannot be switched off.
  static void SetCaFile(std::filesystem::path file);
  // Requests started in this run that have not ended.
  static std::size_t PendingCount();

 private:
  friend struct WebThread;
  WebRequest(std::string url, WebRequestOptions options);
  void Finish(Result result, int status, std::string error);

  std::string url_;
  WebRequestOptions options_;
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_;
  Result result_ = Result::kInProgress;
  int status_ = 0;
  std::string error_;
  Bytes body_;
  std::atomic<std::int64_t> received_{0};
  std::atomic<std::int64_t> expected_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> abort_{false};
};

}  // namespace platform
