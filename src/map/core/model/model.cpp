/*
 * Takes model handles from one pool per kind, binds them to their scene objects and gives both
 * back on release. A static Require takes a handle and runs Init, which, where the model needs an
 * object, asks the map view's reusable pool or impostor manager for it. ReleaseToPool runs
 * OnDestroy before it returns the handle, so a pooled handle carries no object. The handle pools,
 * the list of fading models and the last camera height share one state block. UpdateAll passes a
 * changed camera height to the fading models, and a crossfade created later takes its first step
 * from the stored height.
 */
#include "map/core/model/model.h"

#include <algorithm>
#include <cmath>

#include "map/core/model/current_map_lookup.h"
#include "map/core/model/model_loading.h"
#include "map/core/model/model_template.h"
#include "map/core/model/model_template_render_to_texture.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/render/renderers.h"

namespace HRX::Map {
namespace {

constexpr std::size_t kHandlePoolCapacity = 1000;
constexpr float kCameraHeightEpsilon = 1e-4f;
constexpr const char* kCarrierPath = "_Dummy";
constexpr const char* kAlphaProperty = "_Alpha";

template <typename T>
ObjectPool<T> MakeHandlePool() {
  return ObjectPool<T>(kHandlePoolCapacity, [] { return std::make_unique<T>(); });
}

// The state shared by all models. mActiveModels holds plain pointers that own nothing, so a handle
// has to leave the list before it returns to its pool.
struct ModelState {
  ObjectPool<ModelPlaceholder> placeholders = MakeHandlePool<ModelPlaceholder>();
  ObjectPool<ReusableModel> reusables = MakeHandlePool<ReusableModel>();
  ObjectPool<RenderTextureModel> renderTextureModels = MakeHandlePool<RenderTextureModel>();
  ObjectPool<GroupLODModel> groupModels = MakeHandlePool<GroupLODModel>();
  ObjectPool<CrossfadeModel> crossfades = MakeHandlePool<CrossfadeModel>();
  std::vector<CrossfadeModel*> mActiveModels;  // fading, in the order they started
  float mLastUpdateCameraHeight = 0;
};

platform::RunLocal<ModelState> gModels;

// Handles taken from a pool are owned by their taker until they come back through ReleaseToPool.
template <typename T>
T* Take(ObjectPool<T>& pool) {
  return pool.Require().release();
}

template <typename T>
void Give(ObjectPool<T>& pool, T* model) {
  pool.Release(std::unique_ptr<T>(model));
}

// A handle whose initialisation throws (a template asset the host cannot make, say) gives back what it took and
// returns to its pool, so no fading list or pool is left naming it.
template <typename T, typename Init>
T* TakeAndInit(ObjectPool<T>& pool, Init&& init) {
  T* model = Take(pool);
  try {
    init(*model);
  } catch (...) {
    // ReleaseToPool rather than Give: a crossfade may already hold a carrier and a level and stand
    // in the fading list when a later pool request throws.
    T::ReleaseToPool(model);
    throw;
  }
  return model;
}

// Leaves the handle empty on every normal return, so a second call does nothing. A live object
// goes to the current view's pool, or is destroyed when there is no map, view or pool. The path
// must be the one the object was required under, as the pool is keyed by it.
void ReturnToReusablePool(const std::string& path, platform::Handle<platform::SceneObject>& object) {
  if (platform::SceneObject* instance = object.Get()) {
    Map* map = Map::currentMap();
    if (GameObjectPool* pool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr) {
      pool->Release(path, instance);
    } else {
      platform::SceneObject::Destroy(instance);
    }
  }
  object = {};
}

// Keeps handles rather than pointers, so SetAlpha can skip a renderer that has since been
// destroyed.
void CollectRenderers(platform::SceneObject& object, std::vector<platform::Handle<platform::Renderer>>& renderers) {
  renderers.clear();
  for (platform::Renderer* renderer : object.GetComponentsInChildren<platform::Renderer>(true)) {
    renderers.emplace_back(renderer);
  }
}

void SetAlpha(const std::vector<platform::Handle<platform::Renderer>>& renderers, float alpha) {
  for (const auto& handle : renderers) {
    platform::Renderer* renderer = handle.Get();
    if (!renderer) continue;
    // Writes to the material the renderer refers to, without copying it: renderers that share one
    // show whichever alpha was written last.
    if (platform::Material* material = renderer->material.Get()) material->SetFloat(kAlphaProperty, alpha);
  }
}

}  // namespace

const ModelTemplate& CurrentMapModelTemplate(std::int32_t modelTemplateID) {
  Map* map = Map::currentMap();
  // An object of another kind under this id fails the cast and counts as missing, like an unknown
  // id or no map.
  auto* found = map ? dynamic_cast<ModelTemplate*>(map->FindObject(modelTemplateID)) : nullptr;
  if (!found) throw platform::MissingObject(platform::Format("no model template {0}", modelTemplateID));
  return *found;
}

// Throws where ReturnToReusablePool falls back to destroying: taking an object needs the pool,
// while giving one back has to work after the map or its view is gone.
GameObjectPool& CurrentMapReusablePool() {
  Map* map = Map::currentMap();
  GameObjectPool* pool = map && map->view() ? map->view()->reusableGameObjectPool() : nullptr;
  if (!pool) throw platform::MissingObject("the current map has no reusable object pool");
  return *pool;
}

// ---- ModelBase ----

void ModelBase::OnDestroy() {
  // Kinds whose object comes from a pool or from the impostor manager override this to hand it
  // back instead.
  if (platform::SceneObject* object = mGameObject.Get()) platform::SceneObject::Destroy(object);
  mGameObject = {};
}

platform::Vector3 ModelBase::scaling() const {
  platform::SceneObject* object = mGameObject.Get();
  return object ? object->Transform().LocalScale() : platform::Vector3{1, 1, 1};
}

void ModelBase::set_active(bool active) {
  if (platform::SceneObject* object = mGameObject.Get()) object->SetActive(active);
}

platform::Transform* ModelBase::transform() const {
  platform::SceneObject* object = mGameObject.Get();
  return object ? &object->Transform() : nullptr;
}

static ModelTemplateRenderToTextureGameObjectManager& ImpostorManager() {
  Map* map = Map::currentMap();
  ModelTemplateRenderToTextureGameObjectManager* manager =
      map && map->view() ? map->view()->modelTemplateRenderToTextureGameObjectManager().get() : nullptr;
  if (!manager) throw platform::MissingObject("the current map has no impostor manager");
  return *manager;
}

// ---- ModelPlaceholder ----

ModelPlaceholder* ModelPlaceholder::Require(const platform::Vector3& position, const platform::Vector3& scale,
                                            const platform::Quaternion& rotation) {
  ModelPlaceholder* model = Take(gModels->placeholders);
  model->Init(position, scale, rotation);
  return model;
}

void ModelPlaceholder::Init(const platform::Vector3& position, const platform::Vector3& scale,
                            const platform::Quaternion& rotation) {
  mPosition = position;
  mScaling = scale;
  mRotation = rotation;
}

void ModelPlaceholder::ReleaseToPool(ModelPlaceholder* model) {
  model->OnDestroy();
  Give(gModels->placeholders, model);
}

// ---- RenderTextureModel ----

RenderTextureModel* RenderTextureModel::Require(std::int32_t modelTemplateID, const platform::Vector3& position,
                                                const platform::Vector3& scale, const platform::Quaternion& rotation) {
  RenderTextureModel* model = Take(gModels->renderTextureModels);
  try {
    model->Init(modelTemplateID, position, scale, rotation);
  } catch (...) {
    // Give alone is enough: a throw in Init comes before mGameObject is assigned, and the handle
    // left the pool without an object, so there is nothing to hand back.
    Give(gModels->renderTextureModels, model);
    throw;
  }
  return model;
}

void RenderTextureModel::Init(std::int32_t modelTemplateID, const platform::Vector3& position,
                              const platform::Vector3& scale, const platform::Quaternion& rotation) {
  mModelTemplateID = modelTemplateID;
  mGameObject =
      platform::Handle<platform::SceneObject>(ImpostorManager().Require(modelTemplateID, position, scale, rotation));
}

void RenderTextureModel::OnDestroy() {
  if (platform::SceneObject* object = mGameObject.Get()) {
    Map* map = Map::currentMap();
    auto* manager = map && map->view() ? map->view()->modelTemplateRenderToTextureGameObjectManager().get() : nullptr;
    if (manager) {
      manager->Release(mModelTemplateID, object);
    } else {
      platform::SceneObject::Destroy(object);
    }
  }
  mGameObject = {};
}

platform::Vector3 RenderTextureModel::placementOffset() const {
  return {0, ModelTemplateRenderToTextureGameObjectManager::kLift, 0};
}

void RenderTextureModel::ReleaseToPool(RenderTextureModel* model) {
  model->OnDestroy();
  Give(gModels->renderTextureModels, model);
}

// ---- ReusableModel ----

ReusableModel* ReusableModel::Require(std::int32_t modelTemplateID, int lod, const platform::Vector3& position,
                                      const platform::Vector3& scale, const platform::Quaternion& rotation) {
  // The path is resolved before a handle is taken, so an unknown template throws with the handle
  // pool untouched.
  const std::string path = CurrentMapModelTemplate(modelTemplateID).GetLODPrefabPath(lod);
  return TakeAndInit(gModels->reusables,
                     [&](ReusableModel& model) { model.Init(path, lod, position, scale, rotation); });
}

void ReusableModel::Init(const std::string& prefabPath, int, const platform::Vector3& position,
                         const platform::Vector3& scale, const platform::Quaternion& rotation) {
  mPrefabPath = prefabPath;
  mGameObject =
      platform::Handle<platform::SceneObject>(CurrentMapReusablePool().Require(prefabPath, position, scale, rotation));
}

void ReusableModel::OnDestroy() { ReturnToReusablePool(mPrefabPath, mGameObject); }

void ReusableModel::ReleaseToPool(ReusableModel* model) {
  model->OnDestroy();
  Give(gModels->reusables, model);
}

// ---- GroupLODModel ----

GroupLODModel* GroupLODModel::Require(std::int32_t modelTemplateID, int lod, ModelLODGroup* group, bool isGroupLeader,
                                      const platform::Vector3& position, const platform::Vector3& scale,
                                      const platform::Quaternion& rotation) {
  const std::string path = CurrentMapModelTemplate(modelTemplateID).GetLODPrefabPath(lod);
  return TakeAndInit(gModels->groupModels, [&](GroupLODModel& model) {
    model.Init(path, lod, group, isGroupLeader, position, scale, rotation);
  });
}

void GroupLODModel::Init(const std::string& prefabPath, int lod, ModelLODGroup* group, bool isGroupLeader,
                         const platform::Vector3& position, const platform::Vector3& scale,
                         const platform::Quaternion& rotation) {
  mPrefabPath = prefabPath;
  mIsGroupLeader = isGroupLeader;
  // The placement is stored ahead of the early return below, so a member without an object still
  // answers scaling() with the scale it was given.
  mPosition = position;
  mScaling = scale;
  mRotation = rotation;
  // With a combining group at level 2, a non-leader at level 2 gets no object of its own, while
  // the leader at level 2 and a member at level 1 each ask the pool for one. So does a model with
  // a null group.
  const bool combined = group && group->combineModels() && lod == group->lod() && !isGroupLeader;
  if (combined) return;
  mGameObject =
      platform::Handle<platform::SceneObject>(CurrentMapReusablePool().Require(prefabPath, position, scale, rotation));
}

platform::Vector3 GroupLODModel::scaling() const {
  platform::SceneObject* object = mGameObject.Get();
  return object ? object->Transform().LocalScale() : mScaling;
}

void GroupLODModel::OnDestroy() { ReturnToReusablePool(mPrefabPath, mGameObject); }

void GroupLODModel::ReleaseToPool(GroupLODModel* model) {
  model->OnDestroy();
  Give(gModels->groupModels, model);
}

// ---- CrossfadeModel ----

CrossfadeModel* CrossfadeModel::Require(std::int32_t modelTemplateID, int currentLOD, int newLOD, float lowerHeight,
                                        float upperHeight, bool keepOldLOD, const platform::Vector3& position,
                                        const platform::Vector3& scale, const platform::Quaternion& rotation) {
  // A negative current level counts as level 0: going from -1 to 0 is then no level change and
  // starts no fade.
  currentLOD = std::max(currentLOD, 0);
  const ModelTemplate& modelTemplate = CurrentMapModelTemplate(modelTemplateID);
  const std::string currentPath = modelTemplate.GetLODPrefabPath(currentLOD);
  const std::string newPath = modelTemplate.GetLODPrefabPath(newLOD);
  return TakeAndInit(gModels->crossfades, [&](CrossfadeModel& model) {
    model.Init(currentPath, newPath, currentLOD, newLOD, lowerHeight, upperHeight, keepOldLOD, position, scale,
               rotation);
  });
}

// Puts the carrier at the model's place and hangs the level instances under it. Different levels
// give a new instance, plus the current one if keepOldLOD is set, and enter the model in the
// fading list. Equal levels give a single instance: the current level's with keepOldLOD, otherwise
// the new level's at alpha 1.
void CrossfadeModel::Init(const std::string& currentLODPrefabPath, const std::string& newLODPrefabPath, int currentLOD,
                          int newLOD, float lowerHeight, float upperHeight, bool keepOldLOD,
                          const platform::Vector3& position, const platform::Vector3& scale,
                          const platform::Quaternion& rotation) {
  mKeepOldLOD = keepOldLOD;
  mOldHidden = false;
  GameObjectPool& pool = CurrentMapReusablePool();
  platform::SceneObject* carrier = pool.Require(kCarrierPath, position, scale, rotation);
  mGameObject = platform::Handle<platform::SceneObject>(carrier);

  // Level instances are asked for at the origin, with unit scale and no rotation (w comes first in
  // the quaternion), because the carrier alone holds the placement.
  const platform::Vector3 zero{0, 0, 0};
  const platform::Vector3 one{1, 1, 1};
  const platform::Quaternion none{1, 0, 0, 0};
  mHideLastLOD = {};
  mNewLODRenderers.clear();
  mCurrentLODRenderers.clear();
  if (newLOD == currentLOD) {
    mNewLOD = currentLOD;
    // With keepOldLOD no new instance is made here, and a reused handle would otherwise keep the
    // path from its last use.
    mNewLODPrefabPath.clear();
    // Nothing fades; without the old level's instance the model still shows its level, whole.
    if (!keepOldLOD) {
      mNewLODPrefabPath = newLODPrefabPath;
      platform::SceneObject* instance = pool.Require(newLODPrefabPath, zero, one, none);
      mNewLODGameObject = platform::Handle<platform::SceneObject>(instance);
      if (instance) {
        CollectRenderers(*instance, mNewLODRenderers);
        instance->Transform().SetParent(&carrier->Transform(), false);
        // A shared material may still hold a partial alpha from another fade, and Update returns
        // at once for equal levels, so nothing later would correct it.
        SetAlpha(mNewLODRenderers, 1);
      }
    }
  } else {
    mNewLOD = newLOD;
    mNewLODPrefabPath = newLODPrefabPath;
    platform::SceneObject* instance = pool.Require(newLODPrefabPath, zero, one, none);
    mNewLODGameObject = platform::Handle<platform::SceneObject>(instance);
    if (instance) {
      CollectRenderers(*instance, mNewLODRenderers);
      instance->Transform().SetParent(&carrier->Transform(), false);
      // The marker is looked up in the new level's instance; when there is none, the fade changes
      // alphas only.
      mHideLastLOD = platform::Handle<HideLastLOD>(instance->GetComponentInChildren<HideLastLOD>(true));
    }
    // Entered before the current level's instance is required; if that request throws, the release
    // in TakeAndInit takes the entry out again.
    gModels->mActiveModels.push_back(this);
  }

  mCurrentLOD = currentLOD;
  mLowerHeight = lowerHeight;
  mUpperHeight = upperHeight;

  if (keepOldLOD) {
    mCurrentLODPrefabPath = currentLODPrefabPath;
    platform::SceneObject* instance = pool.Require(currentLODPrefabPath, zero, one, none);
    mCurrentLODGameObject = platform::Handle<platform::SceneObject>(instance);
    if (instance) {
      CollectRenderers(*instance, mCurrentLODRenderers);
      instance->Transform().SetParent(&carrier->Transform(), false);
    }
  }
  // The fade starts where the camera is: the next step runs only once the camera moves, and until then the shared
  // materials would show whatever an earlier fade left in them.
  const Map* map = Map::currentMap();
  // Has to come last, because Update reads the levels, heights, marker and renderers set above. If
  // the last height was 15 and the fade runs from 10 to 20, both levels start at alpha 0.5.
  if (mNewLOD != mCurrentLOD && !(map && map->isEditorMode())) Update(gModels->mLastUpdateCameraHeight);
}

void CrossfadeModel::Update(float cameraHeight) {
  if (mNewLOD == mCurrentLOD) return;
  float t = (cameraHeight - mLowerHeight) / (mUpperHeight - mLowerHeight);
  HideLastLOD* marker = mHideLastLOD.Get();
  // mOldHidden makes the marker's object switch only when t crosses 1, not on every step: in a
  // fade from 10 to 20, reaching 20 hides it and going back to 19 shows it again.
  if (t >= 1 && !mOldHidden) {
    mOldHidden = true;
    if (marker) marker->Owner().SetActive(false);
  } else if (t < 1 && mOldHidden) {
    mOldHidden = false;
    if (marker) marker->Owner().SetActive(true);
  }
  // Equal heights give no fraction; the fade is then complete at once.
  if (std::isnan(t)) t = 1;
  // NaN would pass through the clamp, hence the test before it. It comes from 0 / 0, when the
  // camera is exactly at two equal heights; a camera above or below them gives an infinity, which
  // clamps to 1 or 0.
  t = std::clamp(t, 0.0f, 1.0f);
  SetAlpha(mCurrentLODRenderers, 1 - t);
  SetAlpha(mNewLODRenderers, t);
}

void CrossfadeModel::UpdateAll(float cameraHeight) {
  Map* map = Map::currentMap();
  if (map && map->isEditorMode()) return;
  ModelState& state = *gModels;
  // Compares with the last step taken, not the last call, so slow drift adds up: after a step at
  // 10, a call at 10.00005 is skipped and one at 10.00015 runs.
  if (std::abs(cameraHeight - state.mLastUpdateCameraHeight) <= kCameraHeightEpsilon) return;
  // Stored even when no model is fading, since a crossfade created later starts from this height.
  state.mLastUpdateCameraHeight = cameraHeight;
  // A model's fade may release models; walk a copy and skip those no longer fading.
  const std::vector<CrossfadeModel*> models = state.mActiveModels;
  for (CrossfadeModel* model : models) {
    if (std::find(state.mActiveModels.begin(), state.mActiveModels.end(), model) == state.mActiveModels.end()) continue;
    model->Update(cameraHeight);
  }
}

// Only empties the list: the models keep their objects and still have to be released by their
// holders.
void CrossfadeModel::Clear() { gModels->mActiveModels.clear(); }

const std::vector<CrossfadeModel*>& CrossfadeModel::activeModels() { return gModels->mActiveModels; }

float CrossfadeModel::lastUpdateCameraHeight() { return gModels->mLastUpdateCameraHeight; }

void CrossfadeModel::OnDestroy() {
  // The levels go before the carrier they hang under. A level that was not made has an empty
  // handle, so a path left from an earlier use has no effect.
  ReturnToReusablePool(mCurrentLODPrefabPath, mCurrentLODGameObject);
  ReturnToReusablePool(mNewLODPrefabPath, mNewLODGameObject);
  mCurrentLODRenderers.clear();
  mNewLODRenderers.clear();
  mHideLastLOD = {};
  ReturnToReusablePool(kCarrierPath, mGameObject);
}

void CrossfadeModel::Release() { ReleaseToPool(this); }

// A pooled handle must not stay in the fading list, whichever way it was released.
void CrossfadeModel::ReleaseToPool(CrossfadeModel* model) {
  auto& active = gModels->mActiveModels;
  // Keeps the order of the remaining models, and changes nothing for a model that is not listed,
  // such as one with equal levels or one released after Clear.
  active.erase(std::remove(active.begin(), active.end(), model), active.end());
  model->OnDestroy();
  Give(gModels->crossfades, model);
}

HRX_REGISTER(HideLastLOD);

}  // namespace HRX::Map
