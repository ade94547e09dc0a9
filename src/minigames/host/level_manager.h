// The stand-alone test host: a scene component that lists levels as buttons and drives one mini-game through the
// contract, the way a real host does. It finds the game (a compiled entry class by its type name and its static
// "Instance", or the Lua table "mq_MiniGameCtrl" after calling "mq_RequireMiniGameEnter"; a compiled entry that keeps
// data on the host's side gets NetSetter and NetGetter through SetupNetAPI), opens a level when its
// button is tapped, and closes the game 3 s (scaled game time) after each "Finish". The mini-game package must be
// ready (LoadMgr::StartInit) before the component starts. Main thread only.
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
  // Calls the game; an error of a Lua game is logged and the host goes on.
  void WithGame(const char* what, const std::function<void(IFGame&)>& call);
};

}  // namespace mq
