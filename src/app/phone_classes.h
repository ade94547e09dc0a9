// The Java classes that the boot calls on a phone, as this host provides them: the partner SDK's bridge (its count
// reports and update tracking go to the log), its first-run flag, the app's version code and restart, and the
// system's process class.
#pragma once

#include <functional>
#include <string>

namespace hrx::app {

struct PhoneClassSettings {
  std::string versionCode = "1";
  bool firstRun = false;
  // Runs before the app restarts itself and its process is killed (the child services are stopped there).
  std::function<void()> beforeKill;
};

void InstallPhoneClasses(PhoneClassSettings settings);

}  // namespace hrx::app
