// Opening 200 MB of bundles from the download cache: read through the cache's check (size and content hash against
// the record made when each was stored) against opening the same cached files without any check, in real time, what
// a frame waits for. Twice: with the files in the system's page cache (the check's worst case: reading is a copy in
// memory, and the hash adds to it) and with their pages dropped before each pass (a first open after the files have
// left memory; there the check's reading in pieces also lets the system read ahead, so that figure says more about
// reading than about the check).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/assets/download_cache.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "support/ratios.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 20;
constexpr std::size_t kBundleBytes = 10 * 1000 * 1000;  // 200 MB in all

// The bundles in a download cache of their own, for the whole program.
struct CachedBundles {
  fs::path folder;
  std::vector<std::pair<std::string, platform::Hash128>> bundles;

  CachedBundles() {
    folder = fs::temp_directory_path() / ("hrx-cache-bench-" + std::to_string(getpid()));
    Use();
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kBundles; ++i) {
      const std::string name = "bulk_" + std::to_string(i) + ".ab";
      platform::ArchiveWriter writer(name);
      auto& text = platform::AssetStore::Make<platform::TextAsset>("Bulk/" + name + ".bytes");
      text.bytes.resize(kBundleBytes);
      for (std::size_t b = 0; b < kBundleBytes; ++b) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        text.bytes[b] = static_cast<std::uint8_t>(x);
      }
      writer.Add(text);
      const platform::Bytes bytes = writer.Finish();
      platform::AssetStore::Release(&text);
      const auto hash = platform::Hash128::Of(bytes);
      platform::DownloadCache::Store(name, hash, bytes);
      bundles.emplace_back(name, hash);
    }
    platform::AssetStore::FreeReleased();
  }
  ~CachedBundles() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Use() const { platform::Paths::SetPersistentData(folder); }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& [name, hash] : bundles)
      files.push_back(platform::DownloadCache::Folder() / name / hash.ToString());
    return files;
  }
  // Drops the files' pages from the system's page cache (they are clean, so nothing is lost).
  void Evict() const {
    for (const auto& file : Files()) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      ::close(fd);
    }
  }
};

CachedBundles& Bundles() {
  static CachedBundles bundles;
  return bundles;
}

// One pass over every bundle; false when one did not open.
bool OpenChecked(const CachedBundles& cached) {
  for (const auto& [name, hash] : cached.bundles) {
    auto bytes = platform::DownloadCache::Read(name, hash);
    auto archive = bytes ? platform::AssetArchive::OpenMemory(std::move(*bytes), name) : nullptr;
    if (!archive) return false;
    archive->Unload(true);
  }
  return true;
}

bool OpenUnchecked(const CachedBundles& cached) {
  for (const auto& file : cached.Files()) {
    auto archive = platform::AssetArchive::OpenFile(file);
    if (!archive) return false;
    archive->Unload(true);
  }
  return true;
}

// state.range(0): 1 when the files' pages are dropped before each pass. One pass before the timing warms the
// allocator and (without dropping) the page cache.
template <bool (*Open)(const CachedBundles&)>
void BM_OpenCachedBundles(benchmark::State& state) {
  const CachedBundles& cached = Bundles();
  cached.Use();
  if (!Open(cached)) {
    state.SkipWithError("a cached bundle did not open");
    return;
  }
  for (auto _ : state) {
    if (state.range(0) != 0) {
      state.PauseTiming();
      cached.Evict();
      state.ResumeTiming();
    }
    if (!Open(cached)) {
      state.SkipWithError("a cached bundle did not open");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kBundles * kBundleBytes);
}
void BM_OpenCachedBundlesChecked(benchmark::State& state) { BM_OpenCachedBundles<&OpenChecked>(state); }
void BM_OpenCachedBundlesUnchecked(benchmark::State& state) { BM_OpenCachedBundles<&OpenUnchecked>(state); }
BENCHMARK(BM_OpenCachedBundlesChecked)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_OpenCachedBundlesUnchecked)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The in-memory pair again, the two passes alternating within each iteration (in turn first), so that both meet the
// same state of a busy machine; the counter is the ratio of their sums.
void BM_OpenCachedBundlesAlternating(benchmark::State& state) {
  const CachedBundles& cached = Bundles();
  cached.Use();
  if (!OpenChecked(cached) || !OpenUnchecked(cached)) {
    state.SkipWithError("a cached bundle did not open");
    return;
  }
  std::int64_t checkedNanos = 0;
  std::int64_t uncheckedNanos = 0;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool checked = (turn == 0) == (pairs % 2 == 0);
      platform::Stopwatch watch;
      if (!(checked ? OpenChecked(cached) : OpenUnchecked(cached))) {
        state.SkipWithError("a cached bundle did not open");
        return;
      }
      (checked ? checkedNanos : uncheckedNanos) += watch.ElapsedNanos();
    }
    ++pairs;
  }
  state.counters["checked_ms"] = double(checkedNanos) * 1e-6 / double(pairs);
  state.counters["unchecked_ms"] = double(uncheckedNanos) * 1e-6 / double(pairs);
  state.counters["ratio"] = double(checkedNanos) / double(uncheckedNanos);
}
BENCHMARK(BM_OpenCachedBundlesAlternating)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpenCachedBundlesChecked)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OpenCachedBundlesUnchecked)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  hrx::bench::CounterRatio("200 MB of cached bundles in memory, opened with / without the check (alternating passes)",
                           "BM_OpenCachedBundlesAlternating", hrx::bench::AtMost(1.2));
  hrx::bench::TimeRatio("200 MB of cached bundles read anew, opened with / without the check",
                        "BM_OpenCachedBundlesChecked/1", "BM_OpenCachedBundlesUnchecked/1", hrx::bench::AtMost(1.2));
  return true;
}();

}  // namespace
