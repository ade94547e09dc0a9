// Downloading 200 MB of bundles from the local content server: the bundle update (downloads on the web thread, each
// checked against its hash and stored in the download cache, driven by the frame loop) against libcurl alone
// fetching the same files over the same loopback into memory, six at a time as the update does. The two alternate
// within one run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "framework/routines/coroutine_mgr.h"
#include "platform/assets/archive.h"
#include "platform/assets/asset.h"
#include "platform/assets/download_cache.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/lz4_frame.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "support/ratios.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 20;
constexpr std::size_t kBundleBytes = 10 * 1000 * 1000;  // 200 MB in all
constexpr int kParallel = 6;

// The content on disk and the content server over it, for the whole program.
struct Content {
  fs::path folder;
  pid_t server = -1;
  int port = 0;
  std::vector<std::string> names;
  std::int64_t totalBytes = 0;  // of the bundles as served
  platform::Bytes manifest;

  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port) + "/dynamic/android/1/"; }
  std::string Url(const std::string& name) const { return Root() + "DynamicLoadAssetBundles/" + name; }

  Content() {
    folder = fs::temp_directory_path() / ("hrx-download-bench-" + std::to_string(getpid()));
    const fs::path bundles = folder / "cdn/dynamic/android/1/DynamicLoadAssetBundles";
    fs::create_directories(bundles);
    AB::BundleDatas datas;
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kBundles; ++i) {
      const std::string name = "bulk_" + std::to_string(i) + ".ab";
      platform::ArchiveWriter writer(name);
      auto& text = platform::AssetStore::Make<platform::TextAsset>("Bulk/" + name + ".bytes");
      text.bytes.resize(kBundleBytes);
      for (std::size_t b = 0; b < kBundleBytes; b += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (std::size_t k = 0; k < 8 && b + k < kBundleBytes; ++k)
          text.bytes[b + k] = static_cast<std::uint8_t>(x >> (8 * k));
      }
      writer.Add(text);
      const platform::Bytes bytes = writer.Finish();
      platform::AssetStore::Release(&text);
      platform::WriteFileAtomic(bundles / name, bytes);
      auto data = std::make_shared<AB::BundleData>();
      data->bundleName = name;
      data->setBundleHash128(platform::Hash128::Of(bytes));
      data->bundleSize = static_cast<std::int64_t>(bytes.size());
      totalBytes += data->bundleSize;
      datas.Datas.Set(name, data);
      names.push_back(name);
    }
    manifest = platform::Lz4Pack(AB::BundleDatas::Serialize(datas));
    StartServer();
  }

  void StartServer() {
    const std::string program = std::string(HRX_SERVICE_DIR) + "/hrx_content_server";
    const std::string log = (folder / "server.log").string();
    std::vector<std::string> args = {program, "--port", "0", "--root", (folder / "cdn").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn(&server, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 1000 && port == 0; ++i) {
      usleep(10000);
      const std::string text = platform::ReadFileText(log).value_or("");
      std::sscanf(text.c_str(), "listening on %d", &port);
    }
  }

  ~Content() {
    if (server > 0) {
      kill(server, SIGTERM);
      int status = 0;
      waitpid(server, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Content& TheContent() {
  static Content content;
  return content;
}

// One bundle update (into an empty download cache); false when a bundle did not arrive.
bool UpgradePass() {
  bool over = false;
  auto update = AB::Bundles::UpgradeChangedBundles([](float done, float) { benchmark::DoNotOptimize(done); },
                                                   [&over] { over = true; });
  while (!over) platform::FrameLoop::RunFrame();
  return AB::Bundles::GetChangedList().empty();
}

size_t Append(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::vector<std::uint8_t>*>(user);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}

// The same files with libcurl alone, into memory; the bytes that arrived.
std::int64_t CurlPass(const Content& content) {
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(kParallel));
  std::vector<std::vector<std::uint8_t>> bodies(content.names.size());
  std::vector<CURL*> handles;
  for (std::size_t i = 0; i < content.names.size(); ++i) {
    CURL* easy = curl_easy_init();
    const std::string url = content.Url(content.names[i]);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[i]);
    curl_multi_add_handle(multi, easy);
    handles.push_back(easy);
  }
  int running = 1;
  while (running) {
    curl_multi_perform(multi, &running);
    if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  for (CURL* easy : handles) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
  }
  curl_multi_cleanup(multi);
  std::int64_t bytes = 0;
  for (const auto& body : bodies) bytes += static_cast<std::int64_t>(body.size());
  return bytes;
}

// Each iteration runs both passes, in turn first, so that both meet the same state of a busy machine (other builds,
// the disk's write-back); the benchmark's time is the pair. The counter is the median of the iterations' throughput
// ratios (libcurl's time over the update's), which one disturbed pass cannot move much.
void BM_UpgradeAgainstCurl(benchmark::State& state) {
  Content& content = TheContent();
  if (content.port == 0) {
    state.SkipWithError("the content server did not start");
    return;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  platform::Paths::SetPersistentData(content.folder / "persistent");
  platform::Paths::SetReadOnlyData(content.folder / "data");
  auto& host = platform::SceneObject::Create("Framework");
  platform::SceneObject::MarkPersistent(host);
  host.AddComponent<HRX::CoroutineMgr>();
  platform::FrameLoop::SetTargetFrameRate(0);
  platform::FrameLoop::RunFrame();
  AB::Assets::SetDynamicAssetRootPath(content.Root());
  AB::Bundles::ParseBundleManifest(content.manifest);
  // One pair before the timing: the server's pages, the allocator and the connections warm up.
  platform::DownloadCache::ClearAll();
  if (!UpgradePass() || CurlPass(content) != content.totalBytes) {
    state.SkipWithError("a bundle did not arrive");
    return;
  }
  std::vector<double> ratios;
  std::int64_t upgradeNanos = 0;
  std::int64_t curlNanos = 0;
  for (auto _ : state) {
    std::int64_t upgrade = 0;
    std::int64_t curl = 0;
    bool arrived = true;
    platform::DownloadCache::ClearAll();
    for (int turn = 0; turn < 2; ++turn) {
      platform::Stopwatch watch;
      if ((turn == 0) == (ratios.size() % 2 == 0)) {
        arrived = UpgradePass() && arrived;
        upgrade = watch.ElapsedNanos();
      } else {
        arrived = CurlPass(content) == content.totalBytes && arrived;
        curl = watch.ElapsedNanos();
      }
    }
    if (!arrived) {
      state.SkipWithError("a bundle did not arrive");
      break;
    }
    ratios.push_back(static_cast<double>(curl) / static_cast<double>(upgrade));
    upgradeNanos += upgrade;
    curlNanos += curl;
  }
  platform::Scene::DestroyAll();
  platform::EndRun();
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t mid = ratios.size() / 2;
  const double median = ratios.size() % 2 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
  const auto passes = static_cast<double>(ratios.size());
  state.counters["update_ms"] = static_cast<double>(upgradeNanos) * 1e-6 / passes;
  state.counters["curl_ms"] = static_cast<double>(curlNanos) * 1e-6 / passes;
  state.counters["lowest"] = ratios.front();
  state.counters["ratio"] = median;
  state.SetBytesProcessed(state.iterations() * 2 * content.totalBytes);
}
BENCHMARK(BM_UpgradeAgainstCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  hrx::bench::CounterRatio("download, throughput of the bundle update / of libcurl alone (median of alternating pairs)",
                           "BM_UpgradeAgainstCurl", hrx::bench::AtLeast(0.9));
  return true;
}();

}  // namespace
