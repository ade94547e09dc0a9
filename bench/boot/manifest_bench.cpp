// Merging a built-in and a downloaded manifest of 20,000 bundles each and listing the changed ones, against one
// hash-map insert per entry of the two manifests (40,000 inserts).
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "boot/ab/bundles.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/files.h"
#include "support/ratios.h"

namespace {

// Builds two synthetic manifests that share names and sizes but differ in half their hashes, then
// times a merge with change listing against plain map filling. Both benchmarks start from the same
// Fixture, whose records stay untouched because the merge side works on deep copies made while the
// clock is paused. The process-wide bundle state is reset before each merge, so no pass sees the
// result of the one before.
constexpr int kBundles = 20000;

// The hash covers the two low bytes of i plus a mark, which is salt for odd i and 0 for even i.
// With salts 0 and 1, bundle 300 hashes {44, 1, 0} in both manifests, while bundle 301 hashes {45,
// 1, 0} in one and {45, 1, 1} in the other.
std::shared_ptr<AB::BundleDatas> MakeManifest(int salt, AB::BundleLocationEnum location) {
  auto manifest = std::make_shared<AB::BundleDatas>();
  for (int i = 0; i < kBundles; ++i) {
    auto data = std::make_shared<AB::BundleData>();
    data->bundleName = platform::Format("bundle_{0}.ab", i);
    // Every other downloaded bundle changed.
    const std::uint8_t mark[] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                 static_cast<std::uint8_t>(i % 2 ? salt : 0)};
    data->setBundleHash128(platform::Hash128::Of(mark));
    data->bundleSize = 1000 + i;
    data->bundleLocation = location;
    manifest->Datas.Set(data->bundleName, data);
  }
  return manifest;
}

struct Fixture {
  Fixture() {
    platform::Paths::SetPersistentData(std::filesystem::temp_directory_path() / "hrx-manifest-bench");
    builtIn = MakeManifest(0, AB::BundleLocationEnum::IN_PACK);
    downloaded = MakeManifest(1, AB::BundleLocationEnum::NONE);
  }
  std::shared_ptr<AB::BundleDatas> builtIn;
  std::shared_ptr<AB::BundleDatas> downloaded;
};

// Clones each BundleData too, since copying only the pointers would let a merge write into the
// fixture's records.
std::shared_ptr<AB::BundleDatas> Copy(const AB::BundleDatas& from) {
  auto copy = std::make_shared<AB::BundleDatas>();
  for (const auto& [name, data] : from.Datas) copy->Datas.Set(name, std::make_shared<AB::BundleData>(*data));
  return copy;
}

void BM_MergeAndChangeList(benchmark::State& state) {
  Fixture f;
  // Overwritten by each pass, so the counter reports the last pass's count and not a sum.
  std::size_t changed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh layer whose msData is the downloaded manifest, as a pull leaves it before the merge.
    platform::EndRun();
    platform::Paths::SetPersistentData(std::filesystem::temp_directory_path() / "hrx-manifest-bench");
    auto accumulated = Copy(*f.builtIn);
    AB::Bundles::MergeBundleManifest(Copy(*f.downloaded), AB::BundleLocationEnum::NONE);  // merges the empty one
    state.ResumeTiming();
    AB::Bundles::MergeBundleManifest(accumulated, AB::BundleLocationEnum::REMOTE_CDN);
    changed = AB::Bundles::GetChangedList().size();
    benchmark::DoNotOptimize(changed);
  }
  state.counters["changed"] = static_cast<double>(changed);
  platform::EndRun();
}
BENCHMARK(BM_MergeAndChangeList)->Unit(benchmark::kMillisecond);

void BM_HashMapInsertPerEntry(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // Neither map reserves space, so rehashing is timed, as is freeing the nodes at the end of the
    // body. The values share the fixture's records.
    std::unordered_map<std::string, std::shared_ptr<AB::BundleData>> builtIn;
    std::unordered_map<std::string, std::shared_ptr<AB::BundleData>> downloaded;
    for (const auto& [name, data] : f.builtIn->Datas) builtIn.emplace(name, data);
    for (const auto& [name, data] : f.downloaded->Datas) downloaded.emplace(name, data);
    benchmark::DoNotOptimize(builtIn.size() + downloaded.size());
  }
  platform::EndRun();
}
BENCHMARK(BM_HashMapInsertPerEntry)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool g_ratio =
    hrx::bench::TimeRatio("merge 2 x 20,000 bundles and list changes / 40,000 map inserts", "BM_MergeAndChangeList",
                          "BM_HashMapInsertPerEntry", hrx::bench::AtMost(3.0), hrx::bench::TimeOf::kCpu);

}  // namespace
