/*
 * Answers questions about the phone by calling Android's Java classes, by asking the engine's
 * Device, SystemInfo and Screen, or by reading temperature files. A query that goes through Java
 * keeps its calls inside a try block, so an exception at any step becomes that query's failure
 * value; the helpers at the top do not catch and rely on this. One FoundationState holds what must
 * last between calls: the log switches, the log hook, the Play-services switch and the callback
 * awaiting an advertising id. Device facts are not stored there, so each query asks again. A
 * foundation trace line passes its own switch, then the log manager's, before it reaches the hook.
 */
#include "framework/sdk/foundation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "framework/sdk/kv_device_id.h"
#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/core/utf8.h"
#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/system_info.h"

namespace HRX {

namespace {

using platform::JavaClass;
using platform::JavaObject;
using platform::Value;
using platform::android::Device;
using platform::android::NetworkReachability;

constexpr std::string_view kActivity = "android.app.Activity";
constexpr std::string_view kBuild = "android.os.Build";
constexpr std::string_view kBuildVersion = "android.os.Build$VERSION";
constexpr std::string_view kResources = "android.content.res.Resources";
constexpr std::string_view kConfiguration = "android.content.res.Configuration";
constexpr std::string_view kLocaleList = "android.os.LocaleList";
constexpr std::string_view kLocale = "java.util.Locale";
constexpr std::string_view kTelephony = "android.telephony.TelephonyManager";
constexpr std::string_view kSettingsSystem = "android.provider.Settings$System";
constexpr std::string_view kIntent = "android.content.Intent";
constexpr std::string_view kUri = "android.net.Uri";
constexpr std::string_view kActivityManager = "android.app.ActivityManager";
constexpr std::string_view kMemoryInfo = "android.app.ActivityManager$MemoryInfo";
constexpr std::string_view kDebugMemoryInfo = "android.os.Debug$MemoryInfo";
constexpr std::string_view kProcess = "android.os.Process";
constexpr std::string_view kIntentFilter = "android.content.IntentFilter";
constexpr std::string_view kBatteryChanged = "android.intent.action.BATTERY_CHANGED";
constexpr std::string_view kRandomAccessFile = "java.io.RandomAccessFile";
constexpr std::string_view kWindowManager = "android.view.WindowManager";
constexpr std::string_view kDisplay = "android.view.Display";
// Android reports totalMem and availMem in bytes. The integer division drops the remainder:
// 3221225471 bytes, one short of 3 GiB, gives 3071.
constexpr std::int64_t kBytesPerMiB = 1048576;
// Configuration.getLocales and LocaleList exist from this API level on; older systems have only
// the single locale field.
constexpr std::int32_t kLocaleListApiLevel = 24;

// Which of these exist depends on the board and its kernel. The order here is the order of the
// results. The class and devices paths of a thermal zone commonly lead to the same sensor, so one
// sensor can be reported twice.
constexpr const char* kCpuTemperatureFiles[] = {
    "/sys/devices/system/cpu/cpu0/cpufreq/cpu_temp",
    "/sys/devices/system/cpu/cpu0/cpufreq/FakeShmoo_cpu_temp",
    "/sys/class/thermal/thermal_zone1/temp",
    "/sys/class/i2c-adapter/i2c-4/4-004c/temperature",
    "/sys/devices/platform/tegra-i2c.3/i2c-4/4-004c/temperature",
    "/sys/devices/platform/omap/omap_temp_sensor.0/temperature",
    "/sys/devices/platform/tegra_tmon/temp1_input",
    "/sys/kernel/debug/tegra_thermal/temp_tj",
    "/sys/devices/platform/s5p-tmu/temperature",
    "/sys/class/thermal/thermal_zone0/temp",
    "/sys/devices/virtual/thermal/thermal_zone0/temp",
    "/sys/class/hwmon/hwmon0/device/temp1_input",
    "/sys/devices/virtual/thermal/thermal_zone1/temp",
    "/sys/devices/platform/s5p-tmu/curr_temp",
};

struct FoundationState {
  bool globalDebugLogEnable = false;
  std::map<std::string, bool> classDebugLogEnableDict;
  // Doubles as the busy flag: while it holds a callback, a further request is refused.
  Foundation::GoogleAdvertisingIDResponse waitingAdvertisingId;
  bool openGooglePlayServices = true;
  KVLogManager::RespondsToLog respondstoLogEvent;
};

platform::RunLocal<FoundationState> g_foundation;

// The empty value stands for the current activity.
Value CurrentActivity() { return Value(); }

// The caller supplies Android's service key, such as "activity", "phone" or "window", and must
// make the call inside its own try block.
Value SystemService(std::string_view name) {
  return JavaClass::CallStatic(kActivity, "getSystemService", {CurrentActivity(), Value(std::string(name))});
}

// The battery broadcast is sticky: registering with an empty receiver, the second argument,
// returns the latest intent at once and leaves no receiver to unregister.
Value BatteryIntent() {
  JavaObject filter{std::string(kIntentFilter), {}};
  filter.Set("action", Value(std::string(kBatteryChanged)));
  return JavaClass::CallStatic(kActivity, "registerReceiver", {CurrentActivity(), Value(), filter.ToValue()});
}

// The last argument is the default, so an extra that is absent reads as 0 and raises nothing.
// GetBattery depends on this to treat a missing scale as unknown.
std::int64_t IntExtra(const Value& intent, std::string_view name) {
  return JavaClass::CallStatic<std::int64_t>(kIntent, "getIntExtra", {intent, Value(std::string(name)), Value(0)});
}

// In Java the method fills the object passed to it. Here the filled object is taken from the
// call's result, so the fields must be read from the return value and not from `empty`.
JavaObject MemoryInfo() {
  const JavaObject empty{std::string(kMemoryInfo), {}};
  return JavaObject::From(
      JavaClass::CallStatic(kActivityManager, "getMemoryInfo", {SystemService("activity"), empty.ToValue()}));
}

void LogFailure(std::string_view what, const std::exception& e) {
  platform::Console::Error("KVFoundation error : " + std::string(what) + " error -> " + e.what());
}

}  // namespace

// ---- identity, locale and network ----

platform::android::RuntimePlatform Foundation::Platform() { return Device::Platform(); }

std::string Foundation::PlatformName() {
  // The cases are the enum's numeric values, so renumbering RuntimePlatform would change the names
  // given here without a compile error.
  switch (static_cast<std::int32_t>(Platform())) {
    case 0:
      return "OSXEditor";
    case 7:
      return "WindowsEditor";
    case 8:
      return "IOS";
    case 11:
      return "ANDROID";
    default:
      return {};
  }
}

std::string Foundation::BundleIdentifier() { return Device::BundleIdentifier(); }
std::string Foundation::AppVersion() { return Device::AppVersion(); }

std::string Foundation::OSVerison() {
  try {
    return JavaClass::GetStatic(kBuildVersion, "RELEASE").As<std::string>();
  } catch (const std::exception&) {
    return {};
  }
}

std::string Foundation::DeviceName() { return Device::DeviceName(); }
std::string Foundation::GetDeviceModel() { return Device::DeviceModel(); }
std::string Foundation::GetOperatingSystem() { return Device::OperatingSystem(); }
std::string Foundation::GetProcessorType() { return platform::SystemInfo::ProcessorType(); }
std::string Foundation::GetGPUName() { return platform::SystemInfo::GraphicsDeviceName(); }
std::string Foundation::GetProcessorCount() { return platform::FormatInt(platform::SystemInfo::ProcessorCount()); }
std::string Foundation::GetProcessorFrequency() {
  return platform::FormatInt(platform::SystemInfo::ProcessorFrequency());
}
std::string Foundation::GetGPUMemorySize() { return platform::FormatInt(Device::GraphicsMemorySize()); }
std::string Foundation::GetGPUType() { return Device::GraphicsDeviceType(); }

// Walks from the activity to its resources, their configuration and its locale. An empty result
// need not mean a failure: a locale with a language but no region also has an empty country.
std::string Foundation::LocaleCountryCode() {
  try {
    const auto level = JavaClass::GetStatic(kBuildVersion, "SDK_INT").As<std::int64_t>();
    const Value resources = JavaClass::CallStatic(kActivity, "getResources", {CurrentActivity()});
    const Value configuration = JavaClass::CallStatic(kResources, "getConfiguration", {resources});
    Value locale;
    if (level >= kLocaleListApiLevel) {
      const Value locales = JavaClass::CallStatic(kConfiguration, "getLocales", {configuration});
      // The list is in the user's order of preference, so entry 0 is the main locale.
      locale = JavaClass::CallStatic(kLocaleList, "get", {locales, Value(0)});
    } else {
      locale = JavaObject::From(configuration).Field("locale");
    }
    return JavaClass::CallStatic<std::string>(kLocale, "getCountry", {locale});
  } catch (const std::exception&) {
    return {};
  }
}

std::string Foundation::LocaleLanguageCode() {
  const auto& map = KVIso639::MapLanuage();
  // The engine's language number is the key: 10 gives "en" and 15 gives "de", while 42 is outside
  // the table and falls back to "en".
  auto found = map.find(static_cast<std::int32_t>(Device::Language()));
  return found == map.end() ? "en" : found->second;
}

// This is the engine's device identifier, whereas OpenUUIDs reads the "android_id" setting itself;
// do not assume the two are equal.
std::string Foundation::AndroidID() { return platform::SystemInfo::DeviceUniqueIdentifier(); }

NetworkReachability Foundation::CurrentNetworkReachability() { return Device::InternetReachability(); }

std::string Foundation::CurrentNetworkName() {
  switch (CurrentNetworkReachability()) {
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "wwan";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "wifi";
    default:
      return {};
  }
}

// Telephony is asked only on carrier data, so Wi-Fi and offline answers need no Java call. On LTE,
// for example, Android's network type is 13 and the result is "13".
std::string Foundation::GetNetworkState() {
  const auto reachability = CurrentNetworkReachability();
  if (reachability == NetworkReachability::ReachableViaLocalAreaNetwork) return "WIFI";
  if (reachability != NetworkReachability::ReachableViaCarrierDataNetwork) return "NoNetwork";
  try {
    return platform::FormatInt(
        JavaClass::CallStatic<std::int64_t>(kTelephony, "getNetworkType", {SystemService("phone")}));
  } catch (const std::exception&) {
    // Kept apart from "NoNetwork": the phone is connected, but the kind of network is unknown, for
    // instance when Android denies access to the phone state.
    return platform::FormatInt(-1);
  }
}

std::vector<std::string> Foundation::OpenUUIDs() {
  try {
    const Value resolver = JavaClass::CallStatic(kActivity, "getContentResolver", {CurrentActivity()});
    return {JavaClass::CallStatic<std::string>(kSettingsSystem, "getString", {resolver, Value("android_id")})};
  } catch (const std::exception&) {
    return {};
  }
}

bool Foundation::RequestOpenUUIDs(const OpenUUIDsResponse& callback) {
  // The callback runs before this method returns. Its list has one entry even though the id is
  // empty, so a receiver must test the text and not the list size.
  if (callback) callback({std::string()});
  return true;
}

std::string Foundation::GetURLScheme() {
  try {
    const Value intent = JavaClass::CallStatic(kActivity, "getIntent", {CurrentActivity()});
    const Value data = JavaClass::CallStatic(kIntent, "getData", {intent});
    // An activity started from the launcher usually carries no link. The test comes first because
    // toString needs a Uri object to act on.
    if (data.IsEmpty()) return {};
    return JavaClass::CallStatic<std::string>(kUri, "toString", {data});
  } catch (const std::exception&) {
    return {};
  }
}

std::string Foundation::DeviceInfo() {
  // The ordered type keeps the keys in the order they are added; the plain json type would sort
  // them.
  nlohmann::ordered_json info;
  info["model"] = GetDeviceModel();
  // Numbers are stored as text, so a failed memory query appears as "-1".
  info["memory"] = platform::FormatInt(GetMemorySize());
  info["os"] = GetOperatingSystem();
  info["CPUCou"] = GetProcessorCount();
  info["CPUFre"] = GetProcessorFrequency();
  info["CPUTyp"] = GetProcessorType();
  info["GPUNam"] = GetGPUName();
  info["GPUMem"] = GetGPUMemorySize();
  info["GPUTyp"] = GetGPUType();
  info["network"] = GetNetworkState();
  // The indent of -1 puts everything on one line. The replace handler swaps invalid UTF-8, say in
  // a model name, for the replacement character; the default handler would throw, and there is no
  // catch here.
  return info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string Foundation::GetUDID() { return KVDeviceId::GetUDID(); }
void Foundation::Init(bool, bool useAndroidID) { KVDeviceId::Init(false, useAndroidID); }

// ---- memory, battery, temperature and screen ----

std::int64_t Foundation::GetMemorySize() {
  try {
    return MemoryInfo().Field("totalMem").As<std::int64_t>() / kBytesPerMiB;
  } catch (const std::exception& e) {
    platform::Console::Error(std::string("KVFoundation error : GetMemorySize error -> ") + e.what());
    return -1;
  }
}

std::int64_t Foundation::GetUnusedMemory() {
  try {
    return MemoryInfo().Field("availMem").As<std::int64_t>() / kBytesPerMiB;
  } catch (const std::exception& e) {
    LogFailure("GetUnusedMemory", e);
    return -1;
  }
}

// Counts only private dirty pages, those this process alone has modified, so memory shared with
// other processes is left out.
std::int32_t Foundation::GetCurrentAppUsedMemory() {
  try {
    const Value pid = JavaClass::CallStatic(kProcess, "myPid");
    // Android takes an array of process ids and returns an array in the same order, hence the list
    // of one and the use of its first entry.
    const Value infos = JavaClass::CallStatic(kActivityManager, "getProcessMemoryInfo",
                                              {SystemService("activity"), Value(platform::ValueList{pid})});
    const auto& list = infos.As<platform::ValueList>();
    // Guards front(), which is undefined on an empty list. The exception is caught below, so this
    // case is logged and returns -1 like a failed Java call.
    if (list.empty()) throw platform::JavaException("java.lang.ArrayIndexOutOfBoundsException: 0");
    const auto kib = JavaClass::CallStatic<std::int64_t>(kDebugMemoryInfo, "getTotalPrivateDirty", {list.front()});
    // The Java value is in KiB: 250000 becomes 244 MiB, rounded down.
    return static_cast<std::int32_t>(kib / 1024);
  } catch (const std::exception& e) {
    LogFailure("GetCurrentAppUsedMemory", e);
    return -1;
  }
}

double Foundation::GetBattery() {
  try {
    const Value intent = BatteryIntent();
    const auto level = IntExtra(intent, "level");
    const auto scale = IntExtra(intent, "scale");
    // A phone that reports no scale has no battery fact; a division would give a non-number.
    if (scale <= 0) return -1;
    // Both sides are converted before dividing, since an integer division would give 0 for
    // anything below full. A level of 57 on a scale of 100 gives 0.57.
    return static_cast<double>(level) / static_cast<double>(scale);
  } catch (const std::exception& e) {
    LogFailure("GetBattery", e);
    return -1;
  }
}

double Foundation::GetBatteryTemperature() {
  try {
    // Android reports tenths of a degree: 312 becomes 31.2.
    return static_cast<double>(IntExtra(BatteryIntent(), "temperature")) / 10;
  } catch (const std::exception& e) {
    LogFailure("GetBatteryTemperature", e);
    return -1;
  }
}

std::int32_t Foundation::GetBatteryStatus() {
  try {
    // The code is passed on as BatteryManager defines it, for example 2 for charging and 5 for
    // full. A missing extra gives 0, which is none of its codes.
    return static_cast<std::int32_t>(IntExtra(BatteryIntent(), "status"));
  } catch (const std::exception& e) {
    LogFailure("GetBatteryStatus", e);
    return -1;
  }
}

std::vector<std::string> Foundation::GetCPUTemperature() {
  std::vector<std::string> lines;
  // The try block sits inside the loop so that one absent or forbidden file does not end the
  // search.
  for (const char* path : kCpuTemperatureFiles) {
    try {
      // "<init>" is the JVM's name for a constructor. Opening a path that does not exist throws,
      // which leads to the next path.
      const Value file = JavaClass::CallStatic(kRandomAccessFile, "<init>", {Value(path), Value("r")});
      const Value line = JavaClass::CallStatic(kRandomAccessFile, "readLine", {file});
      JavaClass::CallStatic(kRandomAccessFile, "close", {file});
      // readLine gives null at the end of a file, so the type is tested before the text is read.
      // The path is not kept with the line, so callers cannot tell which file it came from.
      if (line.Is<std::string>() && !line.As<std::string>().empty()) lines.push_back(line.As<std::string>());
    } catch (const std::exception&) {
      // a file that cannot be read is skipped
    }
  }
  return lines;
}

std::string Foundation::GetAndroidManufacturer() {
  try {
    return JavaClass::GetStatic(kBuild, "MANUFACTURER").As<std::string>();
  } catch (const std::exception&) {
    return {};
  }
}

std::int32_t Foundation::GetAndroidStatusBarHeight() {
  try {
    const Value resources = JavaClass::CallStatic(kActivity, "getResources", {CurrentActivity()});
    const auto id = JavaClass::CallStatic<std::int64_t>(
        kResources, "getIdentifier", {resources, Value("status_bar_height"), Value("dimen"), Value("android")});
    // Android returns 0 when it has no resource of that name, and 0 is never a valid id to ask a
    // size for.
    if (id <= 0) return 0;
    return static_cast<std::int32_t>(
        JavaClass::CallStatic<std::int64_t>(kResources, "getDimensionPixelSize", {resources, Value(id)}));
  } catch (const std::exception&) {
    return 0;
  }
}

Foundation::AndroidScreenAngle Foundation::GetAndroidScreenAngle() {
  try {
    const Value display = JavaClass::CallStatic(kWindowManager, "getDefaultDisplay", {SystemService("window")});
    const auto rotation = JavaClass::CallStatic<std::int64_t>(kDisplay, "getRotation", {display});
    // Android's rotation counts quarter turns, which are the enum's own values: 1 becomes
    // Angle_90. The range test keeps the cast from producing a value that has no name.
    if (rotation < 0 || rotation > 3) return AndroidScreenAngle::Angle_0;
    return static_cast<AndroidScreenAngle>(rotation);
  } catch (const std::exception&) {
    return AndroidScreenAngle::Angle_0;
  }
}

// The whole screen is safe: the window has no notch or rounded corners.
platform::Rect Foundation::ScreenSafeArea() { return platform::Screen::Area(); }

// Derived from the screen's size and not from its rotation: 1080 by 1920 is Portrait, a square
// counts as Portrait, and a wide screen gives LandscapeLeft whichever way it is turned.
platform::android::ScreenOrientation Foundation::CurrentScreenOrientation() {
  return ScreenHeight() >= ScreenWidth() ? platform::android::ScreenOrientation::Portrait
                                         : platform::android::ScreenOrientation::LandscapeLeft;
}

std::int32_t Foundation::ScreenWidth() { return platform::Screen::Width(); }
std::int32_t Foundation::ScreenHeight() { return platform::Screen::Height(); }
float Foundation::ScreenSafeAreaMinX() { return ScreenSafeArea().x; }
float Foundation::ScreenSafeAreaMinY() { return ScreenSafeArea().y; }
float Foundation::ScreenSafeAreaMaxX() { return ScreenSafeArea().x + ScreenSafeArea().width; }
float Foundation::ScreenSafeAreaMaxY() { return ScreenSafeArea().y + ScreenSafeArea().height; }

// ---- advertising id and Play services ----

bool Foundation::RequestGoogleAdvertisingID(GoogleAdvertisingIDResponse callback) {
  if (!callback) return false;
  auto& state = *g_foundation;
  if (state.waitingAdvertisingId) return false;
  // The callback is stored before the engine is asked; otherwise an answer given during the call
  // would find an empty slot and be lost.
  state.waitingAdvertisingId = std::move(callback);
  // The waiting callback is taken out of its slot before it runs, so it may ask again.
  auto answer = [](const std::string& id) {
    // The engine may answer after the state has gone; this test stops a late answer from using it.
    if (!g_foundation.Exists()) return;
    auto waiting = std::move(g_foundation->waitingAdvertisingId);
    // A moved-from std::function may still hold something, so the slot is cleared explicitly.
    // Without this, later requests could be refused as busy.
    g_foundation->waitingAdvertisingId = nullptr;
    // A second answer to the same request finds the slot empty and does nothing.
    if (waiting) waiting(id);
  };
  const bool started = Device::RequestAdvertisingIdentifierAsync(
      [answer](const std::string& id, bool, const std::string&) { answer(id); });
  // Goes through the same path as a real answer, so the slot is freed here too and the next
  // request is accepted.
  if (!started) answer({});
  return true;
}

bool Foundation::mOPenGooglePlayServices() { return g_foundation->openGooglePlayServices; }
void Foundation::ProhibitGooglePlay(bool flag) { g_foundation->openGooglePlayServices = !flag; }

bool Foundation::IsPlayServicesAvailable() {
  // Tested before the try block so that no Play-services class is touched while the switch is off.
  if (!mOPenGooglePlayServices()) return false;
  try {
    // An instance method takes its object first.
    const Value availability = JavaClass::CallStatic(kGoogleApiAvailabilityClass, "getInstance");
    const auto result = JavaClass::CallStatic<std::int64_t>(
        kGoogleApiAvailabilityClass, "isGooglePlayServicesAvailable", {availability, CurrentActivity()});
    // Other result codes, such as 1 for services missing or 2 for an update required, count as
    // unavailable.
    return result == kPlayServicesSuccess;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- debug-log switches ----

bool& Foundation::GlobalDebugLogEnable() { return g_foundation->globalDebugLogEnable; }
std::map<std::string, bool>& Foundation::ClassDebugLogEnableDict() { return g_foundation->classDebugLogEnableDict; }

// The global switch wins: a class whose own entry is false still logs while it is on. The lookup
// uses find so that asking about an unknown class adds no entry.
bool Foundation::DebugLogEnable(const std::string& className) {
  if (GlobalDebugLogEnable()) return true;
  const auto& dict = ClassDebugLogEnableDict();
  auto found = dict.find(className);
  return found != dict.end() && found->second;
}

void Foundation::SetDebugLogEnable(const std::string& className, bool isJsonString) {
  if (isJsonString) return;
  if (className == "Global") {
    GlobalDebugLogEnable() = true;
    return;
  }
  ClassDebugLogEnableDict()[className] = true;
}

void Foundation::GetLogConfigAtFile() {
  // The constant begins with a slash, which is cut off because joining a filesystem path with an
  // absolute one discards the folder on the left.
  const auto path = platform::Paths::PersistentData() / std::string(kDebugConfigFile).substr(1);
  const auto text = platform::ReadFileText(path);
  // No text at all means the file could not be read, while empty text means it was read but holds
  // nothing; each has its own warning.
  if (!text) {
    platform::Console::Warning("Foundation : debug config file not exist.");
  } else if (text->empty()) {
    platform::Console::Warning("Foundation : debug config file is empty.");
  }
}

// ---- loggers ----

void KVLogManager::Log(const std::string& message) {
  if (!Foundation::DebugLogEnable("KVLogManager")) return;
  // Works on a copy, so a hook that calls SetRespondsToLog does not destroy the function that is
  // still running.
  const auto hook = g_foundation->respondstoLogEvent;
  if (hook) hook(message);
}

// Passing an empty hook stops delivery, because Log tests the hook before calling it.
void KVLogManager::SetRespondsToLog(RespondsToLog hook) { g_foundation->respondstoLogEvent = std::move(hook); }

void FoundationLogger::Log(const std::string& message) {
  // Both the "Foundation" and "KVLogManager" switches must be on, or the global one, for the line
  // to arrive. The prefixed text is built only once the first test passes.
  if (Foundation::DebugLogEnable("Foundation")) KVLogManager::Log("Foundation : " + message);
}

const std::map<std::int32_t, std::string>& KVIso639::MapLanuage() {
  // Built on the first call and shared afterwards, so the returned reference stays valid and
  // LocaleLanguageCode can look up without copying the map.
  static const std::map<std::int32_t, std::string> map = [] {
    // The position is the engine's language number, so inserting or removing an entry shifts all
    // that follow. Repeats are needed for this reason: 6, 40 and 41 all give "zh".
    static constexpr const char* kCodes[] = {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en",
                                             "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is", "id", "it",
                                             "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "sh", "sk",
                                             "sl", "es", "sv", "th", "tr", "uk", "vi", "zh", "zh"};
    std::map<std::int32_t, std::string> codes;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kCodes)); ++i) codes.emplace(i, kCodes[i]);
    return codes;
  }();
  return map;
}

}  // namespace HRX
