// The run of one stick-figure level after its stroke: the countdown, the goal and death watchers and the single
// report of the level's end. The first end (a goal, a death or the countdown running out) closes the level; nothing
// after it reports again. Time comes in through Update (game seconds). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace mq::KRTHuoChaiRen {

class LevelFlow;

// Ends the level when one of its objects (or the line) touches the watcher: as a death or as the goal.
class CollisionToEnd {
 public:
  CollisionToEnd(LevelFlow& flow, bool isOverOrNext, bool includeLine = false)
      : isOverOrNext(isOverOrNext), includeLine(includeLine), flow_(flow) {}

  void AddCollision(std::uintptr_t object) { Collisions.push_back(object); }
  // A contact with `other`; `lineObject` is the drawn line's object, 0 when there is none.
  void OnContact(std::uintptr_t other, std::uintptr_t lineObject);
  void ChangeLevel();

  bool isOverOrNext;
  bool includeLine;
  std::vector<std::uintptr_t> Collisions;
  bool fired = false;
  bool hidden = false;  // a death hides the watcher's object

 private:
  LevelFlow& flow_;
};

class LevelFlow {
 public:
  static constexpr float kTick = 1;         // seconds between countdown steps
  static constexpr float kDeathReport = 1;  // seconds from a death to its report

  // How each end reaches the host, as "Finish" with the result and 0.
  struct Hooks {
    std::function<void(bool win)> finish;  // the countdown ran out: the entry's own result, nothing more
    std::function<void()> succeed;         // the goal: the root's success, with its sound and music
    std::function<void()> failed;          // a death, a second on: the root's failure, which then goes home
    std::function<void()> deathEffect;
    std::function<void(bool shown, std::int32_t value)> countdownText;
  };

  LevelFlow(std::int32_t countDown, bool nextLevelOrOver, Hooks hooks)
      : CountDown(countDown), NextLevelOrOver(nextLevelOrOver), hooks_(std::move(hooks)) {}

  // The stroke is released: the level runs and the countdown ticks at once.
  void LevelStart();
  void Update(float deltaSeconds);

  void Succeed();
  // A death: the level closes now and reports a second later.
  void Die();
  // An end screen opened.
  void SetOver() { LevelIsOver = true; }

  bool GameStart = false;
  bool LevelIsOver = false;
  std::int32_t CountDown;
  bool NextLevelOrOver;

 private:
  void Tick();

  Hooks hooks_;
  bool ticking_ = false;
  float tickIn_ = -1;
  float failIn_ = -1;
};

}  // namespace mq::KRTHuoChaiRen
