#include "platform/assets/archive_web_request.h"

#include "platform/assets/download_cache.h"
#include "platform/io/files.h"

namespace platform {

namespace {
std::string NameOf(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::shared_ptr<ArchiveWebRequest> ArchiveWebRequest::Get(std::string url, const Hash128& hash, std::uint32_t,
                                                          double timeoutSeconds, double stallSeconds) {
  auto request = std::make_shared<ArchiveWebRequest>();
  request->url_ = std::move(url);
  request->name_ = NameOf(request->url_);
  request->hash_ = hash;
  // A cached copy is read (and checked) now; one that fails its check is gone from the cache and downloaded anew.
  if (hash.IsValid()) {
    if (auto cached = DownloadCache::Read(request->name_, hash)) {
      request->settled_ = true;
      request->ok_ = true;
      request->bytes_ = std::move(*cached);
      return request;
    }
  }
  request->web_ = WebRequest::Get(request->url_, timeoutSeconds, stallSeconds);
  return request;
}

ArchiveWebRequest::~ArchiveWebRequest() {
  if (checker_.joinable()) checker_.join();
}

void ArchiveWebRequest::Check() {
  // The web thread is done with the body: it moves here, so the frame loop never copies an archive's bytes.
  Bytes body = web_->TakeBody();
  if (hash_.IsValid()) {
    switch (DownloadCache::StoreChecked(name_, hash_, body)) {
      case DownloadCache::StoreResult::kStored:
        checkOk_ = true;
        break;
      case DownloadCache::StoreResult::kHashMismatch:
        checkError_ = "The downloaded archive " + name_ + " does not match its hash " + hash_.ToString();
        break;
      case DownloadCache::StoreResult::kRefused:
      case DownloadCache::StoreResult::kWriteFailed:
        checkError_ = "The archive " + name_ + " cannot be stored in the download cache";
        break;
    }
  } else {
    checkOk_ = true;
  }
  if (checkOk_) checkedBytes_ = std::move(body);
  checked_.store(true, std::memory_order_release);
}

void ArchiveWebRequest::Settle() const {
  if (settled_ || !web_ || !web_->IsDone()) return;
  if (!web_->Succeeded()) {
    settled_ = true;
    error_ = web_->ErrorText();
    return;
  }
  // The web thread is done with the body; the checking thread takes it over.
  if (!checker_.joinable() && !checked_.load(std::memory_order_acquire)) {
    checker_ = std::thread([self = const_cast<ArchiveWebRequest*>(this)] { self->Check(); });
  }
  if (!checked_.load(std::memory_order_acquire)) return;
  if (checker_.joinable()) checker_.join();
  settled_ = true;
  ok_ = checkOk_;
  error_ = checkError_;
  if (ok_) bytes_ = std::move(checkedBytes_);
}

bool ArchiveWebRequest::IsDone() const {
  Settle();
  return settled_;
}

void ArchiveWebRequest::Wait() const {
  if (web_) web_->Wait();
  Settle();
  if (checker_.joinable()) {
    checker_.join();
    Settle();
  }
}

bool ArchiveWebRequest::Succeeded() const { return IsDone() && ok_; }

std::string ArchiveWebRequest::ErrorText() const {
  if (!IsDone()) return {};
  if (!settled_) return "Request disposed";
  return error_;
}

float ArchiveWebRequest::DownloadProgress() const {
  if (IsDone()) return 1.0f;
  return web_ ? web_->DownloadProgress() : 0.0f;
}

Bytes ArchiveWebRequest::ArchiveBytes() const {
  if (!Succeeded()) return {};
  // Bytes with a hash that were handed to the archive since: the cache has them.
  if (hash_.IsValid() && bytesTaken_) return DownloadCache::Read(name_, hash_).value_or(Bytes{});
  return bytes_;
}

std::shared_ptr<AssetArchive> ArchiveWebRequest::GetArchive() {
  if (archive_) return archive_;
  Wait();
  if (!ok_) return nullptr;
  if (bytesTaken_) {
    auto bytes = DownloadCache::Read(name_, hash_);
    archive_ = bytes ? AssetArchive::OpenMemory(std::move(*bytes), url_) : nullptr;
  } else if (hash_.IsValid()) {
    // The bytes are in the cache as well, so the archive takes them over instead of a copy; another attempt reads
    // the cached file.
    bytesTaken_ = true;
    archive_ = AssetArchive::OpenMemory(std::move(bytes_), url_);
  } else {
    archive_ = AssetArchive::OpenMemory(bytes_, url_);
  }
  if (!archive_) throw Error("The archive " + name_ + " cannot be opened from " + url_);
  return archive_;
}

void ArchiveWebRequest::Dispose() {
  if (web_ && !web_->IsDone()) web_->Abort();
  if (checker_.joinable()) checker_.join();
  web_.reset();
  bytes_.clear();
  bytes_.shrink_to_fit();
}

}  // namespace platform
