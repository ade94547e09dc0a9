// The build report of the service SDKs: each SDK package (and the game) keeps its book (name, version, build time)
// here with KeepSDK, and the game posts one report of every package's version with the app's identity to the
// maker's build-report endpoint, the same HTTPS address in every environment. Instance is safe to read from any
// thread; the books and the post belong to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ordered_map.h"
#include "platform/scene/scene_object.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

struct BuildConfigBook {
  std::string name;
  std::string nameSpace;  // set apart from the constructor
  std::string versionName;
  std::int32_t versionCode = 0;
  std::int64_t buildTime = 0;

  BuildConfigBook(std::string name, std::string versionName, std::int32_t versionCode, std::int64_t buildTime)
      : name(std::move(name)), versionName(std::move(versionName)), versionCode(versionCode), buildTime(buildTime) {}
  const std::string& NameSpace() const { return nameSpace; }
  void SetNameSpace(std::string value) { nameSpace = std::move(value); }
};

struct BuildConfigSDKInfo {
  struct EachSDK {
    std::string name;
    std::string version;
    EachSDK(std::string name, std::string version) : name(std::move(name)), version(std::move(version)) {}
  };

  std::string bundle_id;
  std::string env;
  std::string client_version;
  std::string udid;
  std::string device_id;
  std::optional<std::vector<EachSDK>> sdk;  // unset in a report made without books

  // The report as the body of the post: one object with the keys in the order above; an unset "sdk" is written as an
  // empty list.
  std::string ToJson() const;
};

struct PostBuildConfig {
  std::string BundleID;
  std::string ClientVersion;
  std::string Udid;
  std::string DeviceID;
};

class BuildConfigWarder {
 public:
  static constexpr const char* kReportPath = "/beta/sdk";
  using PostBuildConfigCallBack =
      std::function<void(bool success, const std::string& message, const std::optional<std::string>& content,
                         const std::optional<BuildConfigSDKInfo>& postBuildConfig)>;
  using Books = platform::OrderedMap<std::string, BuildConfigBook>;

  static BuildConfigWarder& Instance();

  // Ignored for an empty name or no book; the first book kept under a name stays.
  void KeepSDK(const std::string& name, const std::optional<BuildConfigBook>& buildConfigBook);
  // Absent until the first book.
  const std::optional<Books>& SDKBooks() const { return _sdkBooks; }
  const std::optional<std::string>& PostSDKResult() const { return _postSDKResult; }
  // A report listing every book's version name, in the order kept; its other fields are left empty.
  BuildConfigSDKInfo MatchSDKEachBooks() const;
  // MatchSDKEachBooks, or an empty report when there is no book.
  BuildConfigSDKInfo PayOut() const;
  // Posts the report of the books to "https://" + the build-report host + kReportPath. Refused without input or
  // books (nothing is sent); the callback then hears the endpoint's answer text unread, with the report.
  void PostSDKBuild(const std::optional<PostBuildConfig>& postBuildConfig, PostBuildConfigCallBack callBack);

 private:
  std::optional<Books> _sdkBooks;
  std::optional<BuildConfigSDKInfo> _postSDKReq;
  std::optional<std::string> _postSDKResult;
};

// A sample of V3SDKManager's use: when its object starts it registers for RefreshMail and fires it, registers four
// notification listeners, removes the third again with a new callback of the same method, and pushes a Level1
// notification; each callback writes its line to the log.
class SDKMgrExample : public platform::Behaviour {
  HRX_OBJECT(SDKMgrExample, platform::Behaviour, "VSP::SDKMgrExample")

 public:
  static void Describe(platform::Type<SDKMgrExample>&) {}

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void Test1(V3NotificationType type, const std::any& obj);
  void Test2(V3NotificationType type, const std::any& obj);
  void Test3(V3NotificationType type, const std::any& obj);
  void Test4(V3NotificationType type, const std::any& obj);
};

}  // namespace VSP
