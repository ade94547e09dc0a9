// What a city's level-of-detail manager knows of the things it shows and hides: an element (a building, the city
// wall or an object that never scales) with its visibility, hide priority and collision records. A building grows
// with the camera height and has a collision circle; the wall hits by its rectangles; an unscaled object has a fixed
// circle. The elements are components of scene objects; a manager names them by pointer while they are registered,
// and each element leaves its manager when it is destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class IBuilding;
class IResourceNoLOD;
class CityWall;

class IBuildingElement {
 public:
  using List = std::vector<IBuildingElement*>;

  virtual ~IBuildingElement() = default;

  // The instance id of the element's scene object.
  virtual std::int32_t id() const = 0;
  virtual bool isVisible() const = 0;
  virtual bool isMainBuilding() const = 0;
  virtual bool isAtFinalPosition() const = 0;
  virtual float upperHeight() const = 0;
  virtual float lowerHeight() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // The higher value is hidden first.
  virtual std::int32_t GetPriority() const = 0;
  // Re-scales and re-places the element for the camera height.
  virtual void UpdateCity() = 0;
  virtual void ClearPotentialCollidableList() = 0;
  virtual void AddPotentialCollidableBuilding(IBuildingElement* building) = 0;
  virtual void AddCollision(IBuildingElement* building) = 0;
  // Null when the element keeps no such list.
  virtual const List* GetCollisionList() const = 0;
  virtual const List* GetPotentialCollidableBuildingList() const = 0;
  // Drops an element that left the manager from the lists this one keeps of its partners.
  virtual void ForgetElement(IBuildingElement* element) {}

  // The kind of the element without a dynamic cast, which the pairwise hit tests would pay for on every pair.
  virtual IBuilding* AsBuilding() { return nullptr; }
  virtual IResourceNoLOD* AsResourceNoLOD() { return nullptr; }
  virtual CityWall* AsCityWall() { return nullptr; }
};

// A building that scales with the camera height.
class IBuilding : public IBuildingElement {
 public:
  // (camera height, rising).
  using HeightLimitHandler = platform::Delegate<void(float, bool)>;

  virtual float scaledColliderRadius() const = 0;
  virtual float maxColliderRadius() const = 0;
  virtual platform::Vector3 colliderCenter() const = 0;
  // (minimum, maximum) camera height of its scale configuration.
  virtual platform::Vector2 GetCameraHeightRange() const = 0;
  virtual float GetMaxCameraHeightWhenCityIsInCenter() const = 0;
  // Makes the building its city's main building, sliding from the world start to `endPos` (local to the city root)
  // as the camera rises through the range.
  virtual void SetMoveInfo(const platform::Vector3& startPos, const platform::Vector3& endPos,
                           const platform::Vector2& cameraHeightRange, platform::Transform* cityRootTransform) = 0;
  virtual void AddPassUpperHeightLimitEvent(HeightLimitHandler handler) = 0;
  virtual void AddPassLowerHeightLimitEvent(HeightLimitHandler handler) = 0;
  virtual void RemovePassUpperHeightLimitEvent(const HeightLimitHandler& handler) = 0;
  virtual void RemovePassLowerHeightLimitEvent(const HeightLimitHandler& handler) = 0;

  IBuilding* AsBuilding() override { return this; }
};

// Marks the city wall.
class ICityWall : public IBuildingElement {};

// An object that never scales.
class IResourceNoLOD : public IBuildingElement {
 public:
  virtual float scaledColliderRadius() const = 0;
  virtual platform::Vector3 colliderCenter() const = 0;

  IResourceNoLOD* AsResourceNoLOD() override { return this; }
};

// The first component of the object that is an element of that kind, or null.
template <typename T>
T* FindElement(const platform::SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (auto* element = dynamic_cast<T*>(component.get())) return element;
  }
  return nullptr;
}

// The instance id of a scene object as the elements report it.
inline std::int32_t InstanceId(const platform::SceneObject& object) {
  return static_cast<std::int32_t>(object.Id().slot);
}

}  // namespace HRX::Map
