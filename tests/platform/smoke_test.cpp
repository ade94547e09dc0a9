/*
 * Adds a frame-counting behaviour to a new scene object, steps three frames and expects three
 * calls, so the callback runs once per step from the first.
 */
#include <gtest/gtest.h>

#include "platform/scene/frame_loop.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace {

class Counter : public platform::Behaviour {
  HRX_OBJECT(Counter, platform::Behaviour, "test::Counter")

 public:
  int frames = 0;

 private:
  void OnFrame() override { ++frames; }
};

using SmokeTest = hrx::test::ClientTest;

TEST_F(SmokeTest, BehaviourRunsEachFrame) {
  auto& object = platform::SceneObject::Create("counter");
  auto& counter = object.AddComponent<Counter>();
  StepFrames(3);
  EXPECT_EQ(counter.frames, 3);
}

}  // namespace
