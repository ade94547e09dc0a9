// A list of callbacks keyed by a listener object, run once a frame without allocating.
//
// Registrations are small records in one flat array. Removing one only marks it; the array is compacted at the
// start of the next pass, by moving the last record into the gap. A pass runs from the newest slot to the oldest and
// tolerates its callbacks adding and removing listeners, their own included: a listener added during a pass first
// runs in the next one, a listener removed during a pass is skipped when its slot has not been reached yet. An error
// raised by a callback is dropped and the pass goes on. Each callback sits on the heap, so a callback that grows the
// array or replaces itself never moves or frees the code that is running. Main thread only.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace HRX {

// What a record of a loop controller offers.
template <typename TNode, typename TAction>
concept ILoopNode = requires(TNode& node, const void* listener, TAction action, bool isUsing) {
  { node.IsUsing } -> std::convertible_to<bool>;
  { node.Listener } -> std::convertible_to<const void*>;
  { *node.Action } -> std::convertible_to<const TAction&>;
  node.SetValue(listener, std::move(action), isUsing);
};

template <typename TAction>
struct LoopNode {
  std::unique_ptr<TAction> Action;
  bool IsUsing = false;  // live; false for an empty record and for one waiting for compaction
  const void* Listener = nullptr;

  void SetValue(const void* newListener, TAction newAction, bool isUsing) {
    Action = std::make_unique<TAction>(std::move(newAction));
    IsUsing = isUsing;
    Listener = newListener;
  }
};

template <typename TAction, typename TNode = LoopNode<TAction>>
  requires ILoopNode<TNode, TAction>
class LoopActionController {
 public:
  static constexpr int kInitialLength = 256;
  static constexpr int kMaxLength = 2146435071;

  LoopActionController() : m_Queue(kInitialLength) {}
  LoopActionController(const LoopActionController&) = delete;
  LoopActionController& operator=(const LoopActionController&) = delete;
  virtual ~LoopActionController() = default;

  // The slot of the new registration, or -1 when nothing was added: a null listener or action, or a listener that
  // is already live (its first callback stays). A listener whose removal is still pending gets its slot back.
  virtual int AddAction(const void* listener, TAction action) {
    if (!listener || !action) return -1;
    if (auto it = m_ListenerToIndex.find(listener); it != m_ListenerToIndex.end()) {
      TNode& node = m_Queue[it->second];
      if (node.IsUsing) return -1;
      Retire(node);
      node.SetValue(listener, std::move(action), true);
      return it->second;
    }
    if (m_UpperBound == static_cast<int>(m_Queue.size())) EnsureCapacity(m_UpperBound + 1);
    const int index = m_UpperBound++;
    m_Queue[index].SetValue(listener, std::move(action), true);
    m_ListenerToIndex.emplace(listener, index);
    return index;
  }

  // Marks the listener's registration for removal; an unknown listener does nothing.
  void RemoveAction(const void* listener) {
    if (!listener) return;
    auto it = m_ListenerToIndex.find(listener);
    if (it == m_ListenerToIndex.end()) return;
    if (it->second < 0 || it->second >= m_UpperBound) return;
    m_Queue[it->second].IsUsing = false;
    m_NeedResync = true;
  }

  // One pass over the live registrations, newest first.
  virtual void Perform() {
    if (m_NeedResync) Resync();
    PassScope pass(*this);
    const int ub = m_UpperBound;
    for (int i = ub - 1; i >= 0; --i) DoPerform(m_Queue[i]);
  }

  // Occupied slots: live ones and those waiting for compaction.
  int UpperBound() const { return m_UpperBound; }
  int Capacity() const { return static_cast<int>(m_Queue.size()); }

 protected:
  // Runs one live record's callback.
  virtual void InvokeAction(TNode& node) = 0;

  virtual void RemoveNode(int nodeIndex, int lastNodeIndex) {
    m_ListenerToIndex.erase(m_Queue[nodeIndex].Listener);
    if (nodeIndex != lastNodeIndex) {
      m_Queue[nodeIndex] = std::move(m_Queue[lastNodeIndex]);
      m_ListenerToIndex[m_Queue[nodeIndex].Listener] = nodeIndex;
    }
    m_Queue[lastNodeIndex] = TNode();
  }

  // Grows the array to at least `min` records: twice its length, capped. Returns whether it grew.
  bool EnsureCapacity(int min) {
    const int length = static_cast<int>(m_Queue.size());
    if (length >= min) return false;
    int grown = length == 0 ? 4 : static_cast<int>(std::min<long long>(2LL * length, kMaxLength));
    grown = std::max(grown, min);
    m_Queue.resize(static_cast<std::size_t>(grown));
    return true;
  }

  // Compacts the occupied slots. Walking downwards, the record moved into a gap is one already examined and live.
  void Resync() {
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

  void DoPerform(TNode& node) {
    if (!node.IsUsing) return;
    try {
      InvokeAction(node);
    } catch (...) {
      // A failing listener must not stop the others; the list reports nothing.
    }
  }

  // Keeps the callbacks replaced during a pass alive until it ends: one of them may be running.
  void Retire(TNode& node) {
    if (m_PassDepth > 0 && node.Action) m_Retired.push_back(std::move(node.Action));
  }

  struct PassScope {
    explicit PassScope(LoopActionController& c) : controller(c) { ++controller.m_PassDepth; }
    ~PassScope() {
      if (--controller.m_PassDepth == 0) controller.m_Retired.clear();
    }
    LoopActionController& controller;
  };

  std::vector<TNode> m_Queue;
  std::unordered_map<const void*, int> m_ListenerToIndex;
  int m_UpperBound = 0;
  bool m_NeedResync = false;

 private:
  int m_PassDepth = 0;
  std::vector<std::unique_ptr<TAction>> m_Retired;
};

}  // namespace HRX
