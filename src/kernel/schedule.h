// The kernel's wall clock and its reminders. The clock starts at the device's local date and time and is then
// advanced by the engine's frame time, so it pauses and scales with the engine timer; the kernel log stamps its
// lines with it. Once a minute of frame time the schedule checks its reminders and calls those whose time has come:
// once, daily, on given weekdays or on given days of the month. Main thread; callbacks run inside frameStarted.
//
// A reminder's settings are filled by the class that derives from Remind; the schedule owns the reminders added to
// it.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/allocated_object.h"
#include "kernel/frame.h"
#include "kernel/singleton.h"
#include "platform/core/date_time.h"
#include "platform/core/event.h"

namespace GameEngine {

enum TimeCycleType : std::int32_t { TC_None = 0, TC_Day = 1, TC_Week = 2, TC_Month = 3, TC_Year = 4 };

class Remind : public AllocatedObject {
 public:
  using onRemindFunc = platform::Delegate<void(Remind& remind)>;

  Remind() = default;

  // Fires for every time point whose time of day lies less than a minute from the schedule clock's, as the repeat
  // type allows. A one-off reminder marks itself destroyed when it fires.
  void update();
  // Drops the time points and days and marks the reminder destroyed.
  void destroy() override;

  const std::any& getData() const { return mData; }
  bool isEnable() const { return mIsEnable; }

 protected:
  std::vector<std::int64_t> mTimePoints;  // date-times in 100 ns ticks; only the time of day counts but for TC_None
  TimeCycleType mRepeatType = TC_None;
  std::vector<std::uint16_t> mTimeDays;  // TC_Week: Sunday 0 to Saturday 6; TC_Month: 1 to 31
  std::any mData;
  bool mIsEnable = true;
  onRemindFunc mFunc;

 private:
  void fire();
};

class Schedule : public Singleton<Schedule>, public IFrame {
 public:
  // Reminders are checked after this much frame time.
  static constexpr float kCheckSeconds = 60.0f;

  Schedule();
  ~Schedule() override;

  platform::DateTime getTime() const { return mDateTime; }

  // Takes a reminder into the list; returns it.
  Remind* addRemind(std::unique_ptr<Remind> remind);
  // Destroys the reminder and takes it out of the list. During a check it stays alive until the check ends, so its
  // own callback may remove it.
  void destroyRemind(Remind* r);
  std::size_t getRemindCount() const { return mReminds.size(); }

  // Advances the clock by the frame time, in whole milliseconds, and checks the reminders once a minute.
  bool frameStarted(FrameEvent evt) override;
  bool frameRenderingQueued(FrameEvent) override { return true; }
  bool frameEnded(FrameEvent) override { return true; }
  // Destroys every reminder, then clears the singleton slot. During a check (from a reminder's callback) the
  // reminders stay alive until the check ends, and those not checked yet are not called.
  void destroy() override;

 protected:
  platform::DateTime mDateTime;
  std::vector<std::unique_ptr<Remind>> mReminds;
  float mTimeElapsed = 0;

 private:
  void checkReminds();
  bool removedInCheck(const Remind* remind) const;

  bool mIsChecking = false;
  std::vector<std::unique_ptr<Remind>> mRemovedInCheck;
};

}  // namespace GameEngine
