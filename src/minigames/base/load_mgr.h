// The mini-game base's one asset loader, with two roads. The package road loads synchronously from the offline
// asset package "MiniGamePackage" and keeps one handle per asset path, so a path is loaded once; the Lua state and
// the test host read their scripts and assets this way. The host road forwards to the load function the host gives
// (loadFunc), with typed loads on top. One instance for the run; main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/asset.h"
#include "platform/assets/asset_package.h"
#include "platform/assets/template.h"
#include "platform/async/task.h"
#include "platform/core/binary_io.h"

namespace platform {
class Texture;
}

namespace mq::MiniGameBase {

class LoadMgr {
 public:
  using Callback = std::function<void(platform::Object* loaded)>;
  // The host's load function: an asset path, and the callback that receives what was loaded (null for nothing).
  using HostLoad = std::function<void(const std::string& path, Callback callback)>;

  static constexpr std::string_view kPackageName = "MiniGamePackage";

  static LoadMgr& Instance();

  HostLoad loadFunc;

  // Prepares the package (the host runs it to its end before the first package-road load).
  platform::Task<void> StartInit();
  void Create(HostLoad hostLoad) { loadFunc = std::move(hostLoad); }

  // Package road, kept by path: the asset (null for a failed load, which is kept too and not tried again until the
  // path is unloaded) goes to `succCb` when it is set.
  void LoadFunc(const std::string& path, const Callback& succCb);
  // Package road, always fresh: the handle kept for the path is released and replaced.
  platform::Object* LoadFunc(const std::string& path, const platform::TypeInfo& type);
  template <typename T>
  T* LoadFunc(const std::string& path) {
    return dynamic_cast<T*>(LoadFunc(path, platform::TypeOf<T>()));
  }
  // The bytes of a text asset of the package; its handle is released at once and not kept.
  std::optional<platform::Bytes> LoadLuaFile(const std::string& path);
  void LoadLuaFileMapTextAsset(const std::string& path, const std::function<void(platform::TextAsset*)>& handler);
  void UnLoadAsset(const std::string& path);
  // Releases every kept handle and unloads what the package no longer uses.
  void ReleaseAllAsset();
  // The template at the path, or a new instance of it when `isInstance` is set.
  platform::Object* LoadPrefab(const std::string& path, bool isInstance = false);

  // Host road; without a host load function each does nothing.
  void LoadAsset(const std::string& path, Callback handler);
  // A new instance of the loaded template goes to `handler` (made also without one); what is no template is logged
  // and gives the handler null.
  void LoadPrefab(const std::string& path, std::function<void(platform::SceneObject*)> handler);
  void LoadTexture2D(const std::string& path, std::function<void(platform::Texture*)> handler = {});
  void LoadText(const std::string& path, std::function<void(const std::string&)> handler = {});
  void LoadTextAsset(const std::string& path, std::function<void(platform::TextAsset*)> handler = {});
  static void TestLoader(const std::string& path, Callback handler) {}

  bool HasPackage() const { return m_MiniGamePackages != nullptr; }
  std::size_t KeptHandleCount() const { return m_AllAssetHandles.size(); }
  // The package road's path rewrite (the bridge-building game's assets live in a folder of their own).
  static std::string RewritePath(std::string path);

 private:
  platform::AssetPackage* Package(const std::string& path);

  platform::AssetPackage* m_MiniGamePackages = nullptr;
  std::map<std::string, platform::AssetHandle> m_AllAssetHandles;
};

}  // namespace mq::MiniGameBase
