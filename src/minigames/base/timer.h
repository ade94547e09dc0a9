// The mini-games' delayed-call service: an action posted with a delay and a repeat count runs once a frame at the
// earliest after its delay, on the scaled clock (game time, which stops at time scale 0) or the unscaled one (its
// operations say "Really"). Each clock keeps a binary heap ordered by due time, so a frame costs only as many heap
// operations as there are due items; the items come from the shared object pool. Main thread only.
#pragma once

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
    mLastChildIndex = 0;
  }

  void Insert(Element element) {
    if (!element) throw platform::MissingObject("BinaryHeap Not Support Insert Null Object");
    ++mLastChildIndex;
    if (mLastChildIndex == Capacity()) ResizeArray();
    mArray[static_cast<std::size_t>(mLastChildIndex)].element = std::move(element);
    ProcolateUp(mLastChildIndex);
  }

  // The top element, removed; null when empty.
  Element Pop() {
    if (mLastChildIndex < 1) return nullptr;
    Element result = std::move(mArray[1].element);
    --mLastChildIndex;
    mArray[1] = std::move(mArray[static_cast<std::size_t>(mLastChildIndex + 1)]);
    ProcolateDown(1);
    return result;
  }

  Element Top() const { return mLastChildIndex < 1 ? nullptr : mArray[1].element; }
  // The top element without taking a reference; null when empty.
  const T* PeekTop() const { return mLastChildIndex < 1 ? nullptr : mArray[1].element.get(); }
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

  // Elements move (never copy) along the path, so a sift takes no reference counts.
  void ProcolateUp(int index) {
    if (!mArray[static_cast<std::size_t>(index)].element) return;
    Element element = std::move(mArray[static_cast<std::size_t>(index)].element);
    const float key = element->SortScore();
    while (index > 1) {
      const int parent = index / 2;
      if (!Before(key, mArray[static_cast<std::size_t>(parent)].key)) break;
      Move(parent, index);
      index = parent;
    }
    Place(std::move(element), key, index);
  }

  void ProcolateDown(int index) {
    if (!mArray[static_cast<std::size_t>(index)].element) return;
    Element element = std::move(mArray[static_cast<std::size_t>(index)].element);
    const float key = mArray[static_cast<std::size_t>(index)].key;  // read when the element came into the heap
    while (2 * index <= mLastChildIndex) {
      int child = 2 * index;
      if (child + 1 <= mLastChildIndex &&
          Before(mArray[static_cast<std::size_t>(child + 1)].key, mArray[static_cast<std::size_t>(child)].key)) {
        ++child;
      }
      if (!Before(mArray[static_cast<std::size_t>(child)].key, key)) break;
      Move(child, index);
      index = child;
    }
    Place(std::move(element), key, index);
  }

 private:
  bool Before(float a, float b) const { return mSortMode == BinaryHeapSortMode::kMin ? a < b : a > b; }
  void Move(int from, int to) {
    Slot& slot = mArray[static_cast<std::size_t>(to)];
    slot = std::move(mArray[static_cast<std::size_t>(from)]);
    slot.element->SetHeapIndex(to);
  }
  void Place(Element element, float key, int index) {
    element->SetHeapIndex(index);
    mArray[static_cast<std::size_t>(index)] = Slot{std::move(element), key};
  }

  // Each slot keeps its element's key as it was read when the element came in, beside the element: a sift compares
  // these instead of following every element, one cache line a level. A key must not change while its element is in
  // the heap.
  struct Slot {
    Element element;
    float key = 0;
  };
  std::vector<Slot> mArray;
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
  float mDelayTime = 0;
  int mRepeatCount = 0;
  float mSortScore = 0;
  Action mCallback;
  int mHeapIndex = 0;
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
  int PendingScaled() const { return m_ScaleTimeHeap.Count(); }
  int PendingUnscaled() const { return m_UnScaleTimeHeap.Count(); }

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
  static void RunDue(BinaryHeap<TimeItem>& heap, float now, Timer& timer, bool scaled);

  BinaryHeap<TimeItem> m_UnScaleTimeHeap{128, BinaryHeapSortMode::kMin};
  BinaryHeap<TimeItem> m_ScaleTimeHeap{128, BinaryHeapSortMode::kMin};
  float m_CurrentUnScaleTime = -1;
  float m_CurrentScaleTime = -1;
};

}  // namespace mq::MiniGameBase
