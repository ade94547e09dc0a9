// The level-of-detail controls of a city's buildings: each makes its building an element of the city's manager,
// scales it with the camera height through its keep-scale base, keeps a collision circle that grows with the height,
// switches its renderers when the visibility pass asks, and, as the main building, slides it towards the city centre
// while the camera rises. BuildingLODControl sizes by map grid cells, BuildingLODControl3D by the viewport.
// LODMoveToTarget is the main building's slide; LODFade fades a building's shared materials by camera height.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "map/core/curve_config.h"
#include "map/core/scale/keep_scale.h"
#include "map/view/lod/building_elements.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

class BuildingLODManager;

// Moves a building from a world start to an end local to its city root as the camera rises through a range.
class LODMoveToTarget {
 public:
  LODMoveToTarget(platform::Transform* transform, platform::Transform* cityRootTransform);

  void SetTransform(platform::Transform* transform) { mTransform = transform; }
  void SetMoveInfo(const platform::Vector3& worldStartPos, const platform::Vector3& localEndPos,
                   const platform::Vector2& cameraHeightRange);
  void SetStartPosition(const platform::Vector3& worldStartPos) { mWorldStartPosition = worldStartPos; }
  // Follows the city root when it moves.
  platform::Vector3 worldEndPosition() const;
  platform::Vector3 worldStartPosition() const { return mWorldStartPosition; }
  // Places the building for the camera height; nothing without a current map.
  void Update();

 private:
  platform::Vector3 mLocalEndPosition{0, 0, 0};
  platform::Vector3 mWorldStartPosition{0, 0, 0};
  float mCameraMinHeight = 20;
  float mCameraMaxHeight = 70;
  platform::Handle<platform::Transform> mTransform;
  platform::Handle<platform::Transform> mCityRootTransform;
};

// Fades the shared materials of a building's renderers between two camera heights: "_FadeAlpha" from 1 down to
// the configured minimum, "_ZWrite" off below 0.1. Every object drawn with those materials fades alike.
class LODFade : public platform::Behaviour {
  HRX_OBJECT(LODFade, platform::Behaviour, "HRX::Map::LODFade")

 public:
  static constexpr float kZWriteAlpha = 0.1f;

  void Init(BuildingLODManager* lodManager);
  void UpdateAlpha();
  // The alpha for a camera height; 1 without a configuration.
  float AlphaAtHeight(float cameraHeight) const;

  std::shared_ptr<const FadeConfig> config;
  platform::Handle<platform::Material> objectMaterial;  // kept for the template; the fade writes the renderers'

 private:
  void OnDestroy() override;

  std::optional<std::vector<platform::Handle<platform::Renderer>>> mRenderers;
  platform::Handle<BuildingLODManager> mLODManager;
};

// What both grid and 3D controls share: the element's state, renderers, collision circle and slide.
struct BuildingLODState {
  platform::Handle<BuildingLODManager> mLODManager;
  std::vector<platform::Handle<platform::Renderer>> mRenderers;
  platform::Handle<platform::Collider> mCollider;
  float mCurrentColliderRadius = 0;
  bool mIsVisible = true;
  bool mInited = false;
  platform::Vector3 mMoveEndPosition{0, 0, 0};
  platform::Vector3 mColliderCenter{0, 0, 0};
  float mScaledColliderRadius = 0;
  float mMaxColliderRadius = 0;
  IBuildingElement::List mPotentialCollidableBuildings;
  std::unique_ptr<LODMoveToTarget> mMoveToTarget;
};

class BuildingLODControl : public KeepScaleByGrid, public IBuilding {
  HRX_OBJECT(BuildingLODControl, KeepScaleByGrid, "HRX::Map::BuildingLODControl")

 public:
  static void Describe(platform::Type<BuildingLODControl>& type);

  void Init(BuildingLODManager* lodManager, float objectGridCount, float gridSize,
            platform::SceneObject* rendererRoot = nullptr);
  void Uninit();
  void UpdateCity() override;
  void UpdateCollider();
  void UpdatePosition();
  void SetMoveInfo(const platform::Vector3& startPos, const platform::Vector3& endPos,
                   const platform::Vector2& cameraHeightRange, platform::Transform* cityRootTransform) override;
  void SetMoveInfo(std::unique_ptr<LODMoveToTarget> moveToTarget);
  void SetCityStartPosition(const platform::Vector3& worldStart);
  void SetVisible(bool visible) override;
  void AddVisiableChangedEvent(platform::Delegate<void(bool)> handler);
  void clearVisiableChangedEvent() { visiableChangedEvent.Clear(); }
  void FilterRenderer(platform::Renderer* renderer);
  void SetLODManager(BuildingLODManager* manager) { mState.mLODManager = manager; }

  float GetGridSize() const override { return mGridSize; }
  void GetObjectFinalScale() override;
  bool isMainBuilding() const override { return mState.mMoveToTarget != nullptr; }
  bool isAtFinalPosition() const override;
  platform::Vector3 colliderCenter() const override { return mState.mColliderCenter; }
  float maxColliderRadius() const override { return mState.mMaxColliderRadius; }
  float scaledColliderRadius() const override;
  bool isVisible() const override { return mState.mIsVisible; }
  platform::Collider* objectCollider() const { return mState.mCollider.Get(); }
  BuildingLODManager* lodManager() const { return mState.mLODManager.Get(); }
  LODMoveToTarget* MoveToTarget() const { return mState.mMoveToTarget.get(); }
  std::int32_t GetPriority() const override { return hidePriority; }
  std::int32_t id() const override { return InstanceId(Owner()); }
  platform::Vector3 GetObjectMinScale() const { return {mObjectMinScale, mObjectMinScale, mObjectMinScale}; }
  float currentColliderRadius() const { return mState.mCurrentColliderRadius; }
  bool inited() const { return mState.mInited; }
  const std::vector<platform::Handle<platform::Renderer>>& renderers() const { return mState.mRenderers; }

  void ClearPotentialCollidableList() override { mState.mPotentialCollidableBuildings.clear(); }
  void AddPotentialCollidableBuilding(IBuildingElement* building) override;
  void AddCollision(IBuildingElement*) override {}
  const List* GetCollisionList() const override { return nullptr; }
  const List* GetPotentialCollidableBuildingList() const override { return &mState.mPotentialCollidableBuildings; }
  void ForgetElement(IBuildingElement* element) override { std::erase(mState.mPotentialCollidableBuildings, element); }

  float upperHeight() const override { return KeepScale::upperHeight(); }
  float lowerHeight() const override { return KeepScale::lowerHeight(); }
  platform::Vector2 GetCameraHeightRange() const override { return KeepScale::GetCameraHeightRange(); }
  float GetMaxCameraHeightWhenCityIsInCenter() const override {
    return KeepScale::GetMaxCameraHeightWhenCityIsInCenter();
  }
  void AddPassUpperHeightLimitEvent(HeightLimitHandler handler) override {
    KeepScale::AddPassUpperHeightLimitEvent(std::move(handler));
  }
  void AddPassLowerHeightLimitEvent(HeightLimitHandler handler) override {
    KeepScale::AddPassLowerHeightLimitEvent(std::move(handler));
  }
  void RemovePassUpperHeightLimitEvent(const HeightLimitHandler& handler) override {
    KeepScale::RemovePassUpperHeightLimitEvent(handler);
  }
  void RemovePassLowerHeightLimitEvent(const HeightLimitHandler& handler) override {
    KeepScale::RemovePassLowerHeightLimitEvent(handler);
  }

  float colliderRadius = 0;  // template units, at the lowest camera height
  float increasedColliderRadius = 0;  // added at the highest
  platform::Vector3 colliderOffset{0, 0, 0};
  std::int32_t hidePriority = 0;
  platform::Event<bool> visiableChangedEvent;

 private:
  void OnDestroy() override;

  BuildingLODState mState;
  float mGridSize = 1;
};

class BuildingLODControl3D : public KeepScaleBySize, public IBuilding {
  HRX_OBJECT(BuildingLODControl3D, KeepScaleBySize, "HRX::Map::BuildingLODControl3D")

 public:
  static void Describe(platform::Type<BuildingLODControl3D>& type);

  void Init(BuildingLODManager* lodManager, platform::SceneObject* rendererRoot = nullptr);
  void Uninit();
  void UpdateCity() override;
  void UpdateCollider();
  void UpdatePosition();
  // The scale for a camera height: held at the ends once they are known; `calculate` computes the field of view of
  // that height, otherwise the frame's viewport width of the camera cache is used.
  float GetScaleAtHeight(float cameraHeight, bool calculate) const;
  void SetMoveInfo(const platform::Vector3& startPos, const platform::Vector3& endPos,
                   const platform::Vector2& cameraHeightRange, platform::Transform* cityRootTransform) override;
  void SetMoveInfo(std::unique_ptr<LODMoveToTarget> moveToTarget);
  void SetCityStartPosition(const platform::Vector3& worldStart);
  void SetVisible(bool visible) override;
  void AddVisiableChangedEvent(platform::Delegate<void(bool)> handler);
  void clearVisiableChangedEvent() { visiableChangedEvent.Clear(); }
  void FilterRenderer(platform::Renderer* renderer);
  void SetLODManager(BuildingLODManager* manager) { mState.mLODManager = manager; }

  bool isMainBuilding() const override { return mState.mMoveToTarget != nullptr; }
  bool isAtFinalPosition() const override;
  platform::Vector3 colliderCenter() const override { return mState.mColliderCenter; }
  float maxColliderRadius() const override { return mState.mMaxColliderRadius; }
  float scaledColliderRadius() const override;
  bool isVisible() const override { return mState.mIsVisible; }
  platform::Collider* objectCollider() const { return mState.mCollider.Get(); }
  BuildingLODManager* lodManager() const { return mState.mLODManager.Get(); }
  LODMoveToTarget* MoveToTarget() const { return mState.mMoveToTarget.get(); }
  std::int32_t GetPriority() const override { return hidePriority; }
  std::int32_t id() const override { return InstanceId(Owner()); }
  platform::Vector3 GetObjectMinScale() const { return {mMinScale, mMinScale, mMinScale}; }

  void ClearPotentialCollidableList() override { mState.mPotentialCollidableBuildings.clear(); }
  void AddPotentialCollidableBuilding(IBuildingElement* building) override;
  void AddCollision(IBuildingElement*) override {}
  const List* GetCollisionList() const override { return nullptr; }
  const List* GetPotentialCollidableBuildingList() const override { return &mState.mPotentialCollidableBuildings; }
  void ForgetElement(IBuildingElement* element) override { std::erase(mState.mPotentialCollidableBuildings, element); }

  float upperHeight() const override { return KeepScale::upperHeight(); }
  float lowerHeight() const override { return KeepScale::lowerHeight(); }
  platform::Vector2 GetCameraHeightRange() const override { return KeepScale::GetCameraHeightRange(); }
  float GetMaxCameraHeightWhenCityIsInCenter() const override {
    return KeepScale::GetMaxCameraHeightWhenCityIsInCenter();
  }
  void AddPassUpperHeightLimitEvent(HeightLimitHandler handler) override {
    KeepScale::AddPassUpperHeightLimitEvent(std::move(handler));
  }
  void AddPassLowerHeightLimitEvent(HeightLimitHandler handler) override {
    KeepScale::AddPassLowerHeightLimitEvent(std::move(handler));
  }
  void RemovePassUpperHeightLimitEvent(const HeightLimitHandler& handler) override {
    KeepScale::RemovePassUpperHeightLimitEvent(handler);
  }
  void RemovePassLowerHeightLimitEvent(const HeightLimitHandler& handler) override {
    KeepScale::RemovePassLowerHeightLimitEvent(handler);
  }

  float colliderRadius = 0;
  float increasedColliderRadius = 0;
  platform::Vector3 colliderOffset{0, 0, 0};
  std::int32_t hidePriority = 0;
  platform::Event<bool> visiableChangedEvent;

 private:
  void OnDestroy() override;

  BuildingLODState mState;
  float mMaxScale = 0;
  float mMinScale = 0;
  float mInitViewportWidth = 0;
};

// Helpers the controls share.
namespace lod_detail {
// Every renderer under the object, inactive ones too, switched on or off.
std::vector<platform::Handle<platform::Renderer>> CollectRenderers(platform::SceneObject& root, bool enable);
void SwitchRenderers(const std::vector<platform::Handle<platform::Renderer>>& renderers, bool enabled);
platform::Collider* FirstCollider(platform::SceneObject& object);
// (h - minimum) / (maximum - minimum) in [0, 1]; 0 for an empty range.
float HeightFraction(float height, float minimum, float maximum);
void AddOnce(IBuildingElement::List& list, IBuildingElement* element);
// The world position by the local placements up the chain, without building a matrix for each level; with
// `scaleX`, also the world scale along x (as the lossy scale has it).
platform::Vector3 WorldPosition(const platform::Transform& transform, float* scaleX = nullptr);
}  // namespace lod_detail

}  // namespace HRX::Map
