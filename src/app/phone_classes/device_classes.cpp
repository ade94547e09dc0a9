// The phone's system classes that the device facts read, answered from this machine: memory from /proc/meminfo and
// the process's own private pages, the locale of the environment, the launch link, the battery from the kernel's
// power-supply class when the machine has one, files through the file system. Facts Linux has no answer for are
// those of a phone without them: no modem (network type unknown), no status bar, an upright display.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/phone_classes/phone_classes.h"
#include "platform/android/java_class.h"
#include "platform/core/numbers.h"
#include "platform/core/process.h"
#include "platform/io/files.h"
#include "platform/render/system_info.h"
#include "platform/scene/application.h"

namespace hrx::app {

namespace fs = std::filesystem;
using platform::JavaClass;
using platform::JavaException;
using platform::JavaObject;
using platform::Value;
using platform::ValueList;

namespace {

// Reported as SDK_INT, and the base from which InstallBuild derives the release name, so the two
// change together.
constexpr std::int64_t kApiLevel = 33;
constexpr std::int64_t kNetworkTypeUnknown = 0;
constexpr std::int64_t kBatteryStatusUnknown = 1;

// Callers treat an empty result as "the machine does not say": a file that is missing, unreadable
// or blank in its first line gives the same empty text. Trailing spaces and carriage returns go,
// so the result can be compared with fixed words such as "Battery".
std::string FirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// For an instance method args[0] is the receiver, so the first Java argument is at index 1; a
// constructor has no receiver and starts at 0. A missing or non-text argument becomes a Java
// exception instead of an out-of-range read.
std::string Arg(const ValueList& args, std::size_t i) {
  if (i >= args.size() || !args[i].Is<std::string>()) {
    throw JavaException("java.lang.IllegalArgumentException: argument " + std::to_string(i) + " is no text");
  }
  return args[i].As<std::string>();
}

// Only a missing argument is caught here; one that is present goes to JavaObject::From as it is.
JavaObject ObjectArg(const ValueList& args, std::size_t i) {
  if (i >= args.size()) throw JavaException("java.lang.NullPointerException");
  return JavaObject::From(args[i]);
}

// An object is just its class name and named fields. The class name picks the handlers that apply
// to it, and those read the fields back by the same names, so a field renamed where an object is
// built must be renamed in its getter too.
Value Object(std::string className, std::vector<std::pair<std::string, Value>> fields = {}) {
  return JavaObject{std::move(className), std::move(fields)}.ToValue();
}

// A /proc/meminfo entry in bytes; -1 when the machine does not list it.
std::int64_t MemInfo(std::string_view key) {
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    // The colon must follow the key directly, so a key that is only the beginning of a longer
    // entry name does not match. The size test comes first because it guards the index.
    if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line[key.size()] != ':') continue;
    // atoll skips the padding after the colon and stops at the unit: "MemTotal:   16000 kB" gives
    // 16000 * 1024 = 16384000.
    return std::atoll(line.c_str() + key.size() + 1) * 1024;
  }
  return -1;
}

// The private pages of a process that it has written, in KiB.
std::int64_t PrivateDirtyKiB(std::int64_t pid) {
  // The kernel's rollup already sums all mappings of the process. If it cannot be opened, the loop
  // never runs and the total stays 0.
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::int64_t total = 0;
  for (std::string line; std::getline(in, line);) {
    // 14 is the length of "Private_Dirty:", so parsing starts right after the colon.
    if (line.rfind("Private_Dirty:", 0) == 0) total += std::atoll(line.c_str() + 14);
  }
  return total;
}

// The environment's locale, "de_AT.UTF-8" and the like.
std::string LocaleName() {
  // The order is the POSIX precedence, LC_ALL overriding the others. A variable set to empty text
  // counts as unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

std::string Country(const std::string& locale) {
  const auto underscore = locale.find('_');
  if (underscore == std::string::npos) return {};
  // In "de_AT.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters remain:
  // "AT". Without a suffix the search returns npos, the count becomes huge and substr cuts it at
  // the end of the text. A name without an underscore, such as "C", has no country.
  return locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1);
}

// The extras of the sticky battery intent, from the first battery of the power-supply class; none without one.
std::map<std::string, std::int64_t> BatteryExtras() {
  std::error_code error;
  // With the error code, a machine that lacks this folder gives an empty loop, and so no extras,
  // instead of an exception.
  for (const auto& entry : fs::directory_iterator("/sys/class/power_supply", error)) {
    if (FirstLine(entry.path() / "type") != "Battery") continue;
    const std::string capacity = FirstLine(entry.path() / "capacity");
    // A battery that reports no capacity is passed over and the next entry is tried.
    if (capacity.empty()) continue;
    std::map<std::string, std::int64_t> extras{{"level", std::atoll(capacity.c_str())}, {"scale", 100}};
    // The kernel's words mapped to the numbers of Android's BatteryManager. A missing or unlisted
    // status falls back to unknown.
    static const std::map<std::string, std::int64_t> kStatus{
        {"Charging", 2}, {"Discharging", 3}, {"Not charging", 4}, {"Full", 5}};
    auto status = kStatus.find(FirstLine(entry.path() / "status"));
    extras["status"] = status == kStatus.end() ? kBatteryStatusUnknown : status->second;
    const std::string temp = FirstLine(entry.path() / "temp");  // tenths of a degree, as the phone reports it
    // The key is left out when the kernel gives no temperature, so getIntExtra then answers with
    // the caller's default, not with 0 degrees. A reading of 253 means 25.3 degrees.
    if (!temp.empty()) extras["temperature"] = std::atoll(temp.c_str());
    return extras;
  }
  return {};
}

void InstallBuild() {
  JavaClass::InstallField("android.os.Build$VERSION", "SDK_INT", Value(kApiLevel));
  // 33 - 20 gives "13", the Android release of API level 33. The offset does not hold for every
  // level: 30 is Android 11, not 10, so check it when the level changes.
  JavaClass::InstallField("android.os.Build$VERSION", "RELEASE", Value(platform::FormatInt(kApiLevel - 20)));
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  JavaClass::InstallField("android.os.Build", "MANUFACTURER", Value(vendor.empty() ? std::string("unknown") : vendor));
}

void InstallActivity() {
  JavaClass::Install("android.app.Activity", "getResources",
                     [](const ValueList&) { return Object("android.content.res.Resources"); });
  JavaClass::Install("android.app.Activity", "getContentResolver",
                     [](const ValueList&) { return Object("android.content.ContentResolver"); });
  JavaClass::Install("android.app.Activity", "getIntent", [](const ValueList&) {
    // Read at each call, so the intent carries the link known at that moment. With no link its
    // data is null.
    const std::string& url = platform::Application::AbsoluteURL();
    return Object("android.content.Intent",
                  {{"data", url.empty() ? Value() : Object("android.net.Uri", {{"text", Value(url)}})}});
  });
  JavaClass::Install("android.app.Activity", "getSystemService", [](const ValueList& args) {
    // The class names must match those that InstallServices registers handlers for. Any other
    // service name answers null.
    static const std::map<std::string, std::string> kServices{{"activity", "android.app.ActivityManager"},
                                                              {"phone", "android.telephony.TelephonyManager"},
                                                              {"window", "android.view.WindowManager"}};
    auto found = kServices.find(Arg(args, 1));
    return found == kServices.end() ? Value() : Object(found->second);
  });
  // Only the sticky battery intent is kept by this host.
  JavaClass::Install("android.app.Activity", "registerReceiver", [](const ValueList& args) {
    // The arguments are the activity, the receiver and the filter. The receiver is not used: the
    // caller gets the battery state from the returned intent alone.
    const JavaObject filter = ObjectArg(args, 2);
    if (filter.Field("action") != Value("android.intent.action.BATTERY_CHANGED")) return Value();
    JavaObject intent{"android.content.Intent", {}};
    // The prefix keeps extras apart from plain fields such as "data"; getIntExtra adds it again,
    // so asking for "level" finds "extra.level". Without a battery the intent is still returned,
    // with no extras in it.
    for (const auto& [name, value] : BatteryExtras()) intent.Set("extra." + name, Value(value));
    return intent.ToValue();
  });
  JavaClass::Install("android.content.Intent", "getData",
                     [](const ValueList& args) { return ObjectArg(args, 0).Field("data"); });
  JavaClass::Install("android.content.Intent", "getIntExtra", [](const ValueList& args) {
    const JavaObject intent = ObjectArg(args, 0);
    for (const auto& [name, value] : intent.fields) {
      if (name == "extra." + Arg(args, 1)) return value;
    }
    // The default is the caller's third argument, or 0 when none was passed.
    return args.size() > 2 ? args[2] : Value(0);
  });
  JavaClass::Install("android.net.Uri", "toString",
                     [](const ValueList& args) { return ObjectArg(args, 0).Field("text"); });
}

// The country is reached by a chain of calls: resources, configuration, locale list, locale. Each
// object carries the next one as a field, and the environment is read when the configuration is
// asked for.
void InstallLocale() {
  JavaClass::Install("android.content.res.Resources", "getConfiguration", [](const ValueList&) {
    const Value locale = Object("java.util.Locale", {{"name", Value(LocaleName())}});
    return Object("android.content.res.Configuration", {{"locale", locale}});
  });
  JavaClass::Install("android.content.res.Configuration", "getLocales", [](const ValueList& args) {
    // The list is an object whose field names are the indices, and "0" is the only one stored; the
    // get handler turns its index into text to look it up.
    return Object("android.os.LocaleList", {{"0", ObjectArg(args, 0).Field("locale")}});
  });
  JavaClass::Install("android.os.LocaleList", "get", [](const ValueList& args) {
    const std::int64_t index = args.size() > 1 ? args[1].As<std::int64_t>() : 0;
    return ObjectArg(args, 0).Field(std::to_string(index));
  });
  JavaClass::Install("java.util.Locale", "getCountry", [](const ValueList& args) {
    return Value(Country(ObjectArg(args, 0).Field("name").As<std::string>()));
  });
  // No status bar: the window is the whole screen.
  JavaClass::Install("android.content.res.Resources", "getIdentifier", [](const ValueList&) { return Value(0); });
  JavaClass::Install("android.content.res.Resources", "getDimensionPixelSize",
                     [](const ValueList&) { return Value(0); });
}

void InstallServices() {
  JavaClass::Install("android.app.ActivityManager", "getMemoryInfo", [](const ValueList& args) {
    JavaObject info = ObjectArg(args, 1);
    // Both figures are in bytes, and an entry the machine does not list is passed on as -1. The
    // filled object is handed back as the call's result.
    info.Set("totalMem", Value(MemInfo("MemTotal")));
    info.Set("availMem", Value(MemInfo("MemAvailable")));
    return info.ToValue();
  });
  JavaClass::Install("android.app.ActivityManager", "getProcessMemoryInfo", [](const ValueList& args) {
    ValueList infos;
    // One result for each process id, in the order asked. A process whose pages cannot be read
    // keeps its place with 0. These figures are in KiB, unlike the bytes of getMemoryInfo.
    for (const auto& pid : args.at(1).As<ValueList>()) {
      infos.push_back(Object("android.os.Debug$MemoryInfo",
                             {{"totalPrivateDirty", Value(PrivateDirtyKiB(pid.As<std::int64_t>()))}}));
    }
    return Value(std::move(infos));
  });
  JavaClass::Install("android.os.Debug$MemoryInfo", "getTotalPrivateDirty",
                     [](const ValueList& args) { return ObjectArg(args, 0).Field("totalPrivateDirty"); });
  JavaClass::Install("android.telephony.TelephonyManager", "getNetworkType",
                     [](const ValueList&) { return Value(kNetworkTypeUnknown); });
  JavaClass::Install("android.view.WindowManager", "getDefaultDisplay",
                     [](const ValueList&) { return Object("android.view.Display"); });
  JavaClass::Install("android.view.Display", "getRotation", [](const ValueList&) { return Value(0); });
  JavaClass::Install("android.provider.Settings$System", "getString", [](const ValueList& args) {
    // The name is at index 1 because the content resolver comes first. Settings other than
    // "android_id" answer null.
    return Arg(args, 1) == "android_id" ? Value(detail::AndroidId()) : Value();
  });
  // This machine has no Play services: the check answers SERVICE_MISSING.
  JavaClass::Install("com.google.android.gms.common.GoogleApiAvailability", "getInstance",
                     [](const ValueList&) { return Object("com.google.android.gms.common.GoogleApiAvailability"); });
  JavaClass::Install("com.google.android.gms.common.GoogleApiAvailability", "isGooglePlayServicesAvailable",
                     [](const ValueList&) { return Value(1); });
}

void InstallFiles(const PhoneClassSettings& settings) {
  JavaClass::Install("java.io.RandomAccessFile", "<init>", [](const ValueList& args) {
    const std::string path = Arg(args, 0);
    std::error_code error;
    // A folder or a missing path fails here, at construction, as in Java. The error code turns
    // file-system errors into the same Java exception.
    if (!fs::is_regular_file(path, error)) throw JavaException("java.io.FileNotFoundException: " + path);
    // The object holds the path and no open stream, which is why close has nothing to release.
    return Object("java.io.RandomAccessFile", {{"path", Value(path)}});
  });
  JavaClass::Install("java.io.RandomAccessFile", "readLine", [](const ValueList& args) {
    std::ifstream in(ObjectArg(args, 0).Field("path").As<std::string>());
    std::string line;
    // Null is Java's sign for the end of the file; an empty file or one that can no longer be
    // opened answers the same.
    if (!in || !std::getline(in, line)) return Value();
    return Value(line);
  });
  JavaClass::Install("java.io.RandomAccessFile", "close", [](const ValueList&) { return Value(); });
  // Copied because the handler keeps it and may run after the settings are gone.
  const fs::path root = settings.externalStorage;
  JavaClass::Install("android.os.Environment", "getExternalStorageDirectory", [root](const ValueList&) {
    // The fallback folder is looked up at call time, not while the classes are being installed.
    const fs::path path = root.empty() ? platform::Paths::PersistentData() / "external" : root;
    return Object("java.io.File", {{"path", Value(path.string())}});
  });
  JavaClass::Install("java.io.File", "getAbsolutePath", [](const ValueList& args) {
    // A relative path is resolved against the process's working directory; the file need not
    // exist.
    return Value(fs::absolute(ObjectArg(args, 0).Field("path").As<std::string>()).string());
  });
}

}  // namespace

// Sixteen characters is the length of Android's own identifier. A shorter device identifier is
// returned whole.
std::string detail::AndroidId() { return platform::SystemInfo::DeviceUniqueIdentifier().substr(0, 16); }

// The build fields are fixed once, here; the other answers are worked out when the Java method is
// called, so they follow the machine's state.
void detail::InstallDeviceClasses(const PhoneClassSettings& settings) {
  InstallBuild();
  InstallActivity();
  InstallLocale();
  InstallServices();
  InstallFiles(settings);
}

}  // namespace hrx::app
