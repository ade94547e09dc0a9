/*
 * Keeps one object's placement and derives its ground bounds from the template, once at
 * construction and afterwards only when RecalculateBounds is called.
 */
#include "map/layers/object/map_object_data.h"

#include "map/core/math/extents.h"
#include "map/core/model/model_template.h"

namespace HRX::Map {

ModelData::ModelData(std::int32_t id, std::uint32_t flag, const platform::Vector3& position,
                     const platform::Quaternion& rotation, const platform::Vector3& scale, ModelTemplate* modelTemplate,
                     bool calculateBounds)
    : MapObjectData(id, flag),
      mModelTemplate(modelTemplate),
      mPosition(position),
      mScale(scale),
      mRotation(rotation),
      mCalculateBounds(calculateBounds) {
  RecalculateBounds();
}

std::string ModelData::GetAssetPath(int lod) const {
  return mModelTemplate ? mModelTemplate->GetLODPrefabPath(lod) : std::string();
}

std::int32_t ModelData::GetModelTemplateID() const { return mModelTemplate ? mModelTemplate->id() : 0; }

// The result tells a real change from a repeat; the layer data relies on it to leave its active
// set and callback alone on a repeat.
bool ModelData::SetObjActive(bool active) {
  if (mIsActive == active) return false;
  mIsActive = active;
  return true;
}

void ModelData::RecalculateBounds() {
  // Leaving early keeps the previous rectangle instead of clearing it.
  if (!mCalculateBounds || !mModelTemplate) return;
  mBounds = Extents::TransformRect(mModelTemplate->bounds(), mPosition, mScale, mRotation);
}

}  // namespace HRX::Map
