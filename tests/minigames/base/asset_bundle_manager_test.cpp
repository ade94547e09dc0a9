// The asset-bundle manager over archives written into a streaming-assets folder of the test, with storage slow
// enough that every load takes several frames: dependencies, reference counts, the limit of loads in flight, unloads
// in the frame after the last release, and failures. The manifest's bytes are checked against bytes written by hand.
#include "minigames/base/asset_bundle_manager.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform/assets/bundle_manifest.h"
#include "platform/io/files.h"
#include "support/client_test.h"

namespace {

using mq::MiniGameBase::AssetBundle;
using mq::MiniGameBase::AssetBundleManager;
using platform::AssetBundleManifest;

// Each text body is 11 + name + 200 characters, so 212 bytes for "a" before any packing: more than
// three frames of reading at this rate. A much higher rate would let loads finish at once and
// leave the in-flight checks nothing to see.
constexpr std::size_t kReadRate = 64;  // bytes a frame

class AssetBundleManagerTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    folder_ = DataFolder() / "StreamingAssets";
    std::filesystem::create_directories(folder_);
    platform::Paths::SetStreamingAssets(folder_);
    platform::AssetArchive::SetAsyncReadRate(kReadRate);
    // The graph is chosen for its shapes: c is reached from a both directly and through b, x and y
    // need each other, and needsbroken rests on a bundle that cannot open.
    std::vector<AssetBundleManifest::Entry> entries = {
        {"a", {"b", "c"}},           {"b", {"c"}}, {"c", {}},   {"broken", {}},
        {"needsbroken", {"broken"}}, {"x", {"y"}}, {"y", {"x"}}};
    // Eleven bundles without dependencies, one more than the limit of ten loads in flight. With
    // the seven above they make the 18 entries that the start-up log reports.
    for (int i = 0; i < 11; ++i) entries.push_back({"n" + std::to_string(i), {}});
    for (const auto& entry : entries) {
      if (entry.name != "broken") WriteBundle(entry.name, entry.dependencies);
    }
    // The file exists but holds no archive, so the load fails on opening it and not on finding it.
    platform::WriteFileAtomic(folder_ / "broken", std::string_view("not an archive"));
    auto& manifest = platform::AssetStore::Make<AssetBundleManifest>("assetbundlemanifest");
    manifest.SetEntries(entries);
    platform::ArchiveWriter writer("BuiltinBundles");
    writer.Add(manifest, "assetbundlemanifest");
    ASSERT_TRUE(platform::WriteFileAtomic(folder_ / "BuiltinBundles", writer.Finish()));
  }
  void WriteBundle(const std::string& name, const std::vector<std::string>& dependencies) {
    platform::ArchiveWriter writer(name);
    for (const auto& d : dependencies) writer.AddDependency(d);
    auto& text = platform::AssetStore::Make<platform::TextAsset>(name + ".txt");
    const std::string body = "the bundle " + name + std::string(200, '.');
    text.bytes.assign(body.begin(), body.end());
    writer.Add(text, name + ".txt");
    ASSERT_TRUE(platform::WriteFileAtomic(folder_ / name, writer.Finish()));
  }
  // The manifest is read in the first stepped frame, not when the component is added. A test that
  // changes the files on disk must therefore do it before calling this.
  AssetBundleManager& Start() {
    auto& manager = platform::SceneObject::Create("Bundles").AddComponent<AssetBundleManager>();
    EXPECT_FALSE(manager.IsABExist("a")) << "nothing exists before the manifest is read at start";
    StepFrame();
    return manager;
  }
  // Gives -1 when there is no record, which keeps a forgotten bundle apart from a released one:
  // the latter stays at 0 until the next frame removes it.
  int RefCount(const AssetBundleManager& manager, const std::string& name) const {
    const auto* record = manager.Find(name);
    return record ? record->refCount : -1;
  }
  // Steps until the flag is set; the number of frames it took, or -1 after 200.
  int FramesUntil(const bool& flag) {
    // Steps before it looks, so a flag that is already set still costs one frame and returns 1.
    // The bound turns a load that never answers into a failed check instead of a hang.
    for (int frames = 1; frames <= 200; ++frames) {
      StepFrame();
      if (flag) return frames;
    }
    return -1;
  }
  std::filesystem::path folder_;
};

TEST_F(AssetBundleManagerTest, TheManifestReadsFromBytesWrittenByHand) {
  const std::uint8_t bytes[] = {'H', 'R', 'X', 'B', 1, 0, 0, 0,   2, 0,   0, 0,  // magic, version 1, two entries
                                1,   'a', 2,   0,   0, 0, 1, 'b', 1, 'c',        // "a" needs "b" and "c"
                                1,   'b', 0,   0,   0, 0};                       // "b" needs nothing
  const auto entries = AssetBundleManifest::Deserialize(bytes);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (AssetBundleManifest::Entry{"a", {"b", "c"}}));
  EXPECT_EQ(entries[1], (AssetBundleManifest::Entry{"b", {}}));
  EXPECT_EQ(AssetBundleManifest::Serialize(entries), platform::Bytes(std::begin(bytes), std::end(bytes)));
  platform::Bytes repeated(std::begin(bytes), std::end(bytes));
  // The header takes bytes 0 to 11 and the entry for "a" bytes 12 to 21, so byte 22 is the second
  // name's length and byte 23 its only letter.
  repeated[23] = 'a';  // the second entry named "a" too
  EXPECT_THROW(AssetBundleManifest::Deserialize(repeated), platform::FormatError);
  // Twenty bytes end just after the dependency "b", while the count of 2 still promises another
  // one.
  EXPECT_THROW(AssetBundleManifest::Deserialize(std::span(bytes).first(20)), platform::Error);
}

TEST_F(AssetBundleManagerTest, ABundleLoadsAfterItsDependenciesAndCountsThemAll) {
  hrx::test::LogCapture log;
  AssetBundleManager& manager = Start();
  EXPECT_TRUE(manager.IsABExist("a"));
  EXPECT_TRUE(log.Has("AssetBundleLoadMgr dependsCount=18"));
  EXPECT_EQ(AssetBundleManager::Instance(), &manager);

  AssetBundle loaded;
  int calls = 0;
  bool done = false;
  // The callback runs inside a later StepFrame and writes to these locals by reference, so they
  // have to outlive the load.
  manager.LoadAsync("a", [&](const AssetBundle& bundle) {
    loaded = bundle;
    ++calls;
    done = true;
    EXPECT_NE(platform::AssetArchive::FindOpen("b"), nullptr) << "its dependencies are open first";
    EXPECT_NE(platform::AssetArchive::FindOpen("c"), nullptr);
  });
  // The whole tree is counted at the request, before a single byte is read; the later checks rely
  // on these counts, not on load progress.
  EXPECT_EQ(RefCount(manager, "a"), 1);
  EXPECT_EQ(RefCount(manager, "b"), 1);
  EXPECT_EQ(RefCount(manager, "c"), 2) << "once for a, once for b";
  EXPECT_EQ(manager.m_loadingABList.size(), 3u);
  const int frames = FramesUntil(done);
  EXPECT_GT(frames, 2) << "the storage reads " << kReadRate << " bytes a frame";
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Name(), "a");
  EXPECT_EQ(manager.m_loadedABList.size(), 3u);

  bool again = false;
  // This request counts the tree a second time although nothing is loaded, so c goes from 2 to 4
  // and two unloads are needed to bring it back to 0.
  manager.LoadAsync("a", [&](const AssetBundle& bundle) { again = bundle == loaded; });
  EXPECT_TRUE(again) << "a loaded bundle answers before LoadAsync returns";
  EXPECT_EQ(RefCount(manager, "a"), 2);
  EXPECT_EQ(RefCount(manager, "b"), 2);
  EXPECT_EQ(RefCount(manager, "c"), 4);

  manager.Unload("a");
  EXPECT_EQ(RefCount(manager, "c"), 2);
  manager.Unload("a");
  EXPECT_EQ(RefCount(manager, "a"), 0);
  EXPECT_EQ(RefCount(manager, "b"), 0);
  EXPECT_EQ(RefCount(manager, "c"), 0);
  // One release too many while the record still stands at 0 gives the refCount error. After the
  // next frame the record is gone, and the same call gives the other message, checked below.
  manager.Unload("a");
  EXPECT_EQ(log.Count("UnLoadAssetbundle refCount error ! assetBundleName:a", platform::LogType::kError), 1);
  EXPECT_NE(platform::AssetArchive::FindOpen("a"), nullptr) << "unloads wait for the next frame";
  StepFrame();
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(platform::AssetArchive::FindOpen(name), nullptr) << name;
  EXPECT_EQ(manager.Find("a"), nullptr);
  manager.Unload("a");
  EXPECT_EQ(log.Count("UnLoadAssetbundle error ! assetBundleName:a", platform::LogType::kError), 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AssetBundleManagerTest, AtMostTenLoadsAreInFlightAndTheNextStartsWhenASlotFrees) {
  AssetBundleManager& manager = Start();
  int finished = 0;
  int twice = 0;
  for (int i = 0; i < 11; ++i)
    manager.LoadAsync("n" + std::to_string(i), [&](const AssetBundle& b) { finished += b != nullptr; });
  // n3 is already loading, so this joins its record and takes no slot; otherwise two entries would
  // be waiting instead of one.
  manager.LoadAsync("n3", [&](const AssetBundle& b) { twice += b != nullptr; });
  EXPECT_EQ(manager.m_loadingABList.size(), 10u);
  ASSERT_EQ(manager.m_readyABList.size(), 1u);
  EXPECT_TRUE(manager.m_readyABList.Contains("n10"));
  EXPECT_EQ(RefCount(manager, "n3"), 2) << "one record for two requests";

  int frames = 0;
  while (finished == 0 && frames < 200) {
    StepFrame();
    ++frames;
    if (finished == 0) EXPECT_TRUE(manager.m_readyABList.Contains("n10")) << "waits while ten are in flight";
  }
  // The ten archives are built alike from names of equal length and start together, so they finish
  // in one frame and the count jumps from 0 to 10.
  EXPECT_EQ(finished, 10);
  EXPECT_EQ(twice, 1);
  EXPECT_TRUE(manager.m_readyABList.empty()) << "started in the frame the slots freed";
  EXPECT_TRUE(manager.m_loadingABList.Contains("n10"));
  const int first = frames;
  while (finished < 11 && frames < 400) {
    StepFrame();
    ++frames;
  }
  EXPECT_EQ(finished, 11);
  // n10 could not have read ahead while it waited. If the first ten took 5 frames, it must need at
  // least 4 more; the one frame of slack covers the frame in which it was started.
  EXPECT_GE(frames - first, first - 1) << "its read took as long as the others'";
}

TEST_F(AssetBundleManagerTest, AReleaseThenARequestInOneFrameKeepsTheBundle) {
  AssetBundleManager& manager = Start();
  bool done = false;
  manager.LoadAsync("c", [&](const AssetBundle&) { done = true; });
  ASSERT_GT(FramesUntil(done), 0);
  manager.Unload("c");
  // The new request raises the count from 0 to 1 but leaves the entry in the unload list. The next
  // frame has to look at the count again before it closes anything, or it would drop a bundle in
  // use.
  manager.LoadAsync("c", [](const AssetBundle&) {});
  EXPECT_TRUE(manager.m_unloadABList.Contains("c"));
  StepFrame();
  EXPECT_FALSE(manager.m_unloadABList.Contains("c"));
  EXPECT_NE(platform::AssetArchive::FindOpen("c"), nullptr);
  EXPECT_EQ(RefCount(manager, "c"), 1);
}

TEST_F(AssetBundleManagerTest, AFailedLoadAnswersNoneAndIsForgottenWhileItsDependentsComplete) {
  hrx::test::LogCapture log;
  AssetBundleManager& manager = Start();
  bool brokenDone = false;
  bool brokenGotNone = false;
  bool dependentDone = false;
  AssetBundle dependent;
  manager.LoadAsync("broken", [&](const AssetBundle& b) {
    brokenDone = true;
    brokenGotNone = b == nullptr;
  });
  // This asks for "broken" a second time through the dependency, so a failure has to be passed on
  // to the dependent as well as to the direct caller.
  manager.LoadAsync("needsbroken", [&](const AssetBundle& b) {
    dependentDone = true;
    dependent = b;
  });
  ASSERT_GT(FramesUntil(dependentDone), 0);
  EXPECT_TRUE(brokenDone);
  EXPECT_TRUE(brokenGotNone);
  EXPECT_NE(dependent, nullptr);
  EXPECT_TRUE(log.Has("LoadAssetbundle Error :broken"));
  EXPECT_EQ(manager.Find("broken"), nullptr) << "a failed load leaves no record";

  manager.Unload("needsbroken");
  StepFrame();
  EXPECT_EQ(manager.Find("needsbroken"), nullptr);
  bool retried = false;
  manager.LoadAsync("broken", [&](const AssetBundle& b) { retried = b == nullptr; });
  // The count starts again at 1; had the failed record survived, the two earlier requests would
  // still be in it.
  EXPECT_EQ(RefCount(manager, "broken"), 1) << "a fresh record";
  ASSERT_GT(FramesUntil(retried), 0);

  bool cycle = false;
  manager.LoadAsync("x", [&](const AssetBundle& b) { cycle = b != nullptr; });
  // The cycle is found during LoadAsync itself, as no frame has been stepped yet. x asks for y,
  // and y's request for x is the one refused, so x still loads.
  EXPECT_TRUE(log.Has("LoadAssetbundle depend cycle ! assetBundleName:x"));
  ASSERT_GT(FramesUntil(cycle), 0) << "a cycle fails only the request that closes it";
}

TEST_F(AssetBundleManagerTest, AMissingManifestArchiveIsLogged) {
  hrx::test::LogCapture log;
  std::filesystem::remove(folder_ / "BuiltinBundles");
  AssetBundleManager& manager = Start();
  EXPECT_TRUE(log.Has("LoadMainfest ab NULL error !"));
  EXPECT_FALSE(manager.IsABExist("a"));
}

}  // namespace
