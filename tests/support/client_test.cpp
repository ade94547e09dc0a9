/*
 * Gives a client test a clean run and clears it away afterwards. SetUp installs a manual clock and
 * points the platform's paths into a new folder, the step helpers move that clock before each
 * frame, and TearDown ends the run while clock and folder still exist.
 */
#include "support/client_test.h"

#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/render/render_pipeline.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"

namespace hrx::test {

void EndTestRun() {
  platform::Scene::DestroyAll();
  platform::EndRun();
}

void ClientTest::SetUp() {
  clock_ = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock_);
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Process id and counter keep parallel processes and repeated tests out of each other's folders.
  folder_ = std::filesystem::temp_directory_path() /
            ("hrx-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + info->name());
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  platform::Paths::SetPersistentData(folder_ / "persistent");
  platform::Paths::SetReadOnlyData(folder_ / "data");
  platform::Paths::SetTemporaryCache(folder_ / "cache");
  // Tests step far more frames than they look at: only the frames they capture are shaded (see GfxTest::Draw).
  platform::RenderPipeline::SetSparseDrawing(true);
}

void ClientTest::TearDown() {
  EndTestRun();
  platform::SetClock(nullptr);
  std::error_code ec;
  // The error_code overload does not throw, so a folder that cannot be removed does not fail the
  // test.
  std::filesystem::remove_all(folder_, ec);
}

void ClientTest::StepFrame(double seconds) {
  clock_->AdvanceSeconds(seconds);
  platform::FrameLoop::RunFrame();
}

void ClientTest::StepFrames(int count, double seconds) {
  for (int i = 0; i < count; ++i) StepFrame(seconds);
}

}  // namespace hrx::test
