// Scene loading by name: one load at a time, its events in order, the name list by load mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_asset_layer.h"
#include "framework/routines/coroutine_mgr.h"
#include "framework/scenes/game_scene_mgr.h"
#include "framework/timing/performance_mgr.h"
#include "platform/scene/scene.h"

namespace HRX {
namespace {

class GameSceneMgrTest : public test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    auto& managers = platform::SceneObject::Create("Managers");
    managers.AddComponent<PerformanceMgr>();
    managers.AddComponent<CoroutineMgr>();
    // A kSingle load removes the objects of the old scene, so the managers are marked persistent
    // to outlive it.
    platform::SceneObject::MarkPersistent(managers);
    for (const char* name : {"Town", "Shop", "Battle"}) {
      // The root object lets a test see whether a scene's contents exist. The name is captured by
      // value because the callback runs after the loop variable is gone.
      platform::Scene::Register(name, [name] { platform::SceneObject::Create(std::string(name) + " root"); });
    }
    StepFrame();
    // The recorders are attached after Init, since another Init drops the listeners.
    GameSceneMgr::Init();
    Record(*GameSceneMgr::onSceneStartLoading(), "start");
    Record(*GameSceneMgr::onSceneLoading(), "progress");
    Record(*GameSceneMgr::onSceneLoaded(), "loaded");
  }

  // Writes an event as its kind, current>target and the progress cut to whole tenths: 0.95 gives 9
  // and 1.0 gives 10. Empty names leave nothing around the > sign, so the very first start reads
  // "start > 0".
  void Record(SceneLoadingEvent& event, std::string what) {
    event.Add([this, what](const std::string& current, const std::string& target, float progress) {
      events.push_back(what + " " + current + ">" + target + " " + std::to_string(int(progress * 10)));
    });
  }

  // The limit of 20 frames turns a load that never ends into a failure. ASSERT leaves just this
  // helper; the calling test goes on.
  void LoadToEnd() {
    for (int i = 0; i < 20 && GameSceneMgr::IsLoading(); ++i) StepFrame();
    ASSERT_FALSE(GameSceneMgr::IsLoading());
  }

  std::vector<std::string> events;
};

TEST_F(GameSceneMgrTest, ScenesLoadOneAtATimeWithTheirEvents) {
  ASSERT_TRUE(GameSceneMgr::LoadScene("Town", true));
  // Asked before a frame is stepped, so the Town load is still open.
  EXPECT_FALSE(GameSceneMgr::LoadScene("Shop", true));  // refused while loading, with no event
  LoadToEnd();
  EXPECT_EQ(events, (std::vector<std::string>{"start > 0", "progress >Town 9", "loaded Town>Town 10"}));
  EXPECT_EQ(platform::Scene::ActiveName(), "Town");
  EXPECT_EQ(GameSceneMgr::LoadingProgress(), 1.0f);
  EXPECT_NE(platform::SceneObject::Find("Town root"), nullptr);

  events.clear();
  EXPECT_TRUE(GameSceneMgr::LoadScene("Town", true));  // already there: answered at once
  EXPECT_EQ(events, std::vector<std::string>{"loaded Town>Town 10"});
  EXPECT_FALSE(GameSceneMgr::IsLoading());

  // A synchronous additive load: the start carries the previous target, no progress, the list grows.
  events.clear();
  ASSERT_TRUE(GameSceneMgr::LoadScene("Shop", false, "", platform::LoadSceneMode::kAdditive));
  LoadToEnd();
  EXPECT_EQ(events, (std::vector<std::string>{"start Town>Town 0", "loaded Shop>Shop 10"}));
  EXPECT_EQ(GameSceneMgr::LoadedSceneNames(), (std::vector<std::string>{"Town", "Shop"}));
  EXPECT_NE(platform::SceneObject::Find("Town root"), nullptr);

  ASSERT_TRUE(GameSceneMgr::LoadScene("Battle", true, "", platform::LoadSceneMode::kSingle));
  LoadToEnd();
  EXPECT_EQ(GameSceneMgr::LoadedSceneNames(), std::vector<std::string>{"Battle"});
  EXPECT_EQ(platform::SceneObject::Find("Town root"), nullptr);
  EXPECT_TRUE(GameSceneMgr::IsSceneLoaded("Battle"));
  EXPECT_FALSE(GameSceneMgr::IsSceneLoaded("Town"));
  EXPECT_FALSE(GameSceneMgr::IsSceneLoaded(""));
}

TEST_F(GameSceneMgrTest, ALoadWithNothingToDoEndsAndLaterLoadsStayPossible) {
  ASSERT_TRUE(GameSceneMgr::LoadScene("Town", false));
  LoadToEnd();
  GameSceneMgr::Init();  // a new name list: the current scene is no longer listed
  events.clear();
  // Town is still the platform's active scene, so there is nothing to load, yet the request is
  // accepted and must come to an end.
  ASSERT_TRUE(GameSceneMgr::LoadScene("Town", false));
  LoadToEnd();
  EXPECT_TRUE(events.empty());  // the events of the first Init are gone
  // LoadScene refuses while a load is running, so true here proves that the empty load above
  // cleared that state.
  EXPECT_TRUE(GameSceneMgr::LoadScene("Shop", false));
  LoadToEnd();
  EXPECT_EQ(GameSceneMgr::CurrentLevelScene(), "Shop");
}

TEST_F(GameSceneMgrTest, AnUnknownSceneEndsItsLoadWithoutAnEventAndLaterLoadsStayPossible) {
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    events.clear();
    // An unregistered name is accepted too; the failure shows later, as a missing loaded event. In
    // the second pass this line also proves that the failed synchronous load no longer blocks new
    // ones, and the Town load after the loop proves the same for the asynchronous one.
    ASSERT_TRUE(GameSceneMgr::LoadScene("Nowhere", async));
    LoadToEnd();
    EXPECT_EQ(events.size(), 1u);  // the start only: nothing was loaded
    EXPECT_FALSE(GameSceneMgr::IsSceneLoaded("Nowhere"));
  }
  ASSERT_TRUE(GameSceneMgr::LoadScene("Town", true));
  LoadToEnd();
  EXPECT_EQ(GameSceneMgr::CurrentLevelScene(), "Town");
}

}  // namespace
}  // namespace HRX
