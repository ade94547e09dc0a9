// The phases of a frame, fixed steps catching up with scaled time, the time scale, and errors at callbacks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "scene_probe.h"

namespace platform {
namespace {

using hrx::test::AddProbe;
using hrx::test::Journal;
using hrx::test::Probe;
using Strings = std::vector<std::string>;

using FrameLoopTest = hrx::test::SceneTest;

Task<void> MarkPhases() {
  for (;;) {
    co_await NextFrame();
    Journal().push_back("routine.NextFrame");
    co_await EndOfFrame();
    Journal().push_back("routine.EndOfFrame");
  }
}

TEST_F(FrameLoopTest, PhasesRunInOrder) {
  const FramePhase phases[] = {FramePhase::kFixedStep, FramePhase::kBeforeFrame, FramePhase::kFrame,
                               FramePhase::kLateFrame, FramePhase::kRender,      FramePhase::kEndOfFrame};
  const char* names[] = {"FixedStep", "BeforeFrame", "Frame", "LateFrame", "Render", "EndOfFrame"};
  for (int i = 0; i < 6; ++i) {
    FrameLoop::Hook(phases[i]).Add([name = std::string(names[i])] { Journal().push_back("hook." + name); });
  }
  SceneObject& object = SceneObject::Create("object");
  AddProbe(object, "p");
  Routines::Start(&object, MarkPhases());
  StepFrame();  // the probe's first frame
  Journal().clear();
  StepFrame();
  EXPECT_EQ(Journal(), (Strings{"p.OnFixedStep", "hook.FixedStep", "hook.BeforeFrame", "p.OnFrame", "hook.Frame",
                                "routine.NextFrame", "p.OnLateFrame", "hook.LateFrame", "hook.Render",
                                "routine.EndOfFrame", "hook.EndOfFrame"}));
}

TEST_F(FrameLoopTest, FirstFrameComesBeforeTheFirstStepOrFrame) {
  SceneObject& object = SceneObject::Create("object");
  Probe& maker = AddProbe(object, "maker");
  maker.actIn = "OnFrame";
  maker.act = [](Probe& self) { AddProbe(self.Owner(), "late"); };
  StepFrame();
  // Made during OnFrame: woken at once; its first frame comes before the first of its per-frame callbacks, which is
  // the late one of this frame.
  EXPECT_EQ(hrx::test::JournalOf("late"), (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnLateFrame"}));
  StepFrame();
  EXPECT_EQ(hrx::test::JournalOf("late"),
            (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnLateFrame", "OnFixedStep", "OnFrame", "OnLateFrame"}));
}

TEST_F(FrameLoopTest, BehavioursThatStartOrStopRunningDuringAWalkKeepTheirPlaces) {
  SceneObject& object = SceneObject::Create("object");
  Probe& maker = AddProbe(object, "maker");
  Probe& later = AddProbe(object, "later");
  StepFrame();
  Journal().clear();
  Probe* brief = nullptr;
  Probe* stays = nullptr;
  maker.actIn = "OnFrame";
  maker.act = [&](Probe& self) {
    brief = &AddProbe(self.Owner(), "brief");
    brief->SetEnabled(false);  // joins and leaves within the walk
    stays = &AddProbe(self.Owner(), "stays");
    later.SetEnabled(false);  // leaves a hole ahead of the walk, and comes back behind it
    later.SetEnabled(true);
  };
  StepFrame();
  EXPECT_EQ(hrx::test::JournalOf("brief"), (Strings{"OnCreate", "OnEnable", "OnDisable"}));
  EXPECT_EQ(hrx::test::JournalOf("stays"), (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnLateFrame"}));
  EXPECT_EQ(hrx::test::JournalOf("later"), (Strings{"OnFixedStep", "OnDisable", "OnEnable", "OnLateFrame"}));

  // Their places in the lists still find them: each leaves every list, and comes back into each once.
  for (Probe* probe : {&maker, &later, stays}) probe->SetEnabled(false);
  brief->SetEnabled(true);
  Journal().clear();
  StepFrame();
  EXPECT_EQ(Journal(), (Strings{"brief.OnFirstFrame", "brief.OnFixedStep", "brief.OnFrame", "brief.OnLateFrame"}));
  Journal().clear();
  for (Probe* probe : {&maker, &later, stays}) probe->SetEnabled(true);
  StepFrame();
  EXPECT_EQ(Journal(), (Strings{"maker.OnEnable", "later.OnEnable", "stays.OnEnable", "brief.OnFixedStep",
                                "maker.OnFixedStep", "later.OnFixedStep", "stays.OnFixedStep", "brief.OnFrame",
                                "maker.OnFrame", "later.OnFrame", "stays.OnFrame", "brief.OnLateFrame",
                                "maker.OnLateFrame", "later.OnLateFrame", "stays.OnLateFrame"}));
}

// A call may run a frame of its own in the middle of a walk: behaviours that began to run before it, new or turned
// off and on again, are running in that frame too.
TEST_F(FrameLoopTest, ANestedFrameRunsTheBehavioursThatJoinedBeforeIt) {
  SceneObject& object = SceneObject::Create("object");
  Probe& maker = AddProbe(object, "maker");
  Probe& toggled = AddProbe(object, "toggled");
  StepFrame();
  Journal().clear();
  maker.actIn = "OnFrame";
  maker.act = [&toggled](Probe& self) {
    AddProbe(self.Owner(), "new");
    toggled.SetEnabled(false);
    toggled.SetEnabled(true);
    FrameLoop::RunFrame();  // no time passes: no fixed step
  };
  StepFrame();
  EXPECT_EQ(hrx::test::JournalOf("new"),
            (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnFrame", "OnLateFrame", "OnLateFrame"}));
  EXPECT_EQ(hrx::test::JournalOf("toggled"),
            (Strings{"OnFixedStep", "OnDisable", "OnEnable", "OnFrame", "OnLateFrame", "OnLateFrame"}));
  Journal().clear();
  StepFrame();
  EXPECT_EQ(hrx::test::JournalOf("new"), (Strings{"OnFixedStep", "OnFrame", "OnLateFrame"}));
}

TEST_F(FrameLoopTest, FixedStepsCatchUpWithScaledTime) {
  std::vector<float> deltas;
  int steps = 0;
  FrameLoop::Hook(FramePhase::kFixedStep).Add([&] {
    ++steps;
    deltas.push_back(Time::Delta());
    EXPECT_TRUE(Time::InFixedStep());
  });
  StepFrame(0.05);
  EXPECT_EQ(steps, 2);
  StepFrame(0.05);
  EXPECT_EQ(steps, 5);  // 0.10 s in all
  StepFrame(0.01);
  EXPECT_EQ(steps, 5);
  StepFrame(0.01);
  EXPECT_EQ(steps, 6);
  for (float d : deltas) EXPECT_FLOAT_EQ(d, 0.02f);
  EXPECT_FALSE(Time::InFixedStep());
  EXPECT_FLOAT_EQ(Time::Delta(), 0.01f);

  // A long stall is cut to the maximum delta: no spiral of catching up.
  steps = 0;
  StepFrame(5.0);
  EXPECT_FLOAT_EQ(Time::Delta(), Time::MaximumDelta());
  EXPECT_EQ(steps, 16);  // a third of a second
  EXPECT_EQ(Time::FrameCount(), 5);
}

TEST_F(FrameLoopTest, TimeScaleSlowsScaledTimeOnly) {
  int steps = 0;
  FrameLoop::Hook(FramePhase::kFixedStep).Add([&] { ++steps; });
  Time::SetScale(0.5f);
  StepFrames(4);
  EXPECT_FLOAT_EQ(Time::Delta(), 0.01f);
  EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 0.02f);
  EXPECT_EQ(steps, 2);
  EXPECT_NEAR(Time::SinceStart(), 0.04, 1e-6);
  EXPECT_NEAR(Time::UnscaledSinceStart(), 0.08, 1e-6);
  Time::SetScale(0);
  StepFrames(3);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Time::Delta(), 0.0f);
  EXPECT_NEAR(Time::RealSinceStartup(), 0.14, 1e-6);
  Time::SetScale(-1);  // counts as 0
  EXPECT_EQ(Time::Scale(), 0.0f);
}

TEST_F(FrameLoopTest, AFailingCallbackIsCountedAndTheFrameGoesOn) {
  SceneObject& object = SceneObject::Create("object");
  Probe& broken = AddProbe(object, "broken");
  AddProbe(object, "after");
  broken.actIn = "OnFrame";
  broken.act = [](Probe&) { throw std::runtime_error("broken probe"); };
  FrameLoop::Hook(FramePhase::kLateFrame).Add([] { throw MissingObject("gone"); });
  const std::uint64_t errors = FrameLoop::ErrorCount();
  StepFrame();
  EXPECT_EQ(FrameLoop::ErrorCount(), errors + 2);
  EXPECT_EQ(hrx::test::JournalOf("after").back(), "OnLateFrame");
  EXPECT_EQ(hrx::test::JournalOf("broken").back(), "OnLateFrame");
}

// A hook may end the run ("back to the title"): the rest of the frame goes on over the next run's state, never the
// dropped one.
TEST_F(FrameLoopTest, AHookThatEndsTheRunLeavesTheRestOfTheFrameWhole) {
  for (FramePhase phase : {FramePhase::kFixedStep, FramePhase::kBeforeFrame, FramePhase::kFrame, FramePhase::kLateFrame,
                           FramePhase::kRender}) {
    StepFrames(2);
    bool ended = false;
    FrameLoop::Hook(phase).Add([&ended] {
      ended = true;
      EndRun();
      FrameLoop::SetTargetFrameRate(50);  // as the next run's start may: the frame is paced on that run's clock
    });
    StepFrame(0.05);  // two fixed steps
    ASSERT_TRUE(ended) << static_cast<int>(phase);
    StepFrame();
    EXPECT_EQ(Time::FrameCount(), 1) << static_cast<int>(phase);
    EXPECT_EQ(FrameLoop::ErrorCount(), 0u) << static_cast<int>(phase);
  }
}

// So may a behaviour, from any of its callbacks: nothing more of the frame runs for the ended run, and no walk of the
// dropped lists goes on.
TEST_F(FrameLoopTest, ABehaviourThatEndsTheRunLeavesTheRestOfTheFrameWhole) {
  struct Case {
    const char* callback;
    bool wokenInTheFrame;  // its first frame comes in the walk of OnFrame
  };
  for (const Case& c : {Case{"OnFirstFrame", false}, Case{"OnFirstFrame", true}, Case{"OnFixedStep", false},
                        Case{"OnFrame", false}, Case{"OnLateFrame", false}}) {
    const std::string callback = c.callback;
    SCOPED_TRACE(callback + (c.wokenInTheFrame ? " in a walk" : ""));
    SceneObject& object = SceneObject::Create("object");
    Probe& ender = AddProbe(object, "ender");
    AddProbe(object, "after");
    if (c.wokenInTheFrame) {
      ender.SetEnabled(false);
      FrameLoop::Hook(FramePhase::kBeforeFrame).Add([&ender] { ender.SetEnabled(true); });
    }
    if (callback != "OnFirstFrame") StepFrame();
    ender.actIn = callback;
    ender.act = [](Probe&) { EndRun(); };
    StepFrame(0.05);  // two fixed steps
    EXPECT_EQ(Journal().back(), "ender." + callback);
    StepFrame();
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_EQ(FrameLoop::ErrorCount(), 0u);
  }
}

// A behaviour may destroy itself or its object and then run a frame of its own, or clear the scene: its memory stays
// until its callback has returned, and goes at the end of the frame that called it.
TEST_F(FrameLoopTest, ABehaviourDestroyedFromItsOwnCallbackKeepsItsMemoryUntilTheCallReturns) {
  struct Case {
    const char* what;
    void (*end)(Probe&);
    bool objectStays;
  };
  const Case cases[] = {
      {"itself, then a frame",
       [](Probe& self) {
         SceneObject::Destroy(&self);
         FrameLoop::RunFrame();
       },
       true},
      {"its object, then a frame",
       [](Probe& self) {
         SceneObject::Destroy(&self.Owner());
         FrameLoop::RunFrame();
       },
       false},
      {"the whole scene", [](Probe&) { Scene::DestroyAll(); }, false},
  };
  for (const Case& c : cases) {
    for (const std::string callback : {"OnFirstFrame", "OnFixedStep", "OnFrame", "OnLateFrame"}) {
      SCOPED_TRACE(std::string(c.what) + " from " + callback);
      const std::size_t live = Object::LiveCount();
      SceneObject& object = SceneObject::Create("object");
      Probe& probe = AddProbe(object, "p");
      if (callback != "OnFirstFrame") StepFrame();
      probe.actIn = callback;
      probe.act = [end = c.end](Probe& self) {
        const std::size_t before = Object::LiveCount();
        end(self);
        // Its own members, read as code still on the stack reads them.
        Journal().push_back(self.label + ".freed " + std::to_string(before - Object::LiveCount()));
      };
      StepFrame();
      EXPECT_EQ(Journal().back(), "p.freed 0");
      EXPECT_EQ(Object::LiveCount(), live + (c.objectStays ? 2 : 0));  // the object and its transform
      if (c.objectStays) SceneObject::DestroyImmediate(&object);
    }
  }
}

// A behaviour whose routine ends it from inside a step, then reads its own members as the rest of the step does.
class RoutineEnder : public Behaviour {
 public:
  std::string label = "r";
  void (*end)(RoutineEnder&) = nullptr;

  Task<void> EndAfter(detail::WaitAwaiter wait) {
    co_await wait;
    const std::size_t before = Object::LiveCount();
    end(*this);
    Journal().push_back(label + ".freed " + std::to_string(before - Object::LiveCount()));
  }
};

// The same for a routine: its owner's memory stays while a step runs, whichever wait the step came from.
TEST_F(FrameLoopTest, ARoutineWhoseOwnerEndsFromItsStepKeepsItsMemoryUntilTheStepReturns) {
  struct Case {
    const char* what;
    void (*end)(RoutineEnder&);
    bool objectStays;
  };
  const Case cases[] = {
      {"its owner at once", [](RoutineEnder& self) { SceneObject::DestroyImmediate(&self); }, true},
      {"the owner's object at once", [](RoutineEnder& self) { SceneObject::DestroyImmediate(&self.Owner()); }, false},
      {"the owner's object, then a frame",
       [](RoutineEnder& self) {
         SceneObject::Destroy(&self.Owner());
         FrameLoop::RunFrame();
       },
       false},
      {"the whole scene", [](RoutineEnder&) { Scene::DestroyAll(); }, false},
  };
  using Wait = detail::WaitAwaiter (*)();
  const std::pair<const char*, Wait> waits[] = {
      {"NextFrame", NextFrame}, {"EndOfFrame", EndOfFrame}, {"NextFixedStep", NextFixedStep}};
  for (const Case& c : cases) {
    for (const auto& [waitName, wait] : waits) {
      SCOPED_TRACE(std::string(c.what) + " after " + waitName);
      const std::size_t live = Object::LiveCount();
      SceneObject& object = SceneObject::Create("object");
      RoutineEnder& ender = object.AddComponent<RoutineEnder>();
      ender.end = c.end;
      Routines::Start(&ender, ender.EndAfter(wait()));
      StepFrame();
      ASSERT_FALSE(Journal().empty());
      EXPECT_EQ(Journal().back(), "r.freed 0");
      EXPECT_EQ(Object::LiveCount(), live + (c.objectStays ? 2 : 0));  // the object and its transform
      EXPECT_EQ(Routines::RunningCount(), 0u);
      if (c.objectStays) SceneObject::DestroyImmediate(&object);
    }
  }
}

TEST_F(FrameLoopTest, RunStopsAfterTheFramesOrOnStop) {
  FrameLoop::SetTargetFrameRate(50);
  const double before = Time::RealSinceStartup();
  FrameLoop::Run(10);
  EXPECT_EQ(Time::FrameCount(), 10);
  EXPECT_NEAR(Time::RealSinceStartup() - before, 0.2, 1e-6);  // paced on the manual clock, in simulated time
  FrameLoop::Hook(FramePhase::kFrame).Add([] {
    if (Time::FrameCount() == 13) FrameLoop::Stop();
  });
  FrameLoop::Run();
  EXPECT_EQ(Time::FrameCount(), 13);
  EXPECT_TRUE(FrameLoop::StopRequested());
}

TEST_F(FrameLoopTest, TheRunsCapIsOverWhatTheGameSets) {
  struct Case {
    int cap;
    int gameRate;
    int aimedAt;
  };
  const Case cases[] = {{0, 60, 0}, {20, 60, 20}, {20, 30, 20}, {-1, 30, 30}};
  for (const Case& c : cases) {
    FrameLoop::SetRunFrameRateCap(c.cap);
    FrameLoop::SetTargetFrameRate(c.gameRate);
    EXPECT_EQ(FrameLoop::TargetFrameRate(), c.aimedAt) << "cap " << c.cap << ", game " << c.gameRate;
    const double before = Time::RealSinceStartup();
    FrameLoop::Run(5);
    const double expected = c.aimedAt > 0 ? 5.0 / c.aimedAt : 0;
    EXPECT_NEAR(Time::RealSinceStartup() - before, expected, 1e-6) << "cap " << c.cap << ", game " << c.gameRate;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class FrameOnly : public Behaviour {
  HRX_OBJECT(FrameOnly, Behaviour, "test::FrameOnly")

 public:
  int frames = 0;
  void OnFrame() override { ++frames; }
};

// Overrides through its base only, and has no description of its own.
class FromBase : public FrameOnly {
 public:
  int late = 0;

 private:
  void OnLateFrame() override { ++late; }
};

TEST_F(FrameLoopTest, EachCallbackRunsOnTheBehavioursThatOverrideIt) {
  EXPECT_EQ(Behaviour::PerFrameCallbacksOf<Behaviour>(), 0);
  EXPECT_EQ(Behaviour::PerFrameCallbacksOf<FrameOnly>(), kOnFrame);
  EXPECT_EQ(Behaviour::PerFrameCallbacksOf<FromBase>(), kOnFrame | kOnLateFrame);  // a private override counts
  EXPECT_EQ(Behaviour::PerFrameCallbacksOf<Probe>(), kOnFixedStep | kOnFrame | kOnLateFrame);

  SceneObject& object = SceneObject::Create("object");
  FrameOnly& frameOnly = object.AddComponent<FrameOnly>();
  // Its description is its base's, so it joins every list and still hears its own callbacks.
  FromBase& fromBase = object.AddComponent<FromBase>();
  StepFrames(3);
  EXPECT_EQ(frameOnly.frames, 3);
  EXPECT_EQ(fromBase.frames, 3);
  EXPECT_EQ(fromBase.late, 3);
  frameOnly.SetEnabled(false);
  StepFrame();
  frameOnly.SetEnabled(true);
  StepFrame();
  EXPECT_EQ(frameOnly.frames, 4);
}

}  // namespace
}  // namespace platform
