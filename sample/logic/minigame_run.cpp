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
#include "platform/assets/asset_package.h"
#include "platform/core/console.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "sample/logic/greeting.h"
#include "sample/logic/map_hud.h"
#include "sample/logic/minigame_catalogue.h"
#include "toolkit/touch/event_trigger_listener.h"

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
  // A level that the open game cannot build says so itself.
  if (open_ && !failurePanel_ && mq::MiniGameLaunchFailure()) ShowFailure(*mq::MiniGameLaunchFailure());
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
// the package has no such module (`why` empty), or when its script fails or gives no contract table (`why` says so).
std::shared_ptr<mq::IFGame> MiniGameRun::OpenLuaGame(const std::string& module, std::string& why) {
  why.clear();
  try {
    auto* lua = mq::MiniGameBase::LuaStateManager::Instance();
    lua->Create();
    RaruzaDevi::lib_Tavrin::LuaComponentHost::Install(*lua->GetLuaEnv());
    RaruzaDevi::QoVedeRedodu::ZelG::BridgeLuaHost::Install(*lua->GetLuaEnv());
    RaruzaDevi::QoVedeRedodu::BridgeGameLuaHost::Install(*lua->GetLuaEnv());
    RaruzaDevi::Zevo::ZevoLuaHost::Install(*lua->GetLuaEnv());
  } catch (const platform::Error& e) {
    why = e.what();
    platform::Console::Error("The mini-game " + module + " cannot be opened through Lua: " + why);
    return nullptr;
  }
  const auto* scripts = mq::MiniGameBase::LuaStateManager::LuaFileMap();
  const bool listed = scripts && scripts->contains(module);
  if (!listed && (!scripts || scripts->empty())) {
    why = "the mini-game package has no script list";
    return nullptr;
  }
  mq::LevelManager::LuaGameFound found = mq::LevelManager::RequireLuaGame(module);
  if (found.game) return found.game;
  // A name the package has no script of is no game of it, unless a development script stood in for it.
  if (!listed && found.raised) return nullptr;
  platform::Console::Error("The mini-game " + module +
                           " cannot be opened through Lua: " + (found.raised ? found.detail : found.why));
  why = std::move(found.why);
  return nullptr;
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
  const MiniGameInfo* known = FindMiniGame(launch.className);
  name_ = known ? std::string(known->entry) : launch.className;
  if (known && !known->HasLevel(launch.level)) {
    ShowFailure(name_ + " has no level " + std::to_string(launch.level) + " (its levels: " + known->LevelsText() + ")");
    return;
  }
  // The game's name alone ("RidoDevod") names its entry class too; an entry with an instance is used as it stands.
  auto* entry = mq::LevelManager::GetProperty<platform::Object>(name_, "Instance");
  if (!entry) entry = mq::LevelManager::GetProperty<platform::Object>(name_ + "Enter", "Instance");
  if (!entry) {
    // The host makes an entry that keeps no instance itself.
    const platform::TypeInfo* type = platform::Assemblies::FindType(name_);
    if (!type) type = platform::Assemblies::FindType(name_ + "Enter");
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
    std::string why;
    adapter_ = OpenLuaGame(name_, why);
    if (!adapter_) {
      if (!why.empty()) {
        ShowFailure("The script of " + name_ + " cannot load: " + why);
      } else if (known) {
        ShowFailure("The mini-game " + name_ + " is not in this client");
      } else {
        ShowFailure("There is no mini-game " + launch.className + "; the mini-games: " + MiniGameNames());
      }
      return;
    }
  }
  // The package road answers at once; the host puts "assets/" before the path a game asks for. A path it cannot
  // give is the level's failure, shown on the panel.
  const platform::Handle<MiniGameRun> self(this);
  mq::Loader loader = [self](const std::string& path, std::function<void(platform::Object*)> done) {
    mq::MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + path, [&done, &path, self](platform::Object* loaded) {
      if (MiniGameRun* run = self.Get(); run && !loaded) run->OnLoadFailed(path);
      if (done) done(loaded);
    });
  };
  mq::MiniGameBase::LoadMgr::Instance().loadFunc = loader;
  mq::Messager messager = [self](const std::string& name, const std::vector<platform::Value>* args) {
    if (MiniGameRun* run = self.Get()) run->OnMessage(name, args);
  };
  open_ = true;
  ShowLine(name_ + ": level " + std::to_string(launch.level));
  ShowMapPanels(false);
  try {
    Game()->Open(launch.level, std::move(loader), std::move(messager));
  } catch (const platform::Error& e) {
    const std::string_view what = e.what();
    platform::Console::Exception(name_ + " level " + std::to_string(launch.level) + ": " + std::string(what));
    // The panel has one line; the lines after an error's first tell where it happened.
    ShowFailure(name_ + " level " + std::to_string(launch.level) +
                " cannot open: " + std::string(what.substr(0, what.find('\n'))));
  }
}

void MiniGameRun::OnLoadFailed(const std::string& path) {
  if (!open_ || failurePanel_) return;
  std::string why = "the mini-game package cannot give " + path;
  const auto* package = platform::AssetPackages::Find(mq::MiniGameBase::LoadMgr::kPackageName);
  if (package && !package->LeftOutArchives().empty()) {
    why += " (it leaves out " + package->LeftOutArchives().front() + ")";
  }
  const mq::MiniGameLaunch& launch = *mq::RequestedMiniGameLaunch();
  ShowFailure(name_ + " level " + std::to_string(launch.level) + " cannot load: " + why);
}

void MiniGameRun::OnMessage(const std::string& name, const std::vector<platform::Value>* args) {
  const mq::MiniGameLaunch& launch = *mq::RequestedMiniGameLaunch();
  platform::Console::Info(name_ + " says " + name);
  if (name == "Close") {
    open_ = false;
    ShowMapPanels(true);
    ShowLine(name_ + " closed: back on the map");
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
  ShowLine(name_ + " level " + std::to_string(launch.level) + (won ? ": won" : ": lost") + rest);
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

namespace {

constexpr int kFailureSortingOrder = 200;  // over the game's own canvases and the HUD line
constexpr platform::Vector2 kFailureBoxSize{640, 300};
constexpr platform::Vector2 kBackButtonSize{300, 72};
constexpr int kFailureTextSize = 26;
constexpr int kFailureTextMinSize = 14;

platform::UiRect& Place(platform::SceneObject& o, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                        platform::Vector2 at, platform::Vector2 size) {
  auto& r = static_cast<platform::UiRect&>(o.Transform());
  r.SetAnchorMin(anchorMin);
  r.SetAnchorMax(anchorMax);
  r.SetPivot({0.5f, 0.5f});
  r.SetAnchoredPosition(at);
  r.SetSizeDelta(size);
  return r;
}

platform::Text& Label(platform::SceneObject& parent, const char* name, int size, platform::Color color) {
  auto& o = platform::SceneObject::CreateUi(name, &parent.Transform());
  Place(o, {0, 0}, {1, 1}, {0, 0}, {-24, -16});
  auto& text = o.AddComponent<platform::Text>();
  text.fontSize = size;
  text.color = color;
  text.alignment = platform::TextAnchor::kMiddleCenter;
  text.raycastTarget = false;
  return text;
}

}  // namespace

void MiniGameRun::ShowFailure(const std::string& text) {
  if (mq::MiniGameLaunchFailure() != text) {
    platform::Console::Error(text);
    mq::ReportMiniGameLaunchFailure(text);
  }
  if (platform::Text* shown = failureText_.Get()) {
    shown->SetText(text);
    return;
  }
  // A dim sheet over everything (it takes the taps meant for a broken board), a box with the line and the way back.
  auto& panel = platform::SceneObject::CreateUi("MiniGameFailure", &Owner().Transform());
  panel.AddComponent<platform::Canvas>().sortingOrder = kFailureSortingOrder;
  auto& sheet = platform::SceneObject::CreateUi("Sheet", &panel.Transform());
  Place(sheet, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  sheet.AddComponent<platform::Image>().color = platform::Color(0.04f, 0.05f, 0.08f, 0.72f);
  auto& box = platform::SceneObject::CreateUi("Box", &sheet.Transform());
  Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, kFailureBoxSize);
  box.AddComponent<platform::Image>().color = platform::Color(0.97f, 0.95f, 0.9f, 1);
  auto& line = platform::SceneObject::CreateUi("Line", &box.Transform());
  Place(line, {0, 0}, {1, 1}, {0, 50}, {-40, -140});
  failureText_ = &Label(line, "Text", kFailureTextSize, platform::Color(0.62f, 0.16f, 0.12f, 1));
  // A long line (the names of every game) shrinks to fit the box rather than lose its end.
  failureText_->resizeTextForBestFit = true;
  failureText_->resizeTextMinSize = kFailureTextMinSize;
  failureText_->resizeTextMaxSize = kFailureTextSize;
  failureText_->SetText(text);
  auto& back = platform::SceneObject::CreateUi("Back", &box.Transform());
  Place(back, {0.5f, 0}, {0.5f, 0}, {0, 60}, kBackButtonSize);
  back.AddComponent<platform::Image>().color = platform::Color(0.22f, 0.47f, 0.75f, 1);
  Label(back, "Label", 28, platform::Color(0.97f, 0.97f, 0.98f, 1)).SetText("Back to the map");
  const platform::Handle<MiniGameRun> self(this);
  HRX::EventTriggerListener::Get(back).onClick().Add([self](platform::SceneObject*, platform::PointerEventData&) {
    if (MiniGameRun* run = self.Get()) run->BackToTheMap();
  });
  failurePanel_ = &panel;
}

std::string MiniGameRun::FailureShown() const {
  const platform::Text* text = failureText_.Get();
  return failurePanel_ && text ? text->text : std::string();
}

void MiniGameRun::BackToTheMap() {
  if (platform::SceneObject* panel = failurePanel_.Get()) platform::SceneObject::Destroy(panel);
  failurePanel_ = {};
  failureText_ = {};
  if (!open_) return;
  try {
    if (mq::IFGame* game = Game()) game->Close();
  } catch (const platform::Error& e) {
    platform::Console::Exception(name_ + " could not close: " + std::string(e.what()));
  }
  // A game that sent its "Close" is back on the map already; one that could not is put aside here.
  if (open_) {
    open_ = false;
    ShowMapPanels(true);
    ShowLine(name_ + " closed: back on the map");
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
