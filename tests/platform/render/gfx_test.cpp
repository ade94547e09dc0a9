/*
 * Runs a client test against a 320 by 480 screen and hands it the picture as one texture, which
 * Draw() replaces and Pixel() and Keep() read. Before the first Draw() there is no picture:
 * Pixel() then gives a default colour and Keep() writes nothing. Near() rests on Close() and
 * builds its message on a mismatch.
 */
#include "gfx_test.h"

#include <cstdlib>
#include <filesystem>

#include "platform/io/files.h"
#include "platform/render/display.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/screen_capture.h"

namespace hrx::test {

void GfxTest::SetUp() {
  ClientTest::SetUp();
  platform::Screen::SetSize(kWidth, kHeight);
  platform::RenderPipeline::Enable();
}

void GfxTest::TearDown() {
  frame_ = nullptr;
  ClientTest::TearDown();
}

// The request for a whole frame has to come before StepFrame(), which runs that frame. The
// previous capture is released before its pointer is overwritten, so repeated draws hold one
// texture at a time.
void GfxTest::Draw() {
  platform::RenderPipeline::DrawNextFrameWhole();
  StepFrame();
  if (frame_) platform::AssetStore::Release(frame_);
  frame_ = &platform::ScreenCapture::CaptureAsTexture();
}

platform::Color32 GfxTest::Pixel(int x, int y) const { return frame_ ? frame_->GetPixel(x, y) : platform::Color32{}; }

void GfxTest::Keep(const std::string& name) const {
  if (!frame_) return;
  platform::WriteFileAtomic(std::filesystem::path(HRX_SCREENSHOT_DIR) / (name + ".png"), frame_->EncodeToPng());
}

bool Close(platform::Color32 a, platform::Color32 e, int tolerance) {
  auto close = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
  return close(a.r, e.r) && close(a.g, e.g) && close(a.b, e.b) && close(a.a, e.a);
}

::testing::AssertionResult Near(platform::Color32 a, platform::Color32 e, int tolerance) {
  if (Close(a, e, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ", "
                                       << int(a.a) << ") is not near (" << int(e.r) << ", " << int(e.g) << ", "
                                       << int(e.b) << ", " << int(e.a) << ")";
}

}  // namespace hrx::test
