// The city wall as an element of its city's level of detail: its renderers switch with the visibility pass, and it
// hits a building's circle by its wall rectangles, each the ground footprint of a box collider tagged
// "wall_collider" with the size and turn it had at Init and the position its object has now. Main thread only.
#pragma once

#include <vector>

#include "map/view/lod/building_elements.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"

namespace HRX::Map {

class CityLODManager;  // the wall's city, which it leaves when it goes

struct WallCollider {
  platform::Vector2 worldSpaceSize{0, 0};  // world width along the collider's x, depth along its z
  platform::Handle<platform::BoxCollider> wallCollider;
  platform::Quaternion worldToLocalRotation{1, 0, 0, 0};
};

class CityWall : public platform::Behaviour, public ICityWall {
  HRX_OBJECT(CityWall, platform::Behaviour, "HRX::Map::CityWall")

 public:
  static constexpr const char* kGroundTag = "wall_ground";  // renderers that stay when the wall hides

  static void Describe(platform::Type<CityWall>& type);

  void Init(platform::Delegate<void(bool)> onVisible = {});
  void Uninit();
  bool IsCollideWithCircle(const platform::Vector3& worldSpaceCenter, float worldSpaceRadius) const;
  // The city that holds the wall, which it leaves when it goes.
  void SetOwner(CityLODManager* owner);

  std::int32_t id() const override { return InstanceId(Owner()); }
  bool isVisible() const override { return mIsVisible; }
  bool isMainBuilding() const override { return false; }
  bool isAtFinalPosition() const override { return true; }
  float upperHeight() const override { return 0; }
  float lowerHeight() const override { return 0; }
  // Runs in full also when the flag does not change.
  void SetVisible(bool visible) override;
  std::int32_t GetPriority() const override { return hidePriority; }
  void UpdateCity() override {}
  void ClearPotentialCollidableList() override { mPotentialCollidableBuildings.clear(); }
  void AddPotentialCollidableBuilding(IBuildingElement* building) override;
  void AddCollision(IBuildingElement*) override {}
  const List* GetCollisionList() const override { return nullptr; }
  const List* GetPotentialCollidableBuildingList() const override { return &mPotentialCollidableBuildings; }
  void ForgetElement(IBuildingElement* element) override { std::erase(mPotentialCollidableBuildings, element); }
  CityWall* AsCityWall() override { return this; }

  const std::vector<WallCollider>& colliders() const { return mColliders; }
  const std::vector<platform::Handle<platform::Renderer>>& renderers() const { return mRenderers; }

  std::int32_t hidePriority = 0;

 private:
  void OnDestroy() override;

  std::vector<WallCollider> mColliders;
  std::vector<platform::Handle<platform::Renderer>> mRenderers;
  bool mIsVisible = true;
  platform::Event<bool> mOnVisible;
  List mPotentialCollidableBuildings;
  platform::Handle<CityLODManager> mOwner;
};

}  // namespace HRX::Map
