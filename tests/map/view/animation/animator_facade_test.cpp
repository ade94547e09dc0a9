// The animator facade over both animators: the choice made once at creation, operations handed on, the engine
// adapter's snapshot and its logged gaps, and the global blending switch with the blending keyword of baked materials.
#include "map/view/animation/animator_wrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fake_resources.h"
#include "map/core/map_resource_mgr.h"
#include "map/view/animation/custom_animator.h"
#include "map/view/animation/renderer_tag.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "support/client_test.h"

namespace HRX::Map {
namespace {

using platform::SceneObject;

// The checks name the keyword through this constant. It has to match the spelling used by the
// animator, or the checks that expect it to be off would pass without testing anything.
constexpr std::string_view kBlending = "ENABLE_SKIN_ANIM_BLENDING";

// The smallest data that can change state: two looping clips, one state for each, and a bool
// parameter. There are no transitions, so Idle and Walk change only when a test asks for it, and
// tests add events, offsets or bones to the returned data before handing it over.
std::shared_ptr<BakedAnimationData> WalkData(bool blending) {
  auto data = std::make_shared<BakedAnimationData>();
  data->useAnimationBlending = blending;
  for (const char* name : {"idle", "walk"}) {
    AnimationInfo clip;
    clip.clipName = name;
    clip.lengthInSeconds = 1;
    clip.loop = true;
    // Nine frames span eight intervals in one second, so a step of 0.125 s is exactly one frame:
    // after 0.25 s the frame is 0.25 * 8 = 2. The step is also exact in binary, which lets tests
    // compare the times and frames without drift.
    clip.totalFrames = 9;
    data->animationInfo.push_back(clip);
  }
  AnimationStateInfo idle;
  idle.stateName = "Idle";
  AnimationStateInfo walk;
  walk.stateName = "Walk";
  walk.animationIndex = 1;
  data->animationStateInfo = {idle, walk};
  data->parameterInfo.push_back({"moving", platform::Animator::StringToHash("moving"), AnimatorParameterKind::Bool});
  return data;
}

class AnimatorFacadeTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StepFrame(0.125);
  }

  // A baked unit with one tagged renderer; the facade is made while the object is inactive, as a template does.
  AnimatorWrapper& BakedUnit(bool blending) {
    auto& unit = SceneObject::Create("Unit");
    unit.SetActive(false);
    auto& body = SceneObject::Create("Body", &unit.Transform());
    body.AddComponent<RendererTag>();
    auto& renderer = body.AddComponent<platform::MeshRenderer>();
    // The material is kept in the fixture so that tests can look at its keywords. The renderer
    // uses this very object, because the data does not ask for material copies. A second call
    // overwrites the pointer, which then names the material of the newest unit.
    material = &platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
    renderer.material = material;
    auto& wrapper = unit.AddComponent<AnimatorWrapper>();
    // The flag and the data have to be in place before the object is activated, since activation
    // is what makes the animator. Setting them later would not change an animator that has already
    // been made.
    wrapper.useCustomAnimator = true;
    wrapper.SetAnimationData(WalkData(blending), "Units/walker.bytes");
    unit.SetActive(true);
    return wrapper;
  }

  // An engine-animated unit with two states and a bool parameter.
  AnimatorWrapper& EngineUnit() {
    auto& unit = SceneObject::Create("Engine");
    unit.SetActive(false);
    auto& animator = unit.AddComponent<platform::Animator>();
    auto& clip = platform::AssetStore::Make<platform::AnimationClip>("walk.anim");
    clip.length = 1;
    clip.loop = true;
    animator.AddState("Idle", clip);
    animator.AddState("Walk", clip);
    animator.AddParameter({"moving", 0, platform::AnimatorControllerParameterType::Bool, 0, 0, false});
    // The flag for the custom animator is left alone, so the facade wraps the engine animator
    // found on the same object. That animator gets its states and its parameter before activation.
    auto& wrapper = unit.AddComponent<AnimatorWrapper>();
    unit.SetActive(true);
    return wrapper;
  }

  // Null until BakedUnit has run; EngineUnit does not set it.
  platform::Material* material = nullptr;
};

TEST_F(AnimatorFacadeTest, ABakedModelPlaysThroughTheFacade) {
  AnimatorWrapper& wrapper = BakedUnit(false);
  ASSERT_NE(dynamic_cast<CustomAnimator*>(wrapper.animator()), nullptr);
  AnimatorBase& animator = wrapper.Animator();
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  // Play only places a request. Until the next frame Idle is still the current state and Walk the
  // next one, yet IsPlayingAnimation already answers for the requested state.
  animator.Play("Walk");
  EXPECT_TRUE(animator.IsPlayingAnimation("Walk"));
  EXPECT_EQ(animator.GetNextStateName(), "Walk");
  // This frame makes Walk current and also advances it by the whole step: 0.125 s of a clip of one
  // second is a normalized time of 0.125.
  StepFrame(0.125);
  EXPECT_EQ(animator.GetCurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator.GetCurrentNormalizedTime(), 0.125f);
  animator.SetBool("moving", true);
  EXPECT_TRUE(animator.GetBool(platform::Animator::StringToHash("moving")));
  EXPECT_TRUE(animator.parameters()[0].defaultBool);  // the baked side reports current values
  EXPECT_EQ(animator.layerCount(), 1);
  EXPECT_EQ(animator.GetAnimationNames(), (std::vector<std::string>{"idle", "walk"}));

  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) { errors.push_back(e.message); });
  // The baked animator cannot fill this structure. It returns an empty one and logs a single
  // error, so a caller sees a length of 0 and not the clip's second.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).length, 0);
  platform::Console::Unsubscribe(id);
  EXPECT_EQ(errors, std::vector<std::string>{"not implemented"});
}

// Callbacks set before the animator is made are dropped; afterwards they reach the baked events, and a callback
// that replaces the animator firing it ends that frame step safely.
TEST_F(AnimatorFacadeTest, EventCallbacksGoThroughTheFacadeOnceTheAnimatorIsMade) {
  auto& unit = SceneObject::Create("Unit");
  unit.SetActive(false);
  auto& wrapper = unit.AddComponent<AnimatorWrapper>();
  wrapper.useCustomAnimator = true;
  auto data = WalkData(false);
  // The event belongs to Idle and carries a string, a float and an integer. Its time of 0 makes it
  // due as soon as the state is entered.
  data->animationStateInfo[0].events.push_back({"Step", "left", 0.5f, 7, 0.0f});
  wrapper.SetAnimationData(data, "Units/stepper.bytes");
  std::vector<std::string> heard;
  auto onInt = [&](const std::string& name, std::int32_t value) { heard.push_back(name + std::to_string(value)); };
  wrapper.RegisterAnimationEventCallback(nullptr, onInt, nullptr);  // no animator yet: nothing happens
  wrapper.UnregisterAnimationEventCallback();
  // Activation makes the animator. The frame that follows passes the event at time 0, and nothing
  // is heard because the callbacks given earlier were not kept for later.
  unit.SetActive(true);
  StepFrame(0.125);
  EXPECT_TRUE(heard.empty());

  wrapper.RegisterAnimationEventCallback(
      [&](const std::string& name, const std::string& value) { heard.push_back(name + value); }, onInt, nullptr);
  // Idle has already passed its event, so it must be left and entered again before the event can
  // fire a second time. Each change of state takes one frame step.
  wrapper.Animator().Play("Walk");
  StepFrame(0.125);
  wrapper.Animator().Play("Idle");
  StepFrame(0.125);
  // One event reaches both callbacks, the integer one before the string one.
  EXPECT_EQ(heard, (std::vector<std::string>{"Step7", "Stepleft"}));
  // Removing the integer callback leaves the string callback registered, so the next pass through
  // Idle adds one entry and not two: 2 + 1 = 3.
  wrapper.UnregisterAnimationIntEventCallback();
  wrapper.Animator().Play("Walk");
  StepFrame(0.125);
  wrapper.Animator().Play("Idle");
  StepFrame(0.125);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard.back(), "Stepleft");

  // With an engine animator on the object, the next InitInGame chooses the engine adapter although
  // useCustomAnimator is still set.
  unit.AddComponent<platform::Animator>();
  wrapper.RegisterAnimationEventCallback(
      nullptr, [&](const std::string&, std::int32_t) { wrapper.InitInGame(); }, nullptr);
  // The facade is asked for its animator at each use. A reference kept from before the replacement
  // would still name the old baked animator.
  wrapper.Animator().Play("Walk");
  StepFrame(0.125);
  wrapper.Animator().Play("Idle");
  StepFrame(0.125);  // the event replaces the baked animator that is firing it
  EXPECT_NE(dynamic_cast<EngineAnimator*>(wrapper.animator()), nullptr);
}

TEST_F(AnimatorFacadeTest, TheGlobalSwitchChangesBlendingAndTheKeywordInTheNextFrame) {
  AnimatorWrapper& wrapper = BakedUnit(true);
  AnimatorBase& animator = wrapper.Animator();
  animator.CrossFadeInFixedTime("Walk", 1);
  // One eighth of a second into a fade of one second, so the blend is certainly still running when
  // the switch is thrown.
  StepFrame(0.125);
  EXPECT_TRUE(animator.IsInTransition(0));
  // Switched on by hand, so that the keyword found off below must have been cleared by the switch.
  material->EnableKeyword(kBlending);

  // The call only records the new setting for the models. Each baked model acts on it in its own
  // frame step, which is why the keyword must still be on directly afterwards.
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::DisableAnimationBlending);
  EXPECT_TRUE(material->IsKeywordEnabled(kBlending));  // nothing before the model's next frame
  StepFrame(0.125);
  EXPECT_FALSE(animator.enableAnimationBlending());
  EXPECT_FALSE(animator.IsInTransition(0));  // the running blend is dropped
  // Dropping the blend goes back to the state it started from and does not jump to its target. A
  // caller that still wants Walk has to ask for it again.
  EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
  EXPECT_FALSE(material->IsKeywordEnabled(kBlending));

  // Off does not mean that blending is off: it removes the override, and the flag in the baked
  // data decides again. For data baked without blending the same call would not bring blending
  // back.
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::Off);
  StepFrame(0.125);
  EXPECT_TRUE(animator.enableAnimationBlending());  // back to the blending of the bake
  EXPECT_TRUE(material->IsKeywordEnabled(kBlending));
}

TEST_F(AnimatorFacadeTest, TheEngineAdapterHandsOnAndNeverTouchesKeywords) {
  AnimatorWrapper& wrapper = EngineUnit();
  AnimatorBase& animator = wrapper.Animator();
  ASSERT_NE(dynamic_cast<EngineAnimator*>(&animator), nullptr);
  animator.SetBool("moving", true);
  EXPECT_TRUE(animator.GetBool("moving"));
  // This differs from the baked animator, whose parameter list shows current values. Code that
  // needs the present value on either side has to use GetBool.
  EXPECT_FALSE(animator.parameters()[0].defaultBool);  // the snapshot keeps the initial value
  // The unit has a single parameter at index 0, so index 1 is past the end and gives an empty
  // optional.
  EXPECT_FALSE(animator.GetParameter(1).has_value());
  animator.Play("Walk");
  EXPECT_TRUE(animator.IsPlayingAnimation("Walk"));
  // The fade is visible at once, without a frame step. Its target counts as playing from the
  // start, as a requested state does on the baked side.
  animator.CrossFadeInFixedTime(platform::Animator::StringToHash("Idle"), 0.5f);
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.IsPlayingAnimation("Idle"));
  EXPECT_TRUE(animator.enableAnimationBlending());
  // The adapter does not follow the global switch: it reports blending as enabled whatever the
  // setting, and its Update answers false because it has changed nothing.
  EXPECT_FALSE(animator.Update(GlobalAnimationBlendingState::DisableAnimationBlending));

  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) { errors.push_back(e.message); });
  // Asked twice on purpose, because the message is logged at each call and not just the first
  // time.
  EXPECT_EQ(animator.GetCurrentStateName(), "");
  EXPECT_EQ(animator.GetCurrentStateName(), "");
  platform::Console::Unsubscribe(id);
  EXPECT_EQ(errors, (std::vector<std::string>{"Not implemented!", "Not implemented!"}));
}

TEST_F(AnimatorFacadeTest, TheEngineAdapterHandsOnLayersTransitionsClipsAndRootMotion) {
  AnimatorWrapper& wrapper = EngineUnit();
  auto& engine = *wrapper.Owner().GetComponent<platform::Animator>();
  auto& wave = platform::AssetStore::Make<platform::AnimationClip>("wave.anim");
  wave.length = 1;
  // The layer, its state and the transition are added to the engine animator after the facade was
  // made. That two layers are counted below shows that the adapter asks the engine each time,
  // while the parameter list is a snapshot.
  const int upper = engine.AddLayer("Upper", 0.5f);
  engine.AddState("Wave", wave, upper);
  // Needs only the parameter and no exit time, so the step after SetBool starts it. At half a
  // second it is long enough to be still running for the checks further down.
  engine.AddTransition({"Idle", "Walk", {{platform::AnimatorConditionMode::If, "moving", 0}}, false, 0, 0.5f, true, 0});
  AnimatorBase& animator = wrapper.Animator();
  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_EQ(animator.GetLayerIndex("Upper"), upper);
  EXPECT_EQ(animator.GetLayerName(upper), "Upper");
  animator.SetLayerWeight(upper, 0.25f);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(upper), 0.25f);
  animator.SetBool("moving", true);
  StepFrame(0.125);
  EXPECT_TRUE(animator.IsInTransition(0));
  // A transition is identified by the hash of its two state names joined with an arrow, not by the
  // hash of either state.
  EXPECT_EQ(animator.GetAnimatorTransitionInfo(0).nameHash, platform::Animator::StringToHash("Idle -> Walk"));
  EXPECT_EQ(animator.GetNextAnimatorClipInfoCount(0), 1);
  std::vector<platform::AnimatorClipInfo> clips;
  // Here the list argument is filled by the call; the baked animator leaves such a list as it was.
  animator.GetCurrentAnimatorClipInfo(0, clips);
  ASSERT_EQ(clips.size(), 1u);
  // Wave is the first state added to its layer and was never played, so it is current there as the
  // layer's starting state.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(upper).shortNameHash, platform::Animator::StringToHash("Wave"));
  // The layer given goes along: a state is looked for in that layer only.
  const std::int32_t waveHash = platform::Animator::StringToHash("Wave");
  EXPECT_TRUE(animator.HasState(upper, waveHash));
  EXPECT_FALSE(animator.HasState(0, waveHash));
  animator.CrossFade("Walk", 0.5f, upper, 0.f);  // the upper layer has no "Walk": nothing starts there
  StepFrame(0.125);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(upper).shortNameHash, waveHash);
  EXPECT_FALSE(animator.IsInTransition(upper));
  EXPECT_FALSE(animator.hasRootMotion());
  animator.setApplyRootMotion(true);
  EXPECT_TRUE(engine.applyRootMotion);
  // The root position of the adapter is the position of the object itself, so setting it moves the
  // unit in the scene.
  animator.setRootPosition({1, 2, 3});
  EXPECT_EQ(wrapper.Owner().Transform().Position(), platform::Vector3(1, 2, 3));
  EXPECT_TRUE(animator.isInitialized());

  // The playables, the humanoid settings and the state behaviours are the engine animator's.
  EXPECT_TRUE(animator.hasBoundPlayables());
  // Two steps of 0.125 s are half of the fade's 0.5 s, so Idle and Walk both still have a
  // playable. A longer wait before this line would change the count.
  EXPECT_EQ(animator.playableGraph().GetPlayableCount(), 3);  // the fade's two clips and the upper layer's
  animator.setStabilizeFeet(true);
  animator.setFeetPivotActive(0.5f);
  animator.setLayersAffectMassCenter(true);
  EXPECT_TRUE(engine.stabilizeFeet && engine.layersAffectMassCenter);
  EXPECT_EQ(engine.feetPivotActive, 0.5f);
  EXPECT_EQ(animator.gravityWeight(), 1);
  // A type local to this test, so that the typed lookups can match nothing but the one behaviour
  // added below.
  struct Mark : platform::StateMachineBehaviour {};
  auto mark = std::make_shared<Mark>();
  engine.AddStateBehaviour("Walk", mark);
  // The lookup returns the very object that was added, not a copy, so behaviours can keep state
  // that callers read.
  EXPECT_EQ(wrapper.GetBehaviour<Mark>(), mark.get());
  EXPECT_EQ(wrapper.GetBehaviours<Mark>().size(), 1u);
  // This lookup takes the hash of the full path, layer name included, where the state checks above
  // use the hash of the short name. The hash of Walk alone is a different number.
  EXPECT_EQ(wrapper.GetBehaviours(platform::Animator::StringToHash("Base Layer.Walk"), 0).size(), 1u);
}

// Each unsupported operation gives a harmless default and logs one message. Callers written
// against the common interface therefore go on running with a baked model, and the gaps show up in
// the console.
TEST_F(AnimatorFacadeTest, TheBakedAnimatorLogsWhatItHasNoMachineryFor) {
  AnimatorBase& animator = BakedUnit(true).Animator();
  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) { errors.push_back(e.message); });
  // Two placeholder entries, because a list that was empty before could not show whether the call
  // had cleared it.
  std::vector<platform::AnimatorClipInfo> clips(2);
  animator.GetCurrentAnimatorClipInfo(0, clips);
  EXPECT_EQ(clips.size(), 2u);  // a list argument is not changed
  EXPECT_EQ(animator.GetLayerWeight(0), 0);
  EXPECT_EQ(animator.GetAnimatorTransitionInfo(0).nameHash, 0);
  EXPECT_FALSE(animator.applyRootMotion());
  animator.setRootPosition({1, 1, 1});
  EXPECT_EQ(animator.deltaRotation(), platform::IdentityQuaternion());
  // The graph is valid but has no playables, so it can be asked for its count like that of an
  // engine animator. Fetching it logs a message; the two questions put to the graph do not.
  const platform::PlayableGraph graph = animator.playableGraph();
  EXPECT_TRUE(graph.IsValid());
  EXPECT_EQ(graph.GetPlayableCount(), 0);
  EXPECT_FALSE(animator.hasBoundPlayables());
  animator.setStabilizeFeet(true);
  // The setter before this keeps nothing, so the getter still answers false, and both log.
  EXPECT_FALSE(animator.stabilizeFeet());
  EXPECT_EQ(animator.GetBehaviour<platform::StateMachineBehaviour>(), nullptr);
  platform::Console::Unsubscribe(id);
  // Eleven calls give eleven messages in call order: the first three and the last are spelled with
  // a small letter, the seven between with a capital. A call added above needs its entry at the
  // matching place.
  EXPECT_EQ(errors,
            (std::vector<std::string>{"not implemented", "not implemented", "not implemented", "Not implemented",
                                      "Not implemented", "Not implemented", "Not implemented", "Not implemented",
                                      "Not implemented", "Not implemented", "not implemented"}));
  // Asked after the subscription has ended: these two have real answers on the baked side and are
  // not among the gaps.
  EXPECT_TRUE(animator.isInitialized());
  EXPECT_EQ(animator.layerCount(), 1);
}

TEST_F(AnimatorFacadeTest, ATemplateNamesItsDataAssetByPathAndModelsShareIt) {
  hrx::test::FakeMapResources resources;
  platform::BinaryWriter writer;
  // The file is made by the data's own writer, so the test also takes the data through its stored
  // form, and the blending flag checked below has been written and read back.
  WalkData(true)->Write(writer);
  resources.files["Units/walker.bytes"] = writer.Take();
  // Three bytes are too few for the data, so the file exists but cannot be read. That is a
  // different failure from a path with no file and has its own message.
  resources.files["Units/broken.bytes"] = {1, 2, 3};
  MapModuleResourceMgr::SetResourceManagerImpl(&resources);
  // Makes a unit as a template would: inactive, with nothing but the path of its data. The data is
  // loaded during activation, so the path must be set before that.
  auto unit = [](const char* path) -> AnimatorWrapper& {
    auto& object = SceneObject::Create("Unit");
    object.SetActive(false);
    auto& wrapper = object.AddComponent<AnimatorWrapper>();
    wrapper.useCustomAnimator = true;
    wrapper.mAnimationDataPath = path;
    object.SetActive(true);
    return wrapper;
  };
  AnimatorWrapper& first = unit("Units/walker.bytes");
  AnimatorWrapper& second = unit("Units/walker.bytes");
  ASSERT_TRUE(first.animationData());
  // Both units named the same path and get the same data object. A change made to it through one
  // model would be seen by the other.
  EXPECT_EQ(first.animationData(), second.animationData());
  EXPECT_TRUE(first.animationData()->useAnimationBlending);
  first.Animator().Play("Walk");
  EXPECT_EQ(first.Animator().GetNextStateName(), "Walk");

  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) { errors.push_back(e.message); });
  // The subscription covers just these two activations, so the messages collected come from
  // loading and not from the units made before.
  AnimatorWrapper& missing = unit("Units/none.bytes");
  AnimatorWrapper& broken = unit("Units/broken.bytes");
  platform::Console::Unsubscribe(id);
  // The manager is a local object of this test, so the global pointer to it is cleared before the
  // function returns. No unit is made after this point, so nothing needs it any more.
  MapModuleResourceMgr::SetResourceManagerImpl(nullptr);
  EXPECT_FALSE(missing.animationData());
  EXPECT_FALSE(broken.animationData());
  EXPECT_FALSE(broken.Animator().IsPlayingAnimation("Idle"));  // no state machine: the operations do nothing
  // Looks for a part of each message, so the rest of the wording may change without breaking the
  // test.
  auto logged = [&](const std::string& text) {
    return std::any_of(errors.begin(), errors.end(), [&](const auto& e) { return e.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("Units/none.bytes is missing"));
  EXPECT_TRUE(logged("Units/broken.bytes is damaged"));
}

TEST_F(AnimatorFacadeTest, TheImplementationIsReplacedOnlyOnRequest) {
  AnimatorWrapper& wrapper = BakedUnit(false);
  AnimatorBase* first = wrapper.animator();
  // A pending request serves as a marker. If any of the following calls made a new animator, the
  // request would be lost and the next state would no longer be Walk.
  wrapper.Animator().Play("Walk");
  wrapper.Owner().SetActive(false);
  wrapper.Owner().SetActive(true);  // enabling again sends nothing and makes nothing
  // The editor initialisation keeps an animator that is already there; compare InitInGame below,
  // which makes a new choice.
  wrapper.InitInEditor(true, wrapper.Owner());
  EXPECT_EQ(wrapper.animator(), first);
  EXPECT_EQ(wrapper.Animator().GetNextStateName(), "Walk");

  wrapper.Owner().AddComponent<platform::Animator>();
  // The choice is made afresh, and the engine animator just added now takes precedence over the
  // flag for the custom one.
  wrapper.InitInGame();
  EXPECT_NE(dynamic_cast<EngineAnimator*>(wrapper.animator()), nullptr);
  material->EnableKeyword(kBlending);
  AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::DisableAnimationBlending);
  // Gives the facade a frame in which it could react to the switch. Its animator is now the engine
  // adapter, which leaves keywords alone.
  StepFrame(0.125);
  EXPECT_TRUE(material->IsKeywordEnabled(kBlending));  // the baked materials keep what was set last
}

TEST_F(AnimatorFacadeTest, VisibleRenderersGetTheClipAndFrameAndBonesFollow) {
  auto& unit = SceneObject::Create("Unit");
  unit.SetActive(false);
  auto& body = SceneObject::Create("Body", &unit.Transform());
  // The rigid type makes the renderer use the rigid start offset of a clip, which is set to 100
  // for the walk below.
  body.AddComponent<RendererTag>().shaderType = RendererShaderType::RigidShader;
  auto& renderer = body.AddComponent<platform::MeshRenderer>();
  renderer.material = &platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
  auto& flag = SceneObject::Create("Flag", &body.Transform());
  auto data = WalkData(true);
  data->animationInfo[1].rigidAnimStartOffset = 100;
  data->animationInfo[1].cpuDrivenAnimStartOffset = 9;  // the walk's bone frames follow the idle's 9
  // The path is relative to the unit, so it goes through the body to the flag.
  data->cpuDrivenCustomBoneNames = {"Body/Flag"};
  // Eighteen rows are nine for the idle and nine for the walk. The x of a row is its own index, so
  // the local x of the flag tells which row was applied.
  for (int frame = 0; frame < 18; ++frame) {
    data->cpuDrivenCustomBoneTranslations.push_back({static_cast<float>(frame), 0, 0});
    data->cpuDrivenCustomBoneRotations.push_back(platform::IdentityQuaternion());
  }
  auto& wrapper = unit.AddComponent<AnimatorWrapper>();
  wrapper.useCustomAnimator = true;
  wrapper.SetAnimationData(data, "walker");
  unit.SetActive(true);
  // Activation alone switches the keyword on, because the data was baked with blending.
  EXPECT_TRUE(renderer.material->IsKeywordEnabled(kBlending));

  const auto params = [&] { return renderer.PropertyBlock().GetVector("_AnimationParams"); };
  // Two steps are 0.25 s, which is frame 2. The idle's rows start at 0, so the flag stands at x 2.
  StepFrames(2, 0.125);
  EXPECT_EQ(params(), platform::Vector4(0, 0, 2, 0));  // outside a blend x and w are 0
  EXPECT_EQ(renderer.PropertyBlock().GetFloat("_BlendParams"), 0);
  EXPECT_EQ(flag.Transform().LocalPosition().x, 2);

  wrapper.Animator().CrossFadeInFixedTime("Walk", 0.5f, -1, 0.25f);
  StepFrame(0.125);  // a quarter into the blend: idle at 0.375 s, walk at 0.375 s
  // The two start offsets are y and w: 0 for the idle that is being left, 100 for the walk that is
  // coming in. Both clips are at 0.375 s, and 0.375 * 8 = 3 gives the same frame for each.
  EXPECT_EQ(params(), platform::Vector4(3, 0, 3, 100));
  EXPECT_FLOAT_EQ(renderer.PropertyBlock().GetFloat("_BlendParams"), 0.25f);
  // The bones blend between the states' own frames, which stand still in a blend: idle 2, walk 0.
  EXPECT_FLOAT_EQ(flag.Transform().LocalPosition().x, 2 + 0.25f * (9 - 2));

  // An invisible model goes on playing but keeps its last values.
  renderer.enabled = false;
  // Six steps are 0.75 s and the blend had 0.375 s left, so it ends while the renderer is disabled
  // and Walk becomes the current state.
  StepFrames(6, 0.125);
  EXPECT_EQ(wrapper.Animator().GetCurrentStateName(), "Walk");
  EXPECT_EQ(params(), platform::Vector4(3, 0, 3, 100));
  renderer.enabled = true;
  StepFrame(0.125);
  // The first visible frame writes fresh values. The blend is over, so y now holds the walk's
  // offset as that of the current clip.
  EXPECT_EQ(params().y, 100);
}

TEST_F(AnimatorFacadeTest, MaterialCopiesTakeTheValuesAndAreReleasedWithTheModel) {
  auto& unit = SceneObject::Create("Unit");
  unit.SetActive(false);
  unit.AddComponent<RendererTag>();
  auto& renderer = unit.AddComponent<platform::MeshRenderer>();
  auto& shared = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
  renderer.material = &shared;
  auto data = WalkData(false);
  // With copies, the model gets its own material and the values are written into it, not into the
  // property block of the renderer.
  data->useMaterialCopies = true;
  data->blendType = AnimationBlendType::Slerp;
  auto& wrapper = unit.AddComponent<AnimatorWrapper>();
  wrapper.useCustomAnimator = true;
  wrapper.SetAnimationData(data, "walker");
  unit.SetActive(true);
  // Read after activation, which is when the copy takes the place of the shared material.
  platform::Material* copy = renderer.material.Get();
  ASSERT_NE(copy, &shared);
  // The blend type becomes a keyword on the copy, so a model using another type can share the
  // original material.
  EXPECT_TRUE(copy->IsKeywordEnabled("USE_SLERP_BLENDING"));
  StepFrames(3, 0.125);
  EXPECT_EQ(copy->GetVector("_AnimationParams"), platform::Vector4(0, 0, 3, 0));
  // The shared material must stay untouched, since other renderers may use it.
  EXPECT_FALSE(shared.HasProperty("_AnimationParams"));
  EXPECT_TRUE(renderer.PropertyBlock().IsEmpty());
  // The handle is taken while the copy still exists. After the model is destroyed the plain
  // pointer must not be used, while the handle can still be asked whether its object is alive.
  platform::Handle<platform::Material> watch(copy);
  SceneObject::Destroy(&unit);
  // Destruction is given two frames to finish before the copy is looked for.
  StepFrames(2, 0.125);
  EXPECT_FALSE(watch);
}

// The animator takes a short path in frames where only the clip time moves. Stepped through the facade beside a bare
// state machine over the same data and deltas, it must show the same state, time, frame and events in every frame,
// across events, exit times, a loop, a clip end, parameter changes, a speed parameter, a play request and both
// changes of the global blending state. Its renderer gets the same values in every frame as that of a twin whose
// renderers are too many for the facades' batch, so that each of its frames writes its renderers itself, and as the
// last renderer of a pair. Looked at every frame or only every seventh: the event flags of unheard events are written
// only when the state is handed out.
TEST_F(AnimatorFacadeTest, TheFrameStepAgreesWithTheStateMachineFrameByFrame) {
  // One run of the script: whether the data is baked with blending, whether events are heard, and
  // at which interval the state is compared.
  struct Case {
    bool blending;
    bool callbacks;
    int lookEvery;
  };
  // The sparse runs come without callbacks, since it is the flags of unheard events that are put
  // off until the state is handed out. Looking in every frame would write them each time and hide
  // a mistake in the delay.
  for (const auto& [blending, callbacks, lookEvery] : {Case{true, true, 1},
                                                       {true, false, 1},
                                                       {false, true, 1},
                                                       {false, false, 1},
                                                       {true, false, 7},
                                                       {false, false, 7}}) {
    SCOPED_TRACE(std::string(blending ? "baked with blending" : "baked without blending") +
                 (callbacks ? ", events heard" : ", events unheard") + ", looked at every " +
                 std::to_string(lookEvery));
    auto data = std::make_shared<BakedAnimationData>();
    data->useAnimationBlending = blending;
    for (const bool loop : {true, false}) {
      AnimationInfo clip;
      clip.clipName = loop ? "idle" : "walk";
      clip.lengthInSeconds = loop ? 0.9f : 1;  // 0.9: exit times fall between float steps
      clip.loop = loop;
      clip.totalFrames = 9;
      // The offsets of the two clips differ, so a renderer showing the wrong clip is noticed even
      // when the frame numbers happen to agree.
      clip.skinAnimStartOffset = loop ? 0 : 90;
      data->animationInfo.push_back(clip);
    }
    AnimationStateInfo idle;
    idle.stateName = "Idle";
    // The integers 0 to 3 are different for every event of both states, so a log entry such as
    // Step2 names exactly one event and the logs can be compared as text.
    idle.events = {{"Step", "", 0, 0, 0.0f}, {"Step", "", 0, 1, 0.25f}, {"Step", "", 0, 2, 0.6f}};
    idle.speedInfo = {1.5f, "pace", true};
    // Leaving Idle needs the parameter moving, while the way back from Walk below has no
    // condition. So once the parameter is set the states go on alternating without further help
    // from the script.
    idle.transitions.push_back(
        {"Idle", "Walk", {{TransitionConditionMode::If, "moving", 0}}, true, false, 0.5f, 0.25f, 0});
    AnimationStateInfo walk;
    walk.stateName = "Walk";
    walk.animationIndex = 1;
    walk.events = {{"Land", "", 0, 3, 0.1f}};
    walk.transitions.push_back({"Walk", "Idle", {}, true, true, 0.75f, 0.1f, 0});
    data->animationStateInfo = {idle, walk};
    data->parameterInfo = {{"moving", platform::Animator::StringToHash("moving"), AnimatorParameterKind::Bool},
                           {"pace", platform::Animator::StringToHash("pace"), AnimatorParameterKind::Float, 1}};

    // Units differ just in their number of renderers. Each renderer gets its own object, tag and
    // material under the unit, and all units share the one data object of this case.
    auto makeUnit = [&](std::size_t renderers) {
      auto& unit = SceneObject::Create("Unit");
      unit.SetActive(false);
      for (std::size_t i = 0; i < renderers; ++i) {
        auto& body = SceneObject::Create("Body", &unit.Transform());
        body.AddComponent<RendererTag>();
        body.AddComponent<platform::MeshRenderer>().material =
            &platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
      }
      auto& wrapper = unit.AddComponent<AnimatorWrapper>();
      wrapper.useCustomAnimator = true;
      wrapper.SetAnimationData(data, "Units/agreeing.bytes");
      unit.SetActive(true);
      // The cast gives access to the state machine, which the common interface does not offer. The
      // result is used without a check, so the flag for the custom animator has to be set above.
      return dynamic_cast<CustomAnimator*>(wrapper.animator());
    };
    auto& baked = *makeUnit(1);
    // One renderer more than the batch takes. Written in terms of the constant, the twin stays
    // past the limit when the constant changes.
    auto& twin = *makeUnit(BakedAnimatorFrameCache::kBatchRenderers + 1);
    auto& pair = *makeUnit(2);
    const std::vector<CustomAnimator*> animators{&baked, &twin, &pair};
    auto block = [](CustomAnimator& animator) -> const platform::MaterialPropertyBlock& {
      return animator.sceneObject().GetComponentInChildren<platform::MeshRenderer>()->PropertyBlock();
    };
    // The pair is compared through its last renderer, so values that reach just the first one
    // would be noticed.
    auto lastBlock = [](CustomAnimator& animator) -> const platform::MaterialPropertyBlock& {
      return animator.sceneObject().GetComponentsInChildren<platform::MeshRenderer>().back()->PropertyBlock();
    };
    // The reference has no facade, renderers or batch. It is stepped by hand below and gets the
    // same requests as the units.
    CustomAnimationStateMachine bare(data->animationInfo, data->animationStateInfo, data->parameterInfo, blending);

    std::vector<std::string> bakedEvents;
    std::vector<std::string> bareEvents;
    std::vector<std::string> twinEvents;
    // Returns a callback that writes to the given log, which it holds by reference, so each
    // animator fills its own list.
    auto logTo = [](std::vector<std::string>& log) {
      return [&log](const std::string& name, std::int32_t value) { log.push_back(name + std::to_string(value)); };
    };
    // The pair gets no callback, because just its renderer values are compared.
    if (callbacks) {
      baked.RegisterAnimationEventCallback(nullptr, logTo(bakedEvents), nullptr);
      twin.RegisterAnimationEventCallback(nullptr, logTo(twinEvents), nullptr);
      bare.RegisterAnimationEventCallback(nullptr, logTo(bareEvents), nullptr);
    }
    int firedFrames = 0;

    auto global = GlobalAnimationBlendingState::Off;
    for (int frame = 0; frame < 90; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // Requests are made before the step and to all animators alike, so each takes effect in the
      // same frame everywhere.
      switch (frame) {
        case 2:  // before the exit time: without blending the change waits for the clip's end
          for (auto* animator : animators) animator->SetBool("moving", true);
          bare.SetBool("moving", true);
          break;
        case 30:
          // The speed parameter changes in the middle of the run, so a step length worked out
          // earlier must not be used again.
          for (auto* animator : animators) animator->SetFloat("pace", 2.5f);
          bare.SetFloat("pace", 2.5f);
          for (auto* animator : animators) animator->SetBool("moving", false);
          bare.SetBool("moving", false);
          break;
        case 41:
          for (auto* animator : animators) animator->Play("Walk", 0.25f, 0.5f);
          bare.Play("Walk", 0.25f, 0.5f);
          break;
        case 55:
          global = GlobalAnimationBlendingState::DisableAnimationBlending;
          break;
        case 3:
        case 62:
        case 84:
          // Sets the clip time directly on the state, without a request to the animator. The short
          // path must notice the jump and not continue from a time it remembers.
          for (auto* animator : animators) animator->stateMachine()->currentState()->Reset(0.5f);
          bare.currentState()->Reset(0.5f);
          break;
        case 70:
          global = GlobalAnimationBlendingState::EnableAnimationBlending;
          for (auto* animator : animators) animator->SetBool("moving", true);
          bare.SetBool("moving", true);
          break;
        case 80:
          global = GlobalAnimationBlendingState::Off;
          break;
      }
      // Set before the step, so that the units read the same value in this frame as the one passed
      // to the bare machine.
      AnimatorWrapper::SetGlobalAnimationBlendingState(global);
      // The bare machine is given no time step of its own, so the shared clock has to be advanced
      // first for its Update to use the same 0.05 s.
      StepFrame(0.05);
      bare.Update(global);
      // Skips the comparison but not the step. With an interval of 7 the frames 0, 7 and so on up
      // to 84 are looked at, thirteen in all.
      if (frame % lookEvery != 0) continue;
      const CustomAnimationState* mine = baked.stateMachine()->currentState();
      const CustomAnimationState* theirs = bare.currentState();
      // Stops the test here, because after a difference in state all later values would differ as
      // well.
      ASSERT_EQ(mine->animStateInfo().stateName, theirs->animStateInfo().stateName);
      // Compared exactly and not within a tolerance: the short path has to do the same float
      // arithmetic as the full one, or small differences would in time move an event or an exit to
      // another frame.
      EXPECT_EQ(mine->currentTime(), theirs->currentTime());
      EXPECT_EQ(mine->currentFrame(), theirs->currentFrame());
      EXPECT_EQ(baked.IsInTransition(0), bare.IsInTransitionDuration());
      EXPECT_EQ(baked.GetNextStateName(), bare.nextState() ? bare.nextState()->animStateInfo().stateName : "");
      ASSERT_EQ(bakedEvents, bareEvents);
      if (callbacks) ASSERT_EQ(twinEvents, bareEvents);
      EXPECT_EQ(block(baked).GetVector("_AnimationParams"), block(twin).GetVector("_AnimationParams"));
      EXPECT_EQ(block(baked).GetFloat("_BlendParams"), block(twin).GetFloat("_BlendParams"));
      EXPECT_EQ(lastBlock(pair).GetVector("_AnimationParams"), block(twin).GetVector("_AnimationParams"));
      EXPECT_EQ(mine->mTriggeredEvents, theirs->mTriggeredEvents);
      // Counts the compared frames in which the current state has passed at least one of its
      // events. It guards against a run that agrees only because nothing happened.
      if (std::find(theirs->mTriggeredEvents.begin(), theirs->mTriggeredEvents.end(), true) !=
          theirs->mTriggeredEvents.end()) {
        ++firedFrames;
      }
    }
    // The bound shrinks with the interval: 30 frames when looking every time, and 30 / 7 = 4 in
    // the sparse runs.
    EXPECT_GE(firedFrames, 30 / lookEvery);  // the script reached events in both states
    if (callbacks) EXPECT_GE(bareEvents.size(), 8u);
    // The switch is global and would carry over into the next case.
    AnimatorWrapper::SetGlobalAnimationBlendingState(GlobalAnimationBlendingState::Off);
    // Without this the units would go on playing, and be stepped, beside those of the next case.
    for (auto* animator : animators) SceneObject::Destroy(&animator->sceneObject());
  }
}

// What the facade hands on: each operation, called on the facade of one unit and on the animator of a twin, leaves
// both in the same state and gives the same answer, for the baked animator and the engine adapter alike.
TEST_F(AnimatorFacadeTest, EveryOperationReachesTheAnimatorBehindTheFacade) {
  const std::int32_t walk = platform::Animator::StringToHash("Walk");
  const std::int32_t moving = platform::Animator::StringToHash("moving");
  // One operation in two forms, for the facade and for the animator itself. Its answer is turned
  // into text so that rows with different result types fit into one list.
  struct Row {
    const char* name;
    std::function<std::string(AnimatorWrapper&)> viaFacade;
    std::function<std::string(AnimatorBase&)> direct;
  };
  std::vector<Row> rows;
  // The generic operation is compiled once for the facade and once for the animator, so the row
  // also fails to build when the facade lacks a matching overload. Both functions keep their own
  // copy of it.
  auto row = [&rows](const char* name, auto operation) {
    rows.push_back({name, [operation](AnimatorWrapper& w) { return operation(w); },
                    [operation](AnimatorBase& a) { return operation(a); }});
  };
  auto text = [](auto value) { return std::to_string(value); };
  // clang-format off
  row("Play(name)", [](auto& t) { t.Play("Walk"); return std::string(); });
  // The forms with fewer arguments have rows of their own, because the values filled in for the
  // omitted ones must also agree between the facade and the animator.
  row("Play(name, layer)", [](auto& t) { t.Play("Walk", 0); return std::string(); });
  row("Play(name, layer, time)", [](auto& t) { t.Play("Walk", 0, 0.5f); return std::string(); });
  // The rows by hash repeat those by name, as they are separate overloads that could be passed on
  // wrongly on their own.
  row("Play(hash)", [walk](auto& t) { t.Play(walk); return std::string(); });
  row("Play(hash, layer)", [walk](auto& t) { t.Play(walk, 0); return std::string(); });
  row("Play(hash, layer, time)", [walk](auto& t) { t.Play(walk, 0, 0.25f); return std::string(); });
  row("PlayInFixedTime(name)", [](auto& t) { t.PlayInFixedTime("Walk"); return std::string(); });
  row("PlayInFixedTime(name, layer)", [](auto& t) { t.PlayInFixedTime("Walk", 0); return std::string(); });
  row("PlayInFixedTime(name, layer, time)", [](auto& t) { t.PlayInFixedTime("Walk", 0, 0.5f); return std::string(); });
  row("PlayInFixedTime(hash)", [walk](auto& t) { t.PlayInFixedTime(walk); return std::string(); });
  row("PlayInFixedTime(hash, layer)", [walk](auto& t) { t.PlayInFixedTime(walk, 0); return std::string(); });
  row("PlayInFixedTime(hash, layer, time)", [walk](auto& t) { t.PlayInFixedTime(walk, 0, 0.25f); return std::string(); });
  row("CrossFade(name, d)", [](auto& t) { t.CrossFade("Walk", 0.5f); return std::string(); });
  row("CrossFade(name, d, layer)", [](auto& t) { t.CrossFade("Walk", 0.5f, 0); return std::string(); });
  row("CrossFade(name, d, layer, offset)", [](auto& t) { t.CrossFade("Walk", 0.5f, 0, 0.25f); return std::string(); });
  row("CrossFade(name, d, layer, offset, t)", [](auto& t) { t.CrossFade("Walk", 0.5f, 0, 0.25f, 0.1f); return std::string(); });
  row("CrossFade(hash, d)", [walk](auto& t) { t.CrossFade(walk, 0.5f); return std::string(); });
  row("CrossFade(hash, d, layer)", [walk](auto& t) { t.CrossFade(walk, 0.5f, 0); return std::string(); });
  row("CrossFade(hash, d, layer, offset)", [walk](auto& t) { t.CrossFade(walk, 0.5f, 0, 0.25f); return std::string(); });
  row("CrossFade(hash, d, layer, offset, t)", [walk](auto& t) { t.CrossFade(walk, 0.5f, 0, 0.25f, 0.1f); return std::string(); });
  row("CrossFadeInFixedTime(name, d)", [](auto& t) { t.CrossFadeInFixedTime("Walk", 0.5f); return std::string(); });
  row("CrossFadeInFixedTime(name, d, layer)", [](auto& t) { t.CrossFadeInFixedTime("Walk", 0.5f, 0); return std::string(); });
  row("CrossFadeInFixedTime(name, d, layer, offset)", [](auto& t) { t.CrossFadeInFixedTime("Walk", 0.5f, 0, 0.25f); return std::string(); });
  row("CrossFadeInFixedTime(name, d, layer, offset, t)", [](auto& t) { t.CrossFadeInFixedTime("Walk", 0.5f, 0, 0.25f, 0.1f); return std::string(); });
  row("CrossFadeInFixedTime(hash, d)", [walk](auto& t) { t.CrossFadeInFixedTime(walk, 0.5f); return std::string(); });
  row("CrossFadeInFixedTime(hash, d, layer)", [walk](auto& t) { t.CrossFadeInFixedTime(walk, 0.5f, 0); return std::string(); });
  row("CrossFadeInFixedTime(hash, d, layer, offset)", [walk](auto& t) { t.CrossFadeInFixedTime(walk, 0.5f, 0, 0.25f); return std::string(); });
  row("CrossFadeInFixedTime(hash, d, layer, offset, t)", [walk](auto& t) { t.CrossFadeInFixedTime(walk, 0.5f, 0, 0.25f, 0.1f); return std::string(); });
  row("SetBool(name)", [](auto& t) { t.SetBool("moving", true); return std::string(); });
  row("SetBool(id)", [moving](auto& t) { t.SetBool(moving, true); return std::string(); });
  // Sets by name and reads by hash and by name, so the answer shows whether both ways lead to the
  // same parameter.
  row("GetBool", [moving, text](auto& t) { t.SetBool("moving", true); return text(t.GetBool(moving)) + text(t.GetBool("moving")); });
  row("speed", [text](auto& t) { t.setSpeed(2); return text(t.speed()); });
  row("interruptionType", [text](auto& t) {
    t.setInterruptionType(InterruptionType::PlayNextAnimationImmediatly);
    return text(static_cast<int>(t.interruptionType()));
  });
  // Asks for a state the unit has and for a number that belongs to none, so a facade with a fixed
  // answer would be noticed.
  row("HasState", [walk, text](auto& t) { return text(t.HasState(0, walk)) + text(t.HasState(0, 7)); });
  // Both kinds of unit have one parameter, so index 0 exists and index 1 must be empty.
  row("parameters", [text](auto& t) {
    return text(t.parameterCount()) + t.parameters().at(0).name + t.GetParameter(0)->name + text(!t.GetParameter(1));
  });
  row("names", [](auto& t) {
    std::string names;
    for (const auto& name : t.GetAnimationNames()) names += name + ",";
    return names;
  });
  row("queries", [text](auto& t) {
    return text(t.layerCount()) + text(t.logWarnings()) + text(t.isInitialized()) + text(t.enableAnimationBlending());
  });
  // Called by hand with the value that turns blending off. The baked animator acts on it and the
  // engine adapter does not, so the two kinds of unit cover different answers.
  row("Update", [text](auto& t) { return text(t.Update(GlobalAnimationBlendingState::DisableAnimationBlending)); });
  // The baked animator ignores these setters and the engine keeps them. The row does not care
  // which, as long as the facade answers like its animator.
  row("humanoid", [text](auto& t) {
    t.setStabilizeFeet(true);
    t.setFeetPivotActive(0.25f);
    t.setLayersAffectMassCenter(true);
    return text(t.stabilizeFeet()) + text(t.feetPivotActive()) + text(t.layersAffectMassCenter()) +
           text(t.gravityWeight());
  });
  row("playables", [text](auto& t) {
    return text(t.hasBoundPlayables()) + text(t.playableGraph().GetPlayableCount()) +
           text(t.template GetBehaviours<platform::StateMachineBehaviour>().size()) +
           text(t.GetBehaviours(platform::Animator::StringToHash("Base Layer.Walk"), 0).size());
  });
  // clang-format on

  auto observe = [&](AnimatorBase& a) {
    return text(a.IsPlayingAnimation("Idle")) + text(a.IsPlayingAnimation("Walk")) + text(a.IsInTransition(0)) +
           text(a.GetCurrentNormalizedTime()) + text(a.GetBool("moving")) + text(a.speed());
  };
  for (const bool baked : {true, false}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(baked ? "baked " : "engine ") + r.name);
      // Every row gets two fresh units, so no row starts from what an earlier one left behind and
      // the two sides start alike.
      AnimatorWrapper& viaFacade = baked ? BakedUnit(true) : EngineUnit();
      AnimatorWrapper& direct = baked ? BakedUnit(true) : EngineUnit();
      // The right side takes the animator out of the second facade and calls it directly, so the
      // passing on by the facade is the one thing that differs.
      EXPECT_EQ(r.viaFacade(viaFacade), r.direct(direct.Animator()));
      StepFrames(2, 0.125);  // a cut has ended by then, a blend of half a second has not
      EXPECT_EQ(observe(viaFacade.Animator()), observe(direct.Animator()));
      // Both units are removed so that they are not stepped along with the units of the following
      // rows.
      SceneObject::Destroy(&viaFacade.Owner());
      SceneObject::Destroy(&direct.Owner());
    }
  }
}

}  // namespace
}  // namespace HRX::Map
