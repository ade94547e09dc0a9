// The mini-games' delayed-call service: an action posted with a delay and a repeat count runs once a frame at the
// earliest after its delay, on the scaled clock (game time, which stops at time scale 0) or the unscaled one (its
// operations say "Really"). Each clock keeps its pending items in buckets by due time, so a frame costs only as much
// as the items that fall due; the items come from the shared object pool. Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "minigames/base/object_pool.h"
#include "minigames/base/scene_singleton.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"

namespace mq::MiniGameBase {

// What a heap element offers: its key, and a place to hear where the heap put it.
class IBinaryHeapElement {
 public:
  virtual ~IBinaryHeapElement() = default;
  virtual float SortScore() const = 0;
  virtual void SetHeapIndex(int index) = 0;
};

enum class BinaryHeapSortMode { kMin = 0, kMax = 1 };

// A binary heap of shared elements, stored from index 1 (slot 0 stays empty). Elements with equal keys keep no order.
template <typename T>
class BinaryHeap {
 public:
  using Element = std::shared_ptr<T>;

  // `minSize` slots to begin with, at least 1.
  BinaryHeap(int minSize, BinaryHeapSortMode sortMode) : mSortMode(sortMode) {
    if (minSize < 1) throw std::invalid_argument("a heap needs at least one slot");
    mArray.resize(static_cast<std::size_t>(minSize));
  }

  int Count() const { return mLastChildIndex; }
  int Capacity() const { return static_cast<int>(mArray.size()); }

  // Drops every element unannounced and starts again from 10 slots.
  void Clear() {
    mArray.assign(10, Slot{});
    mOwned.clear();
    mFreeOwned.clear();
    mLastChildIndex = 0;
  }

  void Insert(Element element) {
    if (!element) throw platform::MissingObject("BinaryHeap Not Support Insert Null Object");
    ++mLastChildIndex;
    if (mLastChildIndex == Capacity()) ResizeArray();
    T* raw = element.get();
    mArray[static_cast<std::size_t>(mLastChildIndex)] = Slot{raw, 0, Keep(std::move(element))};
    ProcolateUp(mLastChildIndex);
  }

  // The top element, removed; null when empty.
  Element Pop() {
    if (mLastChildIndex < 1) return nullptr;
    Element result = LetGo(mArray[1].owned);
    --mLastChildIndex;
    mArray[1] = mArray[static_cast<std::size_t>(mLastChildIndex + 1)];
    mArray[static_cast<std::size_t>(mLastChildIndex + 1)] = Slot{};
    ProcolateDown(1);
    return result;
  }

  Element Top() const { return mLastChildIndex < 1 ? nullptr : mOwned[mArray[1].owned]; }
  // The top element without taking a reference; null when empty.
  const T* PeekTop() const { return mLastChildIndex < 1 ? nullptr : mArray[1].element; }
  // The top element's key as the heap holds it; only with an element on top.
  float TopKey() const { return mArray[1].key; }

  // A negative size grows by the growth factor (at least 4 slots), halves rounding to even.
  void ResizeArray(int newSize = -1) {
    if (newSize < 0) {
      const int length = Capacity();
      const float grown = static_cast<float>(length) * mGrowthFactor;
      newSize = std::max(length + 4, static_cast<int>(std::nearbyint(static_cast<double>(grown))));
    }
    if (newSize > (1 << 30)) {
      throw platform::Error(
          "Binary Heap Size really large (2^18). A heap size this large is probably the cause of pathfinding running "
          "in an infinite loop. \nRemove this check (in BinaryHeap) if you are sure that it is not caused by a bug");
    }
    // Slots past the new size go; a size below the count would lose elements, so it keeps them.
    mArray.resize(static_cast<std::size_t>(std::max(newSize, mLastChildIndex + 1)));
  }

  void ProcolateUp(int index) {
    Slot moving = mArray[static_cast<std::size_t>(index)];
    if (!moving.element) return;
    moving.key = moving.element->SortScore();
    while (index > 1) {
      const int parent = index / 2;
      if (!Before(moving.key, mArray[static_cast<std::size_t>(parent)].key)) break;
      Move(parent, index);
      index = parent;
    }
    Place(moving, index);
  }

  // The way down is found from the keys alone first, so that the elements to be told their new places are all
  // fetched at once instead of one after another.
  void ProcolateDown(int index) {
    const Slot moving = mArray[static_cast<std::size_t>(index)];
    if (!moving.element) return;
    int path[32];  // the children that move up, one a level; a heap of 2^30 slots has 30 levels
    int steps = 0;
    for (int at = index; 2 * at <= mLastChildIndex; ++steps) {
      int child = 2 * at;
      if (child + 1 <= mLastChildIndex &&
          Before(mArray[static_cast<std::size_t>(child + 1)].key, mArray[static_cast<std::size_t>(child)].key)) {
        ++child;
      }
      // The key is the one read when the element came into the heap.
      if (!Before(mArray[static_cast<std::size_t>(child)].key, moving.key)) break;
      __builtin_prefetch(mArray[static_cast<std::size_t>(child)].element, 1);
      path[steps] = child;
      at = child;
    }
    for (int step = 0; step < steps; ++step) {
      Move(path[step], index);
      index = path[step];
    }
    Place(moving, index);
  }

 private:
  // Each slot keeps its element's key as it was read when the element came in, beside the element: a sift compares
  // these instead of following every element. The references that keep the elements alive lie apart, in slots of
  // their own that do not move while the heap sifts, so a sift moves two words a level. A key must not change while
  // its element is in the heap.
  struct Slot {
    T* element = nullptr;
    float key = 0;
    std::uint32_t owned = 0;  // where the element's reference is kept
  };

  bool Before(float a, float b) const { return mSortMode == BinaryHeapSortMode::kMin ? a < b : a > b; }
  void Move(int from, int to) {
    Slot& slot = mArray[static_cast<std::size_t>(to)];
    slot = mArray[static_cast<std::size_t>(from)];
    slot.element->SetHeapIndex(to);
  }
  void Place(const Slot& slot, int index) {
    slot.element->SetHeapIndex(index);
    mArray[static_cast<std::size_t>(index)] = slot;
  }
  std::uint32_t Keep(Element element) {
    if (mFreeOwned.empty()) {
      mOwned.push_back(std::move(element));
      return static_cast<std::uint32_t>(mOwned.size() - 1);
    }
    const std::uint32_t at = mFreeOwned.back();
    mFreeOwned.pop_back();
    mOwned[at] = std::move(element);
    return at;
  }
  Element LetGo(std::uint32_t at) {
    mFreeOwned.push_back(at);
    return std::move(mOwned[at]);
  }

  std::vector<Slot> mArray;
  std::vector<Element> mOwned;
  std::vector<std::uint32_t> mFreeOwned;  // the last one freed is used again first, while it is still in the cache
  float mGrowthFactor = 1.6f;
  int mLastChildIndex = 0;
  BinaryHeapSortMode mSortMode;
};

// One posted action.
class TimeItem final : public IBinaryHeapElement, public IPoolable {
 public:
  using Action = std::function<void()>;

  static std::shared_ptr<TimeItem> Acquire(Action callback, float delayTime, int repeatCount = 1);
  void Set(Action callback, float delayTime, int repeatCount);
  // Back to the pool; only the timer does this, for items it has finished.
  void Recycle(std::shared_ptr<TimeItem> self);

  // Runs the action, then counts a run down when the count is positive.
  void OnTimeTick();
  // A count of 0 has finished; a negative one repeats for ever.
  bool NeedRepeat() const { return mRepeatCount != 0; }
  float DelayTime() const { return mDelayTime; }
  int RepeatCount() const { return mRepeatCount; }
  int HeapIndex() const { return mHeapIndex; }

  float SortScore() const override { return mSortScore; }
  void SetSortScore(float score) { mSortScore = score; }
  void SetHeapIndex(int index) override { mHeapIndex = index; }

  void Init() override { mHeapIndex = 0; }
  void Reset() override { mCallback = nullptr; }

 private:
  int mHeapIndex = 0;  // as a BinaryHeap last reported it; the timer's own queues need no place
  float mDelayTime = 0;
  int mRepeatCount = 0;
  float mSortScore = 0;
  Action mCallback;
};

// The pending items of one clock. The near future is a ring of buckets a fixed span of due times wide, each a dense
// vector in no order; the far future is a heap by due time that feeds the ring as its window moves on. An item moves
// when it is posted, when the ring reaches it and when it falls due; only the items that fall due are sorted, and
// they run in order of due time (equal due times in no set order).
class TimeItemQueue {
 public:
  using Item = std::shared_ptr<TimeItem>;

  TimeItemQueue();

  int Count() const;
  // Drops every item unannounced, a pass under way included.
  void Clear();
  // Queues the item under its due time (its sort score). During a pass, an item due before the pass's moment
  // joins the pass in its place.
  void Insert(Item item);
  // Queues the item for a later pass whatever its due time: how a pass posts an item it has just run.
  void Requeue(Item item);

  // A pass takes the items due strictly before `now` once at its start and hands them out in order; what a pass
  // left unrun when it ended early leads the next one.
  void BeginPass(float now);
  // The next item of the pass; null when it has none left.
  Item PopDue();
  void EndPass();

 private:
  struct Entry {
    float key;  // the due time, as read when the item was queued
    Item item;
  };

  static constexpr std::int64_t kBuckets = 2048;    // a power of two
  static constexpr double kBucketsPerSecond = 64;   // a power of two, so a key times it is exact
  static constexpr double kLargestBucket = 4.0e15;  // keys further out than this are never put in the ring

  static bool Earlier(const Entry& a, const Entry& b) { return a.key < b.key; }
  static bool Later(const Entry& a, const Entry& b) { return b.key < a.key; }  // for the far heap, a min-heap
  std::vector<Entry>& BucketAt(std::int64_t bucket) { return mRing[static_cast<std::size_t>(bucket & (kBuckets - 1))]; }
  void Place(Entry entry);
  void CollectDue(float now);
  void TakeDue(std::vector<Entry>& bucket, float now);

  std::vector<std::vector<Entry>> mRing;
  std::int64_t mCursor = 0;  // the ring's first bucket: every item of the ring lies in the next kBuckets from it
  int mInRing = 0;
  std::vector<Entry> mFar;    // a heap, earliest on top
  std::vector<Entry> mNever;  // keys that are not a number, never due
  std::vector<Entry> mDue;    // the pass's items, in order from mNextDue
  std::size_t mNextDue = 0;
  int mPassDepth = 0;  // a pass may run inside an action of another
  float mPassNow = 0;
};

class Timer : public SceneSingleton<Timer> {
  HRX_OBJECT(Timer, SceneSingleton<Timer>, "mq::MiniGameBase::Timer")

 public:
  using Item = std::shared_ptr<TimeItem>;
  Timer();

  Item Post2Scale(TimeItem::Action callback, float delay, int repeat = 1);
  Item Post2Scale(Item item);
  Item Post2Really(TimeItem::Action callback, float delay, int repeat = 1);
  Item Post2Really(Item item);
  // Once, at a wall-clock moment (whole seconds from now); a moment a second or more past runs at the next frame.
  Item Post2Really(TimeItem::Action callback, platform::DateTime toTime);

  float currentScaleTime() const { return m_CurrentScaleTime; }
  float currentUnScaleTime() const { return m_CurrentUnScaleTime; }
  int PendingScaled() const { return m_ScaleTimeQueue.Count(); }
  int PendingUnscaled() const { return m_UnScaleTimeQueue.Count(); }

  // Drops everything pending, unrun.
  void ResetMgr();
  void StartMgr();
  // One frame's pass: samples both clocks, then runs what is due, unscaled first.
  void UpdateMgr();

 protected:
  void OnSingletonInit() override;
  void OnFrame() override { UpdateMgr(); }

 private:
  void Sample();
  static void RunDue(TimeItemQueue& queue, float now);

  TimeItemQueue m_UnScaleTimeQueue;
  TimeItemQueue m_ScaleTimeQueue;
  float m_CurrentUnScaleTime = -1;
  float m_CurrentScaleTime = -1;
};

}  // namespace mq::MiniGameBase
