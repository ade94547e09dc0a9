// SDKMgr is the registry of the client's SDK modules. Modules register themselves; Init makes the persistent
// "SDKRoot" object whose SDKBehaviour drives the per-frame work, then initialises the modules in ascending Order.
// Each frame every module ticks in that order, then the actions queued for the main thread run. An error raised by
// a module stops the walk and reaches the caller; one raised by a queued action ends the drain there and leaves the
// rest queued, in order, for the next frame. Main thread, except RunOnMainThread.
#pragma once

#include <memory>

#include "framework/sdk/sdk_base.h"
#include "platform/core/run_local.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace platform::android {
class Activity;
class PlayerClass;
}  // namespace platform::android

namespace HRX {

class SDKMgr {
 public:
  // Logs "RegisterSDK... [id]"; false, with a warning, when the module is registered already. No SDKInit is made.
  static bool RegisterSDK(std::shared_ptr<SDKBase> baseSDK);
  // False when there is no list or the module is not in it; no SDKRelease is made.
  static bool UnRegisterSDK(const std::shared_ptr<SDKBase>& baseSDK);

  static void Init();
  static void Update();
  // SDKRelease on every module, last to first; the registry keeps them.
  static void Release();
  static void AppFocusChange(bool isFocus);
  static void AppPauseChange(bool isPause);
  // Any thread. An action queued by a running action from the main thread runs in the same drain.
  static void RunOnMainThread(SDKAction action);

  // The "SDKRoot" object, or null before Init or once the engine has destroyed it.
  static platform::SceneObject* SDKGameObject();
  // The engine's Android player class and the activity read from it, set by Init when it finds an activity; null
  // before that or when there was none.
  static platform::android::PlayerClass* EnginePlayer();
  static platform::android::Activity* EngineContext();
  static std::size_t Count();
  // Whether the client runs inside the development editor, where the modules answer requests by themselves instead
  // of passing them to their services. Off on devices.
  static bool InEditor();
  static void SetInEditor(bool inEditor);
};

// Drives SDKMgr from the "SDKRoot" object: the frame tick and the app's focus and pause changes.
class SDKBehaviour : public platform::Behaviour {
  HRX_OBJECT(SDKBehaviour, platform::Behaviour, "HRX::SDKBehaviour")

 public:
  static void Describe(platform::Type<SDKBehaviour>&) {}

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override { SDKMgr::Update(); }
  void OnFocus(bool focused) { SDKMgr::AppFocusChange(focused); }
  void OnPause(bool paused) { SDKMgr::AppPauseChange(paused); }
};

}  // namespace HRX

// A lazily made single instance for one thread at a time: Instance makes a T the first time and after each
// CleanInstance. Making a T directly does not make it the instance. The instance lives as long as someone holds it:
// CleanInstance only drops the registry's share, so a caller that kept the instance goes on using it while the next
// Instance makes a new one. The registry's share is dropped at the end of the run too.
template <typename T>
class Singleton {
 public:
  static std::shared_ptr<T> Instance() {
    std::shared_ptr<T>& instance = *mInstance;
    if (!instance) instance = std::make_shared<T>();
    return instance;
  }
  static void CleanInstance() {
    if (mInstance.Exists()) mInstance->reset();
  }

 protected:
  Singleton() = default;

 private:
  static inline platform::RunLocal<std::shared_ptr<T>> mInstance;
};
