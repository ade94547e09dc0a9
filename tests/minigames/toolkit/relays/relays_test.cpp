// The toolkit's relays against real bodies and pointers, the state-machine descriptions, and straight-ahead
// movement with its escape from a wall, on the stepped clock.
#include <gtest/gtest.h>

#include "minigames/toolkit/relays/single_move.h"
#include "minigames/toolkit/relays/zel_fsm.h"
#include "minigames/toolkit/relays/zel_func.h"
#include "platform/input/input.h"
#include "platform/physics/physics_2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/client_test.h"

namespace {

using namespace RaruzaDevi::Zevo::ZelG::BehaviourFunc;
using RaruzaDevi::ModeControlCommon::FixCollisionMoveStuck;
using RaruzaDevi::ModeControlCommon::SingleMove;
using RaruzaDevi::Zevo::ZelG::Fsm::ZelFsmSo;
using RaruzaDevi::Zevo::ZelG::Fsm::ZelFsmState;
using platform::SceneObject;

// Objects are built in code and moved by stepped frames of 0.02 s (35 frames are 0.7 s), so the
// distances and times in the tests can be worked out by hand.
class RelaysTest : public hrx::test::ClientTest {
 protected:
  SceneObject& Ground() {
    auto& ground = SceneObject::Create("ground");
    // The slab is 1 high and centred at -0.5, which puts its top at y = 0. A box from Box()
    // therefore rests with its centre at y = 0.5.
    ground.Transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<platform::BoxCollider>().size = {40, 1, 40};
    return ground;
  }
  platform::Rigidbody& Box(const char* name, platform::Vector3 at) {
    auto& object = SceneObject::Create(name);
    object.Transform().SetPosition(at);
    // The collider keeps its default size, a unit cube. The wall test relies on that half extent
    // of 0.5.
    object.AddComponent<platform::BoxCollider>();
    return object.AddComponent<platform::Rigidbody>();
  }
};

TEST_F(RelaysTest, ContactRelaysFillTheirFieldOnlyForTheArgumentLessAction) {
  auto& ground = Ground();
  auto& bareOnly = ground.AddComponent<ZelFunc_OnCollideStay>();
  int bareCalls = 0;
  bool fieldHeldLatest = true;
  // The bare action takes no argument and so reads the collision from the relay's field. The flag
  // is joined with its former value, so one wrong call among many keeps it false to the end.
  bareOnly.onCollideStay2 = BareAction([&] {
    ++bareCalls;
    fieldHeldLatest = fieldHeldLatest && bareOnly.other.collider && bareOnly.other.ownCollider.Get() == ground.GetComponent<platform::BoxCollider>();
  });
  auto& typedOnly = ground.AddComponent<ZelFunc_OnCollideEnter>();
  int typedCalls = 0;
  typedOnly.onCollideEnter = CollisionAction([&](const platform::Collision& c) { typedCalls += c.collider ? 1 : 0; });
  // Starting at 0.6 leaves a gap of 0.1 to fall. That gives one real enter followed by a run of
  // stays, and the fall uses up some of the 20 frames, hence a bound of 10 and not an exact count.
  Box("box", {0, 0.6f, 0});
  StepFrames(20);
  EXPECT_EQ(typedCalls, 1);
  EXPECT_FALSE(typedOnly.other.collider);  // untouched
  EXPECT_GT(bareCalls, 10);
  EXPECT_TRUE(fieldHeldLatest);
}

TEST_F(RelaysTest, TriggerRelaysIn2D) {
  auto& zone = SceneObject::Create("zone");
  zone.AddComponent<platform::BoxCollider2D>().isTrigger = true;
  auto& enter = zone.AddComponent<ZelFunc_OnTriggerEnter2D>();
  auto& exit = zone.AddComponent<ZelFunc_OnTriggerExit2D>();
  std::vector<std::string> heard;
  // One relay is given the action with an argument and the other the bare one, so both forms are
  // covered. The exit handler has to get the name from the relay's own field.
  enter.onTriggerEnter = ColliderAction([&](platform::Component& other) { heard.push_back("enter:" + other.Owner().Name()); });
  exit.onTriggerExit2 = BareAction([&] { heard.push_back("exit:" + exit.other->Owner().Name()); });
  auto& ball = SceneObject::Create("ball");
  // The ball starts above the zone and drops right through it, since a trigger does not hold it
  // up. 100 frames, or 2 s, are enough for it to come out below.
  ball.Transform().SetPosition({0, 3, 0});
  ball.AddComponent<platform::CircleCollider2D>();
  ball.AddComponent<platform::Rigidbody2D>();
  StepFrames(100);
  EXPECT_EQ(heard, (std::vector<std::string>{"enter:ball", "exit:ball"}));
}

TEST_F(RelaysTest, PointerRelaysHearEnterDownUpClickAndExit) {
  auto& canvasObject = SceneObject::CreateUi("Canvas");
  canvasObject.AddComponent<platform::Canvas>();
  auto& button = SceneObject::CreateUi("Button", &canvasObject.Transform());
  auto& rect = static_cast<platform::UiRect&>(button.Transform());
  // With anchors and pivot at zero the button covers 0 to 100 both ways from the canvas corner, so
  // the touch at (40, 40) lands inside it.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({0, 0});
  rect.SetPivot({0, 0});
  rect.SetSizeDelta({100, 100});
  button.AddComponent<platform::Image>();
  auto& click = button.AddComponent<ZelFunc_PointerClick>();
  std::vector<std::string> heard;
  click.onPointerDown = PointerAction([&](platform::PointerEventData&) { heard.push_back("down"); });
  click.onPointerUp2 = BareAction([&] { heard.push_back("up"); });
  // A bare action gets no event, so it reads the relay's eventData, which must be filled before
  // the action runs. The 40 in the text proves it was.
  click.onPointerClick2 = BareAction([&] { heard.push_back("click@" + std::to_string(int(click.eventData.position.x))); });
  auto& move = button.AddComponent<ZelFunc_PointerMove>();
  move.onPointerEnter2 = BareAction([&] { heard.push_back("enter@" + std::to_string(int(move.eventData.position.y))); });
  move.onPointerExit = PointerAction([&](platform::PointerEventData&) { heard.push_back("exit"); });
  StepFrame();
  // Press and release each get a frame of their own. A finger has no hovering, so enter comes with
  // the press, just before down, and exit comes last, after the click.
  platform::TouchScript::Down(0, {40, 40});
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  EXPECT_EQ(heard, (std::vector<std::string>{"enter@40", "down", "up", "click@40", "exit"}));
}

TEST(ZelFsmSoTest, StatesAndConditionsAreListedOnce) {
  ZelFsmSo fsm;
  fsm.AddCondition("jump");
  // Adding a name or state again is ignored, while removing an absent one answers false, so
  // callers can repeat either call.
  fsm.AddCondition("jump");
  EXPECT_EQ(fsm.conditinlist.size(), 1u);
  EXPECT_FALSE(fsm.RemoveCondition("run"));
  EXPECT_TRUE(fsm.RemoveCondition("jump"));
  auto idle = std::make_shared<ZelFsmState>();
  idle->name = "Idle";
  idle->guid = "g-1";
  fsm.AddState(idle);
  fsm.AddState(idle);
  // The same state was added twice and is held once, so one removal below is enough and the second
  // finds nothing.
  EXPECT_EQ(fsm.maxGet(), 1);
  EXPECT_EQ(fsm.GetFsmByGuid("g-1"), idle.get());
  EXPECT_EQ(fsm.GetFsmByGuid("g-2"), nullptr);
  EXPECT_EQ(idle->ToString(), "Idle");
  int changes = 0;
  fsm.onIndexChange.Add([&] { ++changes; });
  fsm.OnIndexChange();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(fsm.RemoveState(idle));
  EXPECT_FALSE(fsm.RemoveState(idle));
}

TEST_F(RelaysTest, TheEasedStartCarriesTheBodyForItsFirstMovingSecondsThenTheVelocityTakesOver) {
  Ground();
  auto& body = Box("runner", {0, 0.5f, 0});
  auto& object = body.Owner();
  // The eased start begins on enabling, so the object is switched off until the body and
  // openAccSpeed are set.
  object.SetActive(false);
  auto& move = object.AddComponent<SingleMove>();
  move.rigidbody = &body;
  move.openAccSpeed = true;
  object.SetActive(true);  // enabled: the eased start begins
  move.isMove = true;
  StepFrames(35);  // 0.7 s of moving
  // Hardly any velocity together with more than 1 unit of travel means that the position is moved
  // directly during this phase and not by the body's speed.
  EXPECT_NEAR(body.Velocity().z, 0, 0.05f);
  EXPECT_GT(object.Transform().Position().z, 1.0f);  // the tween moved it
  StepFrames(10);
  EXPECT_NEAR(body.Velocity().z, 3, 0.05f);

  // Stopping resets the moving time: the next start waits again, without a new eased tween.
  move.isMove = false;
  body.SetVelocity({0, 0, 0});
  // The moving time is cleared by the component's own step, so isMove has to stay off for at least
  // one frame.
  StepFrame();
  EXPECT_EQ(move._curTime, 0);
  move.isMove = true;
  const float z = object.Transform().Position().z;
  StepFrames(30);
  // 30 frames are 0.6 s. Had the velocity applied at once, the body would have gone about 3 * 0.6
  // = 1.8 units, so standing still proves the wait.
  EXPECT_NEAR(object.Transform().Position().z, z, 0.05f);
  StepFrames(25);  // 0.2 s past the eased start's time, at 3 units a second
  // 0.2 s at 3 units a second give 0.6, and the bound of 0.4 leaves room for the frame in which
  // the speed sets in.
  EXPECT_GT(object.Transform().Position().z, z + 0.4f);
}

TEST_F(RelaysTest, StillFramesInContactStartAnEscapeOnTheSixthAndNeverWithoutContact) {
  auto& object = SceneObject::Create("still");
  auto& stuck = object.AddComponent<FixCollisionMoveStuck>();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(stuck.IsMoveStuck());  // touching nothing
  // The count is set by hand in place of a real contact, so the test needs no physics and each
  // call stands for one frame.
  stuck.count = 1;
  EXPECT_FALSE(stuck.IsMoveStuck());  // first frame stores the position? no: it is still already
  for (int i = 2; i <= 5; ++i) EXPECT_FALSE(stuck.IsMoveStuck()) << i;
  // This is the sixth still call in contact: one above, four in the loop, then this one. The
  // answer stays true until the object moves, which clears the count.
  EXPECT_TRUE(stuck.IsMoveStuck());
  EXPECT_TRUE(stuck.IsMoveStuck());
  object.Transform().SetPosition({0, 0, 1});
  EXPECT_FALSE(stuck.IsMoveStuck());
  EXPECT_EQ(stuck.stuckCount, 0);
}

TEST_F(RelaysTest, ABodyHeldByAWallShakesSidewaysUntilItGetsFree) {
  Ground();
  auto& wall = SceneObject::Create("wall");
  wall.Transform().SetPosition({0, 0.5f, 3});
  wall.AddComponent<platform::BoxCollider>().size = {0.8f, 1, 0.4f};
  auto& body = Box("runner", {0, 0.5f, 0});
  // Without this the contact could turn the box, and its half extent towards the wall would no
  // longer be 0.5.
  body.freezeRotation = true;
  auto& object = body.Owner();
  auto& move = object.AddComponent<SingleMove>();
  move.rigidbody = &body;
  move.isMove = true;
  auto& stuck = object.AddComponent<FixCollisionMoveStuck>();
  StepFrames(60);  // it reaches the wall and stops against it
  const float heldAt = object.Transform().Position().z;
  // The near face of the wall is at 3 - 0.2 = 2.8, and the runner's centre stops half a unit
  // before it, at 2.3.
  EXPECT_NEAR(heldAt, 2.3f, 0.05f);
  // The loop ends as soon as the runner is past the wall. The 600 frames, 12 s, are a limit for a
  // runner that does not get free.
  for (int i = 0; i < 600 && object.Transform().Position().z < 4; ++i) StepFrame();
  EXPECT_GT(object.Transform().Position().z, 4);  // past the wall
  // The sideways distance shows that it went round the wall and not through it.
  EXPECT_GT(std::abs(object.Transform().Position().x), 0.5f);
  EXPECT_LE(stuck.escapeTime, 1);
}

}  // namespace
