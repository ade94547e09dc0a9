/*
 * Checks how the entrance type selects the environment, addresses and client key from AppSettings,
 * how the RSA keys in the settings become the defaults of the TCP client and server, and how
 * version and number strings are parsed. Settings must be in place before AppInfos::CheckInstance
 * makes the instance, either through Configure or as app_settings.json in the read-only data
 * directory.
 */
#include <gtest/gtest.h>

#include "identity/app_info/app_info.h"
#include "identity/app_info/convert_utils.h"
#include "identity/app_info/version_code.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/io/files.h"
#include "support/client_test.h"
#include "transport/tcp/tcp_client.h"
#include "transport/tcp/tcp_server.h"

namespace {

using namespace HRX;

// Entrance, pay host and client key differ between the three environments, so a mixed-up field
// shows in the expected strings. The RSA keys are left unset, which the transport test relies on.
AppSettings Settings() {
  AppSettings s;
  s.version = "2.3.1";
  s.betaEntranceUrl = "http://beta.test/entrance";
  s.devEntranceUrl = "http://dev.test/entrance";
  s.goldEntranceUrl = "https://gold.test/entrance";
  s.betaPayHost = "pay-beta.test";
  s.devPayHost = "pay-dev.test";
  s.goldPayHost = "pay.test";
  s.ulmHost = "config.test";
  s.betaClientKey = "betaKey001";
  s.devClientKey = "devKey0002";
  s.goldClientKey = "goldKey003";
  return s;
}

using AppInfoTest = hrx::test::ClientTest;

TEST_F(AppInfoTest, EnvironmentFollowsTheEntranceType) {
  // Without an instance Env answers with nullopt, while OtaEntranceType throws.
  EXPECT_EQ(AppInfo::Env(), std::nullopt);  // no instance yet
  EXPECT_THROW(AppInfo::OtaEntranceType(), platform::MissingObject);
  AppInfos::Configure(Settings());
  AppInfos::CheckInstance();
  struct Case {
    int ota;
    const char* env;
    const char* entrance;
    const char* pay;
    const char* key;
  };
  // Types 1 and 2 select beta and dev, and the other values here count as gold. Type 7 is mixed:
  // it takes the dev entrance but keeps the gold environment, pay host and key.
  const Case cases[] = {
      {0, "gold", "https://gold.test/entrance", "pay.test", "goldKey003"},
      {-5, "gold", "https://gold.test/entrance", "pay.test", "goldKey003"},
      {1, "beta", "http://beta.test/entrance", "pay-beta.test", "betaKey001"},
      {2, "dev", "http://dev.test/entrance", "pay-dev.test", "devKey0002"},
      {3, "gold", "https://gold.test/entrance", "pay.test", "goldKey003"},
      {7, "gold", "http://dev.test/entrance", "pay.test", "goldKey003"},
  };
  for (const auto& c : cases) {
    AppInfo::SetOtaEntranceType(c.ota);
    EXPECT_EQ(AppInfo::OtaEntranceType(), c.ota);
    EXPECT_EQ(AppInfo::Env(), c.env) << c.ota;
    EXPECT_EQ(AppInfo::EntranceUrl(), c.entrance) << c.ota;
    EXPECT_EQ(AppInfo::PayUlmUrl(), c.pay) << c.ota;
    EXPECT_EQ(AppInfo::ClientKey(), c.key) << c.ota;
  }
  EXPECT_EQ(AppInfo::ClientID(), "client_id=qel:2.3.1");
  EXPECT_EQ(AppInfo::UlmUrl(), "https://config.test:10443/config");
  EXPECT_EQ(AppInfo::BundleID(), "com.korvex.moorfell.gplay");
}

TEST_F(AppInfoTest, TheSettingsFileGivesTheTransportItsDefaultKeys) {
  const std::string pub = "<RSAKeyValue><Modulus>cHVibGljS2V5</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";
  const std::string priv = "<RSAKeyValue><Modulus>cHJpdmF0ZUtleQ==</Modulus><D>c2VjcmV0</D></RSAKeyValue>";
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::ReadOnlyData() / "app_settings.json",
                                        R"({"server_rsa_pub": ")" + pub + R"(", "log_server_rsa_key": ")" + priv +
                                            R"("})"));
  // Console output is collected only around CheckInstance, the step that reads the keys.
  std::vector<std::string> lines;
  const std::uint64_t id =
      platform::Console::Subscribe([&lines](const platform::ConsoleEntry& e) { lines.push_back(e.message); });
  AppInfos::CheckInstance();
  platform::Console::Unsubscribe(id);
  EXPECT_EQ(HRX::TCPClient::DefaultRsaPub(), pub);
  EXPECT_EQ(HRX::TCPServer::DefaultRsaKey(), priv);
  for (const std::string& line : lines) {
    // The search is for the encoded parts of the keys and not the whole XML, so a partly logged
    // key is found too.
    EXPECT_EQ(line.find("cHVibGljS2V5"), std::string::npos) << line;
    EXPECT_EQ(line.find("c2VjcmV0"), std::string::npos) << line;
  }

  // Settings without them leave the transport with none.
  AppSettings none = Settings();
  EXPECT_TRUE(none.serverRsaPub.empty());
  // The first run is ended so that the second settings get their own instance; the keys of the
  // first must not linger as defaults.
  hrx::test::EndTestRun();
  AppInfos::Configure(none);
  AppInfos::CheckInstance();
  EXPECT_EQ(HRX::TCPClient::DefaultRsaPub(), "");
  EXPECT_EQ(HRX::TCPServer::DefaultRsaKey(), "");
}

TEST(VersionCode, ComparesNumbersOverTheCommonPrefix) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // Parts compare as numbers, so 1.10.0 is above 1.9.9. Parts that one side lacks are ignored, and
  // a part that is no number counts as 0. A result of 0 therefore does not mean equal versions:
  // 1.2 matches 1.2.5, and an empty version matches 3.0.
  const Case cases[] = {
      {"1.10.0", "1.9.9", 1}, {"1.0", "1.0.0", 0}, {"1.2", "1.2.5", 0}, {"a.1", "0.1", 0},
      {"", "3.0", 0},         {"0.9", "1.0", -1},  {"2", "10", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionCode(c.a).Compare(VersionCode(c.b)), c.result) << c.a << " vs " << c.b;
  EXPECT_EQ(VersionCode("a.1").ToString(), "0.1");
  EXPECT_EQ(VersionCode("1.2.5").ToString(), "1.2.5");
  EXPECT_EQ(VersionCode("").ToString(), "");
}

TEST(ConvertUtils, ParsesWholeNumbersOnly) {
  // Trailing text voids the whole number instead of giving 12. Failure reads as 0, the same as a
  // parsed "0".
  EXPECT_EQ(ConvertUtils::GetIntFromString("12x"), 0);
  EXPECT_EQ(ConvertUtils::GetIntFromString("-4"), -4);
  // 3000000000 is above the 32-bit limit of 2147483647, so the int form fails where the long form
  // succeeds.
  EXPECT_EQ(ConvertUtils::GetIntFromString("3000000000"), 0);
  EXPECT_EQ(ConvertUtils::GetLongFromString("3000000000"), 3000000000LL);
}

}  // namespace
