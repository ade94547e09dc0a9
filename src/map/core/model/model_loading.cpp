/*
 * Spreads model loading over frames and pools what that needs. A task is taken from a pool, queued
 * by priority, loaded by Update and given back through OnLoaded, or through OnDestroy when it is
 * refused, cancelled or still queued at the end. The queue is a linked list plus a map from task
 * id to list node, and the two must change together. Queue nodes come from one idle list shared by
 * the queues. A separate pool clones scene objects from one master per template and level.
 */
#include "map/core/model/model_loading.h"

#include <algorithm>

#include "map/core/config/map_records.h"
#include "map/core/layer/layer_builders.h"
#include "map/core/model/model.h"
#include "map/core/object_pools.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_object_data.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

constexpr std::size_t kTaskPoolCapacity = 1000;
constexpr std::size_t kNodePoolCapacity = 1000;

struct TaskState {
  ObjectPool<GroupLODModelLoadingTask> groupTasks{kTaskPoolCapacity,
                                                  [] { return std::make_unique<GroupLODModelLoadingTask>(); }};
};

platform::RunLocal<TaskState> gTasks;

// Idle queue nodes shared by every queue: a node moves between this list and a queue by splicing, so queueing and
// loading allocate nothing once the pool has grown to the busiest moment.
struct NodePool {
  // Idle nodes hold null. The list starts with a fixed stock, and AddTask adds a node only when it
  // runs dry.
  std::list<ModelLoadingTask*> idle = std::list<ModelLoadingTask*>(kNodePoolCapacity, nullptr);
};

platform::RunLocal<NodePool> gNodes;

}  // namespace

// ---- LOD groups ----

void ModelLODGroupManager::AddGroup(std::shared_ptr<ModelLODGroup> group) {
  if (!group) return;
  // Compares pointers, not ids: two distinct groups with the same id are both kept.
  if (std::find(mGroups.begin(), mGroups.end(), group) != mGroups.end()) return;
  mGroups.push_back(std::move(group));
}

std::unique_ptr<ModelLODGroupManager> ModelLODGroupManager::Create(const config::MapLayerData& record) {
  auto manager = std::make_unique<ModelLODGroupManager>();
  if (!record.lodGroupManager) return manager;
  for (const auto& source : record.lodGroupManager->groups) {
    auto group = std::make_shared<ModelLODGroup>(source->id());
    // The group keeps the record's id, and the leader is copied as an id without being looked up
    // here.
    group->set_lod(source->lod);
    group->set_combineModels(source->combineModels);
    group->set_leaderObjectID(source->leaderObjectID);
    manager->AddGroup(std::move(group));
  }
  return manager;
}

std::unique_ptr<ModelLODGroupManager> LayerBuilders::CreateLODGroupManager(const config::MapLayerData& layerData) {
  return ModelLODGroupManager::Create(layerData);
}

// ---- Tasks ----

void ModelLoadingTask::Load() {
  Map* map = Map::currentMap();
  // Tasks can wait for many frames, so the object may be gone by now; the callback is then
  // skipped. If the object exists but no model results, the callback still runs, with null and
  // false.
  if (!map || !map->FindObject(mTaskID)) return;
  ModelBase* model = LoadImpl();
  // The callback may be the last owner of what it captures; keep it alive while it runs.
  const Callback callback = mLoadFinishedCallback;
  if (callback) callback(model, model != nullptr);
}

GroupLODModelLoadingTask* GroupLODModelLoadingTask::Require(std::int32_t taskID, Callback callback, float priority,
                                                            int lod, ModelLODGroup* group, bool isGroupLeader) {
  // Ownership leaves the smart pointer here and is taken up again in Release, so each task must be
  // released exactly once.
  GroupLODModelLoadingTask* task = gTasks->groupTasks.Require().release();
  task->Init(taskID, std::move(callback), priority, lod, group, isGroupLeader);
  return task;
}

void GroupLODModelLoadingTask::Release(GroupLODModelLoadingTask* task) {
  // Dropped now so that an idle task does not keep the callback's captures alive until its next
  // use.
  task->mLoadFinishedCallback = nullptr;
  task->mGroup = nullptr;
  gTasks->groupTasks.Release(std::unique_ptr<GroupLODModelLoadingTask>(task));
}

// Must set every field: a pooled task still carries the level, priority and leader flag of its
// previous use.
void GroupLODModelLoadingTask::Init(std::int32_t taskID, Callback callback, float priority, int lod,
                                    ModelLODGroup* group, bool isGroupLeader) {
  mTaskID = taskID;
  mLoadFinishedCallback = std::move(callback);
  mPriority = priority;
  mNewLOD = lod;
  mGroup = group;
  mIsGroupLeader = isGroupLeader;
}

ModelBase* GroupLODModelLoadingTask::LoadImpl() {
  Map* map = Map::currentMap();
  auto* data = map ? dynamic_cast<IMapObjectData*>(map->FindObject(mTaskID)) : nullptr;
  if (!data) return nullptr;
  // Placement is read at load time, so an object that moved while its task was queued gets its
  // model at the current position.
  return GroupLODModel::Require(data->GetModelTemplateID(), mNewLOD, mGroup, mIsGroupLeader, data->GetPosition(),
                                data->GetScale(), data->GetRotation());
}

// ---- Queue ----

// Tasks still queued when the map goes are given back like cancelled ones; nothing else would.
ModelLoadingTaskManager::~ModelLoadingTaskManager() {
  while (!mTasks.empty()) {
    ModelLoadingTask* task = mTasks.front();
    // The id is read for the erase before OnDestroy, because that call may hand the task back to
    // its pool.
    ReturnNode(mTasks.begin());
    mContainedTasks.erase(task->id());
    task->OnDestroy();
  }
}

bool ModelLoadingTaskManager::AddTask(ModelLoadingTask* task) {
  if (mContainedTasks.contains(task->id())) {
    // The refused task has already been given back, so after a false result the caller must not
    // touch it.
    task->OnDestroy();
    return false;
  }
  // Stops at the first priority that is not smaller. Adding 2 to a queue of 1, 2, 5 puts the new
  // task between 1 and the older 2.
  auto at = std::find_if(mTasks.begin(), mTasks.end(),
                         [task](const ModelLoadingTask* queued) { return queued->priority() >= task->priority(); });
  std::list<ModelLoadingTask*>& idle = gNodes->idle;
  if (idle.empty()) idle.push_back(nullptr);
  const auto node = idle.begin();
  *node = task;
  // Splicing moves the node without copying it, so the iterator stays valid and can be stored for
  // CancelTask.
  mTasks.splice(at, idle, node);
  mContainedTasks.emplace(task->id(), node);
  return true;
}

// Clears the node and moves it to the shared idle list. Callers must read the task pointer first
// and drop the id's map entry, whose iterator would otherwise point at a node that another queue
// may take.
void ModelLoadingTaskManager::ReturnNode(std::list<ModelLoadingTask*>::iterator node) {
  *node = nullptr;
  std::list<ModelLoadingTask*>& idle = gNodes->idle;
  idle.splice(idle.end(), mTasks, node);
}

// An unknown id does nothing. A task that is already loading has left the queue, so its own
// callback cannot cancel it here.
void ModelLoadingTaskManager::CancelTask(std::int32_t taskID) {
  const auto found = mContainedTasks.find(taskID);
  if (found == mContainedTasks.end()) return;
  ModelLoadingTask* task = *found->second;
  ReturnNode(found->second);
  mContainedTasks.erase(found);
  task->OnDestroy();
}

void ModelLoadingTaskManager::Update() {
  double total = 0;
  int count = 0;
  while (!mTasks.empty()) {
    platform::Stopwatch stopwatch;
    // Taken off the queue before it loads: its callback may add or cancel tasks.
    ModelLoadingTask* task = mTasks.front();
    ReturnNode(mTasks.begin());
    mContainedTasks.erase(task->id());
    // A load that throws has still left the queue: the task is given back all the same, and the rest of the queue
    // waits for the next frame.
    struct Loaded {
      // Its destructor runs at the end of each pass, also on break or a throw, and thus after the
      // task's last use.
      ModelLoadingTask* task;
      ~Loaded() { task->OnLoaded(); }
    } loaded{task};
    task->Load();
    total += stopwatch.ElapsedSeconds();
    ++count;
    // Checked after a load, so a frame can overrun the threshold. With the default limits, loads
    // of 0.8 ms each stop after the third, at 2.4 ms; a single 10 ms load stops after one.
    if (total >= mLoadTimeMSThresholdForOneFrame && count >= mMinimumLoadObjectCountOneFrame) break;
  }
}

// ---- Instances by template and level ----

OptimizedGameObjectPool::OptimizedGameObjectPool(CreateFunc createFunc, bool setParent, bool hideObject,
                                                 bool alwaysUseLOD0Model)
    : mCreateFunc(std::move(createFunc)),
      mSetParent(setParent),
      mHideObject(hideObject),
      mAlwaysUseLOD0Model(alwaysUseLOD0Model) {}

OptimizedGameObjectPool::~OptimizedGameObjectPool() = default;

// Tries an idle instance, then a clone of the pair's master, and calls the create function only
// for a pair not seen before. The height flag only picks the idle list; both lists share one
// master.
platform::SceneObject* OptimizedGameObjectPool::Require(std::int32_t modelTemplateID, int lod, bool hasHeight) {
  const auto key = std::pair{modelTemplateID, lod};
  platform::SceneObject* instance = nullptr;
  auto found = mObjects.find(key);
  if (found != mObjects.end()) {
    Pool& pool = found->second;
    auto& idle = hasHeight ? pool.unusedObjectsWithHeight : pool.unusedObjects;
    // Handles whose object was destroyed yield null and are discarded on the way.
    while (!idle.empty() && !instance) {
      instance = idle.back().Get();
      idle.pop_back();
    }
    if (!instance) {
      if (platform::SceneObject* master = pool.master.Get()) instance = &platform::SceneObject::Clone(*master);
    }
  } else {
    Pool pool;
    platform::SceneObject* master = mCreateFunc(modelTemplateID, mAlwaysUseLOD0Model ? 0 : lod);
    if (master) master->SetActive(false);
    pool.master = platform::Handle<platform::SceneObject>(master);
    // Stored even when creation gave nothing, so the create function is not asked again for this
    // pair until Clear.
    mObjects.emplace(key, std::move(pool));
    if (master) instance = &platform::SceneObject::Clone(*master);
  }
  // Needed on both paths: Release switched the idle instance off, and a clone comes from an
  // inactive master.
  if (instance) instance->SetActive(true);
  return instance;
}

void OptimizedGameObjectPool::Release(std::int32_t modelTemplateID, int lod, platform::SceneObject* object,
                                      bool hasHeight) {
  if (!object) return;
  const auto found = mObjects.find({modelTemplateID, lod});
  if (found == mObjects.end()) {
    throw platform::MissingKey(platform::Format("no pool for model template {0} at level {1}", modelTemplateID, lod));
  }
  Pool& pool = found->second;
  (hasHeight ? pool.unusedObjectsWithHeight : pool.unusedObjects).emplace_back(object);
  object->SetActive(false);
}

// Forgets the pairs too: releasing an instance handed out earlier throws until its pair has been
// requested again.
void OptimizedGameObjectPool::Clear() {
  for (auto& [key, pool] : mObjects) {
    for (auto* list : {&pool.unusedObjectsWithHeight, &pool.unusedObjects}) {
      for (auto& handle : *list) {
        if (platform::SceneObject* object = handle.Get()) platform::SceneObject::Destroy(object);
      }
    }
    if (platform::SceneObject* master = pool.master.Get()) platform::SceneObject::Destroy(master);
  }
  mObjects.clear();
}

}  // namespace HRX::Map
