// Lua components on scene objects. A LuaBinder marks its object as carrying one Lua component, named by its Lua
// class; once the game root's gate is open it hands the object to the root's createLuaComponentDel, through which
// the Lua host builds the component table (luaComp). LuaBinderExt finds the Lua components of other objects; a
// LuaBinderSingleton is one that scripts also register with the root as a named manager. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/host/game_lua_behaviour.h"
#include "minigames/toolkit/lua/lua_data.h"
#include "minigames/toolkit/lualib/zel.h"
#include "platform/lua/lua_state.h"

namespace RaruzaDevi::lib_Tavrin {

class LuaBinder : public ZelG::ZelBehaviour {
  HRX_OBJECT(LuaBinder, ZelG::ZelBehaviour, "RaruzaDevi::lib_Tavrin::LuaBinder")

 public:
  static void Describe(platform::Type<LuaBinder>& type);

  bool forceValidate = false;
  bool debug = false;
  std::string luaName;
  std::string fullPath;
  std::string luaName2;
  bool isStaticType = false;
  bool isLuaHaveLifeCycle = true;
  bool isUpdate = false;
  bool isFixedUpdate = false;
  bool isLateUpdate = false;
  platform::Handle<mq::GameLuaBehaviour> luaBehaviour;
  platform::Handle<LuaData> luaData;
  platform::Handle<ZelReferCollection> referCol;
  bool hasLuaBinderEvent = false;
  platform::LuaTable luaComp;

  virtual void OnValidate();
  virtual void Awake();
  // For a component a script adds later: queues another creation of the object's components.
  virtual void Init();

  // Among the LuaBinders of this object (excluding this one), of it and its active descendants, of it and its
  // ancestors: the first component table whose luaName equals the name, or every one in component order.
  platform::LuaTable GetLuaComp(const std::string& name) const;
  platform::LuaTable GetLuaCompInChildren(const std::string& name) const;
  platform::LuaTable GetLuaCompInParent(const std::string& name) const;
  std::vector<platform::LuaTable> GetLuaComps(const std::string& name) const;
  std::vector<platform::LuaTable> GetLuaCompsInChildren(const std::string& name) const;
  std::vector<platform::LuaTable> GetLuaCompsInParent(const std::string& name) const;

 protected:
  void OnCreate() override { Awake(); }
  void QueueCreation(bool logAsInit);
};

class LuaBinderSingleton : public LuaBinder, public zel::IZelSingleton, public zel::IZelAsync {
  HRX_OBJECT(LuaBinderSingleton, LuaBinder, "RaruzaDevi::lib_Tavrin::LuaBinderSingleton")

 public:
  static void Describe(platform::Type<LuaBinderSingleton>& type);
  std::string CallLuaFunctionStr;
  std::vector<zel::Action> onAsyncInited;

  void OnValidate() override;
  void CallLuaFunction(const std::string& functionName = {});
  bool isAsyncInited() const override { return isAsyncInited_; }
  bool needAysncInit() const override { return false; }
  virtual void SetIsAsyncInited(bool value) { isAsyncInited_ = value; }
  virtual void SetAysncInitBool(bool flag);
  virtual void RegisterOnAsyncInited(zel::Action action);

 private:
  bool isAsyncInited_ = false;
};

// Look-ups over a component or a scene object; the forms over a LuaBinder exclude that binder.
struct LuaBinderExt {
  static LuaBinder* GetLuaBinder(const platform::SceneObject& go) { return go.GetComponent<LuaBinder>(); }
  static LuaBinder* GetLuaBinder(const platform::Component& c) { return c.GetComponent<LuaBinder>(); }
  static LuaData* GetLuaData(const platform::SceneObject& go) { return go.GetComponent<LuaData>(); }
  static LuaData* GetLuaLuaData(const platform::Component& c) { return c.GetComponent<LuaData>(); }
  static ZelReferCollection* GetZelReferCollection(const platform::SceneObject& go) {
    return go.GetComponent<ZelReferCollection>();
  }
  static ZelReferCollection* GetZelReferCollection(const platform::Component& c) {
    return c.GetComponent<ZelReferCollection>();
  }
  static platform::LuaTable GetLuaComp(const platform::SceneObject& go);
  static platform::LuaTable GetLuaComp(const platform::SceneObject& go, const std::string& name);
  static std::vector<platform::LuaTable> GetLuaComps(const platform::SceneObject& go, const std::string& name);
  static platform::LuaTable GetLuaCompInChildren(const platform::SceneObject& go, const std::string& name,
                                                 const LuaBinder* except = nullptr);
  static std::vector<platform::LuaTable> GetLuaCompsInChildren(const platform::SceneObject& go, const std::string& name,
                                                               const LuaBinder* except = nullptr);
  static platform::LuaTable GetLuaCompInParent(const platform::SceneObject& go, const std::string& name,
                                               const LuaBinder* except = nullptr);
  static std::vector<platform::LuaTable> GetLuaCompsInParent(const platform::SceneObject& go, const std::string& name,
                                                             const LuaBinder* except = nullptr);
  // A component: its object, excluding the component when it is a LuaBinder itself.
  static platform::LuaTable GetLuaCompInChildren(const platform::Component& c, const std::string& name) {
    return GetLuaCompInChildren(c.Owner(), name, dynamic_cast<const LuaBinder*>(&c));
  }
  static platform::LuaTable GetLuaCompInParent(const platform::Component& c, const std::string& name) {
    return GetLuaCompInParent(c.Owner(), name, dynamic_cast<const LuaBinder*>(&c));
  }
  static std::vector<platform::LuaTable> GetLuaCompsInChildren(const platform::Component& c, const std::string& name) {
    return GetLuaCompsInChildren(c.Owner(), name, dynamic_cast<const LuaBinder*>(&c));
  }
  static std::vector<platform::LuaTable> GetLuaCompsInParent(const platform::Component& c, const std::string& name) {
    return GetLuaCompsInParent(c.Owner(), name, dynamic_cast<const LuaBinder*>(&c));
  }
};

}  // namespace RaruzaDevi::lib_Tavrin
