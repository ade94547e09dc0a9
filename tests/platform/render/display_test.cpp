// The display's swap follows the quality settings' vertical sync.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/display.h"
#include "platform/render/quality_settings.h"

namespace hrx::test {
namespace {

using DisplayTest = GfxTest;

// Each new count needs a Draw before SwapInterval shows it. Going from 0 to 1 and back to 0 checks
// that the wait can be taken away again, not just added.
TEST_F(DisplayTest, TheSwapWaitsForTheRefreshesTheQualitySettingsAsk) {
  Draw();
  EXPECT_EQ(platform::Display::SwapInterval(), 0) << "tests and headless runs are not throttled";
  platform::QualitySettings::SetVSyncCount(1);
  EXPECT_EQ(platform::Display::SwapInterval(), 0) << "applied at the next swap";
  Draw();
  EXPECT_EQ(platform::Display::SwapInterval(), 1);
  platform::QualitySettings::SetVSyncCount(0);
  Draw();
  EXPECT_EQ(platform::Display::SwapInterval(), 0);
}

}  // namespace
}  // namespace hrx::test
