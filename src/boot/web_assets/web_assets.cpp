#include "boot/web_assets/web_assets.h"

#include <filesystem>
#include <map>

#include "framework/threads/thread_mgr.h"
#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "platform/scene/application.h"

namespace HRX {

HRX_REGISTER(WebAssets);

namespace {

constexpr std::string_view kManifestName = "WebAssetsManifest";

struct CachingState {
  std::mutex mutex;  // guards m_Manifest and requestedWrites, shared with the writer threads
  std::optional<WebAssetsCachingManifest> m_Manifest;
  // Writes of one URL are numbered in call order; a writer whose number is below the last one put in place for
  // that URL drops its bytes, so the file and the manifest's version always come from the newest write.
  std::map<std::string, std::uint64_t> requestedWrites;
  std::mutex writeMutex;  // held from a file's write to its manifest entry; guards placedWrites
  std::map<std::string, std::uint64_t> placedWrites;
};

// Shared with worker threads, which may outlive the run's state: they hold it by shared_ptr.
struct WebAssetsState {
  std::shared_ptr<CachingState> caching = std::make_shared<CachingState>();
  std::map<std::string, std::shared_ptr<WebAsset>> m_Assets;
  platform::Handle<WebAssets> m_Instance;
};

platform::RunLocal<WebAssetsState> g_web;

}  // namespace

// ---- records ----

platform::Task<> WebAsset::Load(Handler onLoaded) {
  if (WebAssetsCaching::IsVersionCached(url, version)) {
    LoadFromCaching(std::move(onLoaded));
    co_return;
  }
  co_await DownloadAsset([onLoaded = std::move(onLoaded)](WebAsset& self) {
    if (onLoaded) onLoaded(self);
    self.WriteToCaching();
  });
}

platform::Task<> WebAsset::UpdateAsset(std::string newVersion, Handler onFinished) {
  if (newVersion != version) {
    co_await DownloadAsset([onFinished = std::move(onFinished), newVersion](WebAsset& self) {
      if (onFinished) onFinished(self);
      self.version = newVersion;
      self.WriteToCaching();
    });
    co_return;
  }
  if (state == WebAssetState::Loaded) {
    if (onFinished) onFinished(*this);
    co_return;
  }
  if (state == WebAssetState::Null) {
    // A failed download notifies nobody again; a new load of the same version fetches it once more.
    co_await DownloadAsset([onFinished = std::move(onFinished)](WebAsset& self) {
      if (onFinished) onFinished(self);
      self.WriteToCaching();
    });
    co_return;
  }
  RegisterAssetLoadedHandle(std::move(onFinished));
}

platform::Task<> WebAsset::DownloadAsset(Handler handler) {
  auto keep = shared_from_this();
  RegisterAssetLoadedHandle(std::move(handler));
  auto download = GetDownloadHandler();
  auto request = platform::WebRequest::Get(url, 0, platform::kStalledDownloadSeconds);
  state = WebAssetState::Downloading;
  co_await request;
  if (!request->Succeeded()) {
    state = WebAssetState::Null;
    NotifyAssetLoaded();
    co_return;
  }
  download->ReceiveData(request->TakeBody());
  data = download->data;
  OnAssetDownloaded(*download);
  state = WebAssetState::Loaded;
  NotifyAssetLoaded();
}

void WebAsset::LoadFromCaching(Handler onLoaded) {
  state = WebAssetState::Loading;
  RegisterAssetLoadedHandle(std::move(onLoaded));
  std::weak_ptr<WebAsset> weak = weak_from_this();
  WebAssetsCaching::LoadFromCache(url, [weak](std::optional<platform::Bytes> bytes) {
    auto self = weak.lock();
    if (!self) return;
    if (!bytes) {
      // The cached copy is gone or unreadable: fetch it instead, so that the waiting callers hear once.
      if (WebAssets* owner = g_web->m_Instance.Get()) {
        platform::Routines::Start(owner, self->DownloadAsset([](WebAsset& a) { a.WriteToCaching(); }), "WebAsset");
      } else {
        self->state = WebAssetState::Null;
        self->NotifyAssetLoaded();
      }
      return;
    }
    self->data = std::move(*bytes);
    self->OnAssetLoadedFromCaching(self->data);
    self->state = WebAssetState::Loaded;
    self->NotifyAssetLoaded();
  });
}

void WebAsset::NotifyAssetLoaded() {
  auto handles = std::move(m_AssetLoadedHandles);
  m_AssetLoadedHandles.clear();
  for (auto& handle : handles) {
    if (handle) handle(*this);
  }
}

void WebAsset::WriteToCaching() {
  if (state == WebAssetState::Loaded) WebAssetsCaching::WriteCache(url, version, data);
}

void DownloadHandlerTexture::ReceiveData(platform::Bytes body) {
  DownloadHandler::ReceiveData(std::move(body));
  auto& made = platform::Texture::Create(2, 2);
  made.LoadImage(data);
  texture = &made;
}

void WebAssetTexture::Decode(const platform::Bytes& bytes) {
  auto& made = platform::Texture::Create(2, 2);
  made.LoadImage(bytes);
  texture = &made;
}

// ---- manifest ----

bool WebAssetsCachingManifest::IsVersionCached(const std::string& url, const std::string& version) const {
  for (const auto& entry : assetCaches) {
    if (entry.url == url) return entry.version == version;
  }
  return false;
}

void WebAssetsCachingManifest::WriteCache(const std::string& url, const std::string& version) {
  for (auto& entry : assetCaches) {
    if (entry.url == url) {
      entry.version = version;
      return;
    }
  }
  assetCaches.push_back({url, version});
}

platform::Bytes WebAssetsCachingManifest::Serialize(const WebAssetsCachingManifest& manifest) {
  platform::BinaryWriter w;
  w.WriteI32(static_cast<std::int32_t>(manifest.assetCaches.size()));
  for (const auto& entry : manifest.assetCaches) {
    w.WriteString7(entry.url);
    w.WriteString7(entry.version);
  }
  return w.Take();
}

std::optional<WebAssetsCachingManifest> WebAssetsCachingManifest::Deserialize(std::span<const std::uint8_t> bytes) {
  try {
    platform::BinaryReader r(bytes);
    const std::int32_t count = r.ReadI32();
    if (count < 0) return std::nullopt;
    r.Require(static_cast<std::uint64_t>(count), 2);
    WebAssetsCachingManifest manifest;
    for (std::int32_t i = 0; i < count; ++i) {
      std::string url = r.ReadString7();
      std::string version = r.ReadString7();
      manifest.WriteCache(url, version);
    }
    if (!r.AtEnd()) return std::nullopt;
    return manifest;
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

// ---- cache ----

std::string WebAssetsCaching::CachingPath() { return (platform::Paths::PersistentData() / "WebAssets").string(); }

std::string WebAssetsCaching::URLToName(const std::string& url) {
  std::string name = url;
  for (char& c : name) {
    if (c == ':' || c == '/') c = '.';
  }
  return name;
}

std::optional<std::string> WebAssetsCaching::GetAssetPath(const std::string& url) {
  const std::string name = URLToName(url);
  if (!platform::IsPlainFileName(name)) return std::nullopt;
  return CachingPath() + "/" + name;
}

std::optional<WebAssetsCachingManifest> WebAssetsCaching::ReadManifest() {
  const auto path = GetAssetPath(std::string(kManifestName));
  auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
  if (!bytes) return std::nullopt;
  auto manifest = WebAssetsCachingManifest::Deserialize(*bytes);
  if (!manifest) platform::Console::Warning("The web cache manifest is damaged; the cache starts empty");
  return manifest;
}

bool WebAssetsCaching::WriteManifest(const WebAssetsCachingManifest& manifest) {
  const auto path = GetAssetPath(std::string(kManifestName));
  return path && platform::WriteFileAtomic(*path, WebAssetsCachingManifest::Serialize(manifest));
}

void WebAssetsCaching::SaveManifest() {
  auto caching = g_web->caching;
  std::lock_guard lock(caching->mutex);
  if (caching->m_Manifest) WriteManifest(*caching->m_Manifest);
}

platform::Task<> WebAssetsCaching::Initialize() {
  auto caching = g_web->caching;
  {
    std::lock_guard lock(caching->mutex);
    caching->m_Manifest = ReadManifest().value_or(WebAssetsCachingManifest{});
  }
  co_await platform::NextFrame();
}

bool WebAssetsCaching::IsVersionCached(const std::string& url, const std::string& version) {
  auto caching = g_web->caching;
  std::lock_guard lock(caching->mutex);
  return caching->m_Manifest && caching->m_Manifest->IsVersionCached(url, version);
}

void WebAssetsCaching::WriteCache(const std::string& url, const std::string& version, const platform::Bytes& bytes) {
  if (url.empty() || version.empty()) return;
  const auto path = GetAssetPath(url);
  if (!path) return;
  auto caching = g_web->caching;
  std::uint64_t order = 0;
  {
    std::lock_guard lock(caching->mutex);
    order = ++caching->requestedWrites[url];
  }
  ThreadMgr::OpenThread([caching, url, version, bytes, file = *path, order] {
    std::lock_guard write(caching->writeMutex);
    std::uint64_t& placed = caching->placedWrites[url];
    if (order < placed) return;  // a newer write of this URL is already in place
    if (!platform::WriteFileAtomic(file, bytes)) return;
    placed = order;
    std::lock_guard lock(caching->mutex);
    if (caching->m_Manifest) caching->m_Manifest->WriteCache(url, version);
  });
}

void WebAssetsCaching::LoadFromCache(const std::string& url, std::function<void(std::optional<platform::Bytes>)> onLoad) {
  const auto path = GetAssetPath(url);
  auto shared = std::make_shared<std::function<void(std::optional<platform::Bytes>)>>(std::move(onLoad));
  auto deliver = [shared](std::optional<platform::Bytes> bytes) {
    ThreadMgr::RunInMainThread([shared, bytes = std::move(bytes)]() mutable { (*shared)(std::move(bytes)); });
  };
  if (!path) {
    deliver(std::nullopt);
    return;
  }
  const auto id = ThreadMgr::OpenThread([deliver, file = *path] {
    std::optional<platform::Bytes> bytes;
    try {
      bytes = platform::ReadFileBytes(file);
    } catch (const std::exception& e) {
      // Read as not cached: the caller fetches the asset again.
      platform::Console::Warning("The web cache file " + file + " cannot be read: " + e.what());
      bytes.reset();
    }
    deliver(std::move(bytes));
  });
  if (id == 0) deliver(std::nullopt);
}

std::optional<platform::Bytes> WebAssetsCaching::LoadFromCache(const std::string& url) {
  const auto path = GetAssetPath(url);
  return path ? platform::ReadFileBytes(*path) : std::nullopt;
}

// ---- component ----

WebAssets& WebAssets::Instance() {
  if (WebAssets* existing = g_web->m_Instance.Get()) return *existing;
  auto& object = platform::SceneObject::Create("WebAssets");
  platform::SceneObject::MarkPersistent(object);
  return object.AddComponent<WebAssets>();
}

void WebAssets::OnCreate() {
  g_web->m_Instance = this;
  platform::Application::Quitting().Add(platform::Bind(this, &WebAssets::SaveOnQuit));
}

void WebAssets::SaveOnQuit() { WebAssetsCaching::SaveManifest(); }

void WebAssets::OnDestroy() {
  if (!g_web.Exists()) return;
  platform::Application::Quitting().Remove(platform::Bind(this, &WebAssets::SaveOnQuit));
  if (g_web->m_Instance.Get() == this) g_web->m_Instance.Reset();
  g_web->m_Assets.clear();
}

platform::Task<> WebAssets::Initialize() {
  Instance();
  g_web->m_Assets.clear();
  co_await WebAssetsCaching::Initialize();
}

std::shared_ptr<WebAsset> WebAssets::Find(const std::string& url) {
  auto it = g_web->m_Assets.find(url);
  return it == g_web->m_Assets.end() ? nullptr : it->second;
}

std::shared_ptr<WebAsset> WebAssets::LoadRecord(const std::string& url, const std::string& version,
                                                WebAsset::Handler onLoaded, std::shared_ptr<WebAsset> (*make)(),
                                                bool (*isKind)(WebAsset&)) {
  WebAssets& owner = Instance();
  auto& assets = g_web->m_Assets;
  if (auto it = assets.find(url); it != assets.end()) {
    if (!isKind(*it->second)) throw platform::FormatError("The web asset " + url + " is filed as another kind");
    auto record = it->second;
    platform::Routines::Start(&owner, record->UpdateAsset(version, std::move(onLoaded)), "WebAsset");
    return record;
  }
  auto record = make();
  record->url = url;
  record->version = version;
  assets[url] = record;
  platform::Routines::Start(&owner, record->Load(std::move(onLoaded)), "WebAsset");
  return record;
}

}  // namespace HRX
