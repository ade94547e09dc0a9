// The stand-alone test host: a scene component that lists levels as buttons and drives one mini-game through the
// contract, the way a real host does. It finds the game (a compiled entry class by its type name and its static
// "Instance", or the Lua table "mq_MiniGameCtrl" after calling "mq_RequireMiniGameEnter"; a compiled entry that keeps
// data on the host's side gets NetSetter and NetGetter through SetupNetAPI), opens a level when its
// button is tapped, and closes the game 3 s (scaled game time) after each "Finish". The mini-game package must be
// ready (LoadMgr::StartInit) before the component starts. Main thread only.
//
// A game that cannot be had (its script does not compile or raises, gives no contract table, or there is no entry
// class of that name) marks the list: the line says what and why in `failMark`, the level buttons are greyed and
// take no tap, and the host reports the failure (ReportMiniGameLaunchFailure), so the run ends with it. A level whose
// Open raises brings the list back with its line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "minigames/host/ifgame.h"
#include "platform/async/task.h"
#include "platform/modules/assemblies.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Button;
class Text;
}

namespace mq {

class LevelManager : public platform::Behaviour {
  HRX_OBJECT(LevelManager, platform::Behaviour, "mq::LevelManager")

 public:
  static void Describe(platform::Type<LevelManager>& type);
  static constexpr double kCloseDelaySeconds = 3;

  int levelNum = 40;
  platform::Handle<platform::SceneObject> levelItem;
  platform::Handle<platform::Transform> levelRoot;
  std::shared_ptr<IFGame> miniGameCtr;
  platform::Handle<platform::SceneObject> CommonBtn;
  platform::Handle<platform::Button> backBtn;
  platform::Handle<platform::Button> resetBtn;
  platform::Handle<platform::SceneObject> commUI;
  platform::Handle<platform::SceneObject> commUI1;
  bool UseLuaOpen = false;
  std::string MiniGameEnterString;
  // Shown, with the line, when the game or a level cannot open; hidden until then. Optional.
  platform::Handle<platform::Text> failMark;

  // A Lua game by its entry name: "mq_RequireMiniGameEnter", then "mq_MiniGameCtrl" as its contract. Without a game,
  // `why` says in one line what went wrong: the script's error, or that it gave no table. Logs nothing.
  struct LuaGameFound {
    std::shared_ptr<IFGame> game;
    std::string why;
    std::string detail;   // the whole error and its traceback, for the log
    bool raised = false;  // the script raised (rather than giving no table)
  };
  static LuaGameFound RequireLuaGame(const std::string& name);
  // The list's failure line while it shows, else empty.
  std::string FailureShown() const;

  void Init();
  void Load(const std::string& assetBundleName, std::function<void(platform::Object*)> cb);
  void OnMessage(const std::string& eventname, const std::vector<platform::Value>* args);
  static void NetSetter(const std::string& gameType, const std::string& data, std::function<void(const std::string&)> callBack);
  static void NetGetter(const std::string& gameType, std::function<void(const std::string&)> callBack);
  void DelayCallClose();
  // A Lua function by dotted path in the Lua state's globals, called with `data`; nullopt (logged) without a Lua
  // state; a missing function raises platform::LuaError naming it.
  static std::optional<platform::ValueList> Call(const std::string& funcName, std::vector<platform::Value> data = {});
  // A static property of the first type of that short or full name over the loaded assemblies, looked up from the
  // type up through its bases; null when none gives a T.
  template <typename T>
  static T* GetProperty(const std::string& typeName, const std::string& propertyName) {
    const platform::TypeInfo* type = platform::Assemblies::FindType(typeName);
    return type ? GetProperty<T>(*type, propertyName) : nullptr;
  }
  template <typename T>
  static T* GetProperty(const platform::TypeInfo& type, const std::string& propertyName) {
    for (const platform::TypeInfo* t = &type; t; t = t->base) {
      if (auto* found = dynamic_cast<T*>(StaticObject(*t, propertyName))) return found;
    }
    return nullptr;
  }
  static void Print(const std::vector<platform::Value>& args);
  // The compiled entry object behind a contract found by GetProperty, kept by handle.
  static std::shared_ptr<IFGame> EntryGame(platform::Object& entry);
  // Puts the compiled class of that short or full name into the Lua state's globals under its short name, so the
  // scripts reach its Instance, its class-wide fields and its operations; false without the class or a Lua state.
  static bool InstallEntryClass(const std::string& typeName);

 private:
  void OnFirstFrame() override { Init(); }
  static platform::Object* StaticObject(const platform::TypeInfo& type, const std::string& propertyName);
  void OpenLevel(int level);
  Loader HostLoader();
  Messager HostMessager();
  platform::Task<void> CloseLater();
  void SetListShown(bool shown);
  // Marks the list with the line and reports it; `playable` false greys the level buttons too.
  void MarkFailure(const std::string& line, bool playable);
  // Calls the game; an error of a Lua game is logged and given back, and the host goes on.
  std::optional<std::string> WithGame(const char* what, const std::function<void(IFGame&)>& call);

  std::vector<platform::Handle<platform::Button>> levelButtons_;
};

}  // namespace mq
