/*
 * Runs named states with enter, logic and exit steps, one active at a time. Transitions are tried
 * on each logic call and on named triggers, and the first whose condition passes asks for the
 * change. That request either goes through at once or, when the active state needs exit time,
 * waits until the state reports that it can exit. Nothing runs before Init makes the first added
 * state active.
 */
#include "minigames/action/teleport/state_machine.h"

namespace mq::ZazudoviZidavi {

void StateMachine::AddState(State state) { states_.push_back(std::move(state)); }

void StateMachine::AddTransition(const std::string& from, const std::string& to, Condition condition) {
  transitions_[from].push_back({to, std::move(condition)});
}

void StateMachine::AddTriggerTransition(const std::string& trigger, const std::string& from, const std::string& to,
                                        Condition condition) {
  triggerFrom_[trigger][from].push_back({to, std::move(condition)});
}

void StateMachine::AddTriggerTransitionFromAny(const std::string& trigger, const std::string& to, Condition condition) {
  triggerAny_[trigger].push_back({to, std::move(condition)});
}

StateMachine::State* StateMachine::Find(const std::string& name) {
  for (State& state : states_) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

void StateMachine::Init() {
  if (states_.empty()) return;
  pending_.clear();
  canExit_ = false;
  active_ = states_.front().name;
  // A copy of the step: entering may add states and move the list.
  if (const Step enter = states_.front().onEnter) enter();
}

bool StateMachine::TryTransitions(const std::vector<Transition>& list, bool skipActive) {
  for (const Transition& transition : list) {
    if (skipActive && transition.to == active_) continue;
    if (transition.condition && !transition.condition()) continue;
    RequestStateChange(transition.to);
    // True means that a change was asked for; it may still be pending.
    return true;
  }
  return false;
}

void StateMachine::OnLogic() {
  if (active_.empty()) return;
  if (auto it = transitions_.find(active_); it != transitions_.end()) {
    // Copied because conditions and state steps may add transitions while the list is being
    // walked.
    const std::vector<Transition> list = it->second;
    TryTransitions(list, false);
  }
  // Looked up after the transitions, so a state entered just now runs its logic in the same call.
  if (State* state = Find(active_)) {
    if (const Step logic = state->onLogic) logic();
  }
}

void StateMachine::Trigger(const std::string& name) {
  if (active_.empty()) return;
  if (auto it = triggerAny_.find(name); it != triggerAny_.end()) {
    const std::vector<Transition> list = it->second;
    // Transitions from any state come first and skip those leading to the active one; the state's
    // own are tried only if none passed.
    if (TryTransitions(list, true)) return;
  }
  auto it = triggerFrom_.find(name);
  if (it == triggerFrom_.end()) return;
  auto from = it->second.find(active_);
  if (from == it->second.end()) return;
  const std::vector<Transition> list = from->second;
  TryTransitions(list, false);
}

void StateMachine::RequestStateChange(const std::string& to) {
  const State* state = Find(active_);
  if (state && state->needsExitTime && !canExit_) {
    // A newer request replaces the one waiting.
    pending_ = to;
    return;
  }
  ChangeState(to);
}

void StateMachine::StateCanExit() {
  // Stays set until the next state change, so if nothing is pending, a later request goes through
  // at once.
  canExit_ = true;
  if (pending_.empty()) return;
  // ChangeState takes its target by reference and clears the pending name itself, so it needs a
  // copy.
  const std::string to = pending_;
  pending_.clear();
  ChangeState(to);
}

void StateMachine::ChangeState(const std::string& to) {
  State* next = Find(to);
  // An unknown target is ignored before the exit step, so the active state carries on.
  if (!next) return;
  if (State* state = Find(active_)) {
    if (const Step exit = state->onExit) exit();
  }
  pending_.clear();
  canExit_ = false;
  active_ = to;
  // Found again because the exit step may have added states and moved the list.
  if (State* entered = Find(to)) {
    if (const Step enter = entered->onEnter) enter();
  }
}

}  // namespace mq::ZazudoviZidavi
