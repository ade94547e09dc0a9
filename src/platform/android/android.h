// The Android side of the app as this host provides it: the engine's player class with the activity the app runs
// in, the activity's package manager and alarm service, launch and pending intents. On a phone each of these is a
// call across the Java bridge. Here the activity is this process: its package is the one installed, its launch is
// the app's launch command (platform::Process), an alarm that fires launches that command from outside the process,
// and finishing the activity quits the application. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::android {

struct Intent {
  static constexpr std::int32_t FLAG_ACTIVITY_SINGLE_TOP = 0x20000000;

  std::string package;  // the package whose launch activity the intent starts
  std::int32_t flags = 0;

  void SetFlags(std::int32_t value) { flags = value; }
};

class Activity;

// An intent handed to the system to be carried out later on the app's behalf.
class PendingIntent {
 public:
  static constexpr std::int32_t FLAG_UPDATE_CURRENT = 0x08000000;

  // A pending start of the activity that `intent` names.
  static PendingIntent GetActivity(const Activity& context, std::int32_t requestCode, Intent intent,
                                   std::int32_t flags);

  const Intent& GetIntent() const { return intent_; }
  std::int32_t RequestCode() const { return requestCode_; }
  std::int32_t Flags() const { return flags_; }

 private:
  Intent intent_;
  std::int32_t requestCode_ = 0;
  std::int32_t flags_ = 0;
};

class PackageManager {
 public:
  // The intent that starts the package's launch activity; nothing for a package that is not installed (the app's
  // own is the only one here).
  std::optional<Intent> GetLaunchIntentForPackage(std::string_view packageName) const;

 private:
  friend class Activity;
  std::string installed_;
};

class AlarmManager {
 public:
  // The wall-clock alarm type: the trigger time is in Unix milliseconds.
  static constexpr std::int32_t RTC = 1;

  // Carries out `operation` once the wall clock reaches `triggerAtMillis`, whether or not this process still exists
  // then. Raises platform::Error for an alarm type other than RTC, an operation that starts no installed package,
  // or when the system cannot arrange it.
  void Set(std::int32_t type, std::int64_t triggerAtMillis, const PendingIntent& operation);

 private:
  friend class Activity;
  std::string installed_;
};

class Activity {
 public:
  static constexpr std::string_view ALARM_SERVICE = "alarm";

  explicit Activity(std::string packageName);

  const std::string& GetPackageName() const { return packageName_; }
  PackageManager& GetPackageManager() { return packageManager_; }
  // The system service of that name; null for one this host does not offer.
  AlarmManager* GetSystemService(std::string_view name);
  // Ends the activity: the application quits, its quit handlers run. The activity object stays readable.
  void Finish();
  bool IsFinishing() const { return finishing_; }

 private:
  std::string packageName_;
  PackageManager packageManager_;
  AlarmManager alarmManager_;
  bool finishing_ = false;
};

// The engine's player class on the Java side, reached through the bridge.
class PlayerClass {
 public:
  static constexpr std::string_view kName = "com.hrx.engine.player.EnginePlayerActivity";

  // The class by name; null for a name that the bridge does not know.
  static PlayerClass* Find(std::string_view className);
  // Its static field "currentActivity": null until the app's activity has started.
  Activity* currentActivity() const;
  // Starts the app's activity for the installed package; it becomes the current one, and an earlier one stays
  // readable for the rest of the run. The app's entry does this at launch, before any scene loads.
  static Activity& StartActivity(std::string packageName);
};

}  // namespace platform::android
