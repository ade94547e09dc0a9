/*
 * Keeps one Lua environment running for the mini-games, either its own or one handed in, and
 * answers its require calls. Create, CreateAsync and Restart lead to InitLuaEnv, which installs
 * CustomLoaderNew as the loader; SafeDoString then runs the main script. Each require passes
 * through that loader, which reads the script map on first use, may prefer a development file, and
 * otherwise fetches the mapped path from LoadMgr. isSelfLuaEnv decides whether DisposeLuaEnv drops
 * the environment, so it must describe the current one whenever that method runs.
 */
#include "minigames/base/lua_state_manager.h"

#include <filesystem>
#include <iterator>

#include "framework/resources/resource_mgr.h"
#include "identity/app_info/app_info.h"
#include "minigames/base/load_mgr.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/core/text_utils.h"
#include "platform/io/files.h"
#include "platform/scene/frame_loop.h"

namespace mq::MiniGameBase {

HRX_REGISTER(LuaStateManager);

namespace {

constexpr std::string_view kScriptBridgeFolder = "raruzadevi/qovederedodu/";
constexpr std::string_view kScriptBridgeFolderServed = "raruzadevi/qovederedodu3/";

// The message and the Lua traceback go out as one log entry, so the two stay together.
void LogLuaError(const platform::LuaError& e) {
  platform::Console::Error(e.Message() + "\n" + e.Traceback());
}

bool DevelopmentOverride() {
  return HRX::ResourceMgr::LoadLuaCodeFromRawFile() || HRX::AppInfo::Env().value_or("") == "dev";
}

}  // namespace

std::optional<std::map<std::string, std::string>>& LuaStateManager::FileMap() { return *luaFileMap; }

// Both guards are needed: the first star opens the run-local holder, the second the optional
// inside it, and an optional without a value must not be dereferenced.
const std::map<std::string, std::string>* LuaStateManager::LuaFileMap() {
  if (!luaFileMap.Exists() || !*luaFileMap) return nullptr;
  return &**luaFileMap;
}

bool LuaStateManager::ReadLuaFileList(std::string_view text, std::map<std::string, std::string>& into) {
  std::size_t lineNumber = 0;
  for (auto line : platform::Split(text, '\n')) {
    ++lineNumber;
    // Files with CRLF line ends leave a '\r' on each line; without this it would end up in the
    // path, so "a:b\r" is stored as a -> b.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto parts = platform::Split(line, ':');
    // A blank line, such as the one after a final newline, does not give two parts either, so it
    // ends the reading normally with true.
    if (parts.size() != 2) return true;
    const std::string name(parts[0]);
    if (into.contains(name)) {
      platform::Console::Error(platform::Format("The script map names {0} twice (line {1})", name, lineNumber));
      return false;
    }
    into.emplace(name, std::string(parts[1]));
  }
  return true;
}

LuaStateManager::LuaStateManager() : luaAbPath((platform::Paths::ReadOnlyData() / "alllua").string()) {}

// An adopted environment only loses this manager's share; the host keeps its own.
LuaStateManager::~LuaStateManager() = default;

void LuaStateManager::Create(LuaEnv env) {
  if (env) {
    SetCustomLuaEnv(std::move(env));
    return;
  }
  InitLuaEnv();
  if (luaEnv) LoadScript(commonMainScriptName);
}

// An adopted environment needs no waiting, so the callback runs before this returns. Otherwise it
// runs from a routine after isDone is set, and a caller must cope with both timings.
void LuaStateManager::CreateAsync(LuaEnv env, std::function<void()> cb) {
  if (env) {
    Create(std::move(env));
    if (cb) cb();
    return;
  }
  platform::Routines::Start(this, WaitAndCreate(std::move(cb)), "WaitLoadAllLua");
}

platform::Task<void> LuaStateManager::WaitAndCreate(std::function<void()> cb) {
  // isDone is set by OnAllLuaLoaded and looked at once a frame.
  while (!isDone) {
    platform::Console::Info("WaitLoadAllLua !!!!");
    co_await platform::EndOfFrame();
  }
  InitLuaEnv();
  if (luaEnv) LoadScript(commonMainScriptName);
  // Runs even when no environment could be made, so the callback has to check luaEnv itself.
  if (cb) cb();
}

void LuaStateManager::SetCustomLuaEnv(LuaEnv env) {
  // Must come before the two assignments: the flag still describes the old environment here. Run
  // afterwards, with the flag still true, it would drop the one just adopted.
  DisposeLuaEnv();
  luaEnv = std::move(env);
  isSelfLuaEnv = false;
}

void LuaStateManager::InitLuaEnv() {
  // An adopted environment is kept as it is; an own one is replaced by a fresh one, losing its Lua
  // state.
  if (luaEnv && !isSelfLuaEnv) return;
  platform::Console::Info("InitLuaEnv");
  DisposeLuaEnv();
  // A failed construction ends as a null luaEnv instead of an exception, which is why callers test
  // luaEnv before loading the main script.
  try {
    luaEnv = std::make_shared<platform::LuaState>();
  } catch (const std::exception& e) {
    luaEnv.reset();
  }
  if (!luaEnv) {
    platform::Console::Error("InitLuaEnv null!!!");
    return;
  }
  // The loader names the manager through a handle: a require after the manager is gone finds nothing.
  platform::Handle<LuaStateManager> self(this);
  luaEnv->AddLoader([self](std::string& name) -> std::optional<platform::Bytes> {
    if (auto* manager = self.Get()) return manager->CustomLoaderNew(name);
    return std::nullopt;
  });
}

void LuaStateManager::LoadCommonLua() {
  if (luaEnv) LoadScript(commonMainScriptName);
}

void LuaStateManager::LoadScript(const std::string& name) { SafeDoString("require('" + name + "')"); }

void LuaStateManager::ReloadScript(const std::string& name) {
  // require returns the cached module while package.loaded has an entry, so the entry must go
  // first for the source to be fetched and run again. The script map itself is not read anew.
  SafeDoString("package.loaded['" + name + "'] = nil");
  LoadScript(name);
}

std::optional<platform::ValueList> LuaStateManager::SafeDoString(const std::string& code) {
  if (!luaEnv) return std::nullopt;
  auto env = luaEnv;  // the chunk may dispose the environment of the manager
  try {
    return env->DoString(code, "chunk");
  } catch (const platform::LuaError& e) {
    LogLuaError(e);
  } catch (const std::exception& e) {
    platform::Console::Error(std::string("Lua chunk failed: ") + e.what());
  }
  return std::nullopt;
}

// Does nothing for an adopted environment. For an own one it gives up just this manager's share,
// so a chunk still running in SafeDoString keeps the state alive until it returns.
void LuaStateManager::DisposeLuaEnv() {
  if (!isSelfLuaEnv || !luaEnv) return;
  try {
    luaEnv.reset();
  } catch (const std::exception& e) {
    platform::Console::Warning(std::string("Disposing the Lua environment failed: ") + e.what());
  }
}

void LuaStateManager::Restart() {
  DisposeLuaEnv();
  // Set between the two calls so that an adopted environment can be left: the first dispose skips
  // it, and with the flag now true InitLuaEnv lets go of it and builds a new one.
  isSelfLuaEnv = true;
  InitLuaEnv();
  if (luaEnv) LoadScript(commonMainScriptName);
}

void LuaStateManager::OnFrame() {
  if (!luaEnv) return;
  luaEnv->Tick();
  // With a period of 100, frame 300 collects (300 % 100 = 0) and frame 301 only ticks.
  if (platform::Time::FrameCount() % kFullCollectEveryFrames == 0) luaEnv->FullCollect();
}

void LuaStateManager::CheckLuaFileListNew() {
  auto& map = FileMap();
  if (map) return;
  // Filled with an empty map before loading, so a failed load is not tried again on each require;
  // lookups then simply find nothing.
  map.emplace();
  auto& loader = LoadMgr::Instance();
  loader.LoadLuaFileMapTextAsset(std::string(LuaFileListPath), [&map](platform::TextAsset* text) {
    if (!text) {
      platform::Console::Error("The script map " + std::string(LuaFileListPath) + " is not in the package");
      return;
    }
    const std::string content(text->bytes.begin(), text->bytes.end());
    ReadLuaFileList(content, *map);
  });
  loader.UnLoadAsset(std::string(LuaFileListPath));
}

std::optional<platform::Bytes> LuaStateManager::CustomLoaderNew(std::string& name) {
  CheckLuaFileListNew();
  if (DevelopmentOverride()) {
    // A development file wins over the package; when there is none, the lookup goes on to the
    // script map.
    if (auto bytes = LoadLuaCodeFromFile(name)) return bytes;
  }
  // The optional holds a map by now, since CheckLuaFileListNew creates one even when the load
  // fails.
  const auto& map = *FileMap();
  if (auto it = map.find(name); it != map.end()) return LoadMgr::Instance().LoadLuaFile(it->second);
  platform::Console::Error("没有发现文件 [" + name + "]");
  return std::nullopt;
}

std::optional<platform::Bytes> LuaStateManager::LoadLuaCodeFromFile(const std::string& name) {
  // A module name is a name, never a path out of the folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    return std::nullopt;
  }
  // Dots in a module name are not turned into folders: "game.main" looks for
  // LuaCode/game.main.lua, then LuaCode/game.main.txt.
  const std::string base = (platform::Paths::PersistentData() / "LuaCode").string() + "/" + name;
  std::error_code ec;
  if (std::filesystem::is_regular_file(base + ".lua", ec)) return SafeReadAllBytes(base + ".lua");
  if (std::filesystem::is_regular_file(base + ".txt", ec)) return SafeReadAllBytes(base + ".txt");
  return std::nullopt;
}

std::optional<platform::Bytes> LuaStateManager::SafeReadAllBytes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  // A missing file gives nullopt without a log entry; one that exists but cannot be read is
  // logged.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  auto bytes = platform::ReadFileBytes(path);
  if (!bytes) {
    platform::Console::Error(platform::Format("SafeReadAllBytes failed! path = {0} with err = {1}", path, "unreadable"));
  }
  return bytes;
}

void LuaStateManager::CheckLuaFileList() {
  auto& map = FileMap();
  if (map) return;
  map.emplace();
  auto stream = HRX::ResourceMgr::LoadTextStream(std::string(LuaFileListPath));
  if (!stream) return;
  const std::string content((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
  ReadLuaFileList(content, *map);
  HRX::ResourceMgr::UnloadText(std::string(LuaFileListPath));
}

std::optional<platform::Bytes> LuaStateManager::CustomLoader(std::string& name) {
  CheckLuaFileList();
  if (DevelopmentOverride()) {
    if (auto bytes = LoadLuaCodeFromFile(name)) return bytes;
  }
  const auto& map = *FileMap();
  auto it = map.find(name);
  if (it == map.end()) {
    platform::Console::Error("没有发现文件 [" + name + "]");
    return std::nullopt;
  }
  std::string path = it->second;
  // Only the first match is rewritten, and case counts: "x/raruzadevi/qovederedodu/a" becomes
  // "x/raruzadevi/qovederedodu3/a". The log and the unload use the rewritten path.
  if (const auto at = path.find(kScriptBridgeFolder); at != std::string::npos) {
    path.replace(at, kScriptBridgeFolder.size(), kScriptBridgeFolderServed);
  }
  std::optional<platform::Bytes> bytes;
  if (auto stream = HRX::ResourceMgr::LoadTextStream(path)) {
    const std::string content((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
    bytes = platform::Bytes(content.begin(), content.end());
  }
  HRX::ResourceMgr::UnloadText(path);
  platform::Console::Info("ZZZ load [" + name + "] : " + path + " " + (bytes ? "suc" : "fail"));
  return bytes;
}

void LuaStateManager::OnAllLuaLoaded(const std::vector<platform::TextAsset*>* texts) {
  if (!texts) {
    platform::Console::Error("Load allLua Fail !!!!!");
    return;
  }
  // Also removes the 200 empty handles the array starts with, so it holds just the delivered
  // texts.
  luaTextArr.clear();
  for (auto* text : *texts) luaTextArr.emplace_back(text);
  // Set last, because it releases the wait in WaitAndCreate.
  isDone = true;
}

}  // namespace mq::MiniGameBase
