// The packed hole-shot game opened through the host's Lua side, drawn and played with touches: level 2 builds its
// two parts, a pull back and release aims and shoots, the aim line shows while pulling, and holing both parts wins
// ("Finish" with true). Screenshots of the aim, a part transition and the win are kept.
#include <gtest/gtest.h>

#include "fake_asset_layer.h"
#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/arcade/zevo/ball.h"
#include "minigames/arcade/zevo/camera_mgr.h"
#include "minigames/arcade/zevo/level.h"
#include "minigames/arcade/zevo/lua_host.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "minigames/arcade/zevo/wall_mesh.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/host/ifgame.h"
#include "packed_texts.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/render/system_info.h"
#include "platform/ui/text.h"

namespace {

namespace Z = RaruzaDevi::Zevo;

class ZevoSamplePlayTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
  }
  void TearDown() override {
    HRX::test::FakeAssetLayer::Uninstall();
    GfxTest::TearDown();
  }
  std::shared_ptr<mq::IFGame> OpenGame() {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    EXPECT_TRUE(loader.HasPackage());
    HRX::test::ServePackedTexts();
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    Z::ZevoLuaHost::Install(*lua->GetLuaEnv());
    lua->Global().GetFunction("mq_RequireMiniGameEnter")("Zevo");
    auto table = platform::LuaTable::From(lua->Global().Get("mq_MiniGameCtrl"));
    EXPECT_TRUE(table);
    return std::make_shared<mq::LuaGame>(table);
  }
  mq::Loader HostLoader() {
    return [](const std::string& path, std::function<void(platform::Object*)> cb) {
      mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&cb](platform::Object* loaded) { cb(loaded); });
    };
  }
  mq::Messager Messager() {
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      std::string line = name;
      if (args) {
        for (const auto& v : *args) line += " " + v.Describe();
      }
      messages_.push_back(line);
    };
  }
  Z::ProgressMgr* Progress() { return Z::ZelG::ZelGame::GetMgr<Z::ProgressMgr>(); }
  Z::ZevoZelLevel* Level() {
    auto* levels = Z::ZelG::ZelGame::GetMgr<Z::ZevoLevelMgr>();
    return levels ? levels->curLevel.Get() : nullptr;
  }
  bool StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) StepFrame();
    return done();
  }
  // Presses the screen's middle, pulls toward the bottom by `pull` of the screen's normalising length and lets go.
  void Shoot(float pull, const char* keep = nullptr) {
    const platform::Vector2 at{kWidth / 2.0f, kHeight / 2.0f};
    const float unit = std::sqrt(float(kWidth) * float(kHeight));
    platform::TouchScript::Down(0, at);
    StepFrame();
    for (int i = 1; i <= 5; ++i) {
      platform::TouchScript::Move(0, at - platform::Vector2(0, unit * pull * float(i) / 5));
      StepFrame();
    }
    if (keep) {
      Draw();
      Keep(keep);
    }
    platform::TouchScript::Up(0);
    StepFrame();
  }
  std::vector<std::string> messages_;
};

TEST_F(ZevoSamplePlayTest, LevelTwoIsAimedShotAndWonPartByPart) {
  hrx::test::LogCapture log;
  auto game = OpenGame();
  game->Open(2, HostLoader(), Messager());
  StepFrames(2);  // the package answers a frame later
  EXPECT_EQ(game->State(), mq::GAME_STATE::PLAYING);
  ASSERT_TRUE(StepUntil([&] { return Progress() && Progress()->state() == "running"; }, 200));
  ASSERT_NE(Level(), nullptr);
  ASSERT_EQ(Level()->PartCount(), 2);
  StepFrames(60);
  auto* number = platform::SceneObject::Find("Zevo/HUD/Top/This");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetComponent<platform::Text>()->text, "2");
  auto* tip = platform::SceneObject::Find("Zevo/HUD/Pop");
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetComponent<platform::Text>()->text, "Bank the ball off the walls into the hole");
  Draw();
  Keep("zevo_level2_start");

  Shoot(0.2f, "zevo_level2_aim");
  Z::ZevoLevel_Ball* ball = Level()->ball.Get();
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->fired);
  ASSERT_TRUE(StepUntil([&] { return Level()->partIndex == 1 || !messages_.empty(); }, 400));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  StepFrames(70);
  Draw();
  Keep("zevo_level2_second_part");

  // The second part has a bumper on the left: the straight shot passes it.
  Shoot(0.2f);
  ASSERT_TRUE(StepUntil([&] { return !messages_.empty(); }, 600)) << "state " << Progress()->state();
  EXPECT_EQ(messages_.front(), "Finish true 74");
  EXPECT_TRUE(log.Has("win"));
  Draw();
  Keep("zevo_level2_won");
  game->Close();
  StepFrames(2);
}

// The main camera comes with its bloom and occlusion, whose shaders the host script hands over; the bloom makes the
// light walls and floor glow, and both switch off and on again with the frame rate, each at its own thresholds.
TEST_F(ZevoSamplePlayTest, TheCamerasEffectsGlowAndFollowTheFrameRate) {
  hrx::test::LogCapture log;
  auto game = OpenGame();
  game->Open(1, HostLoader(), Messager());
  ASSERT_TRUE(StepUntil([&] { return Progress() && Progress()->state() == "running"; }, 200));
  EXPECT_FALSE(log.Has("null Assets")) << "the game root has its path record";
  EXPECT_FALSE(log.Has("NaN"));
  EXPECT_TRUE(log.Has("Loading Progeress : 1.00"));
  StepFrames(60);
  auto& cameraMgr = *Z::ZelG::ZelGame::GetMgr<Z::CameraMgr>();
  Z::BloomEffect* bloom = cameraMgr.bloom.Get();
  Z::OcclusionEffect* occlusion = cameraMgr.occlusion.Get();
  ASSERT_NE(bloom, nullptr);
  ASSERT_NE(occlusion, nullptr);
  ASSERT_TRUE(bloom->material) << "the host script gave the bloom its shader";
  ASSERT_TRUE(occlusion->material);
  const auto brightness = [this] {
    long sum = 0;
    for (int y = 0; y < kHeight; y += 8) {
      for (int x = 0; x < kWidth; x += 8) sum += Pixel(x, y).r + Pixel(x, y).g + Pixel(x, y).b;
    }
    return sum;
  };
  Draw();
  Keep("zevo_effects_on");
  bloom->SetEnabled(false);
  occlusion->SetEnabled(false);
  Draw();
  Keep("zevo_bloom_off");
  const long plain = brightness();
  bloom->SetEnabled(true);
  Draw();
  Keep("zevo_bloom_on");
  EXPECT_GT(brightness(), plain + plain / 50) << "the light walls and floor glow";
  EXPECT_EQ(bloom->rgbm,
            !platform::SystemInfo::SupportsRenderTextureFormat(platform::RenderTextureFormat::kDefaultHDR));

  occlusion->SetEnabled(true);
  auto& bus = *Z::ZelG::ZelGame::GetMgr<Z::ZelG::DelegateMgr>();
  bus.Fire<std::int32_t>(38);
  EXPECT_FALSE(bloom->Enabled());
  EXPECT_FALSE(occlusion->Enabled());
  Draw();
  EXPECT_LT(std::abs(brightness() - plain), plain / 200 + 1);
  bus.Fire<std::int32_t>(52);
  EXPECT_TRUE(bloom->Enabled());
  EXPECT_FALSE(occlusion->Enabled());
  bus.Fire<std::int32_t>(56);
  EXPECT_TRUE(occlusion->Enabled());
  game->Close();
  StepFrames(2);
}

// Level 3 opens on the part walled by paths: a polyline, an extruded curve and an island of cubes, on the wall layer
// that the ball's inside test casts against; a shot that strikes them takes its puff from the game's pool.
TEST_F(ZevoSamplePlayTest, PathWallsEncloseTheBallAndStrikesPlayPooledEffects) {
  auto game = OpenGame();
  game->Open(3, HostLoader(), Messager());
  ASSERT_TRUE(StepUntil([&] { return Progress() && Progress()->state() == "running"; }, 200));
  StepFrames(30);
  ASSERT_NE(Level(), nullptr);
  auto* walls = Level()->levelParts[0]->Owner().GetComponentInChildren<Z::ZevoLevelCSV>();
  ASSERT_NE(walls, nullptr);
  ASSERT_EQ(walls->scpList.size(), 3u);
  EXPECT_EQ(walls->scpList[0].renders.size(), 2u) << "the polyline's two straight pieces";
  EXPECT_TRUE(walls->scpList[1].sm) << "the curve is extruded";
  EXPECT_EQ(walls->scpList[2].renders.size(), 3u) << "the island's three cubes";
  Z::ZevoLevel_Ball* ball = Level()->ball.Get();
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->JudgeInsideOrOutside());
  auto* pools = Z::ZelG::ZelGame::GetMgr<Z::ZelG::ZelPoolMgr>();
  ASSERT_NE(pools, nullptr);
  for (const char* name : {"MINI_xiaoqiu_pengzhuang", "MINI_xiaoqiu_jindong01", "MINI_xiaoqiu_jindong02"}) {
    EXPECT_TRUE(pools->prefabLookup.Contains(name)) << name;
  }
  Draw();
  Keep("zevo_level3_path_walls");
  game->Close();
  StepFrames(2);
}

}  // namespace
