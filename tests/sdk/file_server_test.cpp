// The file service client against the local account services: authorised uploads of real images and their download
// by the answered URL, the refusals made before any traffic, and the profile-photo flow over a scripted profile
// activity that answers on a thread of its own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "log_capture.h"
#include "platform/android/java_class.h"
#include "platform/core/encoding.h"
#include "platform/io/files.h"
#include "platform/render/image_codec.h"
#include "sdk/auth/am_login_proxy.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/services/sdk_file_server.h"
#include "sdk_services_test.h"

namespace VSP {
namespace {

using Code = SDKAuth::AuthV3CallbackCode;
using platform::JavaClass;
using platform::Value;
using platform::ValueList;

// Filled in by the callbacks from Into and Bytes. An upload sets text and a download sets bytes,
// so the other optional stays empty. calls is a count, not a flag, so that a repeated answer shows
// up.
struct Answer {
  int calls = 0;
  bool success = false;
  std::string message;
  std::optional<std::string> text;
  std::optional<platform::Bytes> bytes;
};

platform::Bytes Png(int width, int height, platform::Color32 colour) {
  platform::image::Picture picture{width, height, std::vector<platform::Color32>(width * height, colour)};
  return platform::image::EncodePng(picture);
}

class FileServerTest : public hrx::test::SdkServicesTest {
 protected:
  // Signed in with character c-1, so the uploads carry a character token.
  void SignedIn() {
    // The player name and character id are repeated in the InitV3 call and in info.CharacterId
    // below; change them together.
    StartServices({"--character", "player1=c-1:Aldra", "--files-folder", (DataFolder() / "files").string()});
    AMLoginProxy::BootstrapInit();
    bool located = false;
    V3SDKManager::Manager().Init(App(), [&](bool ok, const std::string&, const std::string&) { located = ok; });
    // InitV3 follows only once Init has reported success. The callback writes to a local, so it
    // has to be pumped through before the function goes on.
    ASSERT_TRUE(PumpUntil([&] { return located; }));
    ASSERT_EQ(RunAuth([](auto cb) {
                SDKAuth::InitV3(Login::Platform::Anonymous, cb, "", "", {}, "player1", "pw-1", std::string("udid-1"));
              }),
              Code::AUTH_SUCCESS);
    ASSERT_EQ(RunAuth([](auto cb) { SDKAuth::LoginV3(Login::Platform::Anonymous, cb); }), Code::AUTH_SUCCESS);
    SDKCharacterInfo info;
    info.CharacterId = "c-1";
    ASSERT_EQ(RunAuth([&](auto cb) { SDKAuth::SetCharacterInfo(info, cb); }), Code::AUTH_SET_CHARACTER_SUCCESS);
  }
  // Turns a callback operation into a return value by pumping until the callback has stored its
  // code. With no callback the expectation fails and AUTH_UNKNOWN_ERROR comes back, which none of
  // the callers expects. The callback writes to a local, so it must run before this returns.
  Code RunAuth(const std::function<void(SDKAuth::AuthCallBack)>& operation) {
    std::optional<Code> code;
    operation([&](Code c, const std::string&, const std::any&) { code = c; });
    EXPECT_TRUE(PumpUntil([&] { return code.has_value(); }));
    return code.value_or(Code::AUTH_UNKNOWN_ERROR);
  }
  // The returned callback keeps a reference, so the Answer must outlive the request. Each call
  // overwrites the previous values, and only the counter remembers that there was more than one.
  static SDKFileServer::V3UploadCallBack Into(Answer& answer) {
    return [&answer](bool ok, const std::string& message, const std::optional<std::string>& data) {
      ++answer.calls, answer.success = ok, answer.message = message, answer.text = data;
    };
  }
  static SDKFileServer::DownloadCallBack Bytes(Answer& answer) {
    return [&answer](bool ok, const std::string& message, const std::optional<platform::Bytes>& data) {
      ++answer.calls, answer.success = ok, answer.message = message, answer.bytes = data;
    };
  }
  // Pumps until the first answer, then for 20 ms more so that a second one would be counted. A
  // failed ASSERT here leaves only this helper; the calling test carries on.
  static void Wait(const Answer& answer) {
    ASSERT_TRUE(PumpUntil([&] { return answer.calls > 0; }));
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(answer.calls, 1) << "one answer";
  }
};

TEST_F(FileServerTest, AnUploadedImageDownloadsByItsUrlByteForByte) {
  SignedIn();
  const platform::Bytes image = Png(9, 7, {200, 40, 30, 255});
  // Both upload routes are run and each stored image is fetched through both download calls, which
  // makes four byte-for-byte comparisons.
  for (bool profile : {false, true}) {
    Answer uploaded;
    if (profile) {
      SDKFileServer::UploadProfile(image, Into(uploaded), {}, "image/png");
    } else {
      SDKFileServer::UploadFile(image, Into(uploaded), {}, "image/png");
    }
    Wait(uploaded);
    // Success is asserted before the text is read, because value() throws on an empty optional.
    ASSERT_TRUE(uploaded.success) << uploaded.message;
    EXPECT_EQ(uploaded.message, "Request success");
    // For these uploads the text is the whole service answer, shaped like
    // {"code":200,"result":{"url":...}}. The profile flow further down reports the inner result
    // object instead.
    const auto answer = nlohmann::json::parse(uploaded.text.value());
    ASSERT_EQ(answer["code"], 200) << *uploaded.text;
    const std::string url = answer["result"]["url"];

    for (bool asImage : {false, true}) {
      Answer downloaded;
      if (asImage) {
        SDKFileServer::DownloadImage(url, Bytes(downloaded));
      } else {
        SDKFileServer::DownloadFile(url, Bytes(downloaded));
      }
      Wait(downloaded);
      ASSERT_TRUE(downloaded.success) << downloaded.message;
      EXPECT_EQ(downloaded.bytes.value(), image);
    }
  }
  // And the picture in it is the one sent.
  Answer again;
  SDKFileServer::UploadFile(image, Into(again), "photo.png", {}, "image/png");
  Wait(again);
  Answer downloaded;
  SDKFileServer::DownloadFile(nlohmann::json::parse(again.text.value())["result"]["url"], Bytes(downloaded));
  Wait(downloaded);
  std::string error;
  const auto picture = platform::image::Decode(downloaded.bytes.value(), error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 9);
  // PNG is lossless, so the first pixel still has the red value 200 given to Png above.
  EXPECT_EQ(picture->pixels.front().r, 200);
}

TEST_F(FileServerTest, RefusalsAnswerOnceAndSendNothing) {
  StartServices({"--files-folder", (DataFolder() / "files").string()});
  hrx::test::LogCapture log;
  Answer noToken;
  // The services run but nobody has signed in, so there is no character token. The checks follow
  // without any pumping, so the refusal has to arrive inside the call itself.
  SDKFileServer::UploadFile(Png(2, 2, {}), Into(noToken));
  EXPECT_EQ(noToken.calls, 1);
  EXPECT_FALSE(noToken.success);
  EXPECT_EQ(noToken.message, "character JWTToken error!");
  // No pending request shows that the refusal came before anything was queued.
  EXPECT_EQ(Http2::PendingCount(), 0u);

  // A URL that cannot start a request still answers, once, with the reason.
  Answer badUrl;
  SDKFileServer::DownloadFile("ftp://example/x", Bytes(badUrl));
  EXPECT_EQ(badUrl.calls, 1);
  EXPECT_FALSE(badUrl.success);
  EXPECT_TRUE(log.Has("[SDKFileServer DownloadFile Expection]: "));

  Answer missing;
  SDKFileServer::DownloadFile(services_->Url() + "/files/../../etc/passwd", Bytes(missing));
  // This URL has an http form the client can send, so the answer is waited for, and only the
  // failure flag is checked, not its wording.
  Wait(missing);
  EXPECT_FALSE(missing.success);
}

TEST_F(FileServerTest, ImagesOfAMebibyteOrMoreAreRefused) {
  StartServices({"--files-folder", (DataFolder() / "files").string()});
  // Only Init runs here, with no login and no character, yet the smaller upload succeeds:
  // UploadImage does not need the character token that UploadFile asks for.
  bool located = false;
  V3SDKManager::Manager().Init(App(), [&](bool ok, const std::string&, const std::string&) { located = ok; });
  ASSERT_TRUE(PumpUntil([&] { return located; }));
  // The two sizes sit on either side of the limit: exactly kMaxImageBytes is refused and one byte
  // less is accepted. The limit applies to the decoded bytes, not the text. With a limit of
  // 1,048,576, the accepted 1,048,575 bytes travel as 1,398,100 base64 characters.
  for (std::size_t size : {SDKFileServer::kMaxImageBytes, SDKFileServer::kMaxImageBytes - 1}) {
    const std::string base64 = platform::EncodeBase64(platform::Bytes(size, 0x5A));
    Answer answer;
    SDKFileServer::UploadImage(base64, FileCheckType::NoCheck, "gold", "image/png", "big.png",
                               [&](bool ok, const std::string& message, const std::optional<std::string>& content) {
                                 ++answer.calls, answer.success = ok, answer.message = message, answer.text = content;
                               });
    if (size == SDKFileServer::kMaxImageBytes) {
      // The refusal is checked without pumping, so it must be given before UploadImage returns.
      EXPECT_EQ(answer.calls, 1);
      EXPECT_EQ(answer.message, "图片大于1M,请上传小于1M 的图片");
      EXPECT_EQ(Http2::PendingCount(), 0u);
    } else {
      Wait(answer);
      ASSERT_TRUE(answer.success) << answer.message;
      // The service reports the decoded size, so the base64 text was turned back into the same
      // number of bytes.
      EXPECT_EQ(nlohmann::json::parse(answer.text.value())["result"]["size"], size);
    }
  }
}

// ---- the profile-photo flow ----

constexpr const char* kMainActivity = "com.korvex.moorfell.MainActivity";

// One call of the profile callback. A flow that uploads produces two, the local stage first and
// then the upload stage, so the order in the vector matters.
struct Report {
  SDKFileProfileStatus status;
  std::string message;
  std::string data;
};

// Stands in for the Java activity by installing its static methods. GetUserProfile reaches them, a
// separate thread answers through the listener, and the outcome is collected in reports_. That
// vector has no lock, so reports must be delivered on the thread that runs the test.
class ProfileFlowTest : public FileServerTest {
 protected:
  // The profile activity answers with `code`, `message` and the bytes from a thread of its own.
  void ScriptActivity(int code, std::string message, std::string bytes) {
    // GetUserProfile looks up the running activity by this class name; without the field it
    // reports "Main Activity not found", as the configuration test below expects.
    JavaClass::InstallField(kMainActivity, "currentActivity", platform::JavaObject{kMainActivity, {}}.ToValue());
    // The listener's class name is kept for the answering thread, so setProfileInterface has to be
    // called before FetchProfile.
    JavaClass::Install(SDKFileServer::kProfileActivityClass, "setProfileInterface", [this](const ValueList& args) {
      listener_ = platform::JavaObject::From(args.at(0)).className;
      return Value();
    });
    JavaClass::Install(
        SDKFileServer::kProfileActivityClass, "FetchProfile", [this, code, message, bytes](const ValueList& args) {
          config_ = args.at(1).As<std::string>();
          // The thread gets copies of everything it uses and never touches the fixture. Assigning
          // over a jthread that is still running stops and joins the old one first.
          answering_ = std::jthread([listener = listener_, code, message, bytes] {
            platform::JavaObject buffer{"bytes", {}};
            buffer.Set("Buffer", Value(bytes));
            JavaClass::CallStatic(listener, "LocalImageCallBack", {Value(code), Value(message), buffer.ToValue()});
          });
          return Value();
        });
  }
  // Hides the Into(Answer&) of the base class, so inside these tests Into() always means the
  // profile callback. It captures the fixture, which must outlive any report.
  SDKFileServer::GetProfileUploadCallBack Into() {
    return [this](SDKFileProfileStatus status, const std::string& message, const std::string& data) {
      reports_.push_back({status, message, data});
    };
  }
  // Fields not set here keep their defaults; the upload test sees one of them as "compressType":1
  // in the JSON handed to the activity.
  static ProfileUpload::UserProfileConfig Config(ProfileUpload::FileUploadType upload) {
    ProfileUpload::ProfileFileConfig file;
    file.uploadType = upload;
    file.mime = "image/png";
    return {FileCheckType::WeakCheck, kMainActivity, file};
  }
  // The thread calls through JavaClass, so it is joined before the base class takes its setup
  // down. The member's own destructor would join too, but only after that.
  void TearDown() override {
    if (answering_.joinable()) answering_.join();
    FileServerTest::TearDown();
  }

  std::string listener_;
  std::string config_;
  std::jthread answering_;
  std::vector<Report> reports_;
};

TEST_F(ProfileFlowTest, APickedPhotoIsReportedLocallyThenUploaded) {
  SignedIn();
  const platform::Bytes image = Png(4, 4, {10, 200, 10, 255});
  // The string is built from a pair of iterators, so zero bytes inside the PNG are kept.
  ScriptActivity(1, "picked", std::string(image.begin(), image.end()));
  SDKFileServer::SharedManager().GetUserProfile(Config(ProfileUpload::FileUploadType::Upload), Into());
  // Read without pumping: FetchProfile runs inside GetUserProfile, and only the activity's answer
  // comes later.
  EXPECT_EQ(config_, R"({"compressType":1,"uploadType":1,"mime":"image/png"})");
  ASSERT_TRUE(PumpUntil([&] { return reports_.size() >= 2; }));
  EXPECT_EQ(reports_[0].status, SDKFileProfileStatus::LOCAL_SUCCESS);
  EXPECT_EQ(reports_[0].message, R"({"success":"picked"})");
  // The activity handed over bytes and no path, so the local address is empty.
  EXPECT_EQ(reports_[0].data, R"({"local_uri":""})");
  EXPECT_EQ(reports_[1].status, SDKFileProfileStatus::UPLOAD_SUCCESS);
  EXPECT_EQ(reports_[1].message, R"({"success":"Request success"})");
  const auto result = nlohmann::json::parse(reports_[1].data);
  EXPECT_EQ(result["size"], image.size());

  Answer downloaded;
  SDKFileServer::DownloadFile(result["url"], Bytes(downloaded));
  Wait(downloaded);
  EXPECT_EQ(downloaded.bytes.value(), image);
}

TEST_F(ProfileFlowTest, APhotoPickedOnTheIPhoneIsUploadedFromItsLocalFile) {
  SignedIn();
  const platform::Bytes image = Png(3, 5, {1, 2, 3, 255});
  const auto file = DataFolder() / "picked.png";
  ASSERT_TRUE(platform::WriteFileAtomic(file, image));
  ScriptActivity(2, "unused", "");
  // Run for its side effect: it leaves the upload configuration and the callback in the shared
  // manager. IOS_Native_Callback takes neither and reports through what was stored here.
  SDKFileServer::SharedManager().GetUserProfile(Config(ProfileUpload::FileUploadType::Upload), Into());
  ASSERT_TRUE(PumpUntil([&] { return !reports_.empty(); }));  // the scripted activity's cancel
  // Drops the cancel report so that the indexes below count from the native callback.
  reports_.clear();
  const std::string message = nlohmann::json{{"image_uri", file.string()}}.dump();
  SDKFileServer::IOS_Native_Callback(1, message, "");
  ASSERT_TRUE(PumpUntil([&] { return reports_.size() >= 2; }));
  EXPECT_EQ(reports_[0].status, SDKFileProfileStatus::LOCAL_SUCCESS);
  EXPECT_EQ(reports_[0].data, (nlohmann::json{{"local_uri", file.string()}}.dump()));
  ASSERT_EQ(reports_[1].status, SDKFileProfileStatus::UPLOAD_SUCCESS) << reports_[1].message;
  EXPECT_EQ(nlohmann::json::parse(reports_[1].data)["size"], image.size());

  reports_.clear();
  // A path that cannot be read still gives two reports, and the failure appears in the second, at
  // the upload stage.
  SDKFileServer::IOS_Native_Callback(1, R"({"image_uri":"/no/such/photo.png"})", "");
  ASSERT_TRUE(PumpUntil([&] { return reports_.size() >= 2; }));
  EXPECT_EQ(reports_[1].status, SDKFileProfileStatus::UPLOAD_ERROR);
}

TEST_F(ProfileFlowTest, CancelAndLocalOnlyFlowsReportOneStage) {
  StartServices({});
  struct Case {
    int code;
    const char* message;
    ProfileUpload::FileUploadType upload;
    SDKFileProfileStatus status;
    const char* reported;
  };
  // Code 1 means picked, 2 cancelled and 3 failed. Plain text is wrapped under a key for its
  // status, so "backed out" becomes {"cancel":"backed out"}, while a message that is already a
  // JSON object, like {"why":"x"}, passes through unchanged.
  const Case cases[] = {
      {2, "backed out", ProfileUpload::FileUploadType::Upload, SDKFileProfileStatus::CANCEL,
       R"({"cancel":"backed out"})"},
      {2, R"({"why":"x"})", ProfileUpload::FileUploadType::Upload, SDKFileProfileStatus::CANCEL, R"({"why":"x"})"},
      {3, "no camera", ProfileUpload::FileUploadType::Upload, SDKFileProfileStatus::ERROR, R"({"err":"no camera"})"},
      {1, "picked", ProfileUpload::FileUploadType::NoUpload, SDKFileProfileStatus::LOCAL_SUCCESS,
       R"({"success":"picked"})"},
  };
  for (const auto& c : cases) {
    // The previous case's thread is finished before its reports are cleared and the activity is
    // scripted again.
    if (answering_.joinable()) answering_.join();
    reports_.clear();
    ScriptActivity(c.code, c.message, "bytes");
    SDKFileServer::SharedManager().GetUserProfile(Config(c.upload), Into());
    ASSERT_TRUE(PumpUntil([&] { return !reports_.empty(); }));
    // Leaves time for an unwanted second stage to show up before the count is checked.
    PumpFor(std::chrono::milliseconds(50));
    ASSERT_EQ(reports_.size(), 1u) << c.message;
    EXPECT_EQ(reports_[0].status, c.status);
    EXPECT_EQ(reports_[0].message, c.reported);
    EXPECT_EQ(Http2::PendingCount(), 0u);
  }
}

TEST_F(ProfileFlowTest, ConfigurationFaultsAreReportedAsErrors) {
  auto& server = SDKFileServer::SharedManager();
  server.GetUserProfile(std::nullopt, {});  // no callback: nothing starts, nothing is reported
  server.GetUserProfile(std::nullopt, Into());
  server.GetUserProfile(ProfileUpload::UserProfileConfig{FileCheckType::NoCheck, kMainActivity, std::nullopt}, Into());
  server.GetUserProfile(
      ProfileUpload::UserProfileConfig{FileCheckType::NoCheck, "", ProfileUpload::ProfileFileConfig{}}, Into());
  // ScriptActivity is not called in this test, so a complete configuration gets as far as the
  // activity lookup and fails there.
  server.GetUserProfile(Config(ProfileUpload::FileUploadType::Upload), Into());  // the activity class is missing
  std::vector<std::string> messages;
  // There is no pumping before this loop, so the faults must be reported inside the calls. Five
  // calls give four messages, in call order, since the first had no callback.
  for (const auto& report : reports_) {
    EXPECT_EQ(report.status, SDKFileProfileStatus::ERROR);
    messages.push_back(report.message);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{
                          R"({"err":"userProfileConfig is null"})", R"({"err":"userProfileConfig.FileConfig is null"})",
                          R"({"err":"android must has MainActivityFullName"})",
                          R"({"err":"Main Activity not found at com.korvex.moorfell.MainActivity"})"}));
}

TEST_F(ProfileFlowTest, UploadAnswersOtherThan200AreUploadErrors) {
  auto& server = SDKFileServer::SharedManager();
  // Stores the callback that OnProfileUploaded reports to. The missing configuration also causes
  // one error report, which is cleared next.
  server.GetUserProfile(std::nullopt, Into());
  reports_.clear();
  // The request itself succeeded, but the code in the body is not 200, so the body's message
  // becomes the error.
  server.OnProfileUploaded(true, "Request success", R"({"code":413,"message":"too large"})");
  server.OnProfileUploaded(true, "Request success", "not json");
  server.OnProfileUploaded(false, "timed out", std::nullopt);
  ASSERT_EQ(reports_.size(), 3u);
  EXPECT_EQ(reports_[0].message, R"({"err":"too large"})");
  // rfind with position 0 tests for a prefix; the rest of the text is the JSON library's own
  // wording and is not compared.
  EXPECT_EQ(reports_[1].message.rfind(R"({"err":"parse error )", 0), 0u) << reports_[1].message;
  EXPECT_EQ(reports_[2].message, R"({"err":"timed out"})");
  for (const auto& report : reports_) EXPECT_EQ(report.status, SDKFileProfileStatus::UPLOAD_ERROR);
}

}  // namespace
}  // namespace VSP
