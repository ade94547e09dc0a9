/*
 * Runs events as a tree: an event launches its start children when it executes and its end
 * children when it ends, each at once or after its delay on the engine's timer. execute stores the
 * data and launches the start children before executeImpl; onPlayEnd leads to _applyEnd, which
 * launches the end children and takes the event out of EventManager. End children still waiting
 * then are recorded under the parent's id, so that destroyEvent can cancel them. Events can end or
 * change one another while running, which is why lists are copied and shared pointers held.
 */
#include "kernel/rules/timed_event.h"

#include "kernel/engine.h"
#include "kernel/log_manager.h"
#include "kernel/rules/damage.h"
#include "kernel/world/character.h"
#include "kernel/exception.h"
#include "platform/core/error.h"

namespace GameEngine {

namespace {

Timer* EngineTimer() {
  Engine* engine = Engine::getSingletonPtr();
  return engine ? engine->getTimer() : nullptr;
}

bool TakesHits(const BaseObject& obj) {
  return !obj.isDestroy() && (obj.getType() == PlayerFactory::FACTORY_TYPE_NAME ||
                              obj.getType() == NpcFactory::FACTORY_TYPE_NAME);
}

}  // namespace

Event::Event(std::int32_t id, EventType type, float delayTime) : mId(id), mDelayTime(delayTime), mType(type) {}

Event::~Event() = default;

// A child has one parent at a time: adding it to a second event moves the link, though the first
// still lists it. That is why destroy compares getParent() before it cuts the link.
void Event::adopt(Event& child) {
  child.mParent = this;
  child.mParentLife = LifeToken();
}

void Event::addStartEvent(const std::shared_ptr<Event>& child) {
  if (!child) return;
  adopt(*child);
  mStartEvents.push_back(child);
}

void Event::addEndEvent(const std::shared_ptr<Event>& child) {
  if (!child) return;
  adopt(*child);
  mEndEvents.push_back(child);
}

void Event::execute(const std::any& data) {
  // The event may end, and leave the manager, before its own action returns.
  const std::shared_ptr<Event> keep = weak_from_this().lock();
  // Children still waiting from an earlier run are cancelled: once the list forgets them, neither abort nor destroy
  // could reach them.
  cancelTimers();
  mTimerEvents.clear();
  mData = data;
  mIsAbort = false;
  // This replaces the index that launch copied from the parent: nested in-turn events count 0, 1,
  // 2, and EventHit uses the number to pick its target.
  if (mIsInTurn) {
    const Event* parent = getParent();
    mTurnIndex = parent ? parent->mTurnIndex + 1 : 0;
  }
  // Start children without delay run completely in here, before the start callback and this
  // event's own action.
  _applyStart();
  if (mOnStartFunc) mOnStartFunc(*this, mData);
  executeImpl();
}

void Event::onEvent(float, const std::any& data, bool) {
  const auto* child = std::any_cast<std::shared_ptr<Event>>(&data);
  if (!child || !*child) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "The data of an event's timer is not an event.", "Event::onEvent");
    return;
  }
  const std::shared_ptr<Event> started = *child;
  started->execute(mData);
}

namespace {
// An end child that waits on the timer after its parent has left the manager: it carries the parent's data itself,
// and the manager keeps its timer under the parent's id.
struct OrphanStart {
  std::shared_ptr<Event> child;
  std::any data;
  std::int32_t parentId;
};

void StartOrphan(float, const std::any& data, bool) {
  const auto* start = std::any_cast<OrphanStart>(&data);
  if (!start || !start->child) return;
  // Both are copied out before forgetLeftBehind drops the entry that holds the timer, so nothing
  // below has to read data again.
  const std::shared_ptr<Event> child = start->child;
  const std::any parentData = start->data;
  // Forgotten before the child runs, so that a destroyEvent on the parent's id during the run
  // finds no entry for a timer that has already fired.
  if (EventManager* manager = EventManager::getSingletonPtr()) manager->forgetLeftBehind(start->parentId, *child);
  child->execute(parentData);
}
}  // namespace

// Returns a timer only for a delayed child that outlives its parent, since the caller must then
// hand it to the manager. A child without delay has already run when this returns, and a timer
// bound to this event is kept in mTimerEvents.
std::shared_ptr<TimerEvent> Event::launch(Event& child, bool outlivesParent) {
  child.mTurnIndex = mTurnIndex;
  child.setObject(mObject);
  child.setTargets(mTargets);
  const std::shared_ptr<Event> shared = child.shared_from_this();
  if (child.mDelayTime == 0) {
    onEvent(0, std::any(shared), false);
    return nullptr;
  }
  Timer* timer = EngineTimer();
  if (!timer) return nullptr;
  if (outlivesParent) {
    // The parent leaves the manager as soon as it has launched its end children, and its going cancels the timers
    // it holds; an end child that waits must not depend on it.
    return timer->addTimerEvent(TEVE_ONCE, child.mDelayTime, 0, &StartOrphan,
                                std::any(OrphanStart{shared, mData, mId}));
  }
  if (auto event = timer->addTimerEvent(TEVE_ONCE, child.mDelayTime, 0, platform::Bind(this, &Event::onEvent),
                                        std::any(shared))) {
    mTimerEvents.push_back(std::move(event));
  }
  return nullptr;
}

void Event::_applyStart() {
  startImpl();
  // A copy: a child may change this event's lists.
  const Children children = mStartEvents;
  for (const std::shared_ptr<Event>& child : children) launch(*child, false);
}

void Event::_applyEnd() {
  const std::shared_ptr<Event> keep = weak_from_this().lock();
  endImpl();
  const Children starts = mStartEvents;
  for (const std::shared_ptr<Event>& child : starts) {
    if (child->mIsEndWithParent) child->onPlayEnd();
  }
  EventManager* events = EventManager::getSingletonPtr();
  // True when this very event is registered and will be removed below. Otherwise it stays, and its
  // delayed end children can use its own timers.
  const bool leaving = events && events->getEvent(mId).get() == this;
  const Children ends = mEndEvents;
  std::vector<std::pair<std::shared_ptr<TimerEvent>, std::shared_ptr<Event>>> waiting;
  for (const std::shared_ptr<Event>& child : ends) {
    if (child->mIsEndWithParent) {
      child->onPlayEnd();
    } else if (auto timer = launch(*child, leaving)) {
      waiting.emplace_back(std::move(timer), child);
    }
  }
  // Looked up again: an end child may have ended the manager.
  EventManager* manager = EventManager::getSingletonPtr();
  if (!manager) return;
  // destroyEvent would not do here, as it also cancels children left behind under this id by an
  // earlier event.
  manager->destroyRegistered(mId);
  for (auto& [timer, child] : waiting) manager->keepLeftBehind(mId, std::move(timer), child);
}

void Event::onPlayEnd(float, const std::any&) {
  // Once the object is destroyed, neither the end callback nor the end children run.
  if (mObject && mObject->isDestroy()) {
    mObject = nullptr;
    return;
  }
  if (mOnEndFunc) mOnEndFunc(*this);
  _applyEnd();
}

void Event::cancelTimers() {
  Timer* timer = EngineTimer();
  if (!timer) return;
  // Timers that have fired stay in the list until the next execute or destroy, so some of those
  // removed here may already be done.
  for (const std::shared_ptr<TimerEvent>& event : mTimerEvents) timer->removeTimerEvent(event);
}

void Event::abort() {
  mIsAbort = true;
  cancelTimers();
  // Start children are aborted before this event's own abortImpl, and end children after it.
  const Children starts = mStartEvents;
  for (const std::shared_ptr<Event>& child : starts) child->abort();
  abortImpl();
  const Children ends = mEndEvents;
  for (const std::shared_ptr<Event>& child : ends) child->abort();
}

void Event::destroy() {
  mTargets.clear();
  // The children dropped here no longer have a parent.
  for (const Children* list : {&mStartEvents, &mEndEvents}) {
    for (const std::shared_ptr<Event>& child : *list) {
      if (child && child->getParent() == this) child->mParentLife.reset();
    }
  }
  mStartEvents.clear();
  mEndEvents.clear();
  cancelTimers();
  mTimerEvents.clear();
  // The child lists are already empty, so this reaches abortImpl of this event alone and leaves
  // the dropped children running.
  abort();
  AllocatedObject::destroy();
}

void EventHit::executeImpl() {
  if (!mObject && mTargets.empty()) {
    if (LogManager* logs = LogManager::getSingletonPtr()) {
      logs->logMessage(LML_CRITICAL, "This Event is error.", "EventHit::executeImpl");
    }
    return;
  }
  // The damage is executed once, before any target is hit and however many there are.
  if (mDamage) mDamage->excute();
  if (mIsMyself) {
    if (mObject && TakesHits(*mObject)) {
      if (auto* character = dynamic_cast<Character*>(mObject.get())) character->beHit(mData, this);
    }
  } else {
    const Targets targets = mTargets;
    const auto hit = [this](const std::shared_ptr<Character>& target) {
      if (target && TakesHits(*target)) target->beHit(mData, this);
    };
    // An index of -1 hits every target, any other just one: with three targets, 1 hits the second
    // and 3 hits nobody.
    if (mTurnIndex == -1) {
      for (const std::shared_ptr<Character>& target : targets) hit(target);
    } else if (mTurnIndex >= 0 && static_cast<std::size_t>(mTurnIndex) < targets.size()) {
      hit(targets[static_cast<std::size_t>(mTurnIndex)]);
    }
  }
  // The event ends within its own execute, which may remove it from the manager; execute holds a
  // shared pointer for this case.
  onPlayEnd();
}

void EventManager::registerEvent(const std::shared_ptr<Event>& event) {
  if (!event) return;
  if (mEvents.Contains(event->getId())) {
    throw platform::DuplicateKey("an event of id " + std::to_string(event->getId()) + " is registered");
  }
  mEvents.Add(event->getId(), event);
}

std::shared_ptr<Event> EventManager::getEvent(std::int32_t id) const {
  const std::shared_ptr<Event>* event = mEvents.Find(id);
  return event ? *event : nullptr;
}

void EventManager::destroyEvent(std::int32_t id) {
  cancelLeftBehind(id);
  destroyRegistered(id);
}

void EventManager::destroyRegistered(std::int32_t id) {
  std::shared_ptr<Event>* found = mEvents.Find(id);
  if (!found) return;
  // Copied because Erase invalidates found. Erasing before destroy means that code run by destroy
  // no longer finds the id.
  const std::shared_ptr<Event> event = *found;
  mEvents.Erase(id);
  event->destroy();
}

void EventManager::destroy() {
  while (!mLeftBehind.empty()) cancelLeftBehind(mLeftBehind.front().first);
  // Moved out first, so that an event reaching for the manager while it is destroyed cannot
  // disturb the loop.
  auto events = std::move(mEvents);
  mEvents.Clear();
  for (auto& [id, event] : events) event->destroy();
  Singleton<EventManager>::destroy();
}

void EventManager::keepLeftBehind(std::int32_t parentId, std::shared_ptr<TimerEvent> timer,
                                  const std::shared_ptr<Event>& child) {
  if (!timer) return;
  mLeftBehind[parentId].push_back({std::move(timer), child});
}

void EventManager::forgetLeftBehind(std::int32_t parentId, const Event& child) {
  std::vector<LeftBehind>* waiting = mLeftBehind.Find(parentId);
  if (!waiting) return;
  std::erase_if(*waiting, [&child](const LeftBehind& entry) {
    const std::shared_ptr<Event> held = entry.child.lock();
    // Entries whose child no longer exists are cleared out along the way.
    return !held || held.get() == &child;
  });
  if (waiting->empty()) mLeftBehind.Erase(parentId);
}

std::size_t EventManager::getLeftBehindCount(std::int32_t parentId) const {
  const std::vector<LeftBehind>* waiting = mLeftBehind.Find(parentId);
  return waiting ? waiting->size() : 0;
}

void EventManager::cancelLeftBehind(std::int32_t parentId) {
  std::vector<LeftBehind>* found = mLeftBehind.Find(parentId);
  if (!found) return;
  const std::vector<LeftBehind> waiting = std::move(*found);
  // Erased before the timer is looked up: the loop in destroy relies on each call removing its
  // entry, even when there is no engine timer.
  mLeftBehind.Erase(parentId);
  Timer* timer = EngineTimer();
  if (!timer) return;
  for (const LeftBehind& entry : waiting) timer->removeTimerEvent(entry.timer);
}

}  // namespace GameEngine
