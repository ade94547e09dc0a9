#include "kernel/schedule.h"

#include <algorithm>
#include <cmath>

namespace GameEngine {

using platform::DateTime;

void Remind::destroy() {
  mTimePoints.clear();
  mTimeDays.clear();
  AllocatedObject::destroy();
}

void Remind::fire() { mFunc(*this); }

void Remind::update() {
  if (!mIsEnable || !mFunc) return;
  const Schedule* schedule = Schedule::getSingletonPtr();
  if (!schedule) return;
  const DateTime now = schedule->getTime();
  // Parts of a signed difference truncate toward zero, so "within a minute" holds on either side of the time point.
  // The list is walked by index: a callback may destroy the reminder, which empties it.
  for (std::size_t i = 0; i < mTimePoints.size(); ++i) {
    const std::int64_t d = now.Ticks() - mTimePoints[i];
    const std::int64_t hours = (d / DateTime::kTicksPerHour) % 24;
    const std::int64_t minutes = (d / DateTime::kTicksPerMinute) % 60;
    if (hours != 0 || minutes != 0) continue;
    switch (mRepeatType) {
      case TC_None:
        if (d / DateTime::kTicksPerDay == 0) {
          fire();
          mIsDestroy = true;
        }
        break;
      case TC_Day:
        fire();
        break;
      case TC_Week:
      case TC_Month: {
        const int today = mRepeatType == TC_Week ? static_cast<int>(now.DayOfWeek()) : now.Day();
        if (std::find(mTimeDays.begin(), mTimeDays.end(), today) != mTimeDays.end()) fire();
        break;
      }
      case TC_Year:
      default:
        break;
    }
  }
}

Schedule::Schedule() : mDateTime(DateTime::Now()) {}

Schedule::~Schedule() = default;

Remind* Schedule::addRemind(std::unique_ptr<Remind> remind) {
  if (!remind) return nullptr;
  mReminds.push_back(std::move(remind));
  return mReminds.back().get();
}

void Schedule::destroyRemind(Remind* r) {
  if (!r) return;
  r->destroy();
  auto it = std::find_if(mReminds.begin(), mReminds.end(), [&](const auto& e) { return e.get() == r; });
  if (it == mReminds.end()) return;
  if (mIsChecking) mRemovedInCheck.push_back(std::move(*it));
  mReminds.erase(it);
}

bool Schedule::frameStarted(FrameEvent evt) {
  const float dt = evt.timeSinceLastFrame;
  // Whole milliseconds, halves away from zero: at 60 frames a second each frame adds 17 ms.
  const double milliseconds = std::round(static_cast<double>(dt) * 1000.0);
  mDateTime = mDateTime.AddTicks(static_cast<std::int64_t>(milliseconds) * DateTime::kTicksPerMillisecond);
  mTimeElapsed += dt;
  if (mTimeElapsed < kCheckSeconds) return true;
  // The excess over a minute is dropped, not carried.
  mTimeElapsed = 0;
  checkReminds();
  return true;
}

void Schedule::checkReminds() {
  // Reminders taken out during the check live until it ends, also when a callback raises.
  struct Check {
    Schedule& schedule;
    explicit Check(Schedule& s) : schedule(s) { schedule.mIsChecking = true; }
    ~Check() {
      schedule.mIsChecking = false;
      schedule.mRemovedInCheck.clear();
    }
  } check(*this);
  // Newest first, over the reminders present when the check began. A callback may remove any reminder, older ones
  // included: walking the live list by index would then meet the current reminder a second time.
  std::vector<Remind*> walk;
  walk.reserve(mReminds.size());
  for (auto it = mReminds.rbegin(); it != mReminds.rend(); ++it) walk.push_back(it->get());
  for (Remind* remind : walk) {
    if (removedInCheck(remind)) continue;
    remind->update();
    if (remind->isDestroy()) destroyRemind(remind);
  }
}

bool Schedule::removedInCheck(const Remind* remind) const {
  return std::any_of(mRemovedInCheck.begin(), mRemovedInCheck.end(),
                     [&](const auto& removed) { return removed.get() == remind; });
}

void Schedule::destroy() {
  std::vector<std::unique_ptr<Remind>> reminds = std::move(mReminds);
  mReminds.clear();
  for (auto& remind : reminds) remind->destroy();
  // A reminder's callback may be the caller: during a check the reminders live until it ends.
  if (mIsChecking) {
    for (auto& remind : reminds) mRemovedInCheck.push_back(std::move(remind));
  }
  Singleton<Schedule>::destroy();
}

}  // namespace GameEngine
