// The framework's control subclasses: a container item toggled by clicks, a scroll view that passes its drags on,
// a slider's extra events and a skewed raw image.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/ui/canvas.h"
#include "support/client_test.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/widgets/hrx_controls.h"

namespace HRX::UI {
namespace {

using platform::TouchScript;
using platform::Vector2;

// Runs the controls through simulated touches on a 400x400 screen. Rect places objects in the same
// coordinates the touches use, and every touch change is followed by StepFrame so that the input
// code gets to see it.
class ControlsTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Screen::SetSize(400, 400);
    canvas_ = &platform::CreateCanvas("Canvas");
  }
  // Both anchors sit at the parent's lower-left corner, so `at` is an offset from that corner and
  // `size` is the real size rather than a difference from the parent. An object at {100, 100}
  // sized 80x80 covers 60 to 140 on both axes. Without a parent it goes under the canvas.
  platform::SceneObject& Rect(const char* name, Vector2 at, Vector2 size, platform::Transform* parent = nullptr) {
    auto& o = platform::SceneObject::CreateUi(name, parent ? parent : &canvas_->Transform());
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    return o;
  }
  // Press and release fall in separate frames; both in one frame could hide the press from code
  // that looks at the touch once per frame.
  void Tap(Vector2 at) {
    TouchScript::Down(0, at);
    StepFrame();
    TouchScript::Up(0);
    StepFrame();
  }
  platform::Canvas* canvas_ = nullptr;
};

TEST_F(ControlsTest, ContainerItemTogglesItsGroupsOnEachClick) {
  auto& item = Rect("Item", {100, 100}, {80, 80});
  item.AddComponent<platform::Image>();
  auto& on = Rect("On", {0, 0}, {10, 10}, &item.Transform());
  auto& off = Rect("Off", {0, 0}, {10, 10}, &item.Transform());
  auto& child = Rect("Child", {0, 0}, {10, 10}, &item.Transform());
  child.SetActive(false);
  // The item stays inactive while it is put together, so the container wakes only after its three
  // lists are filled and can apply its first state to them.
  item.SetActive(false);
  EventTriggerListener::Get(item);
  auto& container = item.AddComponent<HRXContainerItem>();
  container.ControlChildsOn = {static_cast<platform::UiRect*>(&on.Transform())};
  container.ControlChildsOff = {static_cast<platform::UiRect*>(&off.Transform())};
  container.ControlChilds = {static_cast<platform::UiRect*>(&child.Transform())};
  item.SetActive(true);  // wakes: every ControlChilds entry inactive, so the stored flag (false) holds
  EXPECT_FALSE(container.Selected());
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());

  Tap({100, 100});
  EXPECT_TRUE(container.Selected());
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
  container.SetSelected(false);  // stored only
  EXPECT_TRUE(on.ActiveSelf());
  // The stored flag is false while the objects still show the selected state. The first tap turns
  // it to true, which changes nothing visible, and the second turns it to false, so two taps are
  // needed to hide `on`.
  Tap({100, 100});
  Tap({100, 100});
  EXPECT_FALSE(container.Selected());
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());

  container.RemoveControlChild(on);
  EXPECT_TRUE(container.ControlChildsOn.empty());
  // This tap selects the item again, which would have shown `on` had it still been in the list.
  Tap({100, 100});
  EXPECT_FALSE(on.ActiveSelf());  // no longer controlled
}

TEST_F(ControlsTest, ScrollRectWithoutHandleDragMovesTheEnclosingViewToo) {
  struct Case {
    bool handleDrag;
    float outerMoved;
  };
  for (const Case c : {Case{true, 0}, Case{false, -40}}) {
    auto& outerObject = Rect("Outer", {200, 200}, {300, 300});
    // The image gives the object a graphic that a touch can hit.
    outerObject.AddComponent<platform::Image>();
    auto& outer = outerObject.AddComponent<platform::ScrollRect>();
    auto& outerContent = platform::SceneObject::CreateUi("OuterContent", &outerObject.Transform());
    static_cast<platform::UiRect&>(outerContent.Transform()).SetSizeDelta({900, 300});
    outer.content = static_cast<platform::UiRect*>(&outerContent.Transform());
    outer.vertical = false;
    // Without inertia or limits the content neither glides on after release nor springs back to an
    // edge, so its final position depends on the touches alone.
    outer.inertia = false;
    outer.movementType = platform::ScrollRect::MovementType::kUnrestricted;

    auto& innerObject = Rect("Inner", {0, 0}, {200, 200}, &outerContent.Transform());
    static_cast<platform::UiRect&>(innerObject.Transform()).SetAnchorMin({0.5f, 0.5f});
    static_cast<platform::UiRect&>(innerObject.Transform()).SetAnchorMax({0.5f, 0.5f});  // at the screen's centre
    innerObject.AddComponent<platform::Image>();
    auto& inner = innerObject.AddComponent<HRXScrollRect>();
    auto& innerContent = platform::SceneObject::CreateUi("InnerContent", &innerObject.Transform());
    static_cast<platform::UiRect&>(innerContent.Transform()).SetSizeDelta({600, 200});
    inner.content = static_cast<platform::UiRect*>(&innerContent.Transform());
    inner.vertical = false;
    inner.inertia = false;
    inner.movementType = platform::ScrollRect::MovementType::kUnrestricted;
    // With handleDrag true the inner view keeps the drag to itself; with false it scrolls and also
    // hands the drag to the outer view.
    inner.handleDrag = c.handleDrag;
    int drags = 0;
    int ends = 0;
    inner.SetOnDrag([&](platform::PointerEventData&) { ++drags; });
    inner.SetOnEndDrag([&](platform::PointerEventData&) { ++ends; });
    StepFrame();

    TouchScript::Down(0, {200, 200});
    StepFrame();
    // The first move, to 180, starts the drag, and movement is measured from there. The outer
    // content therefore ends at 140 - 180 = -40, not at the full -60 of the finger, while all
    // three moves still count as drag events.
    for (float x : {180.f, 160.f, 140.f}) {
      TouchScript::Move(0, {x, 200});
      StepFrame();
      EXPECT_TRUE(inner.isDrag);
    }
    TouchScript::Up(0);
    StepFrame();
    EXPECT_FALSE(inner.isDrag);
    EXPECT_EQ(drags, 3);
    EXPECT_EQ(ends, 1);
    // The inner view scrolls in both cases (less when its own viewport moves along with the outer content).
    EXPECT_LT(static_cast<platform::UiRect&>(innerContent.Transform()).AnchoredPosition().x, -10);
    EXPECT_NEAR(static_cast<platform::UiRect&>(outerContent.Transform()).AnchoredPosition().x, c.outerMoved, 0.5f)
        << "handleDrag " << c.handleDrag;
    // Both cases build their views at the same place, so the old ones must be gone at once or they
    // could take the next case's touches.
    platform::SceneObject::DestroyImmediate(&outerObject);
  }
}

TEST_F(ControlsTest, SliderRaisesPressDragReleaseAndSelect) {
  auto& o = Rect("Slider", {200, 200}, {200, 40});
  o.AddComponent<platform::Image>();
  auto& slider = o.AddComponent<HRXSlider>();
  std::vector<std::string> log;
  // The flag is logged with each event to fix the order of its changes: isDrag is already set when
  // onPointDown runs and already cleared when onPointUp runs.
  slider.onPointDown.Add([&] { log.push_back("down " + std::to_string(slider.isDrag)); });
  slider.onDrag.Add([&] { log.push_back("drag"); });
  slider.onPointUp.Add([&] { log.push_back("up " + std::to_string(slider.isDrag)); });
  slider.onSelect.Add([&] { log.push_back("select"); });
  TouchScript::Down(0, {150, 200});
  StepFrame();
  TouchScript::Move(0, {250, 200});
  StepFrame();
  TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"down 1", "select", "drag", "up 0"}));
  // The slider spans 100 to 300 on the screen, so releasing at 250 gives (250 - 100) / 200 = 0.75.
  EXPECT_NEAR(slider.Value(), 0.75f, 0.01f);
}

TEST_F(ControlsTest, SkewImageMovesEachCornerByItsOffset) {
  auto& o = Rect("Skew", {100, 100}, {40, 20});
  auto& image = o.AddComponent<UISkewImage>();
  image.SetOffsetRightTop({10, 0, 0});
  image.SetOffsetLeftButtom({0, -5, 0});
  platform::VertexHelper mesh;
  // The mesh is filled by a direct call, so no frame has to pass. The 40x20 rectangle is centred
  // on its origin, with corners at ±20 and ±10 before the offsets are added: the top-right one
  // goes from (20, 10) to (30, 10).
  image.PopulateMesh(mesh);
  // A fatal check, because the lines after it index four vertices.
  ASSERT_EQ(mesh.VertexCount(), 4u);
  const auto& v = mesh.Vertices();
  EXPECT_EQ(v[0].position, platform::Vector3(-20, -15, 0));  // bottom-left, moved down
  EXPECT_EQ(v[1].position, platform::Vector3(20, -10, 0));   // bottom-right stays
  EXPECT_EQ(v[2].position, platform::Vector3(30, 10, 0));    // top-right, moved right
  EXPECT_EQ(v[3].position, platform::Vector3(-20, 10, 0));   // top-left stays
  EXPECT_EQ(image.GetOffsetVector(2), platform::Vector3(10, 0, 0));
  // Offsets are numbered like the vertices, from 0 at bottom-left to 3 at top-left; an index
  // beyond these yields zero instead of failing.
  EXPECT_EQ(image.GetOffsetVector(7), platform::Vector3(0, 0, 0));
}

}  // namespace
}  // namespace HRX::UI
