// Test main: every test ends with a fresh client, whether or not it used the fixture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/console.h"
#include "support/client_test.h"

namespace {

class FreshClient : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { hrx::test::EndTestRun(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* echo = std::getenv("HRX_TEST_ECHO");
  platform::Console::SetEcho(echo && *echo == '1');
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshClient);
  return RUN_ALL_TESTS();
}
