// "Target pop", the bridge-variant sample game of the packed content, opened through the host's Lua side on real
// Lua and played with taps: the board comes by bundle path a frame later, the managers report in (the game's own a
// few frames late), the level's spots are restored from its records, and six hits before the countdown ends win;
// letting the countdown run out loses.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/host/ifgame.h"
#include "minigames/toolkit/bridge/lua_host.h"
#include "minigames/toolkit/bridge/zel.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/modules/modules.h"
#include "platform/render/display.h"
#include "platform/ui/text.h"

namespace {

namespace Z = RaruzaDevi::QoVedeRedodu::ZelG;

// Drives the game the way the host does: OpenGame prepares the loader and Lua, Open gets a load
// function and a message sink, and the tests then only step frames, tap and read texts. What the
// game tells the host gathers in messages_.
class BridgeSamplePlayTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
    const auto bytes = platform::ReadFileBytes(std::filesystem::path(HRX_LOGIC_FOLDER) / "hrx_logic.so");
    ASSERT_TRUE(bytes.has_value());
    // The game's own classes live in this module, so it is loaded before a template or a lookup by
    // type name can need them.
    platform::Modules::Load("Logic/hrx_logic.bytes", *bytes);  // the game's manager and targets
  }
  // The order matters: the package first, then the Lua state, then the bridge's Lua host installed
  // in it, and only then the enter script, which leaves its controller in the global
  // mq_MiniGameCtrl.
  std::shared_ptr<mq::IFGame> OpenGame() {
    auto& loader = mq::MiniGameBase::LoadMgr::Instance();
    platform::Routines::Start(nullptr, loader.StartInit());
    // Waits three frames at most, so a package that never arrives fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 3 && !loader.HasPackage(); ++i) StepFrame();
    EXPECT_TRUE(loader.HasPackage());
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    Z::BridgeLuaHost::Install(*lua->GetLuaEnv());
    lua->Global().GetFunction("mq_RequireMiniGameEnter")("qotargets_enter");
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
    // Each message becomes one line, its name followed by the described arguments, as in "Finish
    // true 52". The arguments may be null, and the name then stands alone, as in "Close".
    return [this](const std::string& name, const std::vector<platform::Value>* args) {
      std::string line = name;
      if (args) {
        for (const auto& v : *args) line += " " + v.Describe();
      }
      messages_.push_back(line);
    };
  }
  // The targets out on the board.
  static std::vector<platform::Component*> Targets() {
    // The test has no header for this class, so it goes by registered name. With the module not
    // loaded the list is empty rather than an error.
    const platform::TypeInfo* type = platform::TypeRegistry::Find("Game::QoTarget");
    return type ? zel::detail::FindAllInScene(*type, false) : std::vector<platform::Component*>{};
  }
  // The targets are fetched anew for each tap, because a hit replaces the one that was tapped and
  // an older pointer could be dead.
  void TapFirstTarget() {
    const auto targets = Targets();
    ASSERT_FALSE(targets.empty());
    const platform::Vector3 at = targets.front()->Transform().Position();
    // The target's position goes in as the touch point without a camera conversion, so this holds
    // only while the board is laid out in screen pixels.
    platform::TouchScript::Down(0, {at.x, at.y});
    // Press and release get a frame each, so the game sees them as two separate events.
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
  }
  static std::string TextAt(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  std::vector<std::string> messages_;
};

TEST_F(BridgeSamplePlayTest, SixHitsBeforeTheCountdownEndsWinTheGame) {
  // Opened ahead of the game, so the error count at the end also covers loading and start-up.
  hrx::test::LogCapture log;
  auto game = OpenGame();
  game->Open(1, HostLoader(), Messager());
  EXPECT_EQ(game->State(), mq::GAME_STATE::PLAYING);
  auto* root = Z::ZelGame::Instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->levelIndex, 1);
  EXPECT_EQ(platform::SceneObject::Find("TargetPop/Board"), nullptr) << "the board comes by bundle path, a frame later";
  EXPECT_NE(platform::SceneObject::Find("TargetPop/Managers"), nullptr);
  StepFrames(2);
  EXPECT_NE(platform::SceneObject::Find("TargetPop/Board"), nullptr);
  EXPECT_TRUE(log.Has("wait all mgr inited!"));
  EXPECT_FALSE(Z::ZelGame::IsInited()) << "the game's manager reports ready late";
  StepFrames(5);
  ASSERT_TRUE(Z::ZelGame::IsInited());
  EXPECT_EQ(root->mgrNameList, (std::vector<std::string>{"DelegateMgr", "ZelPoolMgr", "PolySfxMgr", "PolyVfxMgr",
                                                          "FpsMgr", "QoTargetsMgr"}));
  EXPECT_TRUE(log.Has("with 6 spots"));
  EXPECT_EQ(TextAt("TargetPop/Board/Banner"), "Tap the targets!");
  StepFrames(60);  // the ready pause
  ASSERT_EQ(Targets().size(), 2u);
  EXPECT_EQ(TextAt("TargetPop/Board/Hud/Score"), "Hits 0 / 6");

  TapFirstTarget();
  TapFirstTarget();
  EXPECT_EQ(TextAt("TargetPop/Board/Hud/Score"), "Hits 2 / 6");
  EXPECT_NE(platform::SceneObject::Find("as:pop"), nullptr) << "a hit plays a sound on a pooled source";
  EXPECT_EQ(Targets().size(), 2u) << "each hit brings the next target";
  StepFrames(3);
  Draw();
  Keep("bridge_sample_play");

  // Two hits are already scored, so these four reach the six that win.
  for (int i = 0; i < 4; ++i) TapFirstTarget();
  EXPECT_EQ(TextAt("TargetPop/Board/Banner"), "Well done!");
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Finish true 52");
  EXPECT_EQ(game->State(), mq::GAME_STATE::FINISH);
  Draw();
  Keep("bridge_sample_finish");
  game->Close();
  // The close message is sent at once, but the object tree is checked a frame later.
  StepFrame();
  EXPECT_EQ(platform::SceneObject::Find("TargetPop"), nullptr);
  EXPECT_EQ(messages_.back(), "Close");
  EXPECT_EQ(log.Count("", platform::LogType::kError), 0);
}

TEST_F(BridgeSamplePlayTest, TheCountdownRunningOutLoses) {
  auto game = OpenGame();
  game->Open(2, HostLoader(), Messager());
  // Covers loading, the late manager and the ready pause, which together take about 67 frames in
  // the test above.
  StepFrames(70);
  TapFirstTarget();
  // At fifty frames a second this is 20 s and ten frames over. The single hit above stays on the
  // score but does not save the round.
  StepFrames(20 * 50 + 10);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back(), "Finish false 52");
  EXPECT_EQ(TextAt("TargetPop/Board/Banner"), "Time is up");
  EXPECT_EQ(TextAt("TargetPop/Board/Hud/Score"), "Hits 1 / 6");
}

}  // namespace
