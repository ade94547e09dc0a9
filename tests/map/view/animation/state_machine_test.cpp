// The baked state machine on a stepped clock: state time, frames and events, transitions over parameters, speeds,
// play requests by name and id, the cut of the simple mode and the blended transitions with their interruptions.
#include "map/view/animation/custom_animation_state_machine.h"

#include <gtest/gtest.h>

#include <limits>

#include "map/view/animation/custom_animator_blend_state_transition_updater.h"
#include "platform/anim/animator.h"
#include "platform/core/console.h"
#include "support/client_test.h"

namespace HRX::Map {
namespace {

// Frames of 1/8 s and clips sampled every 1/8 s keep every time and frame exact.
constexpr double kFrame = 0.125;

AnimationInfo Clip(std::string name, float seconds, bool loop) {
  AnimationInfo clip;
  clip.clipName = std::move(name);
  clip.lengthInSeconds = seconds;
  clip.loop = loop;
  clip.totalFrames = static_cast<std::int32_t>(seconds * 8) + 1;
  return clip;
}

AnimationStateInfo State(std::string name, std::int32_t clip) {
  AnimationStateInfo state;
  state.stateName = std::move(name);
  state.animationIndex = clip;
  return state;
}

AnimationTransitionInfo Transition(std::string from, std::string to, std::vector<AnimationTransitionConditionInfo> when,
                                   float seconds = 0) {
  AnimationTransitionInfo transition;
  transition.fromStateName = std::move(from);
  transition.toStateName = std::move(to);
  transition.conditions = std::move(when);
  transition.fixedDuration = true;
  transition.transitionDuration = seconds;
  return transition;
}

AnimationParameterInfo Parameter(std::string name, AnimatorParameterKind kind) {
  AnimationParameterInfo parameter;
  parameter.nameHash = platform::Animator::StringToHash(name);
  parameter.name = std::move(name);
  parameter.type = kind;
  return parameter;
}

// A unit: "Idle" (looping 1 s), "Walk" (looping 2 s), "Attack" (once, 1 s, back to Idle by itself); parameters
// "speed" (float), "count" (int), "moving" (bool) and "hit" (trigger).
struct Unit {
  std::vector<AnimationInfo> clips{Clip("idle", 1, true), Clip("walk", 2, true), Clip("attack", 1, false)};
  std::vector<AnimationStateInfo> states{State("Idle", 0), State("Walk", 1), State("Attack", 2)};
  std::vector<AnimationParameterInfo> parameters{
      Parameter("speed", AnimatorParameterKind::Float), Parameter("count", AnimatorParameterKind::Int),
      Parameter("moving", AnimatorParameterKind::Bool), Parameter("hit", AnimatorParameterKind::Trigger)};

  Unit() { states[2].transitions.push_back(Transition("Attack", "Idle", {}, 0.25f)); }
  std::shared_ptr<CustomAnimationStateMachine> Make(bool blending) const {
    return std::make_shared<CustomAnimationStateMachine>(clips, states, parameters, blending);
  }
};

class StateMachineTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StepFrame(kFrame);  // the run's first frame has no elapsed time
  }
  void Step(CustomAnimationStateMachine& machine, int frames = 1,
            GlobalAnimationBlendingState state = GlobalAnimationBlendingState::Off) {
    for (int i = 0; i < frames; ++i) {
      StepFrame(kFrame);
      machine.Update(state);
    }
  }
  static std::string Current(const CustomAnimationStateMachine& machine) {
    return machine.currentState() ? machine.currentState()->animStateInfo().stateName : "";
  }
  static std::string Next(const CustomAnimationStateMachine& machine) {
    return machine.nextState() ? machine.nextState()->animStateInfo().stateName : "";
  }

  Unit unit;
};

TEST_F(StateMachineTest, StatesAdvanceLoopAndHold) {
  unit.states[0].events = {{"Tap", "a", 0.5f, 1, 0}, {"Step", "b", 1.5f, 2, 0.25f}, {"Step2", "c", 2.5f, 3, 0.25f}};
  auto machine = unit.Make(false);
  std::vector<std::string> fired;
  machine->RegisterAnimationEventCallback(
      [&](const std::string& name, const std::string& s) { fired.push_back(name + s); },
      [&](const std::string& name, std::int32_t i) { fired.push_back(name + std::to_string(i)); }, nullptr);
  Step(*machine);
  EXPECT_EQ(machine->currentState()->currentTime(), 0.125f);
  EXPECT_EQ(machine->currentState()->currentFrame(), 1);
  EXPECT_EQ(fired, (std::vector<std::string>{"Tap1", "Tapa"}));
  Step(*machine);
  // Two events due in one frame fire in list order, each through both callbacks.
  EXPECT_EQ(fired, (std::vector<std::string>{"Tap1", "Tapa", "Step2", "Stepb", "Step23", "Step2c"}));
  Step(*machine, 6);
  EXPECT_EQ(machine->currentState()->currentFrame(), 8);  // the last sampled frame of the 1 s clip
  Step(*machine);
  // Past the end a looping clip starts again at 0 with its events ready to fire once more.
  EXPECT_EQ(machine->currentState()->currentTime(), 0);
  EXPECT_EQ(fired.size(), 6u);
  Step(*machine);
  EXPECT_EQ(fired.size(), 8u);

  machine->Play("Attack");
  EXPECT_EQ(Current(*machine), "Idle");  // the cut waits for the next frame
  EXPECT_TRUE(machine->IsPlayingAnimation("Attack"));
  Step(*machine);
  EXPECT_EQ(Current(*machine), "Attack");
  EXPECT_EQ(machine->currentState()->currentTime(), 0.125f);  // and the new state advances in it
  Step(*machine, 8);
  // Without blending a clip that does not loop leaves by its free transition at its end only.
  EXPECT_EQ(Current(*machine), "Attack");
  EXPECT_EQ(Next(*machine), "Idle");
  EXPECT_EQ(machine->currentState()->currentFrame(), 8);
  EXPECT_EQ(machine->currentState()->currentTime(), 1);
  Step(*machine);
  EXPECT_EQ(Current(*machine), "Idle");
}

TEST_F(StateMachineTest, ConditionsOfEveryKindStartTransitions) {
  using Mode = TransitionConditionMode;
  struct Case {
    AnimationTransitionConditionInfo condition;
    std::function<void(CustomAnimationStateMachine&)> change;
    bool fires;
  };
  const std::vector<Case> cases{
      {{Mode::Greater, "speed", 0.5f}, [](auto& m) { m.SetFloat("speed", 0.75f); }, true},
      {{Mode::Greater, "speed", 0.5f}, [](auto& m) { m.SetFloat("speed", 0.25f); }, false},
      {{Mode::Less, "speed", 0.5f}, [](auto& m) { m.SetFloat("speed", -1.f); }, true},
      {{Mode::Equals, "speed", 0.5f}, [](auto& m) { m.SetFloat("speed", 0.5f); }, true},
      {{Mode::NotEqual, "speed", 0.5f}, [](auto& m) { m.SetFloat("speed", 0.5f); }, false},
      {{Mode::If, "speed", 0.5f}, [](auto& m) { m.SetFloat("speed", 1.f); }, false},  // no such mode for floats
      {{Mode::Equals, "count", 3}, [](auto& m) { m.SetInteger("count", 3); }, true},
      {{Mode::Greater, "count", 3}, [](auto& m) { m.SetInteger(platform::Animator::StringToHash("count"), 4); }, true},
      {{Mode::If, "moving", 0}, [](auto& m) { m.SetBool("moving", true); }, true},
      {{Mode::IfNot, "moving", 0}, [](auto& m) { m.SetBool("moving", true); }, false},
      {{Mode::Greater, "moving", 0}, [](auto& m) { m.SetBool("moving", true); }, false},
      {{Mode::If, "hit", 0}, [](auto& m) { m.SetTrigger("hit"); }, true},
      {{Mode::If, "hit", 0}, [](auto& m) { m.SetBool("hit", true); }, false},  // a trigger is no bool
      {{Mode::If, "missing", 0}, [](auto& m) { m.SetBool("moving", true); }, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Unit u;
    u.states[0].transitions.push_back(Transition("Idle", "Walk", {cases[i].condition}));
    auto machine = u.Make(false);
    cases[i].change(*machine);
    EXPECT_EQ(Next(*machine), cases[i].fires ? "Walk" : "") << "case " << i;
  }
}

TEST_F(StateMachineTest, TriggersAreConsumedOnlyByTheTransitionThatFires) {
  unit.states[0].transitions.push_back(Transition(
      "Idle", "Walk", {{TransitionConditionMode::If, "hit", 0}, {TransitionConditionMode::If, "moving", 0}}));
  auto machine = unit.Make(false);
  machine->SetTrigger("hit");
  EXPECT_TRUE(machine->GetParameter(3)->defaultBool);  // no transition matched, so the trigger stays set
  EXPECT_EQ(Next(*machine), "");
  Step(*machine, 3);
  EXPECT_TRUE(machine->GetParameter(3)->defaultBool);
  machine->SetBool("moving", true);
  EXPECT_EQ(Next(*machine), "Walk");
  EXPECT_FALSE(machine->GetParameter(3)->defaultBool);
  machine->SetTrigger("hit");
  machine->ResetTrigger("hit");
  EXPECT_FALSE(machine->GetParameter(3)->defaultBool);
  // Changes that are none do nothing: the same bool, a float within the engine's tolerance.
  machine->SetFloat("speed", std::numeric_limits<float>::denorm_min() * 4);
  EXPECT_EQ(machine->GetFloat("speed"), 0);
  EXPECT_EQ(machine->GetFloat("moving"), 0);  // another kind reads as missing
  EXPECT_EQ(machine->GetInteger(12345), 0);
  EXPECT_EQ(machine->GetParameter(4), nullptr);
  EXPECT_EQ(machine->GetParameter(-1), nullptr);
}

TEST_F(StateMachineTest, TheFirstMatchingTransitionWinsAndALoopNeverTakesAFreeOne) {
  unit.states[0].transitions = {Transition("Idle", "Attack", {}),
                                Transition("Idle", "Walk", {{TransitionConditionMode::If, "moving", 0}}),
                                Transition("Idle", "Attack", {{TransitionConditionMode::If, "moving", 0}})};
  auto machine = unit.Make(true);
  Step(*machine, 12);
  EXPECT_EQ(Current(*machine), "Idle");
  EXPECT_FALSE(machine->IsInTransitionDuration());
  machine->SetBool("moving", true);
  EXPECT_EQ(Next(*machine), "Walk");
}

TEST_F(StateMachineTest, SpeedsMultiplyAndAParameterDrivesAState) {
  unit.states[1].speedInfo = {2, "speed", true};
  auto machine = unit.Make(false);
  machine->setSpeed(0.5f);
  machine->SetFloat("speed", 3);
  machine->Play("Walk");
  Step(*machine);
  EXPECT_EQ(machine->currentState()->currentTime(), 0.125f * 2 * 3 * 0.5f);

  // Speed 0 stands still: events at time 0 fire once and the clip never ends.
  unit.states[2].events = {{"Start", "", 0, 0, 0}};
  auto still = unit.Make(false);
  int started = 0;
  still->RegisterAnimationEventCallback(
      nullptr, [&](const std::string&, std::int32_t) { ++started; }, nullptr);
  still->setSpeed(0);
  still->Play("Attack");
  Step(*still, 20);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Current(*still), "Attack");
  EXPECT_EQ(still->currentState()->currentTime(), 0);

  // A negative speed runs below 0 and never reaches the end.
  still->setSpeed(-1);
  Step(*still, 20);
  EXPECT_EQ(Current(*still), "Attack");
  EXPECT_LT(still->currentState()->currentTime(), 0);
  EXPECT_EQ(still->currentState()->GetNormalizedCurrentTime(), 0);
}

TEST_F(StateMachineTest, PlayRequestsByNameAndIdTakeTheirOffsets) {
  unit.clips[1].lengthInSeconds = 2;
  // Without blending the target becomes current at half its 2 s clip in the next frame, and advances in it.
  auto cut = unit.Make(false);
  cut->Play(platform::Animator::StringToHash("Walk"), 0.5f, 0.25f);
  Step(*cut);
  EXPECT_EQ(Current(*cut), "Walk");
  EXPECT_EQ(cut->currentState()->currentTime(), 1.125f);

  // With blending a 0.5 s transition starts, with the target at 1 s, whatever the length of the clip left.
  auto blend = unit.Make(true);
  Step(*blend, 3);
  blend->PlayInFixedTime("Walk", 1, 0.5f);
  EXPECT_TRUE(blend->IsInTransitionDuration());
  EXPECT_EQ(blend->currentStateFrameInTransitionDuration(), 3);
  EXPECT_EQ(blend->nextStateFrameInTransitionDuration(), 8);

  std::vector<std::string> errors;
  const auto id = platform::Console::Subscribe([&](const platform::ConsoleEntry& e) { errors.push_back(e.message); });
  blend->Play("Run");
  blend->Play(42, 0, 0);
  platform::Console::Unsubscribe(id);
  EXPECT_EQ(errors, (std::vector<std::string>{"animation state Run not found!", "animation state 42 not found!"}));
  EXPECT_EQ(Next(*blend), "Walk");
  EXPECT_TRUE(blend->HasState(platform::Animator::StringToHash("Attack")));
  EXPECT_EQ(blend->GetAnimationNames(), (std::vector<std::string>{"idle", "walk", "attack"}));
}

TEST_F(StateMachineTest, ThePlainPlayOfTheCurrentStateIsIgnoredInTheSimpleMode) {
  auto machine = unit.Make(false);
  Step(*machine, 2);
  machine->Play("Idle");
  EXPECT_EQ(Next(*machine), "");
  Step(*machine);
  EXPECT_EQ(machine->currentState()->currentTime(), 0.375f);
}

// ---- Blended transitions ----

TEST_F(StateMachineTest, ABlendRunsItsDurationThenSwitchesAFrameLater) {
  auto machine = unit.Make(true);
  Step(*machine, 2);  // Idle at 0.25 s
  machine->PlayInFixedTime("Walk", 0.5f, 0.375f);
  const float expectedRatios[] = {1 / 3.f, 2 / 3.f, 1};
  for (float ratio : expectedRatios) {
    Step(*machine);
    EXPECT_FLOAT_EQ(machine->normalizedDurationRatio(), ratio);
    EXPECT_EQ(machine->currentState()->currentTime(), 0.25f);  // neither state advances on its own
  }
  EXPECT_EQ(machine->currentStateFrameInTransitionDuration(), 5);  // (0.25 + 0.375) / 0.125
  EXPECT_EQ(machine->nextStateFrameInTransitionDuration(), 7);     // (0.5 + 0.375) / 0.125
  Step(*machine);
  EXPECT_EQ(Current(*machine), "Walk");
  EXPECT_EQ(machine->currentState()->currentTime(), 0.875f);  // the duration plus its start offset
  EXPECT_FALSE(machine->IsInTransitionDuration());
  EXPECT_EQ(machine->normalizedDurationRatio(), 0);
  EXPECT_EQ(machine->nextStateFrameInTransitionDuration(), 0);
  Step(*machine);
  EXPECT_EQ(machine->currentState()->currentTime(), 1);
}

TEST_F(StateMachineTest, ABlendOfNoDurationTakesTwoFramesAndFramesHoldAtTheClipsEnd) {
  auto machine = unit.Make(true);
  machine->PlayInFixedTime("Attack", 0, 0);
  Step(*machine);
  EXPECT_TRUE(machine->IsInTransitionDuration());
  EXPECT_EQ(machine->normalizedDurationRatio(), 0);
  Step(*machine);
  EXPECT_EQ(Current(*machine), "Attack");

  // A long blend holds both frames at the last one of their clips, the looping one too.
  machine->PlayInFixedTime("Idle", 0.5f, 4);
  Step(*machine, 16);
  EXPECT_EQ(machine->currentStateFrameInTransitionDuration(), 8);
  EXPECT_EQ(machine->nextStateFrameInTransitionDuration(), 8);
}

TEST_F(StateMachineTest, AClipThatDoesNotLoopLeavesInTheFirstBlendedFrame) {
  auto machine = unit.Make(true);
  machine->PlayInFixedTime("Attack", 0, 0);
  Step(*machine, 2);
  ASSERT_EQ(Current(*machine), "Attack");
  Step(*machine);
  EXPECT_EQ(Next(*machine), "Idle");
  EXPECT_EQ(machine->currentState()->currentTime(), 0.125f);
}

TEST_F(StateMachineTest, WaitingRequestsKeepOnlyTheLastAndLeaveTheRunningBlendAlone) {
  auto machine = unit.Make(true);
  machine->PlayInFixedTime("Walk", 0.25f, 0.5f);
  Step(*machine);  // timer 0.125
  machine->PlayInFixedTime("Attack", 0, 0.125f);
  machine->PlayInFixedTime("Walk", 0, 0.125f);  // the target of the running blend is not its source: it waits too
  machine->PlayInFixedTime("Attack", 1, 0.25f);
  // The running blend keeps its own duration and offsets.
  EXPECT_FLOAT_EQ(machine->normalizedDurationRatio(), 0.25f);
  EXPECT_EQ(machine->nextStateFrameInTransitionDuration(), 3);  // (0.25 + 0.125) / 0.125
  Step(*machine, 3);
  EXPECT_FLOAT_EQ(machine->normalizedDurationRatio(), 1);
  Step(*machine);
  // Walk is current at 0.5 + 0.25 and the last request starts from it with its own duration.
  EXPECT_EQ(Current(*machine), "Walk");
  EXPECT_EQ(Next(*machine), "Attack");
  EXPECT_EQ(machine->currentState()->currentTime(), 0.75f);
  EXPECT_EQ(machine->currentStateFrameInTransitionDuration(), 6);
  Step(*machine, 2);
  EXPECT_FLOAT_EQ(machine->normalizedDurationRatio(), 1);
  Step(*machine);
  EXPECT_EQ(Current(*machine), "Attack");
  EXPECT_EQ(machine->currentState()->currentTime(), 0.25f);  // a waiting request starts at offset 0
}

TEST_F(StateMachineTest, CutsStartTheRequestedStateAtItsOwnOffset) {
  struct Case {
    InterruptionType interruption;
    std::string target;
    std::string source;
  };
  for (const Case& c : {Case{InterruptionType::PlayNextAnimationImmediatly, "Attack", "Idle"},
                        Case{InterruptionType::WaitUntilFinishTransition, "Idle", "Idle"}}) {
    auto machine = unit.Make(true);
    machine->interruptionType = c.interruption;
    machine->PlayInFixedTime("Walk", 1.5f, 1);  // a blend with a large start offset
    Step(*machine, 2);
    machine->PlayInFixedTime(c.target, 0.25f, 0.125f);
    // The cut is at once: the requested state is current at its duration plus its own offset, not Walk's.
    EXPECT_EQ(Current(*machine), c.target);
    EXPECT_FALSE(machine->IsInTransitionDuration());
    EXPECT_EQ(machine->currentState()->currentTime(), 0.375f);
    EXPECT_EQ(machine->GetState("Walk")->currentTime(), 0);
  }
}

TEST_F(StateMachineTest, ARequestForTheCurrentStateBlendsItIntoItself) {
  auto machine = unit.Make(true);
  Step(*machine, 2);
  machine->Play("Idle", 0.25f, 0.25f);
  EXPECT_EQ(Next(*machine), "Idle");
  Step(*machine, 3);
  EXPECT_EQ(machine->currentState()->currentTime(), 0.5f);
}

TEST_F(StateMachineTest, TheGlobalStateSwitchesTheModeAndDropsARunningBlend) {
  auto machine = unit.Make(true);
  EXPECT_TRUE(machine->enableAnimationBlendingNow());
  Step(*machine, 2);
  machine->PlayInFixedTime("Walk", 0, 1);
  Step(*machine);
  StepFrame(kFrame);
  EXPECT_TRUE(machine->Update(GlobalAnimationBlendingState::DisableAnimationBlending));
  EXPECT_FALSE(machine->enableAnimationBlendingNow());
  EXPECT_EQ(Current(*machine), "Idle");
  EXPECT_EQ(Next(*machine), "");
  EXPECT_EQ(machine->currentState()->currentTime(), 0.375f);  // kept its time and advanced in the cut mode
  StepFrame(kFrame);
  EXPECT_FALSE(machine->Update(GlobalAnimationBlendingState::DisableAnimationBlending));
  StepFrame(kFrame);
  EXPECT_TRUE(machine->Update(GlobalAnimationBlendingState::Off));  // back to the blending of the bake
  EXPECT_TRUE(machine->enableAnimationBlendingNow());

  auto unblended = unit.Make(false);
  EXPECT_FALSE(unblended->IsAnimationBlendingEnabledNow(GlobalAnimationBlendingState::Off));
  EXPECT_TRUE(unblended->IsAnimationBlendingEnabledNow(GlobalAnimationBlendingState::EnableAnimationBlending));
  EXPECT_FALSE(unblended->IsAnimationBlendingEnabledNow(static_cast<GlobalAnimationBlendingState>(7)));
}

TEST_F(StateMachineTest, AnEventCallbackMayDropTheMachineThatCallsIt) {
  unit.states[0].events = {{"Gone", "", 0, 0, 0}, {"After", "", 0, 0, 0}};
  auto machine = unit.Make(true);
  std::vector<std::string> fired;
  machine->RegisterAnimationEventCallback(
      nullptr,
      [&](const std::string& name, std::int32_t) {
        fired.push_back(name);
        if (name == "Gone") machine.reset();
      },
      nullptr);
  std::weak_ptr<CustomAnimationStateMachine> watch = machine;
  StepFrame(kFrame);
  machine->Update(GlobalAnimationBlendingState::Off);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(fired, (std::vector<std::string>{"Gone", "After"}));
}

}  // namespace
}  // namespace HRX::Map
