/*
 * Builds small scenes on the fixture's canvas, steps or draws frames and compares single pixels,
 * event logs and component values with numbers worked out by hand. The drawing tests cover
 * placement, slicing, masks, batching and canvases seen by a camera. The pointer tests script
 * touches, step a frame for each so that the event system sees it, and read the log that Recorder
 * and Hover components share with their fixture. Screen positions are pixels from the lower left
 * of a 320 x 480 picture, so its centre is 160, 240.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/mask.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_geometry.h"
#include "ui_fixture.h"

namespace hrx::test {
namespace {

using platform::Color32;
using platform::Vector2;

// The colour expected where nothing draws. The cameras in the tests that check against it are
// given a black background to match.
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

TEST_F(UiTest, QuadLandsWhereItsRectSays) {
  struct Case {
    const char* what;
    Place place;
    platform::Rect expected;  // screen pixels
  };
  // Two of them worked out: the upper right one ends 5 pixels inside the screen, so x is 320 - 5 -
  // 30 = 285 and y is 480 - 5 - 30 = 445. The stretched one spans 320 x 120, less 40 and 20, which
  // leaves 280 x 100 centred at 160, 60.
  const Case cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}}, {110, 210, 100, 60}},
      {"offset with a corner pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {20, -30}, {40, 40}, {0, 0}}, {180, 210, 40, 40}},
      {"anchored to the lower left", {{0, 0}, {0, 0}, {10, 20}, {50, 30}, {0, 0}}, {10, 20, 50, 30}},
      {"anchored to the upper right", {{1, 1}, {1, 1}, {-5, -5}, {30, 30}, {1, 1}}, {285, 445, 30, 30}},
      {"stretched with margins", {{0, 0}, {1, 0.25f}, {0, 0}, {-40, -20}}, {20, 10, 280, 100}},
  };
  for (const Case& c : cases) {
    auto& box = Box(c.what, c.place, platform::Color::Red());
    Draw();
    const platform::Rect e = c.expected;
    const int x0 = int(e.x);
    const int y0 = int(e.y);
    // The far edge is exclusive: a rect from 110 with width 100 covers pixels 110 to 209, so the
    // last one is the maximum less 1.
    const int x1 = int(e.xMax()) - 1;
    const int y1 = int(e.yMax()) - 1;
    // Inside at every corner, outside one pixel beyond each edge.
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
      EXPECT_TRUE(Near(Pixel(x, y), kRed)) << c.what << " at " << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{x0 - 1, y0}, {x1 + 1, y1}, {x0, y0 - 1}, {x1, y1 + 1}}) {
      EXPECT_TRUE(Near(Pixel(x, y), kBlack)) << c.what << " at " << x << ", " << y;
    }
    // A box left standing would paint pixels that the next case expects to be black.
    platform::SceneObject::Destroy(&box.Owner());
  }
}

TEST_F(UiTest, ChildrenFollowTheirParentsRect) {
  auto& panel = Box("Panel", {{0, 0}, {0, 0}, {40, 40}, {200, 100}, {0, 0}}, platform::Color::Blue());
  Box("Child", {{1, 1}, {1, 1}, {0, 0}, {20, 20}, {1, 1}}, platform::Color::Green(), &panel.Transform());
  Draw();
  // The panel covers x 40 to 240 and y 40 to 140. The child hangs in its upper right corner, from
  // 220, 120, so 239, 139 is its last pixel and 218, 118 is bare panel.
  EXPECT_TRUE(Near(Pixel(239, 139), kGreen));
  EXPECT_TRUE(Near(Pixel(221, 121), kGreen));
  EXPECT_TRUE(Near(Pixel(218, 118), kBlue));
  // Moving the parent moves the child with it at the next frame.
  static_cast<platform::UiRect&>(panel.Transform()).SetAnchoredPosition({60, 40});
  Draw();
  // The panel moved 20 to the right, so the child now ends at 260.
  EXPECT_TRUE(Near(Pixel(259, 139), kGreen));
}

TEST_F(UiTest, SlicedSpriteKeepsItsBordersWhileSimpleOneStretches) {
  auto& sprite = FramedSprite(32, 8, {255, 0, 0, 255}, {0, 255, 0, 255});
  // The image colour multiplies the sprite, so white leaves the red and green as painted.
  auto& sliced = Box("Sliced", {{0, 0}, {0, 0}, {10, 300}, {200, 100}, {0, 0}}, platform::Color::White());
  sliced.sprite = &sprite;
  sliced.type = platform::ImageType::kSliced;
  auto& simple = Box("Simple", {{0, 0}, {0, 0}, {10, 100}, {200, 100}, {0, 0}}, platform::Color::White());
  simple.sprite = &sprite;
  // Point sampling keeps the step between rim and middle sharp where the simple image stretches
  // it, so the pixels near it stay pure.
  sprite.GetTexture()->SetFilter(platform::FilterMode::kPoint);
  Draw();
  Keep("ui_sliced_and_simple");
  // Sliced: 8 pixels of border on every side, then the middle.
  EXPECT_TRUE(Near(Pixel(10 + 4, 300 + 50), kRed));
  EXPECT_TRUE(Near(Pixel(10 + 12, 300 + 50), kGreen));
  EXPECT_TRUE(Near(Pixel(10 + 100, 300 + 95), kRed));
  EXPECT_TRUE(Near(Pixel(10 + 100, 300 + 88), kGreen));
  EXPECT_TRUE(Near(Pixel(10 + 195, 300 + 50), kRed));
  // Simple: the border grows with the picture (200 / 32 * 8 = 50 pixels across).
  EXPECT_TRUE(Near(Pixel(10 + 40, 100 + 50), kRed));
  EXPECT_TRUE(Near(Pixel(10 + 60, 100 + 50), kGreen));
}

TEST_F(UiTest, SlicedBordersShrinkTogetherInARectSmallerThanThem) {
  auto& sprite = FramedSprite(32, 8, {255, 0, 0, 255}, {0, 255, 0, 255});
  // Two borders of 8 need 16 pixels and the rect is 10 wide, so each shrinks to 5 and they meet at
  // x 105.
  auto& tiny = Box("Tiny", {{0, 0}, {0, 0}, {100, 100}, {10, 40}, {0, 0}}, platform::Color::White());
  tiny.sprite = &sprite;
  tiny.type = platform::ImageType::kSliced;
  Draw();
  // The two borders meet in the middle: nothing of the centre shows across, and nothing draws outside.
  EXPECT_TRUE(Near(Pixel(104, 120), kRed));
  EXPECT_TRUE(Near(Pixel(111, 120), kBlack));
}

TEST_F(UiTest, MaskClipsItsChildrenAndTheirClicks) {
  // The window covers x 110 to 210 and y 190 to 290. The row inside it runs from x 10 to 310, so
  // it sticks out on both sides, and from y 220 to 260, so window shows above and below it.
  auto& window = Box("Window", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, platform::Color::Blue());
  window.Owner().AddComponent<platform::Mask>();
  auto& row =
      Box("Row", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 40}}, platform::Color::Green(), &window.Transform());
  int clicks = 0;
  auto& button = row.Owner().AddComponent<platform::Button>();
  button.onClick.Add([&] { ++clicks; });
  Draw();
  Keep("ui_mask");
  EXPECT_TRUE(Near(Pixel(160, 240), kGreen));
  EXPECT_TRUE(Near(Pixel(160, 280), kBlue));
  EXPECT_TRUE(Near(Pixel(100, 240), kBlack));  // the row's own rect, outside the mask
  EXPECT_TRUE(Near(Pixel(250, 240), kBlack));

  // Without the mask graphic the children still clip.
  window.Owner().GetComponent<platform::Mask>()->showMaskGraphic = false;
  Draw();
  EXPECT_TRUE(Near(Pixel(160, 280), kBlack));
  EXPECT_TRUE(Near(Pixel(160, 240), kGreen));
  EXPECT_TRUE(Near(Pixel(100, 240), kBlack));

  // The first tap meets the row's rect outside the window and must not count. The second lies
  // inside both and is the one click.
  for (Vector2 at : {Vector2(100, 240), Vector2(160, 240)}) {
    platform::TouchScript::Down(0, at);
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
  }
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, NestedMasksClipToBoth) {
  auto& outer = Box("Outer", {{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}}, platform::Color::Blue());
  outer.Owner().AddComponent<platform::Mask>();
  auto& inner =
      Box("Inner", {{0, 0}, {0, 0}, {100, 100}, {200, 200}, {0, 0}}, platform::Color::Red(), &outer.Transform());
  inner.Owner().AddComponent<platform::Mask>();
  // Stretched over the inner mask and 400 larger, the leaf covers -100 to 500 on both axes, so
  // what is missing from the picture was cut by the masks and not by the leaf's own edge.
  Box("Leaf", {{0, 0}, {1, 1}, {0, 0}, {400, 400}}, platform::Color::Green(), &inner.Transform());
  Draw();
  EXPECT_TRUE(Near(Pixel(150, 150), kGreen));  // inside both
  // The inner mask's own image is clipped by the outer one too; otherwise its red would show here.
  EXPECT_TRUE(Near(Pixel(250, 150), kBlack));  // inside the inner only
  EXPECT_TRUE(Near(Pixel(50, 50), kBlue));     // inside the outer only
  // A sibling drawn after the masks is not clipped by them.
  Box("After", {{0, 0}, {0, 0}, {250, 250}, {20, 20}, {0, 0}}, platform::Color::Red());
  Draw();
  EXPECT_TRUE(Near(Pixel(260, 260), kRed));
}

// Writes each event it receives into a shared log as the object's name and the event, so one list
// shows both who was reached and in what order. Enter and exit are left to Hover, which keeps them
// out of these logs.
class Recorder : public platform::Behaviour,
                 public platform::PointerDownHandler,
                 public platform::PointerUpHandler,
                 public platform::PointerClickHandler,
                 public platform::BeginDragHandler,
                 public platform::DragHandler,
                 public platform::EndDragHandler,
                 public platform::DropHandler,
                 public platform::ScrollHandler,
                 public platform::SelectHandler,
                 public platform::DeselectHandler {
  HRX_OBJECT(Recorder, platform::Behaviour, "hrx::test::Recorder")

 public:
  // Must be set before the first event arrives, since Note writes through it without a check. It
  // points at the fixture's list and does not own it.
  std::vector<std::string>* log = nullptr;

 private:
  void Note(const std::string& what) { log->push_back(Owner().Name() + " " + what); }
  void OnPointerDown(platform::PointerEventData&) override { Note("down"); }
  void OnPointerUp(platform::PointerEventData&) override { Note("up"); }
  void OnPointerClick(platform::PointerEventData& d) override { Note("click " + std::to_string(d.clickCount)); }
  void OnBeginDrag(platform::PointerEventData&) override { Note("begin-drag"); }
  // The movement since the last event, cut to whole pixels, so a test can see how far each step
  // went.
  void OnDrag(platform::PointerEventData& d) override { Note("drag " + std::to_string(int(d.delta.x))); }
  void OnEndDrag(platform::PointerEventData&) override { Note("end-drag"); }
  void OnDrop(platform::PointerEventData&) override { Note("drop"); }
  void OnScroll(platform::PointerEventData& d) override { Note("scroll " + std::to_string(int(d.scrollDelta.y))); }
  void OnSelect(platform::BaseEventData&) override { Note("select"); }
  void OnDeselect(platform::BaseEventData&) override { Note("deselect"); }
};

class PointerTest : public UiTest {
 protected:
  // The gray image is what the pointer meets, and the Recorder on the same object then gets the
  // event.
  Recorder& Target(const char* name, const Place& place, platform::Transform* parent = nullptr) {
    auto& image = Box(name, place, platform::Color::Gray(), parent);
    auto& r = image.Owner().AddComponent<Recorder>();
    r.log = &log;
    return r;
  }
  // Two frames, one for the press and one for the release; two calls in a row are close enough
  // together to count as a double click.
  void Tap(Vector2 at) {
    platform::TouchScript::Down(0, at);
    StepFrame();
    platform::TouchScript::Up(0);
    StepFrame();
  }
  std::vector<std::string> log;
};

TEST_F(PointerTest, ClickReachesTheTopmostRaycastTargetOnly) {
  Target("Back", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  // Made later under the same parent, so it lies on top of Back where they overlap.
  Target("Front", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  Tap({160, 240});
  // Selection happens with the press and the click follows the release.
  EXPECT_EQ(log, (std::vector<std::string>{"Front down", "Front select", "Front up", "Front click 1"}));
  log.clear();
  // Front ends at y 290 and Back at 340, so 320 meets Back alone. The press moves the selection:
  // the old object is deselected before the new one is selected.
  Tap({160, 320});  // outside the front one
  EXPECT_EQ(log, (std::vector<std::string>{"Back down", "Front deselect", "Back select", "Back up", "Back click 1"}));
}

TEST_F(PointerTest, WhatDoesNotBlockLetsThePointerThrough) {
  Target("Back", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  // The cover has no Recorder, so a tap that stops at it leaves the log empty.
  auto& cover = Box("Cover", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, {1, 1, 1, 0.5f});
  struct Case {
    const char* what;
    bool raycastTarget;
    bool groupBlocks;
    // Null stands for nobody: the cover takes the tap.
    const char* receiver;
  };
  const Case cases[] = {{"a target on top", true, true, nullptr},
                        {"not a raycast target", false, true, "Back"},
                        {"under a group that does not block", true, false, "Back"}};
  auto& group = cover.Owner().AddComponent<platform::CanvasGroup>();
  for (const Case& c : cases) {
    cover.raycastTarget = c.raycastTarget;
    group.blocksRaycasts = c.groupBlocks;
    log.clear();
    Tap({160, 240});
    if (c.receiver) {
      EXPECT_EQ(log.back(), std::string(c.receiver) + " click 1") << c.what;
    } else {
      EXPECT_TRUE(log.empty()) << c.what;
    }
    // Lets the time for a double click run out. Otherwise the next tap could arrive as "click 2"
    // and fail the comparison with "click 1".
    StepFrames(20);
  }
}

TEST_F(PointerTest, LaterCanvasAndHigherSortingOrderAreOnTop) {
  Target("Low", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
  auto& other = platform::CreateCanvas("Other");
  // Both canvases have the same sorting order at first, so the one created later wins the shared
  // area.
  auto& high = Target("High", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, &other.Transform());
  Tap({160, 240});
  EXPECT_EQ(log.back(), "High click 1");
  // Going below the first canvas's order outweighs being created later.
  other.sortingOrder = -1;
  log.clear();
  StepFrames(20);
  Tap({160, 240});
  EXPECT_EQ(log.back(), "Low click 1");
  // High lost the tap to the order alone: it is still active and could have received it.
  EXPECT_TRUE(high.IsActiveAndEnabled());
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndEndsWithADrop) {
  Target("Source", {{0, 0}, {0, 0}, {50, 50}, {60, 60}});
  Target("Goal", {{0, 0}, {0, 0}, {250, 50}, {60, 60}});
  platform::TouchScript::Down(0, {50, 50});
  StepFrame();
  platform::TouchScript::Move(0, {55, 50});  // below the threshold
  StepFrame();
  // The drag begins here. Its first step is 150 - 55 = 95, counted from the last position and not
  // from the press at 50, and begin-drag and that drag fall in the same frame.
  platform::TouchScript::Move(0, {150, 50});
  StepFrame();
  platform::TouchScript::Move(0, {250, 50});
  StepFrame();
  // The source hears its up, then the goal under the finger gets the drop, and the source's
  // end-drag closes the sequence. No click follows a press that turned into a drag.
  platform::TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Source down", "Source select", "Source begin-drag", "Source drag 95",
                                           "Source drag 100", "Source up", "Goal drop", "Source end-drag"}));
}

// Logs enter and exit alone, so the expected lists below hold nothing about presses or drags.
class Hover : public platform::Behaviour, public platform::PointerEnterHandler, public platform::PointerExitHandler {
  HRX_OBJECT(Hover, platform::Behaviour, "hrx::test::Hover")

 public:
  std::vector<std::string>* log = nullptr;

 private:
  void OnPointerEnter(platform::PointerEventData&) override { log->push_back(Owner().Name() + " enter"); }
  void OnPointerExit(platform::PointerEventData&) override { log->push_back(Owner().Name() + " exit"); }
};

TEST_F(PointerTest, EnterAndExitAsTheFingerCrossesGraphics) {
  auto& left = Box("Left", {{0, 0}, {0, 0}, {50, 50}, {60, 60}}, platform::Color::Gray());
  auto& right = Box("Right", {{0, 0}, {0, 0}, {250, 50}, {60, 60}}, platform::Color::Gray());
  // A graphic without handlers of its own: the pointer is still over its parent's handler.
  Box("Inner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}}, platform::Color::White(), &right.Transform());
  left.Owner().AddComponent<Hover>().log = &log;
  right.Owner().AddComponent<Hover>().log = &log;
  // Clears the log, moves the finger, steps one frame and compares, so an empty list means that
  // the move caused no enter or exit at all.
  const auto step = [&](const char* what, Vector2 at, std::vector<std::string> expected) {
    log.clear();
    platform::TouchScript::Move(0, at);
    StepFrame();
    EXPECT_EQ(log, expected) << what;
  };
  platform::TouchScript::Down(0, {50, 50});
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Left enter"}));
  step("within the same graphic", {55, 50}, {});
  // The exit is delivered before the enter, both in one frame. The point 250, 50 lies on Inner,
  // which covers 240 to 260, so Right is entered by way of its child.
  step("onto another graphic", {250, 50}, {"Left exit", "Right enter"});
  step("onto a child that has no handler", {252, 52}, {});
  step("off every graphic", {150, 200}, {"Right exit"});
  step("back onto one", {50, 50}, {"Left enter"});
  log.clear();
  // A lifted finger is no longer over anything, so the release brings an exit without any
  // movement.
  platform::TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Left exit"}));
}

TEST_F(PointerTest, QuickClicksCountUpAndScrollGoesToTheObjectUnderTheMouse) {
  Target("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  Tap({160, 240});
  // Follows at once, without idle frames, so the count goes up to 2.
  Tap({160, 240});
  EXPECT_EQ(log.back(), "Button click 2");
  log.clear();
  platform::TouchScript::Scroll({0, -2}, {160, 240});
  StepFrame();
  // This point lies outside the button, which covers 110 to 210 across, so the scroll reaches
  // nobody and the log keeps the one entry.
  platform::TouchScript::Scroll({0, 3}, {10, 10});
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Button scroll -2"}));
}

TEST_F(PointerTest, PointerOverUiFollowsTheTouch) {
  Box("Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}}, platform::Color::Gray());
  platform::TouchScript::Down(2, {50, 50});
  StepFrame();
  EXPECT_TRUE(platform::EventSystem::IsPointerOverUI(2));
  platform::TouchScript::Move(2, {200, 200});
  StepFrame();
  EXPECT_FALSE(platform::EventSystem::IsPointerOverUI(2));
  // No finger with this id was put down, and the answer is simply false.
  EXPECT_FALSE(platform::EventSystem::IsPointerOverUI(5));
  // A scroll of zero just places the mouse. The question without an id is then answered for the
  // mouse at 20, 20, although touch 2 is off the panel and no frame was stepped.
  platform::TouchScript::Scroll({0, 0}, {20, 20});
  EXPECT_TRUE(platform::EventSystem::IsPointerOverUI());
}

TEST_F(PointerTest, ButtonClicksOnlyWhileInteractableAndShowsItsTint) {
  auto& image = Box("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, platform::Color::White());
  auto& button = image.Owner().AddComponent<platform::Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  platform::TouchScript::Down(0, {160, 240});
  StepFrame();
  StepFrame();
  Draw();
  // The finger is still down, so the white image shows the pressed tint: 199 of 255 is about 0.78.
  EXPECT_TRUE(Near(Pixel(160, 240), {199, 199, 199, 255}));
  platform::TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(clicks, 1);
  button.interactable = false;
  // Gives the button time to settle and ends the run of quick clicks before the next tap.
  StepFrames(20);
  Tap({160, 240});
  EXPECT_EQ(clicks, 1);
  button.interactable = true;
  // The button's own flag is on again, so the group on its object is what keeps the click away
  // now.
  image.Owner().AddComponent<platform::CanvasGroup>().interactable = false;
  StepFrames(20);
  Tap({160, 240});
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ErrorInAHandlerIsCountedAndTheOthersGoOn) {
  auto& image = Box("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, platform::Color::White());
  auto& button = image.Owner().AddComponent<platform::Button>();
  // The error must not leave the event system: it is counted, and the rest of the frame goes on.
  button.onClick.Add([] { throw platform::Error("broken handler"); });
  auto& r = image.Owner().AddComponent<Recorder>();
  r.log = &log;
  // The count is read first and compared as a difference, so errors from earlier do not matter.
  const auto errors = platform::FrameLoop::ErrorCount();
  Tap({160, 240});
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), errors + 1);
  // The Recorder sits on the same object behind the button and still gets the click after the
  // handler threw.
  EXPECT_EQ(log.back(), "Button click 1");
}

TEST_F(UiTest, ImagesOfOneAtlasDrawInOneCall) {
  std::vector<platform::Texture*> pictures;
  std::vector<platform::SpriteAtlas::Entry> entries;
  for (int i = 0; i < 4; ++i) {
    auto& t = platform::Texture::Create(8, 8);
    // The red part, 0, 60, 120 or 180, tells the four pictures apart in the drawn frame.
    std::vector<Color32> fill(64, Color32{std::uint8_t(60 * i), 100, 200, 255});
    t.SetPixels(fill);
    entries.push_back({"s" + std::to_string(i), &t});
  }
  auto& atlas = platform::SpriteAtlas::Pack("atlas", entries);
  for (int i = 0; i < 40; ++i) {
    auto& image =
        Box("Cell", {{0, 0}, {0, 0}, {float(8 * i), float(4 * i)}, {16, 16}, {0, 0}}, platform::Color::White());
    // Neighbouring images use different sprites, but all four lie in one atlas texture, so the 40
    // quads need no texture change and fit one draw call.
    image.sprite = atlas.GetSprite("s" + std::to_string(i % 4));
  }
  Draw();
  EXPECT_EQ(platform::RenderPipeline::DrawCalls(), 1);
  // Image 3 starts at 24, 12 and image 4 covers it from x 32, so 28, 16 still shows image 3, whose
  // sprite has 60 * 3 = 180 red.
  EXPECT_TRUE(Near(Pixel(8 * 3 + 4, 4 * 3 + 4), {180, 100, 200, 255}));
}

TEST_F(PointerTest, CameraCanvasMatchesTheOverlayPlacement) {
  auto& eye = platform::SceneObject::Create("Camera");
  // The odd position and turn show that the canvas follows its camera: the target must still land
  // on the same pixels as in an overlay.
  eye.Transform().SetPosition({3, 2, -20});
  eye.Transform().SetLocalEulerAngles({0, 15, 0});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.backgroundColor = platform::Color::Black();
  GetCanvas().renderMode = platform::RenderMode::kScreenSpaceCamera;
  GetCanvas().worldCamera = &camera;
  GetCanvas().planeDistance = 10;
  auto& r = Target("Target", {{0, 0}, {0, 0}, {40, 60}, {50, 30}, {0, 0}});
  (void)r;
  Draw();
  // The target covers x 40 to 90 and y 60 to 90, so two pixels just inside opposite corners are
  // gray and 92, 92 is background.
  EXPECT_TRUE(Near(Pixel(42, 62), {127, 127, 127, 255}));
  EXPECT_TRUE(Near(Pixel(88, 88), {127, 127, 127, 255}));
  EXPECT_TRUE(Near(Pixel(92, 92), kBlack));
  // The touch finds the target as well, so pointing goes through the same camera as drawing.
  platform::TouchScript::Down(0, {60, 70});
  StepFrame();
  EXPECT_TRUE(platform::EventSystem::IsPointerOverUI(0));
}

}  // namespace
}  // namespace hrx::test

namespace hrx::test {
namespace {

TEST_F(PointerTest, SliderFillFollowsTheValueAndThePointerSetsIt) {
  auto& back = Box("Slider", {{0, 0}, {0, 0}, {60, 100}, {200, 20}, {0, 0}}, platform::Color::Gray());
  // The fill has no width of its own; what shows of it comes from the slider, which sizes it by
  // the value.
  auto& fill = Box("Fill", {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}}, platform::Color::Green(), &back.Transform());
  auto& slider = back.Owner().AddComponent<platform::Slider>();
  slider.maxValue = 100;
  slider.wholeNumbers = true;
  slider.fillRect = static_cast<platform::UiRect*>(&fill.Transform());
  std::vector<float> changes;
  slider.onValueChanged.Add([&](float v) { changes.push_back(v); });

  // Whole numbers round to the nearest, not down: 37.9 gives 38.
  slider.SetValue(37.9f);
  EXPECT_EQ(slider.Value(), 38);
  slider.SetValue(38);
  slider.SetValue(250);
  EXPECT_EQ(slider.Value(), 100);
  slider.SetValueWithoutNotify(25);
  // Setting 38 again changes nothing and 25 was set silently, so just two changes are reported,
  // the second already held to the maximum of 100.
  EXPECT_EQ(changes, (std::vector<float>{38, 100}));
  Draw();
  // At 25 of 100 the fill covers 50 of the 200 pixels, so 45 is green and 55 shows the gray behind
  // it.
  EXPECT_TRUE(Near(Pixel(60 + 45, 110), kGreen));
  EXPECT_TRUE(Near(Pixel(60 + 55, 110), {127, 127, 127, 255}));

  // A press at three quarters of the way, then a drag to the far left.
  platform::TouchScript::Down(0, {60 + 150, 110});
  StepFrame();
  EXPECT_EQ(slider.Value(), 75);
  // The finger leaves the slider, which starts at x 60. The drag goes on and the value stops at
  // the minimum.
  platform::TouchScript::Move(0, {20, 110});
  StepFrame();
  EXPECT_EQ(slider.Value(), 0);

  // Starts away from 0, so the result below must come from the value that is not a number.
  slider.SetValue(50);
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(slider.Value(), 0);  // not a number: the start of the range
}

TEST_F(UiTest, WorldCanvasDrawsInTheSceneOfEachCameraThatSeesIt) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 0, -10});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.backgroundColor = platform::Color::Black();
  auto& world = platform::CreateCanvas("World", platform::RenderMode::kWorldSpace);
  static_cast<platform::UiRect&>(world.Transform()).SetSizeDelta({200, 200});
  world.Transform().SetLocalScale({0.01f, 0.01f, 0.01f});  // 2 by 2 world units at the origin
  Box("Sign", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, platform::Color::Red(), &world.Transform());
  Draw();
  // The camera looks along z at the origin, so the sign stands in the middle of the picture. It is
  // too small to reach the corner pixel checked next.
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kRed));
  EXPECT_TRUE(Near(Pixel(5, 5), kBlack));
  // Clearing bit 0 hides layer 0 from this camera, and the world canvas goes with it.
  camera.cullingMask = ~1u;  // the canvas is on layer 0
  Draw();
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kBlack));
}

TEST_F(PointerTest, ScreenPointsMeetRectsThroughTheirCanvasCamera) {
  auto& overlay =
      static_cast<platform::UiRect&>(Element("Overlay", {{0, 0}, {0, 0}, {50, 50}, {100, 40}, {0, 0}}).Transform());
  // No frame is stepped here, so the rect has to be worked out from its anchors before it is asked
  // about.
  overlay.ApplyAnchors();
  // An overlay needs no camera. The rect begins at 50, 50 and its pivot is that corner, so 60, 70
  // becomes 10, 20.
  auto local = platform::ScreenPointToLocalPointInRectangle(overlay, {60, 70}, nullptr);
  ASSERT_TRUE(local);
  EXPECT_TRUE(platform::ApproximatelyEqual(*local, platform::Vector2(10, 20)));
  // The rect ends at 150, 90: one pixel inside counts as contained, and one pixel past the right
  // edge does not.
  EXPECT_TRUE(platform::RectangleContainsScreenPoint(overlay, {149, 89}, nullptr));
  EXPECT_FALSE(platform::RectangleContainsScreenPoint(overlay, {151, 89}, nullptr));

  auto& eye = platform::SceneObject::Create("Camera");
  eye.Transform().SetPosition({0, 5, -10});
  eye.Transform().SetLocalEulerAngles({20, 0, 0});
  auto& camera = eye.AddComponent<platform::Camera>();
  auto& world = platform::CreateCanvas("World", platform::RenderMode::kWorldSpace);
  world.Transform().SetPosition({1, 2, 3});
  world.Transform().SetLocalEulerAngles({0, 30, 0});
  world.Transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  auto& rect = static_cast<platform::UiRect&>(world.Transform());
  // A round trip: a local point goes to the world, then to the screen, and must come back to the
  // same local point. Camera and canvas are both turned, so a mere offset or scale would not pass.
  const platform::Vector3 at = rect.TransformPoint({12, -7, 0});
  const platform::Vector2 screen = platform::WorldToScreenPoint(&camera, at);
  local = platform::ScreenPointToLocalPointInRectangle(rect, screen, &camera);
  ASSERT_TRUE(local);
  // The tolerance is in canvas units, which are a hundredth of a world unit here.
  EXPECT_NEAR(local->x, 12, 0.05f);
  EXPECT_NEAR(local->y, -7, 0.05f);
}

}  // namespace
}  // namespace hrx::test
