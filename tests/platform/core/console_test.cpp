// The engine's console log events, which the log file subscribes to.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/console.h"

namespace platform {
namespace {

// Collects what the console delivers during one test. The list is guarded by a mutex because some
// tests log from a second thread.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    id_ = Console::Subscribe([this](const ConsoleEntry& entry) {
      std::lock_guard lock(mutex_);
      entries_.push_back(entry);
    });
  }
  // The listener captures this fixture, so it must be gone before the fixture is; a later log line
  // would otherwise call into a destroyed object.
  void TearDown() override { Console::Unsubscribe(id_); }

  std::vector<ConsoleEntry> Entries() {
    // Returns a copy made under the lock, so a test can walk the entries without holding the
    // mutex.
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::uint64_t id_ = 0;
  std::mutex mutex_;
  std::vector<ConsoleEntry> entries_;
};

TEST_F(ConsoleTest, DeliversEveryKindWithStacksForErrors) {
  // The count runs on across tests in the same process, so only the difference means anything. It
  // rises by one here: the exception is not counted as an error.
  const std::uint64_t errorsBefore = Console::Count(LogType::kError);
  Console::Info("info");
  Console::Warning("warning");
  Console::Error("error");
  Console::Exception("exception");
  // Joining before the entries are read ensures that the worker's line has been logged and comes
  // last, at index 4.
  std::thread([] { Console::Info("from a worker"); }).join();

  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].type, LogType::kInfo);
  EXPECT_EQ(entries[0].message, "info");
  EXPECT_TRUE(entries[0].stackTrace.empty());
  EXPECT_EQ(entries[1].type, LogType::kWarning);
  EXPECT_EQ(entries[2].type, LogType::kError);
  EXPECT_NE(entries[2].stackTrace.find("  at "), std::string::npos);
  EXPECT_EQ(entries[3].type, LogType::kException);
  EXPECT_FALSE(entries[3].stackTrace.empty());
  EXPECT_EQ(entries[4].message, "from a worker");
  EXPECT_EQ(Console::Count(LogType::kError), errorsBefore + 1);
  EXPECT_EQ(LogTypeName(LogType::kInfo), "Log");
}

// What a person reads: one line for each error, a stack only after an exception; the listeners get both stacks.
TEST_F(ConsoleTest, PrintsAnErrorOnOneLineAndAnExceptionWithItsStack) {
  // Echo is a setting shared by the whole process. It is put back before the checks, because a
  // failed ASSERT leaves the test at once and would skip the restore.
  const bool echo = Console::Echo();
  Console::SetEcho(true);
  ::testing::internal::CaptureStderr();
  Console::Error("isFirstRun:True");
  const std::string error = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  Console::Exception("client stopped: broken");
  const std::string exception = ::testing::internal::GetCapturedStderr();
  Console::SetEcho(echo);
  EXPECT_EQ(error, "[Error] isFirstRun:True\n");
  // Only the start is compared, since the frames after the first "  at " depend on the build and
  // the platform.
  EXPECT_TRUE(exception.starts_with("[Exception] client stopped: broken\n  at ")) << exception;
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[0].stackTrace.find("  at "), std::string::npos);
  EXPECT_NE(entries[1].stackTrace.find("  at "), std::string::npos);
}

// Traces are kept by frame address: the same place logged again, on this thread or another, reads the same.
TEST_F(ConsoleTest, AnErrorLoggedAgainFromTheSamePlaceHasTheSameStack) {
  // Both lines come from one call in a loop, so their frame addresses are equal; two separate
  // calls would have different return addresses and so different traces.
  const auto logTwice = [] {
    for (int i = 0; i < 2; ++i) Console::Error("again");
  };
  logTwice();
  std::thread(logTwice).join();
  const auto entries = Entries();
  // Entries 0 and 1 come from the test's thread, 2 and 3 from the worker. The outer frames differ
  // between the threads, so stacks match only within each pair.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_NE(entries[0].stackTrace.find("  at platform::Console::Error("), std::string::npos) << entries[0].stackTrace;
  EXPECT_EQ(entries[1].stackTrace, entries[0].stackTrace);
  EXPECT_NE(entries[2].stackTrace, entries[0].stackTrace) << "another thread's stack";
  EXPECT_EQ(entries[3].stackTrace, entries[2].stackTrace);
}

TEST_F(ConsoleTest, BrokenOrEchoingListenersDoNotStopTheConsole) {
  const auto thrower = Console::Subscribe([](const ConsoleEntry&) { throw std::runtime_error("broken"); });
  // This listener logs from inside a delivery. If that line were delivered to listeners again, it
  // would echo its own echo without end.
  const auto echoer = Console::Subscribe([](const ConsoleEntry& e) { Console::Info("echo of " + e.message); });
  ::testing::internal::CaptureStderr();
  Console::Info("one");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("a console listener failed: broken"), std::string::npos);
  Console::Unsubscribe(thrower);
  Console::Unsubscribe(echoer);
  Console::Info("two");
  const auto entries = Entries();
  // Neither the report about the broken listener nor "echo of one" reaches the fixture's listener,
  // and the exception thrown by one listener does not keep the entry from the others.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].message, "one");
  EXPECT_EQ(entries[1].message, "two");
}

TEST_F(ConsoleTest, FilterAndSwitchDropLinesBeforeTheListeners) {
  struct Case {
    LogType filter;
    std::vector<LogType> passing;
  };
  // Asserts pass at the warning level but not at the error level, while exceptions pass every
  // filter. Each list is in the order of `all`, because the results are compared index by index.
  const Case cases[] = {
      {LogType::kError, {LogType::kError, LogType::kException}},
      {LogType::kWarning, {LogType::kError, LogType::kAssert, LogType::kWarning, LogType::kException}},
      {LogType::kInfo,
       {LogType::kError, LogType::kAssert, LogType::kWarning, LogType::kInfo, LogType::kException}},
  };
  const LogType all[] = {LogType::kError, LogType::kAssert, LogType::kWarning, LogType::kInfo, LogType::kException};
  // Entries pile up over the cases, so each case reads from where the last one ended: 2 pass in
  // the first, 4 in the second and 5 in the third, which moves this to 2, 6 and 11.
  std::size_t seen = 0;
  for (const auto& c : cases) {
    Console::SetFilter(c.filter);
    for (LogType type : all) Console::Write(type, "line");
    const auto entries = Entries();
    ASSERT_EQ(entries.size() - seen, c.passing.size()) << LogTypeName(c.filter);
    for (std::size_t i = 0; i < c.passing.size(); ++i) EXPECT_EQ(entries[seen + i].type, c.passing[i]);
    seen = entries.size();
  }
  // The switch drops even an exception, which no filter above holds back. It is turned on again
  // before the check so that later tests can still log.
  Console::SetEnabled(false);
  Console::Exception("dropped");
  Console::SetEnabled(true);
  EXPECT_EQ(Entries().size(), seen);
}

}  // namespace
}  // namespace platform
