// The phone's album picker and profile-photo activity. Both take the first image (by file name) of the photo folder
// of the settings, as a player who picks the newest photo would; an empty or missing folder is a player who backs
// out. The album answers the named scene object's described method with the image's path on the main thread; the
// profile activity answers its listener with the image's bytes on a thread of its own, which the run joins at its
// end. The image is handed over as it is stored (this host does not re-encode it).
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "app/phone_classes/phone_classes.h"
#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"
#include "sdk/core/sdk_core.h"
#include "sdk/services/sdk_file_server.h"

namespace hrx::app {

namespace fs = std::filesystem;
using platform::JavaClass;
using platform::JavaObject;
using platform::Value;
using platform::ValueList;

namespace {

constexpr std::int32_t kPicked = 1;
constexpr std::int32_t kCancelled = 2;
constexpr std::int32_t kFailed = 3;

struct ProfileState {
  std::mutex mutex;
  std::string listenerClass;
  std::vector<std::jthread> answers;  // joined when the run ends
};

platform::RunLocal<ProfileState> g_profile;

std::optional<fs::path> FirstImage(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::vector<fs::path> images;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (entry.is_regular_file(error) && (extension == ".png" || extension == ".jpg" || extension == ".jpeg")) {
      images.push_back(entry.path());
    }
  }
  if (images.empty()) return std::nullopt;
  return *std::min_element(images.begin(), images.end());
}

// Calls `methodName` of every component of the named object whose type describes it.
void AnswerObject(const std::string& objectName, const std::string& methodName, const std::string& text) {
  platform::SceneObject* object = platform::SceneObject::Find(objectName);
  if (object == nullptr) {
    platform::Console::Warning("album: no object " + objectName + " to answer");
    return;
  }
  const Value argument(text);
  bool answered = false;
  for (const auto& component : object->Components()) {
    const platform::MethodInfo* method = component->GetType().FindMethod(methodName);
    if (method == nullptr) continue;
    method->invoke(component.get(), std::span<const Value>(&argument, 1));
    answered = true;
  }
  if (!answered) platform::Console::Warning("album: " + objectName + " has no method " + methodName);
}

void InstallAlbum(const fs::path& photos) {
  for (const char* method : {"OpenAlbum", "OpenAlbumWithoutCompress"}) {
    JavaClass::Install(VSP::SDKFileServer::kAlbumClass, method, [photos](const ValueList& args) {
      const std::string objectName = args.at(0).As<std::string>();
      const std::string methodName = args.at(1).As<std::string>();
      const auto image = FirstImage(photos);
      // The picker answers once the player has chosen: on the main thread, at the SDKs' next drain.
      VSP::ThreadManager::RunInMainThread([objectName, methodName, image] {
        AnswerObject(objectName, methodName, image ? image->string() : std::string());
      });
      return Value();
    });
  }
}

void Answer(const std::string& listenerClass, std::int32_t code, const std::string& message, Value bytes) {
  try {
    JavaClass::CallStatic(listenerClass, "LocalImageCallBack", {Value(code), Value(message), std::move(bytes)});
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("profile activity: the listener is gone: ") + e.what());
  }
}

void PickPhoto(const std::string& listenerClass, const fs::path& photos) {
  const auto image = FirstImage(photos);
  if (!image) {
    Answer(listenerClass, kCancelled, "no photo was chosen", Value());
    return;
  }
  const auto bytes = platform::ReadFileBytes(*image);
  if (!bytes) {
    Answer(listenerClass, kFailed, "the photo cannot be read: " + image->filename().string(), Value());
    return;
  }
  JavaObject buffer{"com.kvx.vsp.sdkfileserver.profile.ProfileBytes", {}};
  buffer.Set("Buffer", Value(std::string(bytes->begin(), bytes->end())));
  Answer(listenerClass, kPicked, image->filename().string(), buffer.ToValue());
}

void InstallProfileActivity(const fs::path& photos) {
  const char* activity = VSP::SDKFileServer::kProfileActivityClass;
  JavaClass::Install(activity, "setProfileInterface", [](const ValueList& args) {
    VSP::ThreadManager::EnsureQueue();  // before the state, so the answering threads end before the queue goes
    const std::string listener = JavaObject::From(args.at(0)).className;
    auto& state = *g_profile;
    std::lock_guard lock(state.mutex);
    state.listenerClass = listener;
    return Value();
  });
  JavaClass::Install(activity, "FetchProfile", [photos](const ValueList& args) {
    VSP::ThreadManager::EnsureQueue();
    const auto config = nlohmann::json::parse(args.at(1).As<std::string>(), nullptr, false);
    if (!config.is_object())
      throw platform::JavaException("java.lang.IllegalArgumentException: the configuration is no JSON object");
    auto& state = *g_profile;
    std::lock_guard lock(state.mutex);
    if (state.listenerClass.empty())
      throw platform::JavaException("java.lang.IllegalStateException: no profile interface");
    state.answers.emplace_back([listener = state.listenerClass, photos] { PickPhoto(listener, photos); });
    return Value();
  });
}

}  // namespace

void detail::InstallProfileClasses(const PhoneClassSettings& settings) {
  InstallAlbum(settings.photoFolder);
  InstallProfileActivity(settings.photoFolder);
}

}  // namespace hrx::app
