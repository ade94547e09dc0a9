/*
 * Keeps the module list, the root object, the Android handles and the action queue in one per-run
 * state. Init sorts the list once, and the later walks rely on that order without sorting again.
 * The walks go by index because a module may register another while they run, whereas Release
 * works backwards on a copy. The queue has its own lock, and the rest of the state has none.
 */
#include "framework/sdk/sdk_mgr.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/android/android.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/application.h"
#include "platform/scene/object.h"

namespace HRX {
namespace {

struct SDKState {
  platform::android::PlayerClass* EnginePlayer = nullptr;
  platform::android::Activity* EngineContext = nullptr;
  platform::Handle<platform::SceneObject> sSDKGameObject;
  bool hasList = false;
  std::vector<std::shared_ptr<SDKBase>> sSDKBase;
  std::recursive_mutex queueLock;  // guards _SDKActionQueue; re-entrant, so a running action may queue another
  std::deque<SDKAction> _SDKActionQueue;
  bool inEditor = false;
};

platform::RunLocal<SDKState> g_sdk;

// Whether it finds the activity or not, the modules are initialised after it.
bool InitAndroid(SDKState& s) {
  platform::Console::Info("SDKMgr InitAndroid...");
  auto* player = platform::android::PlayerClass::Find(platform::android::PlayerClass::kName);
  platform::android::Activity* activity = player ? player->currentActivity() : nullptr;
  if (!activity) {
    platform::Console::Error("SDKMgr InitContext Faild! context == null!");
    return false;
  }
  platform::Console::Info("SDKMgr InitAndroid...Success!");
  // Both pointers are stored only once an activity is found, so a player without an activity
  // leaves the two as they were.
  s.EnginePlayer = player;
  s.EngineContext = activity;
  return true;
}

}  // namespace

bool SDKMgr::RegisterSDK(std::shared_ptr<SDKBase> baseSDK) {
  if (!baseSDK) return false;
  SDKState& s = *g_sdk;
  platform::Console::Info("RegisterSDK... [" + baseSDK->IdentifyID() + "]");
  s.hasList = true;
  // Compares pointers, not ids, so two separate instances with the same IdentifyID are both
  // accepted.
  if (std::find(s.sSDKBase.begin(), s.sSDKBase.end(), baseSDK) != s.sSDKBase.end()) {
    platform::Console::Warning("RegisterSDK BaseSDK [" + baseSDK->IdentifyID() + "] Aready Registered!");
    return false;
  }
  s.sSDKBase.push_back(std::move(baseSDK));
  return true;
}

bool SDKMgr::UnRegisterSDK(const std::shared_ptr<SDKBase>& baseSDK) {
  SDKState& s = *g_sdk;
  auto it = std::find(s.sSDKBase.begin(), s.sSDKBase.end(), baseSDK);
  if (it == s.sSDKBase.end()) return false;
  s.sSDKBase.erase(it);
  return true;
}

void SDKMgr::Init() {
  SDKState& s = *g_sdk;
  // A repeated Init reuses the living root, which keeps it to one SDKBehaviour and so one Update a
  // frame. The modules' SDKInit is still called again.
  if (!s.sSDKGameObject) {
    platform::SceneObject& root = platform::SceneObject::Create("SDKRoot");
    root.AddComponent<SDKBehaviour>();
    platform::SceneObject::MarkPersistent(root);
    s.sSDKGameObject = platform::Handle<platform::SceneObject>(&root);
  }
  InitAndroid(s);
  if (!s.hasList) return;
  // Stable, so modules of equal Order keep their registration order: SDKShare (8), SDKLogin (1),
  // SDKDebug (1) becomes SDKLogin, SDKDebug, SDKShare. A module registered after the sort stays at
  // the end until the next Init.
  std::stable_sort(s.sSDKBase.begin(), s.sSDKBase.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
  // By index: a module registered during the walk is reached by it.
  for (std::size_t i = 0; i < s.sSDKBase.size(); ++i) {
    // The local shared pointer keeps the module alive through its call, even if it unregisters
    // itself or a registration makes the vector reallocate.
    if (auto module = s.sSDKBase[i]) module->SDKInit();
  }
}

void SDKMgr::Update() {
  SDKState& s = *g_sdk;
  for (std::size_t i = 0; i < s.sSDKBase.size(); ++i) {
    if (auto module = s.sSDKBase[i]) module->SDKUpdate();
  }
  // Held for the whole drain, running actions included, so RunOnMainThread on another thread
  // blocks until the drain ends. An action must therefore not wait for a thread that may be
  // queuing one.
  std::lock_guard lock(s.queueLock);
  while (!s._SDKActionQueue.empty()) {
    // An action that raises has left the queue; its error ends the drain and the rest wait for the next frame.
    SDKAction action = std::move(s._SDKActionQueue.front());
    s._SDKActionQueue.pop_front();
    action.Run();
  }
}

void SDKMgr::Release() {
  SDKState& s = *g_sdk;
  // The copy keeps the iterators valid and the modules alive if SDKRelease unregisters something.
  // A module registered meanwhile is not released by this walk.
  const auto copy = s.sSDKBase;
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    if (*it) (*it)->SDKRelease();
  }
}

void SDKMgr::AppFocusChange(bool isFocus) {
  SDKState& s = *g_sdk;
  for (std::size_t i = 0; i < s.sSDKBase.size(); ++i) {
    if (auto module = s.sSDKBase[i]) module->SDKAppFocusChange(isFocus);
  }
}

void SDKMgr::AppPauseChange(bool isPause) {
  SDKState& s = *g_sdk;
  for (std::size_t i = 0; i < s.sSDKBase.size(); ++i) {
    if (auto module = s.sSDKBase[i]) module->SDKAppPauseChange(isPause);
  }
}

void SDKMgr::RunOnMainThread(SDKAction action) {
  SDKState& s = *g_sdk;
  std::lock_guard lock(s.queueLock);
  // Appended at the back, so actions run in the order they were queued.
  s._SDKActionQueue.push_back(std::move(action));
}

platform::SceneObject* SDKMgr::SDKGameObject() { return g_sdk->sSDKGameObject.Get(); }
platform::android::PlayerClass* SDKMgr::EnginePlayer() { return g_sdk->EnginePlayer; }
platform::android::Activity* SDKMgr::EngineContext() { return g_sdk->EngineContext; }
std::size_t SDKMgr::Count() { return g_sdk->sSDKBase.size(); }
bool SDKMgr::InEditor() { return g_sdk->inEditor; }
void SDKMgr::SetInEditor(bool inEditor) { g_sdk->inEditor = inEditor; }

void SDKBehaviour::OnEnable() {
  platform::Application::FocusChanged().Add(platform::Bind(this, &SDKBehaviour::OnFocus));
  platform::Application::PauseChanged().Add(platform::Bind(this, &SDKBehaviour::OnPause));
}

void SDKBehaviour::OnDisable() {
  // A freshly built Bind matches the one added in OnEnable because delegates compare by object and
  // method, so no copy has to be stored.
  platform::Application::FocusChanged().Remove(platform::Bind(this, &SDKBehaviour::OnFocus));
  platform::Application::PauseChanged().Remove(platform::Bind(this, &SDKBehaviour::OnPause));
}

HRX_REGISTER(SDKBehaviour);

}  // namespace HRX
