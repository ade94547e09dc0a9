// Definitions of the toolkit's game-level templates; included by the variants' sources that instantiate them.
#pragma once

#include <cmath>
#include <numeric>

#include "framework/localization/localization_mgr.h"
#include "minigames/host/ref_hot_util.h"
#include "minigames/toolkit/zel_core_impl.h"
#include "minigames/toolkit/zel_features.h"
#include "platform/android/device.h"
#include "platform/assets/template.h"
#include "platform/core/data_table.h"
#include "platform/io/preferences.h"
#include "platform/render/display.h"
#include "platform/render/texture.h"
#include "platform/ui/debug_gui.h"
#include "platform/ui/text.h"

namespace zel {

// ---------------------------------------------------------------------------------------------------------------
template <class V>
ZelGamePathT<V>* ZelGamePathT<V>::Instance() {
  // Arcade variants read the path from the game on each call and overwrite the cached _Instance
  // with it, so a missing game or an unset path clears the cache, logs an error and gives null.
  Statics& s = *statics_;
  auto* game = ZelGameT<V>::Instance();
  if constexpr (V::kArcade) {
    s._Instance = game ? game->ZelGamePath.Get() : nullptr;
    if (!s._Instance) platform::Console::Error("null Assets\\RaruzaDevi\\Zevo");
    return s._Instance.Get();
  } else {
    // A registered instance wins here and is returned without looking at the game. Only when there
    // is none does the game's own ZelGamePath serve, and without a game the answer is null.
    if (auto* registered = s.instance.Get()) return registered;
    if (!game) {
      platform::Console::Info("ZelGame.Instance null, 打包运行时可能会有问题");
      return nullptr;
    }
    s._Instance = game->ZelGamePath.Get();
    return s._Instance.Get();
  }
}

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void ZelGameEntryT<V>::OnCreate() {
  // Makes the game instance known before Init runs. Arcade variants take the first Game found in
  // the scene. The others clear the instance first, so an entry without a Game component leaves
  // none registered.
  if constexpr (V::kArcade) {
    auto found = detail::FindAllInScene(platform::TypeOf<Game>(), true);
    if (!found.empty()) static_cast<Game*>(found.front())->SetAsInstance();
  } else {
    Game::SetInstance(nullptr);
    if (auto* root = this->template GetComponent<Game>()) root->SetAsInstance();
  }
}

// Only the non-arcade variants start initialising on their own. In arcade variants nothing happens
// here, and StartInit has to be called.
template <class V>
void ZelGameEntryT<V>::OnFirstFrame() {
  if constexpr (!V::kArcade) platform::Routines::Start(this, Init(), "Init");
}

template <class V>
void ZelGameEntryT<V>::StartInit() {
  platform::Routines::Start(this, Init(), "Init");
}

// Runs as a routine over several frames: find the root, make it the instance, register the
// managers, poll until they report ready, then mark the game inited. The order matters because the
// readiness check comes after the managers are added.
template <class V>
platform::Task<void> ZelGameEntryT<V>::Init() {
  Game* root = nullptr;
  std::vector<platform::Component*> managers;
  if constexpr (V::kArcade) {
    auto found = detail::FindAllInScene(platform::TypeOf<Game>(), false);
    if (!found.empty()) root = static_cast<Game*>(found.front());
  } else {
    root = this->template GetComponent<Game>();
  }
  // Without a root the routine ends here, so this run registers no manager and never reaches
  // SetInited.
  if (!root) {
    platform::Console::Error("no ZelGame for the entry " + this->Owner().Name());
    co_return;
  }
  // Init looks for its root anew and may find one where OnCreate found none, so the instance is
  // set again before any manager is added.
  root->SetAsInstance();
  root->_applicationIsQuitting = false;
  platform::Console::Info("Add mgr start!");
  // Arcade variants add the DelegateMgr explicitly and then search the scene for managers. The
  // others collect only from the root's own object, so a manager placed elsewhere is not
  // registered by them.
  if constexpr (V::kArcade) {
    Game::template AddMgr<DelegateMgrT<V>>();
    managers = detail::FindAllInScene(platform::TypeOf<ZelBehaviourSingletonBaseT<V>>(), false);
  } else {
    detail::CollectLive(root->Owner(), platform::TypeOf<ZelBehaviourSingletonBaseT<V>>(), false, managers);
  }
  // Components that do not implement IZelSingleton are skipped. The key is the type the component
  // itself reports, not the base type used for the search.
  for (auto* component : managers) {
    if (auto* manager = dynamic_cast<IZelSingleton*>(component)) Game::AddMgr(component->GetType(), *manager);
  }
  platform::Console::Info("wait all mgr inited!");
  // Checks once a frame and has no time limit: as long as the condition stays false, the loop logs
  // and SetInited is not reached.
  while (!Game::IsAllAysncInited()) {
    platform::Console::Info(platform::Format("ZelGame.IsAllAysncInited() : {0}", Game::IsAllAysncInited() ? "True" : "False"));
    co_await platform::NextFrame();
  }
  // Leaves one more frame after the successful check, so SetInited comes a frame after the start
  // at the earliest, even with no managers to wait for.
  co_await platform::NextFrame();
  platform::Console::Info("Add mgr done!");
  Game::SetInited();
}

// Drops repeated entries and keeps the first of each in its place: A, B, A becomes A, B. Each
// entry is compared with all those kept so far, which suits short lists only.
template <class V>
void ZelGameEntryGenFromPrefabT<V>::OnValidate() {
  std::vector<ZelReferObject> kept;
  for (const auto& r : list) {
    if (std::find(kept.begin(), kept.end(), r) == kept.end()) kept.push_back(r);
  }
  list = std::move(kept);
}

// Starts one load per list entry, each with its own loading refer from the helper, and leaves the
// rest to WaitAllLoaded. The game entry is looked up now and started only after the loads are
// done.
template <class V>
void ZelGameEntryGenFromPrefabT<V>::StartFromLua() {
  gameEntry = this->template GetComponent<ZelGameEntryT<V>>();
  _zelLoadingHelper = std::make_unique<ZelLoadingHelper>();
  // A handle, not a pointer, because an instance may arrive after this object has gone. It is then
  // still named but gets no parent.
  const platform::Handle<platform::Transform> under(&this->Transform());
  for (auto& refer : list) {
    auto loading = _zelLoadingHelper->NewLoadingRefer();
    // Copied into the callback, so that a late instance does not depend on the list entry still
    // being there.
    const std::string name = refer.name;
    const auto onInstance = [under, name](platform::SceneObject& instance) {
      if (under) instance.Transform().SetParent(under.Get(), true);
      instance.SetName(name);
    };
    refer.InitReferAndGen(*loading, onInstance);
  }
  // Started after the loop, so the helper has handed out the loading refers of all entries before
  // the wait begins.
  platform::Routines::Start(this, WaitAllLoaded(), "WaitAllLoaded");
}

// Holds back the game entry's Init until the prefabs are loaded. Init searches for managers only
// once, so one that arrives with a prefab after that search would not be registered.
template <class V>
platform::Task<void> ZelGameEntryGenFromPrefabT<V>::WaitAllLoaded() {
  if (_zelLoadingHelper) co_await _zelLoadingHelper->WaitAllLoaded("ZelGameEntryGenFromPrefab");
  co_await platform::NextFrame();
  // The helper handed out the loading refers, so it is released only when the wait is over.
  _zelLoadingHelper.reset();
  // The routine belongs to the entry, not to this component. If the entry has gone in the
  // meantime, nothing is started.
  if (auto* entry = gameEntry.Get()) platform::Routines::Start(entry, entry->Init(), "Init");
}

// ---------------------------------------------------------------------------------------------------------------
namespace detail {
// A load's handler written in Lua: it receives what the load gives, converted by `convert`; none for nil.
template <class Arg, class Convert>
std::function<void(Arg)> LuaHandler(std::span<const platform::Value> args, std::size_t i, Convert convert) {
  // A missing argument and a value that gives no function both lead to an empty handler, which the
  // load methods can test for before they call it.
  const platform::LuaFunction fn = i < args.size() ? platform::LuaFunction::From(args[i]) : platform::LuaFunction();
  if (!fn) return {};
  // The function is tested again at the time of the call, because its Lua state may have closed
  // between the start of the load and its answer.
  return [fn, convert](Arg loaded) {
    if (fn) fn(convert(loaded));
  };
}
// Lua gets the object's id instead of a pointer, and an empty value for null.
inline platform::Value ObjectValue(platform::Object* object) {
  return object ? platform::Value(object->Id()) : platform::Value();
}
// Both names are required and a shorter call throws. The optional handler is not read here;
// callers fetch it as the argument at index 2.
inline std::pair<std::string, std::string> LoadNames(std::span<const platform::Value> args, const char* call) {
  if (args.size() < 2) throw platform::FormatError(std::string(call) + "(path, referName[, handler])");
  return {args[0].As<std::string>(), args[1].As<std::string>()};
}
}  // namespace detail

template <class V>
void ZelLoadMgrT<V>::Describe(platform::Type<ZelLoadMgrT>& type) {
  using platform::Value;
  using Args = std::span<const Value>;
  // The host's Lua side installs function(path, referName, done); `done(object)` answers the load once, at once or in
  // a later frame (a second call is ignored). Without a function (nil) the earlier one goes.
  type.Method("Create", [](ZelLoadMgrT& self, Args args) {
    // No argument and a nil argument take the same way: the function is empty and Create receives
    // null, after which Ready refuses further loads.
    const platform::LuaFunction fn = args.empty() ? platform::LuaFunction() : platform::LuaFunction::From(args[0]);
    if (!fn) {
      self.Create(nullptr);
      return Value();
    }
    self.Create(
        [fn](const std::string& path, const std::string& referName, std::function<void(platform::Object*)> completion) {
          if (!fn) return;  // its Lua state has gone
          // Shared, so that all copies of the Lua callback see the same completion and one answer
          // uses it up for all of them.
          auto pending = std::make_shared<std::function<void(platform::Object*)>>(std::move(completion));
          fn(Value(path), Value(referName), platform::ValueCallback::Make([pending](Args answer) {
               if (!*pending) return Value();
               // The completion is taken out and its slot emptied before the call. A second
               // answer, even one given from inside the completion, therefore finds nothing to
               // run.
               const auto done = std::move(*pending);
               *pending = nullptr;
               // An answer that is missing or is no object id counts as null. What null means is
               // decided by the load that asked: LoadPrefab and LoadText log an error, LoadAsset
               // passes it on.
               platform::Object* loaded = !answer.empty() && answer[0].Is<platform::ObjectId>()
                                              ? platform::Object::Resolve(answer[0].As<platform::ObjectId>())
                                              : nullptr;
               if (done) done(loaded);
               return Value();
             }));
        });
    return Value();
  });
  type.Method("LoadAsset", [](ZelLoadMgrT& self, Args args) {
    const auto [path, referName] = detail::LoadNames(args, "LoadAsset");
    self.LoadAsset(path, referName, detail::LuaHandler<platform::Object*>(args, 2, detail::ObjectValue));
    return Value();
  });
  type.Method("LoadPrefab", [](ZelLoadMgrT& self, Args args) {
    const auto [path, referName] = detail::LoadNames(args, "LoadPrefab");
    self.LoadPrefab(path, referName,
                    detail::LuaHandler<platform::SceneObject*>(
                        args, 2, [](platform::SceneObject* made) { return detail::ObjectValue(made); }));
    return Value();
  });
  type.Method("LoadTexture2D", [](ZelLoadMgrT& self, Args args) {
    const auto [path, referName] = detail::LoadNames(args, "LoadTexture2D");
    self.LoadTexture2D(path, referName, detail::LuaHandler<platform::Texture*>(args, 2, [](platform::Texture* picture) {
                         return detail::ObjectValue(picture);
                       }));
    return Value();
  });
  type.Method("LoadText", [](ZelLoadMgrT& self, Args args) {
    const auto [path, referName] = detail::LoadNames(args, "LoadText");
    // Unlike the other loads, this one hands Lua the text itself and not an object id.
    self.LoadText(path, referName, detail::LuaHandler<const std::string*>(args, 2, [](const std::string* text) {
                    return text ? Value(*text) : Value();
                  }));
    return Value();
  });
}

// Guards the four loads. Without a load function it logs a warning and the load is dropped, so the
// caller's handler is not called at all.
template <class V>
bool ZelLoadMgrT<V>::Ready(const std::string& path) const {
  if (loadFunc) return true;
  platform::Console::Warning("ZelLoadMgr: no load function was given, so " + path + " is not loaded");
  return false;
}

template <class V>
void ZelLoadMgrT<V>::LoadAsset(const std::string& path, const std::string& referName,
                               std::function<void(platform::Object*)> handler) {
  // The handler goes to the load function unchanged: it may receive null, and an empty handler is
  // passed on too. The function installed from Lua tests for that before it calls.
  if (Ready(path)) loadFunc(path, referName, std::move(handler));
}

// Accepts either a template or a scene object as the loaded asset and gives the handler a fresh
// copy, so the loaded scene object itself is not handed out. Anything else, null included, is
// logged and the handler is not called.
template <class V>
void ZelLoadMgrT<V>::LoadPrefab(const std::string& path, const std::string& referName,
                                std::function<void(platform::SceneObject*)> handler) {
  if (!Ready(path)) return;
  loadFunc(path, referName, [path, handler = std::move(handler)](platform::Object* loaded) {
    platform::SceneObject* made = nullptr;
    if (auto* templ = dynamic_cast<platform::Template*>(loaded)) made = &templ->Instantiate();
    else if (auto* go = dynamic_cast<platform::SceneObject*>(loaded)) made = &platform::SceneObject::Clone(*go);
    if (!made) {
      platform::Console::Error("ZelLoadMgr: " + path + " is no object template, so nothing is instantiated");
      return;
    }
    // The copy has been made by this point whether or not a handler was given. Without one it
    // exists with nobody told of it.
    if (handler) handler(made);
  });
}

template <class V>
void ZelLoadMgrT<V>::LoadTexture2D(const std::string& path, const std::string& referName,
                                   std::function<void(platform::Texture*)> handler) {
  if (!Ready(path)) return;
  loadFunc(path, referName, [handler = std::move(handler)](platform::Object* loaded) {
    // A picture; a render target is no 2D texture.
    auto* texture = dynamic_cast<platform::Texture*>(loaded);
    if (dynamic_cast<platform::RenderTexture*>(loaded)) texture = nullptr;
    if (!handler) return;
    // On a miss the variants differ: with kTextureMissGivesNull the handler is called with null,
    // otherwise it is not called. Code that must work in all variants can neither count on an
    // answer nor assume a non-null one.
    if (texture || V::kTextureMissGivesNull) handler(texture);
  });
}

template <class V>
void ZelLoadMgrT<V>::LoadText(const std::string& path, const std::string& referName,
                              std::function<void(const std::string*)> handler) {
  if (!Ready(path)) return;
  loadFunc(path, referName, [path, handler = std::move(handler)](platform::Object* loaded) {
    // With no handler there is nobody to read for, so the type is not checked and no error is
    // logged either.
    if (!handler) return;
    auto* text = dynamic_cast<platform::TextAsset*>(loaded);
    if (!text) {
      platform::Console::Error("ZelLoadMgr: " + path + " is no text asset, so no text is read");
      return;
    }
    // The bytes as they are: a leading byte-order mark stays a character of the text.
    const std::string decoded = text->Text();
    // The pointer leads to a local string and is valid only during this call. A handler that needs
    // the text later must copy it, as the Lua handler does by building a value from it.
    handler(&decoded);
  });
}

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void FpsMgrT<V>::OnCreate() {
  SingletonBase::OnCreate();
  platform::DebugGui::OnDraw().Add(platform::Bind(this, &FpsMgrT::OnGui));
  // In the other variants no samples are taken until something calls Start. The label does not
  // depend on this, as it follows showFps alone.
  if constexpr (V::kFpsStartsItself) Start();
}

// Begins the sampling once. Without the flag a second call would run a second UpdateCounter, and
// both would feed the same list and counter.
template <class V>
void FpsMgrT<V>::Start() {
  if (started_) return;
  started_ = true;
  fpsList.clear();
  // A target below 30 is not applied, and the frame rate setting stays as it was.
  if (tarFps >= 30) platform::FrameLoop::SetTargetFrameRate(tarFps);
  platform::Routines::Start(this, UpdateCounter(), "UpdateCounter");
}

// Takes one sample about every second. The wait may last longer than asked, so the frames are
// divided by the real time that passed: 61 frames in 1.02 seconds give 59.8, stored as 59.
template <class V>
platform::Task<void> FpsMgrT<V>::UpdateCounter() {
  for (;;) {
    const std::int64_t frames = platform::Time::FrameCount();
    const double since = platform::Time::RealSinceStartup();
    co_await platform::WaitSeconds(1);
    timeDelta = static_cast<float>(platform::Time::RealSinceStartup() - since);
    frameDelta = static_cast<float>(platform::Time::FrameCount() - frames);
    fps = timeDelta > 0 ? platform::FloorToInt(frameDelta / timeDelta) : 0;
    // The size is tested before the new sample goes in, so the list grows to kMaxSamples + 1
    // entries at most.
    if (fpsList.size() > kMaxSamples) fpsList.pop_front();
    fpsList.push_back(fps);
    // Counting from 0, the sixth sample triggers a report and resets the counter, so reports come
    // every six samples. lastFps(5) needs more than five samples, which the first report just
    // meets.
    if (++setFPsCounter > 5) {
      setFPsCounter = 0;
      const int average = lastFps(5, -1);
      // Neither -1 for too few samples nor an average of 0 is reported.
      if (average > 0) {
        if constexpr (V::kFpsPublishesOnBus) {
          if (auto* bus = Game::template GetMgr<DelegateMgrT<V>>()) bus->Fire(average);
        } else if (onLastFps) {
          // Called through a copy, so a receiver that replaces or clears onLastFps does not
          // destroy the function while it runs.
          const auto receiver = onLastFps;
          receiver(average);
        }
      }
    }
  }
}

// Gives -1 below 31 samples. The mean covers what fpsList still holds, so once old samples have
// been dropped it no longer reaches back to the start.
template <class V>
int FpsMgrT<V>::averageFpsSinceStart() const {
  if (fpsList.size() < 31) return -1;
  const double sum = std::accumulate(fpsList.begin(), fpsList.end(), 0.0);
  return platform::FloorToInt(sum / static_cast<double>(fpsList.size()));
}

// Averages the newest samples, walking back from the end of the list, and rounds down: 60, 58, 59,
// 61 and 60 add up to 298, and 298 / 5 gives 59. The list must hold more than count samples; with
// exactly count of them defaultV is returned.
template <class V>
int FpsMgrT<V>::lastFps(int count, int defaultV) const {
  if (count <= 0 || static_cast<std::size_t>(count) >= fpsList.size()) return defaultV;
  double sum = 0;
  auto it = fpsList.rbegin();
  for (int i = 0; i < count; ++i, ++it) sum += *it;
  return platform::FloorToInt(sum / count);
}

// Sizes follow the screen: at a width of 1080 the font size is 48 and the label starts at x = 864.
template <class V>
void FpsMgrT<V>::OnGui() {
  if (!showFps) return;
  const auto width = static_cast<float>(platform::Screen::Width());
  const auto height = static_cast<float>(platform::Screen::Height());
  platform::GuiStyle style;
  style.fontSize = static_cast<int>(width * 0.045f);
  style.textColor = platform::Color{0.29f, 1, 0.32f, 1};
  style.paddingLeft = style.paddingRight = style.paddingTop = style.paddingBottom = 0;
  // A narrow rectangle: the text runs on past its right edge.
  const platform::Rect rect{width * 0.8f, 0, width * 0.05f, height * 0.05f};
  platform::DebugGui::Label("FPS: " + std::to_string(fps), rect, style, false);
}

template <class V>
void FpsMgrT<V>::OnDestroy() {
  // Takes back the hook that OnCreate added, with the same binding, so that drawing does not call
  // into a destroyed manager.
  platform::DebugGui::OnDraw().Remove(platform::Bind(this, &FpsMgrT::OnGui));
  SingletonBase::OnDestroy();
}

template <class V>
void FpsMgrT<V>::OnApplicationQuit() {
  SingletonBase::OnApplicationQuit();
  if constexpr (V::kFpsStoresAtQuit) {
    // This is the same limit of 31 samples that averageFpsSinceStart has, so its -1 is not stored.
    // Clearing the list means a repeated quit does not store again.
    if (fpsList.size() > 30) {
      platform::Preferences::SetInt(kPreferenceKey, averageFpsSinceStart());
      fpsList.clear();
      platform::Preferences::Save();
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void ZelLocalizeMgrT<V>::Describe(platform::Type<ZelLocalizeMgrT>& type) {
  if constexpr (!V::kArcade) type.Field("LanguageCsv", &ZelLocalizeMgrT::LanguageCsv);
  type.Method("GetTranslate", [](ZelLocalizeMgrT& self, std::span<const platform::Value> args) {
    return platform::Value(self.GetTranslate(args.empty() ? std::string() : args[0].As<std::string>()));
  });
  type.Method("ChangeLanguage", [](ZelLocalizeMgrT& self, std::span<const platform::Value> args) {
    if (!args.empty()) self.ChangeLanguage(args[0].As<std::string>());
    return platform::Value();
  });
  type.Method("InitFromLua", [](ZelLocalizeMgrT& self, std::span<const platform::Value>) {
    self.InitFromLua();
    return platform::Value();
  });
  type.Method("RewriteFromLua", [](ZelLocalizeMgrT& self, std::span<const platform::Value> args) {
    if (args.size() < 2) throw platform::FormatError("RewriteFromLua(key, text)");
    self.RewriteFromLua(args[0].As<std::string>(), args[1].As<std::string>());
    return platform::Value();
  });
  // The C++ method takes only strings, so numbers are turned into text here. Lists are opened one
  // level deep: (key, 1, {2, 3}) gives the arguments 1, 2 and 3, while a list inside a list goes
  // in as its description.
  type.Method("GetTranslateFormat", [](ZelLocalizeMgrT& self, std::span<const platform::Value> args) {
    if (args.empty()) throw platform::FormatError("GetTranslateFormat(key, args...)");
    std::vector<std::string> rest;
    auto add = [&rest](const platform::Value& v) {
      if (v.Is<std::string>()) rest.push_back(v.As<std::string>());
      else if (v.Is<std::int64_t>()) rest.push_back(platform::FormatInt(v.As<std::int64_t>()));
      else if (v.Is<double>()) rest.push_back(platform::FormatDouble(v.As<double>()));
      else rest.push_back(v.Describe());
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i].Is<platform::ValueList>()) {
        for (const auto& e : args[i].As<platform::ValueList>()) add(e);
      } else {
        add(args[i]);
      }
    }
    return platform::Value(self.GetTranslateFormat(args[0].As<std::string>(), rest));
  });
  type.Method("CurrentLanguage", [](ZelLocalizeMgrT&, std::span<const platform::Value>) {
    auto* game = Game::Instance();
    return platform::Value(game ? game->Language : std::string());
  });
}

// Fills the short key table at once but puts off loading the texts until the game reports ready.
// The handle covers a manager that has gone by then.
template <class V>
void ZelLocalizeMgrT<V>::OnFirstFrame() {
  if (started_) return;
  started_ = true;
  _keys.Clear();
  for (const auto& [shortKey, key] : V::kShortKeys) _keys.Set(std::string(shortKey), std::string(key));
  Game::RegisterOnAsyncInited([self = platform::Handle<ZelLocalizeMgrT>(this)] {
    if (self) self->Load();
  });
}

template <class V>
std::string ZelLocalizeMgrT<V>::CsvText() const {
  if constexpr (V::kArcade) {
    std::string text;
    // The callback writes into a local variable that is returned right afterwards, so the text
    // must arrive before InitRefer returns. The cast is there because InitRefer changes the refer
    // object while this method is const.
    const_cast<ZelReferObject&>(LanguageCsv).InitRefer([&text](platform::Object* o) {
      if (auto* asset = dynamic_cast<platform::TextAsset*>(o)) text = asset->Text();
    });
    return text;
  } else {
    auto* asset = LanguageCsv.Get();
    return asset ? asset->Text() : std::string();
  }
}

template <class V>
void ZelLocalizeMgrT<V>::Load() {
  // When InitFromLua has already built the tables, the non-arcade variants keep them, raise no
  // event and only report ready. Arcade variants build them anew regardless.
  if (V::kArcade || !fromLua) {
    // Emptied first, because AddLanguage refuses a language that is already there. ChooseLanguage
    // comes last, as it looks up its table among those just built.
    languageDic.Clear();
    hasLanguageDic = true;
    BuildTables(CsvText());
    ChooseLanguage();
    // A listener may close the game, this manager included.
    const platform::Handle<ZelLocalizeMgrT> self(this);
    onLanguageCsvLoaded.Invoke();
    if (!self) return;
  }
  this->SetAysncInitBool(true);
}

// A language already set on the game is kept; the device language decides only when it is empty.
// The code must equal a column name of the CSV, or currentLanguageDic stays as it was.
template <class V>
void ZelLocalizeMgrT<V>::ChooseLanguage() {
  auto* game = Game::Instance();
  if (!game) return;
  if (game->Language.empty()) {
    const auto language = platform::android::Device::Language();
    const bool chinese = language == platform::android::SystemLanguage::ChineseSimplified || language == platform::android::SystemLanguage::Chinese;
    // Arcade variants fall back to CHS for any unlisted language. In the others all but the two
    // Chinese settings tested above become en, so ChineseTraditional gives CHT in one case and en
    // in the other.
    if constexpr (V::kArcade) {
      if (chinese) game->Language = "CHS";
      else if (language == platform::android::SystemLanguage::ChineseTraditional) game->Language = "CHT";
      else if (language == platform::android::SystemLanguage::English) game->Language = "EN";
      else game->Language = "CHS";
    } else {
      game->Language = chinese ? "zh" : "en";
    }
  }
  // The table is shared with languageDic, not copied, so a later RewriteFromLua changes the stored
  // language too.
  if (auto* map = languageDic.Find(game->Language)) currentLanguageDic = *map;
}

template <class V>
typename ZelLocalizeMgrT<V>::DataTable ZelLocalizeMgrT<V>::ConvertCSVtoDataTable(std::string_view text) const {
  platform::DataTable read = platform::ConvertCSVtoDataTable(text);
  return {std::move(read.columns), std::move(read.rows)};
}

// Line breaks are removed anywhere in the text, not just at its end. Where the caret stands for a
// comma, a cell can show one without being split: "Hi^ you" becomes "Hi, you".
template <class V>
void ZelLocalizeMgrT<V>::ClearTex(std::string& text) const {
  std::erase(text, '\r');
  std::erase(text, '\n');
  if constexpr (V::kCsvCaretIsComma) std::replace(text.begin(), text.end(), '^', ',');
}

// Adds an empty table for one language. A code that is already present is logged and its existing
// table is kept with its texts.
template <class V>
void ZelLocalizeMgrT<V>::AddLanguage(const std::string& code) {
  if (!hasLanguageDic) {
    platform::Console::Error("dic not exist!!");
    return;
  }
  if (languageDic.Contains(code)) {
    platform::Console::Error("add exist language to dic：" + code);
    return;
  }
  languageDic.Set(code, std::make_shared<TextMap>());
}

// Pairs texts with languages by position: texts[0] goes to the first language in languageDic,
// texts[1] to the second. This needs languageDic to iterate in the order of the CSV columns.
template <class V>
void ZelLocalizeMgrT<V>::AddTextToDic(const std::string& key, const std::vector<std::string>& texts) {
  if (!hasLanguageDic) {
    platform::Console::Error("dic not exist!!");
    return;
  }
  std::size_t added = 0;
  std::size_t i = 0;
  for (auto& [language, map] : languageDic) {
    // With fewer texts than languages, the remaining languages simply do not get this key.
    if (i >= texts.size()) break;
    // The first text for a key wins; a later row with the same key is logged and changes nothing.
    if (!map->Contains(key)) {
      map->Set(key, texts[i]);
      ++added;
    } else {
      platform::Console::Warning(language + " language exist key :" + key);
    }
    ++i;
  }
  // Only texts really stored are counted, so this warning also follows a repeated key and not just
  // a row with too many cells.
  if (added < texts.size()) platform::Console::Warning("csv数据与字典不匹配,语言数据数量大于字典数量");
}

// Column 0 holds the keys and each further column one language. With the header key, zh, en, the
// tables zh and en are made first, and a row then fills both. The languages must come first
// because AddTextToDic only fills existing tables.
template <class V>
void ZelLocalizeMgrT<V>::BuildTables(std::string_view csv) {
  const DataTable table = ConvertCSVtoDataTable(csv);
  for (std::size_t c = 1; c < table.columns.size(); ++c) {
    std::string name = table.columns[c];
    ClearTex(name);
    AddLanguage(name);
  }
  for (const auto& row : table.rows) {
    // The row needs at least its key cell. The texts are cleaned of line breaks, whereas the key
    // is used exactly as it was read.
    std::vector<std::string> texts(row.begin() + 1, row.end());
    for (auto& t : texts) ClearTex(t);
    AddTextToDic(row[0], texts);
  }
}

// An empty or unknown code changes nothing and raises no event. Otherwise the table and the game's
// Language are both switched before the event, so listeners already see the new language.
template <class V>
void ZelLocalizeMgrT<V>::ChangeLanguage(const std::string& code) {
  if (code.empty()) return;
  auto* map = languageDic.Find(code);
  if (!map) return;
  currentLanguageDic = *map;
  if (auto* game = Game::Instance()) game->Language = code;
  onLanguageCsvLoaded.Invoke();
}

// Looks the text up in the LocalizationMgr and not in the CSV tables, after turning a short key
// into its full key. For an unlisted short key, arcade variants return "Error" while the others
// try the key as it stands.
template <class V>
std::string ZelLocalizeMgrT<V>::GetTranslate(const std::string& key) const {
  const std::string* mapped = _keys.Find(key);
  if constexpr (V::kArcade) {
    if (!mapped) return "Error";
    return HRX::Localization::LocalizationMgr::Get(*mapped, {}, true);
  } else {
    platform::Console::Error(key);
    return HRX::Localization::LocalizationMgr::Get(mapped ? *mapped : key, {}, true);
  }
}

// Unlike GetTranslate, this reads the current CSV table. A missing table, a missing key and a text
// that cannot be formatted are each logged and give "Error", so callers need not handle an
// exception for a bad text.
template <class V>
std::string ZelLocalizeMgrT<V>::GetTranslateFormat(const std::string& key, const std::vector<std::string>& args) const {
  if (!currentLanguageDic) {
    platform::Console::Error("current dic is null :" + key);
    return "Error";
  }
  const std::string* text = currentLanguageDic->Find(key);
  if (!text) {
    platform::Console::Error("get not exist key :" + key);
    return "Error";
  }
  std::vector<platform::FormatArg> formatArgs(args.begin(), args.end());
  try {
    return platform::FormatArgs(*text, formatArgs);
  } catch (const platform::FormatError& e) {
    platform::Console::Error("bad text for " + key + ": " + e.what());
    return "Error";
  }
}

// Replaces the text of an existing key and adds no new ones. After ChooseLanguage or
// ChangeLanguage the change lands in the stored language table; after InitFromLua it only touches
// the working copy.
template <class V>
void ZelLocalizeMgrT<V>::RewriteFromLua(const std::string& key, const std::string& text) {
  if (!currentLanguageDic || !currentLanguageDic->Contains(key)) {
    platform::Console::Error("no such key to rewrite : " + key);
    return;
  }
  currentLanguageDic->Set(key, text);
}

// Builds the tables at once instead of waiting for the game and sets fromLua, which makes a later
// non-arcade Load keep them. It leaves the game's Language alone and raises no event.
template <class V>
void ZelLocalizeMgrT<V>::InitFromLua() {
  platform::Console::Info(" self.localizeMgr:InitFromLua()");
  fromLua = true;
  languageDic.Clear();
  hasLanguageDic = true;
  BuildTables(CsvText());
  currentLanguageDic.reset();
  // Takes the first language of the CSV as a copy, so rewrites leave the table in languageDic
  // unchanged. With no languages there is no current table after the reset above.
  if (!languageDic.empty()) currentLanguageDic = std::make_shared<TextMap>(*languageDic.front().second);
}

template <class V>
void ZelLocalizerT<V>::Describe(platform::Type<ZelLocalizerT>& type) {
  type.Field("key", &ZelLocalizerT::key).Field("text", &ZelLocalizerT::text);
}

template <class V>
void ZelLocalizerT<V>::OnFirstFrame() {
  if (!text) text = this->template GetComponent<platform::Text>();
  ZelGameT<V>::RegisterOnAsyncInited([self = platform::Handle<ZelLocalizerT>(this)] {
    if (!self) return;
    auto* manager = ZelGameT<V>::template GetMgr<ZelLocalizeMgrT<V>>();
    if (!manager) return;
    // Two subscriptions are needed: the event covers later language changes, while the ready
    // callback covers tables built from Lua, for which Load raises no event.
    manager->onLanguageCsvLoaded.Add(platform::Bind(self.Get(), &ZelLocalizerT::SetTextFromKey));
    manager->RegisterOnAsyncInited(platform::Bind(self.Get(), &ZelLocalizerT::SetTextFromKey));
  });
}

// The manager may already be gone when a label is destroyed, hence the test. Otherwise its event
// would keep a binding to this component.
template <class V>
void ZelLocalizerT<V>::OnDestroy() {
  if (auto* manager = ZelGameT<V>::template GetMgr<ZelLocalizeMgrT<V>>()) {
    manager->onLanguageCsvLoaded.Remove(platform::Bind(this, &ZelLocalizerT::SetTextFromKey));
  }
}

// An empty key leaves the label's present text alone, and so does a missing label or manager.
template <class V>
void ZelLocalizerT<V>::SetTextFromKey() {
  if (key.empty()) return;
  auto* manager = ZelGameT<V>::template GetMgr<ZelLocalizeMgrT<V>>();
  if (auto* label = text.Get(); label && manager) label->SetText(manager->GetTranslate(key));
}

// Shows a text without touching the key, so with a non-empty key the next language event replaces
// it again.
template <class V>
void ZelLocalizerT<V>::SetTextFromCode(const std::string& str) {
  if (auto* label = text.Get()) label->SetText(str);
}

// Works the other way round from SetTextFromKey: what the label shows now becomes the key.
template <class V>
void ZelLocalizerT<V>::SyncText() {
  if (!text) text = this->template GetComponent<platform::Text>();
  if (auto* label = text.Get()) key = label->text;
}

// ---------------------------------------------------------------------------------------------------------------
template <class V>
void SfxMgrT<V>::Describe(platform::Type<SfxMgrT>& type) {
  type.Field("prefab", &SfxMgrT::prefab).Field("dict", &SfxMgrT::dict);
  type.Method("PlaySfx", [](SfxMgrT& self, std::span<const platform::Value> args) {
    auto* source = args.empty() ? nullptr : self.PlaySfx(args[0].As<std::string>());
    return source ? platform::Value(source->Id()) : platform::Value();
  });
  type.Method("PlaySfxForAWhile", [](SfxMgrT& self, std::span<const platform::Value> args) {
    if (args.size() < 2) throw platform::FormatError("PlaySfxForAWhile(name, duration[, pitch])");
    auto* source = self.PlaySfxForAWhile(args[0].As<std::string>(), static_cast<float>(args[1].As<double>()),
                                         args.size() > 2 ? static_cast<float>(args[2].As<double>()) : 1.0f);
    return source ? platform::Value(source->Id()) : platform::Value();
  });
  // Ends a looped sound that PlaySfx started: its source goes back to the pool.
  type.Method("BackSfx", [](SfxMgrT& self, std::span<const platform::Value> args) {
    platform::Object* source = !args.empty() && args[0].Is<platform::ObjectId>()
                                   ? platform::Object::Resolve(args[0].As<platform::ObjectId>())
                                   : nullptr;
    self.BackSfx(dynamic_cast<platform::AudioSource*>(source));
    return platform::Value();
  });
  type.Method("AddSound", [](SfxMgrT& self, std::span<const platform::Value> args) {
    if (args.size() < 2) throw platform::FormatError("AddSound(name, clip)");
    auto* clip = dynamic_cast<platform::AudioClip*>(platform::Object::Resolve(args[1].As<platform::ObjectId>()));
    self.dict.Set(args[0].As<std::string>(), platform::Handle<platform::AudioClip>(clip));
    return platform::Value();
  });
  type.Field("isInited", &SfxMgrT::isInited);
}

template <class V>
void SfxMgrT<V>::OnFirstFrame() {
  if (started_) return;
  started_ = true;
  // Without a prefab no pool is warmed. Unless the variant counts as inited anyway, isInited is
  // not set here and Take gives nothing.
  if (!prefab) {
    if constexpr (V::kSfxInitedWithoutPrefab) isInited = true;
    return;
  }
  Game::RegisterOnAsyncInited([self = platform::Handle<SfxMgrT>(this)] {
    if (!self || !self->prefab) return;
    platform::Object* templ = self->prefab.Get();
    // The pool holds either whole objects or bare audio sources, depending on the variant. Pooled
    // uses the same condition to choose what goes back, so the two must change together.
    if constexpr (V::kArcade || V::kSfxSoundSwitch) templ = &self->prefab->Owner();
    Game::WarmPool(std::string(kPoolName), templ, kPoolSize);
    // Set only after the pool is warmed, because Take hands out sources as soon as this flag is
    // true.
    self->isInited = true;
  });
}

// Fetches a source from the pool with its clip set but not yet playing; the callers add looping,
// volume and the start. Null means no sound: switched off by the setting, which counts as on when
// absent, an empty or unknown name, no initialisation yet, or nothing usable from the pool.
template <class V>
platform::AudioSource* SfxMgrT<V>::Take(const std::string& soundName) {
  if constexpr (V::kSfxSoundSwitch) {
    if (platform::Preferences::GetInt(kSoundSettingKey, 1) < 1) return nullptr;
  }
  if (soundName.empty() || !isInited) return nullptr;
  const auto* clip = dict.Find(soundName);
  if (!clip) {
    platform::Console::Error("Sound not found: " + soundName);
    return nullptr;
  }
  platform::AudioSource* source = nullptr;
  if constexpr (V::kArcade) {
    auto* go = dynamic_cast<platform::SceneObject*>(Game::PoolObject(std::string(kPoolName), &this->Transform()));
    source = go ? go->GetComponent<platform::AudioSource>() : nullptr;
  } else {
    source = Game::template PoolObject<platform::AudioSource>(std::string(kPoolName), &this->Transform());
  }
  if (source) source->clip = *clip;
  return source;
}

// Plays in a loop and starts no timer, so the caller has to keep the returned source and pass it
// to BackSfx, or it stays out of the pool.
template <class V>
platform::AudioSource* SfxMgrT<V>::PlaySfx(const std::string& soundName) {
  platform::AudioSource* source = Take(soundName);
  if (!source) return nullptr;
  source->loop = true;
  source->Play();
  source->Owner().SetName("as:" + soundName);
  if constexpr (V::kSfxSoundSwitch) source->volume = effectVolume();
  return source;
}

// Plays without looping and returns the source by time, not by the clip's end: with a duration of
// 0.5 it goes back after half a second even if the clip lasts two.
template <class V>
platform::AudioSource* SfxMgrT<V>::PlaySfxForAWhile(const std::string& soundName, float duration, float v) {
  platform::AudioSource* source = Take(soundName);
  if (!source) return nullptr;
  // A routine runs only on an active object: on an inactive manager the sound plays and stays out.
  if (!V::kSfxSoundSwitch || this->Owner().ActiveInHierarchy()) {
    platform::Routines::Start(this, BackAfter(platform::Handle<platform::AudioSource>(source), duration));
  }
  source->loop = false;
  if constexpr (V::kSfxAtHostVolume) source->volume = mq::RefHotUtil::GetSoundSetting();
  source->Play();
  source->Owner().SetName("as:" + soundName);
  if constexpr (V::kSfxSoundSwitch) source->volume = effectVolume();
  (void)v;
  return source;
}

// The source is held by a handle because it may be destroyed during the wait, in which case there
// is nothing to return.
template <class V>
platform::Task<void> SfxMgrT<V>::BackAfter(platform::Handle<platform::AudioSource> source, float duration) {
  co_await platform::WaitSeconds(duration);
  if (!source) co_return;
  Game::ReturnObject(Pooled(*source), true);
}

// Gives back the kind of object the pool was warmed with in OnFirstFrame: the owning object or the
// source itself.
template <class V>
platform::Object* SfxMgrT<V>::Pooled(platform::AudioSource& source) {
  if constexpr (V::kArcade || V::kSfxSoundSwitch) return &source.Owner();
  else return &source;
}

// Null and destroyed sources are ignored. This also covers a Lua argument that is no audio source,
// since it arrives here as null.
template <class V>
void SfxMgrT<V>::BackSfx(platform::AudioSource* audio) {
  if (!platform::IsAlive(audio)) return;
  Game::ReturnObject(Pooled(*audio), true);
}

}  // namespace zel
