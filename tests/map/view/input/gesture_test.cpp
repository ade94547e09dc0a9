// The map's gestures on the sample world, from scripted touches through the input registry and the facade's touch
// pump: what each listener hears and when (Starting, Running, Ending), the tap's refusals, the long tap's timing and
// interruption, the double click's window, the drag's threshold, world objects with pointer listeners, mask layers
// that block clicks, and recognition switched off.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "map/view/input/gesture_manager.h"
#include "platform/physics/collider.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::TouchScript;
using platform::Vector2;
using Strings = std::vector<std::string>;

// These words form the first half of the lines in heard. The expected strings spell them out, and
// one test checks the prefix "long", so a change here has to be made there too.
const char* Name(GestureType type) {
  switch (type) {
    case GestureType::kOneFingerTap:
      return "tap";
    case GestureType::LongTap:
      return "long";
    case GestureType::DoubleClick:
      return "double";
    case GestureType::Drag:
      return "drag";
  }
  return "?";
}

// Invalid and Cancelled have words as well, though no test expects them: an unexpected report then
// shows up readably in a failed comparison.
const char* Name(GestureState state) {
  switch (state) {
    case GestureState::Invalid:
      return "Invalid";
    case GestureState::Starting:
      return "Starting";
    case GestureState::Running:
      return "Running";
    case GestureState::Ending:
      return "Ending";
    case GestureState::Cancelled:
      return "Cancelled";
  }
  return "?";
}

// Records what the gesture listeners are told. The lines in heard pile up until a test clears
// them, while the other fields keep the values of the latest report.
class GestureTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  // Registers one recording listener per type. Calling it again for the same type would add a
  // second one and double the lines. The lambda holds this, so it must not be called after the
  // fixture is gone.
  void Listen(std::initializer_list<GestureType> types) {
    for (GestureType type : types) {
      GestureManager::RegisterGestureListener(type, [this](Gesture& g) {
        heard.push_back(std::string(Name(g.type())) + " " + Name(g.state()));
        if (auto* tap = dynamic_cast<OneFingerTapGesture*>(&g)) tapAt = tap->position();
        // Overwritten at each long tap report, so after the end they hold what the Ending report
        // said, not the Starting one.
        if (auto* hold = dynamic_cast<LongTapGesture*>(&g)) {
          interrupted = hold->IsInterrupted();
          pressedAt = hold->position();
        }
        if (auto* twice = dynamic_cast<DoubleClickGesture*>(&g)) doubleAt = twice->ClickWorldPosition();
      });
    }
  }

  // Lift runs a frame too, so a tap's Starting has been heard by the time this returns. Its Ending
  // needs two more frames.
  void Tap(Vector2 at, double frame = 0.02) {
    TouchScript::Down(0, at);
    StepFrame(frame);
    Lift(0, frame);
  }

  // A box with a pointer listener standing on the ground point under the screen point.
  void ListenerObjectUnder(Vector2 screen) {
    // The collider lets a ray from the screen hit the box, and the EventTriggerListener marks it
    // as an object that handles pointers itself. Without either one the press would count as the
    // map's.
    auto& object = platform::SceneObject::Create("Marker");
    object.Transform().SetPosition(Ground(screen));
    object.Transform().SetLocalScale({60, 60, 60});
    object.AddComponent<platform::BoxCollider>();
    object.AddComponent<HRX::EventTriggerListener>();
  }

  // One line of gesture and state per report, in the order the reports came.
  Strings heard;
  Vector2 tapAt{0, 0};
  bool interrupted = false;
  // The long tap's position at its latest report; the gesture may have dropped it to zero by then.
  Vector2 pressedAt{0, 0};
  Vector3 doubleAt{0, 0, 0};
};

TEST_F(GestureTest, ATapIsReportedAtItsReleaseAndEndsTwoFramesLater) {
  Listen({GestureType::kOneFingerTap});
  TouchScript::Down(0, {300, 500});
  StepFrame();
  // About 6.7 pixels from the press, a drift that a tap still tolerates; the next test shows 11 to
  // be too far.
  TouchScript::Move(0, {306, 503});
  StepFrame();
  TouchScript::Move(0, {307, 503});  // within the history's 2 pixels: the last frame has no move
  StepFrame();
  EXPECT_TRUE(heard.empty());
  Lift(0);
  EXPECT_EQ(heard, Strings{"tap Starting"});
  // The tap reports where the finger was last, not the press point (300, 500), even though the
  // final pixel was too small for the history.
  EXPECT_EQ(tapAt, Vector2(307, 503));
  StepFrame();
  EXPECT_EQ(heard.size(), 1u) << "the frame in between turns Running into Ending";
  StepFrame();
  EXPECT_EQ(heard, (Strings{"tap Starting", "tap Ending"}));
}

TEST_F(GestureTest, ATapIsRefusedAfterMovingTooFarMovingLastOrASecondFinger) {
  Listen({GestureType::kOneFingerTap});
  struct Case {
    const char* what;
    std::function<void()> play;
  };
  const Vector2 p{300, 500};
  const Case cases[] = {
      {"moved 11 pixels away and back",
       [&] {
         // The finger ends where it started and rests for a frame before the lift. The refusal can
         // therefore come only from the farthest distance reached, not from the final position or
         // a late move.
         TouchScript::Down(0, p);
         StepFrame();
         TouchScript::Move(0, p + Vector2(11, 0));
         StepFrame();
         TouchScript::Move(0, p);
         StepFrame();
         StepFrame();
         Lift(0);
       }},
      {"moved 3 pixels in its last frame",
       [&] {
         // No frame runs between the move and the lift, so both fall into the release frame. Three
         // pixels would pass as total drift but exceed the history's 2.
         TouchScript::Down(0, p);
         StepFrame();
         TouchScript::Move(0, p + Vector2(3, 0));
         Lift(0);
       }},
      {"a second finger came and went",
       [&] {
         // The first finger never moves, and the second is gone a frame before the release, so the
         // press has to remember that there was a second one.
         TouchScript::Down(0, p);
         StepFrame();
         TouchScript::Down(1, p + Vector2(200, 0));
         StepFrame();
         Lift(1);
         StepFrame();
         Lift(0);
       }},
  };
  for (const Case& c : cases) {
    c.play();
    // Gives a late report time to arrive and the gesture time to settle before the next case
    // presses; heard is not cleared between cases.
    StepFrames(3);
    EXPECT_TRUE(heard.empty()) << c.what;
  }
  Tap(p);
  EXPECT_EQ(heard, Strings{"tap Starting"}) << "and a plain tap still counts";
}

TEST_F(GestureTest, AMaskLayerThatBlocksClicksRefusesTheTapButNotTheMap) {
  auto& canvas = platform::CreateCanvas("Hud");
  auto& mask = platform::SceneObject::CreateUi("Mask", &canvas.Transform());
  auto& layer = mask.AddComponent<UI::HRXUIMaskLayer>();
  // Registers the layer as the global click blocker, which the tap below finds and removes.
  layer.SetBlockClick(true);
  StepFrame();
  Listen({GestureType::kOneFingerTap});
  Tap({300, 500});
  StepFrames(3);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(UI::HRXUIMaskLayer::m_GlobalBlockClick(), nullptr) << "the tap took the layer off";
  // The layer lets drags through: the map moves under a finger on it.
  const Vector3 before = Root();
  // Swipe leaves the finger down, hence the Lift after it.
  Swipe(0, {300, 500}, {300, 700}, 8);
  Lift(0);
  EXPECT_GT(glm::distance(Root(), before), 10);
  // With clicks passing, the layer's raycast is off and the tap is the map's.
  layer.SetBlockClick(false);
  Tap({300, 500});
  EXPECT_EQ(heard, Strings{"tap Starting"});
}

TEST_F(GestureTest, ALongTapReportsEveryFrameFromHalfASecondAndTellsAnInterruptionFromALift) {
  Listen({GestureType::LongTap});
  const Vector2 p{300, 500};
  // Frames of an eighth of a second: the fourth holding frame reaches 0.5 s.
  TouchScript::Down(0, p);
  // This frame takes in the press and does not count as holding. The next three add up to 0.375 s,
  // the fourth to 0.5 s. An eighth is exact in binary, so the sum meets the threshold without
  // rounding.
  StepFrame(0.125);
  StepFrames(3, 0.125);
  EXPECT_TRUE(heard.empty());
  StepFrame(0.125);
  EXPECT_EQ(heard, Strings{"long Starting"});
  TouchScript::Move(0, p + Vector2(60, 60));  // 85 pixels: still held
  StepFrame(0.125);
  EXPECT_EQ(heard, (Strings{"long Starting", "long Running"}));
  Lift(0, 0.125);
  StepFrame(0.125);
  // Checks the last line alone, as the frames around the lift may add further Running reports.
  EXPECT_EQ(heard.back(), "long Ending");
  EXPECT_FALSE(interrupted) << "lifted";

  // Moving exactly 100 pixels interrupts and keeps the press point; farther drops it. The report of the end is the
  // gesture's last for that press.
  for (const float away : {100.0f, 101.0f}) {
    heard.clear();
    TouchScript::Down(0, p);
    StepFrame(0.125);
    StepFrames(4, 0.125);
    ASSERT_EQ(heard, Strings{"long Starting"}) << away;
    TouchScript::Move(0, p + Vector2(away, 0));
    StepFrames(2, 0.125);
    EXPECT_EQ(heard.back(), "long Ending") << away;
    EXPECT_TRUE(interrupted) << "moved away " << away;
    // 100 is the edge: there the press point survives into the Ending report, while at 101 the
    // position is back at zero.
    EXPECT_EQ(pressedAt, away == 100 ? p : Vector2(0, 0)) << away;
    // Back at the press point for another half second, long enough for a new long tap if the same
    // press could start one. The count stays at 2, Starting and Ending.
    TouchScript::Move(0, p);
    StepFrames(4, 0.125);
    EXPECT_EQ(heard.size(), 2u) << away;
    Lift(0, 0.125);
    // Lets the gesture reset after the lift, so that the second distance begins with a fresh
    // press.
    StepFrames(2);
  }
}

TEST_F(GestureTest, ALongTapKeepsTheLaterGesturesFromUpdating) {
  Listen({GestureType::LongTap, GestureType::Drag});
  const Vector2 p{300, 500};
  TouchScript::Down(0, p);
  StepFrame(0.125);
  StepFrames(4, 0.125);
  // The moves go past the drag threshold of 26.5 pixels but stay under the 100 that would
  // interrupt the long tap, so a drag would start here if it were updated.
  for (int x = 10; x <= 60; x += 10) {
    TouchScript::Move(0, p + Vector2(float(x), 0));
    StepFrame(0.125);
  }
  for (const std::string& line : heard) EXPECT_EQ(line.rfind("long", 0), 0u) << line;
  // One Starting from the hold and one Running for each of the six moves.
  EXPECT_EQ(heard.size(), 7u);
}

TEST_F(GestureTest, ALongTapOrDoubleClickOnAWorldObjectWithAPointerListenerIsLeftToIt) {
  Listen({GestureType::LongTap, GestureType::DoubleClick});
  const Vector2 p{300, 500};
  ListenerObjectUnder(p);
  StepFrame();
  TouchScript::Down(0, p);
  StepFrame(0.125);
  // Holds for 0.75 s after the press frame, well past the half second at which a long tap would
  // start.
  StepFrames(6, 0.125);
  Lift(0);
  StepFrames(2);
  Tap(p);
  Tap(p);
  StepFrames(2);
  EXPECT_TRUE(heard.empty());

  // Beside the object, both are the map's.
  const Vector2 beside{300, 1000};
  TouchScript::Down(0, beside);
  StepFrame(0.125);
  StepFrames(4, 0.125);
  Lift(0);
  // Lets the long tap finish, so that its Ending comes before the double click's report and the
  // last line is the double click's.
  StepFrames(3);
  Tap(beside);
  Tap(beside);
  EXPECT_EQ(heard.front(), "long Starting");
  // Reported within the second Tap itself, with no further frame needed.
  EXPECT_EQ(heard.back(), "double Starting");
  EXPECT_NEAR(doubleAt.x, Ground(beside).x, 1e-3);
  EXPECT_NEAR(doubleAt.z, Ground(beside).z, 1e-3);
}

TEST_F(GestureTest, TwoPressesMakeADoubleClickWithinTheWindowAndAFailedPairStartsAfresh) {
  Listen({GestureType::DoubleClick});
  struct Case {
    double gap;      // seconds between the presses
    float distance;  // pixels
    bool doubled;
  };
  const Vector2 p{300, 500};
  // Both limits are exclusive: 0.29 s and 49 pixels pass, 0.3 s fails even at distance 0, and 50
  // pixels fail even after 0.1 s.
  for (const Case& c : {Case{0.29, 49, true}, Case{0.3, 0, false}, Case{0.1, 50, false}}) {
    heard.clear();
    TouchScript::Down(0, p);
    StepFrame(0.02);
    Lift(0, 0.02);
    TouchScript::Down(0, p + Vector2(0, c.distance));
    // The lift frame already used 0.02 s of the gap; for 0.29 s this frame takes the remaining
    // 0.27.
    StepFrame(c.gap - 0.02);
    Lift(0);
    EXPECT_EQ(!heard.empty(), c.doubled) << c.gap << " s, " << c.distance << " px";
    // Longer than the window, so this case's second press cannot pair with the first press of the
    // next.
    StepFrames(20);
  }
  // The failed pair's second press is no first click: a quick third press makes no double click, a fourth does.
  heard.clear();
  Tap(p);
  Tap(p);
  StepFrames(3);
  EXPECT_EQ(heard, (Strings{"double Starting", "double Ending"}));
}

TEST_F(GestureTest, ADragBeginsPastTwentySixAndAHalfPixelsAndEndsAfterTheRelease) {
  Listen({GestureType::Drag});
  const Vector2 p{300, 500};
  TouchScript::Down(0, p);
  StepFrame();
  TouchScript::Move(0, p + Vector2(26, 0));  // 676 squared pixels
  StepFrame();
  EXPECT_TRUE(heard.empty());
  // 26.5 squared is 702.25, which lies between 676 and 729. The distance counts from the press
  // point: this step itself is just one pixel.
  TouchScript::Move(0, p + Vector2(27, 0));  // 729
  StepFrame();
  EXPECT_EQ(heard, Strings{"drag Starting"});
  TouchScript::Move(0, p + Vector2(80, 0));
  StepFrame();
  Lift(0);
  StepFrames(3);
  // There is one move after the start but two Running reports, so the second comes with the
  // release or later, and Ending follows after that.
  EXPECT_EQ(heard, (Strings{"drag Starting", "drag Running", "drag Running", "drag Ending"}));
}

TEST_F(GestureTest, AMaskLayerThatBlocksClicksHoldsADragBackForOneFrame) {
  auto& canvas = platform::CreateCanvas("Hud");
  auto& mask = platform::SceneObject::CreateUi("Mask", &canvas.Transform());
  mask.AddComponent<UI::HRXUIMaskLayer>().SetBlockClick(true);
  StepFrame();
  Listen({GestureType::Drag});
  const Vector2 p{300, 500};
  TouchScript::Down(0, p);
  StepFrame();
  // The frame that would begin the drag takes the press's layer off and resets the drag; the next one begins it.
  TouchScript::Move(0, p + Vector2(27, 0));
  StepFrame();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(UI::HRXUIMaskLayer::m_GlobalBlockClick(), nullptr);
  // From 27 to 40 is 13 pixels, less than the threshold on its own. The drag begins all the same,
  // so its reset does not move the point from which the distance is measured.
  TouchScript::Move(0, p + Vector2(40, 0));
  StepFrame();
  EXPECT_EQ(heard, Strings{"drag Starting"});
  Lift(0);
  StepFrames(3);
  EXPECT_EQ(heard.back(), "drag Ending");
}

TEST_F(GestureTest, SwitchedOffNothingIsRecognised) {
  Listen({GestureType::kOneFingerTap, GestureType::Drag});
  GestureManager::SetEnable(false);
  Tap({300, 500});
  Swipe(0, {300, 500}, {300, 700}, 5);
  Lift(0);
  StepFrames(3);
  EXPECT_TRUE(heard.empty());
  // The listeners outlast the switch and need no new registration. The single line below also
  // shows that nothing from the disabled time is delivered late.
  GestureManager::SetEnable(true);
  Tap({300, 500});
  EXPECT_EQ(heard, Strings{"tap Starting"});
}

TEST_F(GestureTest, AListenerMayUnregisterItselfAndAFailingOneDoesNotStopTheOthers) {
  int calls = 0;
  GestureManager::Callback once;
  // Declared first and assigned afterwards so that the lambda can refer to the callback it is
  // stored in and pass it to the unregistering.
  once = [&](Gesture&) {
    ++calls;
    GestureManager::UnregisterGestureListener(GestureType::kOneFingerTap, once);
  };
  // Registered first, so the other two are called after its exception. It stays registered and
  // throws at Starting and at Ending, which makes the two additional errors counted below.
  GestureManager::RegisterGestureListener(GestureType::kOneFingerTap, [](Gesture&) { throw std::runtime_error("x"); });
  GestureManager::RegisterGestureListener(GestureType::kOneFingerTap, once);
  Listen({GestureType::kOneFingerTap});
  const auto errors = platform::FrameLoop::ErrorCount();
  Tap({300, 500});
  StepFrames(2);
  // The tap sends two reports; one call shows that the removal took effect before the second.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heard, (Strings{"tap Starting", "tap Ending"}));
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errors + 2);
}

// Removal during a report has to count for that same report. Going through a plain copy of the
// listener list would still call the second one.
TEST_F(GestureTest, AListenerUnregisteredByAnEarlierOneIsNotCalled) {
  std::vector<std::string> calls;
  GestureManager::Callback second = [&](Gesture&) { calls.push_back("second"); };
  GestureManager::RegisterGestureListener(GestureType::kOneFingerTap, [&](Gesture&) {
    calls.push_back("first");
    GestureManager::UnregisterGestureListener(GestureType::kOneFingerTap, second);
  });
  GestureManager::RegisterGestureListener(GestureType::kOneFingerTap, second);
  Tap({300, 500});
  StepFrames(2);
  // The first listener hears Starting and Ending and unregisters the second both times; the
  // repeated removal, with nothing left to remove, must do no harm.
  EXPECT_EQ(calls, (Strings{"first", "first"}));
}

}  // namespace
}  // namespace HRX::Map
