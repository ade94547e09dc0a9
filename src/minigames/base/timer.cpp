#include "minigames/base/timer.h"

#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"

namespace mq::MiniGameBase {

HRX_REGISTER(Timer);

std::shared_ptr<TimeItem> TimeItem::Acquire(Action callback, float delayTime, int repeatCount) {
  auto item = ObjectPool::Acquire<TimeItem>();
  item->Set(std::move(callback), delayTime, repeatCount);
  return item;
}

void TimeItem::Set(Action callback, float delayTime, int repeatCount) {
  mCallback = std::move(callback);
  mDelayTime = delayTime;
  mRepeatCount = repeatCount;
}

void TimeItem::Recycle(std::shared_ptr<TimeItem> self) { ObjectPool::Release<TimeItem>(std::move(self)); }

void TimeItem::OnTimeTick() {
  if (mCallback) {
    // Held outside the item for its call, which may set the item anew; a callback set meanwhile is kept.
    Action call = std::move(mCallback);
    mCallback = nullptr;
    call();
    if (!mCallback) mCallback = std::move(call);
  }
  if (mRepeatCount > 0) --mRepeatCount;
}

Timer::Timer() = default;

void Timer::Sample() {
  // Real time: the unscaled clock keeps up with the wall even when a long frame is capped.
  m_CurrentUnScaleTime = static_cast<float>(platform::Time::RealSinceStartup());
  m_CurrentScaleTime = static_cast<float>(platform::Time::SinceStart());
}

void Timer::OnSingletonInit() {
  ResetMgr();
  Sample();
}

void Timer::ResetMgr() {
  m_UnScaleTimeHeap.Clear();
  m_ScaleTimeHeap.Clear();
}

void Timer::StartMgr() { Sample(); }

Timer::Item Timer::Post2Scale(TimeItem::Action callback, float delay, int repeat) {
  return Post2Scale(TimeItem::Acquire(std::move(callback), delay, repeat));
}

Timer::Item Timer::Post2Scale(Item item) {
  item->SetSortScore(m_CurrentScaleTime + item->DelayTime());
  m_ScaleTimeHeap.Insert(item);
  return item;
}

Timer::Item Timer::Post2Really(TimeItem::Action callback, float delay, int repeat) {
  return Post2Really(TimeItem::Acquire(std::move(callback), delay, repeat));
}

Timer::Item Timer::Post2Really(Item item) {
  item->SetSortScore(m_CurrentUnScaleTime + item->DelayTime());
  m_UnScaleTimeHeap.Insert(item);
  return item;
}

Timer::Item Timer::Post2Really(TimeItem::Action callback, platform::DateTime toTime) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  const std::int64_t difference = toTime.Ticks() - platform::DateTime::Now().Ticks();
  float delay = 0;
  if (difference <= -kTicksPerSecond) {
    platform::Console::Warning("Timer Set Pass Time...");
  } else {
    delay = static_cast<float>(difference / kTicksPerSecond);
    if (delay < 0) delay = 0;  // less than a second past
  }
  return Post2Really(TimeItem::Acquire(std::move(callback), delay, 1));
}

// An error raised by an action ends the pass: its item is neither posted again nor recycled, and what is still
// due waits for the next frame.
void Timer::RunDue(BinaryHeap<TimeItem>& heap, float now, Timer& timer, bool scaled) {
  while (heap.PeekTop()) {
    if (!(heap.TopKey() < now)) break;
    Item item = heap.Pop();
    item->OnTimeTick();
    if (item->NeedRepeat()) {
      // Posted again on its clock, as Post2Scale and Post2Really do, without handing a reference back.
      item->SetSortScore(now + item->DelayTime());
      heap.Insert(std::move(item));
    } else {
      item->Recycle(std::move(item));
    }
  }
}

void Timer::UpdateMgr() {
  Sample();
  RunDue(m_UnScaleTimeHeap, m_CurrentUnScaleTime, *this, false);
  RunDue(m_ScaleTimeHeap, m_CurrentScaleTime, *this, true);
}

}  // namespace mq::MiniGameBase
