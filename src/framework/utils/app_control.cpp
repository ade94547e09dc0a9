/*
 * Restarts the Android app by booking its own launch intent with the system's alarm service and
 * then ending the process. Each check that throws comes before the finish, so a failed look-up
 * leaves the app running.
 */
#include "framework/utils/app_control.h"

#include <optional>

#include "framework/utils/timestamps.h"
#include "platform/android/android.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/process.h"

namespace HRX {

void AppControl::RestartApp() {
  using namespace platform::android;
  PlayerClass* player = PlayerClass::Find(PlayerClass::kName);
  Activity* activity = player ? player->currentActivity() : nullptr;
  if (!activity) throw platform::Error("RestartApp: no current activity");
  std::optional<Intent> intent = activity->GetPackageManager().GetLaunchIntentForPackage(activity->GetPackageName());
  if (!intent) throw platform::Error("RestartApp: no launch intent for " + activity->GetPackageName());
  intent->SetFlags(Intent::FLAG_ACTIVITY_SINGLE_TOP);
  const PendingIntent restart = PendingIntent::GetActivity(*activity, 0, *intent, PendingIntent::FLAG_UPDATE_CURRENT);
  AlarmManager* alarm = activity->GetSystemService(Activity::ALARM_SERVICE);
  if (!alarm) throw platform::Error("RestartApp: no alarm service");
  // Ticks are 100 ns long, so dividing by 10000 gives the milliseconds since 1970 that an RTC
  // alarm is set in.
  const std::int64_t nowMs = (platform::DateTime::UtcNow().Ticks() - Timestamps::UTC_1970_TICK) / 10000;
  // Must precede the finish and the kill, as nothing here runs after them; the system holds the
  // pending intent.
  alarm->Set(AlarmManager::RTC, nowMs + 1000, restart);
  // Finishing runs the app's quit handlers (the log file is closed); then the process ends at once.
  activity->Finish();
  platform::Process::KillProcess(platform::Process::MyPid());
}

}  // namespace HRX
