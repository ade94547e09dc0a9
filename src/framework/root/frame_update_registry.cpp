/*
 * Keeps run-local callback lists and runs them with the frame's timing. The register and
 * unregister methods pass the listener key straight to the controller of their list. Update feeds
 * the frame's delta to the per-frame and per-second lists, then lets UpdateLabel advance the cycle
 * timer and turn it into a weight. LateUpdate runs the late list alone. A controller takes its
 * inputs from its public fields, so they are set before each Perform.
 */
#include "framework/root/frame_update_registry.h"

#include "framework/loops/update_controllers.h"
#include "platform/core/run_local.h"

namespace HRX {
namespace {

constexpr float kPerSecondInterval = 1.0f;
constexpr float kLabelRampTime = 2.0f;  // seconds the weight takes to rise and to fall

struct RegistryState {
  DeltaTimeUpdateController m_UpdateController;
  DeltaTimeUpdateController m_LateUpdateController;
  IntervalUpdateController m_PerSecondUpdateController{kPerSecondInterval};
  int m_CurrentLabel = 0;
  float m_TimerLabelUpdate = 0;
  LabelUpdateController m_LabelUpdateController;
};

platform::RunLocal<RegistryState> g_registry;

// A ramp up, a plateau and a ramp down: t = 1 gives 0.5, t = 3 gives 1 and t = 5 gives (6 - 5) *
// 0.5 = 0.5. The factor 0.5 is 1 / kLabelRampTime, so the two change together.
float LabelWeight(float t) {
  if (t < kLabelRampTime) return t * 0.5f;
  if (t <= FrameUpdateRegistry::IntervalLabelUpdate - kLabelRampTime) return 1;
  return (FrameUpdateRegistry::IntervalLabelUpdate - t) * 0.5f;
}

}  // namespace

void FrameUpdateRegistry::RegisterUpdate(const void* listener, UpdateHandler handler) {
  g_registry->m_UpdateController.AddAction(listener, std::move(handler));
}

void FrameUpdateRegistry::UnregisterUpdate(const void* listener) { g_registry->m_UpdateController.RemoveAction(listener); }

void FrameUpdateRegistry::RegisterLateUpdate(const void* listener, UpdateHandler handler) {
  g_registry->m_LateUpdateController.AddAction(listener, std::move(handler));
}

void FrameUpdateRegistry::UnregisterLateUpdate(const void* listener) {
  g_registry->m_LateUpdateController.RemoveAction(listener);
}

void FrameUpdateRegistry::RegisterPerSecondUpdate(const void* listener, PerSecondHandler handler) {
  g_registry->m_PerSecondUpdateController.AddAction(listener, std::move(handler));
}

void FrameUpdateRegistry::UnregisterPerSecondUpdate(const void* listener) {
  g_registry->m_PerSecondUpdateController.RemoveAction(listener);
}

void FrameUpdateRegistry::RegisterLabelUpdate(const void* listener, LabelHandler handler) {
  g_registry->m_LabelUpdateController.AddAction(listener, std::move(handler));
}

void FrameUpdateRegistry::UnregisterLabelUpdate(const void* listener) {
  g_registry->m_LabelUpdateController.RemoveAction(listener);
}

void FrameUpdateRegistry::Update(float deltaTime) {
  RegistryState& s = *g_registry;
  s.m_UpdateController.DeltaTime = deltaTime;
  s.m_UpdateController.Perform();
  s.m_PerSecondUpdateController.DeltaTime = deltaTime;
  s.m_PerSecondUpdateController.Perform();
  UpdateLabel(deltaTime);
}

void FrameUpdateRegistry::UpdateLabel(float deltaTime) {
  RegistryState& s = *g_registry;
  s.m_TimerLabelUpdate += deltaTime;
  if (s.m_TimerLabelUpdate >= IntervalLabelUpdate) {
    s.m_CurrentLabel = (s.m_CurrentLabel + 1) % NumLabel;
    // The excess is dropped, not carried over: 5.9 plus a delta of 0.3 restarts at 0, not 0.2. The
    // new label thus starts at weight 0, and one long frame moves it a single step.
    s.m_TimerLabelUpdate = 0;
  }
  // For this list DeltaTime carries the weight, not a time.
  s.m_LabelUpdateController.DeltaTime = LabelWeight(s.m_TimerLabelUpdate);
  s.m_LabelUpdateController.CurrentLabel = s.m_CurrentLabel;
  s.m_LabelUpdateController.Perform();
}

void FrameUpdateRegistry::LateUpdate(float deltaTime) {
  RegistryState& s = *g_registry;
  s.m_LateUpdateController.DeltaTime = deltaTime;
  s.m_LateUpdateController.Perform();
}

}  // namespace HRX
