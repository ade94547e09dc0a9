/*
 * A touch is the driving step: it checks the conditions, picks the true or false list and
 * schedules that list's events on the engine timer. Each event then starts from its timer, and hit
 * events report their damage back when they end, so that a later false run or teardown can destroy
 * it. Everything hangs on mIsActive and mDamages, which doActionList resets, so the order of steps
 * inside touch matters. Derived kinds override the check, the info round trip and teardown, and
 * call the base version in each. The manager creates through a factory looked up by type name and
 * tears down through the same name.
 */
#include "kernel/trigger_manager.h"

#include <algorithm>

#include "kernel/engine.h"
#include "kernel/log_manager.h"
#include "kernel/platform.h"
#include "kernel/rules/condition.h"
#include "kernel/rules/damage.h"
#include "kernel/rules/timed_event.h"
#include "kernel/timer.h"
#include "kernel/world.h"
#include "kernel/world/character.h"

namespace GameEngine {

namespace {

// Null when there is no engine, so callers must test the result before using it.
Timer* TriggerEngineTimer() {
  Engine* engine = Engine::getSingletonPtr();
  return engine ? engine->getTimer() : nullptr;
}

void LogTouch(bool result, std::uint64_t id) {
  if (LogManager* logs = LogManager::getSingletonPtr()) {
    logs->logMessage(LML_NORMAL, std::string(result ? "Trigger touch: true " : "Trigger touch: false ") +
                                     std::to_string(id));
  }
}

}  // namespace

Trigger::Trigger(std::uint64_t id) : mId(id) {}

Trigger::~Trigger() = default;

// The passing path tests the run limit, then the already active case, then the chance, so a
// refused touch neither logs nor counts. With a maximum of 1, the first passing touch runs the
// actions; the second returns false although mIsActive stays true.
bool Trigger::touch() {
  if (!mIsEnable) return false;
  if (checkConditions()) {
    if (mActiveCountMax > 0 && mActiveCount >= mActiveCountMax) return false;
    // Already active: the actions do not run again unless mIsIgnoreActive is set.
    if (mIsActive && !mIsIgnoreActive) return true;
    // A rate of 0 or below, or of 100 and above, skips the draw and lets the touch through. With a
    // rate of 30, a draw of 30 goes on and a draw of 31 refuses.
    if (mRate > 0 && mRate < 100) {
      const std::int32_t draw = Utility::rand(1, 101);
      if (mRate < static_cast<float>(draw)) return false;
    }
    LogTouch(true, mId);
    doActionList(mTrueActions);
    // Called after doActionList, so the callback sees mIsActive already updated.
    if (mFunc) mFunc(*this, true);
    if (mActiveCountMax > 0) ++mActiveCount;
  } else if (mIsActive) {
    // Without recovery the trigger is disabled but mIsActive stays true, and the false actions do
    // not run. The flag is set directly rather than through setEnable, so the damages are neither
    // paused nor destroyed.
    if (!mIsRecover) {
      mIsEnable = false;
      return false;
    }
    // Must come before doActionList, which clears mDamages without destroying what it lists.
    destroyDamages();
    LogTouch(false, mId);
    doActionList(mFalseActions);
    if (mFunc) mFunc(*this, false);
  }
  return mIsActive;
}

bool Trigger::checkConditions() {
  // The check function can only veto: when it returns true the conditions still have to pass.
  if (mCheckFunc && !mCheckFunc(*this)) return false;
  ConditionManager* conditions = ConditionManager::getSingletonPtr();
  // With no condition manager nothing can be evaluated, so only an empty list passes.
  if (!conditions) return mConditions.empty();
  // The any holds exactly a Trigger*, even for a derived kind, so a reader has to cast to that
  // type.
  return conditions->isPass(mConditions, nullptr, mObject.get(), std::any(this));
}

// Schedules the events instead of running them here. Timers still waiting from an earlier run are
// kept; free is what cancels them.
void Trigger::doActionList(const Actions& list) {
  // The list is recognised by its address, not its contents: passing a copy of the true actions
  // would make the trigger inactive.
  const bool isTrue = &list == &mTrueActions;
  // A copy: an action that starts at once may change the lists.
  const Actions actions = list;
  mDamages.clear();
  mBeHitIndex = -1;
  mIsActive = isTrue;
  Timer* timer = TriggerEngineTimer();
  // Those that have fired or gone are of no further use.
  std::erase_if(mActionTimers, [](const std::shared_ptr<TimerEvent>& waiting) {
    return waiting->isDestroy() || waiting->isNeedUnload();
  });
  for (const std::shared_ptr<Event>& event : actions) {
    if (!event || !event->IsMyself()) continue;
    // Set before the timer is added, so that a hit event starting at once can already report its
    // damage to onActionEnd.
    event->setOnEndFunc(platform::Bind(this, &Trigger::onActionEnd));
    event->setObject(mObject);
    // Without a timer the event is prepared but never started by this run.
    if (!timer) continue;
    if (auto waiting = timer->addTimerEvent(TEVE_ONCE, event->getDelayTime(), 0,
                                            platform::Bind(this, &Trigger::onActionTimer), std::any(event))) {
      mActionTimers.push_back(std::move(waiting));
    }
  }
}

// The any must hold a shared_ptr to Event, as doActionList stores it; the pointer form of any_cast
// gives null for another type instead of throwing.
void Trigger::onActionTimer(float, const std::any& data, bool) {
  const auto* event = std::any_cast<std::shared_ptr<Event>>(&data);
  if (!event || !*event) return;
  // An own reference keeps the event alive through execute, even if the timer drops its data
  // meanwhile.
  const std::shared_ptr<Event> action = *event;
  action->execute(std::any(this));
}

// The type tag is what makes the cast to EventHit valid, so it is tested first. The damage is kept
// as a raw pointer.
void Trigger::onActionEnd(Event& event) {
  if (event.getType() != EVE_HIT) return;
  if (Damage* damage = static_cast<EventHit&>(event).getDamage()) mDamages.push_back(damage);
}

// The list is moved out first, so code reached from destroyDamage finds mDamages empty and cannot
// disturb the loop. Without a manager the pointers are simply forgotten.
void Trigger::destroyDamages() {
  const std::vector<Damage*> damages = std::move(mDamages);
  mDamages.clear();
  DamageManager* manager = DamageManager::getSingletonPtr();
  if (!manager) return;
  for (Damage* damage : damages) manager->destroyDamage(damage);
}

// Removes the first match only, so a condition added twice needs two calls. The condition itself
// is not deleted.
void Trigger::removeCondition(Condition* cond) {
  auto it = std::find(mConditions.begin(), mConditions.end(), cond);
  if (it != mConditions.end()) mConditions.erase(it);
}

void Trigger::addAction(const std::shared_ptr<Event>& act, bool result) {
  (result ? mTrueActions : mFalseActions).push_back(act);
}

// Matches by address. A start already scheduled in mActionTimers is not cancelled.
void Trigger::removeAction(const Event* act, bool result) {
  Actions& list = result ? mTrueActions : mFalseActions;
  auto it = std::find_if(list.begin(), list.end(), [act](const std::shared_ptr<Event>& e) { return e.get() == act; });
  if (it != list.end()) list.erase(it);
}

void Trigger::addOther(std::uint64_t id) {
  // An id already linked keeps its entry, so its actor is not reset to null.
  if (!mOthers.Contains(id)) mOthers.Add(id, nullptr);
}

void Trigger::removeOther(std::uint64_t id) { mOthers.Erase(id); }

void Trigger::setEnable(bool val) {
  mIsEnable = val;
  // A disabled trigger's damages wait; enabling it again lets them go on.
  const bool pause = !val;
  // Damages are reached both through the hit actions and through mDamages, since an action may
  // hold a damage that is not in the list. One found both ways gets the same value twice.
  for (const std::shared_ptr<Event>& event : mTrueActions) {
    if (!event || event->getType() != EVE_HIT) continue;
    if (Damage* damage = static_cast<EventHit&>(*event).getDamage()) damage->pause(pause);
  }
  for (Damage* damage : mDamages) {
    if (damage) damage->pause(pause);
  }
}

// The lists are appended to, not replaced: loading an info with two true actions twice leaves
// four. The id and type in the info are not applied.
void Trigger::fromInfo(const TriggerInfo& info) {
  mMask = info.mask;
  mRound = info.round;
  mRate = info.rate;
  mTrueActions.insert(mTrueActions.end(), info.trueActions.begin(), info.trueActions.end());
  mFalseActions.insert(mFalseActions.end(), info.falseActions.begin(), info.falseActions.end());
  mConditions.insert(mConditions.end(), info.conditions.begin(), info.conditions.end());
  for (std::uint64_t id : info.linkIds) addOther(id);
}

void Trigger::toInfo(TriggerInfo& info) const {
  info.id = mLocalId;
  info.type = mType;
  info.round = mRound;
  info.mask = mMask;
  info.rate = mRate;
  info.trueActions = mTrueActions;
  info.falseActions = mFalseActions;
  info.conditions = mConditions;
  // Links are appended while the other lists are assigned, so pass a fresh info. Only the ids are
  // written, not the actors.
  for (const auto& [id, actor] : mOthers) info.linkIds.push_back(id);
}

void Trigger::clear() {
  mConditions.clear();
  mTrueActions.clear();
  mFalseActions.clear();
}

// The order matters: the callback is dropped first, waiting timers are cancelled before their
// events are destroyed, and damages go last so that one reported meanwhile is included.
void Trigger::free() {
  mObject = nullptr;
  mFunc = nullptr;
  mConditions.clear();
  // An action that has not started by now never does: its trigger has gone.
  if (Timer* timer = TriggerEngineTimer()) {
    for (const std::shared_ptr<TimerEvent>& waiting : mActionTimers) timer->removeTimerEvent(waiting);
  }
  mActionTimers.clear();
  // Both lists are gathered before they are cleared, which keeps the events alive until their ids
  // have been read.
  const Actions actions = [this] {
    Actions all = std::move(mTrueActions);
    all.insert(all.end(), mFalseActions.begin(), mFalseActions.end());
    return all;
  }();
  mTrueActions.clear();
  mFalseActions.clear();
  if (EventManager* events = EventManager::getSingletonPtr()) {
    for (const std::shared_ptr<Event>& event : actions) {
      if (event) events->destroyEvent(event->getId());
    }
  }
  destroyDamages();
  AllocatedObject::free();
}

// Here the lists are only emptied, with nothing handed to a manager. free does that work from
// these same lists, so it finds nothing in them afterwards.
void Trigger::destroy() {
  AllocatedObject::destroy();
  mOthers.Clear();
  mDamages.clear();
  mConditions.clear();
  mTrueActions.clear();
  mFalseActions.clear();
}

// The type name is also the key by which TriggerManager::destroyTrigger finds the factory.
TriggerUI::TriggerUI(std::uint64_t id) : Trigger(id) { mType = TriggerUIFactory::FACTORY_TYPE_NAME; }

// The name is stored before the platform is told, so initTrigger can read it. Without an engine or
// platform it is just stored.
void TriggerUI::setUIName(const std::string& name) {
  if (name.empty()) return;
  mUIName = name;
  Engine* engine = Engine::getSingletonPtr();
  if (IPlatform* platform = engine ? engine->getPlatform() : nullptr) platform->initTrigger(this);
}

void TriggerUI::destroy() {
  mUI = nullptr;
  Trigger::destroy();
}

TriggerCharacter::TriggerCharacter(std::uint64_t id) : Trigger(id), mRelation(CR_Null) {
  mType = TriggerCharacterFactory::FACTORY_TYPE_NAME;
}

// Held weakly, so the trigger does not keep the character alive. Null clears it here and in the
// conditions. Conditions added later are not given the character, so call this after adding them.
void TriggerCharacter::setCharacter(Character* c) {
  mCharacter = c ? std::dynamic_pointer_cast<Character>(c->weak_from_this().lock()) : nullptr;
  for (Condition* cond : mConditions) {
    if (cond && cond->getType() == CT_Character) static_cast<ConditionProperty*>(cond)->setCharacter(c);
  }
}

std::shared_ptr<Character> TriggerCharacter::getCharacter() const { return mCharacter.lock(); }

// Each check updates the touch list for the current character only. With mCount 2, character 7
// passing gives size 1 and false; character 9 passing gives 2 and true; 7 failing later drops it
// to 1 and false again.
bool TriggerCharacter::checkConditions() {
  const bool passed = Trigger::checkConditions();
  if (const std::shared_ptr<Character> character = mCharacter.lock()) {
    if (passed) {
      if (!mTouchList.Contains(character->getId())) mTouchList.Add(character->getId(), character);
    } else {
      mTouchList.Erase(character->getId());
    }
  }
  // With a count set, the size of the list decides, so a failing character can still get true
  // while enough others remain.
  if (mCount != 0) return static_cast<std::int64_t>(mTouchList.size()) >= mCount;
  return passed;
}

void TriggerCharacter::fromInfo(const TriggerInfo& info) {
  Trigger::fromInfo(info);
  // An info of another kind loads just the base fields.
  if (const auto* own = dynamic_cast<const TriggerCharacterInfo*>(&info)) {
    mDogId = own->dogId;
    mPropertyId = own->propertyId;
  }
}

void TriggerCharacter::toInfo(TriggerInfo& info) const {
  Trigger::toInfo(info);
  if (auto* own = dynamic_cast<TriggerCharacterInfo*>(&info)) {
    own->dogId = mDogId;
    own->dataId = mDataId;
    own->propertyId = mPropertyId;
  }
}

void TriggerCharacter::clear() {
  Trigger::clear();
  mCharacter.reset();
}

void TriggerCharacter::destroy() {
  mCharacter.reset();
  Trigger::destroy();
}

TriggerLevel::TriggerLevel(std::uint64_t id, std::int32_t propertyId) : Trigger(id), mPropertyId(propertyId) {
  mType = TriggerLevelFactory::FACTORY_TYPE_NAME;
}

void TriggerArea::setResource(const std::string& type, const std::string& name) {
  mResourceType = type;
  mResourceName = name;
}

// The position is not read here: the box and sphere apply it through setBox and setSphere, which
// also move the bound object.
void TriggerArea::fromInfo(const TriggerInfo& info) {
  Trigger::fromInfo(info);
  if (const auto* area = dynamic_cast<const TriggerAreaInfo*>(&info)) {
    mResourceName = area->resource;
    mResourceType = area->resType;
  }
}

void TriggerArea::toInfo(TriggerInfo& info) const {
  Trigger::toInfo(info);
  if (auto* area = dynamic_cast<TriggerAreaInfo*>(&info)) {
    area->position = mPosition;
    area->resource = mResourceName;
    area->resType = mResourceType;
  }
}

void TriggerArea::destroy() {
  Engine* engine = Engine::getSingletonPtr();
  if (mObject) {
    // The id is read before the reference is dropped, because the world destroys the object by id.
    const std::uint64_t id = mObject->getId();
    mObject = nullptr;
    // A world that has been torn down has no objects left to destroy.
    auto* world = engine ? dynamic_cast<World*>(engine->getWorld()) : nullptr;
    if (world && !world->isDestroy()) world->destroySceneObject(id);
  }
  if (engine) {
    // The platform is told before Trigger::destroy, while the trigger's lists and links are still
    // filled.
    if (IPlatform* platform = engine->getPlatform()) platform->finalTrigger(this);
  }
  mCharacter.reset();
  Trigger::destroy();
}

TriggerBox::TriggerBox(std::uint64_t id) : TriggerArea(id) { mType = TriggerBoxFactory::FACTORY_TYPE_NAME; }

// The values are kept even without a bound object. setObject does not apply them, so an object
// bound later is placed by the next setBox.
void TriggerBox::setBox(const platform::Vector3& position, const platform::Quaternion& rotation,
                        const platform::Vector3& size) {
  mPosition = position;
  mOrientation = rotation;
  mSize = size;
  if (mObject) {
    mObject->setPosition(position);
    mObject->setOrientation(rotation);
  }
}

void TriggerBox::fromInfo(const TriggerInfo& info) {
  TriggerArea::fromInfo(info);
  if (const auto* box = dynamic_cast<const TriggerBoxInfo*>(&info)) setBox(box->position, box->rotation, box->size);
}

void TriggerBox::toInfo(TriggerInfo& info) const {
  TriggerArea::toInfo(info);
  if (auto* box = dynamic_cast<TriggerBoxInfo*>(&info)) {
    box->rotation = mOrientation;
    box->size = mSize;
  }
}

TriggerSphere::TriggerSphere(std::uint64_t id) : TriggerArea(id) { mType = TriggerSphereFactory::FACTORY_TYPE_NAME; }

// Only the position reaches the bound object; the radius stays in the trigger.
void TriggerSphere::setSphere(const platform::Vector3& position, float r) {
  mPosition = position;
  mRadius = r;
  if (mObject) mObject->setPosition(position);
}

void TriggerSphere::fromInfo(const TriggerInfo& info) {
  TriggerArea::fromInfo(info);
  if (const auto* sphere = dynamic_cast<const TriggerSphereInfo*>(&info)) setSphere(sphere->position, sphere->radius);
}

void TriggerSphere::toInfo(TriggerInfo& info) const {
  TriggerArea::toInfo(info);
  if (auto* sphere = dynamic_cast<TriggerSphereInfo*>(&info)) sphere->radius = mRadius;
}

// createTrigger accepts just the kinds registered here, so a new kind needs its factory added.
// Generated ids start at 100, clear of the fixed level ids 0 and 1.
TriggerManager::TriggerManager() : mCreator(std::make_unique<Creator>()), mIdGenerator(std::make_unique<Id>(100)) {
  mCreator->addFactory(std::make_shared<TriggerUIFactory>());
  mCreator->addFactory(std::make_shared<TriggerCharacterFactory>());
  mCreator->addFactory(std::make_shared<TriggerSphereFactory>());
  mCreator->addFactory(std::make_shared<TriggerBoxFactory>());
}

TriggerManager::~TriggerManager() = default;

std::shared_ptr<Trigger> TriggerManager::createTrigger(const std::string& type, std::uint32_t localId) {
  // The generator is gone after destroy, and from then on creation returns null.
  if (!mIdGenerator) return nullptr;
  return createTrigger(mIdGenerator->generateNewId(), type, localId);
}

std::shared_ptr<Trigger> TriggerManager::createTrigger(std::uint64_t id, const std::string& type,
                                                       std::uint32_t localId) {
  if (!mCreator || !mCreator->hasFactory(type)) return nullptr;
  if (mTriggers.Contains(id)) {
    if (LogManager* logs = LogManager::getSingletonPtr()) {
      logs->logMessage(LML_CRITICAL, "A trigger of id '" + std::to_string(id) + "' already exists.",
                       "TriggerManager::createTrigger");
    }
    return nullptr;
  }
  auto trigger = std::dynamic_pointer_cast<Trigger>(mCreator->getFactory(type)->createInstance(id, std::any{}));
  if (!trigger) return nullptr;
  trigger->setLocalId(localId);
  mTriggers.Add(id, trigger);
  return trigger;
}

void TriggerManager::destroyTrigger(std::uint64_t id) {
  std::shared_ptr<Trigger>* found = mTriggers.Find(id);
  if (!found || !mCreator) return;
  // found points into the map and is not valid after Erase, so a reference is taken first; it also
  // keeps the trigger alive for destroyInstance.
  const std::shared_ptr<Trigger> trigger = *found;
  if (!mCreator->hasFactory(trigger->getType())) return;
  // Erased before teardown, so code reached from it no longer finds the trigger by id.
  mTriggers.Erase(id);
  mCreator->getFactory(trigger->getType())->destroyInstance(trigger);
}

std::shared_ptr<Trigger> TriggerManager::getTrigger(std::uint64_t id) const {
  const std::shared_ptr<Trigger>* found = mTriggers.Find(id);
  return found ? *found : nullptr;
}

// The map is emptied before the loop, so a trigger's teardown that calls back into the manager
// cannot change what is being iterated.
void TriggerManager::removeAllTrigger() {
  auto triggers = std::move(mTriggers);
  mTriggers.Clear();
  for (auto& [id, trigger] : triggers) trigger->destroy();
}

// Triggers go first, while the creator and the id generator still exist.
void TriggerManager::destroy() {
  removeAllTrigger();
  mCreator = nullptr;
  mIdGenerator = nullptr;
  Singleton<TriggerManager>::destroy();
}

}  // namespace GameEngine
