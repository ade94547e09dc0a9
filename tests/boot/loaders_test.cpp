/*
 * Checks how bundle loaders and asset records are opened, shared, counted and let go. The fixture
 * writes small archives to the package folder and parses a manifest that links them, since a
 * loader finds its file and dependencies through the manifest. Bundle tests look at loaders and
 * their reference counts; asset tests go through the Assets facade, whose records sit on top of
 * those loaders. Asynchronous work and delayed unloads advance only when a test steps frames.
 * Tests of dynamic bundles set a root path first and merge a second manifest marked as remote.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot_fixture.h"
#include "platform/assets/download_cache.h"
#include "support/step_until.h"

namespace {

using namespace AB;
using hrx::test::MakeArchive;
using hrx::test::ManifestBuilder;

class BundleLoaderTest : public hrx::test::BootTest {
 protected:
  // a depends on b and c, b on c; all in the package. d depends on a bundle whose file is missing.
  void SetUp() override {
    BootTest::SetUp();
    const auto a = MakeArchive("a.ab", {"b.ab", "c.ab"}, {{"A/one.txt", "one"}, {"A/items.tsv.txt", "k\tv"}});
    const auto b = MakeArchive("b.ab", {"c.ab"}, {{"B/two.txt", "two"}});
    const auto c = MakeArchive("c.ab", {}, {{"C/three.txt", "three"}});
    const auto d = MakeArchive("d.ab", {"gone.ab"}, {{"D/four.txt", "four"}});
    Write(PackFolder() / "a.ab", a);
    Write(PackFolder() / "b.ab", b);
    Write(PackFolder() / "c.ab", c);
    Write(PackFolder() / "d.ab", d);
    ManifestBuilder builder;
    builder.Bundle("a.ab", a, {"b.ab", "c.ab"}).Bundle("b.ab", b, {"c.ab"}).Bundle("c.ab", c);
    // gone.ab is listed with made-up content but never written to the folder, so the lookup in the
    // manifest works and opening the file fails.
    builder.Bundle("d.ab", d, {"gone.ab"}).Bundle("gone.ab", {9});
    builder.Name("A/one.txt", "a.ab").Name("A/items.tsv.txt", "a.ab").Name("B/two.txt", "b.ab").Name("C/three.txt", "c.ab");
    builder.Name("D/four.txt", "d.ab");
    ASSERT_TRUE(Bundles::ParseBundleManifest(builder.File()));
    for (const auto& [name, data] : Bundles::msData()->Datas) data->bundleLocation = BundleLocationEnum::IN_PACK;
  }
};

TEST_F(BundleLoaderTest, SharedDependencyIsOpenedOnceAndHeldByItsNearestUser) {
  auto a = Bundles::Load("a.ab");
  ASSERT_TRUE(a && !a->error());
  auto b = Bundles::Find("b.ab");
  auto c = Bundles::Find("c.ab");
  ASSERT_TRUE(b && c);
  ASSERT_EQ(a->dependencies.size(), 1u);  // c was visited through b in this root load
  EXPECT_EQ(a->dependencies[0], b);
  ASSERT_EQ(b->dependencies.size(), 1u);
  EXPECT_EQ(b->dependencies[0], c);
  // Only b holds c, because a skipped it. Had a recorded c as well, the count would be 2 and the
  // release order below would differ.
  EXPECT_EQ(c->references, 1);

  auto again = Bundles::Load("a.ab");
  EXPECT_EQ(again, a);
  // Loading again returns the open loader and adds one reference to it. The dependencies are not
  // opened a second time, so the number of loaders stays at three.
  EXPECT_EQ(a->references, 2);
  EXPECT_EQ(Bundles::LoaderCount(), 3u);

  auto* text = a->LoadAsset<platform::TextAsset>("A/one.txt");
  ASSERT_NE(text, nullptr);
  // The handle tracks the object without keeping it alive, which lets the test see when the
  // archive releases it.
  platform::Handle<platform::TextAsset> held(text);
  // The count goes from 2 to 1, so nothing is closed yet.
  a->Unload();
  EXPECT_EQ(Bundles::LoaderCount(), 3u);
  a->Unload();  // the last reference sweeps a, then b and c through their references
  EXPECT_EQ(Bundles::LoaderCount(), 0u);
  EXPECT_FALSE(held);  // closing the archive released what came from it
}

TEST_F(BundleLoaderTest, PackageBundleOpenedAsynchronouslyIsDoneOnceItsArchiveCanBeAskedFor) {
  auto a = Bundles::LoadAsync("a.ab");
  ASSERT_TRUE(a);
  // No frame has been stepped: for a bundle in the package the asynchronous call already returns a
  // loader that is done, its dependencies included.
  EXPECT_TRUE(a->isDone());
  ASSERT_TRUE(a->assetBundle());
  EXPECT_FALSE(a->error());
  EXPECT_FLOAT_EQ(a->progress(), 1.0f);
  EXPECT_EQ(a->LoadAsset<platform::TextAsset>("A/one.txt")->Text(), "one");
  EXPECT_TRUE(Bundles::Find("b.ab")->assetBundle() && Bundles::Find("c.ab")->assetBundle());
}

// x and y name each other, y in another letter case: the root load visits each bundle once.
TEST_F(BundleLoaderTest, ACycleOfDependenciesEndsAtTheBundlesVisitedInThisRootLoad) {
  const auto x = MakeArchive("x.ab", {"y.ab"}, {{"X/x.txt", "x"}});
  const auto y = MakeArchive("y.ab", {"x.ab"}, {{"Y/y.txt", "y"}});
  Write(PackFolder() / "x.ab", x);
  Write(PackFolder() / "y.ab", y);
  ManifestBuilder builder;
  // The manifest spells the dependency as "X.AB". If names were compared with letter case, x would
  // look like a bundle not yet visited and the cycle would go on.
  builder.Bundle("x.ab", x, {"y.ab"}).Bundle("y.ab", y, {"X.AB"});
  ASSERT_TRUE(Bundles::ParseBundleManifest(builder.File()));
  for (const auto& [name, data] : Bundles::msData()->Datas) data->bundleLocation = BundleLocationEnum::IN_PACK;

  // Twice: a root load starts its visit afresh, so the second finds y again.
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async);
    auto root = async ? Bundles::LoadAsync("x.ab") : Bundles::Load("x.ab");
    ASSERT_TRUE(root && root->isDone() && !root->error());
    EXPECT_EQ(Bundles::LoaderCount(), 2u);
    ASSERT_EQ(root->dependencies.size(), 1u);
    // y leaves out x because this root load has visited it already. Without that, x and y would
    // hold each other and the single unload below could never bring both counts to zero.
    EXPECT_TRUE(root->dependencies[0]->dependencies.empty());
    EXPECT_TRUE(Bundles::IsCyclicDependsLoaded("Y.AB"));
    // The visited names stay readable after the load: x.ab and y.ab, with X.AB not counted as a
    // third.
    EXPECT_EQ(Bundles::s_CyclicDependsLoadedBundleName().size(), 2u);
    root->Unload();
    EXPECT_EQ(Bundles::LoaderCount(), 0u);
  }
}

// A loader whose last reference goes while it still opens stays until a sweep finds it done. Its download waits on a
// listening socket that never answers; closing that socket ends the download.
TEST_F(BundleLoaderTest, ALoaderStillOpeningIsSweptOnlyOnceDone) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The port stays zero, so the system picks a free one at bind. getsockname then reads the chosen
  // port back for the address of the download.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  // Listening without ever accepting is enough for the client to connect: the system completes the
  // connection in its queue, and the request then waits for an answer.
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Assets::SetDynamicAssetRootPath("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
  ManifestBuilder builder;
  builder.Bundle("slow.ab", {1, 2, 3});
  // The manifest in force is kept before the parse, because the merge takes it together with the
  // newly parsed one. The same order is used in the other dynamic tests.
  auto accumulated = Bundles::msData();
  ASSERT_TRUE(Bundles::ParseBundleManifest(builder.File()));
  Bundles::MergeBundleManifest(accumulated, BundleLocationEnum::REMOTE_DYNAMIC);

  auto slow = Bundles::LoadAsync("slow.ab");
  ASSERT_TRUE(slow);
  StepFrames(3);
  EXPECT_FALSE(slow->isDone());
  // This drops the last reference, but the loader is still opening, so the sweep in Update has to
  // leave it in place.
  slow->Unload();
  Bundles::Update();
  EXPECT_EQ(Bundles::Find("slow.ab"), slow);

  ::close(listener);
  // The end of the download arrives from outside the test's frames, so it is polled for instead of
  // being expected after a fixed number of steps.
  ASSERT_TRUE(hrx::test::PollUntil([&slow] { return slow->isDone(); }));
  // Being done does not remove the loader by itself; it goes with the next sweep.
  Bundles::Update();
  EXPECT_EQ(Bundles::Find("slow.ab"), nullptr);
}

TEST_F(BundleLoaderTest, FailedDependencyFailsItsUser) {
  auto sync = Bundles::Load("d.ab");
  ASSERT_TRUE(sync);
  EXPECT_EQ(Bundles::Find("gone.ab")->error(), std::optional<std::string>("gone.ab LoadFromFile failed."));
  // The failed loaders are released and swept, so that the asynchronous load below opens the
  // bundle anew instead of joining the old result.
  sync->Unload();
  Bundles::Update();

  auto async = Bundles::LoadAsync("d.ab");
  StepFrame();
  EXPECT_TRUE(async->isDone());
  ASSERT_TRUE(async->error());
  // The error of d names the dependency that caused it, although the archive of d itself is
  // present and intact.
  EXPECT_NE(async->error()->find("gone.ab"), std::string::npos);
  EXPECT_EQ(async->LoadAsset("D/four.txt", platform::TypeOf<platform::Object>()), nullptr);
  // A failed load counts as finished, so its progress is full; a caller that waits for 1 does not
  // wait forever.
  EXPECT_FLOAT_EQ(async->progress(), 1.0f);
}

TEST_F(BundleLoaderTest, DynamicBundleIsFetchedIntoTheCacheByHash) {
  const auto e = MakeArchive("e.ab", {}, {{"E/five.txt", "five"}});
  const auto root = DataFolder() / "dyn";
  // The root handed to Assets is the parent folder; the layer adds the DynamicLoadAssetBundles
  // part when it looks for the bundle.
  Write(root / "DynamicLoadAssetBundles" / "e.ab", e);
  Assets::SetDynamicAssetRootPath(root.string());
  ManifestBuilder builder;
  builder.Bundle("e.ab", e).Name("E/five.txt", "e.ab");
  auto accumulated = Bundles::msData();
  ASSERT_TRUE(Bundles::ParseBundleManifest(builder.File()));
  Bundles::MergeBundleManifest(accumulated, BundleLocationEnum::REMOTE_DYNAMIC);

  auto loader = Bundles::LoadDynamicBundle("e.ab", false);
  ASSERT_TRUE(loader && !loader->error());
  // Loading goes through the download cache, where the bundle is filed under its name and the hash
  // of its content.
  EXPECT_TRUE(platform::DownloadCache::IsCached("e.ab", platform::Hash128::Of(e)));
  EXPECT_EQ(loader->LoadAsset<platform::TextAsset>("E/five.txt")->Text(), "five");
}

using AssetFacadeTest = BundleLoaderTest;

// The dynamic facade looks a path up as given; the package facade always applies the text-extension fix to its
// lookup. A synchronous dynamic record holds its object straight from its first load.
TEST_F(AssetFacadeTest, DynamicLoadLooksThePathUpAsGivenAndHoldsItsObjectAtOnce) {
  // Both entries lack the .txt ending on purpose: a lookup that adds it misses them, and one that
  // uses the path unchanged finds them.
  const auto e = MakeArchive("e.ab", {}, {{"E/rules.def", "rules"}, {"E/other.def", "other"}});
  const auto root = DataFolder() / "dyn";
  Write(root / "DynamicLoadAssetBundles" / "e.ab", e);
  Assets::SetDynamicAssetRootPath(root.string());
  ManifestBuilder builder;
  builder.Bundle("e.ab", e).Name("E/rules.def", "e.ab").Name("E/other.def", "e.ab");
  auto accumulated = Bundles::msData();
  ASSERT_TRUE(Bundles::ParseBundleManifest(builder.File()));
  Bundles::MergeBundleManifest(accumulated, BundleLocationEnum::REMOTE_DYNAMIC);

  auto dynamic = Assets::LoadDynamicAssetT<platform::TextAsset>("E/rules.def", nullptr, false, false);
  EXPECT_EQ(dynamic->bundlePath, "e.ab");
  EXPECT_TRUE(dynamic->isDone());
  ASSERT_TRUE(dynamic->asset);
  EXPECT_EQ(TextAssetHelper::GetText(*dynamic->asset), "rules");

  auto package = Assets::LoadAssetT<platform::TextAsset>("E/other.def", nullptr, false, false);
  EXPECT_TRUE(package->bundlePath.empty());  // looked up as "E/other.def.txt"
  EXPECT_FALSE(package->asset);

  HRX::LoadAssetReq request;
  bool ran = false;
  request.action = [&ran](HRX::LoadAssetReq& r) { ran = r.asset != nullptr; };
  // Releases the record of the synchronous load, so that the asynchronous request has to load
  // again.
  Assets::Unload(dynamic);
  auto async = Assets::LoadDynamicAssetT<platform::TextAsset>("E/rules.def", &request, true, false);
  // An asynchronous load must not run its action inside the call; the caller may still be setting
  // things up.
  EXPECT_FALSE(ran);
  for (int i = 0; i < 5 && !ran; ++i) StepFrame();
  EXPECT_TRUE(ran);
}

TEST_F(AssetFacadeTest, TextExtensionFixAndExistence) {
  auto record = Assets::LoadAssetT<platform::TextAsset>("A/items.tsv", nullptr, false);
  ASSERT_TRUE(record->asset);
  EXPECT_EQ(record->assetPath, "A/items.tsv.txt");
  EXPECT_TRUE(Assets::Exists("A/items.tsv"));
  EXPECT_FALSE(Assets::ExistsPrefab("A/items.tsv"));
  // Letter case matters in this check: the path ending in .TSV does not reach the entry
  // A/items.tsv.txt.
  EXPECT_FALSE(Assets::Exists("A/items.TSV"));
  Assets::Unload("A/items.tsv");  // without the fix the record is not found
  EXPECT_EQ(record->references, 1);
  Assets::Unload("A/items.tsv", true);
  EXPECT_TRUE(record->disposed);
  EXPECT_EQ(Assets::AssetCount(), 0u);
}

TEST_F(AssetFacadeTest, AsyncLoadsShareOneRecordAndCompleteInALaterFrame) {
  int calls = 0;
  HRX::LoadAssetReq first, second;
  // A completion with an object adds 1 and an empty one adds 100, so a total of exactly 2 means
  // both requests ran once and both received the object.
  first.action = [&calls](HRX::LoadAssetReq& r) { calls += r.asset ? 1 : 100; };
  second.action = first.action;
  auto record = Assets::LoadAsset("A/one.txt", &first);
  EXPECT_EQ(Assets::LoadAsset("a/ONE.txt", &second), record);  // paths ignore letter case
  EXPECT_EQ(record->references, 2);
  // Two requests joined one pending record, while the asset record counts a reference for each of
  // them.
  EXPECT_EQ(Assets::LoadAssetOpCount(), 1u);
  EXPECT_EQ(calls, 0);
  for (int i = 0; i < 5 && calls < 2; ++i) StepFrame();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(TextAssetHelper::GetText(*first.asset), "one");

  // Joined after it is done: with returnOnCacheHit at once, without it never inside the call.
  HRX::LoadAssetReq hit;
  bool hitRan = false;
  hit.action = [&hitRan](HRX::LoadAssetReq&) { hitRan = true; };
  Assets::LoadAsset("A/one.txt", &hit, true, true);
  EXPECT_TRUE(hitRan);
  hitRan = false;
  Assets::LoadAsset("A/one.txt", &hit, true, false);
  EXPECT_FALSE(hitRan);
  for (int i = 0; i < 5 && !hitRan; ++i) StepFrame();
  EXPECT_TRUE(hitRan);

  // The pending record lingers until 5000 ms after the last request joined it.
  EXPECT_EQ(Assets::LoadAssetOpCount(), 1u);
  // 4 seconds is still inside the 5000 ms; the further 1.5 seconds make 5.5 and end it.
  StepFrame(4.0);
  EXPECT_EQ(Assets::LoadAssetOpCount(), 1u);
  StepFrame(1.5);
  EXPECT_EQ(Assets::LoadAssetOpCount(), 0u);
}

TEST_F(AssetFacadeTest, SynchronousLoadCompletesALoadUnderWay) {
  HRX::LoadAssetReq request;
  auto record = Assets::LoadAsset("B/two.txt", &request);
  EXPECT_FALSE(record->isDone());
  // The synchronous call needs no request of its own. It finds the record still loading and
  // finishes it on the spot, so that both callers hold the same one.
  auto same = Assets::LoadAsset("B/two.txt", nullptr, false);
  EXPECT_EQ(same, record);
  EXPECT_TRUE(record->isDone());
  ASSERT_TRUE(record->asset);
}

TEST_F(AssetFacadeTest, PathOutsideTheManifestCompletesWithoutAnObject) {
  HRX::LoadAssetReq request;
  bool ran = false;
  request.action = [&ran](HRX::LoadAssetReq& r) { ran = !r.asset; };
  auto record = Assets::LoadAsset("Nowhere/none.txt", &request, false);
  EXPECT_TRUE(record->bundlePath.empty());
  // The load was synchronous, so the action has already run, with no object. A path that no bundle
  // lists still completes its request.
  EXPECT_TRUE(ran);
}

TEST_F(AssetFacadeTest, ClosingABundleDisposesItsRecordsWhateverTheirCounts) {
  auto one = Assets::LoadAsset("A/one.txt", nullptr, false);
  Assets::LoadAsset("A/one.txt", nullptr, false);
  auto two = Assets::LoadAsset("B/two.txt", nullptr, false);
  EXPECT_EQ(one->references, 2);
  auto a = Bundles::Find("a.ab");
  ASSERT_TRUE(a);
  // Two references are outstanding on the record of A/one.txt, but its object cannot outlive the
  // archive, so the record goes with it.
  a->Dispose();
  EXPECT_TRUE(one->disposed);
  // Its object comes from b.ab. Closing a.ab does not dispose the records of a bundle it depends
  // on.
  EXPECT_FALSE(two->disposed);
  EXPECT_EQ(Assets::FindAsset("A/one.txt"), nullptr);
}

TEST_F(AssetFacadeTest, WaitingRequestsOfADisposedAssetCompleteEmpty) {
  HRX::LoadAssetReq request;
  int empty = 0;
  request.action = [&empty](HRX::LoadAssetReq& r) { empty += r.asset ? 0 : 1; };
  auto record = Assets::LoadAsset("C/three.txt", &request);
  // The only reference goes before the load has finished. The waiting action runs within this
  // call, with no object, so no requester is left waiting.
  record->Unload();
  EXPECT_EQ(empty, 1);
  StepFrames(2);
  EXPECT_EQ(Assets::LoadAssetOpCount(), 0u);
}

TEST_F(AssetFacadeTest, DelayedUnloadsRunOutOnTheFramesOfTheAssetsObject) {
  auto record = Assets::LoadAsset("A/one.txt", nullptr, false);
  Assets::LoadAsset("A/one.txt", nullptr, false);
  // Each delayed unload gives back one of the two references when its own time is up; the delays
  // run side by side, not one after the other.
  record->DelayUnload(0.5f);
  record->DelayUnload(1.2f);
  StepFrame(0.3);
  EXPECT_EQ(record->references, 2);
  // 0.6 seconds have passed: the delay of 0.5 is over and took one reference, the one of 1.2 is
  // still waiting.
  StepFrame(0.3);
  EXPECT_EQ(record->references, 1);
  EXPECT_EQ(record->delayUnloadTime.size(), 1u);
  // Three more steps bring the time to 1.5 seconds, past 1.2, and the last reference goes.
  StepFrames(3, 0.3);
  EXPECT_TRUE(record->disposed);
  EXPECT_EQ(Assets::FindAsset("A/one.txt"), nullptr);
}

TEST_F(AssetFacadeTest, LayerTextAssetGivesItsOwnBytesAndText) {
  platform::ArchiveWriter writer("t.ab");
  auto& own = platform::AssetStore::Make<ABTextAsset>("T/raw.txt");
  // The zero in the middle checks that neither bytes nor text are cut at the first zero.
  own.ABBytes = {'r', 'a', 'w', 0, 'x'};
  writer.Add(own);
  // The object was made by hand in the asset store and only served to fill the archive. Releasing
  // it means the later load has to build its own from the file.
  platform::AssetStore::Release(&own);
  const auto bytes = writer.Finish();
  Write(PackFolder() / "t.ab", bytes);
  ManifestBuilder builder;
  builder.Bundle("t.ab", bytes).Name("T/raw.txt", "t.ab");
  ASSERT_TRUE(Bundles::ParseBundleManifest(builder.File()));
  Bundles::msData()->Datas.Find("t.ab")->get()->bundleLocation = BundleLocationEnum::IN_PACK;

  // A load that asks for a text asset finds it; the helper reads the layer's own fields, not the empty base bytes.
  auto record = Assets::LoadAssetT<platform::TextAsset>("T/raw.txt", nullptr, false);
  ASSERT_TRUE(record->asset);
  EXPECT_NE(dynamic_cast<ABTextAsset*>(record->asset.Get()), nullptr);
  EXPECT_EQ(TextAssetHelper::GetBytes(*record->asset), (platform::Bytes{'r', 'a', 'w', 0, 'x'}));
  // The length is given because a string built from the literal alone would end at the zero, after
  // three characters.
  EXPECT_EQ(TextAssetHelper::GetText(*record->asset), std::string("raw\0x", 5));
  EXPECT_TRUE(Asset::IsUnloadableType(record->asset->GetType()));
}

}  // namespace
