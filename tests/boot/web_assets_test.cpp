/*
 * Checks the cache of downloaded web files, first its names and manifest bytes alone, then the
 * whole path against a content server started on the loopback address. A load downloads the file
 * or reads the cached copy, and its callback arrives while frames and the main-thread queue are
 * pumped. After a download, the copy and its version are recorded later than the callback, so
 * tests wait for a condition instead of counting frames. Restart ends the run and begins another
 * over the same folders, which shows what survives on disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "boot/web_assets/web_assets.h"
#include "drive_frames.h"
#include "framework/threads/thread_mgr.h"
#include "platform/io/files.h"
#include "support/service_process.h"
#include "support/client_test.h"

namespace {

using namespace HRX;

TEST(WebAssetsCaching, NamesAndManifestBytes) {
  // The colon and every slash become dots, so "://" gives three of them and the result is one flat
  // file name.
  EXPECT_EQ(WebAssetsCaching::URLToName("https://cdn.example.org/a/b.png"), "https...cdn.example.org.a.b.png");
  EXPECT_EQ(WebAssetsCaching::GetAssetPath(".."), std::nullopt);
  // Backslashes count as separators too, so this name has no path inside the cache either.
  EXPECT_EQ(WebAssetsCaching::GetAssetPath("a\\..\\..\\b"), std::nullopt);

  WebAssetsCachingManifest manifest;
  manifest.WriteCache("u", "1");
  manifest.WriteCache("v", "2");
  // Replaces the version of "u" instead of adding a record, so the count stays at 2.
  manifest.WriteCache("u", "3");
  // count 2, then "u" "3" and "v" "2", each text behind its one-byte length.
  const platform::Bytes expected = {2, 0, 0, 0, 1, 'u', 1, '3', 1, 'v', 1, '2'};
  EXPECT_EQ(WebAssetsCachingManifest::Serialize(manifest), expected);
  auto back = WebAssetsCachingManifest::Deserialize(expected);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsVersionCached("u", "3"));
  EXPECT_FALSE(back->IsVersionCached("u", "1"));
  // In turn: no bytes at all, a stream cut off after the first key, a count far beyond the data,
  // and a valid empty manifest with one byte left over.
  for (const platform::Bytes& bad : {platform::Bytes{}, platform::Bytes{2, 0, 0, 0, 1, 'u'},
                                     platform::Bytes{0xff, 0xff, 0xff, 0x7f}, platform::Bytes{0, 0, 0, 0, 9}}) {
    EXPECT_FALSE(WebAssetsCachingManifest::Deserialize(bad));
  }
}

class WebAssetsTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    root = DataFolder() / "site";
    Put("pic/a.txt", "alpha");
    // Port 0 lets the system choose a free port, which the helper reads from the program's first
    // line of output. A port above 0 therefore also shows that the server has started.
    server = std::make_unique<hrx::test::ServiceProcess>("hrx_content_server",
                                                         std::vector<std::string>{"--port", "0", "--root", root.string()});
    ASSERT_GT(server->Port(), 0);
    Start();
  }
  // Initialize finishes only while frames are pumped, so this waits until its task is done.
  void Start() {
    auto init = WebAssets::Initialize();
    Pump([&] { return init.IsDone(); });
  }
  void Put(const std::string& path, std::string_view text) { ASSERT_TRUE(platform::WriteFileAtomic(root / path, text)); }
  // Frames and the main-thread queue, with real time for the web and worker threads, until `until` holds.
  void Pump(const std::function<bool()>& until) {
    ASSERT_TRUE(hrx::test::DriveFrames(until, [this] {
      StepFrame();
      ThreadMgr::FixedUpdate();
    }));
  }
  // Saves the manifest first, so the versions recorded in this run are on disk for the next. The
  // two paths are remembered and set again after the run ends, so the new one finds the same
  // cache.
  void Restart() {
    WebAssetsCaching::SaveManifest();
    const auto readOnly = platform::Paths::ReadOnlyData();
    const auto persistent = platform::Paths::PersistentData();
    hrx::test::EndTestRun();
    platform::Paths::SetReadOnlyData(readOnly);
    platform::Paths::SetPersistentData(persistent);
    Start();
  }
  std::string Url(const std::string& path) { return server->Url("/" + path); }

  std::filesystem::path root;
  std::unique_ptr<hrx::test::ServiceProcess> server;
};

TEST_F(WebAssetsTest, DownloadsThenServesTheCachedVersion) {
  std::vector<std::string> seen;
  auto first = WebAssets::LoadAsset<WebAssetText>(Url("pic/a.txt"), "1", [&](WebAsset& a) {
    seen.push_back(static_cast<WebAssetText&>(a).text);
    // The caller hears before the copy is written.
    EXPECT_FALSE(WebAssetsCaching::IsVersionCached(a.url, "1"));
  });
  // A second load in the same frame waits for the first one's notification.
  WebAssets::LoadAsset<WebAssetText>(Url("pic/a.txt"), "1", [&](WebAsset& a) { seen.push_back("second:" + std::to_string(a.data.size())); });
  // Waits for both callbacks, and the first load's has to be the first in the list.
  Pump([&] { return seen.size() == 2; });
  EXPECT_EQ(seen[0], "alpha");
  EXPECT_EQ(first->state, WebAssetState::Loaded);
  Pump([&] { return WebAssetsCaching::IsVersionCached(Url("pic/a.txt"), "1"); });
  // The address already has a text record, so asking for it as a texture is refused with an
  // exception.
  EXPECT_THROW(WebAssets::LoadAsset<WebAssetTexture>(Url("pic/a.txt"), "1", {}), platform::FormatError);

  Restart();
  // The server's content changes but the version asked for does not, so "alpha" below can only
  // come from the cache.
  Put("pic/a.txt", "changed on the server");
  std::string text;
  auto cached = WebAssets::LoadAsset<WebAssetText>(Url("pic/a.txt"), "1", [&](WebAsset& a) { text = static_cast<WebAssetText&>(a).text; });
  // Even a cached file is not ready on return: the record is still loading and the callback comes
  // during a later pump.
  EXPECT_EQ(cached->state, WebAssetState::Loading);
  Pump([&] { return !text.empty(); });
  EXPECT_EQ(text, "alpha");

  // A new version is fetched again and recorded.
  WebAssets::LoadAsset<WebAssetText>(Url("pic/a.txt"), "2", [&](WebAsset& a) { text = static_cast<WebAssetText&>(a).text; });
  Pump([&] { return text == "changed on the server"; });
  Pump([&] { return WebAssetsCaching::IsVersionCached(Url("pic/a.txt"), "2"); });
}

TEST_F(WebAssetsTest, WritesOfOneUrlAtOnceLeaveTheNewestBytesUnderTheNewestVersion) {
  const std::string url = Url("pic/race.txt");
  // Each text has its own length, so a file holding an older or mixed write would show in the
  // size.
  for (int i = 1; i <= 24; ++i) {
    const std::string text = "version " + std::to_string(i) + std::string(std::size_t(i) * 1000, 'x');
    WebAssetsCaching::WriteCache(url, std::to_string(i), platform::Bytes(text.begin(), text.end()));
  }
  Pump([&] { return WebAssetsCaching::IsVersionCached(url, "24"); });
  const auto bytes = WebAssetsCaching::LoadFromCache(url);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 11), "version 24x");
  // "version 24" has 10 characters, followed by 24 times 1000 of the filler.
  EXPECT_EQ(bytes->size(), 10u + 24000u);
  for (const auto& entry : std::filesystem::directory_iterator(WebAssetsCaching::CachingPath())) {
    // Every write has to clear away its temporary file, including those overtaken by a newer one.
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(WebAssetsTest, PicturesBecomeTexturesFromTheDownloadAndFromTheCache) {
  // The sides differ, so a swapped width and height would be noticed.
  const platform::Bytes png = platform::Texture::Create(3, 5).EncodeToPng();
  ASSERT_TRUE(platform::WriteFileAtomic(root / "pic/p.png", std::string(png.begin(), png.end())));
  // Returns "none" when there is no texture, so a failed picture also ends the wait and then fails
  // on the size.
  auto sizeOf = [](WebAsset& a) {
    const auto& texture = static_cast<WebAssetTexture&>(a).texture;
    return texture ? std::to_string(texture->Width()) + "x" + std::to_string(texture->Height()) : std::string("none");
  };
  std::string size;
  auto downloaded =
      WebAssets::LoadAsset<WebAssetTexture>(Url("pic/p.png"), "1", [&](WebAsset& a) { size = sizeOf(a); });
  Pump([&] { return !size.empty(); });
  EXPECT_EQ(size, "3x5");
  // The record keeps the downloaded bytes next to the texture made from them.
  EXPECT_EQ(downloaded->data, png);
  Pump([&] { return WebAssetsCaching::IsVersionCached(Url("pic/p.png"), "1"); });

  Restart();
  // Cleared so that the wait below ends on the new callback and not on the old value.
  size.clear();
  auto cached = WebAssets::LoadAsset<WebAssetTexture>(Url("pic/p.png"), "1", [&](WebAsset& a) { size = sizeOf(a); });
  EXPECT_EQ(cached->state, WebAssetState::Loading);
  Pump([&] { return !size.empty(); });
  EXPECT_EQ(size, "3x5");
}

TEST_F(WebAssetsTest, FailedDownloadIsTriedAgainByTheNextLoad) {
  int calls = 0;
  // Starts as Loading, so the Null checked below must have been set by the callback.
  WebAssetState last = WebAssetState::Loading;
  auto record = WebAssets::LoadAsset<WebAsset>(Url("late.bin"), "1", [&](WebAsset& a) {
    ++calls;
    last = a.state;
  });
  Pump([&] { return calls == 1; });
  // A failed load still calls back and returns the record to Null, which lets the next load try
  // again.
  EXPECT_EQ(last, WebAssetState::Null);
  Put("late.bin", "here now");
  WebAssets::LoadAsset<WebAsset>(Url("late.bin"), "1", [&](WebAsset& a) {
    ++calls;
    last = a.state;
  });
  Pump([&] { return calls == 2; });
  EXPECT_EQ(last, WebAssetState::Loaded);
  // The record comes from the first load and holds the bytes of the second, so both loads share
  // it.
  EXPECT_EQ(std::string(record->data.begin(), record->data.end()), "here now");
}

TEST_F(WebAssetsTest, MissingCacheFileFallsBackToADownloadAndAnEmptyVersionIsNeverCached) {
  std::string text;
  WebAssets::LoadAsset<WebAssetText>(Url("pic/a.txt"), "1", [&](WebAsset& a) { text = static_cast<WebAssetText&>(a).text; });
  Pump([&] { return WebAssetsCaching::IsVersionCached(Url("pic/a.txt"), "1"); });
  WebAssets::LoadAsset<WebAssetText>(Url("pic/b.txt"), "", {});
  Restart();
  // The manifest still lists version "1" for this address, but the file behind it is gone.
  std::filesystem::remove(*WebAssetsCaching::GetAssetPath(Url("pic/a.txt")));
  int calls = 0;
  WebAssets::LoadAsset<WebAssetText>(Url("pic/a.txt"), "1", [&](WebAsset& a) {
    ++calls;
    text = static_cast<WebAssetText&>(a).text;
  });
  Pump([&] { return calls == 1; });
  EXPECT_EQ(text, "alpha");
  // Extra frames would reveal a second callback, one for the failed cache read and one for the
  // download.
  StepFrames(3);
  ThreadMgr::FixedUpdate();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(WebAssetsCaching::IsVersionCached(Url("pic/b.txt"), ""));
  // The fallback download also puts the missing file back in the cache.
  Pump([&] { return std::filesystem::exists(*WebAssetsCaching::GetAssetPath(Url("pic/a.txt"))); });
}

TEST_F(WebAssetsTest, DamagedManifestCountsAsEmpty) {
  // Five bytes that are no manifest: the first four, read as a count, claim over a billion records
  // with a single byte behind them.
  ASSERT_TRUE(platform::WriteFileAtomic(WebAssetsCaching::CachingPath() + "/WebAssetsManifest", std::string_view("\x05junk")));
  Restart();
  EXPECT_FALSE(WebAssetsCaching::IsVersionCached(Url("pic/a.txt"), "1"));
}

}  // namespace
