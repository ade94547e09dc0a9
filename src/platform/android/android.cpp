/*
 * Keeps the run's activities in one shared record and routes launches, alarms and finishing to the
 * host process. StartActivity must come first, since until then currentActivity returns null. An
 * activity hands its package name to its package manager and alarm manager, which answer for that
 * package alone.
 */
#include "platform/android/android.h"

#include <memory>
#include <vector>

#include "platform/android/player_view.h"
#include "platform/core/error.h"
#include "platform/core/process.h"
#include "platform/core/run_local.h"
#include "platform/scene/application.h"

namespace platform::android {
namespace {

struct Bridge {
  PlayerClass player;
  // Every activity of the run, the current one last: an earlier one stays readable for those who kept it.
  std::vector<std::unique_ptr<Activity>> activities;
};

RunLocal<Bridge> g_bridge;

}  // namespace

PendingIntent PendingIntent::GetActivity(const Activity&, std::int32_t requestCode, Intent intent, std::int32_t flags) {
  PendingIntent pending;
  pending.intent_ = std::move(intent);
  pending.requestCode_ = requestCode;
  pending.flags_ = flags;
  return pending;
}

std::optional<Intent> PackageManager::GetLaunchIntentForPackage(std::string_view packageName) const {
  // The empty name is refused separately, so it cannot match an installed_ that is empty itself.
  if (packageName.empty() || packageName != installed_) return std::nullopt;
  return Intent{installed_, 0};
}

void AlarmManager::Set(std::int32_t type, std::int64_t triggerAtMillis, const PendingIntent& operation) {
  if (type != RTC) throw Error("alarm type " + std::to_string(type) + " is not kept by this host");
  if (operation.GetIntent().package.empty() || operation.GetIntent().package != installed_) {
    throw Error("the alarm starts a package that is not installed: " + operation.GetIntent().package);
  }
  // Only the time is passed on, because the checks above have tied the operation to the app's own
  // package.
  Process::ScheduleLaunch(triggerAtMillis);
}

Activity::Activity(std::string packageName) : packageName_(std::move(packageName)) {
  // Read from the member, as the parameter has already been moved from.
  packageManager_.installed_ = packageName_;
  alarmManager_.installed_ = packageName_;
}

AlarmManager* Activity::GetSystemService(std::string_view name) {
  return name == ALARM_SERVICE ? &alarmManager_ : nullptr;
}

void Activity::Finish() {
  // Set before Quit, so that code running from there already sees IsFinishing() as true.
  finishing_ = true;
  Application::Quit();
}

PlayerClass* PlayerClass::Find(std::string_view className) { return className == kName ? &g_bridge->player : nullptr; }

Activity* PlayerClass::currentActivity() const {
  const auto& activities = g_bridge->activities;
  return activities.empty() ? nullptr : activities.back().get();
}

Activity& PlayerClass::StartActivity(std::string packageName) {
  Bridge& bridge = *g_bridge;
  // Held by pointer, so references to earlier activities survive when the vector grows.
  bridge.activities.push_back(std::make_unique<Activity>(std::move(packageName)));
  InstallPlayerView();
  return *bridge.activities.back();
}

}  // namespace platform::android
