// The description of a state machine as editable data: its states on the editor's graph, their transitions and the
// names of the transitions' conditions. The running game builds no machine from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "minigames/toolkit/bridge/refer.h"
#include "platform/assets/asset.h"
#include "platform/core/event.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG::Fsm {

struct ZelFsmTransition {
  HRX_DESCRIBED(ZelFsmTransition, "RaruzaDevi::QoVedeRedodu::ZelG::Fsm::ZelFsmTransition")

 public:
  static void Describe(platform::Type<ZelFsmTransition>& type);
  std::string condition;
  std::string from;
  std::string to;
};

struct ZelFsmState {
  HRX_DESCRIBED(ZelFsmState, "RaruzaDevi::QoVedeRedodu::ZelG::Fsm::ZelFsmState")

 public:
  static void Describe(platform::Type<ZelFsmState>& type);
  std::string name;
  std::string guid;
  platform::Vector2 postion{0, 0};  // the node's place on the editor's graph
  std::vector<ZelFsmTransition> transitionList;
  std::string ToString() const { return name; }
};

class ZelFsmSo : public platform::Asset {
  HRX_OBJECT(ZelFsmSo, platform::Asset, "RaruzaDevi::QoVedeRedodu::ZelG::Fsm::ZelFsmSo")

 public:
  static void Describe(platform::Type<ZelFsmSo>& type);

  std::string label;
  int curIndex = 0;
  int defaultIndex = 0;
  std::vector<std::string> conditinlist;
  // Shared, so that one state object is known when it is added again.
  std::vector<std::shared_ptr<ZelFsmState>> stateList;
  platform::Event<> onIndexChange;

  // The editor's check after an edit.
  void OnValidate() { OnIndexChange(); }
  void OnIndexChange() { onIndexChange.Invoke(); }
  float minGet() const { return 0; }
  float maxGet() const { return static_cast<float>(stateList.size()); }
  // Appends the state unless that same state object is listed.
  void AddState(std::shared_ptr<ZelFsmState> state);
  bool RemoveState(const std::shared_ptr<ZelFsmState>& state);
  // Appends the name unless an equal text is listed.
  void AddCondition(const std::string& condition);
  bool RemoveCondition(const std::string& condition);
  // The first state with the identifier, or null.
  ZelFsmState* GetFsmByGuid(const std::string& guid) const;
};

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG::Fsm
