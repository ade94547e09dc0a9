// Fetches an archive by address and content hash through the download cache: a name and hash that the cache holds
// are served from it at once, once the cached file has passed the cache's check; otherwise the archive is downloaded, checked against the hash and stored under its
// name (the last part of the address) and hash. Without a hash nothing is cached or checked. The check and the store
// run on a thread of the request's own once the bytes have arrived, so several downloads are checked and written at
// once and the frame loop does not wait for them. Main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/assets/archive.h"
#include "platform/assets/hash128.h"
#include "platform/http/web_request.h"

namespace platform {

class ArchiveWebRequest {
 public:
  // A download that receives nothing for `stallSeconds` fails as timed out, like any failed request.
  static std::shared_ptr<ArchiveWebRequest> Get(std::string url, const Hash128& hash, std::uint32_t crc = 0,
                                                double timeoutSeconds = 0,
                                                double stallSeconds = kStalledDownloadSeconds);
  ArchiveWebRequest() = default;
  ArchiveWebRequest(const ArchiveWebRequest&) = delete;
  ArchiveWebRequest& operator=(const ArchiveWebRequest&) = delete;
  // Waits for a check that is still running.
  ~ArchiveWebRequest();

  const std::string& Url() const { return url_; }
  const std::string& ArchiveName() const { return name_; }
  bool IsDone() const;
  // Blocks until the download has ended.
  void Wait() const;
  bool Succeeded() const;
  std::string ErrorText() const;
  float DownloadProgress() const;
  // The archive's bytes as downloaded or read from the cache; empty after a failure.
  Bytes ArchiveBytes() const;
  // Opens the archive (once; later calls return the same one). Null after a failed request; raises Error when the
  // bytes arrived but cannot be opened.
  std::shared_ptr<AssetArchive> GetArchive();
  // Drops the transfer and the bytes; an archive already taken stays open.
  void Dispose();

 private:
  void Settle() const;
  // The check of the arrived bytes against the hash and their store, on the checking thread.
  void Check();

  std::string url_;
  std::string name_;
  Hash128 hash_;
  std::shared_ptr<WebRequest> web_;
  mutable bool settled_ = false;
  mutable bool ok_ = false;
  mutable std::string error_;
  mutable Bytes bytes_;
  bool bytesTaken_ = false;  // bytes_ went to the archive (hashed requests only; the cache holds them)
  mutable std::thread checker_;
  mutable std::atomic<bool> checked_{false};
  // Written by the checking thread before it sets checked_, read by the owner after.
  bool checkOk_ = false;
  std::string checkError_;
  Bytes checkedBytes_;
  std::shared_ptr<AssetArchive> archive_;
};

}  // namespace platform
