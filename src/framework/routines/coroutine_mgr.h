// Delayed calls and named routines on the main thread.
//
// Delayed calls run an action once: after a number of frames, after an amount of scaled game time, or
// automatically, as soon as the frame budget (PerformanceMgr) allows. Automatic calls are spread over frames so that
// a burst of deferred work does not stall one: each frame runs the first minDelayCallCount + 1 of them whatever the
// budget, then more while budget is left, never more than maxDelayCallCount + 1. A call queued in a frame is first
// looked at in the next one, also when it is queued by a running call. Delayed calls cannot be cancelled; an action
// made with Bind(component, ...) is skipped once the component is gone. An error raised by a call is logged and the
// next call runs.
//
// Named routines are Tasks started under a name; they can be looked up, suspended, resumed and stopped by that
// name, and end by themselves once their owner object is destroyed (the manager's own object when none is given).
//
// The host places the behaviour on a scene object; the state is static, so every operation is static and can be
// called from anywhere once the behaviour has started (calls may be queued before). Main thread only.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/core/action.h"
#include "platform/async/task.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX {

enum class DelayCallType : std::int32_t { Automatic = 0, Frame = 1, Time = 2 };

// One delayed call; records are pooled and reset for reuse.
struct DelayCallInfo {
  DelayCallType delayType = DelayCallType::Automatic;
  std::int32_t delayFrame = 0;  // frames still to wait
  float delayTime = 0;          // scaled seconds still to wait
  Action callback;              // run first
  std::function<void(std::any&)> callbackWithArgs;  // run second, with args[0]
  std::array<std::any, 1> args;

  void Reset();
};

// Anything a routine may wait for by co_await: it goes on once IsDone() reports true, tested once a frame.
class IYieldObject {
 public:
  virtual ~IYieldObject() = default;
  virtual bool IsDone() const = 0;
};

inline platform::detail::WaitAwaiter operator co_await(const IYieldObject& yieldObject) {
  const IYieldObject* waited = &yieldObject;
  return platform::WaitUntil([waited] { return waited->IsDone(); });
}

// Given with a routine and kept with it; the manager never calls it.
using CoroutineErrorCallback = std::function<void()>;

// One registered routine.
class CoroutineProxy {
 public:
  CoroutineProxy(std::string name, platform::Task<void> routine, platform::Handle<platform::Object> owner,
                 CoroutineErrorCallback errcb);

  const std::string& Name() const { return mName; }
  // Set once stopped or ended, and whenever the owner is gone.
  bool isFinished() const { return mIsFinished || !mOwner; }
  // Finishing a routine ends it at its next step.
  void SetIsFinished(bool finished);
  // False while suspended.
  bool isRunning() const { return mIsRunning; }
  void SetIsRunning(bool running);
  // Marks the routine finished and drops its registry entry, unless another routine has taken the name since.
  void Finish();
  const CoroutineErrorCallback& ErrorCallback() const { return mErrorCb; }

 private:
  friend class CoroutineMgr;

  std::string mName;
  platform::Task<void> mRoutine;
  platform::Handle<platform::Object> mOwner;
  CoroutineErrorCallback mErrorCb;
  bool mIsFinished = false;
  bool mIsRunning = true;
  platform::RoutineHandle mHandle;  // the engine's routine that runs mRoutine
};

class CoroutineMgr : public platform::Behaviour {
  HRX_OBJECT(CoroutineMgr, platform::Behaviour, "HRX::CoroutineMgr")

 public:
  static void Describe(platform::Type<CoroutineMgr>& type) {
    type.Field("minDelayCallCount", &CoroutineMgr::minDelayCallCount)
        .Field("maxDelayCallCount", &CoroutineMgr::maxDelayCallCount);
  }

  std::int32_t minDelayCallCount = 5;   // automatic calls 0 to this index run whatever the budget
  std::int32_t maxDelayCallCount = 30;  // last index of an automatic call in one frame

  // Each raises std::invalid_argument naming "action" for a null action, and queues nothing.
  static void DelayCall(Action action);
  template <typename T>
  static void DelayCall(std::type_identity_t<ActionOf<T>> action, T args);
  static void DelayFrameCall(std::int32_t frame, Action action);
  static void DelayTimeCall(float delay, Action action);

  // Registers and starts `routine` under `name` (a unique "AnonymousCoroutine_..." name when empty), replacing and
  // stopping a routine of that name. Raises platform::Error before the behaviour has started.
  static platform::RoutineHandle StartCoroutine(platform::Task<void> routine, std::string_view name = {},
                                                platform::Object* owner = nullptr, CoroutineErrorCallback errcb = {});
  static bool HasCoroutine(std::string_view name);
  static void StopCoroutine(std::string_view name);
  static void StopCoroutine(const std::shared_ptr<CoroutineProxy>& proxy);
  static void StopAllCoroutines();
  static void SuspendCoroutine(std::string_view name);
  static void ResumeCoroutine(std::string_view name);

  // The object the manager lives on, and the manager; null before it has started.
  static platform::SceneObject* CoroutionObject();
  static CoroutineMgr* Instance();

 protected:
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static DelayCallInfo& QueueRecord(DelayCallType type);
  void AfterFrame();
};

template <typename T>
void CoroutineMgr::DelayCall(std::type_identity_t<ActionOf<T>> action, T args) {
  if (!action) throw std::invalid_argument("action");
  DelayCallInfo& info = QueueRecord(DelayCallType::Automatic);
  info.args[0] = std::move(args);
  info.callbackWithArgs = [call = std::move(action)](std::any& value) { call(std::any_cast<T&>(value)); };
}

}  // namespace HRX
