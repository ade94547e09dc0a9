// Models: the visible form of one map object at one level of detail. A model handle owns at most one scene object
// made from a model template; the object views take a model of the right kind when an object becomes visible or
// changes level and release it when the object is hidden or destroyed. Handles are pooled per kind; their scene
// objects come from the map view's path-keyed reusable pool. A handle returned by Release must not be used again.
//
// Crossfade models fade between two levels by the camera height, through the "_Alpha" value of the renderers' shared
// materials, so everything that shares a material fades with it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/core/object_pools.h"
#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace platform {
class Renderer;
}  // namespace platform

namespace HRX::Map {

class ModelLODGroup;
class ModelTemplate;

// Marks the child of a template's object that a finished crossfade hides.
class HideLastLOD : public platform::Component {
  HRX_OBJECT(HideLastLOD, platform::Component, "HRX::Map::HideLastLOD")

 public:
  static void Describe(platform::Type<HideLastLOD>&) {}
};

class ModelBase {
 public:
  virtual ~ModelBase() = default;

  // Gives the model back: its object goes, then the handle returns to its kind's pool.
  virtual void Release() = 0;
  // Destroys the scene object if it still exists.
  virtual void OnDestroy();
  virtual platform::Vector3 scaling() const;
  virtual void set_active(bool active);
  // Where the scene object stands relative to the object's place: a picture quad a little above the ground.
  virtual platform::Vector3 placementOffset() const { return {0, 0, 0}; }

  platform::SceneObject* gameObject() const { return mGameObject.Get(); }
  // Null without an object.
  platform::Transform* transform() const;

 protected:
  platform::Handle<platform::SceneObject> mGameObject;
};

// No scene object; keeps the placement it was given.
class ModelPlaceholder : public ModelBase {
 public:
  static ModelPlaceholder* Require(const platform::Vector3& position, const platform::Vector3& scale,
                                   const platform::Quaternion& rotation);
  static void ReleaseToPool(ModelPlaceholder* model);
  void Init(const platform::Vector3& position, const platform::Vector3& scale, const platform::Quaternion& rotation);
  void Release() override { ReleaseToPool(this); }
  platform::Vector3 scaling() const override { return mScaling; }

  platform::Vector3 mPosition{0, 0, 0};
  platform::Quaternion mRotation{1, 0, 0, 0};
  platform::Vector3 mScaling{1, 1, 1};
};

// An instance of the template's level path from the map view's reusable pool.
class ReusableModel : public ModelBase {
 public:
  // The id must name a model template of the current map.
  static ReusableModel* Require(std::int32_t modelTemplateID, int lod, const platform::Vector3& position,
                                const platform::Vector3& scale, const platform::Quaternion& rotation);
  static void ReleaseToPool(ReusableModel* model);
  void Init(const std::string& prefabPath, int lod, const platform::Vector3& position, const platform::Vector3& scale,
            const platform::Quaternion& rotation);
  void Release() override { ReleaseToPool(this); }
  void OnDestroy() override;

  std::string mPrefabPath;
};

// An impostor of the template from the map view's render-to-texture manager: a quad with the template's picture.
class RenderTextureModel : public ModelBase {
 public:
  static RenderTextureModel* Require(std::int32_t modelTemplateID, const platform::Vector3& position,
                                     const platform::Vector3& scale, const platform::Quaternion& rotation);
  static void ReleaseToPool(RenderTextureModel* model);
  void Init(std::int32_t modelTemplateID, const platform::Vector3& position, const platform::Vector3& scale,
            const platform::Quaternion& rotation);
  void Release() override { ReleaseToPool(this); }
  // Hands the impostor back to the manager.
  void OnDestroy() override;
  // The impostor's lift over the ground.
  platform::Vector3 placementOffset() const override;

  std::int32_t mModelTemplateID = 0;
};

// One model of a LOD group: a combined member at the group's level has no object and keeps its placement.
class GroupLODModel : public ModelBase {
 public:
  static GroupLODModel* Require(std::int32_t modelTemplateID, int lod, ModelLODGroup* group, bool isGroupLeader,
                                const platform::Vector3& position, const platform::Vector3& scale,
                                const platform::Quaternion& rotation);
  static void ReleaseToPool(GroupLODModel* model);
  void Init(const std::string& prefabPath, int lod, ModelLODGroup* group, bool isGroupLeader,
            const platform::Vector3& position, const platform::Vector3& scale, const platform::Quaternion& rotation);
  void Release() override { ReleaseToPool(this); }
  void OnDestroy() override;
  platform::Vector3 scaling() const override;

  std::string mPrefabPath;
  bool mIsGroupLeader = false;
  platform::Vector3 mPosition{0, 0, 0};
  platform::Vector3 mScaling{1, 1, 1};
  platform::Quaternion mRotation{1, 0, 0, 0};
};

// An empty carrier with the new level's instance and, when asked, the current level's under it, faded between the
// lower and the upper camera height.
class CrossfadeModel : public ModelBase {
 public:
  static CrossfadeModel* Require(std::int32_t modelTemplateID, int currentLOD, int newLOD, float lowerHeight,
                                 float upperHeight, bool keepOldLOD, const platform::Vector3& position,
                                 const platform::Vector3& scale, const platform::Quaternion& rotation);
  static void ReleaseToPool(CrossfadeModel* model);
  void Init(const std::string& currentLODPrefabPath, const std::string& newLODPrefabPath, int currentLOD, int newLOD,
            float lowerHeight, float upperHeight, bool keepOldLOD, const platform::Vector3& position,
            const platform::Vector3& scale, const platform::Quaternion& rotation);
  void Release() override;
  void OnDestroy() override;

  // Advances every fading model; nothing on an editor map or while the height stays within 1e-4 of the last one.
  static void UpdateAll(float cameraHeight);
  static void Clear();
  static const std::vector<CrossfadeModel*>& activeModels();
  // The camera height of the last fade step; 0 before the first.
  static float lastUpdateCameraHeight();

  int mCurrentLOD = 0;
  int mNewLOD = 0;
  std::string mCurrentLODPrefabPath;
  std::string mNewLODPrefabPath;
  float mLowerHeight = 0;
  float mUpperHeight = 0;
  bool mKeepOldLOD = false;
  bool mOldHidden = false;
  platform::Handle<platform::SceneObject> mCurrentLODGameObject;
  platform::Handle<platform::SceneObject> mNewLODGameObject;
  platform::Handle<HideLastLOD> mHideLastLOD;
  std::vector<platform::Handle<platform::Renderer>> mCurrentLODRenderers;
  std::vector<platform::Handle<platform::Renderer>> mNewLODRenderers;

 private:
  void Update(float cameraHeight);
};

}  // namespace HRX::Map
