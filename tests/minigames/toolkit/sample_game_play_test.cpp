// "Star garden", the sample toolkit game of the packed content, opened through the contract by a host and played
// with taps: the gate opens after the late manager, the Lua components find each other, texts come from the CSV
// table in both languages, each tap spawns a pooled star and plays a sound, and the fifth tap finishes the level.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/host/ifgame.h"
#include "minigames/toolkit/lua/lua_component_host.h"
#include "minigames/base/asset_bundle_manager.h"
#include "platform/android/device.h"
#include "platform/android/haptics.h"
#include "platform/ui/image.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/text.h"

namespace {

namespace Lib = RaruzaDevi::lib_Tavrin;

class SampleGamePlayTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    platform::android::Device::SetLanguage(platform::android::SystemLanguage::English);
  }
  void Tap(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    ASSERT_NE(object, nullptr) << path;
    const platform::Vector3 at = object->Transform().Position();
    platform::TouchScript::Down(0, {at.x, at.y});
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
    StepFrame();
  }
  static std::string TextAt(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  // The host's side: the package, the Lua environment with the toolkit's Lua host, and the game's contract table.
  std::shared_ptr<mq::IFGame> OpenGame() {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    EXPECT_TRUE(loader.HasPackage());
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    Lib::LuaComponentHost::Install(*lua->GetLuaEnv());
    lua->Global().GetFunction("mq_RequireMiniGameEnter")("zelsample_enter");
    auto table = platform::LuaTable::From(lua->Global().Get("mq_MiniGameCtrl"));
    EXPECT_TRUE(table);
    return std::make_shared<mq::LuaGame>(table);
  }
  mq::Loader HostLoader() {
    return [](const std::string& path, std::function<void(platform::Object*)> cb) {
      mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&cb](platform::Object* loaded) { cb(loaded); });
    };
  }
  std::vector<std::string> messages_;
  mq::Messager Messager() {
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      std::string line = name;
      if (args) {
        for (const auto& v : *args) line += " " + v.Describe();
      }
      messages_.push_back(line);
    };
  }
};

TEST_F(SampleGamePlayTest, AGameOfStarGardenIsPlayedToItsFinish) {
  hrx::test::LogCapture log;
  auto game = OpenGame();
  game->Open(1, HostLoader(), Messager());
  EXPECT_EQ(game->State(), mq::GAME_STATE::PLAYING);
  auto* root = Lib::ZelG::ZelGame::Instance();
  ASSERT_NE(root, nullptr);
  auto* pools = root->GetMgr<Lib::ZelG::ZelPoolMgr>();
  ASSERT_NE(pools, nullptr);
  EXPECT_EQ(pools->prefabLookup.At("Star")->Count(), 3u) << "warmed before the gate";
  EXPECT_FALSE(Lib::ZelG::ZelGame::IsInited());
  auto* localize = root->GetMgr<Lib::ZelLocalizeMgr>();
  ASSERT_NE(localize, nullptr);
  StepFrame();
  EXPECT_TRUE(log.Has("wait all mgr inited!"));
  EXPECT_FALSE(Lib::ZelG::ZelGame::IsInited()) << "the gate opens a frame after the check passes";
  EXPECT_FALSE(localize->isAsyncInited());
  StepFrame();
  ASSERT_TRUE(Lib::ZelG::ZelGame::IsInited());
  EXPECT_TRUE(localize->isAsyncInited()) << "the language table reports ready once it has loaded, after the gate";
  // The pool manager was found and registered when the entry script warmed its pool; the entry adds the rest.
  EXPECT_EQ(root->mgrNameList,
            (std::vector<std::string>{"ZelPoolMgr", "ZelLocalizeMgr", "DelegateMgr", "ZelSfxMgr", "FpsMgr", "ConfigMgr",
                                      "VibrationMgr"}));
  StepFrame();
  EXPECT_EQ(TextAt("ZelSample/Board/Title"), "Star garden");
  EXPECT_EQ(TextAt("ZelSample/Board/Hint"), "Tap the flower 5 times");
  EXPECT_EQ(TextAt("ZelSample/Board/Score"), "Stars: 0 / 5") << "the board found the score component";
  // The target came from the settings table; two stars were restored beside the leaf from the prefab image.
  auto* decor = platform::SceneObject::Find("ZelSample/Board/Decor");
  ASSERT_NE(decor, nullptr);
  ASSERT_EQ(decor->Transform().ChildCount(), 2u);
  EXPECT_EQ(decor->Transform().GetChild(1).Owner().Name(), "Decor2");
  EXPECT_EQ(decor->Transform().GetChild(1).LocalScale().x, 1.2f);
  EXPECT_EQ(TextAt("ZelSample/Board/Footer"), "MiniGame17_Text_1") << "the text id's key (no host table here)";
  // The badge's bundle comes from the streaming-assets folder over a few frames.
  auto* badge = platform::SceneObject::Find("ZelSample/Board/Badge")->GetComponent<platform::Image>();
  for (int i = 0; i < 30 && !badge->sprite; ++i) StepFrame();
  EXPECT_TRUE(badge->sprite) << "the badge's bundle loaded";
  ASSERT_NE(mq::MiniGameBase::AssetBundleManager::Instance(), nullptr);
  EXPECT_NE(mq::MiniGameBase::AssetBundleManager::Instance()->Find("zelsample_badge"), nullptr);
  platform::android::Haptics::ClearJournal();
  Draw();
  Keep("toolkit_sample_start");

  Tap("ZelSample/Board/Tap");
  Tap("ZelSample/Board/Tap");
  EXPECT_EQ(TextAt("ZelSample/Board/Score"), "Stars: 2 / 5");
  EXPECT_EQ(pools->prefabLookup.At("Star")->CountUsedItems(), 2u);
  EXPECT_EQ(platform::android::Haptics::Journal().size(), 2u) << "a light impact a tap";
  auto* sfx = root->GetMgr<Lib::UI::ZelSfxMgr>();
  ASSERT_NE(sfx, nullptr);
  EXPECT_NE(platform::SceneObject::Find("as:pop"), nullptr) << "a sound plays on a pooled source";

  Tap("ZelSample/Board/Lang");
  EXPECT_EQ(root->Language, "zh");
  EXPECT_EQ(TextAt("ZelSample/Board/Title"), "星星花园");
  EXPECT_EQ(TextAt("ZelSample/Board/Score"), "星星：2 / 5");
  Draw();
  Keep("toolkit_sample_play");

  Tap("ZelSample/Board/Lang");
  for (int i = 0; i < 3; ++i) Tap("ZelSample/Board/Tap");
  EXPECT_EQ(TextAt("ZelSample/Board/Title"), "Well done!");
  EXPECT_EQ(game->State(), mq::GAME_STATE::FINISH);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Finish true 65");
  Draw();
  Keep("toolkit_sample_finish");
  game->Close();
  StepFrame();
  EXPECT_EQ(platform::SceneObject::Find("ZelSample"), nullptr);
  EXPECT_EQ(messages_.back(), "Close");
  EXPECT_EQ(log.Count("Lua", platform::LogType::kError), 0);
  EXPECT_EQ(log.Count("LuaBinder", platform::LogType::kError), 0);
}

}  // namespace

namespace {

TEST_F(SampleGamePlayTest, TheFrameRateShowsOnScreenWhileAsked) {
  auto& fps = platform::SceneObject::Create("Fps").AddComponent<Lib::ZelG::FpsMgr>();
  fps.fps = 57;
  Draw();
  auto shown = [] {
    for (const auto& item : platform::DebugGui::LastPass()) {
      if (item.text == "FPS: 57") return true;
    }
    return false;
  };
  EXPECT_FALSE(shown());
  fps.showFps = true;
  Draw();
  ASSERT_TRUE(shown());
  const auto& item = platform::DebugGui::LastPass().front();
  const float width = static_cast<float>(platform::Screen::Width());
  const float height = static_cast<float>(platform::Screen::Height());
  EXPECT_EQ(item.style.fontSize, 32) << "0.045 of the width, truncated";
  // From 0.8 of the width at the top, 0.05 of the screen wide and high (the rectangle counts from the bottom).
  EXPECT_NEAR(item.rect.x, 0.8f * width, 0.01f);
  EXPECT_NEAR(item.rect.yMax(), height, 0.01f);
  EXPECT_NEAR(item.rect.width, 0.05f * width, 0.01f);
  EXPECT_NEAR(item.rect.height, 0.05f * height, 0.01f);
  EXPECT_FALSE(item.background);
  Keep("toolkit_fps_readout");
}

}  // namespace
