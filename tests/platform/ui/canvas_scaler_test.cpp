// The canvas scaler: the scale factor follows the width, the height or their logarithmic mix, and reaches the canvas.
#include <gtest/gtest.h>

#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "support/client_test.h"

namespace platform {
namespace {

class CanvasScalerTest : public hrx::test::ClientTest {};

TEST_F(CanvasScalerTest, TheScaleFollowsTheMatchedSide) {
  Canvas& canvas = CreateCanvas("Hud");
  auto& scaler = canvas.Owner().AddComponent<CanvasScaler>();
  scaler.referenceResolution = {720, 1280};
  EXPECT_FLOAT_EQ(scaler.ScaleFor({1440, 1280}), 2) << "width alone";
  scaler.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(scaler.ScaleFor({1440, 1280}), 1) << "height alone";
  scaler.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(scaler.ScaleFor({1440, 640}), 1, 1e-5f) << "twice as wide and half as high weigh the same";
  EXPECT_FLOAT_EQ(scaler.ScaleFor({0, 640}), 1);
  EXPECT_FLOAT_EQ(scaler.ReferenceAspect(), 720.0f / 1280.0f);
  Screen::SetSize(360, 640);
  scaler.matchWidthOrHeight = 0;
  StepFrame();
  EXPECT_FLOAT_EQ(canvas.scaleFactor, 0.5f);
}

}  // namespace
}  // namespace platform
