// KVDeviceId makes and keeps the device id of the service SDKs: one text that stays the same for the app on this
// device across runs. It is built once from the Android id, the advertising id and a random GUID, kept in the
// preference store (and in a file on external storage while that may be written), and read back on every later
// call: a stored id is never rebuilt. GameFileUtilAndroid is its file utility on external storage. Main thread.
#pragma once

#include <string>
#include <string_view>

namespace HRX {

class KVDeviceId {
 public:
  static constexpr std::string_view KEY_ANDROID_ID = "player_android_id";
  static constexpr std::string_view KEY_GUID = "player_guid";
  static constexpr std::string_view KEY_DUID = "device_id";  // not used
  static constexpr std::string_view KEY_ADID = "player_adid";
  static constexpr std::string_view KEY_GAID = "google_aid";
  static constexpr std::string_view KVX_UDID = "kvx_udid_new";
  static constexpr std::string_view kSharedFile = "/KORVEX-KV-STORAGE/KORVEX-KV-NEWUDIDs";
  static constexpr std::string_view kStorageFolder = "/KORVEX-KV-STORAGE/";
  static constexpr std::string_view kFileName = "/KORVEX-KV-NEWUDIDs";

  // Chooses the id form, then makes sure of the advertising ids, the Android id and the GUID. `judgetADID` is not
  // used.
  static void Init(bool judgetADID = false, bool useAndroidID = true);
  // The stored id, or a new one made, stored and returned: the Android id + "@" + the advertising id, or without an
  // advertising id the Android id + "$" + the GUID; with the Android-id form off, the advertising id alone when
  // there is one.
  static std::string GetUDID();
  static std::string GetADID();
  static std::string GetAndroidID();
  static std::string GetGUID();
  static bool mUseAndroidID();

 private:
  static void VarifyAdvertisingID();
  static void VarifyGoogleAID();
  static std::string VarifyAndroidID();
  static std::string VarifyGUID();
  static std::string ReadUDID();
  static void SaveUDID(const std::string& udid);
  static std::string GetUDidPath();
};

// Files under the external storage root of the phone.
class GameFileUtilAndroid {
 public:
  // The storage root; empty (logged through FoundationLogger) when the Java side cannot tell.
  static std::string GetAndroidExternalStoragePath();
  // Root + `filepath` (which begins with "/"); empty when the root is.
  static std::string GetWritePath(const std::string& filepath);
  static bool FileExist(const std::string& filepath);
  static bool FileExist(const std::string& filepath, std::string& fullPath);
  // Makes the folder of a file path and its parents; false (with a warning) when the path has no "/" or the folder
  // cannot be made.
  static bool CreateFolderByFile(const std::string& filepath);
  // `info` and a line end; nothing for an empty name; failures are swallowed.
  static void WriteFile(const std::string& fileName, const std::string& info);
  // The whole file; empty when it does not exist or cannot be read (logged).
  static std::string ReadFile(const std::string& fileName);
  static bool CanWriteStorage();
  static void RequestExternal();
};

}  // namespace HRX
