#include "framework/sdk/kv_device_id.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "framework/sdk/foundation.h"
#include "platform/android/device.h"
#include "platform/android/java_class.h"
#include "platform/core/console.h"
#include "platform/core/encoding.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/io/preferences.h"

namespace HRX {

namespace {

using platform::Preferences;

struct DeviceIdState {
  bool useAndroidID = true;
  bool canWriteStorage = false;  // nothing turns it on yet: the file copy waits for a storage permission
};

platform::RunLocal<DeviceIdState> g_deviceId;

std::string Pref(std::string_view key) { return Preferences::GetString(key); }

std::string WithoutLineEnds(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

// 32 lower-case hexadecimal digits from the system's random source.
std::string NewGuid() {
  std::random_device device;
  std::uint8_t bytes[16];
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  return platform::EncodeHex({bytes, sizeof bytes});
}

}  // namespace

bool KVDeviceId::mUseAndroidID() { return g_deviceId->useAndroidID; }

void KVDeviceId::Init(bool, bool useAndroidID) {
  g_deviceId->useAndroidID = useAndroidID;
  FoundationLogger::Log("KVDeviceId Init");
  VarifyAdvertisingID();
  VarifyGoogleAID();
  VarifyAndroidID();
  VarifyGUID();
}

std::string KVDeviceId::GetUDID() {
  const std::string adid = GetADID();
  std::string udid = ReadUDID();
  if (udid.empty()) {
    const std::string android = GetAndroidID();
    if (mUseAndroidID()) {
      udid = adid.empty() ? android + "$" + GetGUID() : android + "@" + adid;
    } else {
      udid = adid.empty() ? android + "$" + GetGUID() : adid;
    }
    FoundationLogger::Log("KVDeviceId made a new id");
  }
  SaveUDID(udid);
  return udid;
}

std::string KVDeviceId::GetADID() { return Pref(KEY_ADID); }

std::string KVDeviceId::GetAndroidID() {
  const std::string stored = Pref(KEY_ANDROID_ID);
  return stored.empty() ? VarifyAndroidID() : stored;
}

std::string KVDeviceId::GetGUID() {
  const std::string stored = Pref(KEY_GUID);
  return stored.empty() ? VarifyGUID() : stored;
}

void KVDeviceId::VarifyAdvertisingID() {
  if (!Pref(KEY_ADID).empty()) return;
  if (!Foundation::IsPlayServicesAvailable()) GameFileUtilAndroid::RequestExternal();
  const bool started = platform::android::Device::RequestAdvertisingIdentifierAsync(
      [](const std::string& id, bool tracking, const std::string& error) {
        FoundationLogger::Log(platform::Format("advertisingId = {0}, trackingEnabled = {1}, error = {2}", id,
                                               tracking ? "True" : "False", error));
        if (error.empty()) {
          Preferences::SetString(KEY_ADID, id);
        } else {
          GameFileUtilAndroid::RequestExternal();
        }
      });
  if (!started) FoundationLogger::Log("the advertising id cannot be asked for");
}

void KVDeviceId::VarifyGoogleAID() {
  if (!Pref(KEY_GAID).empty()) return;
  Foundation::RequestGoogleAdvertisingID([](const std::string& id) { Preferences::SetString(KEY_GAID, id); });
}

std::string KVDeviceId::VarifyAndroidID() {
  const std::string stored = Pref(KEY_ANDROID_ID);
  if (!stored.empty()) return stored;
  const auto ids = Foundation::OpenUUIDs();
  if (ids.empty() || ids.front().empty()) {
    platform::Console::Error(
        "|anroidID is nil---error---|没有获取到，这种情况，平台提供的SDK做了处理，不会出现，出现则为bug");
    return {};
  }
  Preferences::SetString(KEY_ANDROID_ID, ids.front());
  FoundationLogger::Log("KVDeviceId stored the Android id");
  return ids.front();
}

std::string KVDeviceId::VarifyGUID() {
  const std::string stored = Pref(KEY_GUID);
  if (!stored.empty()) return stored;
  const std::string guid = NewGuid();
  Preferences::SetString(KEY_GUID, guid);
  FoundationLogger::Log("KVDeviceId made a GUID");
  return guid;
}

std::string KVDeviceId::ReadUDID() {
  std::string udid = Pref(KVX_UDID);
  if (udid.empty() && GameFileUtilAndroid::CanWriteStorage()) udid = GameFileUtilAndroid::ReadFile(GetUDidPath());
  udid = WithoutLineEnds(std::move(udid));
  if (!udid.empty()) SaveUDID(udid);
  return udid;
}

void KVDeviceId::SaveUDID(const std::string& udid) {
  if (GameFileUtilAndroid::CanWriteStorage()) GameFileUtilAndroid::WriteFile(GetUDidPath(), udid);
  Preferences::SetString(KVX_UDID, udid);
  Preferences::Save();
}

std::string KVDeviceId::GetUDidPath() {
  std::string shared;
  if (GameFileUtilAndroid::FileExist(std::string(kSharedFile), shared)) return shared;
  return GameFileUtilAndroid::GetWritePath(std::string(kStorageFolder) + platform::android::Device::BundleIdentifier() +
                                           std::string(kFileName));
}

// ---- GameFileUtilAndroid ----

std::string GameFileUtilAndroid::GetAndroidExternalStoragePath() {
  try {
    const auto directory = platform::JavaClass::CallStatic("android.os.Environment", "getExternalStorageDirectory");
    return platform::JavaClass::CallStatic<std::string>("java.io.File", "getAbsolutePath", {directory});
  } catch (const std::exception& e) {
    FoundationLogger::Log(e.what());
    return {};
  }
}

std::string GameFileUtilAndroid::GetWritePath(const std::string& filepath) {
  const std::string root = GetAndroidExternalStoragePath();
  return root.empty() ? std::string() : root + filepath;
}

bool GameFileUtilAndroid::FileExist(const std::string& filepath) {
  std::string ignored;
  return FileExist(filepath, ignored);
}

bool GameFileUtilAndroid::FileExist(const std::string& filepath, std::string& fullPath) {
  if (filepath.empty()) return false;
  const std::string root = GetAndroidExternalStoragePath();
  if (root.empty()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(root + filepath, error)) return false;
  fullPath = root + filepath;
  return true;
}

bool GameFileUtilAndroid::CreateFolderByFile(const std::string& filepath) {
  const auto slash = filepath.rfind('/');
  if (slash == std::string::npos) {
    platform::Console::Warning("CreateFolderByFile failed, did not find '/'. filepath:" + filepath);
    return false;
  }
  const std::string folder = filepath.substr(0, slash);
  std::error_code error;
  if (!folder.empty() && !std::filesystem::exists(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) {
      platform::Console::Warning("CreateFolderByFile failed: " + error.message());
      return false;
    }
  }
  return true;
}

void GameFileUtilAndroid::WriteFile(const std::string& fileName, const std::string& info) {
  if (fileName.empty()) return;
  std::error_code error;
  if (!std::filesystem::exists(fileName, error) && !CreateFolderByFile(fileName)) return;
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << info << '\n';
}

std::string GameFileUtilAndroid::ReadFile(const std::string& fileName) {
  std::error_code error;
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) return {};
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    platform::Console::Error("FileUtil.ReadFile {" + fileName + " cannot be read}");
    return {};
  }
  return content.str();
}

bool GameFileUtilAndroid::CanWriteStorage() { return g_deviceId->canWriteStorage; }
void GameFileUtilAndroid::RequestExternal() { g_deviceId->canWriteStorage = false; }

}  // namespace HRX
