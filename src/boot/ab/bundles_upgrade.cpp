/*
 * Brings changed bundles into the download cache with a limited number of downloads at once.
 * UpgradeChangedBundles works through the change list and then through what is still missing.
 * Within a pass, UpgradeBundles starts one routine per bundle as slots come free, and
 * OnUpgradeEnded gives the slot back and reports the bytes. Both work on one UpgradeRun, on the
 * main thread, so its slot count needs no lock.
 */
#include <filesystem>

#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/resources.h"
#include "platform/core/console.h"
#include "platform/io/files.h"

namespace AB {

namespace {

// One run of UpgradeBundles, shared by its list routine and the handlers of the downloads it starts.
struct UpgradeRun {
  std::int32_t count = 0;  // free download slots
  std::int64_t allsize = 0;
  platform::OrderedMap<std::string, float> nbundles;  // bytes counted as done per bundle
  float cursize = 0;
  Bundles::BundleList list;
  Bundles::DealCallback dealcb;
};

// Stores this bundle's share and sums all shares anew, so a second report of one bundle replaces
// its first. With bundles of 100 and 300 bytes, the smaller ending first, the callback gets (100,
// 400) and then (400, 400).
void OnUpgradeEnded(UpgradeRun& run, const std::string& bundleName, float progress, bool finished) {
  if (finished) ++run.count;
  const auto* data = run.list.Find(bundleName);
  const float size = data ? static_cast<float>((*data)->bundleSize) : 0.0f;
  run.nbundles.Set(bundleName, (progress > 0 ? progress : 0) * size);
  run.cursize = 0;
  for (const auto& [name, done] : run.nbundles) run.cursize += done;
  if (run.dealcb) run.dealcb(run.cursize, static_cast<float>(run.allsize));
}

std::int32_t DownloadSlots() {
  const bool small = platform::Resources::Exists("small");
  std::error_code ec;
  const bool sizePacket = std::filesystem::exists(platform::Paths::PersistentData() / "sizePacket.txt", ec);
  // The condition groups as (!small || sizePacket), so the lower count applies only with the small
  // resource present and sizePacket.txt absent. A file check that fails counts as absent.
  return !small || sizePacket ? Bundles::kFullDownloadSlots : Bundles::kSmallPackageDownloadSlots;
}

}  // namespace

std::string Bundles::GetDownloadPath(const std::string& bundleName) {
  switch (GetBundleLocation(bundleName)) {
    case BundleLocationEnum::REMOTE_RANDOM_MAP_DYNAMIC:
      return Helper::GetRandomMapABDataPath(bundleName);
    case BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC:
      return Helper::GetConfigCodeDynamicABDataPath(bundleName);
    default:
      // The bundles of the main manifest lie in the folder of the dynamic manifest too.
      return Helper::GetDynamicABDataPath(bundleName);
  }
}

platform::Task<> Bundles::UpgradeChangedBundles(DealCallback dealcb, OverCallback overcb) {
  const std::int32_t slots = DownloadSlots();
  co_await UpgradeBundles(GetChangedList(), dealcb, slots);
  co_await platform::NextFrame();
  BundleList missing = GetChangedList();
  // The callback starts over for this pass, its total covering just the bundles still missing.
  if (!missing.empty()) co_await UpgradeBundles(std::move(missing), dealcb, slots);
  if (overcb) overcb();
}

// Mx must be at least 1, or a non-empty list waits for ever. With Mx 4 and ten bundles, four
// start, the fifth waits for a slot, and the routine ends when all four slots are back.
platform::Task<> Bundles::UpgradeBundles(BundleList bundlesToUpgrade, DealCallback dealcb, std::int32_t Mx) {
  auto run = std::make_shared<UpgradeRun>();
  run->list = std::move(bundlesToUpgrade);
  run->dealcb = std::move(dealcb);
  run->count = Mx;
  for (const auto& [name, data] : run->list) run->allsize += data->bundleSize;
  std::vector<std::pair<std::string, platform::Hash128>> order;
  for (const auto& [name, data] : run->list) order.emplace_back(name, data->bundleHash128());
  for (auto& [name, hash] : order) {
    while (run->count < 1) co_await platform::NextFrame();
    // Taken before the start, so the count is right however soon the download ends.
    --run->count;
    // The handler holds the run, so the downloads may end after this routine has gone.
    UpgradeHandler handler = [run](const std::string& bundle, float progress, bool finished) {
      OnUpgradeEnded(*run, bundle, progress, finished);
    };
    HRX::CoroutineMgr::StartCoroutine(UpgradeBundle(name, hash, std::move(handler)), "UpgradeBundle:" + name);
  }
  while (run->count != Mx) co_await platform::NextFrame();
}

platform::Task<> Bundles::UpgradeBundle(std::string bundleName, platform::Hash128 bundleHash, UpgradeHandler handle) {
  const std::string address = GetDownloadPath(bundleName);
  auto request = platform::ArchiveWebRequest::Get(address, bundleHash);
  co_await request;
  if (!request->Succeeded()) {
    platform::Console::Error("BundlesDownload->" + address + ":" + request->ErrorText());
    request->Dispose();
    request = platform::ArchiveWebRequest::Get(address, bundleHash);
    co_await request;
  }
  // Has to come before Dispose, as the bytes are read from the request.
  if (request->Succeeded()) PreprocessSpecialBundle(bundleName, *request);
  request->Dispose();
  // A bundle that failed twice is reported the same way, so its slot returns and its size counts
  // as done; the next change list still names it if the cache lacks it.
  if (handle) handle(bundleName, 1, true);
}

void Bundles::PreprocessSpecialBundle(const std::string& bundleName, const platform::ArchiveWebRequest& request) {
  if (bundleName.find(Helper::LogoLoadingPrefabName) == std::string::npos) return;
  const platform::Bytes bytes = request.ArchiveBytes();
  if (bytes.empty()) return;
  // Beside the file and renamed over it: the screen never opens a half-written copy.
  const auto file = platform::Paths::PersistentData() / std::string(Helper::LogoLoadingPrefabName);
  if (!platform::WriteFileAtomic(file, bytes)) platform::Console::Error("The loading screen's bundle cannot be copied to " + file.string());
}

}  // namespace AB
