// The web file cache: small files by URL (pictures, texts, raw bytes the game shows from its servers), kept in the
// persistent folder under a version the caller gives. A URL whose version is cached is read from its file on a
// worker thread; otherwise it is downloaded, handed over, and written to the cache on a worker thread. Results of the
// workers come back through the main-thread queue (ThreadMgr). Records, loads and notifications live on the main
// thread; the cache manifest is shared with the workers under one lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/binary_io.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"

namespace platform {
class WebRequest;
}

namespace HRX {

enum class WebAssetState : std::int32_t { Null = 0, Downloading = 1, Loading = 2, Loaded = 3 };

// Takes a downloaded body. The base keeps the bytes; a kind may also turn them into what it shows.
class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  virtual void ReceiveData(platform::Bytes body) { data = std::move(body); }
  std::string Text() const { return std::string(data.begin(), data.end()); }

  platform::Bytes data;
};

// Decodes the downloaded picture into a texture (on the main thread, where the download ends).
class DownloadHandlerTexture : public DownloadHandler {
 public:
  void ReceiveData(platform::Bytes body) override;

  platform::Handle<platform::Texture> texture;
};

class WebAsset : public std::enable_shared_from_this<WebAsset> {
 public:
  using Handler = std::function<void(WebAsset&)>;

  virtual ~WebAsset() = default;

  std::string url;
  std::string version;
  WebAssetState state = WebAssetState::Null;
  platform::Bytes data;

  // The handler that takes this kind's downloads.
  virtual std::unique_ptr<DownloadHandler> GetDownloadHandler() { return std::make_unique<DownloadHandler>(); }
  virtual void OnAssetDownloaded(DownloadHandler& handler) {}
  virtual void OnAssetLoadedFromCaching(const platform::Bytes& bytes) {}

  platform::Task<> Load(Handler onLoaded);
  platform::Task<> UpdateAsset(std::string newVersion, Handler onFinished);
  platform::Task<> DownloadAsset(Handler handler);
  void LoadFromCaching(Handler onLoaded);
  void RegisterAssetLoadedHandle(Handler callback) { m_AssetLoadedHandles.push_back(std::move(callback)); }
  void NotifyAssetLoaded();
  void WriteToCaching();

 private:
  std::vector<Handler> m_AssetLoadedHandles;
};

class WebAssetText : public WebAsset {
 public:
  std::string text;
  void OnAssetDownloaded(DownloadHandler& handler) override { text = handler.Text(); }
  void OnAssetLoadedFromCaching(const platform::Bytes& bytes) override { text.assign(bytes.begin(), bytes.end()); }
};

class WebAssetTexture : public WebAsset {
 public:
  platform::Handle<platform::Texture> texture;
  std::unique_ptr<DownloadHandler> GetDownloadHandler() override { return std::make_unique<DownloadHandlerTexture>(); }
  void OnAssetDownloaded(DownloadHandler& handler) override {
    texture = static_cast<DownloadHandlerTexture&>(handler).texture;
  }
  void OnAssetLoadedFromCaching(const platform::Bytes& bytes) override { Decode(bytes); }

 private:
  void Decode(const platform::Bytes& bytes);
};

struct WebAssetCache {
  std::string url;
  std::string version;
};

// The list of cached URLs and their versions. Stored in a format of its own: an int32 entry count, then each url
// and version as 7-bit-length-prefixed UTF-8.
class WebAssetsCachingManifest {
 public:
  std::vector<WebAssetCache> assetCaches;

  bool IsVersionCached(const std::string& url, const std::string& version) const;
  void WriteCache(const std::string& url, const std::string& version);
  static platform::Bytes Serialize(const WebAssetsCachingManifest& manifest);
  // nullopt for bytes that do not hold a manifest.
  static std::optional<WebAssetsCachingManifest> Deserialize(std::span<const std::uint8_t> bytes);
};

class WebAssetsCaching {
 public:
  // The persistent folder + "/WebAssets".
  static std::string CachingPath();
  static platform::Task<> Initialize();
  static bool IsVersionCached(const std::string& url, const std::string& version);
  // On a worker thread: writes the file, then records the version. Nothing for an empty url or version.
  static void WriteCache(const std::string& url, const std::string& version, const platform::Bytes& bytes);
  // On a worker thread; `onLoad` runs on the main thread with the bytes, or with nullopt when the file could not be
  // read (or no worker could be started).
  static void LoadFromCache(const std::string& url, std::function<void(std::optional<platform::Bytes>)> onLoad);
  static std::optional<platform::Bytes> LoadFromCache(const std::string& url);
  // nullopt for a URL whose name could leave the cache folder.
  static std::optional<std::string> GetAssetPath(const std::string& url);
  static std::string URLToName(const std::string& url);
  static std::optional<WebAssetsCachingManifest> ReadManifest();
  static bool WriteManifest(const WebAssetsCachingManifest& manifest);
  static void SaveManifest();
};

class WebAssets : public platform::Behaviour {
  HRX_OBJECT(WebAssets, platform::Behaviour, "HRX::WebAssets")

 public:
  WebAssets() = default;

  static WebAssets& Instance();
  static platform::Task<> Initialize();

  // The record of `url` as a T; raises FormatError when the URL is filed as another kind.
  template <typename T>
  static std::shared_ptr<T> LoadAsset(const std::string& url, const std::string& version, WebAsset::Handler onLoaded) {
    auto made = [] { return std::static_pointer_cast<WebAsset>(std::make_shared<T>()); };
    auto record = LoadRecord(url, version, std::move(onLoaded), made, [](WebAsset& a) { return dynamic_cast<T*>(&a) != nullptr; });
    return std::static_pointer_cast<T>(record);
  }
  static std::shared_ptr<WebAsset> Find(const std::string& url);

 private:
  static std::shared_ptr<WebAsset> LoadRecord(const std::string& url, const std::string& version,
                                              WebAsset::Handler onLoaded, std::shared_ptr<WebAsset> (*make)(),
                                              bool (*isKind)(WebAsset&));
  void OnCreate() override;
  void OnDestroy() override;
  void SaveOnQuit();
};

}  // namespace HRX
