/*
 * Drives actors from creation through model loading, animation and input to their removal, and
 * checks what they leave on scene nodes, animators, renderers and colliders. An actor has a node
 * that carries its name and placement; the model hangs below that node, or is the node itself when
 * there is no path to load. ActorMgr registers actors by name and is shared state, so the fixture
 * sets it up before each test and takes it down after. Asynchronous loads and delayed removal show
 * their result after stepped frames, so the order of steps and checks matters.
 */
#include "battle/actors/actor_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/fake_asset_layer.h"
#include "battle/actors/actor_sprite_anim.h"
#include "framework/root/entrance_mgr.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace HRX::Act {
namespace {

using platform::Vector3;

// Gives each test a figure template, a tree template and a map root under which the nodes of
// actors are placed.
class ActorMgrTest : public test::ContentTest {
 protected:
  void SetUp() override {
    // The base comes first because AddTemplate puts its assets into the layer that the base
    // provides.
    ContentTest::SetUp();
    EntranceMgr::CreateRoot();
    StepFrame();
    AddTemplate(kSoldier, "Soldier_Blue");
    AddTemplate(kTree, "Tree");
    ActorMgr::Init();
    auto& root = platform::SceneObject::Create("Map Root");
    mapRoot = &root;
    // The look-up captures the fixture and reads mapRoot when it is called, so it must not be
    // called after the test object is gone.
    ActorMgr::SetActorRootLookup(
        [this]() -> platform::Transform* { return mapRoot ? &mapRoot->Transform() : nullptr; });
  }
  // Undoes SetUp in reverse, so ActorMgr lets go of its actors while the base's scene and asset
  // layer still stand.
  void TearDown() override {
    ActorMgr::DeInit();
    ContentTest::TearDown();
  }

  void AddTemplate(const std::string& path, const std::string& rootName) {
    auto& prefab = platform::AssetStore::Make<platform::Template>(path);
    platform::TemplateNode root;
    root.name = rootName;
    platform::TemplateNode body;
    body.name = "Body";
    // The parent is an index into the list given to SetNodes, so the root has to stay first there.
    // The renderer sits on this child, which is why the colour test searches the model's children.
    body.parent = 0;
    body.components.push_back({"platform::MeshRenderer", {}});
    prefab.SetNodes({root, body});
    layer->Add(path, prefab);
  }

  // A model with an animator of two states over one clip each, and `layers` layers.
  static platform::SceneObject& AnimatedModel(int layers = 1) {
    auto& model = platform::SceneObject::Create("Rider");
    auto& animator = model.AddComponent<platform::Animator>();
    auto& idle = platform::AssetStore::Make<platform::AnimationClip>("clips/idle.anim");
    idle.loop = true;
    idle.length = 2;
    auto& attack = platform::AssetStore::Make<platform::AnimationClip>("clips/attack.anim");
    attack.length = 1;
    // The loop starts at 1 because the animator already has its base layer: one layer adds
    // nothing, two add "Look1".
    for (int i = 1; i < layers; ++i) animator.AddLayer("Look" + std::to_string(i));
    animator.AddState("idle", idle);
    animator.AddState("attack", attack);
    // This state reuses the attack clip, so that three states share two clips and the lists of
    // names can be told apart.
    animator.AddState("attack_again", attack);
    animator.AddParameter({"LookAtYaw"});
    animator.AddParameter({"LookAtPitch"});
    return model;
  }

  static constexpr const char* kSoldier = "Units/soldier.prefab";
  static constexpr const char* kTree = "Units/tree.prefab";
  platform::SceneObject* mapRoot = nullptr;
};

TEST_F(ActorMgrTest, TheEntityIdIsTheNumberBeforeTheFirstHyphen) {
  struct Case {
    const char* name;
    std::int64_t id;
  };
  // The whole part before the first hyphen must be a number. "12x" is not one and "-5" has nothing
  // before its hyphen, so both give 0, while "17" needs no hyphen.
  for (const Case& c : {Case{"42-archer", 42}, Case{"1024-knight-left", 1024}, Case{"archer", 0}, Case{"17", 17},
                        Case{"-5", 0}, Case{"12x-unit", 0}}) {
    Actor actor(c.name);
    EXPECT_EQ(actor.EntityId(), c.id) << c.name;
    EXPECT_EQ(actor.GetEntityID(), c.id) << c.name;
  }
  Actor actor("42-archer");
  actor.SetEntityId("");  // nothing for an empty name
  EXPECT_EQ(actor.EntityId(), 42);
  // Nothing is loaded yet, so the bounds fall back to 1.5 each way on the ground and no height.
  EXPECT_EQ(actor.GetBounds().extents, (Vector3{1.5f, 0, 1.5f}));
  EXPECT_EQ(actor.GetAssetPath(), "");
}

TEST_F(ActorMgrTest, ALoadedModelHangsFromTheNodeUnderTheActorRootTiltedWhenItIsAFigure) {
  // The third argument asks for an asynchronous load and the fourth for the model cache. With both
  // false the model is there when the call returns.
  Actor* soldier = ActorMgr::CreateActor("1-soldier", kSoldier, false, false);
  ASSERT_NE(soldier, nullptr);
  ASSERT_NE(soldier->Node(), nullptr);
  EXPECT_EQ(soldier->Node()->Name(), "1-soldier");
  EXPECT_EQ(soldier->transform, &soldier->Node()->Transform());
  EXPECT_EQ(soldier->Node()->Transform().Parent(), &mapRoot->Transform());
  ASSERT_NE(soldier->Model(), nullptr);
  EXPECT_EQ(soldier->Model()->Transform().Parent(), soldier->transform);
  EXPECT_TRUE(soldier->IsLoaded);
  const Vector3 tilt = soldier->Model()->Transform().LocalEulerAngles();
  // The two templates have the same nodes below the root, so the path or the root's name is what
  // marks this one as a figure. The angle is read back from a quaternion, hence the tolerance.
  EXPECT_NEAR(tilt.x, 45, 1e-3);

  Actor* tree = ActorMgr::CreateActor("2-tree", kTree, false, false);
  ASSERT_NE(tree->Model(), nullptr);
  EXPECT_EQ(tree->Model()->Transform().LocalRotation(), platform::IdentityQuaternion());

  // A second create of the name gives the same actor and ignores the new path.
  EXPECT_EQ(ActorMgr::CreateActor("2-tree", kSoldier, false, false), tree);
  EXPECT_EQ(tree->Model()->Name().find("Soldier"), std::string::npos);

  // The model moves inside the node; the node carries the placement.
  soldier->SetPosition({3, 0, 4});
  soldier->SetPositionOffset({0, 1, 0});
  EXPECT_EQ(soldier->position(), (Vector3{3, 0, 4}));
  EXPECT_EQ(soldier->internalLocalPosition(), (Vector3{0, 1, 0}));
}

TEST_F(ActorMgrTest, AnActorWithoutAPathIsItsOwnModel) {
  Actor actor("7-banner");
  std::vector<platform::SceneObject*> handed;
  // The handler runs for an actor without a path too, once, and is handed the node as the model.
  actor.SetAssetLoadHandler([&](platform::SceneObject* model) { handed.push_back(model); });
  actor.Load("", false, nullptr);
  ASSERT_NE(actor.Node(), nullptr);
  EXPECT_EQ(actor.Model(), actor.Node());
  EXPECT_EQ(handed, (std::vector<platform::SceneObject*>{actor.Node()}));

  // Changing its display keeps the node: the new model is loaded under it.
  actor.ChangeDisplay(kTree);
  StepFrame();
  ASSERT_NE(actor.Node(), nullptr);
  // Here the old model is the node itself, so getting rid of it in the usual way would take the
  // actor's placement with it.
  EXPECT_FALSE(actor.Node()->IsDestroyed());
  ASSERT_NE(actor.Model(), nullptr);
  EXPECT_NE(actor.Model(), actor.Node());
  EXPECT_EQ(actor.Model()->Transform().Parent(), actor.transform);
  // This actor was built on the stack and is not in the registry, so the test unloads it itself.
  actor.Unload(nullptr);
}

TEST_F(ActorMgrTest, AModelThatArrivesAfterItsActorWasUnloadedIsDestroyed) {
  Actor* actor = ActorMgr::CreateActor("3-late", kSoldier, true, false);
  ASSERT_NE(actor->Node(), nullptr);
  EXPECT_EQ(actor->Model(), nullptr);
  // A handle turns empty when its object is destroyed, where a plain pointer would dangle and
  // could not be tested.
  platform::Handle<platform::SceneObject> node = actor->Node();
  ActorMgr::DestroyActor("3-late", false);
  EXPECT_EQ(ActorMgr::GetActor("3-late"), nullptr);
  // The load that lives on below has its model after the same four frames, so an instance not
  // found here is gone and not merely late.
  StepFrames(4);
  EXPECT_FALSE(node);
  // Every instance the load made is gone with the node.
  EXPECT_EQ(platform::SceneObject::Find("Soldier_Blue"), nullptr);

  // An asynchronous load that lives on brings its model.
  Actor* other = ActorMgr::CreateActor("4-on-time", kSoldier, true, false);
  StepFrames(4);
  ASSERT_NE(other->Model(), nullptr);
  EXPECT_EQ(other->Model()->Transform().Parent(), other->transform);
}

TEST_F(ActorMgrTest, ModelsGoBackToTheCacheAndComeOutForTheNextActor) {
  Actor* first = ActorMgr::CreateActor("5-a", kSoldier, false, true);
  platform::SceneObject* model = first->Model();
  ASSERT_NE(model, nullptr);
  ActorMgr::DestroyActor(first, true);
  // The frame gives a delayed destruction the chance to happen, so the next check would catch a
  // model that was not really kept.
  StepFrame();
  ASSERT_FALSE(model->IsDestroyed());
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_EQ(model->Transform().Parent(), &ActorMgr::ResCache()->Root()->Transform());

  Actor* second = ActorMgr::CreateActor("6-b", kSoldier, false, true);
  // The same object comes out again, switched on and moved under the new node, instead of a second
  // instance.
  EXPECT_EQ(second->Model(), model);
  EXPECT_TRUE(model->ActiveSelf());
  EXPECT_EQ(model->Transform().Parent(), second->transform);

  // Without the cache the model dies with the node.
  platform::Handle<platform::SceneObject> held = model;
  ActorMgr::DestroyActor("6-b", false);
  EXPECT_FALSE(held);
}

TEST_F(ActorMgrTest, SpeedIsTheProductOfTheShowTimeFactorAndTheAnimationsOwn) {
  Actor* actor = ActorMgr::CreateActor("8-rider", &AnimatedModel());
  platform::Animator* animator = actor->ModelAnimator();
  ASSERT_NE(animator, nullptr);
  actor->SetTimeScaleMap({{SpeedControlType::SCT_CONSTANT, 2}, {SpeedControlType::SCT_SHOW_TIME, 0.5f}});
  actor->SetAnimation("attack", SpeedControlType::SCT_SHOW_TIME, 0, 0.05f);
  // The show time factor counts twice, once by itself and once as the factor of the type the
  // attack plays with: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(animator->speed, 0.25f);
  actor->SetAnimation("idle", SpeedControlType::SCT_CONSTANT, 0, 0.05f);
  // The idle plays with the constant type: 2 * 0.5 = 1.
  EXPECT_FLOAT_EQ(animator->speed, 1);
  actor->SetSpeedFactor(SpeedControlType::SCT_SHOW_TIME, 1);  // stored, takes effect at the next play
  EXPECT_FLOAT_EQ(actor->TimeScaleMap().at(SpeedControlType::SCT_SHOW_TIME), 1);
  // Worked out anew the speed would be 2 * 1 = 2, so an unchanged 1 shows that the new factor is
  // waiting.
  EXPECT_FLOAT_EQ(animator->speed, 1);
  actor->SetSpeedFactor(SpeedControlType::SCT_CONSTANT, 3);
  // The constant type is the one now playing, so its factor applies at once and brings in the
  // stored show time factor: 3 * 1 = 3.
  EXPECT_FLOAT_EQ(animator->speed, 3);
  ActorMgr::SetConstSpeed(1.5f);
  // SetConstSpeed replaces the constant factor of an actor that is already playing: 1.5 * 1.
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);

  // Without an animator no factor is kept.
  Actor* still = ActorMgr::CreateActor("9-still", kTree, false, false);
  still->SetSpeedFactor(SpeedControlType::SCT_CONSTANT, 4);
  EXPECT_FLOAT_EQ(still->TimeScaleMap().at(SpeedControlType::SCT_CONSTANT), 1);
}

TEST_F(ActorMgrTest, TheActorReadsTheBaseLayerOfItsAnimator) {
  Actor* actor = ActorMgr::CreateActor("10-rider", &AnimatedModel());
  // The animator needs a frame to enter its default state before it can be asked what it plays.
  StepFrame();
  EXPECT_TRUE(actor->IsPlayingAnimation("idle"));  // the default state
  actor->PlayAnimation("attack");
  EXPECT_TRUE(actor->IsPlayingAnimation("attack"));  // the state faded into
  EXPECT_TRUE(actor->IsPlayingAnimation("idle"));    // and the one it leaves
  StepFrames(20);
  EXPECT_FALSE(actor->IsPlayingAnimation("idle"));
  // The attack clip lasts one second, so the normalised time is also the seconds played.
  EXPECT_GT(actor->GetCurrentNormalizedTime(), 0.3f);
  // These are clip names: the first list has one per state and repeats the shared clip, the second
  // drops the repeat. HasState goes by the state's own name, so it does find "attack_again".
  EXPECT_EQ(actor->GetAnimationNames(), (std::vector<std::string>{"idle", "attack", "attack"}));
  EXPECT_EQ(actor->GetAllAnimationStateNames(), (std::vector<std::string>{"idle", "attack"}));
  EXPECT_TRUE(actor->HasState("attack_again"));
  EXPECT_FALSE(actor->HasState("run"));

  Actor* plain = ActorMgr::CreateActor("11-plain", kTree, false, false);
  // Without an animator the questions get plain answers, false, 0 and an empty list, so callers
  // need not check first.
  EXPECT_FALSE(plain->IsPlayingAnimation("idle"));
  EXPECT_EQ(plain->GetCurrentNormalizedTime(), 0);
  EXPECT_TRUE(plain->GetAnimationNames().empty());
}

TEST_F(ActorMgrTest, LookAtReachesOnlyAnimatorsWithMoreThanOneLayer) {
  Actor* single = ActorMgr::CreateActor("12-single", &AnimatedModel(1));
  StepFrame();
  single->SetLookAtPosition({0, 0, 10});
  // The target is remembered even though this animator has no second layer to turn; the angles
  // given next do not reach its parameters.
  EXPECT_EQ(single->CurrentLookAtPosition, (Vector3{0, 0, 10}));
  single->SetLookAtPosition(30, 10);
  EXPECT_EQ(single->GetAnimatorValue("LookAtYaw"), 0);

  Actor* layered = ActorMgr::CreateActor("13-layered", &AnimatedModel(2));
  StepFrame();
  layered->SetPosition({0, 0, 0});
  layered->SetLookAtPosition({10, 0, 0});  // a quarter turn to the right, level
  // An unturned actor at the origin faces along z, so a target on the x axis is 90 degrees of yaw
  // with no pitch.
  EXPECT_NEAR(layered->GetAnimatorValue("LookAtYaw"), 90, 1e-3);
  EXPECT_NEAR(layered->GetAnimatorValue("LookAtPitch"), 0, 1e-3);
}

TEST_F(ActorMgrTest, DirectionsTooShortToTellLeaveTheRotationAlone) {
  Actor* actor = ActorMgr::CreateActor("14-turner", kTree, false, false);
  actor->SetDirection({1, 0, 0});
  const platform::Quaternion turned = actor->GetRotation();
  EXPECT_NEAR(platform::Rotate(turned, platform::vec::kForward).x, 1, 1e-5);
  actor->SetDirection({0, 0, 0});
  EXPECT_EQ(actor->GetRotation(), turned);
  // Taken at its word this tiny vector would turn the actor back to face z. It counts as no
  // direction, and the exact comparison shows that the rotation was not touched.
  actor->SetDirection({0, 0, 5e-6f});
  EXPECT_EQ(actor->GetRotation(), turned);
}

TEST_F(ActorMgrTest, RenamingKeepsTheRegistryInStep) {
  Actor* a = ActorMgr::CreateActor("15-a", kTree, false, false);
  ActorMgr::CreateActor("16-b", kTree, false, false);
  // A rename is refused when the name stays the same, when another actor has the new one and when
  // the old one is unknown. A refusal leaves the entry as it was.
  EXPECT_FALSE(ActorMgr::RenameActor("15-a", "15-a"));
  EXPECT_FALSE(ActorMgr::RenameActor("15-a", "16-b"));
  EXPECT_FALSE(ActorMgr::RenameActor("missing", "17-c"));
  EXPECT_EQ(ActorMgr::GetActor("15-a"), a);
  EXPECT_TRUE(ActorMgr::RenameActor("15-a", "17-c"));
  EXPECT_EQ(ActorMgr::GetActor("17-c"), a);
  EXPECT_EQ(ActorMgr::GetActor("15-a"), nullptr);
  EXPECT_EQ(a->Node()->Name(), "17-c");
}

TEST_F(ActorMgrTest, ColoursGoIntoEachRenderersPropertyBlock) {
  Actor* actor = ActorMgr::CreateActor("18-painted", kSoldier, false, false);
  auto* renderer = actor->Model()->GetComponentInChildren<platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  actor->SetColor("_Color", platform::Color{1, 0, 0, 1});
  EXPECT_EQ(renderer->PropertyBlock().GetColor("_Color"), (platform::Color{1, 0, 0, 1}));
  actor->SetColor(platform::Color{0, 1, 0, 1});
  // Without a property name the colour goes to "_MaskColor", and it joins the values already in
  // the block instead of replacing them.
  EXPECT_EQ(renderer->PropertyBlock().GetColor("_MaskColor"), (platform::Color{0, 1, 0, 1}));
  EXPECT_EQ(renderer->PropertyBlock().GetColor("_Color"), (platform::Color{1, 0, 0, 1}));  // kept
}

TEST_F(ActorMgrTest, ChangingTheDisplayPoolsTheOldModelAndLoadsTheNewOneUnderTheNode) {
  Actor* actor = ActorMgr::CreateActor("20-shifter", kSoldier, false, false);
  platform::Handle<platform::SceneObject> old = actor->Model();
  // The node's address is kept to show that the new model hangs from the same node and not from a
  // fresh one.
  platform::SceneObject* node = actor->Node();
  actor->ChangeDisplay(kTree);
  StepFrame();
  ASSERT_TRUE(old);  // waiting in the resource manager's pool, not destroyed
  EXPECT_NE(old->Transform().Parent(), actor->transform);
  ASSERT_NE(actor->Model(), nullptr);
  EXPECT_EQ(actor->Model()->Name().find("Soldier"), std::string::npos);
  EXPECT_EQ(actor->Model()->Transform().Parent(), &node->Transform());
  // The soldier's tilt belongs to its model and does not carry over to the tree, which is no
  // figure.
  EXPECT_EQ(actor->Model()->Transform().LocalRotation(), platform::IdentityQuaternion());
}

TEST_F(ActorMgrTest, SpriteFramesSwitchOnlyForIndicesInside) {
  auto& texture = platform::Texture::Create(4, 4);
  std::vector<platform::Handle<platform::Sprite>> frames;
  for (int i = 0; i < 2; ++i) frames.emplace_back(&platform::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}));
  auto& object = platform::SceneObject::Create("Flag");
  auto& renderer = object.AddComponent<platform::SpriteRenderer>();
  auto& anim = object.AddComponent<ActorSpriteAnim>();
  anim.m_SpriteGroups.push_back({frames, &renderer});
  anim.SetSpriteGroup(0, 1);
  EXPECT_EQ(renderer.sprite.Get(), frames[1].Get());
  // Both ends are tried for each index: 2 and 1 are one past the last sprite and group. Starting
  // from frame 1 means that a sprite of -1 clamped to 0 would show.
  for (const auto& [group, sprite] : {std::pair{0, 2}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
    anim.SetSpriteGroup(group, sprite);
    EXPECT_EQ(renderer.sprite.Get(), frames[1].Get()) << group << " " << sprite;
  }
  ActorSpriteGroup unbound{frames, {}};
  unbound.SetSprite(0);  // no renderer: nothing
}

// A tap on the model's collider reaches the listener on the actor's node through the camera's physics raycaster.
TEST_F(ActorMgrTest, TheActorsListenerHearsTapsOnItsModel) {
  platform::Screen::SetSize(400, 400);
  auto& eye = platform::SceneObject::Create("Eye");
  eye.Transform().SetPosition({0, 0, -10});
  auto& camera = eye.AddComponent<platform::Camera>();
  eye.AddComponent<platform::PhysicsRaycaster>();

  auto& model = platform::SceneObject::Create("Target");
  model.AddComponent<platform::BoxCollider>().size = {2, 2, 2};
  Actor* actor = ActorMgr::CreateActor("19-target", &model);
  // The actor does not make a listener by itself, so this handler is lost; the listener appears on
  // the node with the Get call below.
  actor->AddListener(EventTriggerType::Down,
                     [](platform::SceneObject*, platform::PointerEventData&) {});  // no listener yet
  int dropped = 0;
  int kept = 0;
  EventTriggerListener::Get(*actor->Node())
      .AddListener(
          EventTriggerType::Down, [&](platform::SceneObject*, platform::PointerEventData&) { ++dropped; }, false);
  std::vector<platform::SceneObject*> heard;
  // The call that finds the listener with `unique` drops what the event had; later ones only add.
  actor->AddListener(
      EventTriggerType::Down,
      [&](platform::SceneObject* object, platform::PointerEventData&) { heard.push_back(object); }, true);
  // This call asks for `unique` as well, yet the handler added just before stays, so one tap
  // reaches both.
  actor->AddListener(
      EventTriggerType::Down, [&](platform::SceneObject*, platform::PointerEventData&) { ++kept; }, true);

  // Projecting the actor's position aims the tap at the middle of the model's box, whatever the
  // camera's settings.
  const platform::Vector3 screen = camera.WorldToScreenPoint(actor->position());
  platform::TouchScript::Down(0, {screen.x, screen.y});
  // Press and release each get a frame of their own to be handled, and the release has to come
  // before the next press.
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  // The collider is on the model, but the handler is given the actor's node, where the listener
  // sits.
  EXPECT_EQ(heard, (std::vector<platform::SceneObject*>{actor->Node()}));
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(kept, 1);

  actor->SetEventTriggerListenerEnable(false);
  platform::TouchScript::Down(0, {screen.x, screen.y});
  StepFrame();
  platform::TouchScript::Up(0);
  StepFrame();
  // The second tap is the same as the first, so a count still at 1 comes from the disabled
  // listener.
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace HRX::Act
