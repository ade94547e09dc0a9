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
// When the actions are delegates, a pass reads a second, small array beside the records: for each live slot whose
// delegate is a plain one, the DirectCall that runs it (a function and a small function object, or the address of a
// shared one), which a controller with InvokeDirect calls without reading the record; for every other slot, one
// that runs the slot's record if it is live. So a pass over many registrations reads about the memory that a loop
// over as many function objects reads, and tests nothing of each but its own call. Main thread only.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The entry a live array holds for an action: a delegate's DirectCall; other action types have no live array.
struct NoDirectCall {};
template <typename TAction>
struct DirectCallOf {
  using type = NoDirectCall;
};
template <typename R, typename... Args>
struct DirectCallOf<platform::Delegate<R(Args...)>> {
  using type = platform::detail::DirectCall<R, Args...>;

  // An entry that hands the call to owner->PerformRecord(index), which runs the slot's record if it is live.
  template <typename Owner>
  static type ThroughRecord(Owner* owner, int index) {
    struct Slot {
      Owner* owner;
      int index;
    };
    static_assert(sizeof(Slot) <= sizeof(type::state));
    type call;
    const Slot slot{owner, index};
    std::memcpy(call.state, &slot, sizeof slot);
    call.run = [](const void* state, Args...) -> R {
      Slot at;
      std::memcpy(&at, state, sizeof at);
      at.owner->PerformRecord(at.index);
      if constexpr (!std::is_void_v<R>) return R{};
    };
    return call;
  }
};

template <typename TAction, typename TNode = LoopNode<TAction>>
  requires ILoopNode<TNode, TAction>
class LoopActionController {
 public:
  static constexpr int kInitialLength = 256;
  static constexpr int kMaxLength = 2146435071;

  LoopActionController() : m_Queue(kInitialLength) {
    if constexpr (kHasLive) m_Live.resize(kInitialLength);
  }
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
      UpdateLive(index);
      return index;
    }
    if (m_UpperBound == static_cast<int>(m_Queue.size())) EnsureCapacity(m_UpperBound + 1);
    const int index = m_UpperBound++;
    m_Queue[index].SetValue(listener, std::move(action), true);
    UpdateLive(index);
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
    UpdateLive(index);
    m_NeedResync = true;
  }

  // One pass over the live registrations, newest first.
  virtual void Perform() { PerformAs<LoopActionController>(); }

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
      UpdateLive(nodeIndex);
      m_ListenerToIndex.Set(m_Queue[nodeIndex].Listener, nodeIndex);
    }
    m_Queue[lastNodeIndex] = TNode();
    UpdateLive(lastNodeIndex);
  }

  // Grows the array to at least `min` records: twice its length, capped. Returns whether it grew.
  bool EnsureCapacity(int min) {
    const int length = static_cast<int>(m_Queue.size());
    if (length >= min) return false;
    int grown = length == 0 ? 4 : static_cast<int>(std::min<long long>(2LL * length, kMaxLength));
    grown = std::max(grown, min);
    if constexpr (kHasLive) {
      m_Live.resize(static_cast<std::size_t>(grown));
      ++m_LiveMoves;
    }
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

  // One pass, with Self the concrete controller (this object), whose InvokeAction and InvokeDirect it calls directly.
  template <typename Self>
  void PerformAs() {
    Self& self = static_cast<Self&>(*this);
    if (m_NeedResync) Resync();
    PassScope pass(*this);
    const int ub = m_UpperBound;
    if constexpr (requires(const LiveEntry& call) { self.InvokeDirect(call); }) {
      // The live array moves only when a callback grows it, which the count of moves tells. Checking the count
      // after a call, rather than reading the array's address again, leaves the next entry's reads waiting on
      // nothing but a predicted branch.
      const LiveEntry* live = m_Live.data();
      std::uint32_t moves = m_LiveMoves;
      // This loop runs some 10-20 % slower where a run of its instructions between two taken branches crosses a
      // 64-byte line of code. Starting it on a line of its own keeps the whole loop within that line, wherever the
      // code ahead of it ends.
      [[clang::code_align(64)]] for (const LiveEntry* entry = live + ub; entry != live;) {
        if (m_LiveMoves != moves) [[unlikely]] {
          const LiveEntry* moved = m_Live.data();
          entry = moved + (entry - live);
          live = moved;
          moves = m_LiveMoves;
        }
        --entry;
        // The call reads the entry before its callback runs, which may change it.
        try {
          self.InvokeDirect(*entry);
        } catch (...) {
          platform::FrameLoop::ReportCallbackError("loop action");
        }
      }
    } else {
      for (int i = ub - 1; i >= 0; --i) DoPerform(self, i);
    }
  }

  template <typename>
  friend struct DirectCallOf;

  // A slot whose live entry cannot call it straight: a delegate bound to an object, or a slot that is not live.
  void PerformRecord(int index) { DoPerform(*this, index); }

  struct PassScope {
    explicit PassScope(LoopActionController& c) : controller(c) { ++controller.m_PassDepth; }
    ~PassScope() {
      if (--controller.m_PassDepth == 0) controller.m_RetiredArrays.clear();
    }
    LoopActionController& controller;
  };

  using LiveEntry = typename DirectCallOf<TAction>::type;
  static constexpr bool kHasLive = !std::is_same_v<LiveEntry, NoDirectCall>;

  // Brings the live array's entry of a slot in step with its record. Every slot that a pass may reach has been
  // through here, so every entry it reads can be called.
  void UpdateLive(int index) {
    if constexpr (kHasLive) {
      const TNode& node = m_Queue[static_cast<std::size_t>(index)];
      LiveEntry entry = node.IsUsing ? node.Action.Direct() : LiveEntry{};
      if (!entry) entry = DirectCallOf<TAction>::ThroughRecord(this, index);
      m_Live[static_cast<std::size_t>(index)] = entry;
    }
  }

  std::vector<TNode> m_Queue;
  std::vector<LiveEntry> m_Live;  // per slot, in step with m_Queue, when the actions are delegates: see the header
  std::uint32_t m_LiveMoves = 0;  // times m_Live was reallocated
  ListenerIndex m_ListenerToIndex;
  int m_UpperBound = 0;
  bool m_NeedResync = false;

 private:
  int m_PassDepth = 0;
  std::vector<std::vector<TNode>> m_RetiredArrays;
};

}  // namespace HRX
