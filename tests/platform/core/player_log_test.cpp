// The engine's player log: every console line in the persistent folder, the previous run's kept beside it.
#include "platform/io/player_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace platform
