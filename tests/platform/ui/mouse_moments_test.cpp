// The mouse moments of world objects: what the world casters meet under the first touch hears enter, over, down,
// drag, up and up-as-button, and exit once the touch has left it, on a stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "support/client_test.h"

namespace {

// Points at the running fixture's list from SetUp to TearDown and is null outside that span. The
// handlers write through it without a check, so no mouse moment may be delivered while it is null.
std::vector<std::string>* g_heard = nullptr;

class MouseListener : public platform::Behaviour {
  HRX_OBJECT(MouseListener, platform::Behaviour, "MouseMomentsTest::MouseListener")

 public:
  void OnMouseEnter() override { g_heard->push_back("enter"); }
  void OnMouseOver() override { g_heard->push_back("over"); }
  void OnMouseExit() override { g_heard->push_back("exit"); }
  void OnMouseDown() override { g_heard->push_back("down"); }
  void OnMouseDrag() override { g_heard->push_back("drag"); }
  void OnMouseUp() override { g_heard->push_back("up"); }
  void OnMouseUpAsButton() override { g_heard->push_back("button"); }
};
HRX_REGISTER(MouseListener);

// Meets its object left of x = 100.
struct LeftHalfCaster : platform::WorldRaycaster {
  platform::SceneObject* object = nullptr;
  std::optional<platform::WorldRaycastHit> RaycastWorld(platform::Vector2 point) const override {
    // The edge is exclusive: x = 99 meets the object and x = 100 does not. The tests use 50 and 60
    // as hits and 150 as a miss.
    if (point.x >= 100) return std::nullopt;
    return platform::WorldRaycastHit{object, 5};
  }
};

class MouseMomentsTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    g_heard = &heard;
    auto& object = platform::SceneObject::Create("Box");
    object.AddComponent<MouseListener>();
    caster.object = &object;
    platform::EventSystem::AddWorldRaycaster(caster);
  }
  void TearDown() override {
    // The caster leaves the event system before g_heard goes null, and it must not stay registered
    // once the fixture that holds it ends.
    platform::EventSystem::RemoveWorldRaycaster(caster);
    g_heard = nullptr;
    ClientTest::TearDown();
  }
  std::vector<std::string> Take() {
    // Hands over what was heard since the last call and empties the list, so an expectation covers
    // just the frames stepped in between.
    auto out = heard;
    heard.clear();
    return out;
  }

  std::vector<std::string> heard;
  LeftHalfCaster caster;
};

TEST_F(MouseMomentsTest, APressReleasedOverItsObjectIsAButton) {
  platform::TouchScript::Down(0, {50, 50});
  StepFrames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"enter", "over", "down"}));
  platform::TouchScript::Move(0, {60, 50});
  StepFrames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"over", "drag"}));
  platform::TouchScript::Up(0);
  StepFrames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"over", "up", "button"}));
  // The release frame still counts as over the object, so the exit comes one frame after the up.
  StepFrames(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"exit"});
}

TEST_F(MouseMomentsTest, APressDraggedOffAndReleasedElsewhereEndsWithoutAButton) {
  platform::TouchScript::Down(0, {50, 50});
  StepFrames(1);
  // At 150 the caster misses, so the object hears its exit, yet the drag and the up still go to it
  // because the press began there.
  platform::TouchScript::Move(0, {150, 50});
  StepFrames(1);
  platform::TouchScript::Up(0);
  StepFrames(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"enter", "over", "down", "exit", "drag", "up"}));
  // A touch that begins off the object presses nothing, even over it later.
  platform::TouchScript::Down(0, {150, 50});
  StepFrames(1);
  platform::TouchScript::Move(0, {50, 50});
  StepFrames(1);
  platform::TouchScript::Up(0);
  // The first frame handles the release and gives the second over; the next one gives the exit.
  StepFrames(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"enter", "over", "over", "exit"}));
}

}  // namespace
