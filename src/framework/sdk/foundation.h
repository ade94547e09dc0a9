// Foundation: the device facts of the service SDKs, read on demand from the engine and from the phone's Java side:
// platform and app identity, locale, network, memory, battery, temperature and screen, the advertising-id request,
// the Play-services check, the device-id entry points, the SDKs' debug-log switches, and the tagging of emoji in a
// text. A device fact never fails outward: a query whose Java call fails returns the fixed failure value its
// comment names. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/device.h"
#include "platform/math/math.h"

namespace HRX {

class Foundation {
 public:
  static constexpr std::string_view kGoogleApiAvailabilityClass = "com.google.android.gms.common.GoogleApiAvailability";
  static constexpr std::int64_t kPlayServicesSuccess = 0;
  static constexpr std::string_view DllName = "kvfoundation";
  // The file of debug settings in the persistent data folder; read at start, its content not interpreted.
  static constexpr std::string_view kDebugConfigFile = "/FoundationConfig";

  // One emoji unit found in a text, in UTF-16 positions. The empty record has -1 everywhere.
  struct EmojiCodePoint {
    std::int32_t FirstPoint = -1;
    std::int32_t FirstPointIndex = -1;
    std::int32_t LastPoint = -1;  // the low surrogate of a pair
    std::int32_t LastPointIndex = -1;
    std::int32_t EmojiPoint = -1;  // the code point
    std::int32_t Length = -1;      // 2 for a pair, 1 for a single unit
    friend bool operator==(const EmojiCodePoint&, const EmojiCodePoint&) = default;
  };
  using GoogleAdvertisingIDResponse = std::function<void(const std::string& advertisingId)>;
  using OpenUUIDsResponse = std::function<void(const std::vector<std::string>& ids)>;
  enum class AndroidScreenAngle : std::int32_t { Angle_0 = 0, Angle_90 = 1, Angle_180 = 2, Angle_270 = 3 };

  // ---- identity, locale and network ----
  static platform::android::RuntimePlatform Platform();
  // "OSXEditor", "WindowsEditor", "IOS", "ANDROID" or empty.
  static std::string PlatformName();
  static std::string BundleIdentifier();
  static std::string AppVersion();
  // The system's release; empty when the Java side cannot tell.
  static std::string OSVerison();
  static std::string DeviceName();
  static std::string GetDeviceModel();
  static std::string GetOperatingSystem();
  static std::string GetProcessorType();
  static std::string GetGPUName();
  static std::string GetProcessorCount();
  static std::string GetProcessorFrequency();  // MHz
  static std::string GetGPUMemorySize();       // MB
  static std::string GetGPUType();
  // The country of the activity's locale; empty on failure.
  static std::string LocaleCountryCode();
  // The ISO 639-1 code of the system language; "en" for one without a code.
  static std::string LocaleLanguageCode();
  static std::string AndroidID();
  static std::int32_t DeviceRootState() { return -1; }
  static std::int32_t SimulatorState() { return -1; }
  static std::string IOSAdvertisingID() { return {}; }
  static std::string IOSVendorID() { return {}; }
  static std::string MobileSerialNumber() { return {}; }
  static std::string MACAddress() { return {}; }
  static float Latitude() { return 9999; }
  static float Longitude() { return 9999; }
  static float Altitude() { return 9999; }
  static platform::android::NetworkReachability CurrentNetworkReachability();
  // "wwan", "wifi" or empty.
  static std::string CurrentNetworkName();
  // "WIFI", "NoNetwork", or on carrier data the phone's network type in decimal ("-1" when it cannot be read).
  static std::string GetNetworkState();
  // The Android id, one entry; an empty list when the Java side cannot tell.
  static std::vector<std::string> OpenUUIDs();
  // Answers at once with one empty id; true.
  static bool RequestOpenUUIDs(const OpenUUIDsResponse& callback);
  // The link the activity was launched with; empty when there is none or it cannot be read.
  static std::string GetURLScheme();
  // One JSON object of ten texts: model, memory, os, processor and graphics facts and the network state.
  static std::string DeviceInfo();
  static std::string GetUDID();
  static void Init(bool judgetADID = false, bool useAndroidID = true);

  // ---- memory, battery, temperature and screen (-1 or the stated value on failure) ----
  static std::int64_t GetMemorySize();            // MiB
  static std::int64_t GetUnusedMemory();          // MiB
  static std::int32_t GetCurrentAppUsedMemory();  // MiB
  // The charge from 0 to 1; -1 on failure or when the phone reports no scale.
  static double GetBattery();
  static double GetBatteryTemperature();  // degrees Celsius
  static std::int32_t GetBatteryStatus();
  // The first lines of the known temperature files that have one, raw.
  static std::vector<std::string> GetCPUTemperature();
  static std::string GetAndroidManufacturer();
  static std::int32_t GetAndroidStatusBarHeight();  // pixels; 0 when unknown
  static AndroidScreenAngle GetAndroidScreenAngle();
  static platform::Rect ScreenSafeArea();
  static platform::android::ScreenOrientation CurrentScreenOrientation();
  static std::int32_t ScreenWidth();
  static std::int32_t ScreenHeight();
  static float ScreenSafeAreaMinX();
  static float ScreenSafeAreaMinY();
  static float ScreenSafeAreaMaxX();
  static float ScreenSafeAreaMaxY();

  // ---- advertising id and Play services ----
  // False without a callback or while a request waits (the new callback is dropped). Otherwise true: the callback
  // gets the id when the engine answers, or empty text at once when the engine cannot ask.
  static bool RequestGoogleAdvertisingID(GoogleAdvertisingIDResponse callback);
  // Whether Google Play services may be asked at all; on until ProhibitGooglePlay(true).
  static bool mOPenGooglePlayServices();
  static void ProhibitGooglePlay(bool flag);
  // False while the switch is off or when the Java side cannot be asked; otherwise whether Play services' own
  // availability check for the current activity reports success.
  static bool IsPlayServicesAvailable();

  // ---- debug-log switches ----
  static bool& GlobalDebugLogEnable();
  static std::map<std::string, bool>& ClassDebugLogEnableDict();
  static bool DebugLogEnable(const std::string& className);
  // Switches logging on for a class ("Global": every class); a JSON text is not read (nothing happens).
  static void SetDebugLogEnable(const std::string& className, bool isJsonString = false);
  static void GetLogConfigAtFile();

  // ---- emoji tagging, in UTF-16 units ----
  // Each emoji group becomes startTag + its code points in upper-case hexadecimal joined by "_" + endTag; the text
  // between groups is copied. `keepEmojiCode` does not change the result.
  static std::u16string ReplaceEmojiInStringWithTagEx(const std::u16string& originString,
                                                      std::vector<EmojiCodePoint>& emojiCodePointList,
                                                      const std::u16string& startTag = {},
                                                      const std::u16string& endTag = {}, bool keepEmojiCode = true);
  static std::u16string ReplaceEmojiInStringWithTag(const std::u16string& originString,
                                                    const std::u16string& startTag = {},
                                                    const std::u16string& endTag = {}, bool keepEmojiCode = true);
  // The same over UTF-8 text (which holds no lone surrogate).
  static std::string ReplaceEmojiInStringWithTag(const std::string& originString, const std::string& startTag = {},
                                                 const std::string& endTag = {}, bool keepEmojiCode = true);
};

// The engine's system language codes (0 to 41) to ISO 639-1 codes.
class KVIso639 {
 public:
  static const std::map<std::int32_t, std::string>& MapLanuage();
};

// The SDKs' own log: lines reach the hook only while "KVLogManager" logging is on and a hook is set.
class KVLogManager {
 public:
  using RespondsToLog = std::function<void(const std::string& message)>;
  static void Log(const std::string& message);
  static void SetRespondsToLog(RespondsToLog hook);
};

// The foundation's trace lines, "Foundation : " + message, while "Foundation" logging is on.
class FoundationLogger {
 public:
  static void Log(const std::string& message);
};

}  // namespace HRX
