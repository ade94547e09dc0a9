// What the map reads and changes of one object on an object layer: its id, template and placement, its ground bounds
// and whether the layer shows it. The records of the object layers implement it; the map core reaches them through
// it (model loading, obstacles, transform messages).
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/math.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HRX::Map {

class ModelTemplate;

class IMapObjectData {
 public:
  virtual ~IMapObjectData() = default;
  virtual std::int32_t GetEntityID() const = 0;
  // Null when the object has none.
  virtual ModelTemplate* GetModelTemplate() const = 0;
  // 0 when the object has no model template.
  virtual std::int32_t GetModelTemplateID() const = 0;
  // The object's model is ready and shows through this scene object.
  virtual void OnInit(platform::SceneObject* gameObject) = 0;
  // The template path of the object at that level; empty without a template.
  virtual std::string GetAssetPath(int lod) const = 0;
  // The ground rectangle the layers cull the object by (y is world z).
  virtual platform::Rect GetBounds() const = 0;
  virtual platform::Vector3 GetPosition() const = 0;
  virtual platform::Vector3 GetScale() const = 0;
  virtual platform::Quaternion GetRotation() const = 0;
  virtual void SetPosition(const platform::Vector3& position) = 0;
  virtual void SetScale(const platform::Vector3& scale) = 0;
  virtual bool IsObjActive() const = 0;
  // True only when the state changed.
  virtual bool SetObjActive(bool active) = 0;
  // True when any of the bits is set (ObjectFlag).
  virtual bool HasFlag(std::int32_t flag) const = 0;
  // The id of the object's LOD group; 0 for none.
  virtual std::int32_t GetModelLODGroupID() const = 0;
};

}  // namespace HRX::Map
