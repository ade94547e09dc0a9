// Contact listeners and the Lua stay relay against real bodies on the stepped clock, the Lua container, and the
// pointer-over-UI test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "minigames/base/contact_listeners.h"
#include "minigames/base/lua_relays.h"
#include "platform/input/input.h"
#include "platform/lua/lua_state.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace mq::MiniGameBase {
namespace {

using platform::SceneObject;
using platform::Vector3;

class ContactRelaysTest : public hrx::test::ClientTest {
 protected:
  // A box resting on a wide ground box in 3D; the ground is the returned object.
  SceneObject& RestingPair3D(bool trigger) {
    auto& ground = SceneObject::Create("ground");
    ground.Transform().SetPosition({0, -0.5f, 0});
    auto& box = ground.AddComponent<platform::BoxCollider>();
    box.size = {20, 1, 20};
    box.isTrigger = trigger;
    auto& body = SceneObject::Create("body");
    // The ground's top is at y = 0. A trigger body starts at the same height and overlaps it; a
    // solid one starts with its underside at 0.1 and drops onto it.
    body.Transform().SetPosition({0, trigger ? 0.0f : 0.6f, 0});
    body.AddComponent<platform::BoxCollider>();
    auto& rb = body.AddComponent<platform::Rigidbody>();
    // Nothing holds a body up inside a trigger, so with gravity it would fall out and the stays
    // would end.
    rb.useGravity = !trigger;
    return ground;
  }
  SceneObject& RestingPair2D() {
    auto& ground = SceneObject::Create("ground2d");
    // Scaling the default collider puts the ground's top at y = 0.5. The body's underside starts
    // at 0.6, which leaves a short fall before the contact.
    ground.Transform().SetLocalScale({20, 1, 1});
    ground.AddComponent<platform::BoxCollider2D>();
    auto& body = SceneObject::Create("body2d");
    body.Transform().SetPosition({0, 1.1f, 0});
    body.AddComponent<platform::BoxCollider2D>();
    body.AddComponent<platform::Rigidbody2D>();
    return ground;
  }
};

TEST_F(ContactRelaysTest, AStayListenerHearsEveryStepAndTheCombinedOneOneFrameInSix) {
  auto& ground = RestingPair3D(true);
  int single = 0;
  int combined = 0;
  // Get adds the component on first use and returns that same one afterwards, as the next two
  // checks show; a second copy would count every step twice.
  TriggerStayListener::Get(ground).Register([&](platform::Component&) { ++single; });
  EXPECT_EQ(&TriggerStayListener::Get(ground), ground.GetComponent<TriggerStayListener>());
  EXPECT_EQ(ground.GetComponents<TriggerStayListener>().size(), 1u);
  auto& listener = CollisionTriggerListener::Get(ground);
  listener.RegisterTriggerStay([&](platform::Component&) { ++combined; });
  StepFrame();  // the contact begins
  // Clearing both counts after the contact has begun makes the totals exact: 60 steps give 60
  // single calls and 60 / 6 = 10 filtered ones, wherever in its cycle the countdown stands.
  single = combined = 0;
  StepFrames(60);  // one fixed step a frame
  EXPECT_EQ(single, 60);
  EXPECT_EQ(combined, 10);
}

TEST_F(ContactRelaysTest, EnterAndExitPassWhateverTheCountdownAndStaysStopOnceUnregistered) {
  auto& ground = RestingPair3D(false);
  std::vector<std::string> heard;
  auto& listener = CollisionTriggerListener::Get(ground);
  listener.RegisterCollisionEnter([&](const platform::Collision& c) { heard.push_back("enter:" + c.collider->Owner().Name()); });
  listener.RegisterCollisionExit([&](const platform::Collision&) { heard.push_back("exit"); });
  // Kept in a variable because UnRegisterCollisionStay has to be given the same action that was
  // registered.
  const CollisionTriggerListener::CollisionAction stay([&](const platform::Collision&) { heard.push_back("stay"); });
  listener.RegisterCollisionStay(stay);
  StepFrames(30);
  EXPECT_EQ(heard.front(), "enter:body");
  // Thirty frames hold at most five filtered stays, and the fall before landing uses up some of
  // them, hence the lower bound of 4.
  EXPECT_GE(std::count(heard.begin(), heard.end(), "stay"), 4);
  listener.UnRegisterCollisionStay(stay);
  EXPECT_EQ(listener.collisionStayEventCount, 0);
  heard.clear();
  StepFrames(30);
  // The body is still resting here, so silence shows that the stay action is gone and that no
  // stray enter or exit was raised.
  EXPECT_TRUE(heard.empty());
  SceneObject::Find("body")->Transform().SetPosition({0, 20, 0});
  // A single frame must be enough for the exit. If exits went through the one-in-six filter, this
  // would pass only by luck.
  StepFrame();
  EXPECT_EQ(heard, std::vector<std::string>{"exit"});
}

TEST_F(ContactRelaysTest, SingleListenersRunTheirActionsInOrderAndMakeNoEventUntilRegistered) {
  auto& ground = RestingPair2D();
  auto& enter = CollisionEnter2DListener::Get(ground);
  auto& exit = CollisionExit2DListener::Get(ground);
  StepFrames(5);
  // Both components are on the ground by now, yet the event is made only by Register, so a
  // listener without actions has none.
  EXPECT_FALSE(enter.HasEvent());
  EXPECT_FALSE(exit.HasEvent());

  // Lifted away and dropped again: the two actions run in order, then only the second.
  std::vector<int> order;
  const CollisionEnter2DListener::Action first([&](const platform::Collision&) { order.push_back(1); });
  enter.Register(first);
  enter.Register([&](const platform::Collision&) { order.push_back(2); });
  auto& body = SceneObject::Find("body2d")->Transform();
  // Lifting the body breaks the contact, and the fall makes a new one. Each drop is expected to
  // give exactly one enter, so the list grows by one round of actions.
  body.SetPosition({0, 1.6f, 0});
  StepFrames(40);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  enter.UnRegister(first);
  body.SetPosition({0, 1.6f, 0});
  StepFrames(40);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

  // 2D stays through the combined listener go through the filter too.
  int stays = 0;
  CollisionTriggerListener::Get(ground).RegisterCollisionStay2D([&](const platform::Collision&) { ++stays; });
  // The body already rests after the last 40 frames, so no warm-up step is needed before counting
  // 60 / 6 = 10.
  StepFrames(60);
  EXPECT_EQ(stays, 10);
}

TEST_F(ContactRelaysTest, TheStayRelayCallsTheBoundTablesFunctionOnceFoundAndNothingWithoutATable) {
  platform::LuaState lua;
  lua.DoString(R"(
    relay = { stays = 0, collisions = 0 }
    function relay.OnTriggerStay(self, other) self.stays = self.stays + 1; self.other = other end
  )");
  auto& ground = RestingPair3D(true);
  auto& stay = ground.AddComponent<PhysicsTriggerStay>();
  stay.isOnTriggerStay = true;
  StepFrames(5);  // gate set, no table: nothing
  stay.BindLuaTable(lua.Global().Get("relay"));
  // Ten steps give ten calls: this relay has no one-in-six filter, unlike the combined listener.
  StepFrames(10);
  const platform::LuaTable relay = lua.Global().GetTable("relay");
  EXPECT_EQ(relay.Get("stays").As<std::int64_t>(), 10);
  // Lua receives the other collider as its object id, and it is the collider's id, not that of the
  // object that carries it.
  EXPECT_EQ(relay.Get("other").As<platform::ObjectId>(), SceneObject::Find("body")->GetComponent<platform::BoxCollider>()->Id());
  // Without the gate nothing runs, and a table without the function is looked up again each step.
  stay.isOnTriggerStay = false;
  StepFrames(5);
  EXPECT_EQ(relay.Get("stays").As<std::int64_t>(), 10);
  // Binding a value that is no table clears the earlier binding instead of keeping it.
  stay.BindLuaTable(platform::Value(3));
  EXPECT_FALSE(stay.curLuaTable);
}

TEST_F(ContactRelaysTest, TheLuaContainerDrivesItsTableAndSurvivesABrokenOne) {
  platform::LuaState lua;
  lua.DoString(R"(
    log = {}
    obj = {}
    for _, name in ipairs({"OnEnable", "Update", "FixedUpdate", "LateUpdate", "OnDisable"}) do
      obj[name] = function(self) table.insert(log, name) end
    end
    function obj.OnDestroy(self) error("broken on destroy") end
    partial = {}
  )");
  auto& object = SceneObject::Create("lua");
  auto& container = object.AddComponent<LuaContainer>();
  container.BindLuaGameObject(std::make_shared<LuaTableGameObject>(lua.Global().GetTable("obj")));
  // The first frame runs no fixed step, which is why the expected list has a single FixedUpdate,
  // ahead of the second frame's Update.
  StepFrames(2);
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& v : lua.Global().GetTable("log").ToList()) out.push_back(v.As<std::string>());
    return out;
  };
  // Bound after it was enabled: no OnEnable, then each frame's moments in the frame's order.
  EXPECT_EQ(names(), (std::vector<std::string>{"Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));

  // Disabling kills the transform's tweens, bound or not.
  auto tween = platform::Tweens::MoveX(object.Transform(), 5, 1);
  container.SetEnabled(false);
  EXPECT_FALSE(tween.IsActive());
  container.SetEnabled(true);
  EXPECT_EQ(names().back(), "OnEnable");
  hrx::test::LogCapture capture;
  SceneObject::Destroy(&object);
  // Destroy takes effect during the frame, so OnDestroy and its error come only with this step.
  StepFrame();
  // The container catches the destroy error itself and logs a warning, so the frame loop counts
  // none. A missing Update, tested below, is let through to the frame loop and logged as an
  // exception.
  EXPECT_EQ(capture.Count("broken on destroy", platform::LogType::kWarning), 1);
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), 0u);

  // A table that lacks a moment raises "no such function" when it comes; the frame loop reports it.
  auto& other = SceneObject::Create("partial");
  other.AddComponent<LuaContainer>().BindLuaGameObject(
      std::make_shared<LuaTableGameObject>(lua.Global().GetTable("partial")));
  hrx::test::LogCapture errors;
  StepFrame();
  EXPECT_GE(errors.Count("no such function Update", platform::LogType::kException), 1);

  auto& bare = SceneObject::Create("bare").AddComponent<LuaContainer>();
  auto bareTween = platform::Tweens::MoveY(bare.Transform(), 1, 1);
  bare.SetEnabled(false);
  EXPECT_FALSE(bareTween.IsActive());
}

// A bound object whose disable and destroy throw something that is no standard exception.
struct ThrowsAnything : ILuaGameObject {
  void OnEnable() override {}
  // A thrown int slips past a handler for std::exception; only a catch-all in the container stops
  // it.
  void OnDisable() override { throw 7; }
  void Update() override {}
  void FixedUpdate() override {}
  void LateUpdate() override {}
  void OnDestroy() override { throw 8; }
};

TEST_F(ContactRelaysTest, TheLuaContainerDropsAnyErrorOfDisableAndDestroy) {
  auto& object = SceneObject::Create("throws");
  auto& container = object.AddComponent<LuaContainer>();
  auto bound = std::make_shared<ThrowsAnything>();
  const std::weak_ptr<ThrowsAnything> watch = bound;
  // Moving the pointer leaves the container with the only strong reference, so the weak one
  // expires exactly when the binding is dropped.
  container.BindLuaGameObject(std::move(bound));
  EXPECT_NO_THROW(container.SetEnabled(false));
  container.SetEnabled(true);
  SceneObject::Destroy(&object);
  StepFrame();
  EXPECT_TRUE(watch.expired());  // the binding was cleared
  EXPECT_EQ(platform::FrameLoop::ErrorCount(), 0u);
}

TEST_F(ContactRelaysTest, PointerOverUiByPositionCanvasAndTouchPhase) {
  auto& canvasObject = SceneObject::CreateUi("Canvas");
  auto& canvas = canvasObject.AddComponent<platform::Canvas>();
  auto& button = SceneObject::CreateUi("Button", &canvasObject.Transform());
  auto& rect = static_cast<platform::UiRect&>(button.Transform());
  // Anchors and pivot at zero place the rectangle at the canvas origin, covering 0 to 100 on both
  // axes: (50, 50) is inside and (300, 300) is not.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetPivot({0, 0});
  rect.SetSizeDelta({100, 100});
  button.AddComponent<platform::Image>();
  auto& otherCanvas = SceneObject::CreateUi("Other").AddComponent<platform::Canvas>();
  StepFrame();
  PointIsOverUI& ui = PointIsOverUI::Instance();
  EXPECT_TRUE(ui.IsPointerOverUIObject(platform::Vector2{50, 50}));
  EXPECT_FALSE(ui.IsPointerOverUIObject(platform::Vector2{300, 300}));
  EXPECT_TRUE(ui.IsPointerOverUIObject(canvas, {50, 50}));
  // The same point misses here because this canvas holds no image, so the test is limited to the
  // canvas it is given.
  EXPECT_FALSE(ui.IsPointerOverUIObject(otherCanvas, {50, 50}));

  hrx::test::LogCapture log;
  platform::TouchScript::Down(0, {50, 50});
  StepFrame();
  EXPECT_TRUE(ui.IsOverUI());
  EXPECT_EQ(log.Count("True", platform::LogType::kError), 1);
  platform::TouchScript::Move(0, {300, 300});  // moving: the default pointer's test, no log
  StepFrame();
  ui.IsOverUI();
  // Adding both words together shows that the moving touch logged neither result; the 1 is the
  // line from the touch that had just gone down.
  EXPECT_EQ(log.Count("True", platform::LogType::kError) + log.Count("False", platform::LogType::kError), 1);
}

}  // namespace
}  // namespace mq::MiniGameBase
