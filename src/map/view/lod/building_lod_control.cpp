/*
 * Scales, slides, hides and fades the objects of a city by camera height. The grid control and the
 * 3D control differ in how they derive their scale; their updates run through shared templates
 * over BuildingLODState. Init registers a control with its manager; UpdateCity then scales it,
 * slides it and refreshes its collision circle, in that order, because the circle is read from the
 * transform. Uninit readies a control for another Init; OnDestroy only takes it off the manager.
 * LODFade stands apart and writes an alpha into materials.
 */
#include "map/view/lod/building_lod_control.h"

#include <algorithm>

#include "map/core/math/screen_projection.h"
#include "map/core/runtime/map.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/lod/building_lod_manager.h"
#include "platform/core/run_local.h"

namespace HRX::Map {

HRX_REGISTER(LODFade);
HRX_REGISTER(BuildingLODControl);
HRX_REGISTER(BuildingLODControl3D);

namespace {

// The scale factors of the grid controls at the two ends of the building scale, taken once for the run.
struct GridFactors {
  float minScaleFactor = 0;
  float maxScaleFactor = 0;
};
// Zero means not computed yet. GetObjectFinalScale fills each end once, so the first grid control
// that gets a nonzero factor settles it for those after it.
platform::RunLocal<GridFactors> gGridFactors;

constexpr float kFinalPositionSquaredDistance = 9.9999994e-11f;

float SquaredLength(const platform::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

namespace lod_detail {

// Switches the renderers as it gathers them. Handles are kept, not pointers, because a renderer
// may be destroyed before SwitchRenderers runs.
std::vector<platform::Handle<platform::Renderer>> CollectRenderers(platform::SceneObject& root, bool enable) {
  std::vector<platform::Handle<platform::Renderer>> renderers;
  for (platform::Renderer* renderer : root.GetComponentsInChildren<platform::Renderer>(true)) {
    renderer->enabled = enable;
    renderers.emplace_back(renderer);
  }
  return renderers;
}

void SwitchRenderers(const std::vector<platform::Handle<platform::Renderer>>& renderers, bool enabled) {
  for (const auto& handle : renderers) {
    if (platform::Renderer* renderer = handle.Get()) renderer->enabled = enabled;
  }
}

platform::Collider* FirstCollider(platform::SceneObject& object) {
  return object.GetComponentInChildren<platform::Collider>(true);
}

// Where the height lies in the range, held to 0 to 1: 150 between 100 and 300 gives 0.25, and 500
// gives 1. An empty range gives 0 instead of dividing by zero.
float HeightFraction(float height, float minimum, float maximum) {
  const float range = maximum - minimum;
  if (range == 0) return 0;
  return std::clamp((height - minimum) / range, 0.0f, 1.0f);
}

// Walks up the parents, applying each one's scale, then turn, then offset: a local x of 2 under an
// unturned parent at 10 with scale 3 ends at 16. scaleX receives the product of the local x
// scales, the object's own included.
platform::Vector3 WorldPosition(const platform::Transform& transform, float* scaleX) {
  platform::Vector3 p = transform.LocalPosition();
  float sx = transform.LocalScale().x;
  for (const platform::Transform* t = transform.Parent(); t; t = t->Parent()) {
    sx *= t->LocalScale().x;
    const platform::Quaternion turn = t->LocalRotation();
    p *= t->LocalScale();
    // Most roots of a city stand unturned.
    if (turn != platform::Quaternion(1, 0, 0, 0)) p = platform::Rotate(turn, p);
    p += t->LocalPosition();
  }
  if (scaleX) *scaleX = sx;
  return p;
}

void AddOnce(IBuildingElement::List& list, IBuildingElement* element) {
  if (std::find(list.begin(), list.end(), element) == list.end()) list.push_back(element);
}

}  // namespace lod_detail

using lod_detail::HeightFraction;

// ---- LODMoveToTarget ----

LODMoveToTarget::LODMoveToTarget(platform::Transform* transform, platform::Transform* cityRootTransform)
    : mTransform(transform), mCityRootTransform(cityRootTransform) {}

// The start is in world space but the end is local to the city root, so the end follows the root
// when it moves.
void LODMoveToTarget::SetMoveInfo(const platform::Vector3& worldStartPos, const platform::Vector3& localEndPos,
                                  const platform::Vector2& cameraHeightRange) {
  mWorldStartPosition = worldStartPos;
  mLocalEndPosition = localEndPos;
  mCameraMinHeight = cameraHeightRange.x;
  mCameraMaxHeight = cameraHeightRange.y;
}

platform::Vector3 LODMoveToTarget::worldEndPosition() const {
  platform::Transform* root = mCityRootTransform.Get();
  return root ? root->TransformPoint(mLocalEndPosition) : mLocalEndPosition;
}

// Computes the place afresh from both ends, so repeated calls do not add up. With a range of 100
// to 300, height 150 puts the object a quarter of the way.
void LODMoveToTarget::Update() {
  platform::Transform* transform = mTransform.Get();
  if (!Map::currentMap() || !transform) return;
  const float t = HeightFraction(KeepScale::CameraHeight(), mCameraMinHeight, mCameraMaxHeight);
  transform->SetPosition(mWorldStartPosition + t * (worldEndPosition() - mWorldStartPosition));
}

// ---- LODFade ----

void LODFade::Init(BuildingLODManager* lodManager) {
  mLODManager = lodManager;
  if (lodManager) lodManager->AddFadeObject(this);
  if (!mRenderers) {
    mRenderers.emplace();
    for (platform::Renderer* renderer : Owner().GetComponentsInChildren<platform::Renderer>(true)) {
      mRenderers->emplace_back(renderer);
    }
  }
}

// Full alpha at the bottom of the range, minAlpha at the top: with minAlpha 0.2, halfway up gives
// 1 - 0.8 * 0.5 = 0.6.
float LODFade::AlphaAtHeight(float h) const {
  if (!config) return 1;
  const float t = HeightFraction(h, config->minCameraHeight, config->maxCameraHeight);
  return 1 + (config->minAlpha - 1) * t;
}

void LODFade::UpdateAlpha() {
  if (!config || !mRenderers) return;
  const float alpha = AlphaAtHeight(MapCameraMgr::currentCameraHeight());
  for (const auto& handle : *mRenderers) {
    platform::Renderer* renderer = handle.Get();
    platform::Material* material = renderer ? renderer->material.Get() : nullptr;
    if (!material) continue;
    material->SetFloat("_FadeAlpha", alpha);
    // Below the threshold depth writing is turned off, since a see-through surface that writes
    // depth would hide what is drawn behind it afterwards.
    material->SetFloat("_ZWrite", alpha < kZWriteAlpha ? 0.0f : 1.0f);
  }
}

void LODFade::OnDestroy() {
  if (BuildingLODManager* manager = mLODManager.Get()) manager->RemoveFadeObject(this);
  mLODManager = nullptr;
}

// ---- The shared parts of both controls ----

namespace {

// Init steps 1 to 7 of both controls: the owner, renderers, collider and slide, then the registration.
template <typename Control>
bool RegisterControl(Control& control, BuildingLODState& state, BuildingLODManager* lodManager,
                     platform::SceneObject* rendererRoot) {
  state.mLODManager = lodManager;
  state.mInited = true;
  state.mIsVisible = true;
  state.mCurrentColliderRadius = control.colliderRadius;
  // Without a manager the control still counts as inited, so another Init returns at once until
  // Uninit has run.
  if (!lodManager) return false;
  platform::SceneObject& root = rendererRoot ? *rendererRoot : control.Owner();
  // Enabled to match mIsVisible, just set to true; SetVisibleOf does nothing on an equal flag and
  // would leave a disabled renderer disabled.
  if (state.mRenderers.empty()) state.mRenderers = lod_detail::CollectRenderers(root, true);
  if (!state.mCollider) state.mCollider = lod_detail::FirstCollider(control.Owner());
  if (state.mMoveToTarget) state.mMoveToTarget->Update();
  lodManager->AddCity(&control);
  return true;
}

// The collision circle for the object's scale and place now.
template <typename Control>
void UpdateColliderOf(Control& control, BuildingLODState& state, float templateScale) {
  float s = 1;
  const platform::Vector3 at = lod_detail::WorldPosition(control.Transform(), &s);
  state.mColliderCenter = at + control.colliderOffset * s;
  // The radius applies at the template's scale, so it grows with the ratio of world scale to
  // template scale: radius 2, template scale 1.5 and world scale 3 give 4. If either value tested
  // is zero, the plain colliderRadius is used.
  state.mScaledColliderRadius = state.mCurrentColliderRadius != 0 && templateScale != 0
                                    ? s * state.mCurrentColliderRadius / templateScale
                                    : control.colliderRadius;
}

template <typename Control>
void UpdateCityOf(Control& control, BuildingLODState& state, float templateScale) {
  control.UpdateScaleImpl();
  if (state.mMoveToTarget) state.mMoveToTarget->Update();
  const KeepScaleConfig* scale = control.GetScaleConfig();
  const float t = scale ? HeightFraction(KeepScale::CameraHeight(), scale->minimumCameraHeight,
                                         scale->maximumCameraHeight)
                        : 0;
  state.mCurrentColliderRadius = control.colliderRadius + control.increasedColliderRadius * t;
  UpdateColliderOf(control, state, templateScale);
}

// Renderers and listeners hear only of real changes. The flag and the renderers are switched
// before the event, so a handler already sees the new state.
template <typename Control>
void SetVisibleOf(Control& control, BuildingLODState& state, bool visible) {
  if (state.mIsVisible == visible) return;
  state.mIsVisible = visible;
  lod_detail::SwitchRenderers(state.mRenderers, visible);
  control.visiableChangedEvent.Invoke(visible);
}

template <typename Control>
float ScaledRadiusOf(const Control& control, const BuildingLODState& state, float templateScale) {
  if (state.mScaledColliderRadius != 0) return state.mScaledColliderRadius;
  if (templateScale == 0) return 0;
  return state.mCurrentColliderRadius * control.Transform().LossyScale().x / templateScale;
}

bool AtFinalPosition(const platform::Component& control, const BuildingLODState& state) {
  return SquaredLength(lod_detail::WorldPosition(control.Transform()) - state.mMoveEndPosition) <
         kFinalPositionSquaredDistance;
}

void MakeMoveRecord(BuildingLODState& state, platform::Transform& own, const platform::Vector3& start,
                    const platform::Vector3& end, const platform::Vector2& range, platform::Transform* cityRoot) {
  state.mMoveToTarget = std::make_unique<LODMoveToTarget>(&own, cityRoot);
  state.mMoveToTarget->SetMoveInfo(start, end, range);
  state.mMoveEndPosition = state.mMoveToTarget->worldEndPosition();
}

// The slide may have been made for another object, so it is pointed at this transform first. Null
// simply drops the slide the control had.
void AdoptMoveRecord(BuildingLODState& state, platform::Transform& own, std::unique_ptr<LODMoveToTarget> record) {
  state.mMoveToTarget = std::move(record);
  if (!state.mMoveToTarget) return;
  state.mMoveToTarget->SetTransform(&own);
  state.mMoveEndPosition = state.mMoveToTarget->worldEndPosition();
}

// Leaves the manager while the handle still names it. mIsVisible goes back to true without
// switching renderers or telling listeners; the next Init with a manager enables the renderers.
// The slide and the event handlers are dropped and have to be set again.
template <typename Control>
void UninitOf(Control& control, BuildingLODState& state) {
  state.mInited = false;
  if (BuildingLODManager* manager = state.mLODManager.Get()) manager->RemoveCity(&control);
  state.mLODManager = nullptr;
  state.mRenderers.clear();
  state.mIsVisible = true;
  state.mCollider = nullptr;
  state.mMoveToTarget.reset();
  state.mPotentialCollidableBuildings.clear();
  control.clearVisiableChangedEvent();
}

// The manager names its elements by pointer, so a control must leave before its memory goes; the
// handle covers a manager that went first.
template <typename Control>
void LeaveOnDestroy(Control& control, BuildingLODState& state) {
  if (BuildingLODManager* manager = state.mLODManager.Get()) manager->RemoveCity(&control);
  state.mLODManager = nullptr;
}

template <typename T>
void DescribeControlFields(platform::Type<T>& type) {
  type.Field("colliderRadius", &T::colliderRadius)
      .Field("increasedColliderRadius", &T::increasedColliderRadius)
      .Field("colliderOffset", &T::colliderOffset)
      .Field("hidePriority", &T::hidePriority);
}

}  // namespace

// ---- BuildingLODControl ----

void BuildingLODControl::Describe(platform::Type<BuildingLODControl>& type) { DescribeControlFields(type); }

// Repeated calls change nothing, grid size included. A grid count of 0 keeps the object's own
// objectGridCount.
void BuildingLODControl::Init(BuildingLODManager* lodManager, float gridCount, float gridSize,
                              platform::SceneObject* rendererRoot) {
  if (mState.mInited) return;
  mGridSize = gridSize;
  if (gridCount != 0) objectGridCount = gridCount;
  if (!RegisterControl(*this, mState, lodManager, rendererRoot)) return;
  SetInitScale();
  UpdateCollider();
  if (const KeepScaleConfig* scale = GetScaleConfig()) {
    // This is the scale at the top of the height range; colliderRadius does not enter into it.
    mState.mMaxColliderRadius = KeepScaleByGrid::GetScaleAtHeight(scale->maximumCameraHeight);
  }
}

void BuildingLODControl::GetObjectFinalScale() {
  const KeepScaleConfig* scale = GetScaleConfig();
  if (!scale) return;
  GridFactors& factors = *gGridFactors;
  if (factors.minScaleFactor == 0) factors.minScaleFactor = GetScaleFactor(scale->minimumCameraHeight);
  if (factors.maxScaleFactor == 0) factors.maxScaleFactor = GetScaleFactor(scale->maximumCameraHeight);
  mObjectMinScale = mPrefabInitScale * factors.minScaleFactor;
  mObjectMaxScale = mPrefabInitScale * factors.maxScaleFactor;
}

void BuildingLODControl::UpdateCity() { UpdateCityOf(*this, mState, mPrefabInitScale); }
void BuildingLODControl::UpdateCollider() { UpdateColliderOf(*this, mState, mPrefabInitScale); }
void BuildingLODControl::UpdatePosition() {
  if (mState.mMoveToTarget) mState.mMoveToTarget->Update();
}

void BuildingLODControl::SetMoveInfo(const platform::Vector3& start, const platform::Vector3& end,
                                     const platform::Vector2& range, platform::Transform* cityRoot) {
  MakeMoveRecord(mState, Transform(), start, end, range, cityRoot);
}

void BuildingLODControl::SetMoveInfo(std::unique_ptr<LODMoveToTarget> record) {
  AdoptMoveRecord(mState, Transform(), std::move(record));
}

// Ignored while there is no slide, so SetMoveInfo has to come first.
void BuildingLODControl::SetCityStartPosition(const platform::Vector3& worldStart) {
  if (mState.mMoveToTarget) mState.mMoveToTarget->SetStartPosition(worldStart);
}

void BuildingLODControl::SetVisible(bool visible) { SetVisibleOf(*this, mState, visible); }

// Removing the handler first keeps a repeated registration from being called twice for one change.
void BuildingLODControl::AddVisiableChangedEvent(platform::Delegate<void(bool)> handler) {
  visiableChangedEvent.Remove(handler);
  visiableChangedEvent.Add(std::move(handler));
}

// Takes the renderer out of what SetVisible switches and leaves its enabled state alone. Call it
// after Init, which builds the list.
void BuildingLODControl::FilterRenderer(platform::Renderer* renderer) {
  std::erase(mState.mRenderers, platform::Handle<platform::Renderer>(renderer));
}

bool BuildingLODControl::isAtFinalPosition() const { return AtFinalPosition(*this, mState); }

float BuildingLODControl::scaledColliderRadius() const { return ScaledRadiusOf(*this, mState, mPrefabInitScale); }

void BuildingLODControl::AddPotentialCollidableBuilding(IBuildingElement* building) {
  mState.mPotentialCollidableBuildings.push_back(building);
}

void BuildingLODControl::Uninit() {
  UninitOf(*this, mState);
  mLastCameraHeight = 0;
}

void BuildingLODControl::OnDestroy() { LeaveOnDestroy(*this, mState); }

// ---- BuildingLODControl3D ----

void BuildingLODControl3D::Describe(platform::Type<BuildingLODControl3D>& type) { DescribeControlFields(type); }

void BuildingLODControl3D::Init(BuildingLODManager* lodManager, platform::SceneObject* rendererRoot) {
  if (mState.mInited) return;
  if (!RegisterControl(*this, mState, lodManager, rendererRoot)) return;
  mUseDeltaScale = true;
  const KeepScaleConfig* scale = GetScaleConfig();
  // The reference width that GetScaleAtHeight divides by, so it is set before the two ends are
  // computed below.
  if (scale) mInitViewportWidth = ScreenProjection::CalculateViewportWidth(scale->cameraFovWhenScaleIsOne);
  SetInitScale();
  UpdateCollider();
  if (!scale) return;
  // A second Init after Uninit keeps the ends computed the first time.
  if (mMaxScale == 0) mMaxScale = GetScaleAtHeight(scale->maximumCameraHeight, true);
  mState.mMaxColliderRadius = mMaxScale;
  if (mMinScale == 0) mMinScale = GetScaleAtHeight(scale->minimumCameraHeight, true);
}

// The scale grows with the height and the viewport width, plus up to maxDeltaScale across the
// range. With equal widths, mPrefabInitScale 2, a base height of 100, a range of 100 to 300 and
// maxDeltaScale 0.5, height 200 gives 2 / 100 * 200 * 1.25 = 5.
float BuildingLODControl3D::GetScaleAtHeight(float h, bool calculate) const {
  const KeepScaleConfig* scale = GetScaleConfig();
  if (!scale) return 0;
  // An end that is still 0 has not been computed, so the call from Init falls through to the
  // formula; afterwards heights beyond the range get the stored ends.
  if (h >= scale->maximumCameraHeight && mMaxScale != 0) return mMaxScale;
  if (h <= scale->minimumCameraHeight && mMinScale != 0) return mMinScale;
  Map* map = Map::currentMap();
  // The cached width belongs to the camera's current height, so `calculate` is needed for other
  // heights, as in Init.
  const float w = calculate ? ScreenProjection::CalculateViewportWidth(map ? map->GetCameraFOVAtHeight(h) : 0)
                            : BuildingLODManagerUpdateDataCache::viewportWidthAtCurrentCameraHeight();
  if (mInitViewportWidth == 0 || scale->cameraHeightWhenScaleIsBaseScale == 0) return 0;
  const float t = HeightFraction(h, scale->minimumCameraHeight, scale->maximumCameraHeight);
  return w / mInitViewportWidth * (mPrefabInitScale / scale->cameraHeightWhenScaleIsBaseScale * h) *
         (1 + maxDeltaScale * t);
}

void BuildingLODControl3D::UpdateCity() { UpdateCityOf(*this, mState, mPrefabInitScale); }
void BuildingLODControl3D::UpdateCollider() { UpdateColliderOf(*this, mState, mPrefabInitScale); }
// Moves the object only; the collision circle stays at the old place until UpdateCollider or
// UpdateCity runs.
void BuildingLODControl3D::UpdatePosition() {
  if (mState.mMoveToTarget) mState.mMoveToTarget->Update();
}

// May come before Init, which then places the object at once when it has a manager; after Init the
// object waits for the next UpdateCity or UpdatePosition.
void BuildingLODControl3D::SetMoveInfo(const platform::Vector3& start, const platform::Vector3& end,
                                       const platform::Vector2& range, platform::Transform* cityRoot) {
  MakeMoveRecord(mState, Transform(), start, end, range, cityRoot);
}

void BuildingLODControl3D::SetMoveInfo(std::unique_ptr<LODMoveToTarget> record) {
  AdoptMoveRecord(mState, Transform(), std::move(record));
}

void BuildingLODControl3D::SetCityStartPosition(const platform::Vector3& worldStart) {
  if (mState.mMoveToTarget) mState.mMoveToTarget->SetStartPosition(worldStart);
}

void BuildingLODControl3D::SetVisible(bool visible) { SetVisibleOf(*this, mState, visible); }

void BuildingLODControl3D::AddVisiableChangedEvent(platform::Delegate<void(bool)> handler) {
  visiableChangedEvent.Remove(handler);
  visiableChangedEvent.Add(std::move(handler));
}

void BuildingLODControl3D::FilterRenderer(platform::Renderer* renderer) {
  std::erase(mState.mRenderers, platform::Handle<platform::Renderer>(renderer));
}

bool BuildingLODControl3D::isAtFinalPosition() const { return AtFinalPosition(*this, mState); }

float BuildingLODControl3D::scaledColliderRadius() const { return ScaledRadiusOf(*this, mState, mPrefabInitScale); }

// Does not look for duplicates: an element added twice is listed twice.
void BuildingLODControl3D::AddPotentialCollidableBuilding(IBuildingElement* building) {
  mState.mPotentialCollidableBuildings.push_back(building);
}

void BuildingLODControl3D::Uninit() {
  UninitOf(*this, mState);
  mLastCameraHeight = 0;
}

// The renderer list and the slide need no clearing here; they go with the object.
void BuildingLODControl3D::OnDestroy() { LeaveOnDestroy(*this, mState); }

}  // namespace HRX::Map
