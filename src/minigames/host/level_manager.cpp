/*
 * Runs a mini-game's level list: it makes the level buttons, finds the game and carries calls and
 * messages between the two. Init prepares the Lua state and then sets miniGameCtr from a Lua table
 * or a compiled entry. A level button leads to OpenLevel, which gives the game a loader and a
 * message function bound to this host. The game's messages come back through OnMessage, where
 * "Finish" schedules a delayed close. Calls into the game go through WithGame, so a Lua error is
 * logged there, and failures the player should see go through MarkFailure.
 */
#include "minigames/host/level_manager.h"

#include "minigames/base/load_mgr.h"
#include "minigames/base/lua_state_manager.h"
#include "minigames/base/widgets.h"
#include "minigames/host/launch_request.h"
#include "platform/core/console.h"
#include "platform/io/preferences.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace mq {

HRX_REGISTER(LevelManager);

namespace {

// A compiled entry object as the contract: each call goes to the object while it lives.
class EntryHandleGame : public IFGame {
 public:
  explicit EntryHandleGame(platform::Object& entry) : entry_(&entry) {}
  void Open(int levelId, Loader loader, Messager messager) override {
    if (auto* g = Game()) g->Open(levelId, std::move(loader), std::move(messager));
  }
  GAME_STATE State() override { return Game() ? Game()->State() : GAME_STATE::NONE; }
  bool IsCarEnable() override { return Game() && Game()->IsCarEnable(); }
  void Reset() override { Forward(&IFGame::Reset); }
  void Pause() override { Forward(&IFGame::Pause); }
  void Resume() override { Forward(&IFGame::Resume); }
  void Suspend() override { Forward(&IFGame::Suspend); }
  void Fail() override { Forward(&IFGame::Fail); }
  void Close() override { Forward(&IFGame::Close); }

 private:
  // Resolved anew for each call. A destroyed entry and one that does not implement IFGame both
  // give null, which callers treat as nothing to do.
  IFGame* Game() const { return dynamic_cast<IFGame*>(entry_.Get()); }
  void Forward(void (IFGame::*call)()) {
    if (auto* g = Game()) (g->*call)();
  }
  platform::Handle<platform::Object> entry_;
};

// A Lua error's first line, which says what went wrong; the lines after it tell where it was looked for.
std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

}  // namespace

void LevelManager::Describe(platform::Type<LevelManager>& type) {
  type.Field("levelNum", &LevelManager::levelNum)
      .Field("levelItem", &LevelManager::levelItem)
      .Field("levelRoot", &LevelManager::levelRoot)
      .Field("CommonBtn", &LevelManager::CommonBtn)
      .Field("backBtn", &LevelManager::backBtn)
      .Field("resetBtn", &LevelManager::resetBtn)
      .Field("commUI", &LevelManager::commUI)
      .Field("commUI1", &LevelManager::commUI1)
      .Field("UseLuaOpen", &LevelManager::UseLuaOpen)
      .Field("MiniGameEnterString", &LevelManager::MiniGameEnterString)
      .Field("failMark", &LevelManager::failMark);
}

std::shared_ptr<IFGame> LevelManager::EntryGame(platform::Object& entry) { return std::make_shared<EntryHandleGame>(entry); }

platform::Object* LevelManager::StaticObject(const platform::TypeInfo& type, const std::string& propertyName) {
  const platform::StaticPropertyInfo* property = type.FindStaticProperty(propertyName);
  if (!property) return nullptr;
  const platform::Value value = property->get();
  return value.Is<platform::ObjectId>() ? platform::Object::Resolve(value.As<platform::ObjectId>()) : nullptr;
}

// Publishes the compiled class to scripts as a Lua global under its short name. It needs the Lua
// environment, so it must run after the state manager's Create; false means the type or the
// environment is not there.
bool LevelManager::InstallEntryClass(const std::string& typeName) {
  const platform::TypeInfo* type = platform::Assemblies::FindType(typeName);
  if (!type || !MiniGameBase::LuaStateManager::HasInstance()) return false;
  const auto& env = MiniGameBase::LuaStateManager::Instance()->GetLuaEnv();
  if (!env) return false;
  env->Global().Set(std::string(type->ShortName()), env->TypeValue(*type));
  return true;
}

void LevelManager::Init() {
  // Without a template item nothing below is set up, neither the buttons nor the game.
  if (!levelItem) return;
  platform::Transform* root = levelRoot.Get();
  platform::Transform* templateParent = levelItem->Transform().Parent();
  platform::Handle<LevelManager> self(this);
  for (int i = 0; i < levelNum; ++i) {
    platform::SceneObject* item = nullptr;
    // Children already under the root are used first and the rest are cloned beside the template.
    // With levelNum 5 and two children, levels 1 and 2 reuse them and levels 3 to 5 are clones.
    if (root && static_cast<std::size_t>(i) < root->ChildCount()) {
      item = &root->GetChild(static_cast<std::size_t>(i)).Owner();
    } else {
      item = &platform::SceneObject::Clone(*levelItem, templateParent);
    }
    // The number goes into the second child, so an item with fewer than two children gets no
    // label.
    if (item->Transform().ChildCount() > 1) {
      if (auto* label = item->Transform().GetChild(1).Owner().GetComponent<platform::Text>()) {
        label->text = std::to_string(i + 1);
      }
    }
    if (auto* button = item->GetComponent<platform::Button>()) {
      // A reused or cloned item may already carry handlers, which would run along with the one
      // added here.
      button->onClick.Clear();
      const int level = i + 1;
      button->onClick.Add([self, level] {
        if (auto* host = self.Get()) host->OpenLevel(level);
      });
      levelButtons_.emplace_back(button);
    }
  }
  MiniGameBase::LoadMgr::Instance().loadFunc = [self](const std::string& path, MiniGameBase::LoadMgr::Callback cb) {
    if (auto* host = self.Get()) host->Load(path, std::move(cb));
  };
  // Comes before the game is looked up, because both branches below rely on it: one calls a Lua
  // global, the other publishes the entry class into the environment.
  MiniGameBase::LuaStateManager::Instance()->Create();
  if (UseLuaOpen) {
    platform::Console::Info("OPEN" + MiniGameEnterString);
    LuaGameFound found = RequireLuaGame(MiniGameEnterString);
    miniGameCtr = std::move(found.game);
    // The log gets the full detail with any traceback, while the player's mark below gets only the
    // short reason.
    if (found.raised) platform::Console::Error(found.detail);
    if (!miniGameCtr) MarkFailure("The script of " + MiniGameEnterString + " cannot load: " + found.why, false);
  } else if (auto* entry = GetProperty<platform::Object>(MiniGameEnterString, "Instance");
             entry && dynamic_cast<IFGame*>(entry)) {
    miniGameCtr = EntryGame(*entry);
    InstallEntryClass(MiniGameEnterString);
    // An entry that keeps data on the host's side gets the host's storage.
    if (auto* net = dynamic_cast<IFTinyNet*>(entry)) net->SetupNetAPI(&LevelManager::NetSetter, &LevelManager::NetGetter);
  } else {
    // An "Instance" that does not implement IFGame ends up here too, just like a missing one.
    MarkFailure("There is no mini-game " + MiniGameEnterString, false);
  }
  if (auto* back = backBtn.Get()) {
    back->onClick.Add([self] {
      if (auto* host = self.Get()) host->WithGame("Fail", [](IFGame& game) { game.Fail(); });
    });
  }
  if (auto* reset = resetBtn.Get()) {
    reset->onClick.Add([self] {
      if (auto* host = self.Get()) host->WithGame("Reset", [](IFGame& game) { game.Reset(); });
    });
  }
  platform::Console::Error("targetFrameRate = " + std::to_string(platform::FrameLoop::TargetFrameRate()));
}

LevelManager::LuaGameFound LevelManager::RequireLuaGame(const std::string& name) {
  try {
    Call("mq_RequireMiniGameEnter", {platform::Value(name)});
  } catch (const platform::LuaError& e) {
    return {nullptr, FirstLine(e.Message()), e.Message() + "\n" + e.Traceback(), true};
  } catch (const platform::Error& e) {
    return {nullptr, FirstLine(e.what()), e.what(), true};
  }
  // Call reports a missing Lua state by returning nullopt rather than throwing, so the try block
  // above does not catch that case and it is checked again here.
  if (!MiniGameBase::LuaStateManager::HasInstance()) return {nullptr, "there is no Lua state"};
  const auto table =
      platform::LuaTable::From(MiniGameBase::LuaStateManager::Instance()->Global().Get("mq_MiniGameCtrl"));
  if (!table) return {nullptr, "its script gives no game"};
  return {std::make_shared<LuaGame>(table), {}};
}

std::optional<std::string> LevelManager::WithGame(const char* what, const std::function<void(IFGame&)>& call) {
  auto game = miniGameCtr;  // the call may replace it
  // Having no game gives the same nullopt as a call that succeeded, so callers see a value only
  // when Lua raised an error.
  if (!game) return std::nullopt;
  try {
    call(*game);
  } catch (const platform::LuaError& e) {
    platform::Console::Error(std::string(what) + ": " + e.Message() + "\n" + e.Traceback());
    return e.Message();
  }
  return std::nullopt;
}

// Sends one line to three places: the console, the run's launch failure (which keeps only the
// first) and the on-screen mark. With playable false the level buttons are disabled as well, and
// nothing here enables them again.
void LevelManager::MarkFailure(const std::string& line, bool playable) {
  platform::Console::Error(line);
  ReportMiniGameLaunchFailure(line);
  if (platform::Text* mark = failMark.Get()) {
    mark->text = line;
    mark->Owner().SetActive(true);
  }
  if (playable) return;
  for (const auto& button : levelButtons_) {
    if (platform::Button* shown = button.Get()) shown->interactable = false;
  }
}

std::string LevelManager::FailureShown() const {
  const platform::Text* mark = failMark.Get();
  // The whole parent chain must be active, so a mark under a hidden panel counts as not shown.
  return mark && mark->Owner().ActiveInHierarchy() ? mark->text : std::string();
}

void LevelManager::SetListShown(bool shown) {
  if (auto* object = CommonBtn.Get()) object->SetActive(!shown);
  if (auto* object = commUI.Get()) object->SetActive(shown);
  if (auto* object = commUI1.Get()) object->SetActive(shown);
}

Loader LevelManager::HostLoader() {
  // The game may keep this function longer than the host lives. Once the host is gone a load
  // request does nothing, and its callback is not called either.
  platform::Handle<LevelManager> self(this);
  return [self](const std::string& path, std::function<void(platform::Object*)> cb) {
    if (auto* host = self.Get()) host->Load(path, std::move(cb));
  };
}

Messager LevelManager::HostMessager() {
  platform::Handle<LevelManager> self(this);
  return [self](const std::string& name, const std::vector<platform::Value>* args) {
    if (auto* host = self.Get()) host->OnMessage(name, args);
  };
}

void LevelManager::OpenLevel(int level) {
  // Done before Open because the game may send "Close" while still opening, and OnMessage then
  // shows the list panels. Hiding them afterwards would undo that.
  SetListShown(false);
  const std::optional<std::string> error =
      WithGame("Open", [this, level](IFGame& game) { game.Open(level, HostLoader(), HostMessager()); });
  if (!error) return;
  // Whatever the level made lies under the list, which comes back over it with the reason.
  SetListShown(true);
  // Passing true leaves the buttons usable, so the player can try another level after one fails.
  MarkFailure(MiniGameEnterString + " level " + std::to_string(level) + " cannot open: " + FirstLine(*error), true);
}

void LevelManager::Load(const std::string& assetBundleName, std::function<void(platform::Object*)> cb) {
  MiniGameBase::LoadMgr::Instance().LoadFunc("assets/" + assetBundleName, [&cb](platform::Object* loaded) {
    if (cb) cb(loaded);
  });
}

void LevelManager::OnMessage(const std::string& eventname, const std::vector<platform::Value>* args) {
  Print({platform::Value("OnMessage"), platform::Value(eventname)});
  if (args) {
    Print(*args);
  } else {
    MiniGameBase::ObjEx::Print(nullptr);
  }
  // The game has already closed itself, so its Close is not called from here.
  if (eventname == "Close") {
    if (auto* object = commUI.Get()) object->SetActive(true);
    if (auto* object = commUI1.Get()) object->SetActive(true);
    return;
  }
  if (eventname != "Finish") return;
  // Both values must be present, or the level is not scheduled to close. They are only printed
  // here, so a win and a loss close in the same way.
  if (!args || args->size() < 2) {
    platform::Console::Error("Finish 参数有误！！");
    return;
  }
  Print({platform::Value("Finish"), (*args)[0], (*args)[1]});
  // The delay also lets the game's own call to the message function return before Close is called
  // on it.
  platform::Routines::Start(this, CloseLater(), "DelayCallClose");
}

platform::Task<void> LevelManager::CloseLater() {
  co_await platform::WaitSeconds(kCloseDelaySeconds);
  DelayCallClose();
}

void LevelManager::DelayCallClose() {
  // WithGame logs a Lua error and returns, so the list panels come back even when the game's Close
  // raises one.
  WithGame("Close", [](IFGame& game) { game.Close(); });
  if (auto* object = commUI.Get()) object->SetActive(true);
  if (auto* object = commUI1.Get()) object->SetActive(true);
  if (auto* object = CommonBtn.Get()) object->SetActive(false);
}

void LevelManager::NetSetter(const std::string& gameType, const std::string& data,
                             std::function<void(const std::string&)> callBack) {
  // The game type is the whole preference key, so each save replaces the previous one for that
  // type. The answer is given before this function returns.
  platform::Preferences::SetString(gameType, data);
  if (callBack) callBack("0");
}

void LevelManager::NetGetter(const std::string& gameType, std::function<void(const std::string&)> callBack) {
  const std::string stored = platform::Preferences::GetString(gameType, "");
  if (callBack) callBack(stored);
}

// There are three outcomes: nullopt when there is no Lua state, a LuaError when the global
// function is missing, and otherwise the function's results, which may be an empty list. Unlike
// LuaGame::Call, it puts no table in front of the arguments.
std::optional<platform::ValueList> LevelManager::Call(const std::string& funcName, std::vector<platform::Value> data) {
  if (!MiniGameBase::LuaStateManager::HasInstance()) {
    platform::Console::Error("LuaStateManager.Instance is null");
    return std::nullopt;
  }
  const platform::LuaTable globals = MiniGameBase::LuaStateManager::Instance()->Global();
  const platform::LuaFunction function = globals.GetFunction(funcName);
  if (!function) throw platform::LuaError("no such lua function: " + funcName, {});
  return function.Call(data);
}

void LevelManager::Print(const std::vector<platform::Value>& args) { MiniGameBase::ObjEx::Print(std::span(args)); }

}  // namespace mq
