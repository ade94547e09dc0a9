/*
 * Exercises the client's start-up request, from turning the JSON answer into flat text entries to
 * asking a local service process over HTTP and TLS. Tests start a task, step frames until it is
 * done, then call Result(), which is where a failure kept in the task is thrown. Settings, cached
 * values and the current answer are state shared by the whole run, so the fixture writes its files
 * first, and a restart must be followed by a new address before the next request. The later
 * fixture adds a certificate and a replaceable configuration address, so that one process can play
 * both the configuration service and the gateway.
 */
#include <gtest/gtest.h>

#include "drive_frames.h"
#include "log_capture.h"
#include "identity/app_info/app_info.h"
#include "identity/entrance/entrance.h"
#include "platform/core/error.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "support/client_test.h"
#include "support/service_process.h"
#include "test_certificate.h"

namespace {

using HRX::Entrance;
using HRX::EntranceInfo;

TEST(EntranceAnswer, FlattensOneLevelIntoText) {
  EntranceInfo info;
  HRX::ReadEntranceAnswer(R"({"error_code":5004,"gate":{"addr":"x","port":1},"cdn_url":"u/","on":true})", info);
  std::vector<std::pair<std::string, std::string>> entries(info.begin(), info.end());
  // A nested member is named by its parent, an underscore and its own name, so gate.port becomes
  // gate_port. Numbers and booleans turn into text, with true as "True". Comparing vectors also
  // pins the order, which is that of the document.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"error_code", "5004"}, {"gate_addr", "x"}, {"gate_port", "1"}, {"cdn_url", "u/"}, {"on", "True"}};
  EXPECT_EQ(entries, expected);

  // The same object is read into again: the five earlier entries are gone, and null members are
  // dropped at both levels, which leaves b_d alone.
  HRX::ReadEntranceAnswer(R"({"a":null,"b":{"c":null,"d":"e"}})", info);
  EXPECT_EQ(info.size(), 1u);
  EXPECT_EQ(*info.Find("b_d"), "e");

  // An array and a bare string are valid JSON but still refused, since the top level has to be an
  // object. The entry left by the previous read is gone even though the read throws.
  for (const char* bad : {"[1,2]", "not json", "", "\"text\""}) {
    EXPECT_THROW(HRX::ReadEntranceAnswer(bad, info), platform::Cancelled) << bad;
    EXPECT_TRUE(info.empty()) << bad;
  }
  // A flattened name can collide with a literal one: gate_addr is already present when gate.addr
  // produces it again.
  EXPECT_THROW(HRX::ReadEntranceAnswer(R"({"gate_addr":"1","gate":{"addr":"2"}})", info), platform::DuplicateKey);
  EXPECT_EQ(*info.Find("gate_addr"), "1");  // entries before the repeat stay
}

class EntranceRequestTest : public hrx::test::ClientTest {
 protected:
  // These files feed the request: the build code and the partner pid show up in its URL, and
  // answer.json is what the service returns. Its nested sign is read back as server_sign.
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::ReadOnlyData() / "Resources" / "build_code.txt",
                                          std::string_view("417")));
    ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::ReadOnlyData() / "Resources" / "partner_pid.txt",
                                          std::string_view("2060002")));
    ASSERT_TRUE(platform::WriteFileAtomic(DataFolder() / "answer.json",
                                          std::string_view(R"({"res_version":"3","clientMemoryFree":"1",)"
                                                           R"("server":{"sign":"<RSAKeyValue/>"}})")));
  }

  // A fresh client state in the same folders (cached values such as the partner pid go).
  void Restart() {
    // Copies, taken before the run ends, so that the same folders can be set again afterwards.
    const auto readOnly = platform::Paths::ReadOnlyData();
    const auto persistent = platform::Paths::PersistentData();
    hrx::test::EndTestRun();
    platform::Paths::SetReadOnlyData(readOnly);
    platform::Paths::SetPersistentData(persistent);
  }

  void UseEntrance(const std::string& url) {
    HRX::AppSettings settings;
    settings.goldEntranceUrl = url;
    HRX::AppInfos::Configure(settings);
    HRX::AppInfos::CheckInstance();
  }

  // Steps frames until the request ends; the clock moves `secondsPerFrame` a frame, and while a request is in
  // flight each frame waits for the service a little, so a slow service still answers before its time-out.
  void Drive(const platform::Task<>& task, double secondsPerFrame = 0.02) {
    // A fatal assertion leaves only this helper, so the calling test still goes on to Result(). A
    // frame sleeps up to 20 ms while a request is pending, so at the default 0.02 s the stepped
    // clock does not outrun real time.
    ASSERT_TRUE(hrx::test::DriveFrames([&task] { return task.IsDone(); },
                                       [this, secondsPerFrame] { StepFrame(secondsPerFrame); },
                                       std::chrono::seconds(120)));
  }
};

TEST_F(EntranceRequestTest, RefusedStalledGarbledThenAnswered) {
  hrx::test::LogCapture log;
  int closedPort = 0;
  {
    // The service picks a free port and ends with this scope, which leaves a port number where
    // connections are refused.
    hrx::test::ServiceProcess gone("hrx_entrance_service", {"--port", "0"});
    closedPort = gone.Port();
  }
  UseEntrance("http://127.0.0.1:" + std::to_string(closedPort) + "/entrance");
  auto refused = Entrance::EntranceReq();
  Drive(refused);
  refused.Result();
  // A failed connection ends the task without an exception. What tells the caller is that a
  // request is still needed and that there is no information.
  EXPECT_TRUE(Entrance::NeedDoEntranceReq());
  EXPECT_EQ(Entrance::Info(), nullptr);
  // Each failure says its cause.
  EXPECT_EQ(log.Count("Connection refused", platform::LogType::kWarning), 1) << ::testing::PrintToString(log.Messages());

  // Each request below uses up one step of the script, so the order of the requests has to match
  // it.
  hrx::test::ServiceProcess service("hrx_entrance_service",
                                    {"--port", "0", "--answer", (DataFolder() / "answer.json").string(), "--cdn",
                                     "http://127.0.0.1:1/", "--script", "stall,drop,error,garbage,ok"});
  ASSERT_GT(service.Port(), 0);
  Restart();
  UseEntrance(service.Url("/entrance"));

  // The stall ends at the five-second time-out on the run's clock, then the one-second pause.
  auto stalled = Entrance::EntranceReq();
  // At 0.25 s a frame, 20 frames reach the five-second time-out and four more cover the pause,
  // well under a second of sleeping in place of six.
  Drive(stalled, 0.25);
  stalled.Result();
  EXPECT_TRUE(Entrance::NeedDoEntranceReq());
  EXPECT_EQ(log.Count("no answer within 5 s", platform::LogType::kWarning), 1);

  struct Failure {
    const char* step;
    const char* cause;
  };
  // The script decides what happens; the step name only labels a failed check. The log spans the
  // whole test, so a count of 1 also shows that no earlier failure gave the same cause.
  for (const Failure f : {Failure{"drop", "transfer closed"}, Failure{"error", "HTTP/1.1 500"}}) {
    auto failed = Entrance::EntranceReq();
    Drive(failed);
    failed.Result();
    EXPECT_TRUE(Entrance::NeedDoEntranceReq()) << f.step;
    EXPECT_EQ(log.Count(f.cause, platform::LogType::kWarning), 1) << f.step;
  }

  auto garbled = Entrance::EntranceReq();
  Drive(garbled);
  // Caught by hand because the message is checked too, not just the type.
  try {
    garbled.Result();
    ADD_FAILURE() << "an answer that is not JSON was taken";
  } catch (const platform::Cancelled& e) {
    EXPECT_NE(std::string(e.what()).find("the entrance answer is not JSON"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Entrance::NeedDoEntranceReq());  // a bad answer is not retried

  int raised = 0;
  // Adds up sizes, so the 5 expected below stands for one call with five entries; a second call
  // would make it 10. Three entries come from answer.json, the others from the service, cdn_url
  // among them.
  Entrance::OnEntrance().Add([&raised](const EntranceInfo& info) { raised += static_cast<int>(info.size()); });
  auto answered = Entrance::EntranceReq();
  Drive(answered);
  answered.Result();
  EXPECT_FALSE(Entrance::NeedDoEntranceReq());
  EXPECT_EQ(raised, 5);
  EXPECT_EQ(Entrance::GetEntranceInfo("server_sign"), "<RSAKeyValue/>");
  EXPECT_EQ(Entrance::GetEntranceInfo("cdn_url"), "http://127.0.0.1:1/");
  EXPECT_TRUE(Entrance::IsReleaseRes());
  const std::string& url = Entrance::EntranceURL();
  // The ampersand on both sides pins a whole value: "&api=2&" would not match api=21. The value of
  // ts is left open. 417 and 2060002 come from the files written in SetUp, and mq_eu is the
  // channel derived from that pid.
  for (const char* part : {"?client_id=qel:1.0.0.0&", "&bundle_id=com.korvex.moorfell.gplay&", "&account_channel=mq_eu&",
                           "&review_version=417&", "&Platform=android&", "&pkgid=2060002&", "&api=2&", "&ts="}) {
    EXPECT_NE(url.find(part), std::string::npos) << part << " in " << url;
  }
}

TEST_F(EntranceRequestTest, AnAnswerThatIsNotTextIsNeverPrinted) {
  hrx::test::ServiceProcess service("hrx_entrance_service", {"--port", "0", "--script", "binary"});
  ASSERT_GT(service.Port(), 0);
  UseEntrance(service.Url("/entrance"));
  hrx::test::LogCapture log;
  auto request = Entrance::EntranceReq();
  Drive(request);
  EXPECT_THROW(request.Result(), platform::Cancelled);
  // The log gives the size in place of the content, and the answer still ends the request with an
  // exception.
  EXPECT_EQ(log.Count("EntranceReq result=(18 bytes that are not text)", platform::LogType::kError), 1)
      << ::testing::PrintToString(log.Messages());
  EXPECT_FALSE(log.Has("PNG"));
}

TEST_F(EntranceRequestTest, InformationLifecycleAndDerivedValues) {
  EXPECT_EQ(Entrance::GetEntranceInfo("x"), std::nullopt);
  // Setting a value works before any answer has arrived and creates the information, which the
  // dereference of Info() below relies on.
  Entrance::SetEntranceInfo("cdn_url", "here/");
  EXPECT_EQ(Entrance::GetEntranceInfo("cdn_url"), "here/");
  // Casting const away lets the test read answers straight into the live information, without a
  // service.
  EntranceInfo& info = const_cast<EntranceInfo&>(*Entrance::Info());
  HRX::ReadEntranceAnswer(R"({"clientMemoryFree":"1"})", info);
  EXPECT_EQ(Entrance::GetEntranceInfo("cdn_url"), std::nullopt);  // an answer replaces every entry
  EXPECT_TRUE(Entrance::IsReleaseRes());
  HRX::ReadEntranceAnswer(R"({"clientMemoryFree":"0"})", info);
  EXPECT_TRUE(Entrance::IsReleaseRes());  // once true, true for the run
  EXPECT_FALSE(Entrance::ClientIP().empty());
  // "0" stands for a missing version file. It is not remembered: once the file exists, the next
  // call returns its content without a restart.
  EXPECT_EQ(Entrance::GetResBuildCode(), "0");
  ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::PersistentData() / "_res_version.txt", std::string_view("12")));
  EXPECT_EQ(Entrance::GetResBuildCode(), "12");
  EXPECT_EQ(Entrance::GetChannel(), "mq_eu");
}

TEST_F(EntranceRequestTest, PartnerPidZeroAndOtherChannels) {
  struct Case {
    const char* pid;
    const char* channel;
  };
  // Pid 0 gives an empty channel, and a pid with no channel name of its own, such as 2060007, is
  // returned as the channel.
  const Case cases[] = {{"0", ""}, {"2060003", "mq_sea"}, {"2060005", "android_thirdpay"}, {"2060006", "tiru7"},
                        {"2060007", "2060007"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::WriteFileAtomic(platform::Paths::ReadOnlyData() / "Resources" / "partner_pid.txt",
                                          std::string_view(c.pid)));
    // The pid is cached for the run, so the file just written counts only after a restart.
    Restart();
    EXPECT_EQ(Entrance::GetChannel(), c.channel) << c.pid;
  }
  EXPECT_EQ(Entrance::GetPid(), "2060007");
}

TEST_F(EntranceRequestTest, PackageWithoutBuildCodeCannotAsk) {
  // Has to follow SetUp, which writes this file. The exception comes from the missing build code,
  // since a refused connection would let Result() return normally.
  std::filesystem::remove(platform::Paths::ReadOnlyData() / "Resources" / "build_code.txt");
  UseEntrance("http://127.0.0.1:1/entrance");
  auto request = Entrance::EntranceReq();
  Drive(request);
  EXPECT_THROW(request.Result(), platform::MissingObject);
}

// The build's identity with the configuration service at a test address (the real one has a fixed port).
class RoadAppInfo final : public HRX::AppInfo {
 public:
  RoadAppInfo(HRX::AppSettings settings, std::string ulm) : inner_(std::move(settings)), ulm_(std::move(ulm)) {}
  // Takes the place of UseEntrance for these tests: it installs this object as the current
  // identity, which then owns the settings.
  static void Install(HRX::AppSettings settings, std::string ulm) {
    setAppInfo(std::make_unique<RoadAppInfo>(std::move(settings), std::move(ulm)));
  }

  std::string gameID() const override { return inner_.gameID(); }
  std::string version() const override { return inner_.version(); }
  std::string bundleID() const override { return inner_.bundleID(); }
  // The one getter that does not forward to inner_; it returns the test's own address.
  std::string ulmUrl() const override { return ulm_; }
  std::string payUlmUrl() const override { return inner_.payUlmUrl(); }
  std::string entranceUrl() const override { return inner_.entranceUrl(); }
  std::string env() const override { return inner_.env(); }
  std::string clientKey() const override { return inner_.clientKey(); }
  std::string clientId() const override { return inner_.clientId(); }
  std::int32_t otaEnvType() const override { return inner_.otaEnvType(); }
  void setOtaEnvType(std::int32_t value) override { inner_.setOtaEnvType(value); }

 private:
  HRX::AppInfos inner_;
  std::string ulm_;
};

class ConfigurationRoadTest : public EntranceRequestTest {
 protected:
  void SetUp() override {
    EntranceRequestTest::SetUp();
    files_ = hrx::test::MakeLoopbackCertificate(DataFolder() / "tls", "road");
    ASSERT_FALSE(files_.certificate.empty());
  }

  // Serves over TLS with the fixture's certificate, with extra options placed last. The caller has
  // to keep the returned process alive while the request runs. The port check is an EXPECT because
  // a fatal assertion cannot be used in a function that returns a value.
  std::unique_ptr<hrx::test::ServiceProcess> StartRoad(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--port", "0", "--answer", (DataFolder() / "answer.json").string(), "--tls-cert",
                                     files_.certificate.string(), "--tls-key", files_.key.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto service = std::make_unique<hrx::test::ServiceProcess>("hrx_entrance_service", args);
    EXPECT_GT(service->Port(), 0);
    return service;
  }

  // The stored configuration address starts unusable, so the road asks the configuration service.
  void UseRoad(int port) {
    const std::string base = "https://127.0.0.1:" + std::to_string(port);
    HRX::AppSettings settings;
    settings.goldEntranceUrl = base + "/no-such-entrance";
    RoadAppInfo::Install(settings, base + "/config");
  }

  // Small clock steps: a TLS handshake under the sanitizers takes real time, and the five-second time-out runs on
  // the stepped clock.
  void DriveRoad(const platform::Task<>& task) { Drive(task, 0.005); }

  // The service gets both the certificate and its key; tests that want the connection accepted
  // also pass the certificate to SetCaFile.
  hrx::test::CertificateFiles files_;
};

TEST_F(ConfigurationRoadTest, LocatesTheGatewayAndReadsItsAnswerOverVerifiedTls) {
  auto service = StartRoad({"--locate-path", "edge"});
  platform::WebRequest::SetCaFile(files_.certificate);
  UseRoad(service->Port());
  auto road = Entrance::UlmEntranceReq();
  DriveRoad(road);
  road.Result();
  // The gateway address is built from the located host, port and path plus /client/config. With no
  // path given, as in the last test, the edge segment is absent.
  EXPECT_EQ(Entrance::EntranceUlmUrl(), "https://127.0.0.1:" + std::to_string(service->Port()) + "/edge/client/config");
  EXPECT_EQ(Entrance::GetEntranceInfo("server_sign"), "<RSAKeyValue/>");
  EXPECT_EQ(Entrance::GetEntranceInfo("res_version"), "3");
}

TEST_F(ConfigurationRoadTest, AnUntrustedCertificateGetsNoAnswer) {
  auto service = StartRoad();
  UseRoad(service->Port());  // the certificate is not among the trusted ones
  auto road = Entrance::UlmEntranceReq();
  DriveRoad(road);
  road.Result();
  EXPECT_TRUE(Entrance::NeedDoEntranceReq());
  EXPECT_EQ(Entrance::Info(), nullptr);
  // The handshake fails before the configuration service can name a gateway, so no address has
  // been stored.
  EXPECT_EQ(platform::Preferences::GetString("Entrance_EntranceUlmURL", ""), "");
}

TEST_F(ConfigurationRoadTest, AGatewayThatKeepsFailingEndsTheRoad) {
  int closedPort = 0;
  {
    hrx::test::ServiceProcess gone("hrx_entrance_service", {"--port", "0"});
    closedPort = gone.Port();
  }
  // The configuration service itself answers, but it names a port where nothing listens.
  auto service = StartRoad({"--locate-port", std::to_string(closedPort)});
  platform::WebRequest::SetCaFile(files_.certificate);
  UseRoad(service->Port());
  auto road = Entrance::UlmEntranceReq();
  DriveRoad(road);
  road.Result();
  EXPECT_TRUE(Entrance::NeedDoEntranceReq());
  EXPECT_EQ(Entrance::Info(), nullptr);
  // Locating worked, so the gateway address is known even though no information came from it.
  EXPECT_EQ(Entrance::EntranceUlmUrl(), "https://127.0.0.1:" + std::to_string(closedPort) + "/client/config");
}

}  // namespace
