/*
 * Drives the launch loading screen through its static functions and reads the outcome back from
 * the widgets the fixture built. The static calls act on the current screen, so SetUp makes a
 * fresh one, and tests that need another situation destroy it or build a second. Progress, login
 * progress and the current instance are shared by these calls, which makes the order inside a test
 * matter. Frames are stepped where an effect comes late, such as the destruction after hiding.
 */
#include "boot/launch/logo_loading.h"

#include <gtest/gtest.h>

#include "boot/ab/helper.h"
#include "boot_fixture.h"
#include "log_capture.h"
#include "loading_screen_fixture.h"
#include "platform/android/java_class.h"
#include "platform/assets/template.h"
#include "platform/io/files.h"
#include "platform/render/texture.h"

namespace {

using Launch::LoginProgress;
using Launch::LogoLoading;

class LogoLoadingTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    parts_ = hrx::test::MakeLoadingScreen();
  }
  // Reads the widget and not the static progress value, so a check covers the whole way to the
  // screen.
  float Bar() const { return parts_.screen->m_Slider->Value(); }
  const std::string& Label() const { return parts_.screen->m_Label->text; }

  hrx::test::LoadingScreenParts parts_;
};

// The steps build on each other: the bar goes through 37.9, 50, 20 and 50 again, then 100 and 0,
// and several checks only make sense with the value left by the step before.
TEST_F(LogoLoadingTest, BarLabelAndTheFakeProgressFloor) {
  ASSERT_EQ(LogoLoading::Instance(), parts_.screen);
  // An empty text asks for the percentage, and its fraction is cut off rather than rounded: 37.9
  // gives "37%". A text that is not empty takes the place of the percentage, as the next call
  // shows.
  LogoLoading::UpdateLoading(37.9f, "");
  EXPECT_FLOAT_EQ(Bar(), 37.9f);
  EXPECT_EQ(Label(), "37%");
  LogoLoading::UpdateLoading(50, "1.50m/3.00m");
  EXPECT_EQ(Label(), "1.50m/3.00m");

  // The label shows the percentage here even though a text is passed.
  LogoLoading::ShowLoading(20, true, "ignored", true);
  EXPECT_FLOAT_EQ(Bar(), 20);
  EXPECT_EQ(Label(), "20%");
  LogoLoading::ShowLoading(50, false, {}, true);
  EXPECT_FLOAT_EQ(Bar(), 50);
  LogoLoading::ShowLoading(0, false, {}, false);
  EXPECT_FLOAT_EQ(Bar(), 50);  // not above the floor: the bar keeps its value
  // Visibility and value are separate: the slider is switched off while it still holds 50.
  EXPECT_FALSE(parts_.screen->m_Slider->Owner().ActiveSelf());

  // Progress has reached only 50 so far. The flag turns true at 100 and stays true when 100 is set
  // a second time.
  EXPECT_FALSE(LogoLoading::HasSendBI());
  LogoLoading::SetProgress(100);
  EXPECT_TRUE(LogoLoading::HasSendBI());
  EXPECT_FLOAT_EQ(LogoLoading::Progress(), 100);
  LogoLoading::SetProgress(100);
  EXPECT_TRUE(LogoLoading::HasSendBI());
  // With the ceiling at 0 the fake progress never moves, so frames leave the bar alone.
  StepFrames(5);
  EXPECT_FLOAT_EQ(LogoLoading::FakeProgress(), 0);
  EXPECT_FLOAT_EQ(Bar(), 100);

  // Set just before the clear, so the None read below can only come from ClearProgress, which
  // resets the bar and the login progress together.
  LogoLoading::SetLoginProgress(LoginProgress::AuthSucceed);
  LogoLoading::ClearProgress();
  EXPECT_FLOAT_EQ(Bar(), 0);
  EXPECT_EQ(LogoLoading::GetLoginProgress(), LoginProgress::None);
}

TEST_F(LogoLoadingTest, NetworkErrorMarkShowsTheCodeOrTheLoginProgress) {
  auto* mark = parts_.screen->NetworkErrorMark();
  ASSERT_NE(mark, nullptr);
  LogoLoading::SetLoginProgress(LoginProgress::EntranceFetched);
  // With an empty code the mark shows the login progress as a number, which is "1" for
  // EntranceFetched.
  LogoLoading::ToggleNetworkErrorMark(true, "");
  EXPECT_TRUE(mark->ActiveSelf());
  EXPECT_EQ(parts_.code->text, "1");
  LogoLoading::ToggleNetworkErrorMark(true, "w");
  EXPECT_EQ(parts_.code->text, "w");
  // Hiding only switches the object off. The last code stays in the text until a later call writes
  // another.
  LogoLoading::ToggleNetworkErrorMark(false);
  EXPECT_FALSE(mark->ActiveSelf());
  EXPECT_EQ(parts_.code->text, "w");
}

// The second message replaces the first before anything is clicked. The first one's callbacks are
// dropped without being run: its confirm would fail the test and its cancel count must stay 0.
TEST_F(LogoLoadingTest, MessageBoxKeepsTheLatestTextsAndCallbacks) {
  int firstCancel = 0;
  int secondCancel = 0;
  int secondConfirm = 0;
  auto& m = parts_.screen->message;
  LogoLoading::ShowMessage("t1", "m1", "c1", "o1", [&] { ++firstCancel; }, [] { FAIL(); });
  // The doubled backslash passes a backslash and an n as two characters, and the box turns them
  // into a real line break.
  LogoLoading::ShowMessage("t2", "line\\nnext", "c2", "o2", [&] { ++secondCancel; }, [&] { ++secondConfirm; });
  EXPECT_TRUE(m._showMessageObj->ActiveSelf());
  EXPECT_EQ(m._messageTitle->text, "t2");
  EXPECT_EQ(m._messageText->text, "line\nnext");
  EXPECT_EQ(m._cancelText->text, "c2");
  EXPECT_EQ(m._confirmText->text, "o2");

  hrx::test::Click(*m._closeBtn);  // the close button cancels
  EXPECT_FALSE(m._showMessageObj->ActiveSelf());
  EXPECT_EQ(secondCancel, 1);
  // The box is already hidden, yet the click still reaches the handler, which finds no cancel
  // callback left to run.
  hrx::test::Click(*m._cancelBtn);
  EXPECT_EQ(secondCancel, 1);  // forgotten once run
  // The confirm callback outlived the cancel click, so it still runs once here.
  hrx::test::Click(*m._confirmBtn);
  EXPECT_EQ(secondConfirm, 1);  // each handler forgets only its own callback
  EXPECT_EQ(firstCancel, 0);
}

TEST_F(LogoLoadingTest, TipsOpenAndCloseByClick) {
  hrx::test::Click(*parts_.screen->tips_btn);
  EXPECT_TRUE(parts_.screen->tips_window->ActiveSelf());
  hrx::test::Click(*parts_.screen->close_tips_window_btn);
  EXPECT_FALSE(parts_.screen->tips_window->ActiveSelf());

  LogoLoading::LoadingTipsActive(true);  // the first activation only marks the tips as initialised
  EXPECT_EQ(parts_.screen->ShowLoadingTipsTime(), 0);
  // Ten steps of 0.1 make about one second between the first activation and the switch-off.
  StepFrames(10, 0.1);
  LogoLoading::LoadingTipsActive(true);
  EXPECT_EQ(parts_.screen->ShowLoadingTipsTime(), 0);  // unchanged: ignored
  // The time is added when the tips go off and counts from the first activation. Had the repeated
  // activation restarted the clock, the result would be near 0. The bound of 0.9 leaves room for
  // rounding.
  LogoLoading::LoadingTipsActive(false);
  EXPECT_GT(parts_.screen->ShowLoadingTipsTime(), 0.9);
}

TEST_F(LogoLoadingTest, WithoutAScreenOnlyTheStaticValuesChange) {
  // Destroyed immediately, so the instance is already null on the next line without a frame in
  // between.
  platform::SceneObject::DestroyImmediate(parts_.root);
  ASSERT_EQ(LogoLoading::Instance(), nullptr);
  LogoLoading::SetLoginProgress(LoginProgress::GatewayConnected);
  LogoLoading::ShowLoading(30, true);
  LogoLoading::UpdateLoading(30, "x");
  LogoLoading::ToggleNetworkErrorMark(true, "w");
  LogoLoading::ShowMessage("a", "b", "c", "d", nullptr, nullptr);
  // The progress of 30 was not stored because there was no screen to show it, while the login
  // progress is kept without one.
  EXPECT_EQ(LogoLoading::Progress(), 0);
  EXPECT_EQ(LogoLoading::GetLoginProgress(), LoginProgress::GatewayConnected);
  // Hiding still has its static effects without a screen: it sets the companion's stop flag and
  // resets the login progress.
  LogoLoading::HideLoading(true);
  EXPECT_TRUE(Launch::LogoLoadFail::IsStopIEnum());
  EXPECT_EQ(LogoLoading::GetLoginProgress(), LoginProgress::None);
}

TEST_F(LogoLoadingTest, ANewerScreenReplacesTheOlderAndHidingDestroysLater) {
  auto newer = hrx::test::MakeLoadingScreen("Newer");
  // This frame lets the replaced screen's object go, so the lookup by name below finds nothing.
  StepFrame();
  EXPECT_EQ(LogoLoading::Instance(), newer.screen);
  EXPECT_EQ(platform::SceneObject::Find("LogoLoading"), nullptr);

  auto& failRoot = platform::SceneObject::Create("LogoLoadFail");
  auto& fail = failRoot.AddComponent<Launch::LogoLoadFail>();
  fail._serviceObj = &platform::SceneObject::Create("Service", &failRoot.Transform());
  StepFrame();
  Launch::LogoLoadFail::ShowServiceObj(true);
  EXPECT_TRUE(fail._serviceObj->ActiveSelf());

  // The root goes inactive at once, but the instance lives on for a second. Forty steps of 0.02
  // are 0.8 seconds, still inside it, and the twenty after them bring the total to 1.2.
  LogoLoading::HideLoading(true);
  EXPECT_FALSE(newer.root->ActiveSelf());
  StepFrame();
  EXPECT_FALSE(fail._serviceObj->ActiveSelf());  // the companion hides its panel once the screen has gone
  StepFrames(40, 0.02);
  EXPECT_NE(LogoLoading::Instance(), nullptr);  // destroyed one second later
  StepFrames(20, 0.02);
  EXPECT_EQ(LogoLoading::Instance(), nullptr);
}

TEST_F(LogoLoadingTest, LaunchImageFromThePartnerOrTheTemplatesBackground) {
  // The fixture's screen was built before the partner class existed. The picture is taken while a
  // screen is being made, so new ones are built after the install.
  platform::SceneObject::DestroyImmediate(parts_.root);
  platform::Texture& picture = platform::Texture::Create(4, 8);
  const platform::Bytes png = picture.EncodeToPng();
  // Built from iterators, so zero bytes inside the PNG do not cut the string short.
  std::string answer(png.begin(), png.end());
  // The answer is captured by reference, so assigning to it later changes what the partner returns
  // without another install.
  platform::JavaClass::Install(LogoLoading::kPartnerSdkClass, "launchImage",
                               [&answer](const platform::ValueList&) { return platform::Value(answer); });
  auto shown = hrx::test::MakeLoadingScreen("WithImage");
  ASSERT_NE(shown.screen->Background()->texture.Get(), nullptr);
  EXPECT_EQ(shown.screen->Background()->texture->Width(), 4);

  hrx::test::LogCapture log;
  // One text that cannot be decoded and one that is empty. Each leaves the background without a
  // texture and logs one error, which makes the two counted below.
  for (const char* damaged : {"not a picture", ""}) {
    answer = damaged;
    auto kept = hrx::test::MakeLoadingScreen("Damaged");
    EXPECT_EQ(kept.screen->Background()->texture.Get(), nullptr);
  }
  EXPECT_EQ(log.Count("load logo fail!!!!!", platform::LogType::kError), 2);

  // No partner class at all: the template's background, and a note of it rather than an error.
  platform::JavaClass::Uninstall(LogoLoading::kPartnerSdkClass);
  auto plain = hrx::test::MakeLoadingScreen("Plain");
  EXPECT_EQ(plain.screen->Background()->texture.Get(), nullptr);
  // Still two: the screen without a partner class added no error.
  EXPECT_EQ(log.Count("load logo fail!!!!!", platform::LogType::kError), 2);
  EXPECT_EQ(log.Count("No launch image", platform::LogType::kInfo), 1);
}

TEST_F(LogoLoadingTest, VersionInfoFallsBackToTheStoredResourceCode) {
  // The stored code is used only for an empty argument. The "9" below wins although the file is
  // still there.
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / "_res_version.txt", std::string_view("45")));
  LogoLoading::ShowVerInfo("");
  EXPECT_EQ(parts_.screen->CurrResBuildInfo(), "45");
  LogoLoading::ShowVerInfo("9");
  EXPECT_EQ(parts_.screen->CurrResBuildInfo(), "9");
}

TEST_F(LogoLoadingTest, ReloadTakesTheDownloadedScreenOrKeepsTheCurrentOne) {
  hrx::test::LogCapture log;
  // Nothing has been downloaded yet. The failure is logged as an exception and not thrown, and the
  // current screen stays.
  LogoLoading::Reload();
  EXPECT_EQ(log.Count("LogoLoading.Reload", platform::LogType::kException), 1);
  EXPECT_EQ(LogoLoading::Instance(), parts_.screen);

  // A template of a screen, stored under the bundle's own name in a bundle of that name.
  const std::string name(AB::Helper::LogoLoadingPrefabName);
  platform::Template& screen = platform::AssetStore::Make<platform::Template>(name);
  std::vector<platform::TemplateNode> nodes(1);
  nodes[0].name = "Replacement";
  nodes[0].ui = true;
  // The component is named by its type's text, so making the template also makes a working screen
  // that can become the instance.
  nodes[0].components.push_back({"Launch::LogoLoading", {}});
  screen.SetNodes(std::move(nodes));
  platform::ArchiveWriter writer(name);
  writer.Add(screen, name);
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / name, writer.Finish()));
  // Released once the archive is written, so the stored file is what the second Reload has to work
  // from.
  platform::AssetStore::Release(&screen);
  StepFrame();

  LogoLoading::Reload();
  // The old screen's object is gone only after this frame, and the new one is then the instance.
  StepFrame();
  ASSERT_NE(LogoLoading::Instance(), nullptr);
  EXPECT_EQ(LogoLoading::Instance()->Owner().Name(), "Replacement");
  EXPECT_EQ(platform::SceneObject::Find("LogoLoading"), nullptr);
}

}  // namespace
