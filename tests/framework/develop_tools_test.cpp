/*
 * Checks the developer tools from two sides: static switches fed by launch links, marker files and
 * address lists, and the overlay that a DevelopTools component draws through DebugGui. The switch
 * tests call the static methods and read the result back from AppInfo, the console filter,
 * ResourceMgr and D. The overlay tests step frames, look controls up by the start of their text in
 * DebugGui's last pass, and press them with scripted touches. A change therefore shows only after
 * a further frame, and controls are looked up again after each step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/boot_report/process_deep_link_mgr.h"
#include "framework/develop/develop_tools.h"
#include "framework/localization/localization_mgr.h"
#include "framework/log/d.h"
#include "framework/quality/game_quality.h"
#include "framework/resources/resource_mgr.h"
#include "identity/app_info/app_info.h"
#include "platform/core/console.h"
#include "platform/input/input.h"
#include "platform/input/touch_screen_keyboard.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/scene/application.h"
#include "support/client_test.h"

namespace HRX {
namespace {

using platform::DebugGui;

class DevelopSwitchesTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    AppInfos::CheckInstance();
  }
  void TearDown() override {
    // Tests here can end with the filter at kWarning or kError, so it goes back to kInfo before
    // the base fixture tears down.
    platform::Console::SetFilter(platform::LogType::kInfo);
    ClientTest::TearDown();
  }
};

TEST_F(DevelopSwitchesTest, LaunchLinkSelectsEnvironmentAndLogDetail) {
  struct Case {
    const char* url;
    EnvironmentType env;
    platform::LogType filter;
  };
  // The rows fix the parsing rules: when a key is repeated the last value wins (beta, then dev,
  // gives Dev), "development" means the same as "dev", and upper case "ENV=DEV" selects nothing. A
  // link without "log" still sets the filter, to kInfo.
  const Case cases[] = {
      {"hrx://open?env=gold&log=none", EnvironmentType::Gold, platform::LogType::kError},
      {"hrx://open?env=beta&env=dev", EnvironmentType::Dev, platform::LogType::kInfo},
      {"hrx://open?env=development", EnvironmentType::Dev, platform::LogType::kInfo},
      {"hrx://open?env=beta", EnvironmentType::Beta, platform::LogType::kInfo},
      {"hrx://open?ENV=DEV", EnvironmentType::None, platform::LogType::kInfo},
  };
  for (const Case& c : cases) {
    // Every case starts from kWarning, which no row expects, so a kInfo result proves that the
    // call set the filter and did not merely leave it alone.
    AppInfo::SetOtaEntranceType(0);
    platform::Console::SetFilter(platform::LogType::kWarning);
    DevelopTools::ProcessStartupParams(c.url);
    EXPECT_EQ(AppInfo::OtaEntranceType(), std::int32_t(c.env)) << c.url;
    EXPECT_EQ(platform::Console::Filter(), c.filter) << c.url;
  }
  platform::Console::SetFilter(platform::LogType::kWarning);
  DevelopTools::ProcessStartupParams("");
  EXPECT_EQ(platform::Console::Filter(), platform::LogType::kWarning) << "an empty link changes nothing";
}

// SetupFlags derives both flags again from the files present at each call. The content does not
// matter: an empty file is enough.
TEST_F(DevelopSwitchesTest, FlagsFollowTheirOwnFiles) {
  DevelopTools::SetupFlags();
  EXPECT_FALSE(ResourceMgr::LoadLuaCodeFromRawFile());
  EXPECT_FALSE(D::ForceOpenLog());
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / "force_open_log.txt", std::string_view()));
  DevelopTools::SetupFlags();
  EXPECT_FALSE(ResourceMgr::LoadLuaCodeFromRawFile());
  EXPECT_TRUE(D::ForceOpenLog());
  // The first file goes before the second is written, so the last call shows that a flag set
  // earlier is cleared once its file is gone.
  std::filesystem::remove(platform::Paths::PersistentData() / "force_open_log.txt");
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / "load_raw_lua.txt", std::string_view()));
  DevelopTools::SetupFlags();
  EXPECT_TRUE(ResourceMgr::LoadLuaCodeFromRawFile());
  EXPECT_FALSE(D::ForceOpenLog());
}

TEST_F(DevelopSwitchesTest, DeepLinksOfTheRunningAppReachTheSwitches) {
  // Nothing calls ProcessStartupParams directly here. Both inits run before the link is activated,
  // and the link has to reach the switches through them.
  ProcessDeepLinkMgr::Init();
  DevelopTools::InitEnv();
  platform::Application::ActivateDeepLink("hrx://open?env=gold&log=none");
  EXPECT_EQ(AppInfo::OtaEntranceType(), std::int32_t(EnvironmentType::Gold));
  EXPECT_EQ(platform::Console::Filter(), platform::LogType::kError);
}

TEST_F(DevelopSwitchesTest, IpAddressPrefersLocalNetworks) {
  // The 192.168 address wins although it is second in the list. Without one, all addresses are
  // joined with a blank before each, which explains the leading blank in the next expectation.
  EXPECT_EQ(DevelopTools::PickIpAddress({"10.0.0.2", "192.168.1.4", "172.16.0.1"}), "192.168.1.4");
  EXPECT_EQ(DevelopTools::PickIpAddress({"10.0.0.2", "127.0.0.1"}), " 10.0.0.2 127.0.0.1");
  EXPECT_EQ(DevelopTools::PickIpAddress({}), "");
  // The device's own addresses: never the loopback address, which says nothing about the device.
  EXPECT_EQ(DevelopTools::GetIpAddress().find("127."), std::string::npos) << DevelopTools::GetIpAddress();
}

TEST_F(DevelopSwitchesTest, NoItemIsIgnored) {
  DevelopTools::AddButtonItem(std::nullopt);
  // The button list is static, so this also checks that nothing from an earlier test is left in it
  // before the size is compared below.
  EXPECT_TRUE(DevelopTools::ButtonItems().empty());
  DevelopTools::AddButtonItem(DTButtonItem{"Gold", 5, {}, {}});
  EXPECT_EQ(DevelopTools::ButtonItems().size(), 1u);
}

// The overlay as drawn: its controls of the last pass, and taps on them.
class DevelopOverlayTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    AppInfos::CheckInstance();
    platform::RenderPipeline::Enable();
    platform::Input::Enable();
    tools_ = &platform::SceneObject::Create("DevelopTools").AddComponent<DevelopTools>();
    // Draws the first pass, so that Find and Texts have controls to read as soon as a test body
    // starts.
    StepFrame();
  }
  void TearDown() override {
    // The map test installs lambdas that capture its locals by reference. Those locals are gone
    // once the body has returned, so an empty set replaces the lambdas before another frame could
    // call them.
    DevelopTools::InstallMapReadouts({});
    platform::Console::SetFilter(platform::LogType::kInfo);
    ClientTest::TearDown();
  }

  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& item : DebugGui::LastPass()) out.push_back(item.text);
    return out;
  }
  // Returns the first control in drawing order whose text starts with `text`, or null. The pointer
  // belongs to the last pass, so use it before stepping another frame.
  static const DebugGui::Item* Find(std::string_view text) {
    for (const auto& item : DebugGui::LastPass()) {
      if (item.text.starts_with(text)) return &item;
    }
    return nullptr;
  }
  // Taps the control whose text starts with `text`. The press counts in the pass of the frame the finger lifts; a
  // caption that shows the changed state is drawn in the next one, which this also runs.
  void Tap(std::string_view text) {
    const DebugGui::Item* item = Find(text);
    ASSERT_NE(item, nullptr) << text;
    // The centre is read before the step, while `item` still describes the pass on the screen.
    platform::TouchScript::Down(0, item->rect.Center());
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
    // Two passes were drawn since the first lookup, so the control is searched again. Pass only
    // the unchanging start of a caption, such as "Fps: " and not its number. A failed assertion
    // here leaves Tap, but the calling test goes on.
    const DebugGui::Item* pressed = Find(text);
    ASSERT_NE(pressed, nullptr) << text;
    EXPECT_TRUE(pressed->pressed) << text;
    StepFrame();
  }

  DevelopTools* tools_ = nullptr;
};

TEST_F(DevelopOverlayTest, FrameRateButtonOpensTheReadouts) {
  ASSERT_EQ(Texts(), std::vector<std::string>{"Fps: 0.0"});
  // 70 frames of 1/60 second make about 1.17 seconds, so the rate is measured over a little more
  // than one second.
  StepFrames(70, 1.0 / 60);
  const DebugGui::Item* fps = Find("Fps: ");
  ASSERT_NE(fps, nullptr);
  EXPECT_NEAR(tools_->Fps(), 60, 1.5);
  EXPECT_EQ(fps->style.textColor, (platform::Color{0, 1, 0, 1}));
  EXPECT_TRUE(fps->style.bold);

  Tap("Fps: ");
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 8u);
  EXPECT_TRUE(texts[1].starts_with("Version: 1.0.0,Server: "));
  EXPECT_TRUE(texts[2].starts_with("IP: ")) << texts[2];
  EXPECT_TRUE(texts[2].ends_with(platform::Format(":{0}", D::Port()))) << texts[2];
  EXPECT_EQ(texts[3], platform::Format("Screen resolution: {0} * {1}", platform::Screen::Width(),
                                       platform::Screen::Height()));
  EXPECT_TRUE(texts[4].starts_with("Quality: "));
  EXPECT_EQ(texts[5], "LightShadows: None");
  EXPECT_EQ(texts[6], "Env: None");
  EXPECT_EQ(texts[7], "Localization:enable");
  const auto& items = DebugGui::LastPass();
  for (std::size_t i = 1; i < items.size(); ++i) {
    // Screen y grows upwards here, so a lower control has the smaller y. With a scale of 1 and a
    // control at y 900, the top of the next one may be at 880 at most; the small term absorbs
    // float rounding.
    EXPECT_LE(items[i].rect.yMax() + 20 * DebugGui::Scale(), items[i - 1].rect.y + 1e-3f)
        << "top to bottom with 20 pixels between: " << i;
  }
  EXPECT_EQ(items[1].style.paddingLeft, 500);

  Tap("Fps: ");
  EXPECT_EQ(Texts().size(), 1u) << "a second press closes the readouts";
}

TEST_F(DevelopOverlayTest, FrameRateColours) {
  const struct {
    float fps;
    // 25.5 is yellow and exactly 25 is already red, so the red range includes its upper limit. The
    // switch from yellow to green lies somewhere above 25.5 and no higher than 45; these rows do
    // not fix it further.
    platform::Color colour;
  } cases[] = {{45, {0, 1, 0, 1}}, {25.5f, {1, 0.92156863f, 0.015686275f, 1}}, {25, {1, 0, 0, 1}}};
  for (const auto& c : cases) EXPECT_EQ(tools_->GetFpsStyle(c.fps).textColor, c.colour) << c.fps;
}

TEST_F(DevelopOverlayTest, MapReadoutsShowOnlyWhileAMapExists) {
  tools_->SetShowDetail(true);
  bool loaded = false;
  DevelopTools::MapReadouts readouts;
  // Captures the local by reference, so setting `loaded` later brings the readouts up without
  // installing them again.
  readouts.hasCurrentMap = [&] { return loaded; };
  readouts.lastCameraHeight = [] { return 12.5f; };
  readouts.mapCamera = [] { return nullptr; };
  readouts.isLoaded = [&] { return loaded; };
  readouts.currentLod = [] { return 3; };
  DevelopTools::InstallMapReadouts(readouts);
  StepFrame();
  EXPECT_EQ(Find("Height: "), nullptr);
  EXPECT_EQ(Find("LOD: "), nullptr);
  loaded = true;
  StepFrame();
  ASSERT_NE(Find("Height: "), nullptr);
  // There is no map camera yet. The height is still shown and the field of view stays blank, so a
  // null camera must not be dereferenced.
  EXPECT_EQ(Find("Height: ")->text, "Height: 12.5 , Fov: ");
  ASSERT_NE(Find("LOD: "), nullptr);
  EXPECT_EQ(Find("LOD: ")->text, "LOD: 3");
  auto& camera = platform::SceneObject::Create("MapCamera").AddComponent<platform::Camera>();
  camera.fieldOfView = 45;
  readouts.mapCamera = [&camera] { return &camera; };
  // The camera function itself was replaced, unlike the flag behind `loaded`, so the readouts are
  // installed a second time.
  DevelopTools::InstallMapReadouts(readouts);
  StepFrame();
  EXPECT_EQ(Find("Height: ")->text, "Height: 12.5 , Fov: 45");
}

TEST_F(DevelopOverlayTest, SettersChangeQualityShadowsEnvironmentAndKeys) {
  tools_->SetShowDetail(true);
  auto& light = platform::SceneObject::Create("Directional Light").AddComponent<platform::Light>();
  light.shadows = platform::LightShadows::kSoft;
  StepFrame();

  Tap("Quality: ");
  ASSERT_NE(Find("VeryHighQuality"), nullptr);
  EXPECT_EQ(Find("VeryHighQuality")->style.paddingLeft, 610);
  // Find compares only the start of a text, so this hits the choice "LowQuality" and neither the
  // heading, which starts with "Quality: ", nor "VeryLowQuality"-like captions.
  Tap("LowQuality");
  EXPECT_EQ(GameQuality::Quality(), 1);
  EXPECT_NE(Find("Quality: LowQuality"), nullptr);

  Tap("LightShadows: ");
  // The light was made after the overlay, and its mode is picked up when the setter is opened.
  EXPECT_NE(Find("LightShadows: Soft"), nullptr) << "opening reads the light's mode";
  Tap("Hard");
  EXPECT_EQ(light.shadows, platform::LightShadows::kHard);

  Tap("Env: ");
  EXPECT_NE(Find("Env: Beta"), nullptr) << "opening reads the stored environment, Beta by default";
  Tap("Gold");
  EXPECT_EQ(platform::Preferences::GetInt("EntranceType"), 3);
  EXPECT_NE(Find("Env: Gold"), nullptr);

  Tap("Localization:");
  // The caption speaks of localization while the flag speaks of keys, so the two are opposite:
  // "disable" turns ShowLCKey on and stores 1, "enable" turns it off and stores 0.
  Tap("disable");
  EXPECT_TRUE(Localization::LocalizationMgr::ShowLCKey());
  EXPECT_EQ(platform::Preferences::GetInt("ShowLCKey"), 1);
  Tap("enable");
  EXPECT_FALSE(Localization::LocalizationMgr::ShowLCKey());
  EXPECT_EQ(platform::Preferences::GetInt("ShowLCKey"), 0);
}

TEST_F(DevelopOverlayTest, TheKeyboardButtonStepsThroughTheKeyboardsShares) {
  tools_->SetShowDetail(true);
  StepFrame();
  ASSERT_NE(Find("Keyboard: 40%"), nullptr);
  // The presses walk a ring of three shares, 0.4 to 0.5 to 0.25 and back to 0.4. The percentage
  // changes each time, so only "Keyboard: " is used to find the button.
  Tap("Keyboard: ");
  EXPECT_FLOAT_EQ(platform::TouchScreenKeyboard::ShareOfScreen(), 0.5f);
  Tap("Keyboard: ");
  EXPECT_FLOAT_EQ(platform::TouchScreenKeyboard::ShareOfScreen(), 0.25f);
  StepFrame();
  EXPECT_NE(Find("Keyboard: 25%"), nullptr);
  Tap("Keyboard: ");
  EXPECT_FLOAT_EQ(platform::TouchScreenKeyboard::ShareOfScreen(), 0.4f);
}

TEST_F(DevelopOverlayTest, RegisteredButtonsShowTheirValueAndCallBack) {
  tools_->SetShowDetail(true);
  int presses = 0;
  // The value is given as a function, so the caption is built from the current count when drawn.
  // "Server" below has a fixed value instead.
  DevelopTools::AddButtonItem(DTButtonItem{"Presses", {}, [&] { return platform::FormatArg(presses); },
                                           [&](DTButtonItem& item) { ++presses; }});
  DevelopTools::AddButtonItem(DTButtonItem{"Server", std::string("local"), {}, {}});
  StepFrame();
  ASSERT_NE(Find("Presses: 0"), nullptr);
  ASSERT_NE(Find("Server: local"), nullptr);
  Tap("Presses: ");
  EXPECT_EQ(presses, 1);
  StepFrame();
  EXPECT_NE(Find("Presses: 1"), nullptr);
  // Tap still checks that the control registered the press; the count staying at 1 shows that an
  // empty callback is skipped.
  Tap("Server: local");  // no callback
  EXPECT_EQ(presses, 1);
}

TEST_F(DevelopOverlayTest, ButtonCallbackMayRegisterMoreButtons) {
  tools_->SetShowDetail(true);
  std::string caller;
  DevelopTools::AddButtonItem(DTButtonItem{"More", std::string("buttons"), {}, [&](DTButtonItem& item) {
                                             // Adding 40 items grows the list while one of its own
                                             // items is being called. If growth moved the
                                             // elements, `item` would dangle and the read of its
                                             // description below would fail.
                                             for (int i = 0; i < 40; ++i) {
                                               DevelopTools::AddButtonItem(DTButtonItem{"Extra", i, {}, {}});
                                             }
                                             caller = item.Description;  // the pressed item is still there
                                           }});
  StepFrame();
  Tap("More: buttons");
  EXPECT_EQ(caller, "More");
  ASSERT_EQ(DevelopTools::ButtonItems().size(), 41u);
  // The new buttons are numbered 0 to 39, and the frame that Tap runs after the press has already
  // drawn them.
  EXPECT_NE(Find("Extra: 39"), nullptr);
}

}  // namespace
}  // namespace HRX
