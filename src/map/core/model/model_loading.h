// Model loading spread over frames: tasks keyed by the id of the map object they are for, loaded in ascending
// priority within about 2 ms a frame (at least one a frame). Beside them: the LOD groups that let several objects be
// shown by one leader's model, and the instance pool keyed by template and level of the dynamic object layer.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "map/core/runtime/base_object.h"
#include "platform/core/clock.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

namespace config {
class MapLayerData;
}  // namespace config

class ModelBase;

class ModelLODGroup : public BaseObject {
 public:
  explicit ModelLODGroup(std::int32_t id) : BaseObject(id, kAddToObjectList) {}
  std::int32_t lod() const { return mLOD; }
  void set_lod(std::int32_t lod) { mLOD = lod; }
  bool combineModels() const { return mCombineModels; }
  void set_combineModels(bool combine) { mCombineModels = combine; }
  std::int32_t leaderObjectID() const { return mLeaderObjectID; }
  void set_leaderObjectID(std::int32_t id) { mLeaderObjectID = id; }
  void OnDestroy() override {}

 private:
  std::int32_t mLOD = 0;
  bool mCombineModels = false;
  std::int32_t mLeaderObjectID = 0;
};

class ModelLODGroupManager {
 public:
  // Appends the group unless that same group is listed already.
  void AddGroup(std::shared_ptr<ModelLODGroup> group);
  // One group per group of the layer record, in record order; an empty manager when the record has none.
  static std::unique_ptr<ModelLODGroupManager> Create(const config::MapLayerData& record);

  std::vector<std::shared_ptr<ModelLODGroup>> mGroups;
};

class ModelLoadingTask {
 public:
  // (model or null, success).
  using Callback = std::function<void(ModelBase*, bool)>;

  virtual ~ModelLoadingTask() = default;
  // Nothing, and no callback, once the map object of the task's id is gone.
  void Load();
  std::int32_t id() const { return mTaskID; }
  float priority() const { return mPriority; }

  // Called when the task is refused or cancelled; a pooled task returns to its pool here.
  virtual void OnDestroy() {}
  // Called by the queue once the task has loaded and left it; the task is not used by the queue afterwards.
  virtual void OnLoaded() {}

 protected:
  virtual ModelBase* LoadImpl() = 0;

  Callback mLoadFinishedCallback;
  std::int32_t mTaskID = 0;
  float mPriority = 0;  // smaller loads first
};

// Loads a group model for an object whose record gives its template and placement.
class GroupLODModelLoadingTask : public ModelLoadingTask {
 public:
  static GroupLODModelLoadingTask* Require(std::int32_t taskID, Callback callback, float priority, int lod,
                                           ModelLODGroup* group, bool isGroupLeader);
  static void Release(GroupLODModelLoadingTask* task);
  void Init(std::int32_t taskID, Callback callback, float priority, int lod, ModelLODGroup* group, bool isGroupLeader);
  void OnDestroy() override { Release(this); }
  // A loaded group task goes back to its pool as well, or every load would take a task from it for good.
  void OnLoaded() override { Release(this); }

  std::int32_t mNewLOD = 0;
  bool mIsGroupLeader = false;
  ModelLODGroup* mGroup = nullptr;

 protected:
  ModelBase* LoadImpl() override;
};

class ModelLoadingTaskManager {
 public:
  ModelLoadingTaskManager() = default;
  ModelLoadingTaskManager(const ModelLoadingTaskManager&) = delete;
  ModelLoadingTaskManager& operator=(const ModelLoadingTaskManager&) = delete;
  ~ModelLoadingTaskManager();

  // False when a task of that id is queued: the new task is destroyed and the queued one keeps its place. Among
  // equal priorities the newest loads first. The manager does not own tasks; a loaded task is not destroyed.
  bool AddTask(ModelLoadingTask* task);
  bool ContainsTask(std::int32_t taskID) const { return mContainedTasks.contains(taskID); }
  void CancelTask(std::int32_t taskID);
  // Loads from the front until the frame's loading time reaches the threshold and at least the minimum count loaded.
  void Update();
  std::size_t taskCount() const { return mTasks.size(); }

  double mLoadTimeMSThresholdForOneFrame = 0.002;  // seconds, whatever the name says
  std::int32_t mMinimumLoadObjectCountOneFrame = 1;

 private:
  // Gives a node of mTasks back to the shared node pool.
  void ReturnNode(std::list<ModelLoadingTask*>::iterator node);

  std::list<ModelLoadingTask*> mTasks;  // ascending priority
  std::unordered_map<std::int32_t, std::list<ModelLoadingTask*>::iterator> mContainedTasks;
};

// Instances by (model template id, level), cloned from an inactive master object made once per pair.
class OptimizedGameObjectPool {
 public:
  using CreateFunc = std::function<platform::SceneObject*(std::int32_t modelTemplateID, int lod)>;

  // setParent and hideObject are kept and change nothing.
  OptimizedGameObjectPool(CreateFunc createFunc, bool setParent, bool hideObject, bool alwaysUseLOD0Model);
  OptimizedGameObjectPool(const OptimizedGameObjectPool&) = delete;
  OptimizedGameObjectPool& operator=(const OptimizedGameObjectPool&) = delete;
  ~OptimizedGameObjectPool();

  // Activated; null when the create function gives nothing.
  platform::SceneObject* Require(std::int32_t modelTemplateID, int lod, bool hasHeight);
  // Deactivates the instance and keeps it for a request of the same height flag. A pair without a pool (an instance
  // that did not come from here) throws MissingKey.
  void Release(std::int32_t modelTemplateID, int lod, platform::SceneObject* object, bool hasHeight);
  // Destroys idle instances and masters; instances handed out are not touched.
  void Clear();
  void OnDestroy() { Clear(); }

 private:
  struct Pool {
    platform::Handle<platform::SceneObject> master;
    std::vector<platform::Handle<platform::SceneObject>> unusedObjectsWithHeight;
    std::vector<platform::Handle<platform::SceneObject>> unusedObjects;
  };

  CreateFunc mCreateFunc;
  [[maybe_unused]] bool mSetParent;
  [[maybe_unused]] bool mHideObject;
  bool mAlwaysUseLOD0Model;
  std::map<std::pair<std::int32_t, int>, Pool> mObjects;
};

}  // namespace HRX::Map
