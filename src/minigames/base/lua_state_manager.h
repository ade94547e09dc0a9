// The one Lua environment of the Lua mini-games. The manager makes it (or adopts one a host hands in), installs the
// script loader that finds sources through the script map "Assets/RaruzaDevi/lua_file_list.txt" and the mini-game
// package (with a development override from "<persistent data>/LuaCode/"), requires the main script, ticks the
// environment every frame with a full collection every 100th frame, and disposes an environment it made when the
// singleton goes. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/base/scene_singleton.h"
#include "platform/assets/asset.h"
#include "platform/async/task.h"
#include "platform/core/binary_io.h"
#include "platform/core/run_local.h"
#include "platform/lua/lua_state.h"

namespace mq::MiniGameBase {

class LuaStateManager : public SceneSingleton<LuaStateManager> {
  HRX_OBJECT(LuaStateManager, SceneSingleton<LuaStateManager>, "mq::MiniGameBase::LuaStateManager")

 public:
  using LuaEnv = std::shared_ptr<platform::LuaState>;
  static constexpr std::string_view LuaFileListPath = "Assets/RaruzaDevi/lua_file_list.txt";
  static constexpr int kFullCollectEveryFrames = 100;

  LuaStateManager();
  ~LuaStateManager() override;

  // The script map of the run (module name to package path), read once; null until then.
  static const std::map<std::string, std::string>* LuaFileMap();
  // Fills `into` from the text of a script map: one "name:path" a line, read in order until the first line that does
  // not split at its colons into exactly two parts. A name given twice ends the reading with an error (false); the
  // entries before it stay.
  static bool ReadLuaFileList(std::string_view text, std::map<std::string, std::string>& into);

  LuaEnv luaEnv;
  bool isSelfLuaEnv = false;
  std::string commonMainScriptName = "mq_common_game_ctrl";
  std::string luaAbPath;  // the archive of all Lua texts in the read-only data folder
  std::vector<platform::Handle<platform::TextAsset>> luaTextArr = std::vector<platform::Handle<platform::TextAsset>>(200);
  bool isDone = false;

  // With an environment: adopt it (not owned). Without: make one's own and run the main script.
  void Create(LuaEnv env = nullptr);
  void CreateAsync(LuaEnv env, std::function<void()> cb);
  void SetCustomLuaEnv(LuaEnv env);
  void InitLuaEnv();
  void LoadCommonLua();
  void LoadScript(const std::string& name);
  void ReloadScript(const std::string& name);
  // The chunk's results; nullopt without an environment or after a Lua error (logged with its traceback).
  std::optional<platform::ValueList> SafeDoString(const std::string& code);
  const LuaEnv& GetLuaEnv() const { return luaEnv; }
  platform::LuaTable Global() const { return luaEnv ? luaEnv->Global() : platform::LuaTable(); }
  void DisposeLuaEnv();
  // Disposes the own environment and makes a new one with the script loader on this manager, main script included.
  void Restart();

  void CheckLuaFileListNew();
  std::optional<platform::Bytes> CustomLoaderNew(std::string& name);
  static std::optional<platform::Bytes> LoadLuaCodeFromFile(const std::string& name);
  // The earlier pair, over the framework's resource manager; not installed.
  void CheckLuaFileList();
  std::optional<platform::Bytes> CustomLoader(std::string& name);
  static std::optional<platform::Bytes> SafeReadAllBytes(const std::string& path);
  // Takes every text asset of the archive of all Lua texts and marks the texts ready; "Load allLua Fail !!!!!" when
  // no archive came.
  void OnAllLuaLoaded(const std::vector<platform::TextAsset*>* texts);

 protected:
  void OnSingletonInit() override { isSelfLuaEnv = true; }
  void OnDispose() override { DisposeLuaEnv(); }

 private:
  void OnFrame() override;
  platform::Task<void> WaitAndCreate(std::function<void()> cb);
  static std::optional<std::map<std::string, std::string>>& FileMap();
  // Read once for the run and shared by every manager; empty (nullopt) until then.
  static inline platform::RunLocal<std::optional<std::map<std::string, std::string>>> luaFileMap;
};

}  // namespace mq::MiniGameBase
