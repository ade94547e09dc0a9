// The map's touch pipeline through the real input system and input registry: records from the finger's press to the
// run after its release, the position history, the UI flags from the UI under the press (UI elements, mask layers
// with their flags and judge functions), what reaches the gestures and what the camera actions still see, and the
// mouse wheel's record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/view/input/gesture_manager.h"
#include "map/view/input/touch_manager.h"
#include "map/view/map_touch_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"
#include "view/sample_world_facade.h"

namespace HRX::Map {
namespace {

using platform::TouchPhase;
using platform::TouchScript;
using platform::Vector2;

class TouchInputTest : public hrx::test::SampleWorldFacadeTest {
 protected:
  // A UI element at (x, y) from the bottom-left corner, of that size; with an image, it catches touches.
  platform::SceneObject& Panel(const std::string& name, Vector2 at, Vector2 size, bool image = true) {
    if (!canvas) canvas = &platform::CreateCanvas("Hud");
    auto& panel = platform::SceneObject::CreateUi(name, &canvas->Transform());
    auto& rect = static_cast<platform::UiRect&>(panel.Transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition(at);
    rect.SetSizeDelta(size);
    if (image) panel.AddComponent<platform::Image>();
    return panel;
  }

  UI::HRXUIMaskLayer& Mask(const std::string& name, Vector2 at, Vector2 size) {
    auto& layer = Panel(name, at, size, false).AddComponent<UI::HRXUIMaskLayer>();
    layer.isForceFullScreen = false;
    layer.SetBlockClick(true);  // a layer that does not block clicks lets touches through
    return layer;
  }

  static ITouch& Record(int index = 0) {
    ITouch* touch = TouchManager::GetTouch(index);
    EXPECT_NE(touch, nullptr);
    return *touch;
  }

  // Taps of the drag gesture listener: what reached the gestures.
  void ListenToDrags() {
    GestureManager::RegisterGestureListener(GestureType::Drag,
                                            [this](Gesture& g) { drags.push_back(static_cast<int>(g.state())); });
  }

  platform::Canvas* canvas = nullptr;
  std::vector<int> drags;
};

TEST_F(TouchInputTest, ARecordLivesFromThePressToTheRunAfterItsRelease) {
  const Vector2 press{200, 300};
  TouchScript::Down(3, press);
  StepFrame();
  ASSERT_EQ(TouchManager::touchCount(), 1);
  EXPECT_EQ(MapTouchManager::touchCount(), 1) << "the map module reads the same records through the proxy";
  EXPECT_EQ(MapTouchManager::GetTouch(0), TouchManager::GetTouch(0));
  EXPECT_EQ(Record().state(), MapTouchState::Touch);
  EXPECT_EQ(Record().fingerId(), 3);
  EXPECT_TRUE(Record().alive());
  EXPECT_EQ(Record().position(), press);
  EXPECT_EQ(Record().touchPosition(), press);
  EXPECT_FALSE(Record().isMoved());

  // A move within the history's 2 pixels is no move; a longer one keeps the last sample as the previous point.
  TouchScript::Move(3, press + Vector2(1, 1));
  StepFrame();
  EXPECT_EQ(Record().state(), MapTouchState::Touching);
  EXPECT_FALSE(Record().isMoved());
  TouchScript::Move(3, press + Vector2(12, 1));
  StepFrame();
  EXPECT_TRUE(Record().isMoved());
  EXPECT_EQ(Record().lastPosition(), press + Vector2(1, 1));
  EXPECT_EQ(Record().position(), press + Vector2(12, 1));
  EXPECT_EQ(Record().touchPosition(), press) << "the press position stays";
  StepFrame();
  EXPECT_EQ(Record().state(), MapTouchState::Touching) << "a resting finger";
  EXPECT_FALSE(Record().isMoved());
  EXPECT_EQ(Record().scrollDelta(), Vector2(0, 0));

  TouchScript::Up(3);
  StepFrame();
  ASSERT_EQ(TouchManager::touchCount(), 1) << "kept in the frame of its release";
  EXPECT_EQ(Record().state(), MapTouchState::Release);
  EXPECT_FALSE(Record().alive());
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0);

  // Unregistered, the source hears nothing; a finger it missed the press of stays unknown to it.
  TouchManager::UnRegisterTouch();
  TouchScript::Down(4, press);
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0);
  TouchManager::RegisterTouch();
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0);
  TouchScript::Down(5, press);
  StepFrame();
  ASSERT_EQ(TouchManager::touchCount(), 1);
  EXPECT_EQ(Record().fingerId(), 5);
}

TEST_F(TouchInputTest, PhasesOfUnknownFingersAreIgnoredAndAnUnreportedFingerGoes) {
  EngineInput source;
  auto touch = [](int finger, TouchPhase phase) {
    platform::Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = {50, 60};
    return t;
  };
  for (TouchPhase phase : {TouchPhase::kMoved, TouchPhase::kStationary, TouchPhase::kEnded, TouchPhase::kCanceled}) {
    EXPECT_FALSE(source.OnTouchStateChanged({touch(9, phase)}));
    EXPECT_EQ(source.touchCount(), 0) << static_cast<int>(phase);
  }
  EXPECT_FALSE(source.OnTouchStateChanged({touch(1, TouchPhase::kBegan), touch(2, TouchPhase::kBegan)}));
  ASSERT_EQ(source.touchCount(), 2);
  EXPECT_EQ(source.GetTouch(1)->fingerId(), 2) << "in the order the fingers went down";
  EXPECT_EQ(source.GetTouch(2), nullptr);
  // Finger 1 is cancelled; finger 2 is simply no longer reported.
  source.OnTouchStateChanged({touch(1, TouchPhase::kCanceled)});
  ASSERT_EQ(source.touchCount(), 2);
  EXPECT_EQ(source.GetTouch(0)->state(), MapTouchState::Release);
  EXPECT_EQ(source.GetTouch(1)->state(), MapTouchState::Touch);
  EXPECT_FALSE(source.GetTouch(1)->alive());
  source.OnTouchStateChanged({});
  EXPECT_EQ(source.touchCount(), 0);
}

TEST_F(TouchInputTest, HistoryTakesTheFirstSetPointAsStartAndMovesPastTwoPixelsOnly) {
  TouchHistory history(2);
  EXPECT_TRUE(history.AddPoint({0, 0})) << "the screen corner counts as no point";
  EXPECT_EQ(history.startPosition(), Vector2(0, 0));
  EXPECT_TRUE(history.AddPoint({10, 10}));
  EXPECT_EQ(history.startPosition(), Vector2(10, 10)) << "the next sample becomes the start";
  EXPECT_FALSE(history.AddPoint({11, 11})) << "1.4 pixels";
  EXPECT_EQ(history.previous(), Vector2(11, 11));
  EXPECT_TRUE(history.AddPoint({11, 13.5f}));
  EXPECT_EQ(history.previous(), Vector2(11, 11));
  EXPECT_EQ(history.current(), Vector2(11, 13.5f));
  EXPECT_TRUE(history.isMoved());
  history.Clear();
  EXPECT_EQ(history.current(), Vector2(0, 0));
  EXPECT_EQ(history.startPosition(), Vector2(0, 0));
}

TEST_F(TouchInputTest, UIFlagsComeFromTheUIUnderThePress) {
  Panel("Button", {0, 0}, {100, 100});
  UI::HRXUIMaskLayer& stored = Mask("StoredMask", {100, 0}, {100, 100});
  stored.BlockDrag = false;
  UI::HRXUIMaskLayer& judged = Mask("JudgedMask", {200, 0}, {100, 100});
  std::vector<Vector2> asked;
  judged.JudgePostionDrag = [&](Vector2 p) {
    asked.push_back(p);
    return p.y > 50;
  };
  judged.JudgePostionClick = [](Vector2 p) { return p.x > 250; };
  StepFrame();

  struct Case {
    const char* what;
    Vector2 press;
    bool overUI, blockClick, blockDrag;
    UI::HRXUIMaskLayer* layer;
  };
  const Case cases[] = {
      {"a UI element without a mask layer", {50, 50}, true, true, true, nullptr},
      {"a mask layer's stored flags", {150, 50}, true, true, false, &stored},
      {"judged at the press: drag blocked, click not", {220, 80}, true, false, true, &judged},
      {"nothing of the UI", {400, 400}, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    TouchScript::Down(0, c.press);
    StepFrame();
    ITouch& touch = Record();
    EXPECT_TRUE(touch.debugFlagIsSet()) << c.what;
    EXPECT_EQ(touch.debugUIObj(), c.overUI) << c.what;
    EXPECT_EQ(touch.blockUIClick(), c.blockClick) << c.what;
    EXPECT_EQ(touch.blockUIDrag(), c.blockDrag) << c.what;
    EXPECT_EQ(UI::HRXUIMaskLayer::m_GlobalBlockClick(), c.layer) << c.what;
    // Computed once: a finger that moves off keeps the flags of its press.
    TouchScript::Move(0, {600, 600});
    StepFrame();
    EXPECT_EQ(Record().blockUIDrag(), c.blockDrag) << c.what;
    TouchScript::Up(0);
    StepFrames(2);
  }
  // The judges' answers were written back to the layer: its click raycast is now off.
  EXPECT_EQ(asked, std::vector<Vector2>{Vector2(220, 80)});
  EXPECT_TRUE(judged.BlockDrag);
  EXPECT_FALSE(judged.BlockClick());
  EXPECT_FALSE(judged.Owner().GetComponent<UI::HRXEmpty4Raycast>()->raycastTarget);
}

TEST_F(TouchInputTest, ATouchOnUIThatBlocksEverythingNeverReachesTheGesturesAndLeavesTheMapStill) {
  Panel("Window", {0, 0}, {400, 400});
  StepFrame();
  ListenToDrags();
  const Vector3 before = Root();
  Swipe(0, {100, 100}, {300, 300}, 8);
  ASSERT_EQ(MapTouchManager::touchCount(), 1) << "the camera actions still see it";
  EXPECT_TRUE(MapTouchManager::GetTouch(0)->blockUIClick());
  EXPECT_TRUE(MapTouchManager::GetTouch(0)->blockUIDrag());
  Lift(0);
  StepFrames(3);
  EXPECT_TRUE(drags.empty());
  EXPECT_EQ(Root(), before);

  // The same swipe off the UI drags the map and is a drag gesture.
  Swipe(0, {500, 500}, {600, 700}, 8);
  Lift(0);
  StepFrames(3);
  EXPECT_FALSE(drags.empty());
  EXPECT_NE(Root(), before);
}

TEST_F(TouchInputTest, AWheelTurnIsOneReleasedRecordAtThePointerWithItsDelta) {
  TouchScript::Scroll({0, 2}, {300, 400});
  StepFrame();
  ASSERT_EQ(TouchManager::touchCount(), 1);
  EXPECT_EQ(Record().state(), MapTouchState::Release);
  EXPECT_EQ(Record().scrollDelta(), Vector2(0, 2));
  EXPECT_EQ(Record().position(), Vector2(300, 400));
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0);

  // A turn in the frame right after waits for the next one, summed with what comes then.
  TouchScript::Scroll({0, 1}, {300, 400});
  StepFrame();
  TouchScript::Scroll({0, 1}, {300, 400});
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0);
  TouchScript::Scroll({0, 1}, {300, 400});
  StepFrame();
  ASSERT_EQ(TouchManager::touchCount(), 1);
  EXPECT_EQ(Record().scrollDelta(), Vector2(0, 2));
  StepFrames(2);

  // Not the map's: a turn while a finger is down, or over UI that blocks map drags.
  TouchScript::Down(0, {100, 900});
  StepFrame();
  TouchScript::Scroll({0, 1}, {300, 400});
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 1);
  Lift(0);
  StepFrames(2);
  Panel("Window", {0, 0}, {400, 400});
  StepFrame();
  TouchScript::Scroll({0, 1}, {100, 100});
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0);
  StepFrame();
  EXPECT_EQ(TouchManager::touchCount(), 0) << "and the turn is gone";
}

}  // namespace
}  // namespace HRX::Map
