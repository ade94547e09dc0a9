// The Android side: the player class finds the activity once it has started, the activity offers its own package's
// launch intent and the alarm service, and an alarm launches the app from outside the process.
#include "platform/android/android.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/process.h"
#include "platform/scene/application.h"
#include "support/client_test.h"
#include "support/step_until.h"

namespace platform::android {
namespace {

using AndroidTest = hrx::test::ClientTest;

// Find returns null for a class it does not know. The player class itself can be found before any
// activity exists, so callers must check currentActivity separately.
TEST_F(AndroidTest, ThePlayerClassHoldsTheActivityOnceItHasStarted) {
  EXPECT_EQ(PlayerClass::Find("com.example.Other"), nullptr);
  PlayerClass* player = PlayerClass::Find(PlayerClass::kName);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->currentActivity(), nullptr);
  Activity& activity = PlayerClass::StartActivity("com.example.game");
  // Compares addresses: the player holds the very activity that StartActivity returned, not a
  // copy.
  EXPECT_EQ(player->currentActivity(), &activity);
  EXPECT_EQ(activity.GetPackageName(), "com.example.game");

  EXPECT_FALSE(activity.GetPackageManager().GetLaunchIntentForPackage("com.example.other"));
  EXPECT_FALSE(activity.GetPackageManager().GetLaunchIntentForPackage(""));
  auto intent = activity.GetPackageManager().GetLaunchIntentForPackage("com.example.game");
  ASSERT_TRUE(intent);
  EXPECT_EQ(intent->package, "com.example.game");
  // An unknown service name gives null rather than an exception.
  EXPECT_EQ(activity.GetSystemService("vibrator"), nullptr);
  EXPECT_NE(activity.GetSystemService(Activity::ALARM_SERVICE), nullptr);

  bool quit = false;
  Application::Quitting().Add([&quit] { quit = true; });
  activity.Finish();
  EXPECT_TRUE(activity.IsFinishing());
  // Finish raises the quit event before it returns; no frame is stepped in between.
  EXPECT_TRUE(quit);
}

TEST_F(AndroidTest, AnAlarmStartsTheInstalledPackageLater) {
  Activity& activity = PlayerClass::StartActivity("com.example.game");
  AlarmManager& alarm = *activity.GetSystemService(Activity::ALARM_SERVICE);
  // The launched command runs in another process, so a file on disk is how the test learns that it
  // ran.
  const auto marker = DataFolder() / "launched.txt";
  Process::SetLaunchCommand({"/bin/sh", "-c", "echo again > '" + marker.string() + "'"});
  // Ticks are 100 ns each. Subtracting the Unix epoch in ticks and dividing by 10000 gives Unix
  // milliseconds: 20000000 ticks past the epoch become 2000 ms.
  const std::int64_t nowMs = (GetClock().UtcTicks() - 621355968000000000LL) / 10000;

  Intent foreign{"com.example.other", 0};
  // An intent for another package is refused with an error, even with a valid alarm type and time.
  EXPECT_THROW(alarm.Set(AlarmManager::RTC, nowMs, PendingIntent::GetActivity(activity, 0, foreign, 0)), Error);
  Intent own = *activity.GetPackageManager().GetLaunchIntentForPackage("com.example.game");
  const PendingIntent pending = PendingIntent::GetActivity(activity, 7, own, PendingIntent::FLAG_UPDATE_CURRENT);
  EXPECT_EQ(pending.RequestCode(), 7);
  EXPECT_THROW(alarm.Set(0, nowMs, pending), Error);  // only the wall-clock type is kept

  // Due 200 ms ahead, so the test polls for the marker instead of checking once.
  alarm.Set(AlarmManager::RTC, nowMs + 200, pending);
  EXPECT_TRUE(hrx::test::PollUntil([&marker] { return std::filesystem::exists(marker); }));
  // The launch command is static, so it is cleared to keep later tests from running this one.
  Process::SetLaunchCommand({});
}

}  // namespace
}  // namespace platform::android
