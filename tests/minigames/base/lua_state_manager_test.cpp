/*
 * Drives the Lua state manager with scripts that each test supplies. A test writes a package,
 * starts the loader and calls Create, which requires the main script unless an environment is
 * handed in, so the package has to be in place first. Modules are resolved through a script map
 * or, under the raw switch or the dev environment, from a development folder first. Results are
 * read back from Lua globals or from what SafeDoString returns.
 */
#include "minigames/base/lua_state_manager.h"

#include <gtest/gtest.h>

#include "framework/resources/resource_mgr.h"
#include "identity/app_info/app_info.h"
#include "log_capture.h"
#include "minigames/package_fixture.h"
#include "platform/scene/frame_loop.h"

namespace {

using mq::MiniGameBase::LuaStateManager;

class LuaStateManagerTest : public hrx::test::PackageFixture {
 protected:
  void Start(const std::map<std::string, std::string>& scripts) {
    WritePackage(Scripts(scripts));
    StartLoader();
  }
  // Goes through Instance() on each call, so it reads the environment held at that moment; a name
  // no script has set comes back empty, not as an error.
  static platform::Value Global(const char* path) { return LuaStateManager::Instance()->Global().Get(path); }
  // The name carries its extension, since the lookup tells level.lua from level.txt though both
  // are the module 'level'. The helper returns void because ASSERT_TRUE leaves by a plain return.
  void WriteDevelopmentFile(const std::string& file, const std::string& code) {
    const auto folder = platform::Paths::PersistentData() / "LuaCode";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(platform::WriteFileAtomic(folder / file,
                                          std::span(reinterpret_cast<const std::uint8_t*>(code.data()), code.size())));
  }
};

TEST_F(LuaStateManagerTest, TheScriptMapIsReadInOrderUntilTheFirstLineThatBreaksTheRule) {
  struct Case {
    const char* text;
    // Listed in ascending order, as the std::map is walked by key. The last row still expects a
    // and b, because entries read before the repeated name stay in the map.
    std::vector<std::string> names;
    // The reader's return value: stopping at an empty or malformed line still counts as success,
    // and a repeated name gives false.
    bool complete;
  };
  const Case cases[] = {
      {"a:pa\nb:pb\n\nc:pc\n", {"a", "b"}, true},       // an empty line ends the reading
      {"a:pa\nb:x:y\nc:pc\n", {"a"}, true},             // so does a second colon
      {"a:pa\r\nnocolon\nc:pc\n", {"a"}, true},         // or no colon; CR LF endings read as lines
      {"a:pa\nb:pb\na:again\nc:pc\n", {"a", "b"}, false},  // a repeated name stops with an error
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> map;
    EXPECT_EQ(LuaStateManager::ReadLuaFileList(c.text, map), c.complete) << c.text;
    std::vector<std::string> names;
    for (const auto& [name, path] : map) names.push_back(name);
    EXPECT_EQ(names, c.names) << c.text;
  }
}

TEST_F(LuaStateManagerTest, CreateRunsTheMainScriptWhichRequiresThroughTheMap) {
  // The main script hands its result over in a global: game.rules returns a table with lives = 3,
  // so main_ran becomes 3 only if require found that module.
  Start({{"mq_common_game_ctrl", "main_ran = require('game.rules').lives"}, {"game.rules", "return { lives = 3 }"}});
  LuaStateManager::Instance()->Create();
  EXPECT_EQ(Global("main_ran"), platform::Value(std::int64_t{3}));
  ASSERT_NE(LuaStateManager::LuaFileMap(), nullptr);
  EXPECT_EQ(LuaStateManager::LuaFileMap()->size(), 2u);
  EXPECT_EQ(mq::MiniGameBase::LoadMgr::Instance().KeptHandleCount(), 0u) << "the map's handle was released";
}

TEST_F(LuaStateManagerTest, AnErrorInContentIsLoggedWithItsTracebackAndTheManagerGoesOn) {
  Start({{"mq_common_game_ctrl", "function broken() error('bad move') end"}});
  hrx::test::LogCapture log;
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  // The main script only defined broken(), so the error rises here, in a later call, and comes
  // back as an empty optional instead of an exception.
  EXPECT_FALSE(manager->SafeDoString("broken()").has_value());
  EXPECT_EQ(log.Count("bad move", platform::LogType::kError), 1);
  EXPECT_TRUE(log.Has("stack traceback")) << "the trace comes with it";
  EXPECT_FALSE(manager->SafeDoString("require('nowhere')").has_value());
  EXPECT_EQ(log.Count("没有发现文件 [nowhere]", platform::LogType::kError), 1);
  EXPECT_EQ(manager->SafeDoString("return 1 + 1")->at(0), platform::Value(std::int64_t{2}));
}

TEST_F(LuaStateManagerTest, TheDevelopmentFolderComesFirstWhenTheRawSwitchIsOn) {
  Start({{"mq_common_game_ctrl", ""}, {"level", "return 'packaged'"}, {"other", "return 'packaged other'"}});
  WriteDevelopmentFile("level.lua", "return 'lua file'");
  WriteDevelopmentFile("level.txt", "return 'txt file'");
  WriteDevelopmentFile("other.txt", "return 'txt only'");
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  EXPECT_EQ(manager->SafeDoString("return require('level')")->at(0), platform::Value("packaged")) << "switch off";
  HRX::ResourceMgr::SetLoadLuaCodeFromRawFile(true);
  // The require above left 'packaged' loaded, so turning the switch on is not enough: the reload
  // makes Lua fetch the module again. With both files present, level.lua wins over level.txt.
  manager->ReloadScript("level");
  EXPECT_EQ(manager->SafeDoString("return require('level')")->at(0), platform::Value("lua file"));
  // 'other' has not been required yet, so it needs no reload; with no other.lua there, the .txt
  // file is taken.
  EXPECT_EQ(manager->SafeDoString("return require('other')")->at(0), platform::Value("txt only"));
  EXPECT_EQ(manager->SafeDoString("return require('mq_common_game_ctrl')")->size(), 1u) << "missing there: the map";
  EXPECT_FALSE(LuaStateManager::LoadLuaCodeFromFile("../level").has_value()) << "names never leave the folder";
  HRX::ResourceMgr::SetLoadLuaCodeFromRawFile(false);
}

TEST_F(LuaStateManagerTest, TheDevEnvironmentTakesTheDevelopmentFolderFirstAndFallsBackOnTheMap) {
  Start({{"mq_common_game_ctrl", ""}, {"level", "return 'packaged'"}, {"other", "return 'packaged other'"}});
  WriteDevelopmentFile("level.lua", "return 'lua file'");
  HRX::AppInfos::Configure({});
  HRX::AppInfos::CheckInstance();
  HRX::AppInfo::SetOtaEntranceType(static_cast<std::int32_t>(HRX::EnvironmentType::Dev));
  ASSERT_EQ(HRX::AppInfo::Env(), "dev");
  // With the raw switch proven off, a hit in the development folder can come from the dev
  // environment alone.
  ASSERT_FALSE(HRX::ResourceMgr::LoadLuaCodeFromRawFile());
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  EXPECT_EQ(manager->SafeDoString("return require('level')")->at(0), platform::Value("lua file"));
  EXPECT_EQ(manager->SafeDoString("return require('other')")->at(0), platform::Value("packaged other"));
}

// Without the script map in the package every module is reported missing, and the map is not looked for again.
TEST_F(LuaStateManagerTest, AMissingScriptMapLeavesEveryModuleNotFound) {
  // The module's text is in the package but no map names it, which shows that modules are not
  // searched for by file name.
  WritePackage({{"Assets/RaruzaDevi/Lua/level.lua.txt", "return 'packaged'"}});
  StartLoader();
  hrx::test::LogCapture log;
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  EXPECT_EQ(log.Count("没有发现文件 [mq_common_game_ctrl]", platform::LogType::kError), 1);
  EXPECT_FALSE(manager->SafeDoString("return require('level')").has_value());
  EXPECT_EQ(log.Count("没有发现文件 [level]", platform::LogType::kError), 1);
  ASSERT_NE(LuaStateManager::LuaFileMap(), nullptr);
  // The failed search leaves an empty map rather than none. Two modules fail here, yet the package
  // is asked for the map once.
  EXPECT_TRUE(LuaStateManager::LuaFileMap()->empty());
  EXPECT_EQ(log.Count("is not in the package", platform::LogType::kError), 1) << "the map is sought once";
}

TEST_F(LuaStateManagerTest, ReloadOfAModuleNeverRequiredSimplyRequiresIt) {
  Start({{"mq_common_game_ctrl", ""}, {"counter", "loads = (loads or 0) + 1"}});
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  manager->ReloadScript("counter");
  // A plain require would find the module loaded and leave loads at 1; the reload runs the script
  // again, giving 2.
  manager->ReloadScript("counter");
  EXPECT_EQ(Global("loads"), platform::Value(std::int64_t{2}));
}

TEST_F(LuaStateManagerTest, AHandedInEnvironmentOutlivesTheManager) {
  Start({{"mq_common_game_ctrl", "own = true"}});
  auto env = std::make_shared<platform::LuaState>();
  // Watches without owning, so the last line can tell whether the manager kept a share of the
  // environment.
  std::weak_ptr<platform::LuaState> watch = env;
  auto* manager = LuaStateManager::Instance();
  manager->Create(env);
  EXPECT_FALSE(manager->isSelfLuaEnv);
  EXPECT_EQ(manager->GetLuaEnv(), env);
  EXPECT_TRUE(Global("own").IsEmpty()) << "no main script for a handed-in environment";
  LuaStateManager::Dispose();
  StepFrame();
  EXPECT_EQ(env->DoString("return 5").at(0), platform::Value(std::int64_t{5}));
  env.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_F(LuaStateManagerTest, AnOwnEnvironmentGoesWithTheSingletonsDispose) {
  Start({{"mq_common_game_ctrl", "t = {}"}});
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  const platform::LuaTable table = manager->Global().GetTable("t");
  EXPECT_TRUE(table);
  LuaStateManager::Dispose();
  // No frame is stepped first: the table handle goes false within Dispose itself.
  EXPECT_FALSE(table) << "the environment closed with the dispose";
}

TEST_F(LuaStateManagerTest, EveryHundredthFrameRunsAFullCollection) {
  Start({{"mq_common_game_ctrl", ""}});
  auto* manager = LuaStateManager::Instance();
  manager->Create();
  const auto& env = manager->GetLuaEnv();
  std::vector<std::int64_t> collectedOn;
  std::uint64_t seen = env->FullCollections();
  for (int i = 0; i < 320; ++i) {
    StepFrame();
    if (env->FullCollections() != seen) {
      seen = env->FullCollections();
      collectedOn.push_back(platform::Time::FrameCount());
    }
  }
  // 320 frames cross three multiples of 100 as long as the loop starts less than 80 past one: from
  // frame 2 it runs to 322 and meets 100, 200 and 300.
  ASSERT_EQ(collectedOn.size(), 3u);
  for (auto frame : collectedOn) EXPECT_EQ(frame % 100, 0) << frame;
}

TEST_F(LuaStateManagerTest, CreateAsyncWaitsForTheLuaTexts) {
  Start({{"mq_common_game_ctrl", "ready = true"}});
  hrx::test::LogCapture log;
  auto* manager = LuaStateManager::Instance();
  bool done = false;
  manager->CreateAsync(nullptr, [&] { done = true; });
  StepFrames(2);
  EXPECT_FALSE(done);
  EXPECT_GE(log.Count("WaitLoadAllLua !!!!", platform::LogType::kInfo), 1);
  manager->OnAllLuaLoaded(nullptr);
  EXPECT_EQ(log.Count("Load allLua Fail !!!!!", platform::LogType::kError), 1);
  const std::vector<platform::TextAsset*> texts;
  // An empty list is enough to end the wait, while the null one above logged an error: the pointer
  // decides, not the number of texts.
  manager->OnAllLuaLoaded(&texts);
  StepFrames(2);
  EXPECT_TRUE(done);
  EXPECT_EQ(Global("ready"), platform::Value(true));
}

}  // namespace
