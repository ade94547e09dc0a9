#include <gtest/gtest.h>

#include <unistd.h>

#include "app/phone_classes/phone_classes.h"
#include "boot/launch/logo.h"
#include "platform/android/java_class.h"
#include "platform/core/process.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace {

using PhoneClassesTest = hrx::test::ClientTest;

// The app's quit buttons end their own process: here that is the client's clean stop, not a kill.
TEST_F(PhoneClassesTest, TheAppEndingItsOwnProcessStopsTheFrameLoop) {
  int beforeKill = 0;
  hrx::app::InstallPhoneClasses({"7", false, [&beforeKill] { ++beforeKill; }});
  platform::FrameLoop::Run(1);  // clears any stop asked for earlier
  ASSERT_FALSE(platform::FrameLoop::StopRequested());
  Launch::Logo::QuitGame();
  EXPECT_TRUE(platform::FrameLoop::StopRequested());
  EXPECT_EQ(beforeKill, 0);  // the services stop with the client's normal end
  EXPECT_EQ(platform::JavaClass::CallStatic(Launch::Logo::kAndroidProcessClass, "myPid").As<std::int64_t>(), getpid());
}

}  // namespace
