// The battle test scene of the sample content, loaded after the content update from the local content server: its
// manager brings up the act engine, its troops become actors, and the skill timeline and each sample set play on
// them. Pictures of the skill are kept in the screenshot folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "battle/act/act_mgr.h"
#include "battle/act/lightning_chain.h"
#include "battle/act/test/battle_test_manager.h"
#include "battle/act/test/battle_test_scene.h"
#include "battle/actors/actor_mgr.h"
#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot_fixture.h"
#include "framework/root/entrance_mgr.h"
#include "platform/assets/archive_web_request.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/screen_capture.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "support/service_process.h"
#include "support/step_until.h"

namespace {

namespace fs = std::filesystem;
using HRX::Act::ActArgs;
using HRX::Act::ActMgr;
using HRX::Act::ActorMgr;
using HRX::Act::Test::BattleTestManager;
using HRX::Act::Test::TroopController;

constexpr const char* kTimeline = "Battle/Timelines/duel.asset";
// The tests look actors up by these names, so they must match the fighters in the scene's troops.
const char* const kBlue[] = {"101-blue", "102-blue", "103-blue"};
const char* const kRed[] = {"201-red", "202-red", "203-red"};

class BattleSceneTest : public hrx::test::BootTest {
 protected:
  // The order matters: the packed data is in place and the server's port is known before the asset
  // paths are set, and the paths are set before the assets initialise.
  void SetUp() override {
    BootTest::SetUp();
    HRX::EntranceMgr::CreateRoot();
    platform::RenderPipeline::Enable();
    const fs::path content = HRX_SAMPLE_CONTENT;
    fs::copy(content / "data", platform::Paths::ReadOnlyData(), fs::copy_options::recursive);
    // Port 0 leaves the choice of a free port to the server, so that runs side by side do not
    // collide; Port() then tells which one it got.
    server_ = std::make_unique<hrx::test::ServiceProcess>(
        "hrx_content_server", std::vector<std::string>{"--port", "0", "--root", (content / "cdn").string()});
    ASSERT_GT(server_->Port(), 0);
    AB::Assets::SetAssetRootPath(server_->Url("/dlc/android/1"));
    AB::Assets::SetDynamicAssetRootPath(server_->Url("/dynamic/android/1/"));
    auto init = AB::Assets::Initialize(true, true, false, false);
    // Two conditions are awaited, since the dynamic bundles' table is needed for the hash below.
    ASSERT_TRUE(hrx::test::StepUntil([&] { return init.IsDone() && AB::Bundles::IsDynamicBundleInitialized(); },
                                     [this] {
                                       // The short sleep leaves time for the server's process
                                       // between frames; the stepped frames move the
                                       // initialisation on.
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                       StepFrame();
                                     }));
    init.Result();
    auto fetch = platform::ArchiveWebRequest::Get(AB::Helper::GetDynamicABDataPath("battle.ab"),
                                                  AB::Bundles::GetHash128("battle.ab"));
    // Blocks until the battle bundle is here, so no test loads the scene without it.
    fetch->Wait();
    ASSERT_TRUE(fetch->Succeeded()) << fetch->ErrorText();
  }
  // The act engine and the actors go first, while what the base fixture set up still stands.
  void TearDown() override {
    ActMgr::DeInit();
    ActorMgr::DeInit();
    BootTest::TearDown();
  }

  // Loads the scene and lets its troops start; the host then turns each troop to face the other.
  void LoadScene() {
    platform::Scene::Load(HRX::Act::Test::BattleTestScene::kName);
    // The actors exist only once the troops have had this frame.
    StepFrame();
    for (const char* name : kBlue) {
      // A missing actor is passed over here; the first test checks that each one is there.
      if (HRX::Act::Actor* actor = ActorMgr::GetActor(name)) actor->SetDirection({1, 0, 0});
    }
    for (const char* name : kRed) {
      if (HRX::Act::Actor* actor = ActorMgr::GetActor(name)) actor->SetDirection({-1, 0, 0});
    }
  }
  void Keep(const std::string& name) {
    fs::create_directories(HRX_SCREENSHOT_DIR);
    platform::Texture& picture = platform::ScreenCapture::CaptureAsTexture();
    platform::WriteFileAtomic(fs::path(HRX_SCREENSHOT_DIR) / (name + ".png"), picture.EncodeToPng());
    // The capture makes a new texture on each call, so it is released once written.
    platform::AssetStore::Release(&picture);
  }
  // Drawn renderers of a kind.
  template <typename T>
  static int Shown() {
    int count = 0;
    for (platform::Renderer* renderer : platform::Renderer::All()) {
      // The cast also accepts types derived from T, and hidden renderers do not count.
      if (dynamic_cast<T*>(renderer) && renderer->IsVisible()) ++count;
    }
    return count;
  }
  // The sets name their fighters by slot: u1 to u3 are the blue ones and t1 to t3 the red ones, so
  // u1 is 101-blue and t1 is 201-red.
  static ActArgs Arguments() {
    ActArgs args;
    for (int i = 0; i < 3; ++i) {
      args["u" + std::to_string(i + 1)] = kBlue[i];
      args["t" + std::to_string(i + 1)] = kRed[i];
    }
    return args;
  }

  // Kept as a member so that the server goes on answering after SetUp has returned.
  std::unique_ptr<hrx::test::ServiceProcess> server_;
};

TEST_F(BattleSceneTest, TheTroopsBecomeActorsAndTheSkillTimelinePlaysOnThem) {
  LoadScene();
  BattleTestManager* manager = BattleTestManager::instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(BattleTestManager::active());
  ASSERT_NE(BattleTestManager::battleCamera(), nullptr);
  EXPECT_EQ(BattleTestManager::battleCamera(), platform::Camera::Main());
  for (const char* side : {"blue", "red"}) {
    platform::SceneObject* troop = platform::SceneObject::Find(std::string("BattleTest/Troops/") + side);
    ASSERT_NE(troop, nullptr) << side;
    auto* controller = troop->GetComponent<TroopController>();
    ASSERT_NE(controller, nullptr);
    // Comparing with a std::string compares the text; two plain char pointers would compare
    // addresses.
    for (const char* name : side == std::string("blue") ? kBlue : kRed) {
      const HRX::Act::Actor* actor = ActorMgr::GetActor(name);
      ASSERT_NE(actor, nullptr) << name;
      EXPECT_EQ(actor->ActorNode()->Transform().Parent(), &troop->Transform()) << name;
      EXPECT_NE(controller->GetChild(name), nullptr);
    }
  }
  EXPECT_EQ(manager->troopRoot.Get(), platform::SceneObject::Find("BattleTest/Troops"));

  const std::uint64_t errors = platform::FrameLoop::ErrorCount();
  const std::string first = BattleTestManager::PlayTimeline(kTimeline);
  const std::string second = BattleTestManager::PlayTimeline(kTimeline);
  // Each play gets a name of its own, which lets the same asset run twice at once and be cancelled
  // separately.
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("SkillTest_", 0), 0u);
  StepFrames(2);
  EXPECT_NE(ActMgr::GetRunningActSet(first), nullptr) << "the second play does not cancel the first";
  ASSERT_NE(ActMgr::GetRunningActSet(second), nullptr);
  // Without this the effects of both plays would be counted together below.
  ActMgr::CancelActSet(second);

  // Game seconds since the timeline started, in frames of 0.02 s.
  int at = 2;
  // The last frame is drawn whole: it is the one kept.
  const auto until = [&](double seconds) {
    // The time is turned into a frame number and cut down: 3.95 s is 197.5, so frame 197. The
    // counter is shared by the calls, so their times must rise; an earlier time would step
    // nothing.
    const int end = static_cast<int>(seconds * 50);
    for (; at < end; ++at) {
      // Has to be asked for before the step that draws the frame.
      if (at + 1 == end) platform::RenderPipeline::DrawNextFrameWhole();
      StepFrame();
    }
  };
  until(3.95);
  Keep("battle_scene_fireball");
  EXPECT_EQ(Shown<platform::TrailRenderer>(), 1);
  until(6.05);
  Keep("battle_scene_volley");
  // One trail for the single fireball before, three for the volley.
  EXPECT_EQ(Shown<platform::TrailRenderer>(), 3);
  until(8.2);
  Keep("battle_scene_link");
  until(10.3);
  Keep("battle_scene_chain");
  int bolts = 0;
  // A bolt is told by the component beside its renderer, since the renderer's type alone does not
  // say what it draws.
  for (platform::Renderer* renderer : platform::Renderer::All()) {
    if (renderer->IsVisible() && renderer->GetComponent<HRX::Utils::LightningChain>()) ++bolts;
  }
  EXPECT_EQ(bolts, 3);
  until(17);
  EXPECT_EQ(ActMgr::GetRunningActSet(first), nullptr) << "the timeline is over";
  // Effects that have ended must no longer be visible, even if their objects still exist.
  EXPECT_EQ(Shown<platform::ParticleSystemRenderer>(), 0);
  EXPECT_EQ(Shown<platform::LineRenderer>(), 0);
  // Covers the whole run: an error counted in any frame since the first play fails the test.
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errors);
}

TEST_F(BattleSceneTest, EachSampleSetPlaysToItsEndOnTheTroops) {
  LoadScene();
  const std::uint64_t errors = platform::FrameLoop::ErrorCount();
  for (const char* set : {"Battle_Strike", "Battle_Hit", "Battle_Fireball", "Battle_Volley", "Battle_Link",
                          "Battle_Chain"}) {
    // Names the set in a failure message, as the checks are the same for all six.
    SCOPED_TRACE(set);
    const std::string cookie = BattleTestManager::PlayActSet(set, Arguments());
    EXPECT_EQ(cookie.rfind("ActSet_", 0), 0u);
    StepFrames(2);
    ASSERT_NE(ActMgr::GetRunningActSet(cookie), nullptr);
    EXPECT_GT(ActMgr::LiveActCount(), 0);
    int frames = 0;
    // The limit is 8 s of game time (400 frames of 0.02 s), so a set that never ends fails the
    // test instead of hanging it.
    for (; frames < 400 && ActMgr::GetRunningActSet(cookie); ++frames) StepFrame();
    EXPECT_LT(frames, 400) << "the set ends by itself";
  }
  // Checked after the last set: an act left alive by any of them would still be counted here.
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errors);
}

TEST_F(BattleSceneTest, TroopsMakeNoActorsWhileTheSceneIsStoppedAndMoveToTheViewCentre) {
  LoadScene();
  // Disabling the manager turns active() off, but its instance and camera stay usable, as the end
  // of this test needs.
  BattleTestManager::instance()->SetEnabled(false);
  EXPECT_FALSE(BattleTestManager::active());
  auto& late = platform::SceneObject::Create("T");
  for (int i = 0; i < 3; ++i) platform::SceneObject::Create("member" + std::to_string(i), &late.Transform());
  // Added after the members, so they are already there when the controller starts and their lack
  // of actors is due to the stopped scene.
  auto& controller = late.AddComponent<TroopController>();
  StepFrame();
  EXPECT_EQ(ActorMgr::GetActor("member0"), nullptr);
  // Members are renamed to the troop's name and their index: member2 becomes T-2, and GetChild
  // then finds it by that name.
  controller.NormalizeName();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(late.Transform().GetChild(i).Owner().Name(), "T-" + std::to_string(i));
  EXPECT_EQ(controller.GetChild("T-2"), &late.Transform().GetChild(2).Owner());
  EXPECT_EQ(controller.GetChild("nobody"), nullptr);

  controller.MoveToViewCenter();
  const platform::Vector3 at = late.Transform().Position();
  EXPECT_NEAR(at.y, 0, 1e-3f);
  // Projecting the new place back must give the middle of the screen; with y at 0, this is where
  // the view's centre meets the ground.
  const platform::Vector3 seen = BattleTestManager::battleCamera()->WorldToScreenPoint(at);
  EXPECT_NEAR(seen.x, platform::Screen::Width() / 2, 1);
  EXPECT_NEAR(seen.y, platform::Screen::Height() / 2, 1);
}

}  // namespace
