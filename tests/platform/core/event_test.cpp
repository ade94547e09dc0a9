// Delegates with an identity and events that fire over a stable view.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/async/task.h"
#include "platform/core/event.h"
#include "platform/scene/scene_object.h"
#include "support/client_test.h"

namespace platform {
namespace {

struct Listener : Lifetime {
  std::vector<std::string> heard;
  void OnText(const std::string& text) { heard.push_back(text); }
  void OnOther(const std::string& text) { heard.push_back("other " + text); }
  int Twice(int v) const { return 2 * v; }
  void Gone() { Expire(); }
};

TEST(DelegateTest, BindComparesByObjectAndMethod) {
  Listener a, b;
  using D = Delegate<void(const std::string&)>;
  EXPECT_TRUE(D(Bind(&a, &Listener::OnText)) == D(Bind(&a, &Listener::OnText)));
  EXPECT_FALSE(D(Bind(&a, &Listener::OnText)) == D(Bind(&b, &Listener::OnText)));
  EXPECT_FALSE(D(Bind(&a, &Listener::OnText)) == D(Bind(&a, &Listener::OnOther)));

  D lambda = [](const std::string&) {};
  D copy = lambda;
  D other = [](const std::string&) {};
  EXPECT_TRUE(lambda == copy);
  EXPECT_FALSE(lambda == other);

  Delegate<int(int)> twice = Bind(&a, &Listener::Twice);
  EXPECT_EQ(twice(4), 8);
  EXPECT_EQ(twice.Target(), &a);
}

// Objects without a lifetime are called straight through the bound method, virtual ones included, also after the
// delegate was converted to another signature.
struct Shape {
  virtual ~Shape() = default;
  virtual int Corners(int scale) { return 0; }
};
struct Square : Shape {
  int Corners(int scale) override { return 4 * scale; }
};

TEST(DelegateTest, BoundMethodsDispatchLikeACallOnTheObject) {
  Square square;
  Shape* shape = &square;
  Delegate<int(int)> corners = Bind(shape, &Shape::Corners);
  EXPECT_TRUE(corners.IsLive());
  EXPECT_EQ(corners(2), 8);
  Delegate<long(short)> widened = corners;
  EXPECT_EQ(widened(3), 12);
  EXPECT_TRUE(widened == Delegate<long(short)>(Bind(shape, &Shape::Corners)));
  Delegate<int(int)> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none(1), 0);

  // Named when compiling: the same identity, the same dispatch.
  Delegate<int(int)> known = Bind<&Shape::Corners>(shape);
  EXPECT_TRUE(known == corners);
  EXPECT_EQ(known(5), 20);
  Listener a;
  Delegate<int(int)> twice = Bind<&Listener::Twice>(static_cast<const Listener*>(&a));
  EXPECT_EQ(twice(4), 8);
  a.Gone();
  EXPECT_EQ(twice(4), 0);
}

TEST(DelegateTest, SkipsAnObjectThatHasGone) {
  Listener a;
  Delegate<int(int)> twice = Bind(&a, &Listener::Twice);
  EXPECT_TRUE(twice.IsLive());
  a.Gone();
  EXPECT_FALSE(twice.IsLive());
  EXPECT_EQ(twice(4), 0);
  // Bound after the object went: never called.
  Delegate<void(const std::string&)> late = Bind(&a, &Listener::OnText);
  EXPECT_FALSE(late.IsLive());
  late("x");
  EXPECT_TRUE(a.heard.empty());
}

// A callback may drop the very delegate that runs it: reset it, replace it, or free the list that holds it. What the
// callback captured lives until its call returns; a recursive call is kept as long as its outermost call runs.
TEST(DelegateTest, TheRunningCallableOutlivesItsDelegateUntilTheCallReturns) {
  using D = Delegate<std::string(int)>;
  struct Case {
    const char* what;
    void (*drop)(std::vector<D>& slots);
  };
  const Case cases[] = {
      {"reset", [](std::vector<D>& slots) { slots[0] = nullptr; }},
      {"replaced", [](std::vector<D>& slots) { slots[0] = [](int) { return std::string("other"); }; }},
      {"list freed", [](std::vector<D>& slots) { std::vector<D>().swap(slots); }},
      {"list moved", [](std::vector<D>& slots) { slots.resize(100); }},
  };
  for (const Case& c : cases) {
    for (int depth : {0, 2}) {
      std::vector<D> slots(1);
      // Longer than any small-string buffer, so reading it after its closure went is a read of freed memory.
      const std::string captured = "a text that lives in the closure of the delegate";
      slots[0] = [&slots, captured, drop = c.drop](int level) -> std::string {
        if (level == 0) {
          drop(slots);
          return captured;
        }
        std::string inner = slots[0](level - 1);
        return inner + captured.substr(0, 1);
      };
      const std::string expected = captured + std::string(static_cast<std::size_t>(depth), 'a');
      EXPECT_EQ(slots[0](depth), expected) << c.what << " at depth " << depth;
    }
  }
  // A lambda of one pointer that returns nothing is kept inside the delegate itself, which the drop overwrites or
  // frees: each call runs on a copy of it.
  using V = Delegate<void(int)>;
  struct Run {
    std::vector<V> slots;
    void (*drop)(std::vector<V>& slots);
    std::string heard;
  };
  const std::pair<const char*, void (*)(std::vector<V>&)> inPlaceCases[] = {
      {"reset", [](std::vector<V>& slots) { slots[0] = nullptr; }},
      {"replaced", [](std::vector<V>& slots) { slots[0] = [](int) {}; }},
      {"list freed", [](std::vector<V>& slots) { std::vector<V>().swap(slots); }},
      {"list moved", [](std::vector<V>& slots) { slots.resize(100); }},
  };
  for (const auto& [what, drop] : inPlaceCases) {
    for (int depth : {0, 2}) {
      Run run{std::vector<V>(1), drop, ""};
      auto small = [run = &run](int level) {
        if (level == 0) {
          run->drop(run->slots);
        } else {
          run->slots[0](level - 1);
        }
        run->heard += std::to_string(level);
      };
      static_assert(detail::InPlaceFunction<decltype(small), void, int>);
      run.slots[0] = small;
      run.slots[0](depth);
      EXPECT_EQ(run.heard, depth == 0 ? "0" : "012") << what << " in place at depth " << depth;
    }
  }
}

// A routine made by a lambda goes on using the lambda's captures after the call that started it: such a lambda lives
// with its delegate, however small.
using DelegateRoutineTest = hrx::test::ClientTest;

TEST_F(DelegateRoutineTest, ASmallLambdaMakingARoutineKeepsItsCapturesAfterTheCall) {
  std::vector<int> frames;
  Delegate<Task<void>(int)> routine = [&frames](int count) -> Task<void> {
    for (int i = 0; i < count; ++i) {
      co_await NextFrame();
      frames.push_back(i);
    }
  };
  Routines::Start(nullptr, routine(2));
  StepFrames(3);
  EXPECT_EQ(frames, (std::vector<int>{0, 1}));
}

// Copies of a mutable lambda share its state, wherever the copies go; a moved-from delegate is empty.
TEST(DelegateTest, CopiesShareAMutableLambdaAndAMoveEmptiesItsSource) {
  Delegate<int()> counter = [n = 0]() mutable { return ++n; };
  Delegate<int()> copy = counter;
  EXPECT_EQ(counter(), 1);
  EXPECT_EQ(copy(), 2);
  EXPECT_TRUE(copy == counter);

  Delegate<int()> moved = std::move(counter);
  EXPECT_EQ(moved(), 3);
  EXPECT_FALSE(counter);
  EXPECT_EQ(counter(), 0);
  copy = nullptr;
  moved = nullptr;
  EXPECT_EQ(counter(), 0);  // holds nothing of the function object that has now gone

  int calls = 0;
  Delegate<void()> small = [&calls] { ++calls; };
  Delegate<void()> taken = std::move(small);
  taken();
  small();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(small);
}

// Copies of a delegate may live on other threads. A call that drops its own copy keeps the callable until it
// returns, even when the last other copy goes on another thread meanwhile.
TEST(DelegateTest, TheLastCopyGoingOnAnotherThreadLeavesTheRunningCallWhole) {
  const std::string captured = "a text that lives in the closure of the delegate";
  auto token = std::make_shared<int>(1);
  const std::weak_ptr<int> watch = token;
  std::optional<Delegate<std::string()>> slot;
  Delegate<std::string()> elsewhere;
  slot.emplace([&slot, &elsewhere, captured, token] {
    slot.reset();
    std::thread([&elsewhere] { elsewhere = nullptr; }).join();
    return captured + std::to_string(*token);
  });
  token.reset();
  elsewhere = *slot;
  EXPECT_EQ((*slot)(), captured + "1");
  // Once every copy and the call have gone, so has the callable.
  EXPECT_TRUE(watch.expired());
}

// An error that leaves the call still lets the dropped callable go; the leak checker sees one that stays.
TEST(DelegateTest, ADroppedCallableGoesWhenItsCallEndsByAnError) {
  auto token = std::make_shared<int>(1);
  std::optional<Delegate<void()>> slot;
  slot.emplace([&slot, token] {
    slot.reset();
    throw std::runtime_error("after the reset");
  });
  const std::weak_ptr<int> watch = token;
  token.reset();
  EXPECT_THROW((*slot)(), std::runtime_error);
  EXPECT_TRUE(watch.expired());
}

TEST(EventTest, RemovesByValueEvenAcrossSignatures) {
  Listener a;
  // The method takes a reference, the event passes a value: the handler keeps the identity of its Bind.
  Event<std::string> event;
  event.Add(Bind(&a, &Listener::OnText));
  event.Add(Bind(&a, &Listener::OnOther));
  EXPECT_TRUE(event.Contains(Bind(&a, &Listener::OnText)));
  EXPECT_TRUE(event.Remove(Bind(&a, &Listener::OnText)));
  EXPECT_FALSE(event.Remove(Bind(&a, &Listener::OnText)));
  event.Invoke("x");
  EXPECT_EQ(a.heard, (std::vector<std::string>{"other x"}));
}

TEST(EventTest, HandlersChangeTheListWhileItFires) {
  Event<> event;
  std::vector<std::string> calls;
  Delegate<void()> second = [&] { calls.push_back("second"); };
  Delegate<void()> added = [&] { calls.push_back("added"); };
  Delegate<void()> self;
  self = [&] {
    calls.push_back("self");
    event.Remove(self);
  };
  event.Add([&] {
    calls.push_back("first");
    event.Remove(second);
    event.Add(added);
  });
  event.Add(second);
  event.Add(self);
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  calls.clear();
  event.Invoke();
  // "added" was added once more by the first handler during this firing, but runs only from the next one.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  EXPECT_EQ(event.Count(), 3u);
}

TEST(EventTest, RemoveTakesTheLastEqualHandlerAndErrorsReachTheCaller) {
  Event<int> event;
  std::vector<int> calls;
  Delegate<void(int)> record = [&](int v) { calls.push_back(v); };
  event.Add(record);
  event.Add([](int v) {
    if (v < 0) throw std::runtime_error("negative");
  });
  event.Add(record);
  event.Remove(record);
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_THROW(event.Invoke(-1), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<int>{1, -1}));
}

class Echo : public Behaviour {
  HRX_OBJECT(Echo, Behaviour, "test::EventEcho")

 public:
  int calls = 0;
  void OnPing() { ++calls; }
};

using EventSceneTest = hrx::test::ClientTest;

TEST_F(EventSceneTest, HandlerOfADestroyedComponentIsSkippedAtOnce) {
  auto& object = SceneObject::Create("echo");
  Echo& echo = object.AddComponent<Echo>();
  Event<> ping;
  ping.Add(Bind(&echo, &Echo::OnPing));
  ping.Invoke();
  SceneObject::Destroy(&echo);
  ping.Invoke();  // the memory is still there until the end of the frame, but the handler is skipped
  EXPECT_EQ(echo.calls, 1);
  EXPECT_TRUE(ping.Remove(Bind(&echo, &Echo::OnPing)));
}

}  // namespace
}  // namespace platform
