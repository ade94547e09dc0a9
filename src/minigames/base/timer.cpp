#include "minigames/base/timer.h"

#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"

namespace mq::MiniGameBase {

HRX_REGISTER(Timer);

namespace {
constexpr const char* kNullItem = "BinaryHeap Not Support Insert Null Object";
}  // namespace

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

TimeItemQueue::TimeItemQueue() : mRing(static_cast<std::size_t>(kBuckets)) {}

int TimeItemQueue::Count() const {
  const std::size_t unrun = mDue.size() - mNextDue;
  return mInRing + static_cast<int>(mFar.size() + mNever.size() + unrun);
}

void TimeItemQueue::Clear() {
  for (auto& bucket : mRing) bucket.clear();
  mInRing = 0;
  mFar.clear();
  mNever.clear();
  mDue.clear();
  mNextDue = 0;
}

void TimeItemQueue::Insert(Item item) {
  Entry entry{item->SortScore(), std::move(item)};
  if (mPassDepth > 0 && entry.key < mPassNow) {
    const auto rest = mDue.begin() + static_cast<std::ptrdiff_t>(mNextDue);
    mDue.insert(std::upper_bound(rest, mDue.end(), entry, Earlier), std::move(entry));
    return;
  }
  Place(std::move(entry));
}

void TimeItemQueue::Requeue(Item item) {
  const float key = item->SortScore();
  Place(Entry{key, std::move(item)});
}

// A key below the ring's first bucket (a negative delay, or a pass that ended early) goes into that first bucket,
// which every pass looks through item by item.
void TimeItemQueue::Place(Entry entry) {
  const double scaled = static_cast<double>(entry.key) * kBucketsPerSecond;
  if (std::isnan(scaled)) {
    mNever.push_back(std::move(entry));
    return;
  }
  if (scaled < kLargestBucket) {
    const auto bucket = scaled > -kLargestBucket ? static_cast<std::int64_t>(std::floor(scaled)) : mCursor;
    if (bucket < mCursor + kBuckets) {
      BucketAt(std::max(bucket, mCursor)).push_back(std::move(entry));
      ++mInRing;
      return;
    }
  }
  mFar.push_back(std::move(entry));
  std::push_heap(mFar.begin(), mFar.end(), Later);
}

void TimeItemQueue::TakeDue(std::vector<Entry>& bucket, float now) {
  std::size_t kept = 0;
  for (auto& entry : bucket) {
    if (entry.key < now) {
      mDue.push_back(std::move(entry));
    } else {
      if (&bucket[kept] != &entry) bucket[kept] = std::move(entry);
      ++kept;
    }
  }
  mInRing -= static_cast<int>(bucket.size() - kept);
  bucket.resize(kept);
}

// Every item in a bucket before the one of `now` is due; in that one, and in the first bucket, some may not be.
void TimeItemQueue::CollectDue(float now) {
  const double scaled = static_cast<double>(now) * kBucketsPerSecond;
  const bool inRange = std::abs(scaled) < kLargestBucket;  // false for a moment that is not a number
  const std::int64_t nowBucket = inRange ? static_cast<std::int64_t>(std::floor(scaled)) : 0;
  std::int64_t last = mCursor;
  if (inRange) {
    last = std::clamp(nowBucket, mCursor, mCursor + kBuckets - 1);
  } else if (scaled > 0) {
    last = mCursor + kBuckets - 1;
  }
  for (std::int64_t bucket = mCursor; bucket <= last && mInRing > 0; ++bucket) TakeDue(BucketAt(bucket), now);
  if (inRange && nowBucket > mCursor) mCursor = nowBucket;
  while (!mFar.empty() && mFar.front().key < now) {
    std::pop_heap(mFar.begin(), mFar.end(), Later);
    mDue.push_back(std::move(mFar.back()));
    mFar.pop_back();
  }
  while (!mFar.empty() &&
         static_cast<double>(mFar.front().key) * kBucketsPerSecond < static_cast<double>(mCursor + kBuckets)) {
    std::pop_heap(mFar.begin(), mFar.end(), Later);
    Entry entry = std::move(mFar.back());
    mFar.pop_back();
    BucketAt(
        std::max(static_cast<std::int64_t>(std::floor(static_cast<double>(entry.key) * kBucketsPerSecond)), mCursor))
        .push_back(std::move(entry));
    ++mInRing;
  }
}

void TimeItemQueue::BeginPass(float now) {
  if (mPassDepth == 0 && mNextDue > 0) {
    mDue.erase(mDue.begin(), mDue.begin() + static_cast<std::ptrdiff_t>(mNextDue));
    mNextDue = 0;
  }
  CollectDue(now);
  const auto rest = mDue.begin() + static_cast<std::ptrdiff_t>(mNextDue);
  if (!std::is_sorted(rest, mDue.end(), Earlier)) std::sort(rest, mDue.end(), Earlier);
  // Items left over from a pass that ended early are the only ones that can fail to be due now.
  const auto notDue = std::partition_point(rest, mDue.end(), [now](const Entry& entry) { return entry.key < now; });
  for (auto at = notDue; at != mDue.end(); ++at) Place(std::move(*at));
  mDue.erase(notDue, mDue.end());
  ++mPassDepth;
  mPassNow = now;
}

TimeItemQueue::Item TimeItemQueue::PopDue() {
  if (mNextDue == mDue.size()) return nullptr;
  return std::move(mDue[mNextDue++].item);
}

void TimeItemQueue::EndPass() {
  if (--mPassDepth > 0 || mNextDue < mDue.size()) return;
  mDue.clear();
  mNextDue = 0;
}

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
  m_UnScaleTimeQueue.Clear();
  m_ScaleTimeQueue.Clear();
}

void Timer::StartMgr() { Sample(); }

Timer::Item Timer::Post2Scale(TimeItem::Action callback, float delay, int repeat) {
  return Post2Scale(TimeItem::Acquire(std::move(callback), delay, repeat));
}

Timer::Item Timer::Post2Scale(Item item) {
  if (!item) throw platform::MissingObject(kNullItem);
  item->SetSortScore(m_CurrentScaleTime + item->DelayTime());
  m_ScaleTimeQueue.Insert(item);
  return item;
}

Timer::Item Timer::Post2Really(TimeItem::Action callback, float delay, int repeat) {
  return Post2Really(TimeItem::Acquire(std::move(callback), delay, repeat));
}

Timer::Item Timer::Post2Really(Item item) {
  if (!item) throw platform::MissingObject(kNullItem);
  item->SetSortScore(m_CurrentUnScaleTime + item->DelayTime());
  m_UnScaleTimeQueue.Insert(item);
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
// due waits for the next frame. An item posted again waits for the next pass even with a negative delay, so a
// repeating item runs at most once a frame.
void Timer::RunDue(TimeItemQueue& queue, float now) {
  struct Pass {
    TimeItemQueue& queue;
    ~Pass() { queue.EndPass(); }
  };
  queue.BeginPass(now);
  const Pass pass{queue};
  while (Item item = queue.PopDue()) {
    item->OnTimeTick();
    if (item->NeedRepeat()) {
      // Posted again on its clock, as Post2Scale and Post2Really do, without handing a reference back.
      item->SetSortScore(now + item->DelayTime());
      queue.Requeue(std::move(item));
    } else {
      item->Recycle(std::move(item));
    }
  }
}

void Timer::UpdateMgr() {
  Sample();
  RunDue(m_UnScaleTimeQueue, m_CurrentUnScaleTime);
  RunDue(m_ScaleTimeQueue, m_CurrentScaleTime);
}

}  // namespace mq::MiniGameBase
