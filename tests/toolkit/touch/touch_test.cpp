/*
 * Calls the pointer methods of EventTriggerListener directly and checks which handlers run, then
 * checks the raycast switch, size and sibling order of HRXUIMaskLayer. Handlers made by the
 * fixture append "what:object" to one shared log, so comparing a single vector proves both which
 * calls came and in what order. Down, up, drag and drop reach the log inside the call, while a
 * click reaches it only once StepFrame has run. The log keeps growing within a test, so a second
 * phase clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "support/client_test.h"
#include "toolkit/touch/event_trigger_listener.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"

namespace HRX {
namespace {

class TouchTest : public hrx::test::ClientTest {
 protected:
  platform::SceneObject& Object(const char* name = "Widget") { return platform::SceneObject::CreateUi(name); }

  // The handler keeps the fixture and the bare `what` pointer, not a copy of the text, so `what`
  // must outlive the listener's use of it; string literals do.
  UIEventHandler Record(const char* what) {
    return [this, what](platform::SceneObject* object, platform::PointerEventData&) {
      calls.push_back(std::string(what) + ":" + object->Name());
    };
  }
  std::vector<std::string> calls;
  platform::PointerEventData data;
};

TEST_F(TouchTest, NamedEventsTakeAndDropHandlers) {
  auto& widget = Object();
  EventTriggerListener& listener = EventTriggerListener::Get(widget);
  EXPECT_EQ(&EventTriggerListener::Get(widget), &listener);
  for (const char* name : {"onUp", "onDown", "onBeginDrag", "onDrag", "onEndDrag", "onDrop"}) {
    listener.AddListener(name, Record(name));
  }
  listener.AddListener("onLongPressBegin", Record("never"));  // not a name of the string form
  // A null handler must leave the event as it was: the expected list still holds exactly one onUp
  // entry.
  listener.AddListener("onUp", nullptr);
  EXPECT_EQ(listener.GetUIEventByType("onSelect"), nullptr);

  // The handlers were added with onUp first, but the log must follow the order of these calls.
  listener.OnPointerDown(data);
  EXPECT_TRUE(listener.IsPressd());
  listener.OnBeginDrag(data);
  listener.OnDrag(data);
  listener.OnEndDrag(data);
  listener.OnDrop(data);
  listener.OnPointerUp(data);
  EXPECT_FALSE(listener.IsPressd());
  EXPECT_EQ(calls, (std::vector<std::string>{"onDown:Widget", "onBeginDrag:Widget", "onDrag:Widget",
                                             "onEndDrag:Widget", "onDrop:Widget", "onUp:Widget"}));

  // One handler by identity, or all of an event.
  UIEventHandler second = Record("second");
  // Removing `second` by identity leaves the first onUp handler in place, while onDown loses
  // everything and the unknown name is ignored. A press and release then log only "onUp:Widget".
  listener.AddListener("onUp", second);
  listener.RemoveListener("onUp", second);
  listener.RemoveListener("onDown");
  listener.RemoveListener("onNothing");
  calls.clear();
  listener.OnPointerDown(data);
  listener.OnPointerUp(data);
  EXPECT_EQ(calls, std::vector<std::string>{"onUp:Widget"});
}

TEST_F(TouchTest, TypedEventsTakeAndDropHandlers) {
  auto& widget = Object();
  EventTriggerListener& listener = EventTriggerListener::Get(widget);
  listener.AddListener(EventTriggerType::Down, Record("down"), false);
  // Passing true as the last argument must not displace the first handler: one press logs "down",
  // then "again".
  listener.AddListener(EventTriggerType::Down, Record("again"), true);
  listener.AddListener(EventTriggerType::Up, nullptr, false);
  listener.AddListener(static_cast<EventTriggerType>(40), Record("never"), false);
  // Select and Deselect have no pointer event; neither may land on another event.
  for (auto kind : {EventTriggerType::Select, EventTriggerType::Deselect}) {
    EXPECT_EQ(listener.GetUIEventByType(kind), nullptr);
    listener.AddListener(kind, Record("never"), false);
  }
  // Raised right after the Select and Deselect handlers were offered, to show that they did not
  // end up on the drop event.
  listener.OnDrop(data);
  listener.IsResponseDrag = false;
  listener.AddListener(EventTriggerType::Drag, Record("never"), false);  // no drag event while drags are off
  // Drags are switched back on before OnDrag, so an empty result proves that the handler was never
  // stored, not merely held back at the time of the call.
  listener.IsResponseDrag = true;
  listener.OnPointerDown(data);
  listener.OnDrag(data);
  EXPECT_EQ(calls, (std::vector<std::string>{"down:Widget", "again:Widget"}));

  listener.RemoveListener(EventTriggerType::Down);
  listener.RemoveListener(static_cast<EventTriggerType>(40));
  calls.clear();
  listener.OnPointerDown(data);
  EXPECT_TRUE(calls.empty());
}

TEST_F(TouchTest, DragsNeedIsResponseDragAndButtonsMustBeInteractable) {
  auto& widget = Object();
  auto& listener = widget.AddComponent<EventTriggerListener>();
  listener.IsResponseDrag = false;
  listener.AddListener("onDrag", Record("drag"));
  EXPECT_EQ(listener.onDrag(), nullptr);
  listener.IsResponseDrag = true;
  listener.OnDrag(data);
  EXPECT_TRUE(calls.empty());  // nothing was added while drags were off

  // The button joins the object after the listener, and its state is read at each call: the same
  // "down" handler is silent while interactable is false and runs once it is true, without being
  // added again.
  auto& button = widget.AddComponent<platform::Button>();
  listener.AddListener("onDown", Record("down"));
  button.interactable = false;
  EXPECT_FALSE(listener.Enable());
  listener.OnPointerDown(data);
  EXPECT_TRUE(calls.empty());
  button.interactable = true;
  listener.OnPointerDown(data);
  EXPECT_EQ(calls, std::vector<std::string>{"down:Widget"});
}

TEST_F(TouchTest, ClicksComeAtTheEndOfTheFrameAndHandlerErrorsStopThere) {
  auto& widget = Object();
  auto& listener = widget.AddComponent<EventTriggerListener>();
  listener.AddListener("onClick", Record("click"));
  listener.AddListener("onClick", [](platform::SceneObject*, platform::PointerEventData&) {
    throw std::runtime_error("handler failed");
  });
  listener.AddListener("onClick", Record("after"));
  // A frame passes before the count is taken, so an error from setup work would not be mistaken
  // for the handler's.
  StepFrame();
  const std::uint64_t errorsBefore = platform::FrameLoop::ErrorCount();
  listener.OnPointerClick(data);
  EXPECT_TRUE(calls.empty());
  StepFrame();
  // The second handler throws, so "after" is missing from the log. The exception must not escape
  // StepFrame either, or the test would end here.
  EXPECT_EQ(calls, std::vector<std::string>{"click:Widget"});
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errorsBefore + 1);  // logged and counted, not dropped

  calls.clear();
  // A click that arrives while the pointer is dragging is dropped whole. "click" is the first
  // handler in the chain, so an empty log shows that the chain never started.
  data.dragging = true;
  listener.OnPointerClick(data);
  StepFrame();
  EXPECT_TRUE(calls.empty());
}

TEST_F(TouchTest, MaskLayerSwitchesItsRaycastWithBlockClick) {
  auto& layerObject = Object("Mask");
  auto& layer = layerObject.AddComponent<UI::HRXUIMaskLayer>();
  // The test adds no raycast itself; adding the mask layer must bring one along, switched off at
  // first.
  auto* raycast = layerObject.GetComponent<UI::HRXEmpty4Raycast>();
  ASSERT_NE(raycast, nullptr);
  EXPECT_FALSE(raycast->raycastTarget);
  layer.SetBlockClick(true);
  EXPECT_TRUE(layer.BlockClick());
  EXPECT_TRUE(raycast->raycastTarget);
  layer.SetBlockClick(false);
  EXPECT_FALSE(raycast->raycastTarget);
  UI::HRXUIMaskLayer::SetGlobalBlockClick(&layer);
  EXPECT_EQ(UI::HRXUIMaskLayer::m_GlobalBlockClick(), &layer);
}

TEST_F(TouchTest, MaskLayerCoversTheScreenBehindItsSiblings) {
  struct Case {
    int width, height;
    platform::Vector2 size;
  };
  // The screen is scaled by the larger of 1920/width and 1080/height, so the result never falls
  // below 1920x1080. For 1080x2340 that is 1920/1080, giving 1920x4160; for 2560x1080 it is
  // 1080/1080, so the size stays.
  const Case cases[] = {
      {1080, 2340, {1920, 4160}}, {2560, 1080, {2560, 1080}}, {1920, 1080, {1920, 1080}}, {1280, 720, {1920, 1080}}};
  for (const Case& c : cases) {
    EXPECT_EQ(UI::HRXUIMaskLayer::FullScreenSize(c.width, c.height), c.size) << c.width << "x" << c.height;
  }
  auto& parent = Object("Screen");
  // The button is created first, so the mask starts as the second child and has to move to index 0
  // to pass.
  platform::SceneObject::CreateUi("Button", &parent.Transform());
  auto& mask = platform::SceneObject::CreateUi("Mask", &parent.Transform());
  mask.AddComponent<UI::HRXUIMaskLayer>();
  platform::Screen::SetSize(2560, 1080);
  StepFrame();
  EXPECT_EQ(mask.Transform().SiblingIndex(), 0u);
  EXPECT_EQ(static_cast<platform::UiRect&>(mask.Transform()).SizeDelta(), platform::Vector2(2560, 1080));
}

}  // namespace
}  // namespace HRX
