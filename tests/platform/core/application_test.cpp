#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/application.h"
#include "support/client_test.h"

namespace {

using ApplicationTest = hrx::test::ClientTest;

TEST_F(ApplicationTest, QuittingFiresOnceARun) {
  int fired = 0;
  platform::Application::Quitting().Add([&] { ++fired; });
  EXPECT_FALSE(platform::Application::IsQuitting());
  platform::Application::Quit();
  platform::Application::Quit();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(platform::Application::IsQuitting());
}

TEST_F(ApplicationTest, AFailingHandlerIsLoggedNotRaised) {
  platform::Application::Quitting().Add([] { throw std::runtime_error("broken"); });
  EXPECT_NO_THROW(platform::Application::Quit());
}

}  // namespace
