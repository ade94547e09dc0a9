/*
 * Builds the kernel managers, runs one frame at a time through them and tears them down. update()
 * advances the timer, then sends the same frame times through three listener phases, all walked by
 * walkListeners. A callback may call destroy(), which sets mIsDestroyed but keeps the owning
 * pointers, so the flag is tested between callbacks and phases.
 */
#include "kernel/engine.h"

#include <algorithm>

#include "kernel/world/character.h"
#include "kernel/data_manager.h"
#include "kernel/exception.h"
#include "kernel/log_manager.h"
#include "kernel/message_manager.h"
#include "kernel/pool_util.h"
#include "kernel/red_point_manager.h"
#include "kernel/schedule.h"
#include "kernel/timer.h"
#include "kernel/trigger_manager.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/stack_trace.h"

namespace GameEngine {

Engine::Engine() {
  mTimer = std::make_unique<Timer>();
  mLogMgr = std::make_unique<LogManager>();
  mLogMgr->createLog("game.log", true, true, false);
  mSchedule = std::make_unique<Schedule>();
  // Pushed directly, without raising the version, as no walk can be running yet. The schedule thus
  // precedes the world in each phase.
  mListeners.push_back(mSchedule.get());
  mMessageMgr = std::make_unique<MessageManager>();
  mDataMgr = std::make_unique<DataManager>();
  mTriggerMgr = std::make_unique<TriggerManager>();
  mPoolUtil = std::make_unique<PoolUtil>();
  mRedPointMgr = std::make_unique<RedPointManager>();
  auto world = std::make_unique<World>();
  mListeners.push_back(world.get());
  mWorld = std::move(world);
  mOwnerPlayer = nullptr;
  mIsServer = false;
  mIsInitialised = true;
}

Engine::~Engine() {
  // The managers go with the root; destroy() has usually run before.
  if (getSingletonPtr() == this) msSingleton = nullptr;
}

IWorld* Engine::getWorld() const { return mWorld.get(); }

void Engine::addListener(IFrame* listener) {
  mListeners.push_back(listener);
  ++mListenerVersion;
}

void Engine::removeListener(IFrame* listener) {
  auto it = std::find(mListeners.begin(), mListeners.end(), listener);
  if (it == mListeners.end()) return;
  mListeners.erase(it);
  ++mListenerVersion;
}

template <typename Call>
void Engine::walkListeners(Call call) {
  const std::uint64_t version = mListenerVersion;
  for (std::size_t i = 0; i < mListeners.size(); ++i) {
    call(*mListeners[i]);
    // Tested before the version, so a callback that destroys the engine ends the walk quietly even
    // if the list changed too.
    if (mIsDestroyed) return;
    // If the first of two listeners adds a third, the version goes from 0 to 1 and this throws
    // before the second is called.
    if (mListenerVersion != version) throw platform::ChangedWhileWalked("frame listeners changed during a frame");
  }
}

bool Engine::_fireFrameStarted(FrameEvent evt) {
  walkListeners([&](IFrame& l) { l.frameStarted(evt); });
  if (mRedPointMgr && !mIsDestroyed) mRedPointMgr->update(evt.timeSinceLastFrame);
  return true;
}

bool Engine::_fireFrameRenderingQueued(FrameEvent evt) {
  walkListeners([&](IFrame& l) { l.frameRenderingQueued(evt); });
  return true;
}

bool Engine::_fireFrameEnded(FrameEvent evt) {
  walkListeners([&](IFrame& l) { l.frameEnded(evt); });
  return true;
}

bool Engine::update() {
  if (mIsDestroyed) return false;
  if (!mTimer->update() || mIsDestroyed) return false;
  FrameEvent evt;
  evt.timeSinceLastEvent = 0;
  evt.timeSinceLastFrame = mTimer->getTimeSinceLastFrame();
  _fireFrameStarted(evt);
  if (mIsDestroyed) return false;
  _fireFrameRenderingQueued(evt);
  if (mIsDestroyed) return false;
  _fireFrameEnded(evt);
  return !mIsDestroyed;
}

void Engine::start() {
  if (mRedPointMgr) mRedPointMgr->init();
}

void Engine::destroy() {
  // Set first so that a walk in progress stops once the current callback returns.
  mIsDestroyed = true;
  if (mWorld) mWorld->destroy();
  mOwnerPlayer = nullptr;
  mIsInitialised = false;
  if (mRedPointMgr) mRedPointMgr->destroy();
  // The qualified name bypasses virtual dispatch: the Singleton version runs even if PoolUtil
  // overrides it.
  if (mPoolUtil) mPoolUtil->Singleton<PoolUtil>::destroy();
  if (mDataMgr) mDataMgr->destroy();
  if (mTriggerMgr) mTriggerMgr->destroy();
  if (mMessageMgr) mMessageMgr->destroy();
  if (mLogMgr) mLogMgr->destroy();
  if (mTimer) mTimer->destroy();
  Singleton<Engine>::destroy();
}

// Logs and returns instead of throwing, so callers run on; without a log manager nothing is
// written. The parentheses around the name keep a function-like macro of the same name from
// expanding here.
void(Exception::GE_EXCEPT)(ExceptionCodes, const std::string& desc, const std::string& src) {
  const std::string stack = platform::CaptureStackTrace(1);
  if (LogManager* logs = LogManager::getSingletonPtr()) logs->logMessage(LML_CRITICAL, desc + "\n" + stack, {}, src);
}

}  // namespace GameEngine
