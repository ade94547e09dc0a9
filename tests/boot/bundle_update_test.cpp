// The bundle update against the local content server: download slots, the two passes and their progress, and the
// loading screen's copy.
#include <gtest/gtest.h>

#include <thread>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot_fixture.h"
#include "drive_frames.h"
#include "platform/assets/download_cache.h"
#include "platform/core/console.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "support/service_process.h"

namespace {

namespace fs = std::filesystem;

class BundleUpdateTest : public hrx::test::BootTest {
 protected:
  fs::path Folder() const { return DataFolder() / "cdn" / "dynamic/android/1/DynamicLoadAssetBundles"; }

  // Bundles on the server, and a manifest of them made current; each claims `size` bytes.
  void Publish(const std::vector<std::string>& names, std::int64_t size = 1000) {
    fs::create_directories(Folder());
    hrx::test::ManifestBuilder manifest;
    for (const auto& name : names) {
      const platform::Bytes bytes = hrx::test::MakeArchive(name, {}, {{"Texts/" + name, "text of " + name}});
      Write(Folder() / name, bytes);
      manifest.Bundle(name, bytes);
      manifest.manifest.Datas.Find(name)->get()->bundleSize = size;
      archives_[name] = bytes;
    }
    ASSERT_TRUE(AB::Bundles::ParseBundleManifest(manifest.File()));
  }

  void Serve(std::vector<std::string> faults = {}) {
    std::vector<std::string> args = {"--port", "0", "--root", (DataFolder() / "cdn").string()};
    for (auto& f : faults) {
      args.push_back("--fault");
      args.push_back(std::move(f));
    }
    server_ = std::make_unique<hrx::test::ServiceProcess>("hrx_content_server", args);
    ASSERT_GT(server_->Port(), 0);
    AB::Assets::SetDynamicAssetRootPath(server_->Url("/dynamic/android/1/"));
  }

  // Runs the update to its end, each frame `frameSeconds` long on the run's clock; every progress report is kept.
  void Update(double frameSeconds = 0.02) {
    bool over = false;
    auto update = AB::Bundles::UpgradeChangedBundles(
        [this](float done, float total) { reports_.emplace_back(done, total); }, [&over] { over = true; });
    ASSERT_TRUE(hrx::test::DriveFrames([&over] { return over; }, [this, frameSeconds] { StepFrame(frameSeconds); }));
    update.Result();
  }

  std::map<std::string, platform::Bytes> archives_;
  std::vector<std::pair<float, float>> reports_;
  std::unique_ptr<hrx::test::ServiceProcess> server_;
};

TEST_F(BundleUpdateTest, NothingChangedEndsAtOnceWithoutProgress) {
  Publish({});
  Serve();
  Update();
  EXPECT_TRUE(reports_.empty());
}

TEST_F(BundleUpdateTest, DownloadsInFlightNeverExceedTheSlots) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("b" + std::to_string(i) + ".ab");
  Publish(names);
  std::vector<std::string> faults;
  for (const auto& n : names) faults.push_back(n + "=stall");
  Serve(faults);
  struct Case {
    bool small;
    std::size_t slots;
  };
  for (const Case c : {Case{false, 6}, Case{true, 4}}) {
    if (c.small) Write(platform::Paths::ReadOnlyData() / "Resources" / "small.txt", platform::Bytes{'1'});
    auto update = AB::Bundles::UpgradeChangedBundles(nullptr, nullptr);
    std::size_t most = 0;
    for (int i = 0; i < 50; ++i) {
      StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      most = std::max(most, platform::WebRequest::PendingCount());
    }
    EXPECT_EQ(most, c.slots) << (c.small ? "small package" : "full package");
    hrx::test::EndTestRun();  // drops the stalled downloads
    SetUp();
    Publish(names);
    AB::Assets::SetDynamicAssetRootPath(server_->Url("/dynamic/android/1/"));
  }
}

TEST_F(BundleUpdateTest, ASecondPassCountsItsOwnBytesFromZero) {
  Publish({"a.ab", "b.ab", "c.ab"}, 1000);
  Serve({"b.ab=error:2"});
  Update();
  for (const auto* name : {"a.ab", "b.ab", "c.ab"}) {
    EXPECT_TRUE(platform::DownloadCache::IsCached(name, AB::Bundles::GetHash128(name))) << name;
  }
  ASSERT_EQ(reports_.size(), 4u);
  EXPECT_EQ(reports_[2].second, 3000);  // the first pass ends at its whole total
  EXPECT_EQ(reports_[2].first, 3000);   // (the failed bundle counts as ended)
  EXPECT_EQ(reports_[3], std::make_pair(1000.0f, 1000.0f));
}

TEST_F(BundleUpdateTest, ADownloadThatGoesSilentMidwayFailsAndThePassEnds) {
  Publish({"a.ab", "b.ab"}, 1000);
  Serve({"b.ab=stall-midway:2"});  // both attempts of the first pass get half of it, then silence
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&errors](const platform::ConsoleEntry& entry) {
    if (entry.type == platform::LogType::kError) errors.push_back(entry.message);
  });
  Update(1.0);
  platform::Console::Unsubscribe(id);
  ASSERT_EQ(errors.size(), 1u);  // the first attempt's failure; the retry's is not logged
  EXPECT_NE(errors[0].find("BundlesDownload->"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("nothing received for 30 s"), std::string::npos) << errors[0];
  // The second pass fetched it whole.
  EXPECT_TRUE(platform::DownloadCache::IsCached("b.ab", AB::Bundles::GetHash128("b.ab")));
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_.back(), std::make_pair(1000.0f, 1000.0f));
}

TEST_F(BundleUpdateTest, TheLoadingScreensBundleIsCopiedForTheScreen) {
  const std::string name = "old.LogoLoading.prefab.ab";
  Publish({name, "other.ab"});
  Serve();
  Update();
  const auto copy = platform::ReadFileBytes(platform::Paths::PersistentData() / "LogoLoading.prefab.ab");
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, archives_[name]);
  EXPECT_FALSE(fs::exists(platform::Paths::PersistentData() / "LogoLoading.prefab.ab.tmp"));
}

}  // namespace
