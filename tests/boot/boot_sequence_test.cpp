// The boot driven frame by frame against the local entrance service and content server.
#include "boot/launch/logo.h"

#include <gtest/gtest.h>

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "boot/launch/logo_loading.h"
#include "boot/launch/ver_force_update_utils.h"
#include "boot_fixture.h"
#include "drive_frames.h"
#include "framework/sdk/mq_sdk.h"
#include "identity/app_info/app_info.h"
#include "identity/entrance/entrance.h"
#include "loading_screen_fixture.h"
#include "log_capture.h"
#include "platform/android/java_class.h"
#include "platform/assets/download_cache.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "support/garbage_server.h"
#include "support/service_process.h"

namespace {

namespace fs = std::filesystem;
using Launch::Logo;
using Launch::LogoLoading;

// Written as the packaged build stamp. The boot compares it with the copy in the persistent folder
// and stores it there.
constexpr const char* kStamp = "stamp-1";
constexpr std::int64_t kMiB = 1024 * 1024;

// One bundle of the content server: its archive and the size its manifest claims.
struct RemoteBundle {
  std::string name;
  std::int64_t claimedSize;
};

// A test publishes content files, starts the two local services over them, starts the boot and
// then steps frames until a condition holds. The outcome is read from the reported steps, the
// error mark, the label and the download cache. Services run as separate processes, while the
// client's clock moves only when a frame is stepped.
class BootSequenceTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    WriteText(platform::Paths::ReadOnlyData() / "Resources" / "build_code.txt", "100");
    WriteText(platform::Paths::ReadOnlyData() / "Resources" / "build_version.txt", kStamp);
    InstallPhone();
    Host();
    // The JSON object is left open on purpose: StartServices appends a test's extra fields and the
    // closing brace.
    answer_ = R"({"res_version":"1","remote_dyn_res_version":"1","flag_debug":"1.0.0.7","sdk_config":"")";
  }

  // Java classes the boot calls are replaced by lambdas that record or answer. Restart installs
  // them again after it has ended the test run.
  void InstallPhone() {
    using platform::JavaClass;
    using platform::Value;
    using platform::ValueList;
    const std::string bridge = HRX::MQSDK::BridgeClass();
    JavaClass::Install(bridge, "CountReportEvent", [this](const ValueList& args) {
      // The second argument is the event's JSON text. The search string is 14 characters long, so
      // `at` lands on the first digit, and the number runs to the next quote: "start_name":"114"
      // records 114.
      const std::string body = args.at(1).As<std::string>();
      const auto at = body.find("\"start_name\":\"") + 14;
      steps_.push_back(std::stoi(body.substr(at, body.find('"', at) - at)));
      return Value();
    });
    JavaClass::Install(bridge, "TrackUpdateBegin", [](const ValueList&) { return Value(); });
    JavaClass::Install(bridge, "TrackUpdateEnd", [](const ValueList&) { return Value(); });
    // The lambda reads firstRun_ when it is called, so a test may set it after SetUp as long as
    // the boot has not started.
    JavaClass::Install(Logo::kPartnerSdkClass, "isFirstRun", [this](const ValueList&) { return Value(firstRun_); });
    // This version code is what the new-build test expects to find in _res_version.txt.
    JavaClass::Install(Logo::kAndroidUtilsClass, "getVersionCode", [](const ValueList&) { return Value("42"); });
    // A recognisable process id: when killed_ is 7, the boot passed its own id to killProcess.
    JavaClass::Install(Logo::kAndroidProcessClass, "myPid", [](const ValueList&) { return Value(7); });
    JavaClass::Install(Logo::kAndroidProcessClass, "killProcess", [this](const ValueList& args) {
      // The id is written down and nothing is killed, so the test goes on after a quit.
      killed_ = static_cast<int>(args.at(0).As<std::int64_t>());
      return Value();
    });
  }

  // What the app's first scene carries: the delayed-call manager and the loading screen.
  void Host() {
    auto& host = platform::SceneObject::Create("Framework");
    platform::SceneObject::MarkPersistent(host);
    host.AddComponent<HRX::CoroutineMgr>();
    screen_ = hrx::test::MakeLoadingScreen();
    StepFrame();
  }

  static void WriteText(const fs::path& file, std::string_view text) {
    ASSERT_TRUE(platform::WriteFileAtomic(file, text)) << file;
  }
  static void WriteBytes(const fs::path& file, const platform::Bytes& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(file, bytes)) << file;
  }

  fs::path Cdn() const { return DataFolder() / "cdn"; }
  fs::path DynamicFolder() const { return Cdn() / "dynamic/android/1/DynamicLoadAssetBundles"; }

  // Main-manifest bundles (served from the dynamic folder, as the client fetches them) of a few kilobytes each.
  void PublishMain(const std::vector<RemoteBundle>& bundles) {
    hrx::test::ManifestBuilder main;
    for (const auto& b : bundles) {
      // Each bundle holds one text: "alpha.ab" carries Texts/alpha.ab.txt with the content "text
      // of alpha.ab".
      const platform::Bytes bytes = hrx::test::MakeArchive(b.name, {}, {{"Texts/" + b.name + ".txt", "text of " + b.name}});
      WriteBytes(DynamicFolder() / b.name, bytes);
      main.Bundle(b.name, bytes).Name("Texts/" + b.name + ".txt", b.name);
      // The claimed size replaces the real one after the hash was taken. The download still
      // matches its hash, while progress and the size limit work with the claim, so a tiny archive
      // can stand for 200 MiB.
      main.manifest.Datas.Find(b.name)->get()->bundleSize = b.claimedSize;
    }
    // The main manifest lies under dlc although its bundles are in the dynamic folder. The other
    // two manifests are published empty, so the bundles come from the main one alone.
    WriteBytes(Cdn() / "dlc/android/1/AssetBundles/AssetBundles_size", main.File());
    WriteBytes(DynamicFolder() / "DynamicLoadAssetBundles_size", hrx::test::ManifestBuilder{}.File());
    WriteBytes(Cdn() / "ConfigCodeDynamic/android/1.0.0.7/ConfigCodeDynamicLoadAssetBundles/"
                       "ConfigCodeDynamicLoadAssetBundles_size",
               hrx::test::ManifestBuilder{}.File());
  }

  // The content server with its faults, and the entrance naming it; `script` is the entrance's.
  void StartServices(std::vector<std::string> contentFaults = {}, const std::string& script = "ok",
                     const std::string& extraAnswer = "") {
    // Port 0 lets the system pick a free port; the real one is read from Port() once the service
    // runs.
    std::vector<std::string> args = {"--port", "0", "--root", Cdn().string()};
    for (const auto& f : contentFaults) {
      // A fault reads file=kind, optionally with a count, as in "alpha.ab=truncate:1".
      args.push_back("--fault");
      args.push_back(f);
    }
    // The content server comes first because the entrance is given its address as an argument. On
    // a second call in the same test the old process is dropped when the new one is assigned.
    content_ = std::make_unique<hrx::test::ServiceProcess>("hrx_content_server", args);
    ASSERT_GT(content_->Port(), 0);
    // Extra fields must begin with a comma, since they are put straight behind the open object.
    WriteText(DataFolder() / "answer.json", answer_ + extraAnswer + "}");
    std::vector<std::string> entranceArgs = {"--port", "0", "--answer", (DataFolder() / "answer.json").string(),
                                             "--script", script};
    if (nameCdn_) entranceArgs.insert(entranceArgs.end(), {"--cdn", content_->Url("/")});
    entrance_ = std::make_unique<hrx::test::ServiceProcess>("hrx_entrance_service", entranceArgs);
    ASSERT_GT(entrance_->Port(), 0);
    // From here the client asks this service, so StartServices has to run before StartBoot.
    UseEntrance(entrance_->Url("/entrance"));
  }

  static void UseEntrance(const std::string& url) {
    HRX::AppSettings settings;
    settings.goldEntranceUrl = url;
    HRX::AppInfos::Configure(settings);
    HRX::AppInfos::CheckInstance();
  }

  Logo& StartBoot() {
    auto& object = platform::SceneObject::Create("Logo");
    platform::SceneObject::MarkPersistent(object);
    logo_ = &object.AddComponent<Logo>();
    // The boot has already begun when this returns. Files, settings and Java answers that it reads
    // at the start must be in place before the call.
    StepFrame();  // its first frame starts the boot
    return *logo_;
  }

  // Steps frames (the clock moving `seconds` each) until `done` holds.
  void DriveUntil(const std::function<bool()>& done, double seconds = 0.05) {
    // DriveFrames reports whether the condition was met, and the test fails here if it was not. A
    // larger step passes the boot's waiting times in fewer frames.
    ASSERT_TRUE(hrx::test::DriveFrames(done, [this, seconds] { StepFrame(seconds); }));
  }
  void DriveBoot(double seconds = 0.05) {
    DriveUntil([this] { return logo_ && logo_->BootRoutine().IsDone(); }, seconds);
  }

  // A fresh client over the same folders, as the next start of the app; it asks the same entrance unless new services
  // are started next.
  void Restart(bool sameEntrance = true) {
    // The folders are read before the test run is ended and set again afterwards, so the next
    // start finds the same files and cache. The step list is emptied and the logo pointer dropped,
    // because both belong to the ended run. Services, answer_ and killed_ are kept.
    const auto readOnly = platform::Paths::ReadOnlyData();
    const auto persistent = platform::Paths::PersistentData();
    hrx::test::EndTestRun();
    platform::Paths::SetReadOnlyData(readOnly);
    platform::Paths::SetPersistentData(persistent);
    steps_.clear();
    logo_ = nullptr;
    InstallPhone();
    Host();
    if (sameEntrance) UseEntrance(entrance_->Url("/entrance"));
  }

  std::string MarkCode() const {
    // An empty result covers a screen that is gone as well as a mark that is hidden; the tests
    // read it as no error shown.
    auto* mark = LogoLoading::Instance() ? LogoLoading::Instance()->NetworkErrorMark() : nullptr;
    return mark && mark->ActiveSelf() ? screen_.code->text : std::string();
  }
  const std::string& Label() const { return screen_.screen->m_Label->text; }

  static bool Cached(const std::string& name) {
    // The hash comes from the manifests the client has loaded, so a file stored under another hash
    // does not count as cached.
    return platform::DownloadCache::IsCached(name, AB::Bundles::GetHash128(name));
  }
  static std::size_t LeftoverFiles() {
    std::size_t n = 0;
    std::error_code ec;
    // With an error code given, a folder that cannot be opened yields no entries, and the count is
    // 0.
    for (const auto& e : fs::recursive_directory_iterator(platform::DownloadCache::Folder(), ec)) {
      n += e.path().extension() == ".tmp";
    }
    return n;
  }

  std::string answer_;
  bool nameCdn_ = true;  // the entrance answer carries "cdn_url"
  // Step numbers in the order they were reported since the last start. A complete boot gives 1 to
  // 7, and a shorter list shows where it stopped.
  std::vector<int> steps_;
  bool firstRun_ = false;
  int killed_ = 0;
  hrx::test::LoadingScreenParts screen_;
  std::unique_ptr<hrx::test::ServiceProcess> content_;
  std::unique_ptr<hrx::test::ServiceProcess> entrance_;
  Logo* logo_ = nullptr;
};

TEST_F(BootSequenceTest, FirstStartDownloadsAndTheNextFindsEverythingCurrent) {
  // Two claims of 1,572,864 bytes add up to 3,145,728, which the label shows as 3.00m and the log
  // as 3.00 MiB.
  PublishMain({{"alpha.ab", 3 * kMiB / 2}, {"beta.ab", 3 * kMiB / 2}});
  StartServices();
  hrx::test::LogCapture log;
  StartBoot();
  DriveBoot();
  EXPECT_EQ(steps_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(MarkCode(), "");
  EXPECT_TRUE(Cached("alpha.ab"));
  EXPECT_TRUE(Cached("beta.ab"));
  EXPECT_EQ(Label(), "3.00m/3.00m");
  EXPECT_FLOAT_EQ(LogoLoading::Progress(), 100);  // full once 90 % had arrived
  EXPECT_EQ(Logo::errorMsg(), "");
  // The version file is waited for separately, because the routine being done does not mean that
  // it has been written.
  DriveUntil([] { return platform::ReadFileText(platform::Paths::PersistentData() / "_res_version.txt") ==
                         std::optional<std::string>("7"); });
  EXPECT_EQ(platform::ReadFileText(platform::Paths::PersistentData() / "_build_version.txt"), kStamp);
  EXPECT_TRUE(log.Has("Application path -st"));  // handed over to the hot-update loader
  EXPECT_TRUE(AB::Assets::Exists("Texts/alpha.ab.txt"));
  EXPECT_EQ(log.Count("Content downloaded: 2 of 2 bundles, 3.00 MiB (3145728 bytes)", platform::LogType::kInfo), 1);

  // Same folders and same services, so the second start compares the server's manifest with
  // bundles that are already cached.
  Restart();
  StartBoot();
  DriveBoot();
  EXPECT_EQ(steps_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Label(), "0%");  // nothing to download: the bar never heard of bytes
  EXPECT_TRUE(AB::Bundles::GetChangedList().empty());
  // The capture spans both starts, so a count of 1 also says that the first start did not claim to
  // be current.
  EXPECT_EQ(log.Count("Content is current: nothing to download", platform::LogType::kInfo), 1);
}

TEST_F(BootSequenceTest, ByteProgressWhileABundleIsStillComing) {
  PublishMain({{"alpha.ab", 3 * kMiB / 2}, {"beta.ab", 3 * kMiB / 2}});
  StartServices({"beta.ab=stall"});
  StartBoot();
  // alpha arrives whole and beta never finishes, so the display settles at half of the claimed
  // total.
  DriveUntil([this] { return Label() == "1.50m/3.00m"; });
  // The bar counts as full at 90 % of the bytes: 1.5 / 2.7 * 100 is about 55.6, not 50.
  EXPECT_NEAR(LogoLoading::Progress(), 1.5 / (3 * 0.9) * 100, 0.01);
  // Step 6 is reported before the bundles are in, and step 7 has to wait for them.
  EXPECT_EQ(steps_.back(), 6);
  EXPECT_FALSE(logo_->BootRoutine().IsDone());
}

TEST_F(BootSequenceTest, BundlesThatClaimNoBytesStillFillTheBar) {
  // A claimed total of 0 would make the progress 0 / 0. The bundle must still be fetched and the
  // bar must end at 100.
  PublishMain({{"alpha.ab", 0}});
  StartServices();
  StartBoot();
  DriveBoot();
  EXPECT_TRUE(Cached("alpha.ab"));
  EXPECT_EQ(Label(), "0.00m/0.00m");
  EXPECT_FLOAT_EQ(LogoLoading::Progress(), 100);
}

TEST_F(BootSequenceTest, EntranceTimesOutAfterThreeAttemptsWithTheMarkBetween) {
  PublishMain({});
  // The entrance accepts the request and gives no answer, so each attempt ends by the client's own
  // time limit.
  StartServices({}, "stall");
  hrx::test::LogCapture log;
  StartBoot();
  // Attempt one: 5 s without an answer, then the 1 s pause; attempt two the same, then the mark for 3 s.
  DriveUntil([this] { return MarkCode() == "0"; }, 0.1);
  // Two attempts have been started when the first mark appears; the third begins after the mark
  // has gone.
  EXPECT_EQ(log.Count("Runtime RequestEntrance: Start EntranceReq", platform::LogType::kInfo), 2);
  DriveUntil([this] { return MarkCode().empty(); }, 0.1);
  DriveUntil([this] { return MarkCode() == "w"; }, 0.1);
  EXPECT_EQ(log.Count("Runtime RequestEntrance: Start EntranceReq", platform::LogType::kInfo), 3);
  // The failure is logged once, after the last attempt, not once per attempt.
  EXPECT_EQ(log.Count("The entrance request timed out", platform::LogType::kError), 1);
  EXPECT_EQ(steps_, (std::vector<int>{1, 2}));
  EXPECT_TRUE(logo_->BootRoutine().IsDone());
}

// A peer that answers bytes that are not HTTP did not time out: the boot says what it met, with the same code.
TEST_F(BootSequenceTest, AnEntranceThatIsNotHttpIsNotReportedAsATimeOut) {
  PublishMain({});
  // The length is given because the text contains a zero byte, at which a string built from the
  // literal alone would end. There are 5 leading bytes, 7 letters and 4 line-end characters, 16
  // together.
  hrx::test::GarbageServer peer(std::string("\x16\x03\x01\x00\x05garbage\r\n\r\n", 16));
  UseEntrance(peer.Url("/entrance"));
  hrx::test::LogCapture log;
  StartBoot();
  DriveBoot();
  EXPECT_EQ(MarkCode(), "w");
  // An unusable answer is tried again like a missing one, three times in all.
  EXPECT_EQ(peer.Answered(), 3);
  EXPECT_EQ(log.Count("The entrance request timed out", platform::LogType::kError), 0);
  // The message names the address and the reason, so it can be told from a time-out although the
  // mark shows the same code.
  EXPECT_TRUE(log.Has("The entrance request failed on every attempt: No answer from " + peer.Url("/entrance") +
                      ": the answer is not HTTP ("));
  EXPECT_EQ(steps_, (std::vector<int>{1, 2}));
}

TEST_F(BootSequenceTest, FailuresShowTheirCodeAndLoadNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> contentFaults;
    const char* script;
    const char* code;
    std::vector<int> steps;
  };
  // The steps tell how far each boot got: an unreadable entrance answer ends it after 2, a bad
  // main manifest after 5. The script "error,drop,ok" spends one entry per request, so the third
  // and last attempt succeeds and the boot runs to its end without a mark.
  const Case cases[] = {
      {"answer that is not JSON", {}, "garbage", "c", {1, 2}},
      {"entrance failing then answering", {}, "error,drop,ok", "", {1, 2, 3, 4, 5, 6, 7}},
      {"main manifest missing", {"AssetBundles_size=missing"}, "ok", "w", {1, 2, 3, 4, 5}},
      {"main manifest cut short", {"AssetBundles_size=truncate"}, "ok", "w", {1, 2, 3, 4, 5}},
      {"main manifest damaged", {"AssetBundles_size=corrupt"}, "ok", "i", {1, 2, 3, 4, 5}},
  };
  PublishMain({{"alpha.ab", 100}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartServices(c.contentFaults, c.script);
    StartBoot();
    DriveBoot();
    EXPECT_EQ(MarkCode(), c.code);
    EXPECT_EQ(steps_, c.steps);
    // The bundle is expected exactly where no error code is.
    EXPECT_EQ(Cached("alpha.ab"), std::string(c.code).empty());
    // The next case starts its own services, so the old entrance is not set again. The cache is
    // cleared as well, or the bundle of the successful case would still be found in the later
    // ones.
    Restart(false);
    platform::DownloadCache::ClearAll();
  }
}

TEST_F(BootSequenceTest, ABrokenDownloadIsRedoneAndABadOneNeverLands) {
  PublishMain({{"alpha.ab", 100}, {"beta.ab", 100}, {"gamma.ab", 100}});
  // alpha breaks off once and comes whole on the retry; beta is wrong every time; gamma fails its first three and
  // arrives with the second attempt of the second pass.
  StartServices({"alpha.ab=truncate:1", "beta.ab=corrupt", "gamma.ab=error:3"});
  hrx::test::LogCapture log;
  StartBoot();
  DriveBoot();
  // A bundle that cannot be fetched does not stop the boot: the steps run to 7 with beta absent.
  EXPECT_EQ(steps_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(Cached("alpha.ab"));
  EXPECT_FALSE(Cached("beta.ab"));
  EXPECT_TRUE(Cached("gamma.ab"));
  // Broken and rejected downloads must not leave temporary files in the cache folder.
  EXPECT_EQ(LeftoverFiles(), 0u);
  // Only the first attempt of each pass is logged: alpha once, beta and gamma once a pass.
  EXPECT_EQ(log.Count("BundlesDownload->", platform::LogType::kError), 5);
  // The sum counts the two bundles that arrived, at their claimed 100 bytes each. 200 bytes round
  // to 0.00 MiB.
  EXPECT_EQ(log.Count("Content downloaded: 2 of 3 bundles, 0.00 MiB (200 bytes); not downloaded: beta.ab",
                      platform::LogType::kWarning),
            1);
  // The bundle that never matched its hash is not opened from anything the download left behind.
  auto record = AB::Assets::LoadAsset("Texts/beta.ab.txt", nullptr, false);
  // Either no record or a record without an asset is accepted as not loaded.
  EXPECT_FALSE(record && record->asset);
}

TEST_F(BootSequenceTest, AboveOneHundredMebibytesThePlayerConfirmsFirst) {
  struct Case {
    std::int64_t size;
    bool asks;
  };
  // The limit is 100 * 1024 * 1024 = 104857600 bytes. Exactly that much is downloaded without a
  // question, and one byte more brings up the box.
  for (const Case c : {Case{104857600, false}, Case{104857601, true}}) {
    SCOPED_TRACE(c.size);
    PublishMain({{"alpha.ab", c.size}});
    StartServices();
    StartBoot();
    // Fetched anew in each round, because Restart builds another loading screen.
    auto& box = *screen_.screen->message._showMessageObj;
    // Waiting for either outcome lets both cases end: the one that asks stops at the open box, the
    // other runs through.
    DriveUntil([&] { return box.ActiveSelf() || logo_->BootRoutine().IsDone(); });
    EXPECT_EQ(box.ActiveSelf(), c.asks);
    if (c.asks) {
      // Step 6 is not reported while the question is open.
      EXPECT_EQ(steps_.back(), 5);
      EXPECT_EQ(screen_.screen->message._messageTitle->text, "Update_Dynamic_Title");
      StepFrames(20);
      EXPECT_FALSE(Cached("alpha.ab"));  // nothing before the answer
      hrx::test::Click(*screen_.screen->message._confirmBtn);
      DriveBoot();
    }
    EXPECT_TRUE(Cached("alpha.ab"));
    EXPECT_EQ(steps_.back(), 7);
    Restart(false);
    platform::DownloadCache::ClearAll();
  }
  // Quitting from the box ends the process.
  PublishMain({{"alpha.ab", 200 * kMiB}});
  StartServices();
  StartBoot();
  DriveUntil([&] { return screen_.screen->message._showMessageObj->ActiveSelf(); });
  hrx::test::Click(*screen_.screen->message._cancelBtn);
  // 7 is the id the fake myPid gives.
  EXPECT_EQ(killed_, 7);
}

TEST_F(BootSequenceTest, ForcedUpdateMergesNoMainContentAndStillHandsOver) {
  PublishMain({{"alpha.ab", 100}});
  // The entrance asks for at least 2.0.0, which is above the app's own version here.
  StartServices({}, "ok", R"(,"min_compatible_version":"2.0.0")");
  hrx::test::LogCapture log;
  StartBoot();
  // Handing over can come later than the end of the routine, so both are waited for.
  DriveUntil([&] { return logo_->BootRoutine().IsDone() && log.Has("Application path -st"); });
  EXPECT_TRUE(logo_->IsNeedVerForceUpdate);
  EXPECT_EQ(steps_, (std::vector<int>{1, 2, 3, 4, 5}));
  // The main manifest was never merged, so the client does not know the bundle at all. This is
  // stronger than the bundle not being downloaded.
  EXPECT_EQ(AB::Bundles::GetBundleLocation("alpha.ab"), AB::BundleLocationEnum::NONE);
  EXPECT_FALSE(Cached("alpha.ab"));
  EXPECT_EQ(MarkCode(), "");
}

TEST_F(BootSequenceTest, PrivacyGateWaitsForThePartnersAnswer) {
  PublishMain({});
  StartServices();
  // This file and firstRun_ together bring up the gate, and both are read by the boot, so they are
  // set before it starts.
  WriteText(platform::Paths::ReadOnlyData() / "Resources" / "partner_pid.txt", "2060002");
  firstRun_ = true;
  bool enter = false;
  // The flag is captured by reference: the boot keeps asking, and the answer changes as soon as
  // the test sets it.
  platform::JavaClass::Install(Logo::kPrivacyBridgeClass, "GetEnterGame",
                               [&enter](const platform::ValueList&) { return platform::Value(enter); });
  StartBoot();
  StepFrames(30);
  // Thirty frames without consent stay at 114, and step 2, the entrance request, is not reached.
  EXPECT_EQ(steps_, (std::vector<int>{1, 114}));
  enter = true;
  DriveBoot();
  // 115 marks the passed gate, after which the usual steps follow.
  EXPECT_EQ(steps_, (std::vector<int>{1, 114, 115, 2, 3, 4, 5, 6, 7}));
}

TEST_F(BootSequenceTest, ANewBuildClearsTheCachesOnce) {
  const auto persistent = platform::Paths::PersistentData();
  // The old stamp starts with the new one and is longer. A comparison by prefix would take them
  // for equal, and writing over the file without shortening it would leave the old tail behind.
  WriteText(persistent / "_build_version.txt", "stamp-1-and-longer\n");
  // The stored code names the folder to delete, here 45.
  WriteText(persistent / "_res_version.txt", "45");
  WriteText(persistent / "45" / "old.txt", "old");
  WriteText(persistent / "ResId_1.txt", "1");
  // A file that belongs to none of the cleared kinds, to show that the rest of the folder is left
  // alone.
  WriteText(persistent / "keep.txt", "keep");
  const platform::Bytes x{'x'};
  const platform::Hash128 xHash = platform::Hash128::Of(x);
  ASSERT_TRUE(platform::DownloadCache::Store("x.ab", xHash, x));
  // No service is started for this test. What is checked below has happened within the first
  // frame, before any answer could matter.
  UseEntrance("http://127.0.0.1:1/entrance");
  StartBoot();
  EXPECT_EQ(platform::ReadFileText(persistent / "_build_version.txt"), kStamp);  // the shorter stamp, whole
  // 42 is the version code given by the fake phone.
  EXPECT_EQ(platform::ReadFileText(persistent / "_res_version.txt"), "42");
  EXPECT_FALSE(fs::exists(persistent / "45"));
  EXPECT_FALSE(fs::exists(persistent / "ResId_1.txt"));
  EXPECT_TRUE(fs::exists(persistent / "keep.txt"));
  EXPECT_FALSE(platform::DownloadCache::IsCached("x.ab", xHash));

  // The same stamp again clears nothing; a code that is not a plain name never names a folder to delete.
  platform::SceneObject::DestroyImmediate(&logo_->Owner());
  WriteText(persistent / "ResId_2.txt", "2");
  StartBoot();
  EXPECT_TRUE(fs::exists(persistent / "ResId_2.txt"));
  WriteText(persistent / "_build_version.txt", "stamp-0");
  // Joined to the persistent folder this would name its parent. The stamp differs again, so the
  // clearing does run, and it must pass over this code.
  WriteText(persistent / "_res_version.txt", "..");
  platform::SceneObject::DestroyImmediate(&logo_->Owner());
  StartBoot();
  EXPECT_TRUE(fs::exists(persistent / "keep.txt"));
  EXPECT_EQ(platform::ReadFileText(persistent / "_res_version.txt"), "42");
}

TEST_F(BootSequenceTest, LocalContentServerIsReadAndNeverDownloadedFrom) {
  PublishMain({{"alpha.ab", 100}});
  WriteText(Cdn() / "version.txt", "1");
  StartServices();
  // Written after the services have started, because it holds the content server's port.
  WriteText(platform::Paths::ReadOnlyData() / "localcdn.txt", content_->Url("/"));
  StartBoot();
  DriveBoot();
  EXPECT_TRUE(logo_->skipDownload);
  EXPECT_EQ(HRX::Entrance::GetEntranceInfo("res_version"), "1");
  EXPECT_EQ(AB::Assets::AssetRootPath(), content_->Url("/dlc/android/1/"));
  // The bundle is known and is to be read from the server directly, which is why the cache stays
  // empty.
  EXPECT_EQ(AB::Bundles::GetBundleLocation("alpha.ab"), AB::BundleLocationEnum::REMOTE_CDN);
  EXPECT_FALSE(Cached("alpha.ab"));

  // A local server that does not answer ends the step without content roots; the boot still hands over.
  Restart();
  // Replaces the address from the first half; the entrance service is still running and still
  // answers.
  WriteText(platform::Paths::ReadOnlyData() / "localcdn.txt", "http://127.0.0.1:1/");
  hrx::test::LogCapture log;
  StartBoot();
  DriveUntil([&] { return logo_->BootRoutine().IsDone() && log.Has("Application path -st"); });
  // The boot ends after step 4 and shows no error mark, unlike a failed entrance or manifest.
  EXPECT_EQ(steps_, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(MarkCode(), "");
}

TEST_F(BootSequenceTest, EntranceRulesLeaveTheirStateForTheGameLogicAndTheBootGoesOn) {
  struct Case {
    const char* what;
    std::string answer;  // the entrance's JSON object
    bool cdn;
    std::function<void(const Logo&)> check;
  };
  // Left open like answer_, so that each case can add its fields with a leading comma.
  const std::string versions = R"({"res_version":"1","remote_dyn_res_version":"1","flag_debug":"1.0.0.7","sdk_config":"")";
  // The maintenance cases use the window 1000 to 3000: at 2000 the notice is due, at 3000 it is
  // over, as the end is not part of it. Without a content server the host and the versions are
  // empty, which leaves the double slash in the expected path.
  const Case cases[] = {
      {"no entrance", versions + R"(,"error_code":-1,"error_msg":"closed for today")", true,
       [](const Logo& logo) {
         EXPECT_TRUE(logo.IsNoEntrance());
         EXPECT_FALSE(Logo::IsNeedVerUpdate());
         EXPECT_EQ(Logo::errorMsg(), "closed for today");
       }},
      {"update asked", versions + R"(,"error_code":5004,"error_msg":"get the new app")", true,
       [](const Logo& logo) {
         EXPECT_FALSE(logo.IsNoEntrance());
         EXPECT_TRUE(Logo::IsNeedVerUpdate());
         EXPECT_EQ(Logo::errorMsg(), "get the new app");
         EXPECT_FALSE(logo.IsNeedVerForceUpdate);
       }},
      {"maintenance due", versions + R"(,"mt_start_at_ts":1000,"mt_end_at_ts":3000,"server_now_ts_millisecond":2000,)"
                                     R"("announce":"back at three")", true,
       [](const Logo&) {
         EXPECT_TRUE(Logo::IsNeedShowNotice());
         EXPECT_EQ(Logo::NoticeContent(), "back at three");
         EXPECT_EQ(Logo::NoticeEndTime(), 3000);
       }},
      {"maintenance over", versions + R"(,"mt_start_at_ts":1000,"mt_end_at_ts":3000,"server_now_ts_millisecond":3000)",
       true, [](const Logo&) { EXPECT_FALSE(Logo::IsNeedShowNotice()); }},
      {"no content server", R"({"res_version":"1")", false,
       [](const Logo& logo) {
         EXPECT_EQ(AB::Assets::AssetRootPath(), "/");
         EXPECT_EQ(AB::Assets::DynamicAssetRootPath(), "dynamic/android//");
         EXPECT_FALSE(logo.IsNoEntrance());
         EXPECT_FALSE(Logo::IsNeedVerUpdate());
         EXPECT_FALSE(Logo::IsNeedShowNotice());
       }},
  };
  PublishMain({{"alpha.ab", 100}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are read by StartServices, so they are set before it.
    answer_ = c.answer;
    nameCdn_ = c.cdn;
    StartServices();
    hrx::test::LogCapture log;
    StartBoot();
    DriveUntil([&] { return logo_->BootRoutine().IsDone() && log.Has("Application path -st"); });
    EXPECT_EQ(MarkCode(), "");
    // None of these answers stops the boot; they only leave state behind for later.
    EXPECT_EQ(steps_, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Without a content address there is nowhere to download from, yet the boot completes.
    EXPECT_EQ(Cached("alpha.ab"), c.cdn);
    c.check(*logo_);
    Restart(false);
    platform::DownloadCache::ClearAll();
  }
}

TEST_F(BootSequenceTest, AStoppedBootStartsOverAndALoadFailureAsksOnce) {
  PublishMain({{"alpha.ab", 100}});
  WriteText(Cdn() / "version.txt", "1");
  // The first boot uses up the three errors with its three attempts, and the restarted one gets
  // the "ok".
  StartServices({}, "error,error,error,ok");
  int restarts = 0;
  platform::JavaClass::Install(Logo::kAndroidUtilsClass, "RestartApplicationSelf", [&restarts](const platform::ValueList&) {
    ++restarts;
    return platform::Value();
  });
  StartBoot();
  DriveBoot();
  EXPECT_EQ(MarkCode(), "w");
  // The same logo object starts over. Its steps go on from 2, not 1, so the list reads 1, 2 from
  // the first run and then 2 to 7.
  logo_->RestartBoot();
  DriveBoot();
  EXPECT_EQ(steps_, (std::vector<int>{1, 2, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(Cached("alpha.ab"));

  // A bundle that cannot be opened: the box once, whose confirm button restarts the app.
  auto& m = screen_.screen->message;
  AB::Helper::CallLoadResFailAction();
  EXPECT_TRUE(Logo::IsShowLoadResFail());
  EXPECT_TRUE(m._showMessageObj->ActiveSelf());
  EXPECT_EQ(m._messageTitle->text, "PLAYER_settings_tips");
  EXPECT_EQ(m._messageText->text, "Loading_cantload_tips");
  EXPECT_EQ(m._confirmText->text, "MENU_ok_cap");
  hrx::test::Click(*m._confirmBtn);
  EXPECT_EQ(restarts, 1);
  // The second call must leave the box closed: the question is put once, however many bundles
  // fail.
  AB::Helper::CallLoadResFailAction();
  EXPECT_FALSE(m._showMessageObj->ActiveSelf());
  // The action does not open the box again, so the cancel button is reached through
  // ShowLoadResFail.
  Logo::ShowLoadResFail();
  hrx::test::Click(*m._cancelBtn);
  EXPECT_EQ(killed_, 7);

  // A file over HTTP reaches the action; one that cannot be fetched does nothing.
  std::vector<std::string> bodies;
  // Both requests run at the same time and share one list, so a callback from the failing one
  // would show up as a second entry.
  auto fetched = logo_->LoaFileFromDataFolder(content_->Url("/version.txt"), [&](const std::string& b) { bodies.push_back(b); });
  auto missing = logo_->LoaFileFromDataFolder("http://127.0.0.1:1/version.txt", [&](const std::string& b) { bodies.push_back(b); });
  DriveUntil([&] { return fetched.IsDone() && missing.IsDone(); });
  // The one body is the version.txt written at the start of the test.
  EXPECT_EQ(bodies, std::vector<std::string>{"1"});
}

// ---- the rules on the entrance answer, without services ----

class EntranceRulesTest : public hrx::test::ClientTest {
 protected:
  // No frame is stepped after the logo is added, so these tests call its rules directly without
  // driving the boot. The report call is given an empty answer because no phone is installed here.
  void SetUp() override {
    ClientTest::SetUp();
    platform::JavaClass::Install(HRX::MQSDK::BridgeClass(), "CountReportEvent",
                                 [](const platform::ValueList&) { return platform::Value(); });
    auto& object = platform::SceneObject::Create("Logo");
    logo_ = &object.AddComponent<Logo>();
  }
  static HRX::EntranceInfo Info(std::initializer_list<std::pair<const char*, const char*>> entries) {
    HRX::EntranceInfo info;
    for (const auto& [k, v] : entries) info.Set(k, v);
    return info;
  }
  Logo* logo_ = nullptr;
};

TEST_F(EntranceRulesTest, ErrorCodesSetTheFlagsAndTheMessage) {
  // One logo is used throughout and state carries over from call to call, so the order matters.
  // 5004 asks for an update, -1 means no entrance and leaves the update flag as it is, and a code
  // that is absent or not a number clears both flags.
  logo_->CheckVerUpdate(Info({{"error_code", "5004"}, {"error_msg", "update please"}}));
  EXPECT_TRUE(Logo::IsNeedVerUpdate());
  EXPECT_FALSE(logo_->IsNoEntrance());
  EXPECT_EQ(Logo::errorMsg(), "update please");
  logo_->CheckVerUpdate(Info({{"error_code", "-1"}, {"error_msg", "closed"}}));
  EXPECT_TRUE(logo_->IsNoEntrance());
  EXPECT_TRUE(Logo::IsNeedVerUpdate());  // left as it was
  EXPECT_EQ(Logo::errorMsg(), "closed");
  logo_->CheckVerUpdate(Info({{"error_code", "not a number"}}));
  EXPECT_FALSE(logo_->IsNoEntrance());
  EXPECT_FALSE(Logo::IsNeedVerUpdate());
  logo_->CheckVerUpdate(Info({}));
  EXPECT_FALSE(Logo::IsNeedVerUpdate());
  EXPECT_EQ(Logo::errorMsg(), "closed");  // kept

  logo_->CheckVerUpdate(Info({{"remote_dyn_res_version", "3"}, {"flag_debug", "1.2.3.45"}}));
  // The first call brought two of the versions and this one brings the third, which shows that
  // each is stored independently.
  logo_->CheckVerUpdate(Info({{"sdk_config", "9"}}));
  EXPECT_EQ(logo_->remoteDynamicResVersion, "3");  // an absent key leaves the version as it was
  EXPECT_EQ(logo_->remoteDynamicConfigCodeVersion, "1.2.3.45");
  EXPECT_EQ(logo_->randomMapVersion, "9");

  // errorMsg gives access to the stored text itself. It is emptied first, because the panel's own
  // text should appear when the entrance sent none.
  Logo::errorMsg().clear();
  logo_->ShowVerUpdatePanel();
  EXPECT_EQ(Logo::errorMsg(), "Context_1");
}

TEST_F(EntranceRulesTest, MaintenanceWindowAgainstTheServerTime) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> entries;
    bool shown;
  };
  // The start belongs to the window and the end does not: with 1000 to 2000, a server time of 1000
  // shows the notice and 2000 does not. Without a start or a server time nothing is shown. A start
  // that is not a number does not hold the notice back, so a time of 5 is inside.
  const Case cases[] = {
      {{{"mt_start_at_ts", "1000"}, {"mt_end_at_ts", "2000"}, {"server_now_ts_millisecond", "2000"}}, false},
      {{{"mt_start_at_ts", "1000"}, {"mt_end_at_ts", "2000"}, {"server_now_ts_millisecond", "1000"}}, true},
      {{{"mt_start_at_ts", "1000"}, {"mt_end_at_ts", "2000"}}, false},
      {{{"mt_end_at_ts", "2000"}, {"server_now_ts_millisecond", "1500"}}, false},
      {{{"mt_start_at_ts", "x"}, {"mt_end_at_ts", "2000"}, {"server_now_ts_millisecond", "5"}}, true},
  };
  for (const auto& c : cases) {
    HRX::EntranceInfo info;
    for (const auto& [k, v] : c.entries) info.Set(k, v);
    info.Set("announce", "down for repairs");
    logo_->CheckNotice(info);
    EXPECT_EQ(Logo::IsNeedShowNotice(), c.shown) << c.entries.size();
    // End and text are stored even when the notice is not shown.
    EXPECT_EQ(Logo::NoticeEndTime(), 2000);
    EXPECT_EQ(Logo::NoticeContent(), "down for repairs");
  }
  logo_->CheckNotice(Info({{"announce", "other"}}));
  EXPECT_FALSE(Logo::IsNeedShowNotice());
  EXPECT_EQ(Logo::NoticeContent(), "down for repairs");  // without an end nothing else changes
}

TEST_F(EntranceRulesTest, ForcedUpdateComparesTheCommonPrefix) {
  struct Case {
    const char* local;
    const char* lowest;  // the entrance's "min_compatible_version"; null when absent
    bool forced;
  };
  const Case cases[] = {
      {"1.2.0", "1.2.0.1", false}, {"1.2.0", "1.3", true}, {"0.9", "2", true},  // "2" has no point: 1.0.0 applies
      {"1.0.0", "2", false},       {"0.9.9", nullptr, true}, {"1.0", "", false},
  };
  for (const auto& c : cases) {
    // An absent value is written as an empty one, which also replaces what the case before had
    // set.
    HRX::Entrance::SetEntranceInfo("min_compatible_version", c.lowest ? c.lowest : "");
    EXPECT_EQ(Launch::VerForceUpdateUtils::CheckVersionUpdate(c.local, "", false), c.forced) << c.local << " " << (c.lowest ? c.lowest : "-");
  }
  // The loop ends with an empty entrance value, under which 1.0 passed. Here the second argument,
  // 1.1, is the lowest version and forces the update.
  EXPECT_TRUE(Launch::VerForceUpdateUtils::CheckVersionUpdate("1.0", "1.1", false));
}

TEST_F(EntranceRulesTest, ContentRootsFromTheEntrance) {
  // Before the entrance has said anything, host and version are empty and the path keeps just its
  // fixed parts.
  EXPECT_EQ(logo_->GetDynamicRootPath(), "dynamic/android//");
  HRX::Entrance::SetEntranceInfo("cdn_url", "http://cdn/");
  HRX::Entrance::SetEntranceInfo("remote_dyn_res_version", "4");
  HRX::Entrance::SetEntranceInfo("flag_debug", "1.2.3.45");
  HRX::Entrance::SetEntranceInfo("sdk_config", "8");
  // With the logo's own copy emptied, the 4 in the path has to come from the entrance's values.
  logo_->remoteDynamicResVersion.clear();
  EXPECT_EQ(logo_->GetDynamicRootPath(), "http://cdn/dynamic/android/4/");
  EXPECT_EQ(logo_->GetDynamicConfigCodeRootPath(), "http://cdn/ConfigCodeDynamic/android/1.2.3.45/");
  // The random map root takes its version from sdk_config, not from remote_dyn_res_version.
  EXPECT_EQ(logo_->GetDynamicRandomMapUnitRootPath(), "http://cdn/dynamicMap/android/8/");
}

}  // namespace
