// What the engine's player reports of the device and the app, beside the Java classes: the run-time platform, the
// app's package id and version, the device's model, name and system, the system language, the network the device
// can reach, and the advertising-id request. This host answers from the machine it runs on: the model from the
// firmware's product name, the name from the host name, the system from the kernel, the language from the locale
// of the environment, the network from the interfaces that are up. There is no advertising service here, so the
// advertising-id request is refused. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::android {

// The engine's platform codes; this host is the Android player.
enum class RuntimePlatform : std::int32_t { OSXEditor = 0, WindowsEditor = 7, IPhonePlayer = 8, Android = 11 };

// The engine's system languages, numbered as it numbers them; Unknown for a language outside the list.
enum class SystemLanguage : std::int32_t {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};

// What the device can reach: nothing, the carrier's data network, or a local network (Wi-Fi or cable).
enum class NetworkReachability : std::int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

// The engine's screen orientations.
enum class ScreenOrientation : std::int32_t {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4
};

class Device {
 public:
  // Answers of an advertising-id request: the id, whether tracking is allowed, an error text (empty on success).
  using AdvertisingIdCallback =
      std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

  static RuntimePlatform Platform();
  // The installed package's id and version, as the app's entry sets them; empty until then.
  static const std::string& BundleIdentifier();
  static const std::string& AppVersion();
  static void SetApplication(std::string bundleIdentifier, std::string version);

  static std::string DeviceModel();
  static std::string DeviceName();
  static std::string OperatingSystem();
  // The name of the graphics interface the client draws with.
  static std::string GraphicsDeviceType() { return "OpenGLES3"; }
  // Dedicated graphics memory in MB, as the first graphics card that tells reports it; 0 when none does (a GPU that
  // shares the main memory).
  static int GraphicsMemorySize();

  // The language of the environment's locale (LC_ALL, LC_MESSAGES, then LANG); Unknown when none is set or it is
  // not one of the list. A test may set its own.
  static SystemLanguage Language();
  static void SetLanguage(SystemLanguage language);
  // From the interfaces that are up (loopback not counted); a test may set its own.
  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // Starts an asynchronous request of the advertising id; false when it cannot start (the callback is then never
  // called). This host has no advertising service unless a test installs one.
  static bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);
  using AdvertisingService = std::function<bool(AdvertisingIdCallback callback)>;
  static void SetAdvertisingService(AdvertisingService service);
};

}  // namespace platform::android
