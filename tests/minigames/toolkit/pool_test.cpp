// Object-template pools in both variants: warming, round-robin reuse, destroyed instances passed over, returns, and
// the pool facade of the root.
#include <gtest/gtest.h>

#include "platform/assets/asset_codec.h"
#include "platform/audio/audio_source.h"
#include "platform/core/error.h"
#include "toolkit_fixture.h"

namespace {

namespace Arcade = RaruzaDevi::Zevo;
namespace Lib = RaruzaDevi::lib_Tavrin;

// No set-up of its own: a test that needs a root builds one through MakeRoot, since the static
// facade calls go through the current root. The tests further down that use only a bare pool,
// helper or list need none.
class PoolTest : public hrx::test::ToolkitTest {};

TEST_F(PoolTest, AWarmedPoolHandsOutItsInstancesThenMakesMoreAndReusesReturnedOnes) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Arcade::ZelG::ZelGame>();
  // The pool manager goes under a root that is still inactive, so root, logStatus and poolRefer
  // are all in place when SetActive(true) wakes it.
  auto& pools = AddUnder<Arcade::ZelG::ZelPoolMgr>(*scene.object, "Pools");
  auto& rootObject = platform::SceneObject::Create("PoolRoot");
  pools.root = &rootObject.Transform();
  pools.logStatus = true;
  auto& templ = platform::SceneObject::Create("Bullet");
  auto& refer = platform::AssetStore::Make<Arcade::Refer::ZelReferSo>("pools.asset");
  refer.list = {platform::Handle<platform::Object>(&templ), platform::Handle<platform::Object>(&templ)};
  pools.poolRefer = &refer;
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  ASSERT_TRUE(pools.isAsyncInited());
  ASSERT_EQ(pools.prefabLookup.size(), 1u) << "a template listed twice warms one pool";
  auto& pool = *pools.prefabLookup.At("Bullet");
  // The later counts build on these 2 warmed instances: the third spawn raises the count to 3, and
  // the spawn after a destruction raises it to 4.
  EXPECT_EQ(pool.Count(), 2u);
  // Warmed instances wait inactive, and spawning switches them on, which the ActiveSelf check on
  // the first spawn confirms.
  for (const auto& item : pool.Items()) EXPECT_FALSE(static_cast<platform::SceneObject*>(item.Get())->ActiveSelf());

  auto* first = dynamic_cast<platform::SceneObject*>(pools.spawnObject("Bullet", {1, 2, 3}, {1, 0, 0, 0}));
  auto* second = dynamic_cast<platform::SceneObject*>(pools.spawnObject("Bullet"));
  // Both warmed instances are out by now, so this call has to make a new one instead of failing.
  auto* third = dynamic_cast<platform::SceneObject*>(pools.spawnObject("Bullet"));
  // spawnObject returns a base pointer. The casts give null for a missing result or one of another
  // type, so this one check covers both for all three.
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(pool.Count(), 3u);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->Transform().Parent(), &rootObject.Transform());
  EXPECT_EQ(first->Transform().Position(), (platform::Vector3{1, 2, 3}));
  // The status line is looked for after a frame step. Nothing has been returned yet, hence 3 in
  // use out of 3.
  StepFrame();
  EXPECT_TRUE(log.Has("Object Pool for Prefab: Bullet In Use: 3 Total 3"));

  // With first and third still out, the slot of second is the one free slot, so the next spawn
  // must give back exactly this instance wherever the round-robin cursor stands.
  Arcade::ZelG::ZelGame::ReturnObject(second);
  EXPECT_EQ(pools.spawnObject("Bullet"), second) << "the free slot is reused";
  // Returned for good: destroyed, its slot passed over by later spawns.
  pools.releaseObject(first, false);
  // Passing false destroys the instance instead of keeping it for reuse, and this shows at once,
  // without a frame step.
  EXPECT_TRUE(first->IsDestroyed());
  auto* next = pools.spawnObject("Bullet");
  EXPECT_NE(next, first);
  // second and third are in use and the slot of first holds a destroyed object, so a new instance
  // is made. The dead slot still counts: 3 + 1 = 4.
  EXPECT_EQ(pool.Count(), 4u);
  // The first return is an ordinary one. After it the pool no longer counts the object as handed
  // out, so the second is handled like the return of an unknown object: logged, then destroyed.
  pools.releaseObject(second);
  pools.releaseObject(second);
  EXPECT_TRUE(log.Has("No pool contains the object: "));
  EXPECT_TRUE(second->IsDestroyed()) << "a second return destroys it";
  // An unknown name gives null and a log line, not an exception, so callers have to check the
  // result.
  EXPECT_EQ(pools.spawnObject("None"), nullptr);
  EXPECT_TRUE(log.Has("no pool : None"));
}

// The arcade pool list in its archive form: its templates travel as paths and come back through the archive's
// resolver, a repeat dropped as on validation; a record naming a field the list lacks is refused.
TEST_F(PoolTest, TheArcadePoolListTravelsAsTheRecordOfItsTemplates) {
  auto& spark = platform::AssetStore::Make<platform::TextAsset>("fx/Spark.prefab");
  auto& ring = platform::AssetStore::Make<platform::TextAsset>("fx/Ring.prefab");
  auto& refer = platform::AssetStore::Make<Arcade::Refer::ZelReferSo>("pools.asset");
  // Spark is listed twice on purpose. Writing keeps all three entries and the repeat is dropped on
  // reading: three paths are asked for, two handles remain, in the order of their first
  // appearance.
  refer.list = {platform::Handle<platform::Object>(&spark), platform::Handle<platform::Object>(&ring),
                platform::Handle<platform::Object>(&spark)};
  platform::BinaryWriter writer;
  platform::EncodeAsset(refer, writer);
  std::vector<std::string> asked;
  // Noting each path shows both the order of the requests and that the repeat is resolved too. Two
  // answers are enough, because just two different paths are written.
  const platform::AssetResolver resolve = [&](const std::string& path) {
    asked.push_back(path);
    return platform::Handle<platform::Object>(path == "fx/Spark.prefab" ? &spark : &ring);
  };
  auto& read = dynamic_cast<Arcade::Refer::ZelReferSo&>(
      platform::DecodeAsset(std::string(Arcade::ArcadeVariant::kZelReferSo), writer.Data(), "read.asset", resolve));
  EXPECT_EQ(asked, (std::vector<std::string>{"fx/Spark.prefab", "fx/Ring.prefab", "fx/Spark.prefab"}));
  ASSERT_EQ(read.list.size(), 2u);
  EXPECT_EQ(read.list[0].Get(), &spark);
  EXPECT_EQ(read.list[1].Get(), &ring);
  const auto entries = read.PoolEntries();
  ASSERT_EQ(entries.size(), 2u);
  // The pool's name is the file name without folder and extension: fx/Spark.prefab becomes Spark.
  EXPECT_EQ(entries[0].first, "Spark");

  platform::TemplateValue wrong;
  // The record is well formed, with one name and one value, so that the refusal rests on the
  // unknown field name and not on a mismatch of lengths.
  wrong.kind = platform::TemplateValue::Kind::kRecord;
  wrong.names = {"data"};
  wrong.list.emplace_back();
  platform::BinaryWriter bad;
  platform::EncodeTemplateValue(wrong, bad);
  EXPECT_THROW(platform::DecodeAsset(std::string(Arcade::ArcadeVariant::kZelReferSo), bad.Data(), "bad.asset", resolve),
               platform::FormatError);
}

TEST_F(PoolTest, TheLuaLibraryPoolHandsOutComponentsAndSpawnsUnderTheGivenParent) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Lib::ZelG::ZelGame>();
  auto& pools = AddUnder<Lib::ZelG::ZelPoolMgr>(*scene.object, "Pools");
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  auto& templ = platform::SceneObject::Create("Voice");
  // The template here is a component, not a scene object. The pool hands out the matching
  // component of a copy, and the caller reaches the copy's object through Owner().
  auto& source = templ.AddComponent<platform::AudioSource>();
  Lib::ZelG::ZelGame::WarmPool("voices", &source, 1);
  auto& parent = platform::SceneObject::Create("Parent");
  // The parent stands away from the origin so that a mix-up of local and world space would show:
  // (1, 1, 1) taken as a local position would end at (11, 1, 1) in the world.
  parent.Transform().SetPosition({10, 0, 0});
  auto* made =
      Lib::ZelG::ZelGame::PoolObject<platform::AudioSource>("voices", {1, 1, 1}, {1, 0, 0, 0}, &parent.Transform());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, &source);
  EXPECT_EQ(made->Owner().Transform().Parent(), &parent.Transform());
  EXPECT_EQ(made->Owner().Transform().Position(), (platform::Vector3{1, 1, 1})) << "the world position is kept";
  auto& stray = platform::SceneObject::Create("Stray");
  pools.releaseObject(&stray);
  EXPECT_TRUE(stray.IsDestroyed());
  EXPECT_FALSE(log.Has("No pool contains")) << "the Lua-library variant destroys in silence";
  // The facade takes the component back as it was handed out. It was the one item in use, so the
  // count falls to 0.
  Lib::ZelG::ZelGame::ReturnObject(made);
  EXPECT_EQ(pools.prefabLookup.At("voices")->CountUsedItems(), 0u);
}

TEST_F(PoolTest, TheObjectPoolSearchesRoundRobinAndWarnsOnForeignItems) {
  hrx::test::LogCapture log;
  int made = 0;
  // The factory numbers its items, which makes the slots readable: warming two puts 1 in slot 0
  // and 2 in slot 1. The last argument turns an item into text for the warning below.
  zel::ZelObjectPool<int> pool([&made] { return ++made; }, 2, [](const int& i) { return std::to_string(i); });
  EXPECT_EQ(pool.GetItem(), 2) << "the cursor starts on slot 0, so slot 1 goes first";
  // The cursor wraps from slot 1 to slot 0. After this both slots are taken, so the next call lets
  // the factory make 3.
  EXPECT_EQ(pool.GetItem(), 1);
  EXPECT_EQ(pool.GetItem(), 3);
  pool.ReleaseItem(1);
  EXPECT_EQ(pool.CountUsedItems(), 2u);
  // Items 2 and 3 are still out, so the search goes round to the freed 1 rather than making a 4.
  EXPECT_EQ(pool.GetItem(), 1);
  pool.ReleaseItem(42);
  EXPECT_TRUE(log.Has("This object pool does not contain the item provided: 42"));
  pool.Dispose();
  // Disposing ends the use of the items but leaves them in the pool: none in use, still 3 counted.
  EXPECT_EQ(pool.CountUsedItems(), 0u);
  EXPECT_EQ(pool.Count(), 3u);
}

TEST_F(PoolTest, LoadingHelperReportsItsFractionAndEnds) {
  hrx::test::LogCapture log;
  zel::ZelLoadingHelper empty;
  bool ended = false;
  // The coroutine takes the helper and the flag as parameters, not captures: the closure is a
  // temporary that ends with this statement, while parameters are kept in the coroutine's own
  // frame across waits.
  platform::Routines::Start(nullptr, [](zel::ZelLoadingHelper& h, bool& flag) -> platform::Task<void> {
    co_await h.WaitAllLoaded("Empty");
    flag = true;
  }(empty, ended));
  // No frame has been stepped, so with nothing to load the wait ends inside Start.
  EXPECT_TRUE(ended);
  EXPECT_TRUE(log.Has("Empty :Loading Progeress : 1.00")) << "nothing to load is all loaded";
  zel::ZelLoadingHelper three;
  auto a = three.NewLoadingRefer(), b = three.NewLoadingRefer(), c = three.NewLoadingRefer();
  a->loaded = b->loaded = true;
  bool done = false;
  platform::Routines::Start(nullptr, [](zel::ZelLoadingHelper& h, bool& flag) -> platform::Task<void> {
    co_await h.WaitAllLoaded("Three");
    flag = true;
  }(three, done));
  // Two of three entries are loaded, 2 / 3 = 0.67, and the fraction is already logged before the
  // first frame step.
  EXPECT_TRUE(log.Has("Three :Loading Progeress : 0.67"));
  StepFrames(2);
  EXPECT_FALSE(done);
  c->loaded = true;
  StepFrame();
  EXPECT_TRUE(done);
  // Finishing drops the list. Code that reads loadingList after a wait must expect null.
  EXPECT_EQ(three.loadingList, nullptr);
  // Waiting again on a helper whose list is gone ends at once.
  bool again = false;
  platform::Routines::Start(nullptr, [](zel::ZelLoadingHelper& h, bool& flag) -> platform::Task<void> {
    co_await h.WaitAllLoaded("Again");
    flag = true;
  }(three, again));
  EXPECT_TRUE(again);
  EXPECT_TRUE(log.Has("Again :Loading Progeress : 1.00"));
}

TEST_F(PoolTest, ReferencesCompareByNamePathAndGuidAndTheFirstKeyWins) {
  zel::ZelReferObject x{.name = "n", .assetBundlePath = "p", .guid = "g"};
  zel::ZelReferObject y = x;
  // The resolved object is left out of both equality and hash, so a reference keeps its identity
  // whether or not it has been resolved.
  y._realRefer = &platform::SceneObject::Create("other");
  EXPECT_EQ(x, y);
  EXPECT_EQ(x.GetHashCode(), y.GetHashCode());
  y.guid = "h";
  EXPECT_FALSE(x == y);
  auto& collection = platform::SceneObject::Create("Refs").AddComponent<Lib::ZelReferCollection>();
  auto& one = platform::SceneObject::Create("one");
  auto& two = platform::SceneObject::Create("two");
  collection.data = {{"k", &one}, {"k", &two}, {"j", &two}};
  // The look-up is built from data in this call. The test fills data by hand, so it must make the
  // call itself before Get.
  collection.OnAfterDeserialize();
  EXPECT_EQ(collection.Get("k"), &one);
  EXPECT_EQ(collection.Get<platform::SceneObject>("j"), &two);
  EXPECT_EQ(collection.Get("none"), nullptr);
  zel::ZelReferObject pathOnly{.name = "p", .notRealRefer = true};
  zel::ZelLoadingRefer loading;
  pathOnly.InitReferAndGen(loading);
  // An entry marked notRealRefer does not report itself loaded here, so a helper waiting on it
  // would go on waiting until something else sets the flag.
  EXPECT_FALSE(loading.loaded);
}

}  // namespace
