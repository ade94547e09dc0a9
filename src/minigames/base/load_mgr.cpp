/*
 * Turns asset paths into loaded objects, either from the offline package or through the host's
 * function. A package load rewrites the path, looks for a kept handle and otherwise asks the
 * package for one, which then stays in the map until it is unloaded or replaced. StartInit has to
 * finish first; before that, package loads log an error and give null or nothing. The host loads
 * all pass through LoadAsset, and the typed ones wrap the caller's handler in a cast to the wanted
 * type.
 */
#include "minigames/base/load_mgr.h"

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/texture.h"

namespace mq::MiniGameBase {

namespace {

constexpr std::string_view kBridgeFolder = "raruzadevi/qovederedodu/";
constexpr std::string_view kBridgeFolderServed = "raruzadevi/qovederedodu3/";

platform::RunLocal<LoadMgr> g_loadMgr;

}  // namespace

LoadMgr& LoadMgr::Instance() { return *g_loadMgr; }

// A rewritten path contains the served folder, in which a "3" stands before the slash, so the
// search string no longer matches and a second rewrite changes nothing.
std::string LoadMgr::RewritePath(std::string path) {
  // The search resumes behind the inserted text, which is one character longer than the text it
  // replaced, so replaced text is not scanned again.
  for (std::size_t at = path.find(kBridgeFolder); at != std::string::npos;
       at = path.find(kBridgeFolder, at + kBridgeFolderServed.size())) {
    path.replace(at, kBridgeFolder.size(), kBridgeFolderServed);
  }
  return path;
}

platform::Task<void> LoadMgr::StartInit() {
  if (!platform::AssetPackages::IsInitialized()) platform::AssetPackages::Initialize();
  // A package that already exists under this name is adopted without being created or initialized
  // again.
  if (platform::AssetPackages::Find(kPackageName)) {
    m_MiniGamePackages = platform::AssetPackages::Find(kPackageName);
    co_return;
  }
  auto& package = platform::AssetPackages::Create(std::string(kPackageName));
  auto operation = package.InitializeOffline();
  co_await platform::WaitUntil([operation] { return operation->IsDone(); });
  // Set only after the wait, so that HasPackage stays false and loads are refused while the
  // package is still initializing.
  m_MiniGamePackages = &package;
}

platform::AssetPackage* LoadMgr::Package(const std::string& path) {
  if (!m_MiniGamePackages) {
    platform::Console::Error("LoadMgr: the package " + std::string(kPackageName) + " is not ready for " + path);
  }
  return m_MiniGamePackages;
}

void LoadMgr::LoadFunc(const std::string& path, const Callback& succCb) {
  const std::string served = RewritePath(path);
  // Handles are kept under the rewritten path, so both spellings of a bridge folder path share one
  // handle.
  auto it = m_AllAssetHandles.find(served);
  if (it == m_AllAssetHandles.end()) {
    auto* package = Package(served);
    if (!package) {
      // Nothing is kept in this case, so the same path can load once the package is ready.
      if (succCb) succCb(nullptr);
      return;
    }
    it = m_AllAssetHandles.emplace(served, package->LoadAssetSync(served)).first;
  }
  // The asset is read before the callback runs, and the iterator is not used afterwards, so the
  // callback may unload this path.
  platform::Object* asset = it->second.AssetObject();
  if (succCb) succCb(asset);
}

platform::Object* LoadMgr::LoadFunc(const std::string& path, const platform::TypeInfo& type) {
  const std::string served = RewritePath(path);
  // The old handle goes before the package is asked, so the load does not reuse it.
  if (auto it = m_AllAssetHandles.find(served); it != m_AllAssetHandles.end()) {
    it->second.Release();
    m_AllAssetHandles.erase(it);
  }
  auto* package = Package(served);
  if (!package) return nullptr;
  auto& handle = m_AllAssetHandles[served] = package->LoadAssetSync(served);
  platform::Object* asset = handle.AssetObject();
  // An asset of another type gives null, but its handle stays in the map under the path.
  return asset && asset->GetType().IsA(type) ? asset : nullptr;
}

std::optional<platform::Bytes> LoadMgr::LoadLuaFile(const std::string& path) {
  auto* package = Package(path);
  if (!package) return std::nullopt;
  platform::AssetHandle handle = package->LoadAssetSync<platform::TextAsset>(path);
  std::optional<platform::Bytes> bytes;
  // The bytes are copied out before the handle is released. An empty text asset gives an empty
  // byte list, whereas a missing package or an asset that is no text gives nullopt.
  if (auto* text = handle.AssetObjectAs<platform::TextAsset>()) bytes = text->bytes;
  handle.Release();
  return bytes;
}

void LoadMgr::LoadLuaFileMapTextAsset(const std::string& path,
                                      const std::function<void(platform::TextAsset*)>& handler) {
  // Capturing the handler by reference is enough because LoadFunc calls back before it returns.
  LoadFunc(path, [&handler](platform::Object* loaded) {
    if (handler) handler(dynamic_cast<platform::TextAsset*>(loaded));
  });
}

void LoadMgr::UnLoadAsset(const std::string& path) {
  auto it = m_AllAssetHandles.find(path);
  if (it == m_AllAssetHandles.end()) return;
  it->second.Release();
  m_AllAssetHandles.erase(it);
}

void LoadMgr::ReleaseAllAsset() {
  // Handles are released before the package unloads, since an asset with a live handle still
  // counts as used.
  for (auto& [path, handle] : m_AllAssetHandles) handle.Release();
  m_AllAssetHandles.clear();
  if (m_MiniGamePackages) m_MiniGamePackages->UnloadUnusedAssets();
}

platform::Object* LoadMgr::LoadPrefab(const std::string& path, bool isInstance) {
  auto* prefab = LoadFunc<platform::Template>(path);
  if (!prefab || !isInstance) return prefab;
  return &prefab->Instantiate();
}

void LoadMgr::LoadAsset(const std::string& path, Callback handler) {
  if (!loadFunc) return;
  auto load = loadFunc;  // the host may replace its function while loading
  load(path, std::move(handler));
}

void LoadMgr::LoadPrefab(const std::string& path, std::function<void(platform::SceneObject*)> handler) {
  // The path and handler are held by value because the host may call back after this method has
  // returned.
  LoadAsset(path, [path, handler = std::move(handler)](platform::Object* loaded) {
    auto* prefab = dynamic_cast<platform::Template*>(loaded);
    if (!prefab) {
      platform::Console::Warning("LoadMgr: " + path + " is no object template");
      if (handler) handler(nullptr);
      return;
    }
    platform::SceneObject& made = prefab->Instantiate();
    if (handler) handler(&made);
  });
}

void LoadMgr::LoadTexture2D(const std::string& path, std::function<void(platform::Texture*)> handler) {
  LoadAsset(path, [handler = std::move(handler)](platform::Object* loaded) {
    if (handler) handler(dynamic_cast<platform::Texture*>(loaded));
  });
}

void LoadMgr::LoadText(const std::string& path, std::function<void(const std::string&)> handler) {
  LoadAsset(path, [handler = std::move(handler)](platform::Object* loaded) {
    if (!handler) return;
    auto* text = dynamic_cast<platform::TextAsset*>(loaded);
    // The handler gets an empty string for a failed load as well as for an empty text;
    // LoadTextAsset tells them apart by passing null.
    handler(text ? text->Text() : std::string());
  });
}

void LoadMgr::LoadTextAsset(const std::string& path, std::function<void(platform::TextAsset*)> handler) {
  LoadAsset(path, [handler = std::move(handler)](platform::Object* loaded) {
    if (handler) handler(dynamic_cast<platform::TextAsset*>(loaded));
  });
}

}  // namespace mq::MiniGameBase
