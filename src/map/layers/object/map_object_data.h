// The records of the objects an object layer shows. MapObjectData is the base of every record: a map object
// registered under its id that the layers use through IMapObjectData. ModelData is the record of one object shown as
// one model template at a position, rotation and scale; its ground bounds are the template's bounds carried by that
// placement. The layer data owns its records (shared, so that the map's late destruction keeps a record alive until
// its OnDestroy has run); the template is the map's. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "map/core/runtime/base_object.h"
#include "map/core/runtime/map_object_data.h"
#include "platform/math/math.h"

namespace HRX::Map {

class MapObjectData : public BaseObject, public IMapObjectData {
 public:
  // Registers the object with the current map under its id.
  MapObjectData(std::int32_t id, std::uint32_t flag) : BaseObject(id, flag) {}

  void OnDestroy() override {}
  std::int32_t GetEntityID() const override { return id(); }
  void OnInit(platform::SceneObject*) override {}
  bool HasFlag(std::int32_t flag) const override { return HasObjectFlag(static_cast<std::uint32_t>(flag)); }
  std::int32_t GetModelLODGroupID() const override { return 0; }
};

class ModelData : public MapObjectData {
 public:
  // With calculateBounds and a template, the bounds are the template's bounds under the placement; otherwise they
  // stay the empty rectangle at the origin. The object starts inactive.
  ModelData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
            const platform::Quaternion& rotation, const platform::Vector3& scale, ModelTemplate* modelTemplate,
            bool calculateBounds);

  std::string GetAssetPath(int lod) const override;
  platform::Rect GetBounds() const override { return mBounds; }
  ModelTemplate* GetModelTemplate() const override { return mModelTemplate; }
  std::int32_t GetModelTemplateID() const override;
  void SetModelTemplate(ModelTemplate* modelTemplate) { mModelTemplate = modelTemplate; }
  platform::Vector3 GetPosition() const override { return mPosition; }
  platform::Vector3 GetScale() const override { return mScale; }
  platform::Quaternion GetRotation() const override { return mRotation; }
  // Both only store the value; RecalculateBounds brings the bounds after.
  void SetPosition(const platform::Vector3& position) override { mPosition = position; }
  void SetScale(const platform::Vector3& scale) override { mScale = scale; }
  bool IsObjActive() const override { return mIsActive; }
  bool SetObjActive(bool active) override;
  // The bounds for the current placement, when the record was made with calculated bounds and has a template.
  void RecalculateBounds();

  // Scratch counter of a layer's two-query viewport update; 0 outside one.
  std::int32_t visibilityValue = 0;

 protected:
  ModelTemplate* mModelTemplate;
  platform::Rect mBounds;
  platform::Vector3 mPosition;
  platform::Vector3 mScale;
  platform::Quaternion mRotation;
  bool mIsActive = false;
  bool mCalculateBounds;
};

}  // namespace HRX::Map
