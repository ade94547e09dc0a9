/*
 * Drives the level's end logic with hand-made contacts and a stepped clock, with no physics world.
 * A Watch supplies the hooks and records each result with the route it took, so a test can tell a
 * loss by countdown from a loss by death. Contacts before LevelStart count for nothing, and once
 * one end is decided the others stay silent.
 */
#include "minigames/puzzle/stickfigure/level_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mq::KRTHuoChaiRen::CollisionToEnd;
using mq::KRTHuoChaiRen::LevelFlow;

// How the level's end went out: "countdown" (the entry's own result), "goal" (the root's success) or "death" (the
// root's failure), with the result in `finishes`.
struct Watch {
  std::vector<bool> finishes;
  std::vector<std::string> paths;
  std::vector<int> shown;
  // The hooks capture this, so a Watch must stay in place and outlive the flow that holds them;
  // each test declares it first.
  LevelFlow::Hooks Hooks() {
    return {.finish =
                [this](bool win) {
                  finishes.push_back(win);
                  paths.emplace_back("countdown");
                },
            .succeed =
                [this] {
                  finishes.push_back(true);
                  paths.emplace_back("goal");
                },
            .failed =
                [this] {
                  finishes.push_back(false);
                  paths.emplace_back("death");
                },
            .deathEffect = {},
            .countdownText =
                [this](bool on, int value) {
                  if (on) shown.push_back(value);
                }};
  }
};

void Step(LevelFlow& flow, float seconds) {
  // A negative span makes no update, which the countdown of 0 relies on when it passes -0.1.
  for (float t = 0; t < seconds; t += 0.05f) flow.Update(0.05f);
}

TEST(LevelFlow, CountdownShowsEachSecondAndEndsByTheLevelsRule) {
  struct Case {
    int countDown;
    bool next;
  };
  for (const Case c : {Case{0, false}, Case{3, true}, Case{3, false}}) {
    Watch watch;
    LevelFlow flow(c.countDown, c.next, watch.Hooks());
    flow.LevelStart();
    // With a countdown of 0 the loss is already reported when LevelStart returns.
    if (c.countDown == 0) EXPECT_EQ(watch.finishes, std::vector<bool>{false}) << "at the first tick";
    Step(flow, c.countDown - 0.1f);
    if (c.countDown > 0) EXPECT_TRUE(watch.finishes.empty());
    Step(flow, 5);
    EXPECT_EQ(watch.finishes, std::vector<bool>{c.next}) << c.countDown;
    EXPECT_EQ(watch.paths, std::vector<std::string>{"countdown"}) << "straight to the entry";
    if (c.countDown == 3) EXPECT_EQ(watch.shown, (std::vector<int>{3, 2, 1}));
  }
}

TEST(LevelFlow, TheFirstEndIsTheOnlyReport) {
  // A goal, then the countdown running out with a losing rule.
  Watch watch;
  LevelFlow flow(2, false, watch.Hooks());
  CollisionToEnd goal(flow, false);
  goal.AddCollision(7);
  flow.LevelStart();
  goal.OnContact(7, 0);
  Step(flow, 5);
  EXPECT_EQ(watch.finishes, std::vector<bool>{true});
  EXPECT_EQ(watch.paths, std::vector<std::string>{"goal"});

  // A death reports a second later; a goal meanwhile and the countdown say nothing.
  Watch dead;
  // The countdown's rule would win at 1 second, so the lone false below can only be the death's.
  LevelFlow level(1, true, dead.Hooks());
  CollisionToEnd death(level, true, true);
  CollisionToEnd finish(level, false);
  finish.AddCollision(3);
  level.LevelStart();
  // No id was added to this watcher, yet the contact counts here, with both arguments equal.
  death.OnContact(42, 42);
  EXPECT_TRUE(death.hidden);
  finish.OnContact(3, 42);
  Step(level, 0.9f);
  EXPECT_TRUE(dead.finishes.empty());
  Step(level, 0.2f);
  EXPECT_EQ(dead.finishes, std::vector<bool>{false});
  Step(level, 1);
  EXPECT_EQ(dead.paths, std::vector<std::string>{"death"});
}

TEST(LevelFlow, WatchersWaitForTheStartAndFireOnce) {
  Watch watch;
  LevelFlow flow(10, true, watch.Hooks());
  CollisionToEnd death(flow, true);
  death.AddCollision(5);
  death.AddCollision(5);  // listed twice: one contact, two matches
  death.OnContact(5, 0);
  EXPECT_FALSE(death.fired) << "before the stroke ends";
  flow.LevelStart();
  death.OnContact(5, 0);
  death.OnContact(5, 0);
  // Two seconds outlast the death's one-second delay but not the countdown of 10, which would have
  // reported true.
  Step(flow, 2);
  EXPECT_EQ(watch.finishes, std::vector<bool>{false});
}

}  // namespace
