// The test host over the packed sample content, played as a person plays it: taps on the level list open a level of
// "Tap the star" through Lua, a tap on the star finishes it, and 3 s later the list is back. The screens are kept as
// pictures.
#include <gtest/gtest.h>

#include "framework/resources/resource_mgr.h"
#include "gfx_test.h"
#include "log_capture.h"
#include "minigames/base/load_mgr.h"
#include "minigames/host/launch_request.h"
#include "minigames/host/level_manager.h"
#include "minigames/host/test_host_scene.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/ui/text.h"

namespace {

class TestHostPlayTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    platform::Screen::SetSize(720, 1280);
    platform::Paths::SetReadOnlyData(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data");
  }
  // A tap in the middle of a scene object's rectangle.
  void Tap(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    ASSERT_NE(object, nullptr) << path;
    const platform::Vector3 at = object->Transform().Position();
    platform::TouchScript::Down(0, {at.x, at.y});
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
    StepFrame();  // the click is raised after the release
  }
  static std::string TextAt(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  static bool Shown(const char* path) {
    auto* object = platform::SceneObject::Find(path);
    return object && object->ActiveInHierarchy();
  }
};

TEST_F(TestHostPlayTest, ALevelIsPlayedToItsFinishAndTheListComesBack) {
  hrx::test::LogCapture log;
  mq::BuildTestHostScene();
  StepFrames(3);
  ASSERT_TRUE(Shown("TestHost/List/Grid/Level6")) << "the list of six levels";
  EXPECT_EQ(TextAt("TestHost/List/Grid/Level3/Label"), "3");
  Draw();
  Keep("minigames_level_list");

  Tap("TestHost/List/Grid/Level3");
  ASSERT_TRUE(Shown("TapStarLevel")) << "level 3 opened through Lua";
  EXPECT_FALSE(Shown("TestHost/List"));
  EXPECT_TRUE(Shown("TestHost/Common"));
  EXPECT_EQ(TextAt("TapStarLevel/Board/Title"), "Level 3");
  EXPECT_EQ(TextAt("TapStarLevel/Board/Hint"), "Level 3: one tap on the star wins") << "the bound hint's OnEnable";
  StepFrames(45);
  EXPECT_EQ(TextAt("TapStarLevel/Board/Prompt"), "Tap the star..") << "the prompt's dots after 47 frames";
  Draw();
  Keep("minigames_level");

  Tap("TapStarLevel/Board/Finish");
  EXPECT_EQ(TextAt("TapStarLevel/Board/Title"), "Well done!");
  EXPECT_TRUE(log.Has("Finish\tTrue\t51"));
  Draw();
  Keep("minigames_finish");
  StepFrames(14, 0.2);
  EXPECT_TRUE(Shown("TapStarLevel")) << "closed only 3 s after the finish";
  StepFrames(3, 0.2);
  EXPECT_FALSE(Shown("TapStarLevel"));
  EXPECT_TRUE(Shown("TestHost/List/Grid/Level1"));
  EXPECT_FALSE(Shown("TestHost/Common"));
  EXPECT_EQ(log.Count("Lua", platform::LogType::kError), 0);
  Draw();
  Keep("minigames_back_to_list");

  // Again, lost this time through the host's back button.
  Tap("TestHost/List/Grid/Level5");
  Tap("TestHost/Common/Back");
  EXPECT_EQ(TextAt("TapStarLevel/Board/Title"), "Try again");
  EXPECT_TRUE(log.Has("Finish\tFalse\t51"));
}

// A development script of the game that does not compile: the list says so and why, its levels are greyed, and a
// tap on one leaves the list where it is instead of opening an empty screen.
TEST_F(TestHostPlayTest, AGameWhoseScriptFailsIsMarkedOnTheList) {
  HRX::ResourceMgr::SetLoadLuaCodeFromRawFile(true);
  const std::filesystem::path script = platform::Paths::PersistentData() / "LuaCode" / "tapstar_enter.lua";
  std::filesystem::create_directories(script.parent_path());
  ASSERT_TRUE(platform::WriteFileAtomic(script, std::string_view("local Ctrl = = {}\nreturn Ctrl\n")));
  mq::BuildTestHostScene();
  StepFrames(3);
  constexpr const char* kLine = "The script of tapstar_enter cannot load: tapstar_enter:1: unexpected symbol near '='";
  ASSERT_TRUE(Shown("TestHost/List/Failed"));
  EXPECT_EQ(TextAt("TestHost/List/Failed"), kLine);
  ASSERT_TRUE(mq::MiniGameLaunchFailure());
  EXPECT_EQ(*mq::MiniGameLaunchFailure(), kLine);
  Draw();
  Keep("minigames_script_failed");

  Tap("TestHost/List/Grid/Level2");
  EXPECT_TRUE(Shown("TestHost/List/Grid/Level2")) << "a greyed level takes no tap";
  EXPECT_FALSE(Shown("TestHost/Common"));
}

// Without the package's archive that holds the test host's screen there is nothing to show: the run ends with why.
TEST_F(TestHostPlayTest, APackageWithoutTheHostsScreenEndsTheRunWithWhy) {
  const std::filesystem::path data = DataFolder() / "damaged";
  std::filesystem::create_directories(data);
  std::filesystem::copy(std::filesystem::path(HRX_SAMPLE_CONTENT) / "data" / "Packages", data / "Packages",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(data / "Packages" / "MiniGamePackage" / "minigames.ab");
  platform::Paths::SetReadOnlyData(data);
  mq::BuildTestHostScene();
  StepFrames(3);
  EXPECT_FALSE(Shown("TestHost"));
  ASSERT_TRUE(mq::MiniGameLaunchFailure());
  EXPECT_EQ(*mq::MiniGameLaunchFailure(),
            "The mini-game package lacks the test host's screen Assets/RaruzaDevi/TestHost/LevelManager.prefab");
}

}  // namespace
