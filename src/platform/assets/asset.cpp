/*
 * Keeps each live asset in a per-run map from its address to its owning pointer. Release marks an
 * asset destroyed and moves its owner to a waiting list, which a hook on the end-of-frame phase
 * empties; ReleaseImmediate skips the list and frees on return. Both do nothing for an asset that
 * the map does not hold.
 */
#include "platform/assets/asset.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Asset);
HRX_REGISTER(TextAsset);

namespace {

struct StoreState {
  std::unordered_map<Asset*, std::unique_ptr<Asset>> live;
  std::vector<std::unique_ptr<Asset>> released;

  StoreState() {
    FrameLoop::Hook(FramePhase::kEndOfFrame).Add([] { AssetStore::FreeReleased(); });
  }
};

RunLocal<StoreState> g_store;

}  // namespace

void Asset::SetPath(std::string path) {
  path_ = std::move(path);
  auto slash = path_.find_last_of('/');
  std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  // "UI/Logo.png" gives "Logo" and "a.tar.gz" gives "a.tar"; a name whose only dot comes first,
  // such as ".config", stays whole.
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  SetName(std::move(name));
}

Asset& AssetStore::Adopt(std::unique_ptr<Asset> asset, std::string path) {
  Asset& ref = *asset;
  ref.SetPath(std::move(path));
  g_store->live.emplace(&ref, std::move(asset));
  return ref;
}

void AssetStore::Release(Asset* asset) {
  if (!asset || asset->IsDestroyed()) return;
  auto& state = *g_store;
  auto it = state.live.find(asset);
  if (it == state.live.end()) return;
  asset->MarkDestroyed();
  state.released.push_back(std::move(it->second));
  state.live.erase(it);
}

void AssetStore::ReleaseImmediate(Asset* asset) {
  if (!asset || asset->IsDestroyed()) return;
  auto& state = *g_store;
  auto it = state.live.find(asset);
  if (it == state.live.end()) return;
  // The owner leaves the map before the entry is erased, so the object is still alive for
  // MarkDestroyed and dies when this function returns.
  std::unique_ptr<Asset> dying = std::move(it->second);
  state.live.erase(it);
  asset->MarkDestroyed();
}

std::size_t AssetStore::Count() { return g_store.Exists() ? g_store->live.size() : 0; }

void AssetStore::FreeReleased() {
  if (!g_store.Exists()) return;
  // The list is moved out first, so a destructor that releases another asset adds to the store's
  // own list, not to the one being cleared; that asset waits for the next call.
  auto dying = std::move(g_store->released);
  g_store->released.clear();
  dying.clear();
}

}  // namespace platform
