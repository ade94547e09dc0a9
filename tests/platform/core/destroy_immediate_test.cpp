// DestroyImmediate from code of the object itself: the object is destroyed at once (callbacks, handles, out of the
// scene) while its memory stays until the running call has returned; from anywhere else it is freed at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "scene_probe.h"

namespace platform {
namespace {

using hrx::test::Journal;
using Strings = std::vector<std::string>;

// Ends an object (its own, or one above it) at once from the named callback, and then reads and writes its own
// members, as code still on the stack does. Its journal line after the end tells how many objects were freed at once.
class SelfEnder : public Behaviour {
 public:
  std::string label = "e";
  std::string endIn;
  SceneObject* victim = nullptr;
  Event<> raised;
  Delegate<void()> called;
  std::size_t liveBefore = 0;

  void Raise() {
    Run("event", [this] { raised.Invoke(); });
  }
  void Call() {
    Run("delegate", [this] { called(); });
  }
  void End() {
    liveBefore = Object::LiveCount();
    SceneObject::DestroyImmediate(victim);
  }

 private:
  void After(const char* what) {
    Journal().push_back(label + ".after " + what + ", freed " + std::to_string(liveBefore - Object::LiveCount()));
  }
  template <typename F>
  void Run(const char* what, F&& callOut) {
    Journal().push_back(label + "." + what);
    callOut();
    After(what);
  }
  void Note(const char* what) {
    Journal().push_back(label + "." + what);
    if (endIn != what) return;
    endIn.clear();
    End();
    After(what);
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnFirstFrame() override { Note("OnFirstFrame"); }
  void OnFrame() override { Note("OnFrame"); }
  void OnLateFrame() override { Note("OnLateFrame"); }
  void OnFixedStep() override { Note("OnFixedStep"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

using DestroyImmediateTest = hrx::test::SceneTest;

// The journal from the first `line` at or after `from`.
Strings From(std::size_t from, const std::string& line) {
  auto first = std::find(Journal().begin() + static_cast<std::ptrdiff_t>(from), Journal().end(), line);
  return Strings(first, Journal().end());
}

TEST_F(DestroyImmediateTest, FromItsOwnCodeAnObjectEndsAtOnceAndIsFreedAfterTheCall) {
  struct Case {
    const char* callback;
    bool ancestor;  // the behaviour's parent is destroyed, not its own object
  };
  for (const Case& c : {Case{"OnFirstFrame", false}, Case{"OnFrame", false}, Case{"OnLateFrame", true},
                        Case{"OnFixedStep", false}, Case{"OnFrame", true}, Case{"OnEnable", false},
                        Case{"OnDisable", false}, Case{"event", false}, Case{"event", true}, Case{"delegate", true}}) {
    const std::string callback = c.callback;
    SCOPED_TRACE(callback + (c.ancestor ? " of the parent" : ""));
    SceneObject& holder = SceneObject::Create("holder");
    SceneObject& parent = SceneObject::Create("parent", &holder.Transform());
    SceneObject& own = SceneObject::Create("own", &parent.Transform());
    if (callback == "OnEnable") own.SetActive(false);
    SelfEnder& ender = own.AddComponent<SelfEnder>();
    ender.victim = c.ancestor ? &parent : &own;
    const Handle<SceneObject> victim(ender.victim);
    const Handle<SelfEnder> handle(ender);
    ender.raised.Add([&ender] { ender.End(); });
    ender.called = [&ender] { ender.End(); };
    const bool outsideFrames =
        callback == "event" || callback == "delegate" || callback == "OnDisable" || callback == "OnEnable";
    if (callback != "OnFirstFrame") StepFrame();
    const std::size_t from = Journal().size();
    const std::size_t live = Object::LiveCount();
    const std::size_t freed = c.ancestor ? 5 : 3;  // objects, their transforms and the behaviour

    ender.endIn = callback;
    if (callback == "event") {
      ender.Raise();
    } else if (callback == "delegate") {
      ender.Call();
    } else if (callback == "OnDisable") {
      own.SetActive(false);
    } else if (callback == "OnEnable") {
      own.SetActive(true);
    } else {
      StepFrame();
    }
    EXPECT_FALSE(victim);
    EXPECT_FALSE(handle);
    // The callbacks in today's order, and nothing freed while the code ran.
    const Strings ends = callback == "OnDisable" ? Strings{"e.OnDisable", "e.OnDestroy", "e.after OnDisable, freed 0"}
                                                 : Strings{"e." + callback, "e.OnDisable", "e.OnDestroy",
                                                           "e.after " + callback + ", freed 0"};
    EXPECT_EQ(From(from, "e." + callback), ends);
    // Out of the scene at once, as if freed.
    EXPECT_EQ(holder.Transform().ChildCount(), c.ancestor ? 0u : 1u);
    if (!c.ancestor) EXPECT_EQ(parent.Transform().ChildCount(), 0u);
    EXPECT_EQ(SceneObject::Find(c.ancestor ? "parent" : "own"), nullptr);
    if (outsideFrames) {
      EXPECT_EQ(Object::LiveCount(), live) << "the memory waits for the end of the frame";
      StepFrame();
    }
    EXPECT_EQ(Object::LiveCount(), live - freed);
    SceneObject::DestroyImmediate(&holder);
  }
}

TEST_F(DestroyImmediateTest, AnObjectWithNoCodeRunningIsFreedAtOnceEvenFromACallback) {
  SceneObject& bystander = SceneObject::Create("bystander");
  SelfEnder& raiser = SceneObject::Create("raiser").AddComponent<SelfEnder>();
  raiser.label = "r";
  raiser.victim = &bystander;
  raiser.raised.Add([&raiser] { raiser.End(); });
  SceneObject& target = SceneObject::Create("target");
  target.AddComponent<SelfEnder>().label = "t";
  SelfEnder& killer = SceneObject::Create("killer").AddComponent<SelfEnder>();
  killer.label = "k";
  killer.victim = &target;
  StepFrame();

  // An event raised by another object.
  std::size_t from = Journal().size();
  raiser.Raise();
  EXPECT_EQ(From(from, "r.event"), (Strings{"r.event", "r.after event, freed 2"}));

  // A frame callback of a behaviour on another object.
  killer.endIn = "OnFrame";
  from = Journal().size();
  StepFrame();
  const Strings seen = From(from, "t.OnFrame");
  const Strings expected{"t.OnFrame", "k.OnFrame", "t.OnDisable", "t.OnDestroy", "k.after OnFrame, freed 3"};
  ASSERT_GE(seen.size(), expected.size());
  EXPECT_EQ(Strings(seen.begin(), seen.begin() + 5), expected);

  // And from no callback at all.
  SceneObject& other = SceneObject::Create("other");
  const std::size_t live = Object::LiveCount();
  SceneObject::DestroyImmediate(&other);
  EXPECT_EQ(Object::LiveCount(), live - 2);
}

// Something destroyed earlier in the frame waits to be freed at its end; freeing its object or an ancestor at once
// frees it too, and the end of the frame must not come back to it.
TEST_F(DestroyImmediateTest, FreeingAtOnceTakesWhatWaitedToBeFreedWithIt) {
  struct Case {
    const char* what;
    Object* (*pending)(SceneObject& parent, SceneObject& child);
  };
  const Case cases[] = {
      {"a behaviour of the object",
       [](SceneObject& parent, SceneObject&) -> Object* { return &hrx::test::AddProbe(parent, "p"); }},
      {"a child", [](SceneObject&, SceneObject& child) -> Object* { return &child; }},
      {"a behaviour of a child",
       [](SceneObject&, SceneObject& child) -> Object* { return &hrx::test::AddProbe(child, "c"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t live = Object::LiveCount();
    SceneObject& parent = SceneObject::Create("parent");
    SceneObject& child = SceneObject::Create("child", &parent.Transform());
    Object* pending = c.pending(parent, child);
    StepFrame();
    SceneObject::Destroy(pending);
    SceneObject::DestroyImmediate(&parent);
    EXPECT_EQ(Object::LiveCount(), live);
    StepFrame();
    EXPECT_EQ(Object::LiveCount(), live);
  }
}

}  // namespace
}  // namespace platform
