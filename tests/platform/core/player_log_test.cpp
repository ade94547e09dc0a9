// The engine's player log: every console line in the persistent folder, the previous run's kept beside it.
#include "platform/io/player_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/console.h"
#include "platform/io/files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PlayerLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("hrx-player-log-" + std::to_string(getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override {
    PlayerLog::Close();
    fs::remove_all(folder_);
  }
  std::string Text(const char* name) const { return ReadFileText(folder_ / name).value_or("<missing>"); }

  fs::path folder_;
};

TEST_F(PlayerLogTest, KeepsEveryKindOfLineAndThePreviousRunBesideIt) {
  const bool echo = Console::Echo();
  Console::SetEcho(false);            // the file is written whether or not the console prints
  PlayerLog::Open(folder_ / "made");  // a folder that does not exist yet
  EXPECT_EQ(PlayerLog::File(), folder_ / "made" / PlayerLog::kFileName);
  PlayerLog::Close();
  folder_ /= "made";

  PlayerLog::Open(folder_);
  Console::Info("first run");
  Console::Warning("a warning");
  Console::Error("an error");
  Console::Exception("an exception", "  at Somewhere\n");
  EXPECT_EQ(Text(PlayerLog::kFileName),
            "first run\n[Warning] a warning\n[Error] an error\n[Exception] an exception\n  at Somewhere\n");

  PlayerLog::Open(folder_);
  Console::Info("second run");
  EXPECT_EQ(Text(PlayerLog::kFileName), "second run\n");
  EXPECT_TRUE(Text(PlayerLog::kPreviousFileName).starts_with("first run\n"));

  PlayerLog::Open(folder_);
  EXPECT_EQ(Text(PlayerLog::kFileName), "");
  EXPECT_EQ(Text(PlayerLog::kPreviousFileName), "second run\n");

  PlayerLog::Close();
  Console::Info("after the end");
  EXPECT_EQ(Text(PlayerLog::kFileName), "");
  EXPECT_TRUE(PlayerLog::File().empty());
  Console::SetEcho(echo);
}

TEST_F(PlayerLogTest, AFolderThatCannotHoldTheLogLeavesItClosed) {
  ASSERT_TRUE(WriteFileAtomic(folder_, std::string_view("a file where the folder would be")));
  PlayerLog::Open(folder_);
  EXPECT_TRUE(PlayerLog::File().empty());
  Console::Info("nowhere to go");  // no crash, nothing written
  fs::remove(folder_);
}

// Worker threads write while the main thread starts the log again and again: every line lands whole in one of the
// files, and none comes after the log is closed.
TEST_F(PlayerLogTest, LinesFromManyThreadsLandWholeWhileTheLogIsReopened) {
  const bool echo = Console::Echo();
  Console::SetEcho(false);
  constexpr int kThreads = 4;
  constexpr int kLines = 300;
  const std::string kLine = "a line long enough that two writers in one buffer would show it";
  PlayerLog::Open(folder_);
  std::atomic<int> started{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      ++started;
      for (int i = 0; i < kLines; ++i) Console::Info(std::to_string(t) + ": " + kLine);
    });
  }
  while (started < kThreads) std::this_thread::yield();
  for (int i = 0; i < 20; ++i) PlayerLog::Open(folder_);
  for (auto& writer : writers) writer.join();
  PlayerLog::Close();
  Console::Info("after the end");
  Console::SetEcho(echo);

  for (const char* name : {PlayerLog::kFileName, PlayerLog::kPreviousFileName}) {
    std::istringstream lines(Text(name));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      ASSERT_EQ(line.substr(line.find(':') + 2), kLine) << name << " line " << count;
    }
    EXPECT_LE(count, kThreads * kLines) << name;
  }
}

}  // namespace
}  // namespace platform
