/*
 * Uploads and downloads files over HTTP and runs the profile-photo flow between native code, the
 * file service and the game. The file uploads share AuthorisedUpload, which needs a character
 * token; UploadImage sends Base64 text in JSON instead. GetUserProfile stores the callback and
 * configuration, then starts the native picker. The picker's answer returns through
 * VSPAndroidProfileListener or IOS_Native_Callback, moves to the main thread, is reported as a
 * local result and may start an upload, whose answer OnProfileUploaded turns into the final
 * status.
 */
#include "sdk/services/sdk_file_server.h"

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "platform/core/encoding.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

namespace {

using UnorderedJson = nlohmann::json;
using platform::JavaClass;

platform::RunLocal<SDKFileServer> g_fileServer;
// Gives each listener its own Java class name. A new listener is installed before the old one is
// destroyed, so with a shared name the old one's Uninstall would hit the new class.
std::atomic<std::uint64_t> g_nextListener{1};

// Builds a one-key object through the JSON library so that quotes and control characters in the
// value are escaped; invalid UTF-8 is replaced instead of throwing.
std::string JsonText(const char* key, const std::string& value) {
  return UnorderedJson{{key, value}}.dump(-1, ' ', false, UnorderedJson::error_handler_t::replace);
}

// A message that is a JSON object already goes as it is.
std::string Wrapped(const char* key, const std::string& message) {
  // Only the first character is tested and nothing is parsed. With the key "err", the text timeout
  // becomes {"err":"timeout"}, an empty text becomes {"err":""}, and {"code":5} passes unchanged.
  return !message.empty() && message.front() == '{' ? message : JsonText(key, message);
}

// The first parameter gets "?" and later ones "&", so callers can add optional parameters in any
// combination. Only the value is encoded; the key must already be fit for a URL.
std::string WithQuery(std::string url, const std::string& key, const std::string& value) {
  url += url.find('?') == std::string::npos ? "?" : "&";
  return url + key + "=" + UrlEncode(value);
}

// What differs between the upload methods: the path, the log prefix for a request that failed, and
// the log prefix for an exception thrown while starting one.
struct UploadRoad {
  const char* path;
  const char* errorLine;
  const char* startLine;
};

constexpr UploadRoad kUploadFile1{"/upload/new", "[SDKFileServer UploadFile1 Error] ",
                                  "[SDKFileServer UploadFile1 Expection]: "};
constexpr UploadRoad kUploadFile2{"/upload/new", "[SDKFileServer UploadFile2 Error] ",
                                  "[SDKFileServer UploadFile2 Expection]: "};
constexpr UploadRoad kUploadProfile{
    "/upload/permanent", "[SDKFileServer UploadProfile Error]: ", "[SDKFileServer UploadProfile Expection]: "};

// The check type, the directory prefix and the file type travel in the query: the body is the file itself.
void AuthorisedUpload(const UploadRoad& road, const platform::Bytes& file,
                      const SDKFileServer::V3UploadCallBack& callBack, const std::string& mime, FileCheckType checkType,
                      const std::optional<std::string>& dirPrefix, bool profile) {
  auto& manager = V3SDKManager::Manager();
  std::string url = Names::SharedInstance().GetServerUrl(SDKFileServer::kServiceName) + road.path;
  // Without app info the parameter is left out, and check_type becomes the first one, with the
  // "?".
  if (manager.appInfo()) url = WithQuery(url, "client_id", manager.appInfo()->GameId + ":" + manager.appInfo()->GameId);
  const std::string token = manager.CharacterToken();
  // Checked before any request is made; the callback hears the refusal before this function
  // returns.
  if (token.empty()) {
    if (callBack) callBack(false, "character JWTToken error!", std::nullopt);
    return;
  }
  url = WithQuery(url, "check_type", ToString(checkType));
  if (dirPrefix && !dirPrefix->empty()) url = WithQuery(url, "dir_prefix", *dirPrefix);
  if (profile) url = WithQuery(url, "file_type", "1");
  platform::WebRequestOptions options;
  options.method = "POST";
  options.timeoutSeconds = SDKFileServer::kTimeoutSeconds;
  // The request gets its own copy of the bytes, so the caller's buffer need not outlive this call.
  options.body.assign(file.begin(), file.end());
  options.headers.emplace_back("Content-Type", mime);
  options.headers.emplace_back(SDKCore::JWTTokenKey, SDKCore::CreateJWTToken(token));
  try {
    // Copies the errorLine pointer, which points to a string literal, and the callback, because
    // the completion may run after this function's references have ended.
    Http2::Send(url, std::move(options), [callBack, errorLine = road.errorLine](platform::WebRequest& request) {
      if (request.Succeeded()) {
        if (callBack) callBack(true, "Request success", request.Text());
        return;
      }
      const std::string error = request.ErrorText();
      platform::Console::Error(errorLine + error);
      // A failure carries no answer text, only the error as its message; nullopt tells it apart
      // from a success with an empty body.
      if (callBack) callBack(false, error, std::nullopt);
    });
  } catch (const std::exception& e) {
    platform::Console::Error(road.startLine + std::string(e.what()));
    if (callBack) callBack(false, e.what(), std::nullopt);
  }
}

// Marks the answer as given before the caller's callback runs, so that a failure raised by that callback itself is
// logged and not answered a second time.
template <typename Callback>
Callback AnswerOnce(Callback callBack, const std::shared_ptr<bool>& answered) {
  // An empty callback is returned unwrapped; a wrapper around it would count as set and defeat the
  // callers' null checks.
  if (!callBack) return callBack;
  return [callBack = std::move(callBack), answered](bool ok, const std::string& message, const auto& data) {
    *answered = true;
    callBack(ok, message, data);
  };
}

}  // namespace

std::string ToString(FileCheckType type) {
  switch (type) {
    case FileCheckType::WeakCheck:
      return "WeakCheck";
    case FileCheckType::StrongCheck:
      return "StrongCheck";
    // Any value other than the two above is sent as NoCheck.
    default:
      return "NoCheck";
  }
}

// The enums travel as their numbers, so renumbering an enumerator changes what the native side
// receives.
std::string ProfileUpload::ProfileFileConfig::ToJson() const {
  nlohmann::ordered_json json;
  json["compressType"] = static_cast<std::int32_t>(compressType);
  json["uploadType"] = static_cast<std::int32_t>(uploadType);
  json["mime"] = mime;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

SDKFileServer& SDKFileServer::SharedManager() { return *g_fileServer; }

// ---- uploads and downloads ----

void SDKFileServer::UploadImage(const std::string& imageBase64String, FileCheckType checkType, const std::string& env,
                                const std::string& dataMime, const std::string& mfileName, UploadImageCallBack callBack,
                                const std::string& dirPrefix) {
  // Shared between this method and the wrapped callback, since the answer can come after the
  // method has returned.
  const auto answered = std::make_shared<bool>(false);
  callBack = AnswerOnce(std::move(callBack), answered);
  try {
    const auto image = platform::DecodeBase64(imageBase64String);
    // Caught below, so bad Base64 is logged and answered like any other failure.
    if (!image) throw platform::FormatError("the image is not Base64 text");
    // The limit applies to the decoded bytes, not to the longer Base64 text, and an image of
    // exactly kMaxImageBytes is refused.
    if (image->size() >= kMaxImageBytes) {
      if (callBack) callBack(false, "图片大于1M,请上传小于1M 的图片", std::nullopt);
      return;
    }
    const std::string url =
        Names::SharedInstance().GetServerUrl(kServiceName) + "/upload" +
        platform::Format("?access_token={0}&check_type={1}&env={2}&data_mime={3}&file_name={4}&dir_prefix={5}", "",
                         ToString(checkType), UrlEncode(env), UrlEncode(dataMime), UrlEncode(mfileName),
                         UrlEncode(dirPrefix));
    // The body carries the caller's original text; the decoded image served only for the checks
    // above.
    const std::string body = JsonText("content", imageBase64String);
    Http2::Post(url, body, callBack, Http2::Headers{{"Content-Type", "application/x-www-form-urlencoded"}});
  } catch (const std::exception& e) {
    platform::Console::Error(platform::Format("SDKFS...UploadImage ex:{0}", e.what()));
    // With an answer already given, the exception came after or out of the callback, and it is
    // only logged.
    if (callBack && !*answered) callBack(false, e.what(), std::nullopt);
  }
}

void SDKFileServer::UploadFile(const platform::Bytes& file, V3UploadCallBack callBack, const std::string&,
                               V3UploadProgress, const std::string& dataMime, const std::string&,
                               FileCheckType checkType, const std::optional<std::string>& dirPrefix) {
  // An empty MIME type falls back to a general binary type here, and to image/png in the other
  // overload.
  AuthorisedUpload(kUploadFile1, file, callBack, dataMime.empty() ? "application/octet-stream" : dataMime, checkType,
                   dirPrefix, false);
}

void SDKFileServer::UploadFile(const platform::Bytes& file, V3UploadCallBack callBack, V3UploadProgress,
                               const std::string& dataMime, const std::string&, FileCheckType checkType,
                               const std::optional<std::string>& dirPrefix) {
  AuthorisedUpload(kUploadFile2, file, callBack, dataMime.empty() ? "image/png" : dataMime, checkType, dirPrefix,
                   false);
}

void SDKFileServer::UploadProfile(const platform::Bytes& file, V3UploadCallBack callBack, V3UploadProgress,
                                  const std::optional<std::string>& DataMime, FileCheckType CheckType) {
  // Passing true adds file_type=1 to the query; no directory prefix is sent on this road.
  AuthorisedUpload(kUploadProfile, file, callBack, DataMime && !DataMime->empty() ? *DataMime : "image/jpeg", CheckType,
                   std::nullopt, true);
}

void SDKFileServer::DownloadImage(const std::string& url, DownloadCallBack callBack) {
  const auto answered = std::make_shared<bool>(false);
  callBack = AnswerOnce(std::move(callBack), answered);
  try {
    Http2::GetWithDownloadData(url, callBack);
  } catch (const std::exception& e) {
    platform::Console::Error(platform::Format("SDKFS...DownloadImage ex:{0}", e.what()));
    if (callBack && !*answered) callBack(false, e.what(), std::nullopt);
  }
}

void SDKFileServer::DownloadFile(const std::string& url, DownloadCallBack callBack, V3DownloadProgress) {
  platform::WebRequestOptions options;
  options.timeoutSeconds = kTimeoutSeconds;
  try {
    Http2::Send(url, std::move(options), [callBack](platform::WebRequest& request) {
      if (request.Succeeded()) {
        // Success hands over the body as bytes, unlike the uploads, which answer with text.
        if (callBack) callBack(true, "success", request.TakeBody());
        return;
      }
      const std::string error = request.ErrorText();
      platform::Console::Error("[SDKFileServer DownloadFile Error]: " + error);
      if (callBack) callBack(false, error, std::nullopt);
    });
  } catch (const std::exception& e) {
    platform::Console::Error("[SDKFileServer DownloadFile Expection]: " + std::string(e.what()));
    if (callBack) callBack(false, e.what(), std::nullopt);
  }
}

// ---- album ----

void SDKFileServer::OriginAndroidAlbum(const std::string& objectName, const std::string& methodName) {
  // The two names are passed on unchanged; the variant below differs only in the Java method it
  // calls.
  JavaClass::CallStatic(kAlbumClass, "OpenAlbum", {platform::Value(objectName), platform::Value(methodName)});
}

void SDKFileServer::OriginAndroidAlbumWithoutCompress(const std::string& objectName, const std::string& methodName) {
  JavaClass::CallStatic(kAlbumClass, "OpenAlbumWithoutCompress",
                        {platform::Value(objectName), platform::Value(methodName)});
}

void SDKFileServer::OriginImageSelectView(GetImageCallback callback) {
  // An empty callback leaves the one set earlier in place.
  if (callback) getImageCallback_ = std::move(callback);
}

// ---- profile-photo flow ----

void SDKFileServer::GetUserProfile(std::optional<ProfileUpload::UserProfileConfig> config,
                                   GetProfileUploadCallBack callBack, ProfileUploadProgress progress) {
  // Returns before anything is stored, so a call without a callback does not disturb the callback
  // of an earlier flow.
  if (!callBack) return;
  // Stored before the checks because CallBackUserProfileError reports through this member.
  profileUploadCallBack_ = std::move(callBack);
  profileUploadProgress_ = std::move(progress);
  if (!config) {
    CallBackUserProfileError("userProfileConfig is null");
    return;
  }
  if (!config->FileConfig()) {
    CallBackUserProfileError("userProfileConfig.FileConfig is null");
    return;
  }
  // The configuration is kept because the upload reads its check type later, when the picker has
  // answered.
  userProfileConfig_ = std::move(config);
  const std::string& activityClass = userProfileConfig_->AndroidMainActivityFullName();
  if (activityClass.empty()) {
    CallBackUserProfileError("android must has MainActivityFullName");
    return;
  }
  // Looked up once and kept for later calls. A failed lookup leaves it unset, so the next call
  // tries again.
  if (!mainActivity_) {
    try {
      platform::Value activity = JavaClass::GetStatic(activityClass, "currentActivity");
      if (!activity.IsEmpty()) mainActivity_ = std::move(activity);
    } catch (const std::exception& e) {
      platform::Console::Error("SDKFileServer: the main activity cannot be read: " + std::string(e.what()));
    }
  }
  // Covers both an empty field and a lookup that threw; the exception's own text appears only in
  // the log.
  if (!mainActivity_) {
    CallBackUserProfileError("Main Activity not found at " + activityClass);
    return;
  }
  // FileConfig was checked above, so the dereference is valid. This copy supplies the MIME type
  // and the upload type once the picker answers.
  config_ = *userProfileConfig_->FileConfig();
  try {
    // The new listener is built first and the assignment then destroys the previous one, which
    // uninstalls its Java class.
    androidProfileListener_ = std::make_unique<VSPAndroidProfileListener>();
    // The listener is handed over before FetchProfile starts the picker, so that an answer finds
    // someone to receive it.
    JavaClass::CallStatic(kProfileActivityClass, "setProfileInterface", {androidProfileListener_->JavaObject()});
    JavaClass::CallStatic(kProfileActivityClass, "FetchProfile", {*mainActivity_, platform::Value(config_.ToJson())});
  } catch (const std::exception& e) {
    CallBackUserProfileError("call exception as:" + std::string(e.what()));
  }
}

void SDKFileServer::SendImage2Server(const std::string& uri) {
  auto& manager = SharedManager();
  const auto bytes = platform::ReadFileBytes(uri);
  // An unreadable file is reported as UPLOAD_ERROR, because the local step has already been
  // reported as a success.
  if (!bytes) {
    manager.CallBackUserProfileUploadError("the file cannot be read: " + uri);
    return;
  }
  const auto checkType = manager.userProfileConfig_ ? manager.userProfileConfig_->CheckType() : FileCheckType::NoCheck;
  UploadProfile(
      *bytes,
      [](bool success, const std::string& message, const std::optional<std::string>& answer) {
        SharedManager().OnProfileUploaded(success, message, answer);
      },
      {}, manager.config_.mime, checkType);
}

void SDKFileServer::IOS_Native_Callback(std::int32_t code, const std::string& message, const std::string&) {
  // The code and message are copied into the task, as the caller's string may be gone when it runs
  // on the main thread.
  ThreadManager::RunInMainThread([code, message] {
    auto& manager = SharedManager();
    // With exceptions off, invalid text gives a value that is no object, and uri ends up empty
    // instead of the task failing.
    const UnorderedJson json = UnorderedJson::parse(message, nullptr, false);
    const auto uri = json.is_object() && json.contains("image_uri") && json["image_uri"].is_string()
                         ? json["image_uri"].get<std::string>()
                         : std::string();
    // Code 1 is a picked image, 2 a cancel and any other an error. For 1 with
    // {"image_uri":"/p/a.jpg"}, the callback first hears LOCAL_SUCCESS with that path, and then
    // the upload of /p/a.jpg begins.
    if (code == 1) {
      manager.CallBackUserProfileLocalSuccess(message, uri);
      SendImage2Server(uri);
    } else if (code == 2) {
      manager.CallBackUserProfileCancel(message);
    } else {
      manager.CallBackUserProfileError(message);
    }
  });
}

// Success needs two things: the HTTP request succeeded and the body is an object whose code is the
// integer 200. A body such as {"code":403,"message":"denied"} gives UPLOAD_ERROR with
// {"err":"denied"}.
void SDKFileServer::OnProfileUploaded(bool success, const std::string& message,
                                      const std::optional<std::string>& answer) {
  if (!success) {
    CallBackUserProfileUploadError(message);
    return;
  }
  try {
    // A missing answer is parsed as empty text, which throws and is reported below as a parse
    // error.
    const UnorderedJson json = UnorderedJson::parse(answer.value_or(""));
    if (!json.is_object()) throw platform::FormatError("the answer is no object");
    const auto code = json.find("code");
    if (code != json.end() && code->is_number_integer() && code->get<std::int64_t>() == 200) {
      const auto result = json.find("result");
      // result is passed on as JSON text. An object such as {"url":"x"} starts with a brace and
      // stays as it is, while an absent result becomes {"upload":"null"}.
      CallBackUserProfileUploadSuccess(
          "Request success",
          result == json.end() ? "null" : result->dump(-1, ' ', false, UnorderedJson::error_handler_t::replace));
      return;
    }
    const auto text = json.find("message");
    CallBackUserProfileUploadError(text != json.end() && text->is_string() ? text->get<std::string>() : std::string());
  } catch (const std::exception& e) {
    CallBackUserProfileUploadError("parse error " + std::string(e.what()));
  }
}

void SDKFileServer::CallBackUserProfileError(const std::string& message) {
  if (profileUploadCallBack_) profileUploadCallBack_(SDKFileProfileStatus::ERROR, Wrapped("err", message), "");
}

void SDKFileServer::CallBackUserProfileCancel(const std::string& message) {
  if (profileUploadCallBack_) profileUploadCallBack_(SDKFileProfileStatus::CANCEL, Wrapped("cancel", message), "");
}

void SDKFileServer::CallBackUserProfileLocalSuccess(const std::string& successInfo, const std::string& localURI) {
  if (profileUploadCallBack_) {
    // Wraps without a test, unlike the error and cancel paths: a message that is already an object
    // becomes an escaped string under "success".
    profileUploadCallBack_(SDKFileProfileStatus::LOCAL_SUCCESS, JsonText("success", successInfo),
                           JsonText("local_uri", localURI));
  }
}

void SDKFileServer::CallBackUserProfileUploadError(const std::string& message) {
  if (profileUploadCallBack_) profileUploadCallBack_(SDKFileProfileStatus::UPLOAD_ERROR, Wrapped("err", message), "");
}

void SDKFileServer::CallBackUserProfileUploadSuccess(const std::string& successInfo, const std::string& data) {
  if (profileUploadCallBack_) {
    profileUploadCallBack_(SDKFileProfileStatus::UPLOAD_SUCCESS, JsonText("success", successInfo),
                           Wrapped("upload", data));
  }
}

void SDKFileServer::CallBackProfileUploadProgress(std::int64_t uploaded, std::int64_t length) {
  if (profileUploadProgress_) profileUploadProgress_(uploaded, length);
}

// ---- the listener ----

VSPAndroidProfileListener::VSPAndroidProfileListener()
    : className_(std::string(kInterface) + "$Proxy" + std::to_string(g_nextListener.fetch_add(1))) {
  // The handler captures nothing and calls a static method, so it does not depend on this
  // listener's lifetime.
  JavaClass::Install(className_, "LocalImageCallBack", [](const platform::ValueList& args) {
    const auto code = args.size() > 0 ? static_cast<std::int32_t>(args[0].As<std::int64_t>()) : 0;
    const std::string msg = args.size() > 1 && args[1].Is<std::string>() ? args[1].As<std::string>() : std::string();
    LocalImageCallBack(code, msg, args.size() > 2 ? args[2] : platform::Value());
    return platform::Value();
  });
}

VSPAndroidProfileListener::~VSPAndroidProfileListener() { JavaClass::Uninstall(className_); }

// Describes the listener to Java as an object of the installed class; className_ ties calls on it
// to the handler installed in the constructor.
platform::Value VSPAndroidProfileListener::JavaObject() const {
  platform::JavaObject object{className_, {}};
  object.Set("interface", platform::Value(kInterface));
  return object.ToValue();
}

void VSPAndroidProfileListener::LocalImageCallBack(std::int32_t code, const std::string& msg,
                                                   const platform::Value& bytesObj) {
  try {
    // Captures copies, since the arguments are references that belong to the native call.
    ThreadManager::RunInMainThread([code, msg, bytesObj] {
      auto& manager = SDKFileServer::SharedManager();
      if (code == 1) {
        // No local path is given here; the image itself arrives in bytesObj.
        manager.CallBackUserProfileLocalSuccess(msg, "");
      } else if (code == 2) {
        manager.CallBackUserProfileCancel(msg);
      } else {
        manager.CallBackUserProfileError(msg);
      }
      // A cancel, an error or a configuration without upload ends the flow here; for a picked
      // image, LOCAL_SUCCESS is then the last status.
      if (code != 1 || manager.Config().uploadType != ProfileUpload::FileUploadType::Upload) return;
      // The task may run after the outer try block has been left, so it needs a handler of its
      // own.
      try {
        const auto buffer = platform::JavaObject::From(bytesObj).Field("Buffer");
        const std::string bytes = buffer.Is<std::string>() ? buffer.As<std::string>() : std::string();
        // A Buffer that is empty or no string leaves nothing to send.
        if (bytes.empty()) return;
        const auto checkType =
            manager.UserProfileConfig() ? manager.UserProfileConfig()->CheckType() : FileCheckType::NoCheck;
        SDKFileServer::UploadProfile(
            platform::Bytes(bytes.begin(), bytes.end()),
            [](bool success, const std::string& message, const std::optional<std::string>& answer) {
              // From here the flow is the same as after SendImage2Server: OnProfileUploaded reads
              // the answer and reports the final status.
              SDKFileServer::SharedManager().OnProfileUploaded(success, message, answer);
            },
            {}, manager.Config().mime, checkType);
      } catch (const std::exception& e) {
        platform::Console::Error(platform::Format("SDKFS...LocalImageCallBack ex {0}", e.what()));
      }
    });
  } catch (const std::exception& e) {
    platform::Console::Error(platform::Format("SDKFS...LocalImageCallBack ex {0}", e.what()));
  }
}

}  // namespace VSP
