// A list of callbacks keyed by a listener object, run once a frame without allocating.
//
// Registrations are small records in one flat array. Removing one only marks it; the array is compacted at the
// start of the next pass, by moving the last record into the gap. A pass runs from the newest slot to the oldest and
// tolerates its callbacks adding and removing listeners, their own included: a listener added during a pass first
// runs in the next one, a listener removed during a pass is skipped when its slot has not been reached yet, and one
// removed and added again keeps its slot and takes its new callback at once (a nested pass runs the new one). An
// error raised by a callback is logged and counted as a callback error of the frame loop, and the pass goes on.
//
// The callback that is running may be replaced or moved under it: an action type keeps what it runs alive for the
// length of its call, as a Delegate does, and an array that grows during a pass is copied and the old one kept until
// the pass ends, so a record handed to InvokeAction stays in place.
//
// A pass reads a second, small array beside the records: one word a slot, null for a slot that is not live, else
// the function object of a plain delegate, which a controller with InvokeDirect calls without reading the record.
// So a pass over many registrations reads little more memory than a loop over as many function objects would.
// Main thread only.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/loops/listener_index.h"
#include "platform/core/event.h"
#include "platform/scene/frame_loop.h"

namespace HRX {

// What a record of a loop controller offers.
template <typename TNode, typename TAction>
concept ILoopNode = requires(TNode& node, const void* listener, TAction action, bool isUsing) {
  { node.IsUsing } -> std::convertible_to<bool>;
  { node.Listener } -> std::convertible_to<const void*>;
  { node.Action } -> std::convertible_to<const TAction&>;
  node.SetValue(listener, std::move(action), isUsing);
};

template <typename TAction>
struct LoopNode {
  TAction Action{};
  bool IsUsing = false;  // live; false for an empty record and for one waiting for compaction
  const void* Listener = nullptr;

  void SetValue(const void* newListener, TAction newAction, bool isUsing) {
    Action = std::move(newAction);
    IsUsing = isUsing;
    Listener = newListener;
  }
};

// The function object a live array may hold for an action: a plain delegate's, and none for other action types.
template <typename TAction>
void* FunctionObjectOf(const TAction&) {
  return nullptr;
}
template <typename R, typename... Args>
platform::detail::Callable<R, Args...>* FunctionObjectOf(const platform::Delegate<R(Args...)>& action) {
  return action.FunctionObject();
}

template <typename TAction, typename TNode = LoopNode<TAction>>
  requires ILoopNode<TNode, TAction>
class LoopActionController {
 public:
  static constexpr int kInitialLength = 256;
  static constexpr int kMaxLength = 2146435071;

  LoopActionController() : m_Queue(kInitialLength), m_Live(kInitialLength) {}
  LoopActionController(const LoopActionController&) = delete;
  LoopActionController& operator=(const LoopActionController&) = delete;
  virtual ~LoopActionController() = default;

  // The slot of the new registration, or -1 when nothing was added: a null listener or action, or a listener that
  // is already live (its first callback stays). A listener whose removal is still pending gets its slot back.
  virtual int AddAction(const void* listener, TAction action) {
    if (!listener || !action) return -1;
    if (const int* slot = m_ListenerToIndex.Find(listener)) {
      const int index = *slot;
      TNode& node = m_Queue[index];
      if (node.IsUsing) return -1;
      node.SetValue(listener, std::move(action), true);
      m_Live[index] = LiveEntry(node);
      return index;
    }
    if (m_UpperBound == static_cast<int>(m_Queue.size())) EnsureCapacity(m_UpperBound + 1);
    const int index = m_UpperBound++;
    m_Queue[index].SetValue(listener, std::move(action), true);
    m_Live[index] = LiveEntry(m_Queue[index]);
    m_ListenerToIndex.Set(listener, index);
    return index;
  }

  // Marks the listener's registration for removal; an unknown listener does nothing.
  void RemoveAction(const void* listener) {
    if (!listener) return;
    const int* slot = m_ListenerToIndex.Find(listener);
    if (!slot) return;
    const int index = *slot;
    if (index < 0 || index >= m_UpperBound) return;
    m_Queue[index].IsUsing = false;
    m_Live[index] = nullptr;
    m_NeedResync = true;
  }

  // One pass over the live registrations, newest first.
  virtual void Perform() { PerformAs(*this); }

  // Occupied slots: live ones and those waiting for compaction.
  int UpperBound() const { return m_UpperBound; }
  int Capacity() const { return static_cast<int>(m_Queue.size()); }

 protected:
  // Runs one live record's callback. The record may be moved by the callback; InvokeAction must not touch it after.
  virtual void InvokeAction(TNode& node) = 0;

  virtual void RemoveNode(int nodeIndex, int lastNodeIndex) {
    m_ListenerToIndex.Erase(m_Queue[nodeIndex].Listener);
    if (nodeIndex != lastNodeIndex) {
      m_Queue[nodeIndex] = std::move(m_Queue[lastNodeIndex]);
      m_Live[nodeIndex] = m_Live[lastNodeIndex];
      m_ListenerToIndex.Set(m_Queue[nodeIndex].Listener, nodeIndex);
    }
    m_Queue[lastNodeIndex] = TNode();
    m_Live[lastNodeIndex] = nullptr;
  }

  // Grows the array to at least `min` records: twice its length, capped. Returns whether it grew.
  bool EnsureCapacity(int min) {
    const int length = static_cast<int>(m_Queue.size());
    if (length >= min) return false;
    int grown = length == 0 ? 4 : static_cast<int>(std::min<long long>(2LL * length, kMaxLength));
    grown = std::max(grown, min);
    // No reference into this array is held across a call, so it grows in place even within a pass.
    m_Live.resize(static_cast<std::size_t>(grown), nullptr);
    if (m_PassDepth == 0) {
      m_Queue.resize(static_cast<std::size_t>(grown));
      return true;
    }
    // A callback of this pass may be running inside the old array: copy, and keep the old one until the pass ends.
    std::vector<TNode> larger(static_cast<std::size_t>(grown));
    std::copy(m_Queue.begin(), m_Queue.end(), larger.begin());
    m_RetiredArrays.push_back(std::move(m_Queue));
    m_Queue = std::move(larger);
    return true;
  }

  // Compacts the occupied slots. Walking downwards, the record moved into a gap is one already examined and live.
  // Never within a pass: a nested pass leaves it to the next one.
  void Resync() {
    if (m_PassDepth > 0) return;
    int ub = m_UpperBound;
    for (int i = ub - 1; i >= 0; --i) {
      if (!m_Queue[i].IsUsing) {
        --ub;
        RemoveNode(i, ub);
      }
    }
    m_UpperBound = ub;
    m_NeedResync = false;
  }

  // Runs slot `index` when it is live, reporting any error of its callback. `self` is the concrete controller, so
  // that its InvokeAction is called directly.
  template <typename Self>
  [[gnu::always_inline]] void DoPerform(Self& self, int index) {
    if (!m_Queue[index].IsUsing) return;
    try {
      self.InvokeAction(m_Queue[index]);
    } catch (...) {
      // A failing listener must not stop the others.
      platform::FrameLoop::ReportCallbackError("loop action");
    }
  }

  template <typename Self>
  void PerformAs(Self& self) {
    if (m_NeedResync) Resync();
    PassScope pass(*this);
    const int ub = m_UpperBound;
    for (int i = ub - 1; i >= 0; --i) {
      if constexpr (requires(FunctionObject * f) { self.InvokeDirect(*f); }) {
        // The entry is read once: the call may change the arrays.
        const void* live = m_Live[static_cast<std::size_t>(i)];
        if (!live) continue;
        if (live == kLiveRecord) {
          DoPerform(self, i);
          continue;
        }
        try {
          self.InvokeDirect(*static_cast<FunctionObject*>(const_cast<void*>(live)));
        } catch (...) {
          platform::FrameLoop::ReportCallbackError("loop action");
        }
      } else {
        DoPerform(self, i);
      }
    }
  }

  struct PassScope {
    explicit PassScope(LoopActionController& c) : controller(c) { ++controller.m_PassDepth; }
    ~PassScope() {
      if (--controller.m_PassDepth == 0) controller.m_RetiredArrays.clear();
    }
    LoopActionController& controller;
  };

  // What the live array holds for a live record that must be called through InvokeAction.
  static inline const char kLiveRecordTag = 0;
  static constexpr const void* kLiveRecord = &kLiveRecordTag;

  using FunctionObject = std::remove_pointer_t<decltype(FunctionObjectOf(std::declval<const TAction&>()))>;

  // The live array's entry for a record.
  static const void* LiveEntry(const TNode& node) {
    if (!node.IsUsing) return nullptr;
    if (FunctionObject* direct = FunctionObjectOf(node.Action)) return direct;
    return kLiveRecord;
  }

  std::vector<TNode> m_Queue;
  std::vector<const void*> m_Live;  // per slot, in step with m_Queue: see the header
  ListenerIndex m_ListenerToIndex;
  int m_UpperBound = 0;
  bool m_NeedResync = false;

 private:
  int m_PassDepth = 0;
  std::vector<std::vector<TNode>> m_RetiredArrays;
};

}  // namespace HRX
