/*
 * Drives an element's event trigger in two ways. The first test scripts touches and steps a frame
 * after each, so the event system turns them into down, drag, up and click moments; the second
 * calls the trigger directly. In both, handlers write words to a shared log, and the order of
 * those words is what gets checked. The handlers hold the test's locals by reference, so these
 * must outlive each call.
 */
#include "platform/ui/event_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/ui_geometry.h"
#include "ui_fixture.h"

namespace {

using platform::EventTriggerType;
using platform::PointerEventData;
using platform::Vector2;

class EventTriggerTest : public hrx::test::UiTest {};

TEST_F(EventTriggerTest, EntriesHearTheirKindOfMomentOnTheElement) {
  auto& image = Box("Piece", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, platform::Color::Gray());
  auto& trigger = image.Owner().AddComponent<platform::EventTrigger>();
  std::vector<std::string> log;
  trigger.Add(EventTriggerType::kPointerDown, [&](PointerEventData&) { log.push_back("down"); });
  trigger.Add(EventTriggerType::kDrag, [&](PointerEventData& d) {
    // The pointer in the element's own space, as a piece being dragged follows it.
    const auto local = platform::ScreenPointToLocalPointInRectangle(
        static_cast<platform::UiRect&>(image.Owner().Transform()), d.position, nullptr);
    // A point that cannot be converted gives no value and is logged as -999, so a failed
    // conversion shows in the log instead of being read.
    log.push_back("drag " + std::to_string(local ? static_cast<int>(local->x) : -999));
  });
  trigger.Add(EventTriggerType::kPointerUp, [&](PointerEventData&) { log.push_back("up"); });
  // Added while a click runs: hears the next click only.
  trigger.Add(EventTriggerType::kPointerClick, [&](PointerEventData&) {
    log.push_back("click");
    // Adds to the entries while they are being walked. The first click must therefore log "click"
    // and nothing more.
    trigger.Add(EventTriggerType::kPointerClick, [&](PointerEventData&) { log.push_back("late click"); });
  });

  const Vector2 centre = platform::WorldToScreenPoint(nullptr, image.Owner().Transform().Position());
  // Down and up get a frame each, so that both are seen; released in place, they make a click,
  // which comes after the up.
  platform::TouchScript::Down(0, centre);
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));

  log.clear();
  platform::TouchScript::Down(0, centre);
  StepFrame();
  platform::TouchScript::Move(0, centre + Vector2{30, 0});
  StepFrame();
  platform::TouchScript::Move(0, centre + Vector2{60, 0});
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  // Stops the test here if too little was logged, since front and back need a log that is not
  // empty.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "down");
  EXPECT_EQ(log.back(), "up");
  // The element reaches 50 from its centre, so at 60 the pointer has left it and the drag must
  // still be heard.
  EXPECT_NE(std::find(log.begin(), log.end(), "drag 60"), log.end()) << testing::PrintToString(log);
}

// Called straight by code, not through the event system: a handler that ends the element at once ends the walk.
TEST_F(EventTriggerTest, AHandlerMayDestroyTheElementAtOnce) {
  auto& image = Box("Piece", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, platform::Color::Gray());
  auto& trigger = image.Owner().AddComponent<platform::EventTrigger>();
  platform::SceneObject* object = &image.Owner();
  // Tells whether the object still lives without keeping it alive, so it can be asked after the
  // object is gone.
  const platform::Handle<platform::SceneObject> alive(object);
  std::vector<std::string> log;
  trigger.Add(EventTriggerType::kPointerClick, [&](PointerEventData&) {
    log.push_back("first");
    // Takes the element and its trigger away while the trigger is still calling its handlers. It
    // stands last, so nothing captured is read after it, and the references to the image and
    // trigger are not used again.
    platform::SceneObject::DestroyImmediate(object);
  });
  trigger.Add(EventTriggerType::kPointerClick, [&](PointerEventData&) { log.push_back("second"); });
  PointerEventData data;
  trigger.OnPointerClick(data);
  EXPECT_FALSE(alive);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  StepFrame();
}

}  // namespace
