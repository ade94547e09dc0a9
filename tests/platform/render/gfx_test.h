// A client test that draws: a small fixed screen, pixel reads of the last drawn frame and screenshots kept in the
// build folder. Frames are drawn sparsely (see ClientTest): only Draw() shades a whole frame,
// so a test that reads the screen another way asks for the frame with RenderPipeline::DrawNextFrameWhole first.
#pragma once

#include <string>

#include "platform/math/math.h"
#include "platform/render/texture.h"
#include "support/client_test.h"

namespace hrx::test {

class GfxTest : public ClientTest {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 480;

  void SetUp() override;
  void TearDown() override;

  // Runs one frame and reads the screen back.
  void Draw();
  // The pixel of the last Draw(), counted from the bottom-left corner.
  platform::Color32 Pixel(int x, int y) const;
  // Writes the last Draw() to the screenshot folder as NAME.png.
  void Keep(const std::string& name) const;

 private:
  platform::Texture* frame_ = nullptr;
};

// Colours that match within a small tolerance per channel.
::testing::AssertionResult Near(platform::Color32 actual, platform::Color32 expected, int tolerance = 6);
// The same test without a message: for loops over many pixels, where building a failure's text for every pixel that
// does not match costs far more than the comparison.
bool Close(platform::Color32 actual, platform::Color32 expected, int tolerance = 6);

}  // namespace hrx::test
