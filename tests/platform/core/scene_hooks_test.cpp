/*
 * Checks that a hook registered for the first scene load runs before the scene's builder and not
 * again on a second load.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "support/client_test.h"

namespace {

using SceneHooksTest = hrx::test::ClientTest;

TEST_F(SceneHooksTest, BeforeFirstLoadRunsOncePerRunAheadOfTheBuilder) {
  static int hookRuns = 0;
  static int seenByBuilder = -1;
  static bool registered = false;
  // Repeating the test in one process must not add a second hook, which would raise the count
  // twice.
  if (!registered) {
    registered = true;
    platform::Scene::AddBeforeFirstLoadHook([] { ++hookRuns; });
  }
  const int before = hookRuns;
  platform::Scene::Register("HookProbe", [] { seenByBuilder = hookRuns; });
  platform::Scene::Load("HookProbe");
  platform::Scene::Load("HookProbe");
  EXPECT_EQ(hookRuns, before + 1);
  EXPECT_EQ(seenByBuilder, before + 1);
}

}  // namespace
