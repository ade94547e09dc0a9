// Kernel logs: the level filter, the line format and its clock, listeners, and the log manager's operations.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "kernel/log.h"
#include "kernel/log_manager.h"
#include "kernel/schedule.h"
#include "kernel/timer.h"
#include "platform/core/error.h"

namespace GameEngine {
namespace {

using Strings = std::vector<std::string>;

// The arguments of one messageLogged call, copied so that a test can check them after the call.
struct Heard {
  std::string message;
  LogMessageLevel lml;
  bool maskDebug;
  std::string logName;
  bool skip;
};

// Stores the call before running act, so the record exists even when act throws. Through act a
// test can fail or change the listener list in the middle of a log call.
class RecordingLogListener : public LogListener {
 public:
  void messageLogged(const std::string& message, LogMessageLevel lml, bool maskDebug, const std::string& logName,
                     bool skipThisMessage) override {
    heard.push_back({message, lml, maskDebug, logName, skipThisMessage});
    if (act) act();
  }
  std::vector<Heard> heard;
  std::function<void()> act;
};

using LogTest = hrx::test::EngineRootTest;

TEST_F(LogTest, LevelPlusDetailMustReachFour) {
  Log* log = Logs().getDefaultLog();
  RecordingLogListener listener;
  log->addListener(&listener);
  const LoggingLevel details[] = {LL_Nothing, LL_LOW, LL_NORMAL, LL_BOREME};
  const LogMessageLevel levels[] = {LML_TRIVIAL, LML_NORMAL, LML_IMPORTANT, LML_CRITICAL};
  // Rows: detail; columns: message level.
  const bool passes[4][4] = {
      {false, false, false, false}, {false, false, true, true}, {false, true, true, true}, {true, true, true, true}};
  for (int d = 0; d < 4; ++d) {
    log->setLogDetail(details[d]);
    for (int l = 0; l < 4; ++l) {
      listener.heard.clear();
      platform_.lines.clear();
      log->logMessage("m", levels[l]);
      const std::size_t expected = passes[d][l] ? 1 : 0;
      // The filter stands before both outputs: a message reaches the listener and the platform, or
      // neither.
      EXPECT_EQ(listener.heard.size(), expected) << "detail " << details[d] << " level " << levels[l];
      EXPECT_EQ(platform_.lines.size(), expected) << "detail " << details[d] << " level " << levels[l];
    }
  }
  // The log holds a plain pointer to this local, so it must be taken off before the test returns.
  log->removeListener(&listener);
}

TEST_F(LogTest, LinesCarryTypeClockMessageAndSource) {
  Logs().setLogDetail(LL_NORMAL);
  struct Case {
    const char* type;
    const char* src;
    const char* line;
  };
  // An empty type drops its brackets and an empty source drops the whole Function part, so neither
  // leaves an empty mark in the line.
  const Case cases[] = {
      {"Sys", "", "[Sys][2024/03/02 09:05:07]ok"},
      {"", "", "[2024/03/02 09:05:07]ok"},
      {"", "X", "[2024/03/02 09:05:07]ok Function: X"},
      {"Net", "Conn::send", "[Net][2024/03/02 09:05:07]ok Function: Conn::send"},
  };
  for (const Case& c : cases) {
    platform_.lines.clear();
    Logs().logMessage("ok", LML_IMPORTANT, c.type, c.src, false, "#00FF00");
    // This has to stop the test on failure, because the checks below index the first line.
    ASSERT_EQ(platform_.lines.size(), 1u);
    EXPECT_EQ(platform_.lines[0].line, c.line);
    EXPECT_EQ(platform_.lines[0].lml, LML_IMPORTANT);
    EXPECT_EQ(platform_.lines[0].color, "#00FF00");  // unchanged on its way
  }
}

TEST_F(LogTest, TheClockIsTheSchedulesNotTheDevices) {
  // Two seconds of update move the stamp from 09:05:07 to 09:05:09.
  ASSERT_TRUE(Update(2.0));
  Logs().log("a");
  // While the timer is paused, neither an update of 30 seconds nor 60 seconds on the device clock
  // moves the stamp, so b carries the same time as a.
  Engine().getTimer()->setPaused(true);
  Update(30.0);
  Clock().AdvanceSeconds(60);
  Logs().log("b");
  ASSERT_EQ(platform_.lines.size(), 2u);
  EXPECT_EQ(platform_.lines[0].line, "[2024/03/02 09:05:09]a");
  EXPECT_EQ(platform_.lines[1].line, "[2024/03/02 09:05:09]b");
}

TEST_F(LogTest, ListenersHearTheBareMessageAndCanEndTheCall) {
  Log* log = Logs().getDefaultLog();
  RecordingLogListener first, second;
  log->addListener(&first);
  log->addListener(&second);
  // The type and the source go into the written line but are not passed to listeners, which get
  // the log's name instead.
  log->logMessage("bare", LML_CRITICAL, "Type", "Src", true);
  ASSERT_EQ(second.heard.size(), 1u);
  EXPECT_EQ(second.heard[0].message, "bare");
  EXPECT_EQ(second.heard[0].lml, LML_CRITICAL);
  EXPECT_TRUE(second.heard[0].maskDebug);
  EXPECT_EQ(second.heard[0].logName, "game.log");
  EXPECT_FALSE(second.heard[0].skip);
  EXPECT_EQ(platform_.lines.size(), 1u);

  // An error in a listener skips the later listeners and the line.
  first.act = [] { throw std::runtime_error("listener broke"); };
  // The error reaches the caller of logMessage. The counts stay at one because second comes after
  // first, and the line is written after the listeners.
  EXPECT_THROW(log->logMessage("x", LML_CRITICAL), std::runtime_error);
  EXPECT_EQ(second.heard.size(), 1u);
  EXPECT_EQ(platform_.lines.size(), 1u);

  // So does a change of the listener list from inside a listener, even one that leaves its length alone.
  RecordingLogListener third;
  // One listener leaves and one joins, so the length is two before and after; comparing lengths
  // would miss the change.
  first.act = [&] {
    log->removeListener(&second);
    log->addListener(&third);
  };
  EXPECT_THROW(log->logMessage("y", LML_CRITICAL), platform::ChangedWhileWalked);
  EXPECT_EQ(platform_.lines.size(), 1u);
  first.act = nullptr;

  // removeListener takes the first occurrence; an absent one is ignored.
  log->addListener(&first);
  log->removeListener(&first);
  log->removeListener(&second);
  first.heard.clear();
  log->logMessage("z", LML_CRITICAL);
  EXPECT_EQ(first.heard.size(), 1u);
  log->removeListener(&first);
  log->removeListener(&third);
}

TEST_F(LogTest, ManagerChoosesAndReplacesTheDefaultLog) {
  LogManager& logs = Logs();
  Log* game = logs.getDefaultLog();
  Log* second = logs.createLog("second");
  // The flags are, in order: make it the default, debug output, and suppress file output.
  Log* third = logs.createLog("third", false, false, true);
  EXPECT_EQ(logs.getDefaultLog(), game);
  EXPECT_EQ(logs.getLog("third"), third);
  EXPECT_FALSE(third->isDebugOutputEnabled());
  EXPECT_TRUE(third->isFileOutputSuppressed());

  // A duplicate name is refused after the default step: the refused log is the default, the map keeps the old one.
  EXPECT_THROW(logs.createLog("second", true), platform::DuplicateKey);
  Log* refused = logs.getDefaultLog();
  EXPECT_NE(refused, second);
  EXPECT_EQ(refused->getName(), "second");
  EXPECT_EQ(logs.getLog("second"), second);
  // setDefaultLog returns the log it replaces, here the refused one, which can be reached as the
  // default though no name leads to it.
  EXPECT_EQ(logs.setDefaultLog(game), refused);

  // Destroying the default makes the earliest remaining log the default.
  logs.destroyLog("game.log");
  // Second was made before third, so it takes over.
  EXPECT_EQ(logs.getDefaultLog(), second);
  logs.destroyLog(third);
  logs.destroyLog("missing");
  EXPECT_EQ(logs.getDefaultLog(), second);

  // Less detail would filter out the LML_NORMAL line that a failed look-up writes.
  second->setLogDetail(LL_NORMAL);
  platform_.lines.clear();
  // The manager reports its own trouble through the default log, so this call and the next each
  // add a line before the two explicit ones.
  EXPECT_EQ(logs.getLog("nothing"), nullptr);
  // The cast selects the overload by pointer rather than the one by name.
  logs.destroyLog(static_cast<Log*>(nullptr));
  logs.logError("e", "T");
  logs.log("i");
  ASSERT_EQ(platform_.lines.size(), 4u);
  EXPECT_EQ(platform_.lines[0].line, "[LogManager::getLog][2024/03/02 09:05:07]Log not found. ");
  EXPECT_EQ(platform_.lines[0].lml, LML_NORMAL);
  EXPECT_EQ(platform_.lines[1].line, "[LogManager::destroyLog][2024/03/02 09:05:07]Cannot destroy a null log.");
  EXPECT_EQ(platform_.lines[1].lml, LML_CRITICAL);
  EXPECT_EQ(platform_.lines[2].lml, LML_CRITICAL);
  EXPECT_EQ(platform_.lines[3].line, "[2024/03/02 09:05:07]i");
  EXPECT_EQ(platform_.lines[3].lml, LML_IMPORTANT);

  // With the last log gone there is no default and the convenience forms do nothing.
  logs.destroyLog("second");
  EXPECT_EQ(logs.getDefaultLog(), nullptr);
  platform_.lines.clear();
  logs.log("nothing");
  logs.logError("nothing");
  logs.logMessage(LML_CRITICAL, "nothing");
  logs.setLogDetail(LL_BOREME);
  EXPECT_TRUE(platform_.lines.empty());
  // The detail set just above had no default log to go to, so second keeps its earlier value.
  EXPECT_EQ(second->getLogDetail(), LL_NORMAL);
}

// Runs without an engine root, so the manager is built here directly and starts with no logs.
TEST(LogManagerTest, AFreshManager) {
  LogManager logs;
  EXPECT_EQ(logs.setDefaultLog(nullptr), nullptr);
  Log* first = logs.createLog("first", false);
  EXPECT_EQ(logs.getDefaultLog(), first);  // the first log is the default even when not asked to be
  // destroy clears the singleton pointer and marks the logs destroyed, but the manager still
  // returns its default log.
  logs.destroy();
  EXPECT_EQ(LogManager::getSingletonPtr(), nullptr);
  EXPECT_EQ(logs.getDefaultLog(), first);
  EXPECT_TRUE(first->isDestroy());
}

}  // namespace
}  // namespace GameEngine
