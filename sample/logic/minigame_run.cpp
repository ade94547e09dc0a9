#include "sample/logic/minigame_run.h"

#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "minigames/arcade/zevo/lua_host.h"
#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/bridge/game/lua_host.h"
#include "minigames/host/launch_request.h"
#include "minigames/host/level_manager.h"
#include "minigames/toolkit/bridge/lua_host.h"
#include "minigames/toolkit/lua/lua_component_host.h"
#include "platform/core/console.h"
#include "sample/logic/greeting.h"
#include "sample/logic/map_hud.h"

namespace Game {

HRX_REGISTER(MiniGameRun);

void MiniGameRun::OnCreate() {
  if (!mq::RequestedMiniGameLaunch()) return;
  platform::Routines::Start(this, PreparePackage(), "PrepareMiniGamePackage");
}

platform::Task<void> MiniGameRun::PreparePackage() {
  co_await mq::MiniGameBase::LoadMgr::Instance().StartInit();
  packageReady_ = true;
}

void MiniGameRun::OnFrame() {
  if (open_) ShowMapPanels(false);
  if (started_ || !packageReady_) return;
  const Greeting* greeting = Owner().GetComponent<Greeting>();
  if (!greeting || !greeting->HasWelcome()) return;
  Open();
}

mq::IFGame* MiniGameRun::Game() const {
  if (adapter_) return adapter_.get();
  return dynamic_cast<mq::IFGame*>(entry_.Get());
}

// A Lua game by the name of its entry module, with the toolkit's Lua hosts in its environment; null (logged) when
// the package has no such module or it gives no contract table.
std::shared_ptr<mq::IFGame> MiniGameRun::OpenLuaGame(const std::string& module) {
  try {
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    RaruzaDevi::lib_Tavrin::LuaComponentHost::Install(*lua->GetLuaEnv());
    RaruzaDevi::QoVedeRedodu::ZelG::BridgeLuaHost::Install(*lua->GetLuaEnv());
    RaruzaDevi::QoVedeRedodu::BridgeGameLuaHost::Install(*lua->GetLuaEnv());
    RaruzaDevi::Zevo::ZevoLuaHost::Install(*lua->GetLuaEnv());
    lua->Global().GetFunction("mq_RequireMiniGameEnter")(module);
    auto table = platform::LuaTable::From(lua->Global().Get("mq_MiniGameCtrl"));
    if (!table) return nullptr;
    return std::make_shared<mq::LuaGame>(table);
  } catch (const platform::Error& e) {
    platform::Console::Error("The mini-game " + module + " cannot be opened through Lua: " + e.what());
    return nullptr;
  }
}

// The game's scripts reach its compiled entry class by the class's short name (its Instance and class-wide fields) in
// the mini-game Lua state, which is made here, as the test host makes it, when no Lua game has made it.
void MiniGameRun::InstallEntryInLua(const platform::Object& entry) {
  auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
  if (!lua) return;  // the run is ending
  if (!lua->GetLuaEnv()) lua->Create();
  if (!mq::LevelManager::InstallEntryClass(entry.GetType().name)) {
    platform::Console::Warning("The mini-game's scripts cannot reach its entry class " + entry.GetType().name);
  }
}

void MiniGameRun::Open() {
  started_ = true;
  const mq::MiniGameLaunch launch = *mq::RequestedMiniGameLaunch();
  // The game's name alone ("RidoDevod") names its entry class too; an entry with an instance is used as it stands.
  auto* entry = mq::LevelManager::GetProperty<platform::Object>(launch.className, "Instance");
  if (!entry) entry = mq::LevelManager::GetProperty<platform::Object>(launch.className + "Enter", "Instance");
  if (!entry) {
    // The host makes an entry that keeps no instance itself.
    const platform::TypeInfo* type = platform::Assemblies::FindType(launch.className);
    if (!type) type = platform::Assemblies::FindType(launch.className + "Enter");
    if (type && type->create) {
      ownEntry_ = type->create();
      entry = ownEntry_.get();
    }
  }
  if (entry && dynamic_cast<mq::IFGame*>(entry)) {
    entry_ = entry;
    InstallEntryInLua(*entry);
    if (auto* net = dynamic_cast<mq::IFTinyNet*>(entry)) {
      net->SetupNetAPI(&mq::LevelManager::NetSetter, &mq::LevelManager::NetGetter);
    }
  } else if (entry && mq::ReflectedGame::Offers(entry->GetType())) {
    // An entry that declares no contract offers its operations by name.
    adapter_ = std::make_shared<mq::ReflectedGame>(*entry);
    InstallEntryInLua(*entry);
  } else {
    adapter_ = OpenLuaGame(launch.className);
    if (!adapter_) {
      ShowLine("There is no mini-game " + launch.className);
      return;
    }
  }
  // The package road answers at once; the host puts "assets/" before the path a game asks for.
  mq::Loader loader = [](const std::string& path, std::function<void(platform::Object*)> done) {
    mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&done](platform::Object* loaded) {
      if (done) done(loaded);
    });
  };
  mq::MiniGameBase::LoadMgr::Instance().loadFunc = loader;
  const platform::Handle<MiniGameRun> self(this);
  mq::Messager messager = [self](const std::string& name, const std::vector<platform::Value>* args) {
    if (MiniGameRun* run = self.Get()) run->OnMessage(name, args);
  };
  open_ = true;
  ShowLine(launch.className + ": level " + std::to_string(launch.level));
  ShowMapPanels(false);
  Game()->Open(launch.level, std::move(loader), std::move(messager));
}

void MiniGameRun::OnMessage(const std::string& name, const std::vector<platform::Value>* args) {
  const mq::MiniGameLaunch& launch = *mq::RequestedMiniGameLaunch();
  platform::Console::Info(launch.className + " says " + name);
  if (name == "Close") {
    open_ = false;
    ShowMapPanels(true);
    ShowLine(launch.className + " closed: back on the map");
    return;
  }
  if (name != "Finish") return;
  const bool won = args && !args->empty() && (*args)[0].Is<bool>() && (*args)[0].As<bool>();
  // The rest of the game's result as it stands: a code, flags, a score.
  std::string rest;
  for (std::size_t i = 1; args && i < args->size(); ++i) {
    rest += (rest.empty() ? " (" : ", ") + (*args)[i].Describe();
  }
  if (!rest.empty()) rest += ")";
  ShowLine(launch.className + " level " + std::to_string(launch.level) + (won ? ": won" : ": lost") + rest);
  platform::Routines::Start(this, CloseLater(), "CloseMiniGame");
}

platform::Task<void> MiniGameRun::CloseLater() {
  co_await platform::WaitSeconds(kCloseDelaySeconds);
  if (mq::IFGame* game = Game()) game->Close();
}

void MiniGameRun::ShowMapPanels(bool shown) {
  // The map's world, its camera and its sun lie in the same scene as the game: they would draw and light it too.
  HRX::Map::MapMgr::SetActive(shown);
  if (HRX::Map::Map* map = HRX::Map::Map::currentMap()) {
    if (platform::Transform* world = map->root()) world->Owner().SetActive(shown);
  }
  if (const MapHud* hud = Owner().GetComponent<MapHud>(); hud && hud->hud()) hud->hud()->SetActive(shown);
  for (const char* panel : {"ChatCanvas", "SignInCanvas", "HudPages"}) {
    if (platform::Transform* found = Owner().Transform().Find(panel)) found->Owner().SetActive(shown);
  }
}

void MiniGameRun::ShowLine(const std::string& text) {
  if (Greeting* greeting = Owner().GetComponent<Greeting>()) {
    greeting->Show(text, open_ ? kLineOverGameSeconds : 0);
  } else {
    platform::Console::Info(text);
  }
}

}  // namespace Game
