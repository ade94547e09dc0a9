// SDKFileServer uploads images and files to the maker's file service ("fileserver" of the locator) and downloads
// files by URL, and runs the profile-photo flow: the phone's profile activity lets the player pick a photo, its bytes
// come back through a listener, are uploaded as a permanent profile file, and each stage reaches the caller as a
// status, a message and a data text. Authorised uploads carry the character token. Every operation answers through
// its callback exactly once, failures to start included. Main thread; the profile activity answers on a thread of
// its own and the listener hands over to the main thread through ThreadManager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/binary_io.h"
#include "platform/reflect/value.h"

namespace VSP {

enum class FileCheckType : std::int32_t { NoCheck = 0, WeakCheck = 1, StrongCheck = 2 };
enum class SDKFileProfileStatus : std::int32_t {
  LOCAL_SUCCESS = 1,
  CANCEL = 2,
  ERROR = 3,
  ERROR_COMPRESS = 4,
  UPLOAD_SUCCESS = 5,
  UPLOAD_ERROR = 6
};
// The check type's member name, as the service takes it.
std::string ToString(FileCheckType type);

namespace ProfileUpload {

enum class CompressType : std::int32_t { NoCompress = 0, Compress = 1 };
enum class FileUploadType : std::int32_t { NoUpload = 0, Upload = 1 };

struct ProfileFileConfig {
  CompressType compressType = CompressType::Compress;
  FileUploadType uploadType = FileUploadType::Upload;
  std::string mime = "image/jpeg";

  // {"compressType":1,"uploadType":1,"mime":"image/jpeg"}
  std::string ToJson() const;
};

class UserProfileConfig {
 public:
  UserProfileConfig(FileCheckType checkType, std::string androidMainActivityFullName,
                    std::optional<ProfileFileConfig> fileConfig)
      : checkType_(checkType),
        androidMainActivityFullName_(std::move(androidMainActivityFullName)),
        fileConfig_(std::move(fileConfig)) {}

  FileCheckType CheckType() const { return checkType_; }
  // The Java class of the app's main activity, whose static field "currentActivity" is the activity.
  const std::string& AndroidMainActivityFullName() const { return androidMainActivityFullName_; }
  const std::optional<ProfileFileConfig>& FileConfig() const { return fileConfig_; }

 private:
  FileCheckType checkType_ = FileCheckType::NoCheck;
  std::string androidMainActivityFullName_;
  std::optional<ProfileFileConfig> fileConfig_;
};

}  // namespace ProfileUpload

// The listener handed to the phone's profile activity: a Java class of its own, installed while the listener
// lives, with the one method "LocalImageCallBack" (code, message, an object whose field "Buffer" holds the bytes).
class VSPAndroidProfileListener {
 public:
  static constexpr const char* kInterface = "com.kvx.vsp.sdkfileserver.profile.GetProfileInterface";

  VSPAndroidProfileListener();
  ~VSPAndroidProfileListener();
  VSPAndroidProfileListener(const VSPAndroidProfileListener&) = delete;
  VSPAndroidProfileListener& operator=(const VSPAndroidProfileListener&) = delete;

  // The Java object that stands for the listener.
  platform::Value JavaObject() const;
  // Any thread: queues the caller-facing result for the main thread; never raises.
  static void LocalImageCallBack(std::int32_t code, const std::string& msg, const platform::Value& bytesObj);

 private:
  std::string className_;
};

class SDKFileServer {
 public:
  static constexpr const char* kServiceName = "fileserver";
  static constexpr std::size_t kMaxImageBytes = 1048576;  // an image must be smaller
  static constexpr double kTimeoutSeconds = 60;
  static constexpr const char* kAlbumClass = "com.kvx.kvxalbum.KVXAlbum";
  static constexpr const char* kProfileActivityClass = "com.kvx.vsp.sdkfileserver.profile.KVXProfileActivity";

  using UploadImageCallBack =
      std::function<void(bool success, const std::string& message, const std::optional<std::string>& content)>;
  using DownloadCallBack =
      std::function<void(bool success, const std::string& message, const std::optional<platform::Bytes>& data)>;
  using V3UploadCallBack =
      std::function<void(bool success, const std::string& message, const std::optional<std::string>& data)>;
  using V3UploadProgress = std::function<void(std::int64_t uploaded, std::int64_t length)>;
  using V3DownloadProgress = V3UploadProgress;
  using ProfileUploadProgress = V3UploadProgress;
  using GetProfileUploadCallBack =
      std::function<void(SDKFileProfileStatus status, const std::string& message, const std::string& data)>;
  using GetImageCallback = std::function<void(const std::string& image)>;
  using IOSFileserverCallback =
      std::function<void(std::int32_t code, const std::string& message, const std::string& data)>;

  static SDKFileServer& SharedManager();

  // A Base64 image of fewer than 1048576 bytes, posted as {"content": base64}; the arguments go URL-encoded into
  // the query.
  static void UploadImage(const std::string& imageBase64String, FileCheckType checkType, const std::string& env,
                          const std::string& dataMime, const std::string& mfileName, UploadImageCallBack callBack,
                          const std::string& dirPrefix = {});
  // Authorised uploads of raw bytes to "/upload/new"; (true, "Request success", answer text) on success. The
  // progress callbacks, `fileName` and `env` are accepted and not used.
  static void UploadFile(const platform::Bytes& file, V3UploadCallBack callBack, const std::string& fileName,
                         V3UploadProgress progress = {}, const std::string& dataMime = "application/octet-stream",
                         const std::string& env = "gold", FileCheckType checkType = FileCheckType::NoCheck,
                         const std::optional<std::string>& dirPrefix = std::nullopt);
  static void UploadFile(const platform::Bytes& file, V3UploadCallBack callBack, V3UploadProgress progress = {},
                         const std::string& dataMime = "image/png", const std::string& env = "gold",
                         FileCheckType checkType = FileCheckType::NoCheck,
                         const std::optional<std::string>& dirPrefix = std::nullopt);
  // Authorised upload of a permanent profile file to "/upload/permanent".
  static void UploadProfile(const platform::Bytes& file, V3UploadCallBack callBack, V3UploadProgress progress = {},
                            const std::optional<std::string>& DataMime = "image/jpeg",
                            FileCheckType CheckType = FileCheckType::NoCheck);
  static void DownloadImage(const std::string& url, DownloadCallBack callBack);
  static void DownloadFile(const std::string& url, DownloadCallBack callBack, V3DownloadProgress progress = {});

  // The phone's album picker answers the named scene object's method.
  void OriginAndroidAlbum(const std::string& objectName, const std::string& methodName);
  void OriginAndroidAlbumWithoutCompress(const std::string& objectName, const std::string& methodName);
  void OriginImageSelectView(GetImageCallback callback);

  // Starts the profile-photo flow; a new flow replaces the callbacks and configuration of the one before.
  void GetUserProfile(std::optional<ProfileUpload::UserProfileConfig> config, GetProfileUploadCallBack callBack,
                      ProfileUploadProgress progress = {});
  // Uploads the file at a local path as the profile of the running flow.
  static void SendImage2Server(const std::string& uri);
  // The answer of the iPhone's photo picker (any thread): `message` is a JSON object; code 1 is a picked photo at
  // its "image_uri", which is then uploaded, 2 a cancel, anything else an error. Results reach the main thread.
  static void IOS_Native_Callback(std::int32_t code, const std::string& message, const std::string& data);
  // The iPhone's flow is started by the picker itself; nothing to do here.
  void GetIOSProfile() {}

  void CallBackUserProfileError(const std::string& message);
  void CallBackUserProfileCancel(const std::string& message);
  void CallBackUserProfileLocalSuccess(const std::string& successInfo, const std::string& localURI);
  void CallBackUserProfileUploadError(const std::string& message);
  void CallBackUserProfileUploadSuccess(const std::string& successInfo, const std::string& data);
  void CallBackProfileUploadProgress(std::int64_t uploaded, std::int64_t length);

  const std::optional<ProfileUpload::UserProfileConfig>& UserProfileConfig() const { return userProfileConfig_; }
  const ProfileUpload::ProfileFileConfig& Config() const { return config_; }
  // Handles the answer of the flow's upload (step by step as the caller sees it).
  void OnProfileUploaded(bool success, const std::string& message, const std::optional<std::string>& answer);

 private:
  GetImageCallback getImageCallback_;
  std::optional<ProfileUpload::UserProfileConfig> userProfileConfig_;
  ProfileUpload::ProfileFileConfig config_;
  GetProfileUploadCallBack profileUploadCallBack_;
  ProfileUploadProgress profileUploadProgress_;
  std::unique_ptr<VSPAndroidProfileListener> androidProfileListener_;
  std::optional<platform::Value> mainActivity_;
};

}  // namespace VSP
