/*
 * Runs the map camera as one ordered pass per frame over two lists of actions that share a single
 * CameraState. Local actions come first and shift the camera container relative to the root.
 * Global actions then take turns on one working position, each starting from the result of the one
 * before and claiming move axes that shut out later actions. A result that differs enough goes to
 * MoveCamera, which clamps it and hands view centre, height and zoom to the listener. The move,
 * follow, shake and zoom calls only look up a registered action and start it, so Init has to come
 * first and the motion happens in later Update calls.
 */
#include "map/view/camera/map_camera_mgr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "map/core/map_module.h"
#include "map/core/map_resource_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_data.h"
#include "map/view/camera/camera_action.h"
#include "map/view/camera/camera_collision_resolve.h"
#include "map/view/camera/camera_curve_zoom.h"
#include "map/view/camera/camera_follow_shake_height.h"
#include "map/view/camera/camera_move_to_target.h"
#include "map/view/camera/zoom_actions_2d.h"
#include "map/view/camera/camera_drag.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_setting.h"
#include "map/view/camera/map_cameras.h"
#include "map/view/camera/zoom_actions.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"

namespace HRX::Map {
namespace {

constexpr int kStatisticsItems = 5;
// Compared with a squared length, which saves a square root: the limit is a move of 1e-5 units. A
// step of 5e-6 along one axis gives 2.5e-11 and is ignored, while a step of 2e-5 gives 4e-10 and
// counts.
constexpr float kMoveEpsilonSquared = 1e-10f;

struct CameraState {
  platform::Handle<platform::SceneObject> root;
  // Both lists own their actions, keep them sorted and hold at most one of each exact class. An
  // action stays listed after it finishes, so it can be started again without registering it anew.
  std::vector<std::unique_ptr<CameraAction>> mGlobalActions;
  std::vector<std::unique_ptr<CameraAction>> mLocalActions;
  // Points into mGlobalActions without owning. Update clears it at the start of each pass, and
  // Uninit clears it before the actions are deleted.
  CameraAction* mLastEnabledAction = nullptr;
  MapCameraMgr::CameraPositionChangingListener mOnCameraPositionChanging;
  // The root's height before the last reported move, while the next field holds the clamped height
  // that move asked for. Init sets both to the root's height, so they are equal until a move is
  // reported.
  float mLastCameraHeight = 0;
  float mCurrentCameraHeight = 0;
  bool mClampBorder = false;
  // Starts as the height of the active setting's "min" entry, or 0 when there is none. Switching
  // the active setting later does not refresh it.
  float mCurrentMinimumHeight = 0;
  bool mIsMovingToTarget = false;
  float mCameraColliderRadius = 1.0f;
  bool mEnableUpdateClipPlane = true;
  std::map<std::string, std::unique_ptr<MapCameraSetting>> mCameraHeightSettings;
  // Does not own its setting. The ones loaded by Init belong to mCameraHeightSettings, so clearing
  // that map must go together with resetting this pointer.
  MapCameraSetting* mActiveCameraSetting = nullptr;
  std::unique_ptr<CameraStatistics> mStatistics;
  // The working position of the running pass, which actions can read while it changes. It holds
  // the wish before clamping: MoveCamera does not write the clamped point back here.
  platform::Vector3 mUpdatedCameraPosition{0, 0, 0};
  // The same idea for the 2D size. Update loads it from the cameras at the start of a pass and
  // compares it at the end, so only a value set during the pass reaches the cameras.
  float mUpdatedOrthographicSize = 0;
  platform::Handle<MapCameraBorderClampByCurve> mBorderClamp;
  std::unique_ptr<MapCameras> mMapCameras;
  MapCameraMgr::Camera2DSetting m2DSetting;
  platform::Event<> startMoveToTarget;
  platform::Event<> stopMoveToTarget;
  platform::Event<> startMoveToTargetRev;
  platform::Event<> stopMoveToTargetRev;
  platform::Event<> stopFollowTarget;
};

platform::RunLocal<CameraState> gCamera;

// Takes ownership. A null action is dropped, and so is one whose exact class is already listed:
// the early return destroys the newcomer and leaves the existing action with its state and
// callbacks.
void AddSorted(std::vector<std::unique_ptr<CameraAction>>& actions, std::unique_ptr<CameraAction> action) {
  if (!action) return;
  const CameraAction& added = *action;
  for (const auto& existing : actions) {
    // Binding to a reference first makes typeid look at the dynamic class of the object, not at
    // the smart pointer holding it.
    const CameraAction& kind = *existing;
    if (typeid(kind) == typeid(added)) return;
  }
  actions.push_back(std::move(action));
  // The stable sort keeps actions that compare equal in the order they were added, so registration
  // order is the tie-breaker in each pass.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const auto& a, const auto& b) { return ComapreCameraAction(*a, *b) < 0; });
}

// Matches the exact dynamic class: asking for a base class does not find an object of a derived
// one. The returned pointer stays owned by the list.
CameraAction* FindByClass(const std::vector<std::unique_ptr<CameraAction>>& actions, const std::type_info& type) {
  for (const auto& action : actions) {
    const CameraAction& kind = *action;
    if (typeid(kind) == type) return action.get();
  }
  return nullptr;
}

// Finishes every later action whose move axes meet the owned ones; the global ones that were running are told.
void DisableFrom(std::vector<std::unique_ptr<CameraAction>>& actions, std::size_t start, CameraMoveAxis owned,
                 bool tell) {
  for (std::size_t i = start; i < actions.size(); ++i) {
    CameraAction& action = *actions[i];
    // An action that ignores axes is never shut out, whatever the owned set holds. For the others
    // one shared axis is enough to finish the whole action, including its movement on axes nobody
    // claimed.
    if (action.ignoreAxis || !SharesAxis(action.moveAxis, owned)) continue;
    // Read before the finish mark, because afterwards the action can no longer show whether it had
    // been running, and only a running one may be told.
    const bool wasEnabled = action.enabled();
    action.set_isFinished(true);
    if (tell && wasEnabled) action.OnFinish();
  }
}

void DisableGlobalActions(CameraState& s, std::size_t startIndex, CameraMoveAxis ownedAxis) {
  DisableFrom(s.mGlobalActions, startIndex, ownedAxis, true);
}

// Local actions finished through ownership are not told.
void DisableLocalActions(CameraState& s, std::size_t startIndex, CameraMoveAxis ownedAxis) {
  DisableFrom(s.mLocalActions, startIndex, ownedAxis, false);
}

// Relative comparison scaled by the larger magnitude. Near 100 the tolerance is about 1e-4, so 100
// and 100.00005 count as equal but 100 and 100.001 do not. The tiny floor matters when both are 0:
// without it the test would be 0 >= 0 and report a difference.
bool Differs(float a, float b) {
  const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) >= tolerance;
}

// Runs the local list on the container's position relative to its parent, so its effects do not
// enter mUpdatedCameraPosition or the heights. Each action receives the position left by the one
// before it.
void UpdateLocalActions(CameraState& s) {
  platform::Transform* container = s.mMapCameras ? s.mMapCameras->transform() : nullptr;
  if (!container) return;
  platform::Vector3 q = container->LocalPosition();
  CameraMoveAxis owned = CameraMoveAxis::None;
  bool changed = false;
  for (std::size_t i = 0; i < s.mLocalActions.size(); ++i) {
    CameraAction& action = *s.mLocalActions[i];
    const bool wasEnabled = action.enabled();
    action.Update(q);
    if (action.enabled()) {
      q = action.GetTargetPosition();
      owned = owned | action.ownAxis;
      // Starts at i + 1, so actions that already ran this frame keep their result. The owned set
      // grows through the pass, which means later actions are tested against the axes of all
      // enabled ones before them.
      DisableLocalActions(s, i + 1, owned);
      changed = true;
    }
    if (wasEnabled && action.isFinished()) action.OnFinish();
    // The block is a one-shot request: it is cleared as soon as it is honoured, and the remaining
    // actions miss this pass only.
    if (action.blockOtherActions()) {
      action.set_blockOtherActions(false);
      break;
    }
  }
  // Written once at the end, and only if some action was enabled, so an idle pass leaves the
  // container's transform untouched.
  if (changed) container->SetLocalPosition(q);
}

constexpr float kDragInertiaDuration = 1.2f;
constexpr float kDragEndingDuration = 0.8f;

constexpr float kCollisionColliderRadius = 10;
constexpr float kCollisionTriggerLength = 40;
constexpr float kCollisionMaxCheckHeight = 100;

// Looks the action up again after adding it, since AddSorted may have discarded the new object.
// The reference therefore names the listed action, old or new. Sorting does not invalidate it,
// because the list moves pointers and not the actions themselves.
template <typename T, typename... Args>
T& Register(bool global, Args&&... args) {
  auto action = std::make_unique<T>(std::forward<Args>(args)...);
  // An action of the class that is there already stays, and the new one goes.
  if (global) {
    MapCameraMgr::AddGlobalAction(std::move(action));
    return *MapCameraMgr::GetGlobalAction<T>();
  }
  MapCameraMgr::AddLocalAction(std::move(action));
  return *MapCameraMgr::GetLocalAction<T>();
}

// Gives both endings of a move, arrival and interruption, the same result: OnCameraReachToTarget
// turns the collision check back on and raises the stop event. A move without this wiring would
// leave the check off after MoveCameraToTarget switched it off.
void WireMoveCallbacks(CameraAction& action) {
  action.set_finishedCallback([] { MapCameraMgr::OnCameraReachToTarget(); });
  action.set_interrupedCallback([](CameraActionType type) { MapCameraMgr::InterruptCameraMoveToTarget(type); });
}

// 2D maps zoom by the orthographic size and have no dolly or curve zoom; the height action follows the module's
// algorithm switch, and the collision resolve its collision switch.
void RegisterActions() {
  // Whatever is left out here makes the matching manager calls do nothing later, since they test
  // the lookup for null. Their completion callbacks are not run in that case either.
  const bool flat = MapModule::is2DGame();
  Register<CameraFollowTarget>(true).set_finishedCallback([] { MapCameraMgr::FinishCameraFollowTarget(); });
  Register<CameraDrag>(true, CameraActionType::Drag, kDragInertiaDuration, kDragEndingDuration);
  if (flat) {
    Register<CameraZoom2D>(true, CameraActionType::Zoom);
    Register<CameraScroll2D>(true, CameraActionType::Scroll);
  } else {
    Register<CameraZoomAndPan>(true, CameraActionType::Zoom);
    Register<CameraScroll>(true, CameraActionType::Scroll);
    Register<CameraDollyZoom>(true, CameraActionType::DollyZoom);
    Register<CameraCurveZoom>(true, CameraActionType::CurveZoom);
  }
  if (flat) {
    WireMoveCallbacks(Register<CameraMoveToTarget2D>(true));
  } else {
    WireMoveCallbacks(Register<CameraMoveToTarget>(true));
  }
  WireMoveCallbacks(Register<CameraMoveStraightToTarget>(true));
  Register<CameraMoveToTargetInstantly>(true);
  // The reverse move has its own pair of callbacks, so it raises its own stop event and does not
  // touch the collision check.
  CameraMoveToTargetRev& rev = Register<CameraMoveToTargetRev>(true);
  rev.set_finishedCallback([] { MapCameraMgr::OnCameraReachToTargetRev(); });
  rev.set_interrupedCallback([](CameraActionType type) { MapCameraMgr::InterruptCameraMoveToTargetRev(type); });
  // Exactly one of the two height actions exists. The calls meant for the other one find nothing
  // and return.
  if (MapModule::useNewCameraHeightAutoUpdateAlgorithm()) {
    Register<CameraAutoUpdateHeight>(true);
  } else {
    Register<CameraHeightChange>(true);
  }
  // The only action registered as local, so a shake offsets the container on top of whatever the
  // global actions do to the root's position.
  Register<CameraShake>(false);
  if (MapModule::enableCameraCollision()) {
    Register<CameraCollisionResolve>(true, CameraActionType::CollisionResolve, kCollisionColliderRadius,
                                     kCollisionTriggerLength, kCollisionMaxCheckHeight);
  }
}

// The camera position that looks at the ground point from that height; the computation runs only for an action
// that is there.
std::optional<platform::Vector3> LookAtTarget(float lookAtX, float lookAtZ, float height) {
  // Empty without a current map. Callers must test the result before starting a move, as there is
  // no fallback position.
  const Map* map = Map::currentMap();
  if (!map) return std::nullopt;
  return map->CalculateCameraPositionFromLookAtPosition(lookAtX, lookAtZ, height, 0);
}

// Empty without a current map, which keeps "no answer" apart from a computed height of 0.
std::optional<float> HeightFromZoom(float zoom) {
  const Map* map = Map::currentMap();
  if (!map) return std::nullopt;
  return map->CalculateCameraHeightFromZoom(zoom);
}

// Takes the first global action with that order value and then casts it. Null comes back if that
// first match is of another class, even when a T stands further down the list. Unlike the lookup
// by class, the cast also accepts classes derived from T.
template <typename T>
T* GlobalActionOfType(CameraActionType type) {
  return dynamic_cast<T*>(MapCameraMgr::GetGlobalAction(type));
}

// An absent or empty path quietly yields an empty handle, meaning no configuration for that axis.
// A path that fails to load yields an empty handle too, but leaves an error in the console.
platform::Handle<BorderClampConfig> LoadBorderClampConfig(const std::optional<std::string>& path) {
  if (!path || path->empty()) return {};
  BorderClampConfig* config = MapModuleResourceMgr::LoadResource<BorderClampConfig>(*path);
  if (!config) platform::Console::Error("Border clamp configuration " + *path + " is missing");
  return platform::Handle<BorderClampConfig>(config);
}

}  // namespace

// ---- Life cycle and registries ----

void MapCameraMgr::Init(platform::SceneObject& cameraRoot) {
  CameraState& s = *gCamera;
  // A second Init while the cameras exist does nothing. Uninit resets mMapCameras, which is what
  // allows Init to run again.
  if (s.mMapCameras) return;
  s.root = cameraRoot;
  s.mMapCameras = std::make_unique<MapCameras>(cameraRoot, false);
  MapCameraBorderClampByCurve* clamp = cameraRoot.GetComponent<MapCameraBorderClampByCurve>();
  if (!clamp) {
    platform::Console::Error("The map camera root " + std::string(cameraRoot.Name()) +
                             " has no border clamp; one is added");
    clamp = &cameraRoot.AddComponent<MapCameraBorderClampByCurve>();
  }
  s.mBorderClamp = platform::Handle<MapCameraBorderClampByCurve>(clamp);
  s.mClampBorder = MapModule::cameraClampBorder();
  s.mEnableUpdateClipPlane = MapModule::enableUpdateClipPlane();
  if (MapModule::is2DGame()) {
    // Half the pixel height of the first camera: a view 1080 pixels high starts with an
    // orthographic size of 540.
    if (platform::Camera* first = s.mMapCameras->firstCamera()) first->orthographicSize = first->PixelRect().height / 2;
  }
  // The active pointer may refer to a setting that this clear deletes, so it is reset right after
  // and before anything can read it.
  s.mCameraHeightSettings.clear();
  s.mActiveCameraSetting = nullptr;
  const std::string folder = MapModule::configResDirectory().value_or(std::string());
  for (const std::string& name : MapModule::cameraSettings().value_or(std::vector<std::string>{})) {
    // Names are the map keys, and replacing an entry would delete a setting that may already be
    // active. Hence the first one stays.
    if (s.mCameraHeightSettings.contains(name)) {
      platform::Console::Error("Camera setting " + name + " is listed twice; the first is kept");
      continue;
    }
    auto setting = std::make_unique<MapCameraSetting>();
    // The parts are joined without a separator, so the configured folder has to end with one:
    // "cfg/" and "far" give "cfg/far.bytes".
    setting->Load(folder + name + ".bytes");
    MapCameraSetting* loaded = setting.get();
    s.mCameraHeightSettings[name] = std::move(setting);
    // The first listed name becomes the active setting. This also loads its clamp curves and
    // rotates the root, which is why the root and border clamp are stored above.
    if (!s.mActiveCameraSetting) SetActiveCameraSetting(loaded);
  }
  // Registered after the settings, so cameraSetting() already has its value while the actions are
  // constructed. The choice made in the loop is not announced to them through
  // OnCameraSettingChange, because the list was still empty then.
  RegisterActions();
  const CameraHeightSetting* min = s.mActiveCameraSetting ? s.mActiveCameraSetting->GetCameraHeightSetting("min") : nullptr;
  if (s.mActiveCameraSetting && !min) {
    platform::Console::Error("Camera setting " + s.mActiveCameraSetting->name() + " has no \"min\" height");
  }
  s.mCurrentMinimumHeight = min ? min->cameraHeight : 0;
  const float height = cameraRoot.Transform().Position().y;
  s.mLastCameraHeight = height;
  s.mCurrentCameraHeight = height;
  s.mStatistics = std::make_unique<CameraStatistics>(kStatisticsItems);
  clamp->SetBounceRange(0);
}

// The cameras and root go first, so initialized() is already false while OnDestroy runs. Loaded
// settings, the active setting, the listener and the event subscriptions stay in the state.
void MapCameraMgr::Uninit() {
  CameraState& s = *gCamera;
  s.mMapCameras.reset();
  s.root.Reset();
  s.mLastEnabledAction = nullptr;
  for (auto* actions : {&s.mGlobalActions, &s.mLocalActions}) {
    // Each list is told completely before it is cleared, so an action can still look up its
    // neighbours from OnDestroy without meeting a deleted one.
    for (auto& action : *actions) action->OnDestroy();
    actions->clear();
  }
}

void MapCameraMgr::AddGlobalAction(std::unique_ptr<CameraAction> action) {
  AddSorted(gCamera->mGlobalActions, std::move(action));
}

void MapCameraMgr::AddLocalAction(std::unique_ptr<CameraAction> action) {
  AddSorted(gCamera->mLocalActions, std::move(action));
}

// Several classes may share an order value; the first in sorted order wins. Use the lookup by
// class when one particular action is meant.
CameraAction* MapCameraMgr::GetGlobalAction(CameraActionType type) {
  for (const auto& action : gCamera->mGlobalActions) {
    if (action->updateOrder == type) return action.get();
  }
  return nullptr;
}

CameraAction* MapCameraMgr::GetGlobalAction(const std::type_info& type) {
  return FindByClass(gCamera->mGlobalActions, type);
}

CameraAction* MapCameraMgr::GetLocalAction(const std::type_info& type) {
  return FindByClass(gCamera->mLocalActions, type);
}

// Ends an action without removing it. OnFinish is called only if it was running, so stopping an
// idle action raises no finish notice.
void MapCameraMgr::StopAction(CameraActionType type) {
  CameraAction* action = GetGlobalAction(type);
  if (!action) return;
  const bool wasEnabled = action->enabled();
  action->set_isFinished(true);
  if (wasEnabled) action->OnFinish();
}

bool MapCameraMgr::initialized() { return gCamera.Exists() && gCamera->mMapCameras != nullptr; }

void MapCameraMgr::Update() {
  CameraState& s = *gCamera;
  // Comes before the root check, so local actions still advance when the root is gone as long as
  // the cameras exist.
  UpdateLocalActions(s);
  s.mLastEnabledAction = nullptr;
  platform::SceneObject* root = s.root.Get();
  if (!root) return;
  const platform::Vector3 start = root->Transform().Position();
  s.mUpdatedCameraPosition = start;
  const float startSize = s.mMapCameras ? s.mMapCameras->orthographicSize() : 0;
  // Overwrites anything set between two passes: set_updatedOrthographicSize has an effect only
  // when called by an action during the loop below.
  s.mUpdatedOrthographicSize = startSize;
  CameraMoveAxis owned = CameraMoveAxis::None;
  bool changeViewCenter = false;
  bool anyEnabled = false;
  // Actions may be added while the pass runs: the length is read at every step.
  for (std::size_t i = 0; i < s.mGlobalActions.size(); ++i) {
    // The reference survives a registration in the middle of the pass, because the vector then
    // moves its owning pointers while the action stays where it is.
    CameraAction& action = *s.mGlobalActions[i];
    const bool wasEnabled = action.enabled();
    action.Update(s.mUpdatedCameraPosition);
    if (action.enabled()) {
      // Tells the previously enabled action who took over. With the first and third actions
      // enabled, the first gets the order value of the third. An action that was shut out before
      // its turn gets OnFinish from DisableGlobalActions instead.
      if (s.mLastEnabledAction) s.mLastEnabledAction->OnInterrupted(action.updateOrder);
      s.mLastEnabledAction = &action;
      // Stored before the next action runs, so that action gets this position both as its argument
      // and through updatedCameraPosition().
      s.mUpdatedCameraPosition = action.GetTargetPosition();
      owned = owned | action.ownAxis;
      DisableGlobalActions(s, i + 1, owned);
      changeViewCenter = changeViewCenter || action.affectViewCenter;
      anyEnabled = true;
    }
    // Runs for idle actions as well, but not for those behind a block, because the loop ends
    // before reaching them.
    action.PostUpdate();
    // Covers an action that ended during its own Update; wasEnabled keeps one that was already
    // idle from being told again.
    if (wasEnabled && action.isFinished()) action.OnFinish();
    if (action.blockOtherActions()) {
      action.set_blockOtherActions(false);
      break;
    }
  }
  const platform::Vector3 moved = s.mUpdatedCameraPosition - start;
  const bool sizeChanged = Differs(startSize, s.mUpdatedOrthographicSize);
  // A change of size is enough by itself, since a 2D zoom can leave the position alone. A position
  // change counts only if some action was enabled in this pass.
  if (sizeChanged || (anyEnabled && glm::dot(moved, moved) >= kMoveEpsilonSquared)) {
    MoveCamera(s.mUpdatedCameraPosition, changeViewCenter);
    // Applied after MoveCamera, so during the listener call the cameras still have the old size
    // while updatedOrthographicSize() already gives the new one.
    if (s.mMapCameras) s.mMapCameras->set_orthographicSize(s.mUpdatedOrthographicSize);
  }
  // Done on every pass, moved or not. A missing map, map data or active setting contributes an
  // offset of 0.
  if (s.mEnableUpdateClipPlane) {
    Map* map = Map::currentMap();
    const float farOffset = map && map->data() ? map->data()->farClipOffset() : 0;
    const float nearOffset = s.mActiveCameraSetting ? s.mActiveCameraSetting->cameraWorldMapMinHeight() : 0;
    MapCameraClipPlaneUpdate::UpdateClipPlane(nearOffset, farOffset);
  }
  // The listener may have moved the root, or destroyed it.
  if (s.mStatistics) {
    if (platform::SceneObject* after = s.root.Get()) s.mStatistics->Add(after->Transform().Position());
  }
}

// Turns a wished position into what the listener gets. It does not set the root's position itself:
// the clamped height and the view centre leave through the listener call, and only the field of
// view is set directly.
void MapCameraMgr::MoveCamera(const platform::Vector3& cameraTargetPos, bool changeViewCenter) {
  CameraState& s = *gCamera;
  Map* map = Map::currentMap();
  platform::SceneObject* root = s.root.Get();
  // Without a root the target stands in for the current position, so the collision check sees a
  // move of zero length.
  const platform::Vector3 r = root ? root->Transform().Position() : cameraTargetPos;
  platform::Vector3 p = ClampPosition(cameraTargetPos, s.mClampBorder);
  if (map && map->data() && map->data()->isCircleMap() && MapModule::cameraCheckCircleBorderCollision()) {
    // Takes the point after the curve clamp, so the circular border has the last word on the
    // position.
    p = MapCameraBorderCollisionCheck::CheckCollision(r, p, s.mCameraColliderRadius,
                                                      MapModule::cameraBorderColliderRadius(),
                                                      map->data()->borderHeight());
  }
  // Actions that do not affect the view centre end here: no field of view change, no listener
  // call, and the stored heights keep their values.
  if (!changeViewCenter) return;
  if (!MapModule::is2DGame() && s.mActiveCameraSetting) s.mActiveCameraSetting->SetCameraFOV(p.y, 0);
  platform::Transform* container = s.mMapCameras ? s.mMapCameras->transform() : nullptr;
  const platform::Vector3 forward = container ? container->Forward() : platform::Vector3(0, -1, 0);
  const platform::Vector3 centre = Map::GetViewCenterFromCamera(forward, p);
  const float zoom = map ? map->CalculateCameraZoom(p.y) : 0;
  // A copy: the listener may replace itself. It still reads the heights of the move before this one.
  if (CameraPositionChangingListener listener = s.mOnCameraPositionChanging) listener(centre, p.y, zoom);
  // The height before this move is taken from the root as read at the top, not from
  // mCurrentCameraHeight, so height changes made outside this method are included.
  s.mLastCameraHeight = r.y;
  s.mCurrentCameraHeight = p.y;
}

// ---- Listener and events ----

void MapCameraMgr::SetCameraPositionChangingListener(CameraPositionChangingListener listener) {
  gCamera->mOnCameraPositionChanging = std::move(listener);
}

void MapCameraMgr::UnsetCameraPositionChangingListener() { gCamera->mOnCameraPositionChanging = nullptr; }

platform::Event<>& MapCameraMgr::CameraStartMoveToTargetCallback() { return gCamera->startMoveToTarget; }
platform::Event<>& MapCameraMgr::CameraStopMoveToTargetCallback() { return gCamera->stopMoveToTarget; }
platform::Event<>& MapCameraMgr::CameraStartMoveToTargetRevCallback() { return gCamera->startMoveToTargetRev; }
platform::Event<>& MapCameraMgr::CameraStopMoveToTargetRevCallback() { return gCamera->stopMoveToTargetRev; }
platform::Event<>& MapCameraMgr::CameraStopFollowTargetCallback() { return gCamera->stopFollowTarget; }

// The move methods further down do not invoke the two start events directly, whereas the stop
// events come from the callbacks wired in RegisterActions.
void MapCameraMgr::InvokeStartMovingCallback() { gCamera->startMoveToTarget.Invoke(); }
void MapCameraMgr::InvokeStartMovingRevCallback() { gCamera->startMoveToTargetRev.Invoke(); }

// Undoes the EnableCameraCollisionCheck(false) of the move calls. The check is back on before the
// event is raised, so a subscriber that starts another move can switch it off again and have that
// last.
void MapCameraMgr::OnCameraReachToTarget() {
  EnableCameraCollisionCheck(true);
  gCamera->stopMoveToTarget.Invoke();
}

void MapCameraMgr::InterruptCameraMoveToTarget(CameraActionType) { OnCameraReachToTarget(); }

void MapCameraMgr::OnCameraReachToTargetRev() { gCamera->stopMoveToTargetRev.Invoke(); }

void MapCameraMgr::InterruptCameraMoveToTargetRev(CameraActionType) { OnCameraReachToTargetRev(); }

void MapCameraMgr::FinishCameraFollowTarget() { gCamera->stopFollowTarget.Invoke(); }

// ---- Camera settings ----

void MapCameraMgr::SetActiveCameraSetting(const std::string& name) {
  // An unknown name leaves the current setting active and logs an error.
  MapCameraSetting* setting = GetCameraSetting(name);
  if (!setting) {
    platform::Console::Error("Invalid camera setting " + name);
    return;
  }
  SetActiveCameraSetting(setting);
}

// The pointer is stored without taking ownership, so the setting must outlive its use here. Null
// only clears the choice: clamp curves, root rotation and the actions are left as they were.
void MapCameraMgr::SetActiveCameraSetting(MapCameraSetting* setting) {
  CameraState& s = *gCamera;
  s.mActiveCameraSetting = setting;
  if (!setting) return;
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) {
    // Both axes are replaced each time. If the new setting names no curve for an axis, that axis
    // ends up with an empty handle and does not keep the curve of the previous setting.
    clamp->xClampConfig = LoadBorderClampConfig(setting->xBorderClampConfigPath());
    clamp->zClampConfig = LoadBorderClampConfig(setting->zBorderClampConfigPath());
  }
  // Index walk: an action may register another while it is told.
  for (std::size_t i = 0; i < s.mGlobalActions.size(); ++i) s.mGlobalActions[i]->OnCameraSettingChange(setting);
  // The actions are told before the root turns, so in OnCameraSettingChange the root still has its
  // old rotation.
  if (platform::SceneObject* root = s.root.Get()) {
    root->Transform().SetRotation(platform::Euler(setting->rotationXAngle(), setting->rotationYAngle(), 0));
  }
}

MapCameraSetting* MapCameraMgr::GetCameraSetting(const std::string& name) {
  CameraState& s = *gCamera;
  auto it = s.mCameraHeightSettings.find(name);
  return it == s.mCameraHeightSettings.end() ? nullptr : it->second.get();
}

MapCameraSetting* MapCameraMgr::cameraSetting() { return gCamera.Exists() ? gCamera->mActiveCameraSetting : nullptr; }

// The name is that of a height entry inside the active setting, such as "min", and not the name of
// a setting. Returns 0 when there is no active setting or no such entry.
float MapCameraMgr::GetCameraHeight(const std::string& cameraSettingName) {
  const MapCameraSetting* setting = cameraSetting();
  const CameraHeightSetting* entry = setting ? setting->GetCameraHeightSetting(cameraSettingName) : nullptr;
  return entry ? entry->cameraHeight : 0;
}

// Uses the same entry lookup as GetCameraHeight and converts the height through the current map; 0
// also stands for a missing map.
float MapCameraMgr::GetCameraZoom(const std::string& cameraSettingName) {
  const MapCameraSetting* setting = cameraSetting();
  const CameraHeightSetting* entry = setting ? setting->GetCameraHeightSetting(cameraSettingName) : nullptr;
  Map* map = Map::currentMap();
  return entry && map ? map->CalculateCameraZoom(entry->cameraHeight) : 0;
}

// The custom range belongs to the active setting object. After a switch the new setting has its
// own range, and ClearCameraZoomRange clears only the one active at that time.
void MapCameraMgr::SetCameraZoomRange(float minHeight, float maxHeight) {
  if (MapCameraSetting* setting = cameraSetting()) setting->SetCustomCameraHeightRange(minHeight, maxHeight);
}

void MapCameraMgr::ClearCameraZoomRange() {
  if (MapCameraSetting* setting = cameraSetting()) setting->ClearCustomCameraHeightRange();
}

KeepScaleConfig* MapCameraMgr::buildingScaleConfig() {
  MapCameraSetting* setting = cameraSetting();
  return setting ? setting->buildingScaleConfig() : nullptr;
}

// ---- Clamp, range and collision check ----

void MapCameraMgr::EnableCameraCollisionCheck(bool enable) {
  // Does nothing when collision was disabled in the module at Init, as the action is then not
  // registered. The move methods can therefore call it without asking.
  if (auto* collision = GetGlobalAction<CameraCollisionResolve>()) collision->EnableCollisionCheck(enable);
}

// Returns the stored handle and searches the root only when that handle is empty. May still be
// null, so callers test it.
MapCameraBorderClampByCurve* MapCameraMgr::borderClamp() {
  CameraState& s = *gCamera;
  if (!s.mBorderClamp) {
    if (platform::SceneObject* root = s.root.Get()) {
      s.mBorderClamp = platform::Handle<MapCameraBorderClampByCurve>(root->GetComponent<MapCameraBorderClampByCurve>());
    }
  }
  return s.mBorderClamp.Get();
}

void MapCameraMgr::set_bounceRange(float bounceRange) {
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) clamp->SetBounceRange(bounceRange);
}

void MapCameraMgr::SetCameraMoveLookAtRange(float lookAtMinX, float lookAtMinZ, float lookAtMaxX, float lookAtMaxZ) {
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) {
    clamp->SetLookAtRange(lookAtMinX, lookAtMinZ, lookAtMaxX, lookAtMaxZ);
  }
}

platform::Rect MapCameraMgr::GetCameraMoveLookAtRange() {
  MapCameraBorderClampByCurve* clamp = borderClamp();
  return clamp ? clamp->GetLookAtRange() : platform::Rect{};
}

void MapCameraMgr::ClearCameraMoveLookAtRange() {
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) clamp->ClearLookAtRange();
}

// Null for an axis means "back to the active setting's curve", not "no curve". Only when there is
// no active setting does null leave the axis empty. Each axis is decided separately.
void MapCameraMgr::SetBorderClampConfig(BorderClampConfig* xClampConfig, BorderClampConfig* zClampConfig) {
  const MapCameraSetting* setting = cameraSetting();
  platform::Handle<BorderClampConfig> x(xClampConfig);
  platform::Handle<BorderClampConfig> z(zClampConfig);
  if (!xClampConfig && setting) x = LoadBorderClampConfig(setting->xBorderClampConfigPath());
  if (!zClampConfig && setting) z = LoadBorderClampConfig(setting->zBorderClampConfigPath());
  if (MapCameraBorderClampByCurve* clamp = borderClamp()) {
    clamp->xClampConfig = x;
    clamp->zClampConfig = z;
  }
}

bool MapCameraMgr::clampBorder() { return gCamera->mClampBorder; }
void MapCameraMgr::set_clampBorder(bool clamp) { gCamera->mClampBorder = clamp; }

// The flag is passed on to the component, so the component is consulted even when border clamping
// is off. Without a component the position comes back unchanged.
platform::Vector3 MapCameraMgr::ClampPosition(const platform::Vector3& cameraTargetPos, bool clampBorder) {
  MapCameraBorderClampByCurve* clamp = borderClamp();
  return clamp ? clamp->ClampPosition(cameraTargetPos, clampBorder) : cameraTargetPos;
}

// ---- Moves ----

void MapCameraMgr::MoveCameraToTargetInstantly(const platform::Vector3& targetPos, std::function<void()> onReachTarget) {
  if (auto* jump = GetGlobalAction<CameraMoveToTargetInstantly>()) jump->MoveTo(targetPos, std::move(onReachTarget));
}

// Keeps the height of the working position, so a jump requested during a pass uses the height that
// earlier actions have just produced.
void MapCameraMgr::MoveCameraToTargetInstantly(float x, float z, std::function<void()> onReachTarget) {
  if (auto* jump = GetGlobalAction<CameraMoveToTargetInstantly>()) {
    jump->MoveTo({x, updatedCameraPosition().y, z}, std::move(onReachTarget));
  }
}

// The point given is where the camera should look, not where it should stand; the standing point
// is computed for the present height. Without a map nothing starts and the callback is not called.
void MapCameraMgr::MoveCameraToTargetLookAtInstantly(float lookAtX, float lookAtZ,
                                                     std::function<void()> onReachTarget) {
  auto* jump = GetGlobalAction<CameraMoveToTargetInstantly>();
  if (!jump) return;
  if (auto target = LookAtTarget(lookAtX, lookAtZ, updatedCameraPosition().y)) {
    jump->MoveTo(*target, std::move(onReachTarget));
  }
}

// The other overloads end here. They turn an entry name into a zoom, the zoom into a height, and
// the height plus look-at point into the camera position passed as targetPos.
void MapCameraMgr::MoveCameraToTarget(const platform::Vector3& targetPos, float moveDuration, float zoomDuration,
                                      std::function<void()> onCameraReachTarget, bool forceMoving,
                                      bool clampToBorder) {
  auto* move = GetGlobalAction<CameraMoveToTarget>();
  if (!move) return;
  move->StartMoving(targetPos, moveDuration, zoomDuration, std::move(onCameraReachTarget), clampToBorder, forceMoving);
  // The check stays off for the length of the move. The finished and interrupted callbacks both
  // switch it on again.
  EnableCameraCollisionCheck(false);
}

void MapCameraMgr::MoveCameraToTarget(float lookAtPosX, float lookAtPosZ, float zoom, float moveDuration,
                                      float zoomDuration, std::function<void()> onCameraReachTarget, bool forceMoving,
                                      bool clampToBorder) {
  // Checked before the map is asked for anything, so on a 2D map, where this action is not
  // registered, the call ends without computing.
  if (!GetGlobalAction<CameraMoveToTarget>()) return;
  const std::optional<float> height = HeightFromZoom(zoom);
  if (!height) return;
  if (auto target = LookAtTarget(lookAtPosX, lookAtPosZ, *height)) {
    MoveCameraToTarget(*target, moveDuration, zoomDuration, std::move(onCameraReachTarget), forceMoving,
                       clampToBorder);
  }
}

void MapCameraMgr::MoveCameraToTarget(float lookAtPosX, float lookAtPosZ, const std::string& cameraSettingName,
                                      float moveDuration, float zoomDuration,
                                      std::function<void()> onCameraReachTarget, bool forceMoving,
                                      bool clampToBorder) {
  if (!GetGlobalAction<CameraMoveToTarget>()) return;
  MoveCameraToTarget(lookAtPosX, lookAtPosZ, GetCameraZoom(cameraSettingName), moveDuration, zoomDuration,
                     std::move(onCameraReachTarget), forceMoving, clampToBorder);
}

// Moves across the map at the present height: that height is turned into a zoom here and back into
// a height by the next overload. The zoom duration is 0 because there is no height change to
// spread out.
void MapCameraMgr::MoveCameraToTarget(float x, float z, float duration, std::function<void()> onCameraReachTarget,
                                      bool forceMoving, bool clampToBorder) {
  const Map* map = Map::currentMap();
  if (!GetGlobalAction<CameraMoveToTarget>() || !map) return;
  MoveCameraToTarget(x, z, map->CalculateCameraZoom(updatedCameraPosition().y), duration, 0,
                     std::move(onCameraReachTarget), forceMoving, clampToBorder);
}

void MapCameraMgr::MoveCameraStraightToTarget(float lookAtX, float lookAtZ, const std::string& cameraSettingName,
                                              float moveDuration, float zoomDuration,
                                              std::function<void()> onCameraReachTarget, bool clampToBorder) {
  auto* move = GetGlobalAction<CameraMoveStraightToTarget>();
  if (!move) return;
  const std::optional<float> height = HeightFromZoom(GetCameraZoom(cameraSettingName));
  // Either conversion may come back empty, and both must succeed before the action is started or
  // the collision check touched.
  const std::optional<platform::Vector3> target = height ? LookAtTarget(lookAtX, lookAtZ, *height) : std::nullopt;
  if (!target) return;
  move->StartMoving(*target, moveDuration, zoomDuration, std::move(onCameraReachTarget), clampToBorder);
  EnableCameraCollisionCheck(false);
}

// Works only on 2D maps, the only ones where this action is registered. It passes an orthographic
// size in place of a height and needs no conversion through the map.
void MapCameraMgr::MoveCameraToTarget2D(float targetX, float targetZ, float targetOrthographicSize,
                                        float moveDuration, float zoomDuration,
                                        std::function<void()> onCameraReachTarget, bool forceMoving,
                                        bool clampToBorder) {
  if (auto* move = GetGlobalAction<CameraMoveToTarget2D>()) {
    move->StartMoving(targetX, targetZ, targetOrthographicSize, moveDuration, zoomDuration,
                      std::move(onCameraReachTarget), clampToBorder, forceMoving);
  }
}

void MapCameraMgr::MoveCameraToTargetRev(float lookAtPosX, float lookAtPosZ, const std::string& cameraSettingName,
                                         float moveDuration, float zoomDuration,
                                         std::function<void()> onCameraReachTarget) {
  if (!GetGlobalAction<CameraMoveToTargetRev>()) return;
  MoveCameraToTargetRev(lookAtPosX, lookAtPosZ, GetCameraZoom(cameraSettingName), moveDuration, zoomDuration,
                        std::move(onCameraReachTarget));
}

void MapCameraMgr::MoveCameraToTargetRev(float lookAtPosX, float lookAtPosZ, float zoom, float moveDuration,
                                         float zoomDuration, std::function<void()> onCameraReachTarget) {
  if (!GetGlobalAction<CameraMoveToTargetRev>()) return;
  if (const std::optional<float> height = HeightFromZoom(zoom)) {
    MoveCameraToTargetRevHeight(lookAtPosX, lookAtPosZ, *height, moveDuration, zoomDuration,
                                std::move(onCameraReachTarget));
  }
}

// The final step of the reverse move, which the entry name and zoom versions lead to. It leaves
// the collision check alone, matching its callbacks, which do not switch it back on.
void MapCameraMgr::MoveCameraToTargetRevHeight(float lookAtPosX, float lookAtPosZ, float cameraHeight,
                                               float moveDuration, float zoomDuration,
                                               std::function<void()> onCameraReachTarget) {
  auto* move = GetGlobalAction<CameraMoveToTargetRev>();
  if (!move) return;
  if (auto target = LookAtTarget(lookAtPosX, lookAtPosZ, cameraHeight)) {
    move->StartMoving(*target, moveDuration, zoomDuration, std::move(onCameraReachTarget));
  }
}

// The flag lasts for one pass at most: Update clears it when it reaches this action. Actions
// sorted before it have already run by then and are not blocked.
void MapCameraMgr::BlockOtherActionsWhenCameraMoveToTarget(bool block) {
  if (auto* move = GetGlobalAction<CameraMoveToTarget>()) move->set_blockOtherActions(block);
}

// Saving and restoring go through the order value and a cast, so both do nothing if the first
// action of that order is not a CameraMoveToTarget.
void MapCameraMgr::SaveMoveToTargetState(bool keepOriginalDuration) {
  if (auto* move = GlobalActionOfType<CameraMoveToTarget>(CameraActionType::MoveToTarget)) {
    move->SaveState(keepOriginalDuration);
  }
}

void MapCameraMgr::RestoreMoveToTargetState(bool angleChanged) {
  if (auto* move = GlobalActionOfType<CameraMoveToTarget>(CameraActionType::MoveToTarget)) {
    move->RestoreState(angleChanged);
  }
}

// ---- Follow and shake ----

void MapCameraMgr::StartFollowTarget(float x, float z, float catchDuration) {
  if (auto* follow = GetGlobalAction<CameraFollowTarget>()) follow->StartFollow(x, z, catchDuration);
}

// Differs from the version with x and z alone by passing a target height and a look-at height on
// to the same action; either version drives the one registered follow.
void MapCameraMgr::StartFollowTarget(float x, float y, float z, float catchDuration, float lookAtHeight) {
  if (auto* follow = GetGlobalAction<CameraFollowTarget>()) follow->StartFollow(x, y, z, catchDuration, lookAtHeight);
}

void MapCameraMgr::UpdateFollowTarget(float x, float z) {
  if (auto* follow = GetGlobalAction<CameraFollowTarget>()) follow->UpdateTarget(x, z);
}

void MapCameraMgr::UpdateFollowTarget(float x, float y, float z, float lookAtHeight) {
  if (auto* follow = GetGlobalAction<CameraFollowTarget>()) follow->UpdateTarget(x, y, z, lookAtHeight);
}

void MapCameraMgr::StopFollowTarget() {
  if (auto* follow = GetGlobalAction<CameraFollowTarget>()) follow->Cancel();
}

// False both when no follow action is registered and when it is there but idle.
bool MapCameraMgr::IsFollowing() {
  const auto* follow = GetGlobalAction<CameraFollowTarget>();
  return follow && follow->enabled();
}

// The curves describe the shake, so the fixed range and speed are passed as 0. The pointers go on
// as they are, and the manager takes no ownership of them.
void MapCameraMgr::Shake(float duration, const AnimationCurve* rangeCurve, const AnimationCurve* speedCurve) {
  if (auto* shake = GetLocalAction<CameraShake>()) shake->StartShakingImpl(duration, 0, 0, rangeCurve, speedCurve);
}

// The counterpart with fixed values: null curves accompany the given range and speed.
void MapCameraMgr::Shake(float duration, float range, float speed) {
  if (auto* shake = GetLocalAction<CameraShake>()) shake->StartShakingImpl(duration, range, speed, nullptr, nullptr);
}

// ---- Drag, zoom and height ----

void MapCameraMgr::EnableCameraDrag(bool enable) {
  auto* drag = GetGlobalAction<CameraDrag>();
  if (!drag) {
    platform::Console::Error(
        platform::Format("[MapCameraMgr.EnableCameraDrag] drag(CameraDrag) is null。enable = {0}", enable));
    return;
  }
  platform::Console::Error(
      platform::Format("[MapCameraMgr.EnableCameraDrag] 相机拖拽功能状态变更 -> enable = {0}", enable));
  drag->TurnOn(enable);
}

// Reaches the actions registered for maps that are not 2D. The curve zoom is not switched by this
// call.
void MapCameraMgr::EnableCameraZoom(bool enable) {
  if (auto* zoom = GetGlobalAction<CameraZoomAndPan>()) zoom->set_on(enable);
  if (auto* scroll = GetGlobalAction<CameraScroll>()) scroll->set_on(enable);
  if (auto* dolly = GetGlobalAction<CameraDollyZoom>()) dolly->set_on(enable);
}

void MapCameraMgr::SetScrollHeightLimit(bool hasLimit) {
  if (auto* scroll = GetGlobalAction<CameraScroll>()) scroll->set_hasHeightLimit(hasLimit);
  if (auto* zoom = GetGlobalAction<CameraZoomAndPan>()) zoom->set_hasHeightLimit(hasLimit);
}

// The curve zoom is not registered on 2D maps; there the call returns without running
// onReachTarget.
void MapCameraMgr::StartCurveZoom(float zDistance, float targetHeight, float targetAngle, float duration,
                                  std::function<void()> onReachTarget) {
  if (auto* curve = GetGlobalAction<CameraCurveZoom>()) {
    curve->StartZooming(zDistance, targetHeight, targetAngle, duration, std::move(onReachTarget));
  }
}

void MapCameraMgr::SetDragRange(float x, float y, float width, float height) {
  if (auto* drag = GetGlobalAction<CameraDrag>()) drag->SetRange({x, y, width, height});
}

void MapCameraMgr::SetCameraDragBounceRange(float range) {
  if (auto* drag = GlobalActionOfType<CameraDrag>(CameraActionType::Drag)) drag->set_bounceAreaRange(range);
}

void MapCameraMgr::SetCameraDragBounceDuration(float duration) {
  if (auto* drag = GlobalActionOfType<CameraDrag>(CameraActionType::Drag)) drag->set_bounceDuration(duration);
}

void MapCameraMgr::SetCameraDragBounceMinimumSpeed(float speed) {
  if (auto* drag = GlobalActionOfType<CameraDrag>(CameraActionType::Drag)) drag->set_bounceMinimumSpeed(speed);
}

// This call and the next two need the older height action, registered when the new algorithm is
// off. With it on, they do nothing and SetAutoUpdateTargetHeight is the one that works.
void MapCameraMgr::EnableChangeCameraHeight(const platform::Vector3& targetCenter, float startDistance,
                                            const platform::Vector2& cameraHeightRange,
                                            const platform::Vector2& xzDistanceAndHeightRatioRange,
                                            const platform::Vector2& cameraRisingSpeedRange) {
  if (auto* height = GetGlobalAction<CameraHeightChange>()) {
    height->StartMoving(targetCenter, startDistance, cameraHeightRange, xzDistanceAndHeightRatioRange,
                        cameraRisingSpeedRange);
  }
}

void MapCameraMgr::DisableChangeCameraHeight() {
  if (auto* height = GetGlobalAction<CameraHeightChange>()) height->StopMoving();
}

void MapCameraMgr::SetCameraHeightChangeTargetHeight(float height) {
  if (auto* change = GetGlobalAction<CameraHeightChange>()) change->SetTargetHeight(height);
}

void MapCameraMgr::SetAutoUpdateTargetHeight(float height, CameraAutoUpdateState state) {
  if (auto* automatic = GetGlobalAction<CameraAutoUpdateHeight>()) automatic->SetMinimumHeight(height, state);
}

void MapCameraMgr::ResetAutoUpdateTargetHeight() {
  if (auto* automatic = GetGlobalAction<CameraAutoUpdateHeight>()) automatic->ResetHeight();
}

// ---- State ----

MapCameras* MapCameraMgr::MapCamera() { return gCamera.Exists() ? gCamera->mMapCameras.get() : nullptr; }
// Accessors that test Exists() can be asked when there is no camera state and then give null or 0.
// Those without the test use the state directly.
platform::SceneObject* MapCameraMgr::MapCameraRoot() { return gCamera.Exists() ? gCamera->root.Get() : nullptr; }
// Replaces the handle alone. The MapCameras object built in Init and an already stored border
// clamp remain those of the earlier root.
void MapCameraMgr::set_MapCameraRoot(platform::SceneObject* root) {
  gCamera->root = platform::Handle<platform::SceneObject>(root);
}
float MapCameraMgr::lastCameraHeight() { return gCamera.Exists() ? gCamera->mLastCameraHeight : 0; }
float MapCameraMgr::currentCameraHeight() { return gCamera.Exists() ? gCamera->mCurrentCameraHeight : 0; }
float MapCameraMgr::currentMinimumHeight() { return gCamera.Exists() ? gCamera->mCurrentMinimumHeight : 0; }
void MapCameraMgr::set_currentMinimumHeight(float height) { gCamera->mCurrentMinimumHeight = height; }
float MapCameraMgr::updatedOrthographicSize() { return gCamera->mUpdatedOrthographicSize; }
void MapCameraMgr::set_updatedOrthographicSize(float size) { gCamera->mUpdatedOrthographicSize = size; }
// A reference to the live working value, which changes while the actions run; copy it to keep one
// moment's position. Before the first Update with a root it is the zero vector.
const platform::Vector3& MapCameraMgr::updatedCameraPosition() { return gCamera->mUpdatedCameraPosition; }
bool MapCameraMgr::enableUpdateClipPlane() { return gCamera->mEnableUpdateClipPlane; }
void MapCameraMgr::set_enableUpdateClipPlane(bool enable) { gCamera->mEnableUpdateClipPlane = enable; }
bool MapCameraMgr::isMovingToTarget() { return gCamera->mIsMovingToTarget; }
void MapCameraMgr::set_isMovingToTarget(bool moving) { gCamera->mIsMovingToTarget = moving; }
float MapCameraMgr::minOrthoSize() { return gCamera->m2DSetting.minOrthoSize; }
float MapCameraMgr::maxOrthoSize() { return gCamera->m2DSetting.maxOrthoSize; }
CameraStatistics* MapCameraMgr::statistics() { return gCamera.Exists() ? gCamera->mStatistics.get() : nullptr; }

}  // namespace HRX::Map
