/*
 * Shows and hides notification marks by running a tree of badges against their triggers. init
 * reads the badge table and gives each new badge its triggers through setData, with
 * onTriggerActive as their callback. touch then walks down from the roots and runs the triggers,
 * whose callback leads to createObject or destroyObject for the badge and its ancestors. mTrigger
 * holds the trigger that won the current pass, and mIsCreated marks a badge still waiting for its
 * anchor or template. Callbacks may remove badges during a walk, so the walks run over copies and
 * hold references.
 */
#include "kernel/red_point_manager.h"

#include <algorithm>

#include "kernel/data_manager.h"
#include "kernel/engine.h"
#include "kernel/exception.h"
#include "kernel/log_manager.h"
#include "kernel/rules/condition.h"
#include "kernel/rules/rule_serializer.h"
#include "kernel/trigger_manager.h"

namespace GameEngine {

namespace {

// Null while there is no engine. The callers test for that, so badges can still be taken down
// then.
IPlatform* EnginePlatformOf() {
  Engine* engine = Engine::getSingletonPtr();
  return engine ? engine->getPlatform() : nullptr;
}

// The pointer form of any_cast gives null instead of throwing when the trigger holds no data or
// data of another type. The type must be exactly the shared_ptr that setData stores.
std::shared_ptr<DataRedPoint> RecordOf(const Trigger& t) {
  const auto* record = std::any_cast<std::shared_ptr<DataRedPoint>>(&t.getData());
  return record ? *record : nullptr;
}

void LogLine(const std::string& message) {
  if (LogManager* logs = LogManager::getSingletonPtr()) logs->log(message);
}

}  // namespace

// Children have to be RedPoints: find, touch and destroy pass over a child that is not one.
std::shared_ptr<Node> RedPoint::createChildImpl(const std::string& name) {
  auto child = std::make_shared<RedPoint>();
  child->setName(name);
  return child;
}

RedPoint* RedPoint::parentBadge() const { return dynamic_cast<RedPoint*>(mParent); }

void RedPoint::destroy() {
  mTrigger = nullptr;
  // The list is moved out first, so the badge already has no triggers while they are destroyed one
  // by one.
  const std::vector<std::shared_ptr<Trigger>> triggers = std::move(mTriggerList);
  mTriggerList.clear();
  if (TriggerManager* manager = TriggerManager::getSingletonPtr()) {
    for (const std::shared_ptr<Trigger>& t : triggers) manager->destroyTrigger(t->getId());
  }
  // A badge that goes takes its mark off the screen and its child badges (with their triggers) along.
  if (IPlatform* platform = EnginePlatformOf(); platform && mObject.Id()) platform->destroyObject(mObject, 0);
  mObject.Reset();
  mIsCreated = false;
  // A child leaves the tree as it is destroyed, which changes mChildren, so the second loop runs
  // over its own references.
  std::vector<std::shared_ptr<RedPoint>> children;
  for (const auto& [name, child] : mChildren) {
    if (auto badge = std::dynamic_pointer_cast<RedPoint>(child)) children.push_back(std::move(badge));
  }
  for (const std::shared_ptr<RedPoint>& child : children) child->destroy();
  Node::destroy();
}

// Triggers are added to those already there, so a second call on the same badge adds a second set.
void RedPoint::setData(const std::shared_ptr<DataRedPoint>& data) {
  if (!data) return;
  TriggerManager* manager = TriggerManager::getSingletonPtr();
  if (!manager) return;
  for (const std::shared_ptr<ConditionInfo>& group : data->getConditionGroups()) {
    std::shared_ptr<Trigger> t = manager->createTrigger(TriggerUIFactory::FACTORY_TYPE_NAME, 0);
    if (!t) continue;
    mTriggerList.push_back(t);
    // A null group still gets its trigger. touch skips it for want of conditions, but when it is
    // first in the list a passing descendant uses it to show this badge.
    if (group) {
      for (Condition* cond : group->list) t->addCondition(cond);
    }
    if (auto* ui = dynamic_cast<TriggerUI*>(t.get())) ui->setUIName(data->getUIName());
    t->setData(std::any(data));
    t->setFunc(platform::Bind(this, &RedPoint::onTriggerActive));
    t->setIgnoreActive(true);
  }
}

std::shared_ptr<RedPoint> RedPoint::find(std::uint32_t id) const {
  const std::string key = std::to_string(id);
  // A direct child wins over a deeper badge of the same id. After that the search goes depth
  // first, in child order.
  if (const std::shared_ptr<Node>* child = mChildren.Find(key)) return std::dynamic_pointer_cast<RedPoint>(*child);
  for (const auto& [name, child] : mChildren) {
    if (auto* badge = dynamic_cast<RedPoint*>(child.get())) {
      if (std::shared_ptr<RedPoint> found = badge->find(id)) return found;
    }
  }
  return nullptr;
}

void RedPoint::touch(const std::string& uiName) {
  // A callback may remove this badge; it stays alive for the touch, which ends once it is gone.
  const std::shared_ptr<Node> self = weak_from_this().lock();
  // onTriggerActiveFunc ignores calls while mTrigger is set, so it is cleared to let this pass
  // decide afresh. If trigger A passes and B then fails, B is ignored; if A fails and B passes,
  // the mark is hidden and then shown. One passing trigger is enough in either order.
  Trigger* saved = mTrigger;
  mTrigger = nullptr;
  Engine* engine = Engine::getSingletonPtr();
  Character* player = engine ? engine->getOwnerPlayer() : nullptr;
  const bool isRoot = mParent == nullptr;
  // A copy: a callback may change the badge.
  const std::vector<std::shared_ptr<Trigger>> triggers = mTriggerList;
  for (const std::shared_ptr<Trigger>& t : triggers) {
    if (t->getConditionList().empty()) continue;
    // Only a root filters by screen. Its children are touched whatever the name, even when none of
    // the root's own triggers match.
    if (isRoot && !uiName.empty()) {
      const auto* ui = dynamic_cast<const TriggerUI*>(t.get());
      if (!ui || ui->getUIName() != uiName) continue;
    }
    // The player may have changed since the last touch, so character conditions get the current
    // one first. With no player, setCharacter leaves the earlier object in place.
    for (Condition* cond : t->getConditionList()) {
      if (auto* character = dynamic_cast<ConditionPropertyCharacter*>(cond)) character->setCharacter(player);
    }
    t->touch();
    if (isDestroy()) return;
  }
  // Children come after the badge's own triggers, so a passing child can still show a badge whose
  // own conditions failed.
  touchChildren(uiName);
  if (isDestroy()) return;
  // The trigger from before the pass is put back if it is still active and still belongs to the
  // badge. The copied list keeps it alive for this test even when a callback has dropped it.
  if (saved && saved->IsActive() && ownTrigger(saved)) mTrigger = saved;
  // A waiting badge gets another try here; without a trigger createObject returns at once.
  if (mIsCreated) createObject(mTrigger);
}

std::shared_ptr<Trigger> RedPoint::ownTrigger(const Trigger* t) const {
  for (const std::shared_ptr<Trigger>& own : mTriggerList) {
    if (own.get() == t) return own;
  }
  return nullptr;
}

void RedPoint::touchChildren(const std::string& uiName) {
  std::vector<std::shared_ptr<RedPoint>> children;
  for (const auto& [name, child] : mChildren) {
    if (auto badge = std::dynamic_pointer_cast<RedPoint>(child)) children.push_back(std::move(badge));
  }
  for (const std::shared_ptr<RedPoint>& child : children) child->touch(uiName);
}

void RedPoint::onTriggerActiveFunc(Trigger* t, bool val) {
  // This also ends the climb at an ancestor that a trigger already holds.
  if (mTrigger) return;
  // Showing an ancestor runs the build callback, which may remove the tree this badge is in: each badge on the way
  // stays alive until its own call returns, and stops once it is gone.
  const std::shared_ptr<Node> self = weak_from_this().lock();
  // The call climbs to the root before anything is done here, so ancestors are handled from the
  // top down. Null makes each one use its own first trigger. A failure climbs as well and hides an
  // ancestor that no trigger holds yet.
  if (RedPoint* parent = parentBadge()) parent->onTriggerActiveFunc(nullptr, val);
  if (isDestroy()) return;
  if (!t) {
    if (mTriggerList.empty()) return;
    t = mTriggerList.front().get();
  }
  if (val) {
    t->internelActive();
    // Set before createObject, so that the build callback can read it and a nested call for this
    // badge returns early.
    mTrigger = t;
    createObject(t);
    return;
  }
  // The id serves the log line only; a trigger without a record logs 0.
  const std::shared_ptr<DataRedPoint> record = RecordOf(*t);
  t->reset();
  mTrigger = nullptr;
  destroyObject(record ? record->getId() : 0);
}

void RedPoint::createObject(Trigger* t) {
  if (!t || isDestroy()) return;
  // The build callback may remove the badge with its triggers; both stay alive until it has returned.
  const std::shared_ptr<Node> self = weak_from_this().lock();
  const std::shared_ptr<Trigger> keep = ownTrigger(t);
  const std::shared_ptr<DataRedPoint> record = RecordOf(*t);
  RedPointManager* manager = RedPointManager::getSingletonPtr();
  if (!record || !manager) return;
  const SceneObjectRef anchor = manager->findObject(*record);
  IPlatform* platform = EnginePlatformOf();
  // The badge only notes that it waits; the next touch calls createObject again.
  if (!anchor || !platform) {
    mIsCreated = true;
    return;
  }
  if (!manager->hasResource(record->getStyle())) {
    // Without a template there is nothing to show; the badge waits for one like for a missing anchor, and says so
    // once while it waits.
    if (!mIsCreated) {
      GE_EXCEPT(ERR_ITEM_NOT_FOUND,
                "There is no red point template of style " + std::to_string(record->getStyle()) + ".",
                "RedPoint::createObject");
    }
    mIsCreated = true;
    return;
  }
  const SceneObjectRef templateObject = manager->getResource(record->getStyle());
  // The old mark goes first, so a badge that passes again on a later touch replaces its mark
  // instead of gaining a second one.
  if (mObject.Id()) platform->destroyObject(mObject, 0);
  const platform::Vector2 offset = record->getOffset();
  mObject = platform->createObject(templateObject, {offset.x, offset.y, 0}, platform::IdentityQuaternion(), anchor);
  LogLine("Create red point: " + std::to_string(record->getId()));
  manager->buildRedPoint(*this, *t);
  mIsCreated = false;
}

void RedPoint::destroyObject(std::uint32_t id) {
  if (IPlatform* platform = EnginePlatformOf(); platform && mObject.Id()) platform->destroyObject(mObject, 0);
  mObject.Reset();
  // This also ends a wait: a badge whose trigger fails before its anchor turns up is no longer
  // retried.
  mIsCreated = false;
  LogLine("Destroy red point: " + std::to_string(id));
}

RedPointManager::~RedPointManager() = default;

void RedPointManager::init() {
  // clear empties the listener list too, so listeners have to be added after init.
  clear();
  DataManager* tables = DataManager::getSingletonPtr();
  const std::shared_ptr<DataManager::Table> table = tables ? tables->getDataList(DataManager::ID_RedPoint) : nullptr;
  if (!table) return;
  // Table order matters: a record whose parent badge is not made yet becomes a root, so parents
  // must be listed before their children.
  for (const auto& [id, record] : *table) {
    if (auto badge = std::dynamic_pointer_cast<DataRedPoint>(record)) addRedPoint(badge);
  }
}

// The id is checked among siblings only, or among the roots for a badge without a parent. Id 7 may
// thus stand under both 1 and 2, and findRedPoint(7) gives the first one it meets.
void RedPointManager::addRedPoint(const std::shared_ptr<DataRedPoint>& data) {
  const std::string name = std::to_string(data->getId());
  const std::shared_ptr<RedPoint> parent = findRedPoint(static_cast<std::uint32_t>(data->getPreId()));
  std::shared_ptr<RedPoint> badge;
  // A second record of one id is left out, so that the records after it still make their badges.
  const bool taken = parent ? parent->getChildren().Contains(name) : mRedPointList.Contains(data->getId());
  if (taken) {
    GE_EXCEPT(ERR_DUPLICATE_ITEM, "Red point '" + name + "' already exists.", "RedPointManager::addRedPoint");
    return;
  }
  if (parent) {
    badge = std::dynamic_pointer_cast<RedPoint>(parent->createChild(name));
  } else {
    badge = std::make_shared<RedPoint>();
    badge->setName(name);
    mRedPointList.Add(data->getId(), badge);
  }
  if (badge) badge->setData(data);
}

void RedPointManager::update(float timeElapsed) {
  mUpdateTime += timeElapsed;
  // Two frames of 0.6 s give 1.2 and one tick, and the count restarts at 0, not 0.2. A single
  // frame of 2.5 s also gives just one tick.
  if (mUpdateTime < 1.0f) return;
  // Over the listeners of the moment the tick began, each checked before its call: one that an earlier listener
  // removed (and perhaps freed) is not called.
  const std::vector<RedPointListener*> listeners = mListeners;
  for (RedPointListener* l : listeners) {
    if (l && std::find(mListeners.begin(), mListeners.end(), l) != mListeners.end()) l->updateBySecond();
  }
  mUpdateTime = 0;
}

void RedPointManager::removeListener(RedPointListener* l) {
  // One entry goes per call, so a listener added twice must be removed twice.
  auto it = std::find(mListeners.begin(), mListeners.end(), l);
  if (it != mListeners.end()) mListeners.erase(it);
}

SceneObjectRef RedPointManager::getResource(std::int32_t style) const {
  // An unknown style gives an empty reference, the same as a stored empty one; createObject asks
  // hasResource to tell them apart.
  const SceneObjectRef* res = mResources.Find(style);
  return res ? *res : SceneObjectRef();
}

SceneObjectRef RedPointManager::findObject(const DataRedPoint& data) const {
  // The callback's answer is final: an empty result is not followed by a look-up of the path.
  if (mOnFindObjectFun) return mOnFindObjectFun(data);
  IPlatform* platform = EnginePlatformOf();
  return platform ? platform->findObject(data.getPath(), SceneObjectRef()) : SceneObjectRef();
}

void RedPointManager::buildRedPoint(RedPoint& rp, Trigger& t) const {
  if (mOnBuildRedPointFun) mOnBuildRedPointFun(rp, t);
}

std::shared_ptr<RedPoint> RedPointManager::findRedPoint(std::uint32_t id) const {
  if (const std::shared_ptr<RedPoint>* root = mRedPointList.Find(id)) return *root;
  for (const auto& [rootId, root] : mRedPointList) {
    if (std::shared_ptr<RedPoint> found = root->find(id)) return found;
  }
  return nullptr;
}

void RedPointManager::removeRedPoint(std::uint32_t id) {
  std::shared_ptr<RedPoint>* root = mRedPointList.Find(id);
  if (!root) return;
  // Erase drops the list's reference and leaves `root` dangling, so this copy keeps the badge
  // alive until destroy has returned.
  const std::shared_ptr<RedPoint> badge = *root;
  mRedPointList.Erase(id);
  badge->destroy();
}

void RedPointManager::touch(const std::string& name) {
  // Callbacks may remove roots during the walk. A removed root stays alive in this copy, but
  // destroy has emptied its trigger list, so it runs none.
  std::vector<std::shared_ptr<RedPoint>> roots;
  for (const auto& [id, root] : mRedPointList) roots.push_back(root);
  for (const std::shared_ptr<RedPoint>& root : roots) root->touch(name);
}

void RedPointManager::clear() {
  // The roots are taken out first, so a look-up made while they are being destroyed finds an empty
  // tree.
  auto roots = std::move(mRedPointList);
  mRedPointList.Clear();
  for (auto& [id, root] : roots) root->destroy();
  mListeners.clear();
}

void RedPointManager::destroy() {
  clear();
  Singleton<RedPointManager>::destroy();
}

}  // namespace GameEngine
