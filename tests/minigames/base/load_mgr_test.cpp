/*
 * Checks the loader's two roads to an asset: through the mounted package, and through a function
 * that the host supplies. On the package road the loader keeps one handle per path, so the tests
 * compare its own count with the package's count to see what was loaded, shared or let go. Results
 * are checked right after each call without stepping a frame, so callbacks must run before the
 * load returns. The last test removes the package and takes a fresh loader to see the state before
 * start-up.
 */
#include "minigames/base/load_mgr.h"

#include <gtest/gtest.h>

#include "minigames/package_fixture.h"

namespace {

using mq::MiniGameBase::LoadMgr;

class LoadMgrTest : public hrx::test::PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    platform::TemplateNode root;
    root.name = "Level";
    // The first text is stored under a folder ending in 3, while the tests ask for it without the
    // 3. It is found only if the loader rewrites the path.
    WritePackage({{"raruzadevi/qovederedodu3/data.txt", "served"}, {"raruzadevi/plain.txt", "plain"}},
                 {{"raruzadevi/level.prefab", {root}}});
    StartLoader();
  }
  static std::string TextOf(platform::Object* object) {
    auto* text = dynamic_cast<platform::TextAsset*>(object);
    return text ? text->Text() : "<none>";
  }
};

TEST_F(LoadMgrTest, ThePackageRoadLoadsAPathOnceUnderItsRewrittenPath) {
  auto& loader = LoadMgr::Instance();
  std::vector<std::string> got;
  loader.LoadFunc("raruzadevi/qovederedodu/data.txt", [&](platform::Object* o) { got.push_back(TextOf(o)); });
  loader.LoadFunc("raruzadevi/qovederedodu/data.txt", [&](platform::Object* o) { got.push_back(TextOf(o)); });
  EXPECT_EQ(got, (std::vector<std::string>{"served", "served"}));
  EXPECT_EQ(loader.KeptHandleCount(), 1u);
  EXPECT_EQ(platform::AssetPackages::Find(LoadMgr::kPackageName)->HandleCount(), 1u) << "loaded once";
}

TEST_F(LoadMgrTest, AMissingPathStaysFailedUntilUnloaded) {
  auto& loader = LoadMgr::Instance();
  int nulls = 0;
  loader.LoadFunc("raruzadevi/missing.txt", [&](platform::Object* o) { nulls += o == nullptr; });
  // The second request is answered from the failed handle, so a path that failed once stays null
  // until UnLoadAsset drops it.
  loader.LoadFunc("raruzadevi/missing.txt", [&](platform::Object* o) { nulls += o == nullptr; });
  EXPECT_EQ(nulls, 2);
  EXPECT_EQ(loader.KeptHandleCount(), 1u) << "the failed handle is kept";
  loader.UnLoadAsset("raruzadevi/missing.txt");
  // Unloading a path that was not requested has no effect on the count.
  loader.UnLoadAsset("raruzadevi/never.txt");
  EXPECT_EQ(loader.KeptHandleCount(), 0u);
}

TEST_F(LoadMgrTest, UnloadThenLoadLoadsAgainAndReleaseAllUnloadsUnused) {
  auto& loader = LoadMgr::Instance();
  auto* package = platform::AssetPackages::Find(LoadMgr::kPackageName);
  // An empty callback is accepted; the load still happens and its handle is kept.
  loader.LoadFunc("raruzadevi/plain.txt", LoadMgr::Callback());
  loader.UnLoadAsset("raruzadevi/plain.txt");
  EXPECT_EQ(package->HandleCount(), 0u);
  loader.LoadFunc("raruzadevi/plain.txt", LoadMgr::Callback());
  EXPECT_EQ(package->HandleCount(), 1u);
  loader.ReleaseAllAsset();
  EXPECT_EQ(loader.KeptHandleCount(), 0u);
  EXPECT_EQ(package->OpenArchiveCount(), 0u);
  loader.ReleaseAllAsset();  // with nothing kept it still asks the package to unload
}

TEST_F(LoadMgrTest, TypedLoadsAreFreshAndInstancesAreNew) {
  auto& loader = LoadMgr::Instance();
  // With true the loader returns a new scene object made from the prefab; without it, as further
  // down, the template itself. Both instances share one handle.
  auto* first = dynamic_cast<platform::SceneObject*>(loader.LoadPrefab("raruzadevi/level.prefab", true));
  auto* second = dynamic_cast<platform::SceneObject*>(loader.LoadPrefab("raruzadevi/level.prefab", true));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(loader.KeptHandleCount(), 1u);
  EXPECT_NE(dynamic_cast<platform::Template*>(loader.LoadPrefab("raruzadevi/level.prefab")), nullptr);
  EXPECT_EQ(loader.LoadFunc<platform::Template>("raruzadevi/plain.txt"), nullptr) << "a text is no template";
  EXPECT_EQ(loader.LoadLuaFile("raruzadevi/plain.txt"), platform::Bytes({'p', 'l', 'a', 'i', 'n'}));
  // The two handles are the prefab's and the one kept by the typed load of plain.txt, even though
  // that load returned null.
  EXPECT_EQ(loader.KeptHandleCount(), 2u) << "Lua files are not kept";
}

TEST_F(LoadMgrTest, TheHostRoadGoesThroughTheHostsFunction) {
  auto& loader = LoadMgr::Instance();
  loader.LoadText("any.txt", [](const std::string&) { FAIL() << "no host function: nothing happens"; });
  std::vector<std::string> asked;
  auto& text = platform::AssetStore::Make<platform::TextAsset>("host.txt");
  text.bytes = {'h', 'i'};
  loader.Create([&](const std::string& path, LoadMgr::Callback cb) {
    asked.push_back(path);
    cb(&text);
  });
  std::string decoded;
  loader.LoadText("host.txt");  // loads, decodes nothing
  loader.LoadText("host.txt", [&](const std::string& t) { decoded = t; });
  platform::TextAsset* asAsset = nullptr;
  loader.LoadTextAsset("host.txt", [&](platform::TextAsset* t) { asAsset = t; });
  bool textureCalled = false;
  platform::Texture* asTexture = nullptr;
  loader.LoadTexture2D("host.txt", [&](platform::Texture* t) {
    textureCalled = true;
    asTexture = t;
  });
  bool prefabCalled = false;
  loader.LoadPrefab("host.txt", [&](platform::SceneObject* made) {
    prefabCalled = true;
    EXPECT_EQ(made, nullptr) << "a text has nothing to instantiate";
  });
  // Five loads of one path ask the host five times: this road keeps no results between calls.
  EXPECT_EQ(asked.size(), 5u);
  EXPECT_EQ(decoded, "hi");
  EXPECT_EQ(asAsset, &text);
  // The flag tells a callback that was given null from one that did not run; the pointer alone is
  // null in both cases.
  EXPECT_TRUE(textureCalled);
  EXPECT_EQ(asTexture, nullptr);
  EXPECT_TRUE(prefabCalled);
}

TEST_F(LoadMgrTest, BeforeStartUpThePackageRoadGivesNothing) {
  platform::AssetPackages::Destroy(LoadMgr::kPackageName);
  hrx::test::EndTestRun();
  platform::Paths::SetReadOnlyData(DataFolder() / "data");
  auto& fresh = LoadMgr::Instance();
  bool called = false;
  fresh.LoadFunc("raruzadevi/plain.txt", [&](platform::Object* o) {
    called = true;
    EXPECT_EQ(o, nullptr);
  });
  EXPECT_TRUE(called);
  // Differs from a missing path in a mounted package, where the failed handle is kept and the
  // count is 1.
  EXPECT_EQ(fresh.KeptHandleCount(), 0u) << "nothing is kept while there is no package";
}

}  // namespace
