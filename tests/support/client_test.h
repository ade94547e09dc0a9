// The fixture every client test starts from: a fresh client state, a manual clock the test steps, and a persistent
// data folder of its own that is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/clock.h"

namespace hrx::test {

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Advances the clock by `seconds` and runs one frame.
  void StepFrame(double seconds = 0.02);
  void StepFrames(int count, double seconds = 0.02);

  platform::ManualClock& Clock() { return *clock_; }
  const std::filesystem::path& DataFolder() const { return folder_; }

 private:
  std::shared_ptr<platform::ManualClock> clock_;
  std::filesystem::path folder_;
};

// Drops the client state of one test: scene objects first, then every run-local state.
void EndTestRun();

}  // namespace hrx::test
