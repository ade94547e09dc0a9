/*
 * Loads assets out of bundles and shares them through reference-counted records filed by path. A
 * load finds or makes the record for its path, adds a reference, and then either runs the
 * request's action at once or parks the request in a pending operation. UpdateLoadAssetOps polls
 * those operations, and the polling itself moves an asynchronous record on from bundle to asset.
 * Unloading gives a reference back; the last one disposes the record, which lets go of its asset,
 * then its bundle, leaves the table and answers waiting requests with an empty asset.
 */
#include "boot/ab/assets.h"

#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "framework/core/asset_layer.h"
#include "framework/pools/object_pools.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/assets/template.h"
#include "platform/core/clock.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"

namespace AB {

HRX_REGISTER(Assets);
HRX_REGISTER(ABTextAsset);

namespace {

struct AssetsState {
  platform::Handle<Assets> instance;
  std::string assetRootPath = "/";
  std::string dynamicAssetRootPath;
  std::string configCodeDynamicAssetRootPath;
  std::string dyanmicRandomMapRootPath;
  IgnoreCaseMap<std::shared_ptr<Asset>> assets;
  // The operations belong to the pool below and the map only points at them, so whoever erases an
  // entry must also hand its operation to ReleaseOp.
  platform::OrderedMap<std::string, LoadAssetAsyncOp*> s_LoadAssetOps;
  // Pending-load records are reused; each goes back cleared.
  HRX::HRXObjectPool<LoadAssetAsyncOp> s_LoadAssetOpPool{{}, [](LoadAssetAsyncOp& op) {
                                                           op.id.clear();
                                                           // Without this reset an operation idle in the pool
                                                           // would keep its record alive.
                                                           op.asset.reset();
                                                           op.onOverActions.clear();
                                                           op.scheduleRemoveTime = 0;
                                                         }};

  LoadAssetAsyncOp* TakeOp() { return s_LoadAssetOpPool.Get(); }
  void ReleaseOp(LoadAssetAsyncOp* op) { s_LoadAssetOpPool.Release(op); }
};

platform::RunLocal<AssetsState> g_assets;

// The framework's resource manager unloads through the layer it cannot link to.
[[maybe_unused]] const bool g_installed = [] {
  HRX::AssetLayer::Install([](const std::string& path, bool fixExt) { Assets::Unload(path, fixExt); });
  return true;
}();

// The constant exists for its initialiser, which registers the codec as a side effect.
[[maybe_unused]] const bool g_textCodec = [] {
  platform::AssetCodecs::Register(
      {"AB::ABTextAsset",
       [](const platform::Object& asset, platform::BinaryWriter& w) { w.WriteBytes(dynamic_cast<const ABTextAsset&>(asset).ABBytes); },
       [](platform::BinaryReader& r, const std::string& path, const platform::AssetResolver&) -> platform::Object& {
         auto& text = platform::AssetStore::Make<ABTextAsset>(path);
         text.ABBytes = r.ReadBytes(r.Remaining());
         // Only the bytes are stored. The text is the same bytes taken over one for one, with no
         // conversion or check of their encoding.
         text.ABText.assign(text.ABBytes.begin(), text.ABBytes.end());
         return text;
       },
       [](platform::Object& asset) { platform::AssetStore::Release(dynamic_cast<platform::Asset*>(&asset)); }});
  return true;
}();

// Milliseconds of the monotonic clock cut down to 32 bits, so the count wraps to negative after
// about 24.8 days. Times made from it must be compared by wrapping subtraction, not with < or >.
std::int32_t TickCount() {
  return static_cast<std::int32_t>(static_cast<std::uint64_t>(platform::GetClock().MonotonicNanos() / 1000000));
}

// Tolerates a null request and a request without an action, since loads may be made with neither.
void RunAction(HRX::LoadAssetReq* request) {
  if (request && request->action) request->action(*request);
}

// ---- the loading steps shared by the package and dynamic records ----

using OpenLoader = std::shared_ptr<Bundle> (*)(const std::string& bundle, bool async);
std::shared_ptr<Bundle> OpenPackage(const std::string& bundle, bool async) {
  return async ? Bundles::LoadAsync(bundle, true) : Bundles::Load(bundle, true);
}
std::shared_ptr<Bundle> OpenDynamic(const std::string& bundle, bool async) {
  return Bundles::LoadDynamicBundle(bundle, async, true);
}

// Opens the bundle and loads the asset in one go. An empty bundlePath means that no bundle was
// found for the path; the record then keeps an empty asset, as it does when the bundle does not
// open.
void InitializeSync(Asset& self, std::shared_ptr<Bundle>& request, OpenLoader open) {
  if (self.bundlePath.empty()) return;
  self.disposed = false;
  request = open(self.bundlePath, false);
  if (request) self.asset = request->LoadAsset(self.assetPath, *self.assetType);
}

void InitializeAsync(Asset& self, std::shared_ptr<Bundle>& request, bool& inited, AssetLoadState& state, OpenLoader open) {
  inited = true;
  self.disposed = false;
  // With no bundle there is nothing to wait for. The record counts as loaded with an empty asset,
  // so its requests are answered instead of staying pending.
  if (self.bundlePath.empty()) {
    state = AssetLoadState::Loaded;
    return;
  }
  // Only the bundle is started here; IsDoneAsync asks for the asset once the bundle is ready.
  request = open(self.bundlePath, true);
}

// Answers whether the load is over and also drives it, so a record that nobody polls does not get
// past its bundle. A typical run: while the bundle loads the answer is false; the first call after
// that starts the asset request and is still false; a call after the request has finished stores
// the asset, sets Loaded and returns true. Loaded means finished, not successful: a missing or
// failed bundle ends there too, with no asset.
bool IsDoneAsync(Asset& self, std::shared_ptr<Bundle>& request, std::shared_ptr<platform::ArchiveAssetRequest>& abRequest,
                 bool inited, AssetLoadState& state) {
  if (!inited) return false;
  if (state == AssetLoadState::Loaded) return true;
  if (request && !request->error()) {
    if (state == AssetLoadState::Loading && abRequest) {
      if (!abRequest->IsDone()) return false;
      self.asset = abRequest->GetAsset();
    } else if (state == AssetLoadState::NotLoading) {
      if (!request->isDone()) return false;
      abRequest = request->LoadAssetAsync(self.assetPath, *self.assetType);
      // Without a request object no load is under way, so control falls through to Loaded instead
      // of waiting for something that will not come.
      if (abRequest) {
        state = AssetLoadState::Loading;
        return false;
      }
    }
  }
  state = AssetLoadState::Loaded;
  return true;
}

float ProgressAsync(std::shared_ptr<Bundle>& request, std::shared_ptr<platform::ArchiveAssetRequest>& abRequest,
                    AssetLoadState state) {
  if (!request || request->error()) return 1;
  if (state == AssetLoadState::Loaded) return 1;
  if (state == AssetLoadState::NotLoading) return 0;
  return ((abRequest ? abRequest->Progress() : 0) + request->progress()) * 0.5f;
}

void CompleteAsync(Asset& self, std::shared_ptr<Bundle>& request, std::shared_ptr<platform::ArchiveAssetRequest>& abRequest,
                   bool inited, AssetLoadState& state) {
  // isDone may itself finish the load or start the asset request, so what follows looks at the
  // state after that call.
  if (!inited || self.disposed || self.isDone()) return;
  if (request && !request->isDone()) request->CompleteLoadImmediately();
  // A finished request already holds the asset. One still running is not waited for: the asset is
  // loaded synchronously from the bundle instead.
  if (abRequest && abRequest->IsDone()) {
    self.asset = abRequest->GetAsset();
  } else if (request) {
    self.asset = request->LoadAsset(self.assetPath, *self.assetType);
  }
  state = AssetLoadState::Loaded;
}

void DropLoader(std::shared_ptr<Bundle>& request) {
  if (!request) return;
  // The record's pointer is emptied before Unload runs, so a call that comes back to this record
  // finds no bundle and cannot give the same one back twice.
  auto held = std::move(request);
  request.reset();
  held->Unload();
}

// The record filed under path, or a new one of the kind asked for, initialised and filed; one reference more.
// `fixExt` says whether the manifest is asked with the text-extension fix.
template <typename Sync, typename Async>
std::shared_ptr<Asset> FiledRecord(const std::string& path, bool fixExt, const platform::TypeInfo& type,
                                   bool asyncMode) {
  auto& state = *g_assets;
  std::shared_ptr<Asset> record;
  // The type and asyncMode matter only for a new record. A path already filed keeps the kind of
  // record and the asset type it was first loaded with.
  if (auto* held = state.assets.Find(path)) {
    record = *held;
  } else {
    auto entry = Bundles::GetBundleName(path, fixExt);
    // A path the manifest does not know still gets a record, with an empty bundle name, and so is
    // not looked up again while that record stays filed.
    const std::string bundle = entry ? entry->bundleName : std::string();
    record = asyncMode ? std::shared_ptr<Asset>(std::make_shared<Async>(path, bundle, type))
                       : std::shared_ptr<Asset>(std::make_shared<Sync>(path, bundle, type));
    record->Initialize();
    state.assets.Set(path, record);
  }
  // Found and new records alike gain their reference here, so each load has to be matched by one
  // Unload.
  record->Load();
  return record;
}

// Completes a request once its record has been got: now, or through a pending-load record.
std::shared_ptr<Asset> FinishLoad(std::shared_ptr<Asset> record, HRX::LoadAssetReq* request, bool asyncMode,
                                  bool returnOnCacheHit) {
  // Set before the choice below so that an immediate action sees the asset. For a record still
  // loading it is empty at this point and is set again when the operation completes.
  if (request) request->asset = record->asset;
  // A synchronous load, or a finished record with returnOnCacheHit set, runs the action before the
  // load call returns. With the flag off, an asynchronous request goes through the pending
  // operation even when the record is finished, so its action does not run inside the load call.
  if (asyncMode && (!returnOnCacheHit || !record->isDone())) {
    Assets::AddOnOverAction(record, request);
  } else {
    RunAction(request);
  }
  return record;
}

}  // namespace

std::shared_ptr<Asset> Assets::LoadAssetInternal(const std::string& path, const platform::TypeInfo& type,
                                                 bool asyncMode) {
  auto record = FiledRecord<PackageAsset, PackageAssetAsync>(path, true, type, asyncMode);
  // The record may have been filed earlier by an asynchronous load that is still running; a
  // synchronous caller needs the asset now, so the load is completed on the spot.
  if (!asyncMode && !record->isDone()) record->CompleteLoadImmediately();
  return record;
}

std::shared_ptr<Asset> Assets::LoadDynamicAssetInternal(const std::string& path, const platform::TypeInfo& type,
                                                        bool asyncMode) {
  // A synchronous dynamic record loads whole in Initialize.
  return FiledRecord<DynamicAsset, DynamicAssetAsync>(path, false, type, asyncMode);
}

// ---- records ----

void Asset::Init(std::string path, std::string bundle, const platform::TypeInfo& type) {
  assetPath = std::move(path);
  bundlePath = std::move(bundle);
  assetType = &type;
}

void Asset::OnDispose() {
  platform::Object* object = asset.Get();
  // An empty handle has nothing to release, and assetUnloadable decides whether the object may be
  // released apart from its bundle.
  if (!object || !assetUnloadable) return;
  // A template of scene objects goes with its bundle; the engine cannot release it alone.
  if (dynamic_cast<platform::Template*>(object)) return;
  platform::ReleaseAsset(*object);
}

// Disposes only on the step from 1 to 0 and returns whether it did. From 2 the count goes to 1 and
// the record stays; a surplus call takes it from 0 to -1 and does not dispose a second time.
bool Asset::Unload() {
  const std::int32_t before = references--;
  if (before != 1) return false;
  Dispose();
  return true;
}

// Each entry in delayUnloadTime stands for one reference to be given back when its time runs out.
// With entries 1.0 and 0.02 and a frame of 0.03 seconds, the first becomes 0.97 and the second is
// removed and unloads once.
void Asset::Update() {
  const float delta = platform::Time::Delta();
  for (std::size_t i = 0; i < delayUnloadTime.size();) {
    delayUnloadTime[i] -= delta;
    if (delayUnloadTime[i] > 0) {
      ++i;
      continue;
    }
    // The entry goes before Unload is called, and i stays put because the next entry has moved
    // into its place.
    delayUnloadTime.erase(delayUnloadTime.begin() + static_cast<std::ptrdiff_t>(i));
    // After a disposal the list has been cleared and the record is finished, so the loop must not
    // go on.
    if (Unload()) return;
  }
}

void Asset::Dispose() {
  delayUnloadTime.clear();
  // Runs while the asset handle is still set, because OnDispose releases the object through it.
  OnDispose();
  asset.Reset();
  // The path moves to a local because the table may hold the last pointer to this record:
  // NotifyAssetDisposed can destroy it, so no member is touched after that call. A record disposed
  // again has an empty path and notifies nobody.
  const std::string path = std::move(assetPath);
  assetPath.clear();
  disposed = true;
  if (!path.empty()) Assets::NotifyAssetDisposed(path);
}

bool Asset::IsUnloadableType(const platform::TypeInfo& type) { return type.IsA(platform::TypeOf<platform::TextAsset>()); }

void PackageAsset::Initialize() { InitializeSync(*this, request, OpenPackage); }
void PackageAsset::OnDispose() {
  // The asset is released before the bundle it came from; the dynamic records keep the same order.
  Asset::OnDispose();
  DropLoader(request);
}

void PackageAssetAsync::Initialize() { InitializeAsync(*this, request, loadInited, loadState, OpenPackage); }
bool PackageAssetAsync::isDone() { return IsDoneAsync(*this, request, abRequest, loadInited, loadState); }
float PackageAssetAsync::progress() { return ProgressAsync(request, abRequest, loadState); }
void PackageAssetAsync::CompleteLoadImmediately() { CompleteAsync(*this, request, abRequest, loadInited, loadState); }
void PackageAssetAsync::OnDispose() {
  PackageAsset::OnDispose();
  abRequest.reset();
  // Back to the starting state, so a disposed record does not pass for loaded. loadInited stays
  // true.
  loadState = AssetLoadState::NotLoading;
}

void DynamicAsset::Initialize() { InitializeSync(*this, request, OpenDynamic); }
void DynamicAsset::OnDispose() {
  Asset::OnDispose();
  DropLoader(request);
}

void DynamicAssetAsync::Initialize() { InitializeAsync(*this, request, m_Initialized, m_LoadState, OpenDynamic); }
bool DynamicAssetAsync::isDone() { return IsDoneAsync(*this, request, m_AssetBundleRequest, m_Initialized, m_LoadState); }
float DynamicAssetAsync::progress() { return ProgressAsync(request, m_AssetBundleRequest, m_LoadState); }
void DynamicAssetAsync::CompleteLoadImmediately() {
  CompleteAsync(*this, request, m_AssetBundleRequest, m_Initialized, m_LoadState);
}
void DynamicAssetAsync::OnDispose() {
  DynamicAsset::OnDispose();
  m_AssetBundleRequest.reset();
  m_LoadState = AssetLoadState::NotLoading;
}

// ---- facade ----

Assets& Assets::Instance() {
  // Creates the persistent object on first use, or again when the earlier component is gone.
  if (Assets* existing = g_assets->instance.Get()) return *existing;
  auto& object = platform::SceneObject::Create("Assets");
  platform::SceneObject::MarkPersistent(object);
  auto& assets = object.AddComponent<Assets>();
  g_assets->instance = &assets;
  return assets;
}

// Covers a component that was not made through Instance; the newest one created becomes the
// instance.
void Assets::OnCreate() { g_assets->instance = this; }

void Assets::OnDestroy() {
  // At shutdown the run's state may already be gone, and reaching for it here must be avoided.
  if (!g_assets.Exists()) return;
  ClearLoadAssetOps();
  g_assets->assets.Clear();
  // Another component may have taken over as the instance, and its handle must survive the end of
  // this one.
  if (g_assets->instance.Get() == this) g_assets->instance.Reset();
}

const std::string& Assets::AssetRootPath() { return g_assets->assetRootPath; }
void Assets::SetAssetRootPath(std::string path) { g_assets->assetRootPath = std::move(path); }
const std::string& Assets::DynamicAssetRootPath() { return g_assets->dynamicAssetRootPath; }
void Assets::SetDynamicAssetRootPath(std::string path) { g_assets->dynamicAssetRootPath = std::move(path); }
const std::string& Assets::ConfigCodeDynamicAssetRootPath() { return g_assets->configCodeDynamicAssetRootPath; }
void Assets::SetConfigCodeDynamicAssetRootPath(std::string path) { g_assets->configCodeDynamicAssetRootPath = std::move(path); }
const std::string& Assets::DyanmicRandomMapRootPath() { return g_assets->dyanmicRandomMapRootPath; }
void Assets::SetDyanmicRandomMapRootPath(std::string path) { g_assets->dyanmicRandomMapRootPath = std::move(path); }

platform::Task<> Assets::Initialize(bool isCheckCDN, bool isCheckDynamic, bool isCheckDynamicConfigCode,
                                    bool isCheckDynamicRandomMapUnit) {
  // Pending operations and records from before are dropped ahead of the bundle set-up, so that a
  // path loaded afterwards is looked up anew in the manifest.
  Instance();
  ClearLoadAssetOps();
  g_assets->assets.Clear();
  co_await Bundles::InitializeBundles(isCheckCDN, isCheckDynamic, isCheckDynamicConfigCode, isCheckDynamicRandomMapUnit);
}

std::shared_ptr<Asset> Assets::LoadAsset(const std::string& path, HRX::LoadAssetReq* request, bool asyncMode,
                                         bool cacheImmediatelyGet) {
  return LoadAssetT(path, platform::TypeOf<platform::Object>(), request, asyncMode, true, cacheImmediatelyGet);
}

std::shared_ptr<Asset> Assets::LoadAssetT(const std::string& path, const platform::TypeInfo& type,
                                          HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                          bool returnOnCacheHit) {
  // The extension is fixed before the lookup, so the record is filed under the fixed path. Unload
  // by path has to be called with the same fixExt choice to find it.
  auto record = LoadAssetInternal(fixExt ? Helper::FixTextAssetExt(path) : path, type, asyncMode);
  return FinishLoad(std::move(record), request, asyncMode, returnOnCacheHit);
}

std::shared_ptr<Asset> Assets::LoadDynamicAsset(const std::string& path, HRX::LoadAssetReq* request, bool asyncMode,
                                                bool returnOnCacheHit) {
  return LoadDynamicAssetT(path, platform::TypeOf<platform::Object>(), request, asyncMode, true, returnOnCacheHit);
}

std::shared_ptr<Asset> Assets::LoadDynamicAssetT(const std::string& path, const platform::TypeInfo& type,
                                                 HRX::LoadAssetReq* request, bool asyncMode, bool fixExt,
                                                 bool returnOnCacheHit) {
  auto record = LoadDynamicAssetInternal(fixExt ? Helper::FixTextAssetExt(path) : path, type, asyncMode);
  return FinishLoad(std::move(record), request, asyncMode, returnOnCacheHit);
}

bool Assets::Unload(const std::shared_ptr<Asset>& asset) { return asset && asset->Unload(); }

void Assets::Unload(const std::string& path, bool fixExt) {
  if (path.empty()) return;
  auto* held = g_assets->assets.Find(fixExt ? Helper::FixTextAssetExt(path) : path);
  if (!held) return;
  // Unload may dispose the record and erase the table entry that held points into; the copy keeps
  // the record alive until the call returns.
  auto record = *held;
  record->Unload();
}

bool Assets::Exists(const std::string& path, bool fixTextAssetExtension) {
  // Asks the manifest only: nothing is loaded, and true does not promise that the bundle will
  // open.
  return Bundles::GetBundleName(path, fixTextAssetExtension) != nullptr;
}

std::shared_ptr<Asset> Assets::FindAsset(const std::string& path) {
  auto* held = g_assets->assets.Find(path);
  return held ? *held : nullptr;
}

std::size_t Assets::AssetCount() { return g_assets.Exists() ? g_assets->assets.size() : 0; }

std::vector<std::shared_ptr<Asset>> Assets::AllAssets() {
  std::vector<std::shared_ptr<Asset>> out;
  for (const auto& [path, record] : g_assets->assets) out.push_back(record);
  return out;
}

std::size_t Assets::UnusedAssetCount() {
  std::size_t count = 0;
  // Counts records that are still filed although no reference is left on them.
  for (const auto& [path, record] : g_assets->assets) count += record->references < 1 ? 1 : 0;
  return count;
}

// Finished operations stay in the map until their removal time, so this can be true for a while
// after the last load has ended.
bool Assets::IsCurHasLoadCount() { return !g_assets->s_LoadAssetOps.empty(); }

// Disposes the records of a bundle whatever their reference counts, so those who still hold one
// are left with a disposed record and an empty asset.
void Assets::RemoveBundleAssets(const std::string& bundleName) {
  if (!g_assets.Exists()) return;
  auto& state = *g_assets;
  // Paths are gathered first and copied, because disposing a record erases its entry from the
  // table being walked.
  auto* list = HRX::HRXListPool<std::string>::Get();
  for (const auto& [path, record] : state.assets) {
    auto entry = Bundles::GetBundleName(path, true);
    if (entry && entry->bundleName == bundleName) list->push_back(path);
  }
  for (const auto& path : *list) {
    auto* held = state.assets.Find(path);
    // Disposing an earlier record runs the actions waiting for it, and these may have unloaded
    // this one meanwhile.
    if (!held) continue;
    auto record = *held;
    if (!record->disposed) record->Dispose();
    state.assets.Erase(path);
  }
  HRX::HRXListPool<std::string>::Release(list);
}

void Assets::NotifyAssetDisposed(const std::string& path) {
  if (!g_assets.Exists()) return;
  // The entry goes before the waiting actions run, so an action that looks the path up does not
  // get the disposed record.
  g_assets->assets.Erase(path);
  InvalidateLoadAssetOp(path);
}

// Answers the requests still waiting on a disposed record at once, with an empty asset. The
// operation itself stays in the map without a record until UpdateLoadAssetOps removes it.
void Assets::InvalidateLoadAssetOp(const std::string& path) {
  auto* held = g_assets->s_LoadAssetOps.Find(path);
  if (!held) return;
  LoadAssetAsyncOp& op = **held;
  op.asset.reset();
  for (HRX::LoadAssetReq* request : op.onOverActions) {
    request->asset.Reset();
    RunAction(request);
  }
  op.onOverActions.clear();
}

void Assets::AddOnOverAction(const std::shared_ptr<Asset>& asset, HRX::LoadAssetReq* request) {
  auto& state = *g_assets;
  LoadAssetAsyncOp* op = nullptr;
  // Keyed by the record's own path, the one Dispose passes to NotifyAssetDisposed, so that
  // invalidation finds the operation. Several requests for one path share it.
  if (auto* held = state.s_LoadAssetOps.Find(asset->assetPath)) {
    op = *held;
  } else {
    op = state.TakeOp();
    op->id = asset->assetPath;
    op->asset = asset;
    state.s_LoadAssetOps.Set(asset->assetPath, op);
  }
  // Null requests are left out here, which lets the loops over onOverActions use the pointers
  // unchecked.
  if (request) op->onOverActions.push_back(request);
  // Each new request pushes the removal time back, so an operation in steady use is not returned
  // and taken again for every load.
  op->scheduleRemoveTime = platform::WrappingAdd(TickCount(), k_AsyncOpReleaseDelayMillis);
}

void Assets::InvokeLoadAssetOpCallbacks(LoadAssetAsyncOp& op) {
  for (HRX::LoadAssetReq* request : op.onOverActions) {
    request->asset = op.asset ? op.asset->asset : platform::Handle<platform::Object>();
    // The delayed call carries only the request, so the operation can go back to the pool straight
    // after this loop. The request must stay alive until its action has run.
    HRX::CoroutineMgr::DelayCall<HRX::LoadAssetReq*>([](HRX::LoadAssetReq* r) { RunAction(r); }, request);
  }
  // The operation may stay in the map after this; emptying the list keeps each request from being
  // answered again on the next pass.
  op.onOverActions.clear();
}

// Waiting requests are dropped without their actions being run.
void Assets::ClearLoadAssetOps() {
  if (!g_assets.Exists()) return;
  auto& state = *g_assets;
  for (auto& [path, op] : state.s_LoadAssetOps) state.ReleaseOp(op);
  state.s_LoadAssetOps.Clear();
}

void Assets::UpdateLoadAssetOps() {
  auto& state = *g_assets;
  if (state.s_LoadAssetOps.empty()) return;
  auto* list = HRX::HRXListPool<LoadAssetAsyncOp*>::Get();
  auto& done = *list;
  for (auto it = state.s_LoadAssetOps.begin(); it != state.s_LoadAssetOps.end(); ++it) {
    LoadAssetAsyncOp* op = it->second;
    // Left behind by InvalidateLoadAssetOp. The erase uses up the iterator, so the walk ends here:
    // one such operation goes per call, and those after it are looked at on the next one.
    if (!op->asset) {
      state.s_LoadAssetOps.Erase(it);
      state.ReleaseOp(op);
      break;
    }
    // This poll is what advances an asynchronous record.
    if (!op->asset->isDone()) continue;
    done.push_back(op);
  }
  const std::int32_t now = TickCount();
  // Finished operations are handled after the walk because this step erases from the map.
  for (LoadAssetAsyncOp* op : done) {
    InvokeLoadAssetOpCallbacks(*op);
    // The wrapping difference stays right across the overflow of the tick count: for a removal
    // time of 2147483640 and a now of -2147483640 it is 16, so the time has passed.
    if (platform::WrappingSub(now, op->scheduleRemoveTime) > 0) {
      state.s_LoadAssetOps.Erase(op->id);
      state.ReleaseOp(op);
    }
  }
  HRX::HRXListPool<LoadAssetAsyncOp*>::Release(list);
}

void Assets::UpdateAssets() {
  auto& state = *g_assets;
  // A delay that runs out may dispose its record, which leaves the table: walk a copy.
  auto* list = HRX::HRXListPool<std::shared_ptr<Asset>>::Get();
  for (const auto& [path, record] : state.assets) {
    // Records without a running delay have nothing to update and are not copied.
    if (!record->delayUnloadTime.empty()) list->push_back(record);
  }
  for (const auto& record : *list) record->Update();
  HRX::HRXListPool<std::shared_ptr<Asset>>::Release(list);
}

// Includes finished operations that are waiting for their removal time.
std::size_t Assets::LoadAssetOpCount() { return g_assets->s_LoadAssetOps.size(); }

// Handles both the bundle system's own text asset and the platform's; any other object raises a
// FormatError that names it. GetText follows the same rule.
platform::Bytes TextAssetHelper::GetBytes(const platform::Object& textAsset) {
  if (auto* own = dynamic_cast<const ABTextAsset*>(&textAsset)) return own->ABBytes;
  if (auto* text = dynamic_cast<const platform::TextAsset*>(&textAsset)) return text->bytes;
  throw platform::FormatError(textAsset.Name() + " is not a text asset");
}

std::string TextAssetHelper::GetText(const platform::Object& textAsset) {
  if (auto* own = dynamic_cast<const ABTextAsset*>(&textAsset)) return own->ABText;
  if (auto* text = dynamic_cast<const platform::TextAsset*>(&textAsset)) return text->Text();
  throw platform::FormatError(textAsset.Name() + " is not a text asset");
}

}  // namespace AB
