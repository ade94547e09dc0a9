/*
 * Feeds scripted touches, keys, scrolls and mouse moves to the input layer and checks what each
 * frame reports. Events given to TouchScript wait until the next StepFrame, and the Input queries
 * then describe that frame until another step. Tests therefore script first, step, and read last;
 * a query made before the step still shows the old state.
 */
#include <gtest/gtest.h>

#include "platform/core/error.h"
#include "platform/input/input.h"
#include "support/client_test.h"

namespace hrx::test {
namespace {

using platform::Input;
using platform::TouchPhase;
using platform::TouchScript;

class InputTest : public ClientTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, and input is enabled on top of it before any test scripts
    // an event.
    ClientTest::SetUp();
    Input::Enable();
  }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesAndIsGoneAfterItEnds) {
  TouchScript::Down(3, {10, 20});
  StepFrame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kBegan);
  StepFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kStationary);
  TouchScript::Move(3, {15, 30});
  // Two moves within one frame merge: the position is the last one, and the delta spans the whole
  // frame, (18, 32) - (10, 20) = (8, 12). The raw position stays where the finger went down.
  TouchScript::Move(3, {18, 32});
  StepFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kMoved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, platform::Vector2(8, 12));
  EXPECT_EQ(Input::GetTouch(0).position, platform::Vector2(18, 32));
  EXPECT_EQ(Input::GetTouch(0).rawPosition, platform::Vector2(10, 20));
  TouchScript::Up(3);
  // An ended touch is still reported for one frame. After the next step the list is empty, so even
  // index 0 throws.
  StepFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  StepFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), platform::IndexError);
}

TEST_F(InputTest, DownAndUpBeforeOneFrameStillBeginAndEndInTwo) {
  TouchScript::Down(1, {5, 5});
  // The release is held back by a frame; otherwise a quick tap would vanish before any frame could
  // see it begin.
  TouchScript::Up(1);
  StepFrame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kBegan);
  StepFrame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  StepFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, QuickTapsNearEachOtherCountUp) {
  // The second tap counts as 2 when it comes 0.1 s later and 10 units away. It starts again at 1
  // after a pause of 0.8 s, or when it lands 100 units away.
  struct Case {
    double pause;
    platform::Vector2 at;
    int tapCount;
  };
  // After a first tap at (100, 100).
  const Case cases[] = {{0.1, {110, 100}, 2}, {0.8, {100, 100}, 1}, {0.1, {200, 100}, 1}};
  for (const Case& c : cases) {
    StepFrames(30);  // forget earlier taps
    TouchScript::Down(0, {100, 100});
    StepFrame();
    TouchScript::Up(0);
    StepFrame();
    // The pause passes as one long frame, after the release has had a frame of its own.
    StepFrame(c.pause);
    TouchScript::Down(0, c.at);
    StepFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, c.tapCount) << c.pause << " s, x " << c.at.x;
    TouchScript::Up(0);
    StepFrames(2);
  }
}

TEST_F(InputTest, TwoFingersAndScrollAndBack) {
  TouchScript::Down(0, {1, 1});
  TouchScript::Down(1, {2, 2});
  TouchScript::Scroll({0, 3}, {50, 60});
  TouchScript::Back();
  StepFrame();
  EXPECT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::MouseScrollDelta(), platform::Vector2(0, 3));
  EXPECT_TRUE(Input::BackPressed());
  // Scroll and back last for a single frame and clear themselves without a closing event.
  StepFrame();
  EXPECT_EQ(Input::MouseScrollDelta(), platform::Vector2(0, 0));
  EXPECT_FALSE(Input::BackPressed());
}

TEST_F(InputTest, KeyIsDownForOneFrame) {
  TouchScript::PressKey(platform::Key::kF1);
  EXPECT_FALSE(Input::GetKeyDown(platform::Key::kF1)) << "it waits for the next input update";
  StepFrame();
  EXPECT_TRUE(Input::GetKeyDown(platform::Key::kF1));
  EXPECT_FALSE(Input::GetKeyDown(platform::Key::kBackquote));
  StepFrame();
  EXPECT_FALSE(Input::GetKeyDown(platform::Key::kF1));
}

TEST_F(InputTest, AHeldKeyStaysHeldUntilReleasedAndAPressIsHeldForItsFrameOnly) {
  using platform::Key;
  TouchScript::PressKey(Key::kQ);
  StepFrame();
  EXPECT_TRUE(Input::GetKey(Key::kQ));
  StepFrame();
  EXPECT_FALSE(Input::GetKey(Key::kQ)) << "a press is not a hold";
  // Unlike PressKey, HoldKey keeps GetKey true over later frames until ReleaseKey, while
  // GetKeyDown is true in the first frame alone.
  TouchScript::HoldKey(Key::kQ);
  TouchScript::MoveMouse({40, 50});
  StepFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::kQ));
  EXPECT_TRUE(Input::GetKey(Key::kQ));
  EXPECT_EQ(Input::MousePosition(), platform::Vector2(40, 50));
  EXPECT_EQ(Input::TouchCount(), 0) << "a mouse without its button is no touch";
  StepFrames(3);
  EXPECT_FALSE(Input::GetKeyDown(Key::kQ));
  EXPECT_TRUE(Input::GetKey(Key::kQ));
  TouchScript::ReleaseKey(Key::kQ);
  StepFrame();
  EXPECT_FALSE(Input::GetKey(Key::kQ));
}

}  // namespace
}  // namespace hrx::test
