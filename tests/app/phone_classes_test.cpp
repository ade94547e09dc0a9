/*
 * Checks that client code written for Android gets usable answers on a Linux host once
 * InstallPhoneClasses has registered the Java classes it calls. A plain fixture covers quitting,
 * and a second one adds a photo folder for the picker tests. Requests go in through the SDK or
 * HRX::Foundation; picker answers come back when the test runs VSP::ThreadManager::Update, so a
 * test must pump that queue before it reads a result. The stop request, environment, URL and
 * installed classes outlive a single call, so several tests set or restore them explicitly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>

#include "app/phone_classes/phone_classes.h"
#include "framework/sdk/foundation.h"
#include "framework/sdk/mq_sdk.h"
#include "platform/core/clock.h"
#include "platform/io/files.h"
#include "platform/scene/application.h"
#include "platform/scene/scene_object.h"
#include "sdk/core/sdk_core.h"
#include "sdk/services/sdk_file_server.h"
#include "boot/launch/logo.h"
#include "platform/android/java_class.h"
#include "platform/core/process.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"
#include "support/step_until.h"

namespace {

using PhoneClassesTest = hrx::test::ClientTest;

// The app's quit buttons end their own process: here that is the client's clean stop, not a kill.
TEST_F(PhoneClassesTest, TheAppEndingItsOwnProcessStopsTheFrameLoop) {
  int beforeKill = 0;
  // The callback only counts its calls, so the test can tell a requested stop from the kill path,
  // which would have raised the count.
  hrx::app::InstallPhoneClasses({"7", false, [&beforeKill] { ++beforeKill; }});
  platform::FrameLoop::Run(1);  // clears any stop asked for earlier
  ASSERT_FALSE(platform::FrameLoop::StopRequested());
  Launch::Logo::QuitGame();
  EXPECT_TRUE(platform::FrameLoop::StopRequested());
  EXPECT_EQ(beforeKill, 0);  // the services stop with the client's normal end
  EXPECT_EQ(platform::JavaClass::CallStatic(Launch::Logo::kAndroidProcessClass, "myPid").As<std::int64_t>(), getpid());
}

}  // namespace

namespace {

using hrx::test::ClientTest;
using platform::JavaClass;
using platform::Value;

// Gives each test its own photo folder, empty at the start, which the installed picker classes
// read. Tests choose the picker's outcome by what they put there.
class HostPhoneTest : public ClientTest {
 protected:
  void SetUp() override {
    // The base setup runs first because the photo folder is placed under DataFolder().
    ClientTest::SetUp();
    photos_ = DataFolder() / "photos";
    std::filesystem::create_directories(photos_);
    hrx::app::InstallPhoneClasses({"7", false, {}, photos_, {}});
  }
  // Runs the SDK's main-thread queue until `done` holds or a generous real time has passed: the activities answer
  // from threads of their own.
  static void RunQueueUntil(const std::function<bool()>& done) {
    // The time limit turns an answer that never comes into a failed assertion in the caller
    // instead of a hang. The short sleep lets the activity threads work between two pumps.
    hrx::test::StepUntil(done,
                         [] {
                           VSP::ThreadManager::Update();
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         },
                         hrx::test::RealTime(hrx::test::kRealTimeLimit));
  }
  std::filesystem::path photos_;
};

// The facts Linux has come from this machine; the others are those of a phone without them.
TEST_F(HostPhoneTest, DeviceFactsComeFromThisMachine) {
  const auto total = HRX::Foundation::GetMemorySize();
  EXPECT_GT(total, 0);
  EXPECT_GT(HRX::Foundation::GetUnusedMemory(), 0);
  EXPECT_LE(HRX::Foundation::GetUnusedMemory(), total);
  EXPECT_GT(HRX::Foundation::GetCurrentAppUsedMemory(), 0);
  EXPECT_EQ(HRX::Foundation::OSVerison(), "13");
  ASSERT_EQ(HRX::Foundation::OpenUUIDs().size(), 1u);
  EXPECT_EQ(HRX::Foundation::OpenUUIDs()[0].size(), 16u);
  EXPECT_EQ(HRX::Foundation::OpenUUIDs()[0], HRX::MQSDK::GetDeviceID());
  EXPECT_FALSE(HRX::Foundation::IsPlayServicesAvailable());  // no Play services here
  EXPECT_EQ(HRX::Foundation::GetAndroidStatusBarHeight(), 0);
  EXPECT_EQ(HRX::Foundation::GetAndroidScreenAngle(), HRX::Foundation::AndroidScreenAngle::Angle_0);
  EXPECT_FALSE(HRX::Foundation::GetAndroidManufacturer().empty());

  const double battery = HRX::Foundation::GetBattery();
  // Only BAT0 is looked at. With it the level is a fraction from 0 to 1; without it -1 stands for
  // unknown, so callers must not treat the result as a plain fraction.
  if (std::filesystem::exists("/sys/class/power_supply/BAT0")) {
    EXPECT_GE(battery, 0);
    EXPECT_LE(battery, 1);
  } else {
    EXPECT_EQ(battery, -1);  // a machine without a battery reports no scale
  }

  platform::Application::SetAbsoluteURL("hrx://city/12");
  EXPECT_EQ(HRX::Foundation::GetURLScheme(), "hrx://city/12");
  // Clearing the URL also checks that the scheme is read anew on each call rather than remembered
  // from the first.
  platform::Application::SetAbsoluteURL("");
  EXPECT_EQ(HRX::Foundation::GetURLScheme(), "");
}

TEST_F(HostPhoneTest, TheCountryIsTheEnvironmentsLocale) {
  const char* old = std::getenv("LC_ALL");
  // The text is copied because setenv may invalidate the pointer getenv returned. After this, old
  // only tells whether the variable was set at all.
  const std::string kept = old ? old : "";
  ::setenv("LC_ALL", "de_AT.UTF-8", 1);
  // The country is the part between the underscore and the dot: "de_AT.UTF-8" gives "AT", while
  // "C" has no such part and gives an empty string.
  EXPECT_EQ(HRX::Foundation::LocaleCountryCode(), "AT");
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(HRX::Foundation::LocaleCountryCode(), "");
  if (old) ::setenv("LC_ALL", kept.c_str(), 1); else ::unsetenv("LC_ALL");
}

TEST_F(HostPhoneTest, CpuTemperaturesAreTheRawLinesOfTheFilesThatExist) {
  const auto lines = HRX::Foundation::GetCPUTemperature();
  const std::string zone = "/sys/class/thermal/thermal_zone0/temp";
  std::ifstream in(zone);
  std::string expected;
  // A machine without this thermal zone, or with an unreadable one, skips the comparison; the loop
  // below still applies.
  if (in && std::getline(in, expected) && !expected.empty()) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  }
  for (const auto& line : lines) EXPECT_FALSE(line.empty());
}

// The device id is made from the host's Android id and kept in a file-backed preference store.
TEST_F(HostPhoneTest, TheDeviceIdSurvivesARestart) {
  const std::string udid = HRX::Foundation::GetUDID();
  // rfind with position 0 can match only at the start, so this is a prefix test: the device id
  // followed by "$".
  EXPECT_EQ(udid.rfind(HRX::Foundation::OpenUUIDs()[0] + "$", 0), 0u) << udid;
  // The data path and clock are saved before EndTestRun and put back after it, so the restarted
  // client finds the same preference store.
  const auto persistent = platform::Paths::PersistentData();
  auto clock = platform::GetClockShared();
  hrx::test::EndTestRun();
  platform::SetClock(clock);
  platform::Paths::SetPersistentData(persistent);
  JavaClass::Uninstall("android.provider.Settings$System");  // the stored id needs no new look-up
  EXPECT_EQ(HRX::Foundation::GetUDID(), udid);
}

TEST_F(HostPhoneTest, TheProfileActivityAnswersFromItsOwnThreadWithTheFirstPhoto) {
  // Written out of name order on purpose: "0.txt" sorts first but is no photo, and "a.jpg" comes
  // before "b.png", so "a.jpg" is the expected pick.
  ASSERT_TRUE(platform::WriteFileAtomic(photos_ / "b.png", std::string_view("second")));
  ASSERT_TRUE(platform::WriteFileAtomic(photos_ / "a.jpg", std::string_view("first")));
  ASSERT_TRUE(platform::WriteFileAtomic(photos_ / "0.txt", std::string_view("not a photo")));
  std::vector<std::pair<VSP::SDKFileProfileStatus, std::string>> reports;
  VSP::ProfileUpload::ProfileFileConfig file;
  file.uploadType = VSP::ProfileUpload::FileUploadType::NoUpload;
  JavaClass::InstallField("com.korvex.Main", "currentActivity", platform::JavaObject{"com.korvex.Main", {}}.ToValue());
  VSP::SDKFileServer::SharedManager().GetUserProfile(
      VSP::ProfileUpload::UserProfileConfig{VSP::FileCheckType::NoCheck, "com.korvex.Main", file},
      [&](VSP::SDKFileProfileStatus status, const std::string& message, const std::string&) {
        reports.emplace_back(status, message);
      });
  RunQueueUntil([&reports] { return !reports.empty(); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, VSP::SDKFileProfileStatus::LOCAL_SUCCESS);
  EXPECT_EQ(reports[0].second, R"({"success":"a.jpg"})");

  // No photo: the player backed out.
  std::filesystem::remove_all(photos_);
  // Without this the wait below would end at once on the first request's report.
  reports.clear();
  VSP::SDKFileServer::SharedManager().GetUserProfile(
      VSP::ProfileUpload::UserProfileConfig{VSP::FileCheckType::NoCheck, "com.korvex.Main", file},
      [&](VSP::SDKFileProfileStatus status, const std::string& message, const std::string&) {
        reports.emplace_back(status, message);
      });
  RunQueueUntil([&reports] { return !reports.empty(); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, VSP::SDKFileProfileStatus::CANCEL);
}

// A scene object's described method receives the album's pick.
class AlbumReceiver : public platform::Behaviour {
  HRX_OBJECT(AlbumReceiver, platform::Behaviour, "test::AlbumReceiver")

 public:
  // Registers OnPicked under its string name, which is how the album call finds it; the picked
  // path arrives as the first argument.
  static void Describe(platform::Type<AlbumReceiver>& type) {
    type.Method("OnPicked", [](AlbumReceiver& self, std::span<const Value> args) {
      self.picked.push_back(args[0].As<std::string>());
      return Value();
    });
  }
  std::vector<std::string> picked;
};

TEST_F(HostPhoneTest, TheAlbumAnswersTheNamedObjectsMethod) {
  ASSERT_TRUE(platform::WriteFileAtomic(photos_ / "p.png", std::string_view("x")));
  auto& object = platform::SceneObject::Create("AlbumTarget");
  auto& receiver = object.AddComponent<AlbumReceiver>();
  VSP::SDKFileServer::SharedManager().OriginAndroidAlbum("AlbumTarget", "OnPicked");
  EXPECT_TRUE(receiver.picked.empty());  // the pick comes later, on the main thread
  // A single pump is enough here, unlike the profile request, which has to wait for another
  // thread.
  VSP::ThreadManager::Update();
  ASSERT_EQ(receiver.picked.size(), 1u);
  // The album hands over the full path, whereas the profile answer holds just the file name.
  EXPECT_EQ(receiver.picked[0], (photos_ / "p.png").string());
}

}  // namespace
