// The small hierarchical state machine that the enemies and the bosses run. States are held by name, each with an
// enter, a logic and an exit step and a needs-exit-time flag; the first state added is the start state. Transitions
// are held per source state in the order added and tested each frame; trigger transitions are held per trigger name
// for one source state or for any state. A state that needs exit time holds a taken transition as pending until it
// signals that it may exit. Main thread; the owner runs it once a frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mq::ZazudoviZidavi {

class StateMachine {
 public:
  using Step = std::function<void()>;
  using Condition = std::function<bool()>;

  struct State {
    std::string name;
    Step onEnter;
    Step onLogic;
    Step onExit;
    bool needsExitTime = false;
  };

  // The first state added becomes the start state.
  void AddState(State state);
  // A transition from `from` to `to` when `condition` holds (none: always).
  void AddTransition(const std::string& from, const std::string& to, Condition condition = {});
  // A transition that the trigger takes from `from` only.
  void AddTriggerTransition(const std::string& trigger, const std::string& from, const std::string& to,
                            Condition condition = {});
  // A transition that the trigger takes from whichever state is active.
  void AddTriggerTransitionFromAny(const std::string& trigger, const std::string& to, Condition condition = {});

  // Enters the start state.
  void Init();
  // One frame: the active state's transitions in order (the first that holds is taken), then the logic step of the
  // state now active.
  void OnLogic();
  // The trigger's transitions: those from any state first (skipping those to the active state), then the active
  // state's; the first that holds is taken.
  void Trigger(const std::string& name);
  // Called by a state that needs exit time once it may be left: the pending transition, if any, is entered, and
  // from then on a transition out of it is taken at once.
  void StateCanExit();

  // "" before Init.
  const std::string& ActiveStateName() const { return active_; }
  bool HasPending() const { return !pending_.empty(); }

 private:
  struct Transition {
    std::string to;
    Condition condition;
  };
  bool TryTransitions(const std::vector<Transition>& list, bool skipActive);
  void RequestStateChange(const std::string& to);
  void ChangeState(const std::string& to);
  State* Find(const std::string& name);

  std::vector<State> states_;
  std::map<std::string, std::vector<Transition>> transitions_;
  std::map<std::string, std::vector<Transition>> triggerAny_;
  std::map<std::string, std::map<std::string, std::vector<Transition>>> triggerFrom_;  // trigger -> from -> list
  std::string active_;
  std::string pending_;
  bool canExit_ = false;  // the active state has signalled that it may be left
};

}  // namespace mq::ZazudoviZidavi
