/*
 * Queues the creation of Lua components for scene objects and looks their tables up by name. Awake
 * and Init both end in QueueCreation, which leaves an action with the game root; when that action
 * runs, it passes the binder's object to the root's creation delegate. Until luaComp has been
 * written, a look-up still matches the binder but hands back its unfilled table. Every look-up by
 * name takes the same two steps, collecting binders and then filtering them in Matches, so a
 * change to the matching rule reaches the member and LuaBinderExt forms alike.
 */
#include "minigames/toolkit/lua/lua_binder.h"

namespace RaruzaDevi::lib_Tavrin {

namespace {

platform::Value TableValue(const platform::LuaTable& t) { return t.AsValue(); }
platform::Value ListValue(const std::vector<platform::LuaTable>& tables) {
  platform::ValueList list;
  for (const auto& t : tables) list.push_back(t.AsValue());
  return list;
}

// Binders of the objects in walk order; `children` walks the object and its active descendants, else its
// ancestors.
std::vector<LuaBinder*> Walk(const platform::SceneObject& go, bool children) {
  std::vector<LuaBinder*> out;
  if (children) return go.GetComponentsInChildren<LuaBinder>(false);
  // The climb starts at the object itself and ends at the topmost ancestor, so nearer binders come
  // first in the result.
  for (auto* t = &go.Transform(); t; t = t->Parent()) {
    for (auto* b : t->Owner().GetComponents<LuaBinder>()) out.push_back(b);
  }
  return out;
}
std::vector<platform::LuaTable> Matches(const std::vector<LuaBinder*>& binders, const std::string& name,
                                        const LuaBinder* except, bool firstOnly) {
  std::vector<platform::LuaTable> out;
  for (auto* b : binders) {
    // The name must match exactly, case included, and the exception is by identity. With binders
    // named A, B, A, the wanted name A and the first binder excepted, only the third one's table
    // is returned. A null exception leaves nobody out.
    if (b == except || b->luaName != name) continue;
    out.push_back(b->luaComp);
    if (firstOnly) break;
  }
  return out;
}
// No match gives a default-constructed table, so a caller has to test the result before using it.
platform::LuaTable First(const std::vector<platform::LuaTable>& found) { return found.empty() ? platform::LuaTable() : found.front(); }

}  // namespace

void LuaBinder::Describe(platform::Type<LuaBinder>& type) {
  type.Field("forceValidate", &LuaBinder::forceValidate)
      .Field("debug", &LuaBinder::debug)
      .Field("luaName", &LuaBinder::luaName)
      .Field("fullPath", &LuaBinder::fullPath)
      .Field("luaName2", &LuaBinder::luaName2)
      .Field("isStaticType", &LuaBinder::isStaticType)
      .Field("isLuaHaveLifeCycle", &LuaBinder::isLuaHaveLifeCycle)
      .Field("isUpdate", &LuaBinder::isUpdate)
      .Field("isFixedUpdate", &LuaBinder::isFixedUpdate)
      .Field("isLateUpdate", &LuaBinder::isLateUpdate)
      .Field("luaBehaviour", &LuaBinder::luaBehaviour)
      .Field("luaData", &LuaBinder::luaData)
      .Field("referCol", &LuaBinder::referCol)
      .Field("hasLuaBinderEvent", &LuaBinder::hasLuaBinderEvent);
  // The component table reads (and the Lua host writes) as a field of its own.
  platform::FieldInfo comp;
  comp.name = "luaComp";
  comp.kind = platform::FieldKind::kOther;
  // Both accessors cast straight from void*, which adjusts nothing, so the pointer handed in must
  // be that of the LuaBinder part of the object.
  comp.get = [](const void* self) { return static_cast<const LuaBinder*>(self)->luaComp.AsValue(); };
  comp.set = [](void* self, const platform::Value& v) { static_cast<LuaBinder*>(self)->luaComp = platform::LuaTable::From(v); };
  comp.copy = [](const void*, void*, const platform::RefRemap&) {};  // a copy gets a table of its own from the host
  type.Info().fields.push_back(std::move(comp));
  // A script call without arguments searches for the empty name, which matches only binders whose
  // luaName is empty.
  auto name = [](std::span<const platform::Value> args) { return args.empty() ? std::string() : args[0].As<std::string>(); };
  type.Method("GetLuaComp", [name](LuaBinder& b, std::span<const platform::Value> a) { return TableValue(b.GetLuaComp(name(a))); });
  type.Method("GetLuaCompInChildren", [name](LuaBinder& b, std::span<const platform::Value> a) {
    return TableValue(b.GetLuaCompInChildren(name(a)));
  });
  type.Method("GetLuaCompInParent", [name](LuaBinder& b, std::span<const platform::Value> a) {
    return TableValue(b.GetLuaCompInParent(name(a)));
  });
  type.Method("GetLuaComps", [name](LuaBinder& b, std::span<const platform::Value> a) { return ListValue(b.GetLuaComps(name(a))); });
  type.Method("GetLuaCompsInChildren", [name](LuaBinder& b, std::span<const platform::Value> a) {
    return ListValue(b.GetLuaCompsInChildren(name(a)));
  });
  type.Method("GetLuaCompsInParent", [name](LuaBinder& b, std::span<const platform::Value> a) {
    return ListValue(b.GetLuaCompsInParent(name(a)));
  });
}

void LuaBinder::OnValidate() {
  // Look-ups compare luaName alone, so a filled luaName2 counts only once this has run.
  if (!luaName2.empty()) luaName = luaName2;
  // Each reference is searched for only while it is unset, so one assigned beforehand is kept.
  if (!luaData) luaData = GetComponent<LuaData>();
  if (!luaBehaviour) luaBehaviour = GetComponent<mq::GameLuaBehaviour>();
  if (!referCol) referCol = GetComponent<ZelReferCollection>();
  auto* behaviour = luaBehaviour.Get();
  if (!behaviour) return;
  // From here on the behaviour takes its settings from the binder. They are copied, not shared, so
  // a flag changed on the binder later needs another run of this method to reach the behaviour.
  behaviour->SetEnabled(false);
  // The editor-only step (static type and its start script) has run when the object was made; it does not run in
  // play.
  behaviour->isLuaHaveLifeCycle = isLuaHaveLifeCycle;
  behaviour->isUpdate = isUpdate;
  behaviour->isFixedUpdate = isFixedUpdate;
  behaviour->isLateUpdate = isLateUpdate;
}

void LuaBinder::QueueCreation(bool logAsInit) {
  // The action can outlive this component, so it captures a handle instead of a bare pointer and
  // tests it before touching anything.
  const platform::Handle<LuaBinder> self(this);
  ZelG::ZelGame::RegisterOnAsyncInited([self, logAsInit] {
    if (!self) return;
    auto* game = ZelG::ZelGame::Instance();
    if (game && game->createLuaComponentDel) game->CreateLuaComponent(self->Owner());
    // Creating the Lua component can destroy this binder, so the handle is tested again before the
    // name and the debug flag are read.
    if (!self) return;
    if (logAsInit) {
      platform::Console::Info("LuaBinder : Inited : " + self->Owner().Name() + " : " + self->luaName + " ");
    } else if (self->debug) {
      platform::Console::Info(self->luaName + " : " + self->Owner().Name() + " CreateLuaComponent");
    }
  });
}

void LuaBinder::Awake() {
  // Validation comes before queueing so that the name and the behaviour's flags are settled when
  // creation happens. The call is virtual, so a LuaBinderSingleton runs its own version.
  if (forceValidate) OnValidate();
  if (debug) platform::Console::Info(luaName + " : " + Owner().Name() + " Awake");
  QueueCreation(false);
}

void LuaBinder::Init() {
  if (forceValidate) OnValidate();
  QueueCreation(true);
}

platform::LuaTable LuaBinder::GetLuaComp(const std::string& name) const {
  // Passing this as the exception means that asking for the binder's own name finds a sibling of
  // the same name, or an empty table if there is none.
  return First(Matches(Owner().GetComponents<LuaBinder>(), name, this, true));
}
platform::LuaTable LuaBinder::GetLuaCompInChildren(const std::string& name) const {
  return LuaBinderExt::GetLuaCompInChildren(Owner(), name, this);
}
platform::LuaTable LuaBinder::GetLuaCompInParent(const std::string& name) const {
  return LuaBinderExt::GetLuaCompInParent(Owner(), name, this);
}
std::vector<platform::LuaTable> LuaBinder::GetLuaComps(const std::string& name) const {
  return Matches(Owner().GetComponents<LuaBinder>(), name, this, false);
}
std::vector<platform::LuaTable> LuaBinder::GetLuaCompsInChildren(const std::string& name) const {
  return LuaBinderExt::GetLuaCompsInChildren(Owner(), name, this);
}
std::vector<platform::LuaTable> LuaBinder::GetLuaCompsInParent(const std::string& name) const {
  return LuaBinderExt::GetLuaCompsInParent(Owner(), name, this);
}

void LuaBinderSingleton::Describe(platform::Type<LuaBinderSingleton>& type) {
  type.Field("CallLuaFunctionStr", &LuaBinderSingleton::CallLuaFunctionStr);
  type.Method("CallLuaFunction", [](LuaBinderSingleton& self, std::span<const platform::Value> args) {
    // A missing argument becomes an empty string, which CallLuaFunction answers by using the name
    // stored in CallLuaFunctionStr.
    self.CallLuaFunction(args.empty() ? std::string() : args[0].As<std::string>());
    return platform::Value();
  });
}

void LuaBinderSingleton::OnValidate() {
  // Overrides whatever value the field was loaded with; the base step then fills the references.
  isStaticType = true;
  LuaBinder::OnValidate();
}

void LuaBinderSingleton::CallLuaFunction(const std::string& functionName) {
  auto* behaviour = luaBehaviour.Get();
  if (!behaviour) return;
  behaviour->CallLuaFunction(functionName.empty() ? CallLuaFunctionStr : functionName);
}

void LuaBinderSingleton::SetAysncInitBool(bool flag) {
  // The flag is stored before the queue runs, because RunQueue is handed this object and can ask
  // it isAsyncInited. Clearing the flag runs nothing.
  isAsyncInited_ = flag;
  if (flag) zel::RunQueue(onAsyncInited, *this);
}

void LuaBinderSingleton::RegisterOnAsyncInited(zel::Action action) {
  // Appending before the run puts the new action behind those already waiting, so registration
  // order is kept.
  onAsyncInited.push_back(std::move(action));
  zel::RunQueue(onAsyncInited, *this);
}

platform::LuaTable LuaBinderExt::GetLuaComp(const platform::SceneObject& go) {
  // This form ignores luaName and takes whichever binder GetComponent returns.
  auto* binder = go.GetComponent<LuaBinder>();
  return binder ? binder->luaComp : platform::LuaTable();
}
platform::LuaTable LuaBinderExt::GetLuaComp(const platform::SceneObject& go, const std::string& name) {
  return First(Matches(go.GetComponents<LuaBinder>(), name, nullptr, true));
}
std::vector<platform::LuaTable> LuaBinderExt::GetLuaComps(const platform::SceneObject& go, const std::string& name) {
  return Matches(go.GetComponents<LuaBinder>(), name, nullptr, false);
}
platform::LuaTable LuaBinderExt::GetLuaCompInChildren(const platform::SceneObject& go, const std::string& name,
                                                      const LuaBinder* except) {
  // The whole subtree is gathered before matching starts; stopping at the first match shortens
  // only the filtering.
  return First(Matches(Walk(go, true), name, except, true));
}
std::vector<platform::LuaTable> LuaBinderExt::GetLuaCompsInChildren(const platform::SceneObject& go,
                                                                    const std::string& name, const LuaBinder* except) {
  return Matches(Walk(go, true), name, except, false);
}
platform::LuaTable LuaBinderExt::GetLuaCompInParent(const platform::SceneObject& go, const std::string& name,
                                                    const LuaBinder* except) {
  // Because the walk climbs, the closest match wins: if both the parent and the grandparent carry
  // the name, the parent's table is returned.
  return First(Matches(Walk(go, false), name, except, true));
}
std::vector<platform::LuaTable> LuaBinderExt::GetLuaCompsInParent(const platform::SceneObject& go,
                                                                  const std::string& name, const LuaBinder* except) {
  return Matches(Walk(go, false), name, except, false);
}

HRX_REGISTER(LuaBinder);
HRX_REGISTER(LuaBinderSingleton);

}  // namespace RaruzaDevi::lib_Tavrin
