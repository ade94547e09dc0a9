// The device facts of the service SDKs over scripted Java classes, the emoji tagging, and the persistent device id
// across restarts of the client.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/sdk/foundation.h"
#include "framework/sdk/kv_device_id.h"
#include "platform/android/device.h"
#include "platform/android/java_class.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "support/client_test.h"

namespace HRX {
namespace {

using platform::JavaClass;
using platform::JavaObject;
using platform::Value;
using platform::ValueList;
using platform::android::Device;
using platform::android::NetworkReachability;
using platform::android::SystemLanguage;

// Collects the messages of error entries while a test runs, so that a test can tell a query that
// fails silently from one that logs. The Java side is scripted per test: a class method that is
// not installed makes the query fail.
class FoundationTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    errors_ = platform::Console::Subscribe([this](const platform::ConsoleEntry& e) {
      if (e.type == platform::LogType::kError) errorLines_.push_back(e.message);
    });
  }
  void TearDown() override {
    // The subscriber writes into a member of this fixture, so it has to go before the fixture
    // does.
    platform::Console::Unsubscribe(errors_);
    ClientTest::TearDown();
  }
  // A battery intent with these extras.
  static void InstallBattery(std::vector<std::pair<std::string, std::int64_t>> extras) {
    // The extras are captured by value because the scripted method outlives this call. The object
    // a method is called on comes first in the arguments, so the intent filter, the second
    // parameter in Java, is argument 2. Returning the intent directly stands for Android's sticky
    // broadcast, which needs no receiver.
    JavaClass::Install("android.app.Activity", "registerReceiver", [extras](const ValueList& args) {
      EXPECT_EQ(JavaObject::From(args.at(2)).Field("action"), Value("android.intent.action.BATTERY_CHANGED"));
      JavaObject intent{"android.content.Intent", {}};
      for (const auto& [name, value] : extras) intent.Set(name, Value(value));
      return intent.ToValue();
    });
    JavaClass::Install("android.content.Intent", "getIntExtra", [](const ValueList& args) {
      const JavaObject intent = JavaObject::From(args.at(0));
      for (const auto& [name, value] : intent.fields) {
        if (name == args.at(1).As<std::string>()) return value;
      }
      // As on Android, an extra that is not there gives the default the caller passed, so a
      // missing scale reaches Foundation as its own default and not as an error.
      return args.at(2);
    });
  }

  std::vector<std::string> errorLines_;
  std::uint64_t errors_ = 0;
};

// ---- device facts ----

TEST_F(FoundationTest, BatteryFactsComeFromTheStickyIntentAndAMissingScaleIsNoNumber) {
  // Level 40 of scale 50 gives 0.8. Android reports the temperature in tenths of a degree, so 315
  // becomes 31.5. The status is passed on unchanged.
  InstallBattery({{"level", 40}, {"scale", 50}, {"temperature", 315}, {"status", 2}});
  EXPECT_DOUBLE_EQ(Foundation::GetBattery(), 0.8);
  EXPECT_DOUBLE_EQ(Foundation::GetBatteryTemperature(), 31.5);
  EXPECT_EQ(Foundation::GetBatteryStatus(), 2);

  InstallBattery({{"level", 40}});  // a phone that reports no scale
  EXPECT_EQ(Foundation::GetBattery(), -1);
  InstallBattery({});
  EXPECT_EQ(Foundation::GetBattery(), -1);
  // A missing level or scale is an ordinary answer: it gives -1 without an error line. Only the
  // failing Java call below is logged.
  EXPECT_TRUE(errorLines_.empty());

  // Now registerReceiver itself cannot be called. Each of the three queries gives -1 and logs
  // exactly one line, in the order of the calls.
  JavaClass::Uninstall("android.app.Activity");
  EXPECT_EQ(Foundation::GetBattery(), -1);
  EXPECT_EQ(Foundation::GetBatteryTemperature(), -1);
  EXPECT_EQ(Foundation::GetBatteryStatus(), -1);
  ASSERT_EQ(errorLines_.size(), 3u);
  EXPECT_EQ(errorLines_[0].rfind("KVFoundation error : GetBattery error -> ", 0), 0u) << errorLines_[0];
}

TEST_F(FoundationTest, QueriesWhoseJavaSideIsMissingReturnTheirFailureValues) {
  // No class is installed: every query fails on the Java side and none raises.
  EXPECT_EQ(Foundation::OSVerison(), "");
  EXPECT_TRUE(Foundation::OpenUUIDs().empty());
  EXPECT_EQ(Foundation::GetURLScheme(), "");
  EXPECT_FALSE(Foundation::IsPlayServicesAvailable());
  EXPECT_EQ(Foundation::LocaleCountryCode(), "");
  EXPECT_EQ(Foundation::GetAndroidManufacturer(), "");
  EXPECT_EQ(Foundation::GetAndroidStatusBarHeight(), 0);
  EXPECT_EQ(Foundation::GetAndroidScreenAngle(), Foundation::AndroidScreenAngle::Angle_0);
  EXPECT_TRUE(Foundation::GetCPUTemperature().empty());
  EXPECT_EQ(Foundation::GetMemorySize(), -1);
  EXPECT_EQ(Foundation::GetUnusedMemory(), -1);
  EXPECT_EQ(Foundation::GetCurrentAppUsedMemory(), -1);
  EXPECT_EQ(errorLines_.size(), 3u);  // the memory queries log, the others are silent
}

TEST_F(FoundationTest, AnIntentWithoutDataGivesNoLaunchLink) {
  // Starts as an empty value, which plays the part of a null getData result. The scripted method
  // returns it by reference, so assigning a Uri further down changes the answer without installing
  // anything again.
  Value data;
  JavaClass::Install("android.app.Activity", "getIntent", [](const ValueList&) {
    return JavaObject{"android.content.Intent", {}}.ToValue();
  });
  JavaClass::Install("android.content.Intent", "getData", [&](const ValueList&) { return data; });
  JavaClass::Install("android.net.Uri", "toString",
                     [](const ValueList& args) { return JavaObject::From(args.at(0)).Field("text"); });
  EXPECT_EQ(Foundation::GetURLScheme(), "");
  data = JavaObject{"android.net.Uri", {{"text", Value("hrx://open?city=7")}}}.ToValue();
  EXPECT_EQ(Foundation::GetURLScheme(), "hrx://open?city=7");
}

TEST_F(FoundationTest, TheCountryComesFromTheLocaleListFromApiLevel24AndFromTheConfigurationBelow) {
  // The two locales have different countries, so the result tells which route was taken: AT can
  // only come from the locale list, GB only from the configuration's field.
  const Value german = JavaObject{"java.util.Locale", {{"country", Value("AT")}}}.ToValue();
  const Value english = JavaObject{"java.util.Locale", {{"country", Value("GB")}}}.ToValue();
  JavaClass::Install("android.app.Activity", "getResources", [](const ValueList&) { return Value("resources"); });
  JavaClass::Install("android.content.res.Resources", "getConfiguration", [&](const ValueList& args) {
    EXPECT_EQ(args.at(0), Value("resources"));
    return JavaObject{"android.content.res.Configuration", {{"locale", english}}}.ToValue();
  });
  JavaClass::Install("android.content.res.Configuration", "getLocales", [](const ValueList&) { return Value("list"); });
  JavaClass::Install("android.os.LocaleList", "get", [&](const ValueList& args) {
    // The user's preferred locale is the first in the list, so index 0 must be asked for.
    EXPECT_EQ(args.at(1), Value(0));
    return german;
  });
  JavaClass::Install("java.util.Locale", "getCountry",
                     [](const ValueList& args) { return JavaObject::From(args.at(0)).Field("country"); });
  struct Case {
    std::int64_t level;
    const char* country;
  };
  // 24 is the first level that uses the list and 23 the last that reads the field; 33 shows that
  // later levels stay with the list. The level is installed anew for each case, so it must be read
  // at each call and not cached.
  for (const Case c : {Case{24, "AT"}, Case{33, "AT"}, Case{23, "GB"}}) {
    JavaClass::InstallField("android.os.Build$VERSION", "SDK_INT", Value(c.level));
    EXPECT_EQ(Foundation::LocaleCountryCode(), c.country) << c.level;
  }
}

TEST_F(FoundationTest, LanguageCodesAndNetworkStates) {
  struct Language {
    SystemLanguage language;
    const char* code;
  };
  // Both Chinese scripts share the code "zh", and a language that is unknown falls back to "en".
  for (const Language c :
       {Language{SystemLanguage::Afrikaans, "af"}, Language{SystemLanguage::German, "de"},
        Language{SystemLanguage::ChineseSimplified, "zh"}, Language{SystemLanguage::ChineseTraditional, "zh"},
        Language{SystemLanguage::Unknown, "en"}}) {
    Device::SetLanguage(c.language);
    EXPECT_EQ(Foundation::LocaleLanguageCode(), c.code);
  }
  // Fixes the size of the table, so adding or dropping a language must be matched here.
  EXPECT_EQ(KVIso639::MapLanuage().size(), 42u);

  std::int64_t networkType = 13;
  // Hands back the name of the requested service as if it were the service, so that the next call
  // can check which one it was made on.
  JavaClass::Install("android.app.Activity", "getSystemService", [](const ValueList& args) { return args.at(1); });
  JavaClass::Install("android.telephony.TelephonyManager", "getNetworkType", [&](const ValueList& args) {
    EXPECT_EQ(args.at(0), Value("phone"));
    // A negative type makes the Java call fail, as on a device without a modem.
    if (networkType < 0) throw std::runtime_error("no modem");
    return Value(networkType);
  });
  struct Network {
    NetworkReachability reachability;
    std::int64_t type;
    const char* state;
    const char* name;
  };
  // The Wi-Fi and offline rows also carry type 13, which must not show up in their state. On a
  // carrier network the state is the type number as text, and a failed query gives "-1" while the
  // network name stays "wwan".
  for (const Network c : {Network{NetworkReachability::ReachableViaLocalAreaNetwork, 13, "WIFI", "wifi"},
                          Network{NetworkReachability::NotReachable, 13, "NoNetwork", ""},
                          Network{NetworkReachability::ReachableViaCarrierDataNetwork, 13, "13", "wwan"},
                          Network{NetworkReachability::ReachableViaCarrierDataNetwork, -1, "-1", "wwan"}}) {
    Device::SetInternetReachability(c.reachability);
    networkType = c.type;
    EXPECT_EQ(Foundation::GetNetworkState(), c.state);
    EXPECT_EQ(Foundation::CurrentNetworkName(), c.name);
  }
}

TEST_F(FoundationTest, MemoryFactsAreReadFromTheFilledReports) {
  JavaClass::Install("android.app.Activity", "getSystemService", [](const ValueList& args) { return args.at(1); });
  JavaClass::Install("android.app.ActivityManager", "getMemoryInfo", [](const ValueList& args) {
    // In Java this method returns nothing and fills the object it was given. Here the filled
    // report comes back as the result, and the sizes are read from that.
    JavaObject info = JavaObject::From(args.at(1));
    EXPECT_EQ(info.className, "android.app.ActivityManager$MemoryInfo");
    // Sizes are whole megabytes of 1048576 bytes with the rest cut off: 3 MB and 5 bytes give 3,
    // and one byte less than 1 MB gives 0.
    info.Set("totalMem", Value(std::int64_t{3} * 1048576 + 5)).Set("availMem", Value(std::int64_t{1048575}));
    return info.ToValue();
  });
  JavaClass::Install("android.os.Process", "myPid", [](const ValueList&) { return Value(77); });
  JavaClass::Install("android.app.ActivityManager", "getProcessMemoryInfo", [](const ValueList& args) {
    // Android takes an array of process ids and returns an array of reports, so the id 77 has to
    // arrive in a list of one and the answer is a list of one as well.
    EXPECT_EQ(args.at(1), Value(ValueList{Value(77)}));
    return Value(ValueList{JavaObject{"android.os.Debug$MemoryInfo", {{"dirty", Value(5000)}}}.ToValue()});
  });
  JavaClass::Install("android.os.Debug$MemoryInfo", "getTotalPrivateDirty",
                     [](const ValueList& args) { return JavaObject::From(args.at(0)).Field("dirty"); });
  JavaClass::Install("android.app.Activity", "registerReceiver", [](const ValueList&) { return Value(); });
  Device::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Foundation::GetMemorySize(), 3);
  EXPECT_EQ(Foundation::GetUnusedMemory(), 0);
  // The private dirty size is in kilobytes: 5000 / 1024 is about 4.88, cut down to 4.
  EXPECT_EQ(Foundation::GetCurrentAppUsedMemory(), 4);

  // The ordered variant keeps the keys in the order of the text; the default json type would sort
  // them and hide a change of order from the comparison below.
  const auto info = nlohmann::ordered_json::parse(Foundation::DeviceInfo());
  std::vector<std::string> keys;
  for (const auto& [key, value] : info.items()) {
    keys.push_back(key);
    // Numbers are written as strings too, which is why the memory is compared with "3".
    EXPECT_TRUE(value.is_string()) << key;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"model", "memory", "os", "CPUCou", "CPUFre", "CPUTyp", "GPUNam", "GPUMem",
                                            "GPUTyp", "network"}));
  EXPECT_EQ(info["memory"], "3");
  EXPECT_EQ(info["network"], "WIFI");
}

TEST_F(FoundationTest, OneAdvertisingIdRequestWaitsAtATime) {
  Device::AdvertisingIdCallback engineAnswer;
  Device::SetAdvertisingService([&](Device::AdvertisingIdCallback callback) {
    // The callback is kept and not called, so the request stays open until the test answers it.
    engineAnswer = std::move(callback);
    return true;
  });
  std::vector<std::string> first, second;
  // A request without a callback is refused and does not take the slot, as the accepted request
  // right after it shows.
  EXPECT_FALSE(Foundation::RequestGoogleAdvertisingID({}));
  EXPECT_TRUE(Foundation::RequestGoogleAdvertisingID([&](const std::string& id) { first.push_back(id); }));
  // Refused while the first one waits. Its callback is dropped and not queued: after the answer
  // arrives, `second` is still empty.
  EXPECT_FALSE(Foundation::RequestGoogleAdvertisingID([&](const std::string& id) { second.push_back(id); }));
  ASSERT_TRUE(engineAnswer);
  engineAnswer("ad-1", true, "");
  EXPECT_EQ(first, (std::vector<std::string>{"ad-1"}));
  EXPECT_TRUE(second.empty());

  // An engine that cannot ask answers empty at once, and the slot is free again.
  Device::SetAdvertisingService({});
  EXPECT_TRUE(Foundation::RequestGoogleAdvertisingID([&](const std::string& id) { second.push_back(id); }));
  EXPECT_TRUE(Foundation::RequestGoogleAdvertisingID([&](const std::string& id) { second.push_back(id); }));
  // Both requests were accepted one after the other because each was answered within its own call,
  // leaving nothing open.
  EXPECT_EQ(second, (std::vector<std::string>{"", ""}));
}

TEST_F(FoundationTest, DebugLogSwitchesTurnOnPerClassOrGlobally) {
  std::vector<std::string> lines;
  // The lines are captured through the log manager's hook, so they show what passed every switch
  // and with which prefix.
  KVLogManager::SetRespondsToLog([&](const std::string& line) { lines.push_back(line); });
  FoundationLogger::Log("hidden");
  Foundation::SetDebugLogEnable("Foundation");
  Foundation::SetDebugLogEnable("Foundation");          // already listed: stays on, no error
  Foundation::SetDebugLogEnable("KVLogManager", true);  // a JSON text is not read
  // A line needs two switches, that of its own class and that of KVLogManager. Only "Foundation"
  // is on so far.
  FoundationLogger::Log("still hidden");                // the log manager's own switch is off
  EXPECT_TRUE(Foundation::DebugLogEnable("Foundation"));
  EXPECT_FALSE(Foundation::DebugLogEnable("KVLogManager"));
  // Puts an entry that is off into the table first, so the next call shows that an existing false
  // is turned to true and not left alone because the name is already listed.
  Foundation::ClassDebugLogEnableDict()["KVLogManager"] = false;
  Foundation::SetDebugLogEnable("KVLogManager");
  FoundationLogger::Log("shown");
  Foundation::SetDebugLogEnable("Global");
  // "Global" covers names that were never listed.
  EXPECT_TRUE(Foundation::DebugLogEnable("Anything"));
  EXPECT_EQ(lines, (std::vector<std::string>{"Foundation : shown"}));
}

TEST_F(FoundationTest, TheDebugConfigFileIsLookedFor) {
  std::vector<std::string> warnings;
  // The fixture collects errors only, so the warnings need a subscriber of their own. It writes
  // into a local, and is removed before the test returns.
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) {
    if (e.type == platform::LogType::kWarning) warnings.push_back(e.message);
  });
  Foundation::GetLogConfigAtFile();
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / "FoundationConfig", std::string_view()));
  Foundation::GetLogConfigAtFile();
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / "FoundationConfig", std::string_view("x")));
  // A file with content gives no warning, so of three calls only the missing and the empty file
  // are reported.
  Foundation::GetLogConfigAtFile();
  platform::Console::Unsubscribe(id);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Foundation : debug config file not exist.",
                                                "Foundation : debug config file is empty."}));
}

// ---- emoji tagging ----

TEST(EmojiTagging, GroupsAreTaggedAsHexadecimalCodePoints) {
  struct Case {
    std::u16string text;
    std::u16string tagged;
  };
  // A group becomes one tag: its code points in upper case hexadecimal, joined by underscores. A
  // surrogate pair counts as one code point, so D83D DE00 appears as 1F600. Joiners, skin tones
  // and variation selectors stay in the group of the character before them, which may even be a
  // plain letter: "x" followed by FE0F gives 78_FE0F.
  const Case cases[] = {
      {u"a\U0001F600b", u"a[1F600]b"},
      {u"\u2764\uFE0F", u"[2764_FE0F]"},
      {u"\U0001F44D\U0001F3FD", u"[1F44D_1F3FD]"},
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"[1F468_200D_1F469_200D_1F467]"},
      {u"\U0001F441\uFE0F", u"[1F441_FE0F]"},
      {u"x\uFE0F", u"[78_FE0F]"},
      {u"plain text", u"plain text"},
      // A lone high surrogate stands alone; the later emoji and the text between are kept.
      {u"\xD83D"
       u"ab\U0001F600c",
       u"[D83D]ab[1F600]c"},
      {u"\xDE00z", u"[DE00]z"},
      // Text inside a group (a blank before a skin tone) follows the group's tag.
      {u"\U0001F44D \U0001F3FD!", u"[1F44D_1F3FD] !"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Foundation::ReplaceEmojiInStringWithTag(c.text, u"[", u"]"), c.tagged);
  }
  // Without a prefix and suffix the code points run straight into the text around them, so the
  // tags can no longer be told from it.
  EXPECT_EQ(Foundation::ReplaceEmojiInStringWithTag(std::u16string(u"a\U0001F600b\u2764\uFE0Fc")),
            u"a1F600b2764_FE0Fc");
  // The std::string form takes UTF-8: the bytes F0 9F 98 80 are U+1F600.
  EXPECT_EQ(Foundation::ReplaceEmojiInStringWithTag(std::string("ok \xF0\x9F\x98\x80"), "<", ">"), "ok <1F600>");
}

// Records count UTF-16 units, not characters. In this text 2764 is at 0, FE0F at 1, the letter at
// 2 and the pair D83D DE00 at 3 and 4, so a record's index can be used on the original string.
TEST(EmojiTagging, RecordsNameEachUnitInTextOrder) {
  std::vector<Foundation::EmojiCodePoint> records;
  EXPECT_EQ(Foundation::ReplaceEmojiInStringWithTagEx(u"no emoji", records), u"no emoji");
  // Text without emoji comes back as it was and adds no records.
  EXPECT_TRUE(records.empty());

  Foundation::ReplaceEmojiInStringWithTagEx(u"\u2764\uFE0Fa\U0001F600", records);
  using R = Foundation::EmojiCodePoint;
  // A single unit has -1 for the second unit and its index, and length 1. The pair fills both and
  // has length 2; its code point is 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. The letter between
  // them gets no record.
  EXPECT_EQ(records, (std::vector<R>{R{0x2764, 0, -1, -1, 0x2764, 1}, R{0xFE0F, 1, -1, -1, 0xFE0F, 1},
                                     R{0xD83D, 3, 0xDE00, 4, 0x1F600, 2}}));
}

// ---- device id ----

class DeviceIdTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    InstallAndroidId("a1b2c3d4e5f60718");
  }
  static void InstallAndroidId(std::string id) {
    JavaClass::Install("android.app.Activity", "getContentResolver",
                       [](const ValueList&) { return Value("resolver"); });
    // The id is captured by value because the scripted method is called long after this function
    // has returned.
    JavaClass::Install("android.provider.Settings$System", "getString", [id](const ValueList& args) {
      EXPECT_EQ(args.at(1), Value("android_id"));
      return Value(id);
    });
  }
  // A new run of the client on the same folders: only what was saved survives.
  void Restart() {
    // The folder and the clock are fetched before the run ends and put back afterwards, so the new
    // run finds the same saved files and continues on the same time. The Android id is scripted
    // again for the new run.
    const auto persistent = platform::Paths::PersistentData();
    auto clock = platform::GetClockShared();
    hrx::test::EndTestRun();
    platform::SetClock(clock);
    platform::Paths::SetPersistentData(persistent);
    InstallAndroidId("a1b2c3d4e5f60718");
  }
};

TEST_F(DeviceIdTest, AStoredAdvertisingIdJoinsTheAndroidIdAndTheIdSurvivesRestarts) {
  platform::Preferences::SetString("player_adid", "ad-42");
  // With an advertising id in the preferences the two parts are joined by "@". Compare the "$" of
  // the form with a guid.
  EXPECT_EQ(Foundation::GetUDID(), "a1b2c3d4e5f60718@ad-42");
  Restart();
  platform::Preferences::SetString("player_adid", "ad-43");  // a new advertising id changes nothing
  // The stored id wins over a newly built one. If it were built again here, the result would end
  // in "ad-43" and the device would appear as a new one.
  EXPECT_EQ(Foundation::GetUDID(), "a1b2c3d4e5f60718@ad-42");
  EXPECT_EQ(platform::Preferences::GetString("kvx_udid_new"), "a1b2c3d4e5f60718@ad-42");
}

TEST_F(DeviceIdTest, WithoutAnAdvertisingIdTheGuidFormIsMadeAndKept) {
  // Must come before the guid is read: asking for the device id is what creates and stores the
  // guid.
  const std::string udid = Foundation::GetUDID();
  const std::string guid = platform::Preferences::GetString("player_guid");
  ASSERT_EQ(guid.size(), 32u);
  // The guid is kept as 32 lower case hexadecimal digits, without dashes or braces.
  EXPECT_EQ(guid.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(udid, "a1b2c3d4e5f60718$" + guid);
  EXPECT_EQ(platform::Preferences::GetString("player_android_id"), "a1b2c3d4e5f60718");
  Restart();
  // After the restart the id is asked for through KVDeviceId directly, and has to be the value
  // that Foundation returned before.
  EXPECT_EQ(KVDeviceId::GetUDID(), udid);
  EXPECT_EQ(KVDeviceId::GetGUID(), guid);
}

TEST_F(DeviceIdTest, WithoutTheAndroidIdFormTheAdvertisingIdStandsAlone) {
  platform::Preferences::SetString("player_adid", "ad-7");
  // Refuses the request, so the id stored above is the only advertising id there is.
  Device::SetAdvertisingService([](Device::AdvertisingIdCallback) { return false; });
  Foundation::Init(true, false);
  // The Android id is still scripted by the fixture, but after Init(true, false) it is left out,
  // and so is the separator.
  EXPECT_EQ(KVDeviceId::GetUDID(), "ad-7");
}

TEST_F(DeviceIdTest, AStoredIdLosesItsLineEnds) {
  platform::Preferences::SetString("kvx_udid_new", "id-1\r\n");
  EXPECT_EQ(KVDeviceId::GetUDID(), "id-1");
  // The cleaned id is also written back, so other readers of the preference see it without the
  // line end.
  EXPECT_EQ(platform::Preferences::GetString("kvx_udid_new"), "id-1");
}

TEST_F(DeviceIdTest, InitAsksForTheAdvertisingIdsOnlyWhenTheyAreMissing) {
  int engineRequests = 0;
  std::vector<Device::AdvertisingIdCallback> answers;
  Device::SetAdvertisingService([&](Device::AdvertisingIdCallback callback) {
    ++engineRequests;
    // Answers are kept in the order of the requests, so the test decides when each one arrives and
    // can tell them apart by index.
    answers.push_back(std::move(callback));
    return true;
  });
  KVDeviceId::Init();
  ASSERT_EQ(engineRequests, 2);  // "player_adid" by the engine, "google_aid" through the foundation
  answers[0]("ad-engine", true, "");
  answers[1]("ad-google", true, "");
  EXPECT_EQ(platform::Preferences::GetString("player_adid"), "ad-engine");
  EXPECT_EQ(platform::Preferences::GetString("google_aid"), "ad-google");
  // Init also stores the Android id and a guid, without anybody asking for the device id.
  EXPECT_EQ(platform::Preferences::GetString("player_android_id"), "a1b2c3d4e5f60718");
  EXPECT_EQ(platform::Preferences::GetString("player_guid").size(), 32u);

  KVDeviceId::Init();
  // Both advertising ids are stored by now, so the second Init adds no request.
  EXPECT_EQ(engineRequests, 2);
  // An engine answer with an error stores nothing.
  platform::Preferences::DeleteKey("player_adid");
  KVDeviceId::Init();
  // Only "player_adid" was deleted, so the newest request is the one for it. The answer carries an
  // id together with a failure flag, and the flag decides: the id is not stored.
  answers.back()("ad-bad", false, "no service");
  EXPECT_EQ(platform::Preferences::GetString("player_adid"), "");
}

}  // namespace
}  // namespace HRX

namespace HRX {
namespace {

TEST_F(FoundationTest, ExternalStorageFilesAreMadeReadAndFoundUnderTheRoot) {
  // A folder below the test's data folder plays the external storage, so no file leaves the test's
  // own area.
  const auto root = DataFolder() / "sdcard";
  std::filesystem::create_directories(root);
  JavaClass::Install("android.os.Environment", "getExternalStorageDirectory", [&](const ValueList&) {
    return JavaObject{"java.io.File", {{"path", Value(root.string())}}}.ToValue();
  });
  JavaClass::Install("java.io.File", "getAbsolutePath",
                     [](const ValueList& args) { return JavaObject::From(args.at(0)).Field("path"); });
  EXPECT_EQ(GameFileUtilAndroid::GetWritePath("/a/b.txt"), root.string() + "/a/b.txt");
  // Building the path has created nothing yet: neither the file nor its folder exists until the
  // write.
  EXPECT_FALSE(GameFileUtilAndroid::FileExist("/a/b.txt"));

  GameFileUtilAndroid::WriteFile(GameFileUtilAndroid::GetWritePath("/a/b.txt"), "id-9");  // the folder is made
  std::string full;
  ASSERT_TRUE(GameFileUtilAndroid::FileExist("/a/b.txt", full));
  EXPECT_EQ(full, root.string() + "/a/b.txt");
  // The text read back ends with a line end that the string passed to WriteFile did not have, so a
  // caller that compares ids has to allow for it.
  EXPECT_EQ(GameFileUtilAndroid::ReadFile(full), "id-9\n");
  EXPECT_EQ(GameFileUtilAndroid::ReadFile(full + ".missing"), "");
  EXPECT_FALSE(GameFileUtilAndroid::FileExist(""));
  // The folder is the part before the last slash; a name without a slash has none, and the call
  // reports false.
  EXPECT_FALSE(GameFileUtilAndroid::CreateFolderByFile("no-slash"));
  GameFileUtilAndroid::WriteFile("", "nothing");  // no name: nothing, no error

  // Without a storage root nothing is found and no path is made.
  JavaClass::Uninstall("android.os.Environment");
  EXPECT_EQ(GameFileUtilAndroid::GetWritePath("/a/b.txt"), "");
  EXPECT_FALSE(GameFileUtilAndroid::FileExist("/a/b.txt"));
  // The file copy of the id stays off: nothing in this version turns storage writing on.
  EXPECT_FALSE(GameFileUtilAndroid::CanWriteStorage());
}

}  // namespace
}  // namespace HRX
