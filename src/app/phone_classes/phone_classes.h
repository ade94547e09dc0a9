// The Java classes that the client calls on a phone, as this host provides them. The boot's: the partner SDK's
// bridge (its count reports, update tracking and SDK calls go to the log; its device id is the machine's), its
// first-run flag, the app's version code and restart, and the system's process class. The device facts' (see
// device_classes.cpp): the build and version classes, the activity with its resources, intents and system services,
// the battery intent, settings, telephony and files. They answer from this machine where Linux has the fact and
// otherwise as a phone without it. The profile photo's (see profile_classes.cpp): the album picker and the
// profile-photo activity, which picks an image from a folder and answers on a thread of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace hrx::app {

struct PhoneClassSettings {
  std::string versionCode = "1";
  bool firstRun = false;
  // Runs before the app restarts itself and its process is killed (the child services are stopped there).
  std::function<void()> beforeKill;
  // The phone's photos: the profile activity picks the first image of this folder by name; none when empty.
  std::filesystem::path photoFolder;
  // The root of the phone's external storage; empty: "external" in the persistent data folder.
  std::filesystem::path externalStorage;
};

void InstallPhoneClasses(PhoneClassSettings settings);

namespace detail {
void InstallDeviceClasses(const PhoneClassSettings& settings);
void InstallProfileClasses(const PhoneClassSettings& settings);
// The machine's Android id: 16 hexadecimal digits of the device's identifier.
std::string AndroidId();
}  // namespace detail

}  // namespace hrx::app
