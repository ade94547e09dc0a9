/*
 * Keeps the merged manifest and the table of open loaders in one shared state, g_bundles. A
 * manifest is unpacked and parsed into msData and then, apart from the built-in one, merged over
 * what had been gathered before; the built-in manifest has to come first because it replaces
 * msData outright. Lookups and the change list read the merged result, and a bundle's location
 * there picks the kind of loader created for it. A load counts one user on the loader, and Update
 * later disposes loaders that are done and have no users.
 */
#include "boot/ab/bundles.h"

#include <set>

#include "boot/ab/assets.h"
#include "boot/ab/helper.h"
#include "framework/pools/object_pools.h"
#include "framework/routines/coroutine_mgr.h"
#include "identity/app_info/app_info.h"
#include "identity/entrance/entrance.h"
#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/core/lz4_frame.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"

namespace AB {

namespace {

constexpr double kManifestTimeoutSeconds = 15;

struct BundlesState {
  // Starts empty rather than null, and later assignments install a parsed manifest or the target
  // of a merge, so the lookups use it without a check.
  std::shared_ptr<BundleDatas> msData = std::make_shared<BundleDatas>();
  bool isDynamicBundleInitialized = false;
  platform::OrderedMap<std::string, std::shared_ptr<Bundle>> bundles;
  IgnoreCaseSet s_CyclicDependsLoadedBundleName;
};

platform::RunLocal<BundlesState> g_bundles;

void SetLocation(BundleDatas& manifest, BundleLocationEnum location) {
  for (auto& [name, data] : manifest.Datas) data->bundleLocation = location;
}

template <typename Map>
void MergeDictionaryByKey(const Map& from, Map& to) {
  for (const auto& [key, value] : from) to.Set(key, value);
}

// The path is taken by value so that it lives in the routine's frame across the wait.
platform::Task<> PullAndMergeNamed(std::string manifestPath, BundleLocationEnum location) {
  co_await Bundles::PullAndMergeBundleManifest(std::move(manifestPath), location);
}

}  // namespace

// The value of flag_debug is itself the file name, so a changed value points to another file and
// the manifest saved under the former value is not taken up.
std::optional<std::string> ConfigCodeManifestFile() {
  const auto flag = HRX::Entrance::GetEntranceInfo("flag_debug").value_or("");
  if (flag.empty()) return std::nullopt;
  if (!platform::IsPlainFileName(flag)) {
    platform::Console::Warning("The configuration-and-code version \"" + flag +
                               "\" is not a plain file name; its manifest is not cached");
    return std::nullopt;
  }
  return (platform::Paths::PersistentData() / flag).string();
}

std::shared_ptr<BundleDatas> Bundles::msData() { return g_bundles->msData; }
bool Bundles::IsDynamicBundleInitialized() { return g_bundles->isDynamicBundleInitialized; }
void Bundles::SetIsDynamicBundleInitialized(bool value) { g_bundles->isDynamicBundleInitialized = value; }

platform::Task<> Bundles::InitializeBundles(bool isCheckCDN, bool isCheckDynamic, bool isCheckDynamicConfigCode,
                                            bool isCheckDynamicRandomMapUnit) {
  co_await InitializeLocalBundleManifest();
  if (isCheckCDN && Assets::AssetRootPath() != "/") {
    co_await PullAndMergeBundleManifest(Helper::GetRemoteBundleManifestPath(), BundleLocationEnum::REMOTE_CDN);
  }
  // A saved copy spares the pull: the server is asked only when the local file has no usable name,
  // is absent or cannot be read.
  if (isCheckDynamicConfigCode &&
      !ReadLocalConfigCodeDynamicAndMergeBundleManifest(BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC)) {
    co_await PullAndMergeBundleManifest(Helper::GetConfigCodeDynamicBundleManifestPath(),
                                        BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC);
  }
  if (isCheckDynamicRandomMapUnit) co_await MergeDynamicRandomMapBundleManifest();
  // Started, not awaited: this routine ends before the dynamic manifest is in.
  // MergeDynamicBundleManifest sets the initialized flag only after its merge, so a failed pull
  // leaves the flag as it was.
  if (isCheckDynamic) HRX::CoroutineMgr::StartCoroutine(MergeDynamicBundleManifest(), "MergeDynamicBundleManifest");
}

platform::Task<> Bundles::InitializeLocalBundleManifest() {
  auto request = platform::WebRequest::Get(Helper::GetInternalPath(std::string(Helper::kAssetBundles) + "_size"));
  co_await request;
  // Without a built-in manifest msData stays as it was, and start-up goes on to the later
  // manifests.
  if (!request->Succeeded()) co_return;
  if (!ParseBundleManifest(request->Body())) throw platform::FormatError("The built-in bundle manifest cannot be read");
  SetLocation(*g_bundles->msData, BundleLocationEnum::IN_PACK);
}

platform::Task<> Bundles::PullAndMergeBundleManifest(std::string manifestPath, BundleLocationEnum defaultBundleLocation) {
  auto request = platform::WebRequest::Get(manifestPath, kManifestTimeoutSeconds, platform::kStalledDownloadSeconds);
  co_await request;
  if (!request->Succeeded()) {
    platform::Console::Error("Bundle manifest " + manifestPath + ": " + request->ErrorText());
    throw platform::WebRequestError(manifestPath + ": " + request->ErrorText(), request->Status());
  }
  // Taken after the wait, so merges that other routines finished meanwhile are included. From here
  // to the merge nothing suspends, so no other routine sees the unmerged manifest that
  // ParseBundleManifest puts into msData.
  auto accumulated = g_bundles->msData;
  if (!ParseBundleManifest(request->Body())) {
    platform::Console::Error("Bundle manifest " + manifestPath + " is damaged");
    throw platform::FormatError("The bundle manifest " + manifestPath + " cannot be read");
  }
  MergeBundleManifest(accumulated, defaultBundleLocation);
  // Saved only after parsing and merging, so a body that cannot be read is not kept for the next
  // start.
  if (defaultBundleLocation == BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC) {
    SaveConfigCodeDynamicBundleManifest(request->Body());
  }
}

platform::Task<> Bundles::MergeDynamicBundleManifest() {
  co_await platform::NextFrame();
  co_await PullAndMergeBundleManifest(Helper::GetDynamicBundleManifestPath(), BundleLocationEnum::REMOTE_DYNAMIC);
  g_bundles->isDynamicBundleInitialized = true;
}

platform::Task<> Bundles::MergeDynamicRandomMapBundleManifest() {
  co_await PullAndMergeNamed(Helper::GetDynamicRandomMapManifestPath(), BundleLocationEnum::REMOTE_RANDOM_MAP_DYNAMIC);
}

// The later manifest wins, with one exception: a bundle whose built-in copy has the same hash
// keeps its IN_PACK record and is still opened from the app package. With hash A in the package, a
// server record of hash A is skipped, while one of hash B replaces it and gets
// defaultBundleLocation. Bundles known only to data stay. data is changed in place, so other
// holders of it see the merge.
void Bundles::MergeBundleManifest(std::shared_ptr<BundleDatas> data, BundleLocationEnum defaultBundleLocation) {
  auto& fresh = *g_bundles->msData;
  if (!data) data = std::make_shared<BundleDatas>();
  if (data.get() != &fresh) {
    for (auto& [name, record] : fresh.Datas) {
      std::shared_ptr<BundleData>* held = data->Datas.Find(name);
      // Hash texts are canonical (read and written through the hash value), so equal texts are equal hashes.
      if (held && (*held)->bundleLocation == BundleLocationEnum::IN_PACK && (*held)->bundleHash == record->bundleHash) {
        continue;
      }
      record->bundleLocation = defaultBundleLocation;
      if (held) {
        *held = record;
      } else {
        data->Datas.Set(name, record);
      }
    }
    // Asset paths are taken over even where the bundle record was skipped, so a path follows the
    // newest manifest that lists it.
    MergeDictionaryByKey(fresh.Names, data->Names);
    MergeDictionaryByKey(fresh.AtlasNames, data->AtlasNames);
  }
  g_bundles->msData = std::move(data);
}

bool Bundles::ParseBundleManifest(std::span<const std::uint8_t> bytes) {
  auto raw = platform::Lz4Unpack(bytes);
  if (!raw) {
    platform::Console::Error("A bundle manifest does not unpack (damaged length or block)");
    return false;
  }
  auto manifest = BundleDatas::Deserialize(*raw);
  if (!manifest) {
    platform::Console::Error("A bundle manifest's records cannot be read");
    return false;
  }
  // Assigned only after both steps have succeeded, which lets callers rely on the old msData after
  // a false.
  g_bundles->msData = std::move(manifest);
  return true;
}

bool Bundles::ReadLocalConfigCodeDynamicAndMergeBundleManifest(BundleLocationEnum defaultBundleLocation) {
  const auto file = ConfigCodeManifestFile();
  if (!file) return false;
  auto bytes = platform::ReadFileBytes(*file);
  if (!bytes) return false;
  auto accumulated = g_bundles->msData;
  if (!ParseBundleManifest(*bytes)) {
    g_bundles->msData = accumulated;
    return false;
  }
  MergeBundleManifest(accumulated, defaultBundleLocation);
  return true;
}

// Stores the body still packed, because the local read hands the file to ParseBundleManifest,
// which unpacks it.
void Bundles::SaveConfigCodeDynamicBundleManifest(std::span<const std::uint8_t> bytes) {
  const auto file = ConfigCodeManifestFile();
  if (!file) return;
  // Written beside the file and renamed, so a failed write leaves no partial file.
  if (!platform::WriteFileAtomic(*file, bytes)) platform::Console::Error("The config and code manifest cannot be saved to " + *file);
}

platform::Hash128 Bundles::GetHash128(const std::string& bundleName) {
  const auto* data = g_bundles->msData->Datas.Find(bundleName);
  return data ? (*data)->bundleHash128() : platform::Hash128{};
}

// The pointer leads into the shared record, so use it or copy it before a merge can replace that
// record.
const std::vector<std::string>* Bundles::GetBundleDependencies(const std::string& bundleName) {
  const auto* data = g_bundles->msData->Datas.Find(bundleName);
  return data ? &(*data)->bundleDependencies : nullptr;
}

BundleLocationEnum Bundles::GetBundleLocation(const std::string& bundleName) {
  const auto* data = g_bundles->msData->Datas.Find(bundleName);
  return data ? (*data)->bundleLocation : BundleLocationEnum::NONE;
}

bool Bundles::IsInternal(const std::string& bundleName) {
  return GetBundleLocation(bundleName) == BundleLocationEnum::IN_PACK;
}

std::shared_ptr<BundleName> Bundles::GetBundleName(const std::string& assetPath, bool fix) {
  const auto* entry = g_bundles->msData->Names.Find(fix ? Helper::FixTextAssetExt(assetPath) : assetPath);
  return entry ? *entry : nullptr;
}

std::optional<std::string> Bundles::GetAtlasPath(const std::string& atlasName) {
  const auto* path = g_bundles->msData->AtlasNames.Find(atlasName);
  return path ? std::optional<std::string>(*path) : std::nullopt;
}

// Lists the bundles outside the package whose present hash is not in the download cache. Each call
// asks the cache anew, which is how UpgradeChangedBundles finds what its first pass left missing.
platform::OrderedMap<std::string, std::shared_ptr<BundleData>> Bundles::GetChangedList() {
  platform::OrderedMap<std::string, std::shared_ptr<BundleData>> changed;
  std::int64_t total = 0;
  for (const auto& [name, data] : g_bundles->msData->Datas) {
    if (data->bundleLocation == BundleLocationEnum::IN_PACK) continue;
    if (platform::DownloadCache::IsCached(data->bundleName, data->bundleHash)) continue;
    changed.Set(data->bundleName, data);
    total += data->bundleSize;
  }
  const auto env = HRX::AppInfo::Env();
  if (env == std::optional<std::string>("dev") || env == std::optional<std::string>("beta")) {
    std::string details;
    for (const auto& [key, data] : changed) {
      details += platform::Format("Key = {0} , bundleName = {1}, bundleSize = {2}\n", key, data->bundleName, data->bundleSize);
    }
    platform::Console::Info(platform::Format("[Bundles] GetChangedList Count = {0}, totalSize = {1} , Details : \n{2}",
                                             changed.size(), total, details));
  }
  return changed;
}

std::int64_t Bundles::GetChangedBundleSize() {
  std::int64_t total = 0;
  for (const auto& [name, data] : GetChangedList()) total += data->bundleSize;
  return total;
}

// ---- loaders ----

std::shared_ptr<Bundle> Bundles::Load(const std::string& bundleName, bool isRoot) {
  return LoadInternal(bundleName, false, isRoot);
}

std::shared_ptr<Bundle> Bundles::LoadAsync(const std::string& bundleName, bool isRoot) {
  return LoadInternal(bundleName, true, isRoot);
}

std::shared_ptr<Bundle> Bundles::LoadDynamicBundle(const std::string& bundleName, bool async, bool isRoot) {
  return LoadInternal(bundleName, async, isRoot);
}

std::shared_ptr<Bundle> Bundles::LoadInternal(const std::string& bundleName, bool async, bool isRoot) {
  auto& state = *g_bundles;
  if (isRoot) state.s_CyclicDependsLoadedBundleName.clear();
  // Marked before the loader is created, because its Initialize may load dependencies: with A
  // needing B and B needing A, the load of B finds A here and does not open it again.
  state.s_CyclicDependsLoadedBundleName.insert(bundleName);
  auto bundle = CreateBundleLoader(bundleName, async);
  // Counts on a new and on an existing loader alike, so each successful load needs its own Unload.
  if (bundle) bundle->Load();
  return bundle;
}

std::shared_ptr<Bundle> Bundles::CreateBundleLoader(const std::string& bundleName, bool async) {
  auto& state = *g_bundles;
  // One loader per name: its kind stays the one the first load chose, whatever async says now, so
  // a synchronous load may receive an asynchronous loader that is not done yet.
  if (auto* existing = state.bundles.Find(bundleName)) return *existing;
  std::shared_ptr<Bundle> bundle;
  switch (GetBundleLocation(bundleName)) {
    case BundleLocationEnum::REMOTE_DYNAMIC:
    case BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC:
    case BundleLocationEnum::REMOTE_RANDOM_MAP_DYNAMIC:
      bundle = async ? std::make_shared<BundleDynamicAsync>() : std::make_shared<BundleDynamic>();
      break;
    case BundleLocationEnum::REMOTE_CDN:
      bundle = async ? std::make_shared<BundleAsync>() : std::make_shared<Bundle>();
      break;
    case BundleLocationEnum::IN_PACK:
      bundle = async ? std::shared_ptr<Bundle>(std::make_shared<BundleInternalAsync>())
                     : std::shared_ptr<Bundle>(std::make_shared<BundleInternal>());
      break;
    case BundleLocationEnum::NONE:
      // A name the manifest lacks has location NONE; the null passes through LoadInternal to its
      // caller uncounted.
      return nullptr;
  }
  bundle->name = bundleName;
  // Takes no arguments, so the name has to be set before it. The loader is registered only
  // afterwards, and one whose Initialize throws leaves no entry behind.
  bundle->Initialize();
  state.bundles.Set(bundleName, bundle);
  return bundle;
}

bool Bundles::IsCyclicDependsLoaded(const std::string& bundleName) {
  return g_bundles->s_CyclicDependsLoadedBundleName.contains(bundleName);
}

const IgnoreCaseSet& Bundles::s_CyclicDependsLoadedBundleName() { return g_bundles->s_CyclicDependsLoadedBundleName; }

void Bundles::Update() {
  auto& state = *g_bundles;
  auto* unused = HRX::HRXListPool<std::string>::Get();
  // Names are gathered first because the disposals erase from the map that is walked here.
  for (const auto& [name, bundle] : state.bundles) {
    // isDone has to come first: asking is what advances an asynchronous loader, so those still in
    // use must be asked too.
    if (bundle->isDone() && bundle->references < 1) unused->push_back(name);
  }
  // The nested sweeps of the disposals below take lists of their own from the pool.
  for (const auto& name : *unused) {
    auto* held = state.bundles.Find(name);
    // A nested sweep may already have disposed this one.
    if (!held) continue;
    // The copy keeps the loader alive past the erase, and the erase comes before Dispose so that a
    // nested sweep cannot find the same loader and dispose it again.
    auto bundle = *held;
    state.bundles.Erase(name);
    bundle->Dispose();
  }
  HRX::HRXListPool<std::string>::Release(unused);
}

std::shared_ptr<Bundle> Bundles::Find(const std::string& bundleName) {
  auto* held = g_bundles->bundles.Find(bundleName);
  return held ? *held : nullptr;
}

std::size_t Bundles::LoaderCount() { return g_bundles->bundles.size(); }

}  // namespace AB
