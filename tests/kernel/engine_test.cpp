// The engine root: what it builds, one frame through its listeners, the paused timer, listener errors, teardown and
// the kernel's failure report.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "kernel/data_manager.h"
#include "kernel/exception.h"
#include "kernel/message_manager.h"
#include "kernel/pool_util.h"
#include "kernel/red_point_manager.h"
#include "kernel/schedule.h"
#include "kernel/timer.h"
#include "kernel/trigger_manager.h"
#include "kernel/world.h"
#include "platform/core/error.h"

namespace GameEngine {
namespace {

using Strings = std::vector<std::string>;

// Writes each call to a journal shared by the listeners of a test.
class RecordingListener : public IFrame {
 public:
  RecordingListener(std::string name, Strings& journal) : name_(std::move(name)), journal_(journal) {}
  bool frameStarted(FrameEvent evt) override { return Note("started", evt); }
  bool frameRenderingQueued(FrameEvent evt) override { return Note("queued", evt); }
  bool frameEnded(FrameEvent evt) override { return Note("ended", evt); }

  std::vector<FrameEvent> events;
  std::function<void()> onStarted;

 private:
  bool Note(const char* phase, FrameEvent evt) {
    journal_.push_back(name_ + "." + phase);
    events.push_back(evt);
    if (onStarted && std::string(phase) == "started") onStarted();
    return false;  // ignored by the engine
  }

  std::string name_;
  Strings& journal_;
};

using EngineTest = hrx::test::EngineRootTest;

TEST_F(EngineTest, BuildsTheManagersAndStartsWithTwoListeners) {
  EXPECT_EQ(Engine::getSingletonPtr(), &Engine());
  ASSERT_EQ(Engine().getListeners().size(), 2u);
  EXPECT_EQ(Engine().getListeners()[0], static_cast<IFrame*>(Schedule::getSingletonPtr()));
  EXPECT_EQ(Engine().getListeners()[1], dynamic_cast<IFrame*>(Engine().getWorld()));
  EXPECT_NE(LogManager::getSingletonPtr(), nullptr);
  EXPECT_NE(MessageManager::getSingletonPtr(), nullptr);
  EXPECT_NE(DataManager::getSingletonPtr(), nullptr);
  EXPECT_NE(TriggerManager::getSingletonPtr(), nullptr);
  EXPECT_NE(PoolUtil::getSingletonPtr(), nullptr);
  EXPECT_NE(RedPointManager::getSingletonPtr(), nullptr);
  EXPECT_NE(Engine().getTimer(), nullptr);
  EXPECT_EQ(Engine().getDllPlatform(), Dll_Client);
  EXPECT_FALSE(Engine().isServer());
  EXPECT_TRUE(Engine().isInitialised());
  EXPECT_EQ(Engine().getOwnerPlayer(), nullptr);
  EXPECT_FALSE(Engine().mIsIterate);

  Log* log = Logs().getDefaultLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->getName(), "game.log");
  EXPECT_EQ(log->getLogDetail(), LL_LOW);
  EXPECT_TRUE(log->isDebugOutputEnabled());
  EXPECT_FALSE(log->isFileOutputSuppressed());
  EXPECT_EQ(MessageManager::MSG_BuffRemove, 71);
  EXPECT_EQ(ERR_NOT_IMPLEMENTED, 9);
}

TEST_F(EngineTest, OneUpdateWalksThePhasesInListenerOrder) {
  Strings journal;
  RecordingListener third("third", journal);
  Engine().addListener(&third);
  ASSERT_TRUE(Update(0.5));
  EXPECT_EQ(journal, (Strings{"third.started", "third.queued", "third.ended"}));
  ASSERT_EQ(third.events.size(), 3u);
  for (const FrameEvent& evt : third.events) {
    EXPECT_EQ(evt.timeSinceLastEvent, 0.0f);
    EXPECT_NEAR(evt.timeSinceLastFrame, 0.5f, 1e-3f);
  }
  // The schedule, first in the list, has moved its clock by the frame's time.
  EXPECT_EQ(Schedule::getSingletonPtr()->getTime().Format("yyyy/MM/dd HH:mm:ss.fff"), "2024/03/02 09:05:07.500");

  // The same listener twice runs twice a phase; one removal takes one of them; an absent one changes nothing.
  RecordingListener fourth("fourth", journal);
  Engine().addListener(&fourth);
  Engine().addListener(&third);
  Engine().removeListener(&fourth);
  Engine().removeListener(&fourth);
  journal.clear();
  ASSERT_TRUE(Update());
  EXPECT_EQ(journal,
            (Strings{"third.started", "third.started", "third.queued", "third.queued", "third.ended", "third.ended"}));
  Engine().removeListener(&third);
  journal.clear();
  ASSERT_TRUE(Update());
  EXPECT_EQ(journal, (Strings{"third.started", "third.queued", "third.ended"}));
  Engine().removeListener(&third);
}

TEST_F(EngineTest, APausedTimerStopsTheFrame) {
  Strings journal;
  RecordingListener listener("l", journal);
  Engine().addListener(&listener);
  ASSERT_TRUE(Update(0.1));
  const platform::DateTime before = Schedule::getSingletonPtr()->getTime();
  Engine().getTimer()->setPaused(true);
  journal.clear();
  EXPECT_FALSE(Update(1.0));
  EXPECT_FALSE(Update(1.0));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Schedule::getSingletonPtr()->getTime(), before);

  Engine().getTimer()->setPaused(false);
  ASSERT_TRUE(Update(0.25));
  // Only the time since the last paused update counts.
  EXPECT_NEAR(listener.events.back().timeSinceLastFrame, 0.25f, 1e-3f);
  EXPECT_EQ(journal.size(), 3u);
  Engine().removeListener(&listener);
}

TEST_F(EngineTest, AListenerErrorEndsTheFrameAndReachesTheCaller) {
  Strings journal;
  RecordingListener failing("failing", journal);
  RecordingListener after("after", journal);
  failing.onStarted = [] { throw std::runtime_error("listener broke"); };
  Engine().addListener(&failing);
  Engine().addListener(&after);
  EXPECT_THROW(Update(), std::runtime_error);
  EXPECT_EQ(journal, (Strings{"failing.started"}));

  failing.onStarted = nullptr;
  journal.clear();
  ASSERT_TRUE(Update());  // the next update is a fresh frame
  EXPECT_EQ(journal.size(), 6u);

  // Changing the list from inside a listener is refused the same way.
  failing.onStarted = [this, &after] { Engine().removeListener(&after); };
  journal.clear();
  EXPECT_THROW(Update(), platform::ChangedWhileWalked);
  EXPECT_EQ(journal, (Strings{"failing.started"}));
  failing.onStarted = [this, &after] { Engine().addListener(&after); };
  EXPECT_THROW(Update(), platform::ChangedWhileWalked);
  Engine().removeListener(&failing);
  Engine().removeListener(&after);
}

TEST_F(EngineTest, DestroyClearsTheManagersButLeavesTheSchedule) {
  Strings journal;
  RecordingListener listener("l", journal);
  Engine().addListener(&listener);
  Log* defaultLog = Logs().getDefaultLog();
  LogManager* logs = &Logs();
  Engine().destroy();

  EXPECT_EQ(Engine::getSingletonPtr(), nullptr);
  EXPECT_EQ(LogManager::getSingletonPtr(), nullptr);
  EXPECT_EQ(PoolUtil::getSingletonPtr(), nullptr);
  EXPECT_EQ(DataManager::getSingletonPtr(), nullptr);
  EXPECT_EQ(TriggerManager::getSingletonPtr(), nullptr);
  EXPECT_EQ(MessageManager::getSingletonPtr(), nullptr);
  EXPECT_EQ(RedPointManager::getSingletonPtr(), nullptr);
  EXPECT_NE(Schedule::getSingletonPtr(), nullptr);
  EXPECT_EQ(Engine().getListeners().size(), 3u);
  EXPECT_FALSE(Engine().isInitialised());
  EXPECT_EQ(platform_.destroyed, 0);
  EXPECT_EQ(logs->getDefaultLog(), defaultLog);  // the manager keeps its reference
  EXPECT_TRUE(defaultLog->isDestroy());
}

// A listener may destroy the engine (its owner going with it): the frame ends after that listener, and the engine
// runs no frame after it.
TEST_F(EngineTest, AListenerThatDestroysTheEngineEndsTheFrame) {
  Strings journal;
  RecordingListener first("first", journal);
  RecordingListener later("later", journal);
  first.onStarted = [this] { Engine().destroy(); };
  Engine().addListener(&first);
  Engine().addListener(&later);
  EXPECT_FALSE(Update(1.5));
  EXPECT_EQ(journal, Strings{"first.started"});
  EXPECT_FALSE(Update(0.02));
  EXPECT_EQ(journal, Strings{"first.started"});
}

TEST_F(EngineTest, FailureReportIsOneCriticalLineWithTheStack) {
  GE_EXCEPT(ERR_ITEM_NOT_FOUND, "no such factory", "Creator::addFactory");
  ASSERT_EQ(platform_.lines.size(), 1u);
  const hrx::test::LoggedLine& logged = platform_.lines[0];
  EXPECT_EQ(logged.lml, LML_CRITICAL);
  // No type, so the clock opens the line; the code does not appear.
  const std::string start = "[2024/03/02 09:05:07]no such factory\n";
  EXPECT_EQ(logged.line.substr(0, start.size()), start);
  EXPECT_NE(logged.line.find("  at "), std::string::npos);  // the call stack follows the description
  const std::string end = " Function: Creator::addFactory";
  EXPECT_EQ(logged.line.substr(logged.line.size() - end.size()), end);

  Logs().setLogDetail(LL_Nothing);
  GE_EXCEPT(ERR_INTERNAL_ERROR, "dropped", "X::y");
  EXPECT_EQ(platform_.lines.size(), 1u);
  Engine().destroy();
  GE_EXCEPT(ERR_INTERNAL_ERROR, "no log manager", "X::y");  // nothing to log to: returns quietly
  EXPECT_EQ(platform_.lines.size(), 1u);
}

}  // namespace
}  // namespace GameEngine
