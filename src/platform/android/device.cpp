/*
 * Answers questions about the device from system files, kernel calls and environment variables,
 * with the app's identity and a few overrides held in shared state. Language and
 * InternetReachability look at the override first and probe the machine only when none is set.
 * Probes do not raise for a missing file or directory: they fall through to an empty string, zero,
 * Unknown or NotReachable. Nothing probed is cached, so each call reads the machine afresh.
 */
#include "platform/android/device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include <sys/utsname.h>
#include <unistd.h>

#include "platform/core/run_local.h"

namespace platform::android {
namespace {

struct DeviceState {
  std::string bundleIdentifier;
  std::string version;
  // Empty means no override: the getter then asks the machine. There is no call that empties it
  // again once set.
  std::optional<SystemLanguage> language;
  std::optional<NetworkReachability> reachability;
  Device::AdvertisingService advertising;
};

RunLocal<DeviceState> g_device;

std::string FirstLine(const std::filesystem::path& path) {
  // A file that cannot be opened leaves the line empty, which callers treat as no answer.
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The language part of a locale name such as "de_AT.UTF-8".
SystemLanguage FromLocale(std::string_view locale) {
  struct Entry {
    std::string_view code;
    SystemLanguage language;
  };
  // Chinese has no entry because it is settled before the lookup. Several codes may share one
  // language, as "nb" and "no" do.
  static constexpr Entry kCodes[] = {
      {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
      {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
      {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
      {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
      {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
      {"he", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
      {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
      {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
      {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
      {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
      {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
  };
  // The language code alone cannot tell the two scripts apart, so the whole locale is searched:
  // "zh_TW.UTF-8" gives ChineseTraditional, while "zh_CN.UTF-8" and a bare "zh" give
  // ChineseSimplified.
  if (locale.rfind("zh", 0) == 0) {
    const bool traditional = locale.find("TW") != std::string_view::npos ||
                             locale.find("HK") != std::string_view::npos ||
                             locale.find("Hant") != std::string_view::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  // "de_AT.UTF-8" is cut at the underscore to "de". Without a separator find_first_of returns npos
  // and substr keeps the whole name, so "C" stays "C", matches no entry and ends as Unknown.
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  for (const auto& entry : kCodes) {
    if (entry.code == code) return entry.language;
  }
  return SystemLanguage::Unknown;
}

}  // namespace

RuntimePlatform Device::Platform() { return RuntimePlatform::Android; }
// Returns a reference to the stored string, so a later SetApplication changes what the caller
// sees; copy it to keep the old value.
const std::string& Device::BundleIdentifier() { return g_device->bundleIdentifier; }
const std::string& Device::AppVersion() { return g_device->version; }
void Device::SetApplication(std::string bundleIdentifier, std::string version) {
  g_device->bundleIdentifier = std::move(bundleIdentifier);
  g_device->version = std::move(version);
}

std::string Device::DeviceModel() {
  std::string model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // With no product name to read, the kernel's machine type stands in, for example "aarch64".
  if (model.empty()) {
    struct utsname name {};
    if (::uname(&name) == 0) model = name.machine;
  }
  return model;
}

std::string Device::DeviceName() {
  char name[256] = {};
  // One byte is held back from the call, so the zeroed last byte still ends the string if the host
  // name is cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string Device::OperatingSystem() {
  struct utsname name {};
  if (::uname(&name) != 0) return {};
  return std::string(name.sysname) + " " + name.release;
}

int Device::GraphicsMemorySize() {
  std::error_code error;
  // With the error code passed in, a directory that cannot be opened gives an empty loop instead
  // of an exception, and the result is 0.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", error)) {
    const std::string bytes = FirstLine(entry.path() / "device" / "mem_info_vram_total");
    // Entries without this file, such as a card's connectors, are passed over.
    if (bytes.empty()) continue;
    const long long value = std::atoll(bytes.c_str());
    // Bytes to whole MB, rounded down: 8589934592 / 1048576 = 8192. A zero or unreadable number
    // moves on to the next entry.
    if (value > 0) return static_cast<int>(value / (1024 * 1024));
  }
  return 0;
}

SystemLanguage Device::Language() {
  if (g_device->language) return *g_device->language;
  // The first variable that is set and not empty decides, even if its language is not in the
  // table: LC_ALL=C with LANG=de_DE gives Unknown, not German.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return FromLocale(value);
  }
  return SystemLanguage::Unknown;
}

void Device::SetLanguage(SystemLanguage language) { g_device->language = language; }

NetworkReachability Device::InternetReachability() {
  if (g_device->reachability) return *g_device->reachability;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
    // Loopback is up even on a machine with no network, so counting it would hide the offline
    // case.
    if (entry.path().filename() == "lo") continue;
    const std::string state = FirstLine(entry.path() / "operstate");
    // One interface in state "up" is enough, wired or wireless alike. The carrier network is
    // reported only through SetInternetReachability.
    if (state == "up") return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

void Device::SetInternetReachability(NetworkReachability reachability) { g_device->reachability = reachability; }

bool Device::RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
  // Called through a copy, so a service that replaces itself through SetAdvertisingService does
  // not destroy the function still running.
  const AdvertisingService service = g_device->advertising;
  // An empty callback is refused here, before a service could try to call it.
  if (!service || !callback) return false;
  return service(std::move(callback));
}

void Device::SetAdvertisingService(AdvertisingService service) { g_device->advertising = std::move(service); }

}  // namespace platform::android
