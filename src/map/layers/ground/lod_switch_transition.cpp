/*
 * Carries a level change from the viewport step to the attached handler and back. OnLODChange or a
 * direct StartTransition begins a run, UpdateLODTransition advances it, and the handler does the
 * visible work. The started flag links them: it refuses a second run and tells the frame update
 * whether there is anything to do.
 */
#include "map/layers/ground/lod_switch_transition.h"

#include <algorithm>

#include "map/core/runtime/map.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

void BlendTerrainLODTransition::Start(int start, int end, float forceToCameraHeight,
                                      const platform::Vector3& newViewCenter) {
  startLOD = start;
  endLOD = end;
  // Set before the handler is called, so a StartTransition made from inside OnStartTransition is
  // refused.
  started = true;
  if (!lodSwitchHandler) return;
  // The handler may drop itself from the record while it starts.
  const std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler = lodSwitchHandler;
  handler->OnStartTransition(startLOD, endLOD, forceToCameraHeight, newViewCenter);
  transitionTicker.Start(handler->GetTransitionDuration());
}

bool BlendTerrainLODTransition::Update(float forceToCameraHeight) {
  const std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler = lodSwitchHandler;
  bool finished = true;
  if (handler) {
    // With a duration the ticker alone decides the end and the handler's answer is ignored;
    // otherwise the handler's answer decides. The ticker moves first, so the handler sees this
    // frame's percentage.
    if (handler->GetTransitionDuration() > 0) {
      finished = transitionTicker.Update(platform::Time::Delta());
      handler->UpdateTransition(startLOD, endLOD, transitionTicker.percentage());
    } else {
      finished = handler->UpdateTransition(startLOD, endLOD, transitionTicker.percentage());
    }
    if (finished) handler->OnFinishTransition(startLOD, endLOD, forceToCameraHeight);
  }
  // Cleared after OnFinishTransition, so a switch requested through StartTransition from inside
  // that call is still refused.
  started = !finished;
  return finished;
}

void BlendTerrainLODTransition::OnDestroy() {
  if (const std::shared_ptr<IGroundLayerLODSwitchTransitionHandler> handler = lodSwitchHandler) handler->OnDestroy();
}

}  // namespace HRX::Map

namespace HRX::Map {

void GroundLODTransitions::OnLODChange(int lastLOD, int curLOD, const platform::Vector3& newViewCenter) {
  if (mForceToCameraHeight > 0 || !mEnableTransition || !mTransition.lodSwitchHandler) return;
  // Taking the higher level covers both directions: 3 to 4 and 4 to 3 both ask about level 4. The
  // height of 0 passed on means that no camera height is forced.
  if (IsWholeMapLOD(std::max(lastLOD, curLOD))) {
    StartTransition(lastLOD, curLOD, newViewCenter, 0);
  } else if (platform::SceneObject* root = TransitionRoot()) {
    root->SetActive(true);
  }
}

bool GroundLODTransitions::StartTransition(int lastLOD, int curLOD, const platform::Vector3& newViewCenter,
                                           float targetCameraHeight) {
  if (mTransition.started) return false;
  // Coming nearer, the root must be visible before the handler starts. Going farther, it stays
  // visible until UpdateLODTransition sees the end.
  if (curLOD < lastLOD) {
    if (platform::SceneObject* root = TransitionRoot()) root->SetActive(true);
  }
  mTransition.Start(lastLOD, curLOD, targetCameraHeight, newViewCenter);
  return true;
}

void GroundLODTransitions::UpdateLODTransition() {
  if (!mTransition.lodSwitchHandler || !mTransition.started) return;
  if (!mTransition.Update(mForceToCameraHeight)) return;
  if (mTransition.startLOD < mTransition.endLOD) {
    if (platform::SceneObject* root = TransitionRoot()) root->SetActive(false);
  }
  // Reset only after Update has passed the value to OnFinishTransition. While it is above 0,
  // OnLODChange ignores level changes.
  mForceToCameraHeight = 0;
}

platform::Vector3 GroundLODTransitions::MapViewCenter() {
  const Map* map = Map::currentMap();
  return map ? map->viewCenter() : platform::Vector3(0, 0, 0);
}

void GroundLODTransitions::PlaceRootAtHeight(platform::SceneObject* root, float y) {
  if (!root) return;
  platform::Vector3 position = root->Transform().Position();
  position.y = y;
  root->Transform().SetPosition(position);
}

}  // namespace HRX::Map
