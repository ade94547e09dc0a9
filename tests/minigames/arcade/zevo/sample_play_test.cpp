// The packed hole-shot game opened through the host's Lua side, drawn and played with touches: level 2 builds its
// two parts, a pull back and release aims and shoots, the aim line shows while pulling, and holing both parts wins
// ("Finish" with true). Screenshots of the aim, a part transition and the win are kept.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/arcade/zevo/ball.h"
#include "minigames/arcade/zevo/camera_mgr.h"
#include "minigames/arcade/zevo/level.h"
#include "minigames/arcade/zevo/lua_host.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/host/ifgame.h"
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
  std::shared_ptr<mq::IFGame> OpenGame() {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    EXPECT_TRUE(loader.HasPackage());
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

TEST_F(ZevoSamplePlayTest, TheBloomBrightensAroundTheWallsAndSwitchesOffWithTheFrameRate) {
  auto game = OpenGame();
  game->Open(1, HostLoader(), Messager());
  ASSERT_TRUE(StepUntil([&] { return Progress() && Progress()->state() == "running"; }, 200));
  StepFrames(60);
  Draw();
  Keep("zevo_bloom_off");
  long plain = 0;
  for (int y = 0; y < kHeight; y += 8) {
    for (int x = 0; x < kWidth; x += 8) plain += Pixel(x, y).r + Pixel(x, y).g + Pixel(x, y).b;
  }

  auto* camera = platform::SceneObject::Find("Zevo/Rig/Main Camera");
  ASSERT_NE(camera, nullptr);
  const auto source = platform::ReadFileText(std::filesystem::path(HRX_SOURCE_DIR) /
                                             "sample/content/minigames/image_effects/bloom.frag");
  ASSERT_TRUE(source.has_value());
  auto& bloom = camera->AddComponent<Z::BloomEffect>();
  bloom.material = &platform::Material::Create(
      platform::Shader::Register("Test/zevo_bloom", platform::Shader::CommonVertexSource(), *source,
                                 {platform::BlendMode::kOpaque, platform::CullMode::kOff, false, false}));
  bloom.BloomThreshold = 0.9f;
  bloom.BloomAmount = 0.8f;
  auto& cameraMgr = *Z::ZelG::ZelGame::GetMgr<Z::CameraMgr>();
  cameraMgr.bloom = &bloom;
  Draw();
  Keep("zevo_bloom_on");
  long bright = 0;
  for (int y = 0; y < kHeight; y += 8) {
    for (int x = 0; x < kWidth; x += 8) bright += Pixel(x, y).r + Pixel(x, y).g + Pixel(x, y).b;
  }
  EXPECT_GT(bright, plain + plain / 50) << "the light walls and floor glow";
  EXPECT_EQ(bloom.rgbm, !platform::SystemInfo::SupportsRenderTextureFormat(platform::RenderTextureFormat::kDefaultHDR));

  Z::ZelG::ZelGame::GetMgr<Z::ZelG::DelegateMgr>()->Fire<std::int32_t>(38);
  EXPECT_FALSE(bloom.Enabled());
  Draw();
  long off = 0;
  for (int y = 0; y < kHeight; y += 8) {
    for (int x = 0; x < kWidth; x += 8) off += Pixel(x, y).r + Pixel(x, y).g + Pixel(x, y).b;
  }
  EXPECT_LT(std::abs(off - plain), plain / 200 + 1);
  game->Close();
  StepFrames(2);
}

}  // namespace
