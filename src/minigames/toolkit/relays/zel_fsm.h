// Editor-made descriptions of a state machine: states placed on an editor graph, and transitions guarded by named
// conditions. The running game reads none of them.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/event.h"
#include "platform/math/math.h"

namespace RaruzaDevi::Zevo::ZelG::Fsm {

struct ZelFsmTransition {
  HRX_DESCRIBED(ZelFsmTransition, "RaruzaDevi::Zevo::ZelG::Fsm::ZelFsmTransition")

 public:
  static void Describe(platform::Type<ZelFsmTransition>& type);
  std::string condition;
  std::string from;
  std::string to;
};

struct ZelFsmState {
  HRX_DESCRIBED(ZelFsmState, "RaruzaDevi::Zevo::ZelG::Fsm::ZelFsmState")

 public:
  static void Describe(platform::Type<ZelFsmState>& type);
  std::string name;
  std::string guid;
  platform::Vector2 postion{0, 0};  // the node's place on the editor graph
  std::vector<ZelFsmTransition> transitionList;
  std::string ToString() const { return name; }
};

class ZelFsmSo : public platform::Asset {
  HRX_OBJECT(ZelFsmSo, platform::Asset, "RaruzaDevi::Zevo::ZelG::Fsm::ZelFsmSo")

 public:
  static void Describe(platform::Type<ZelFsmSo>& type);

  std::string label;
  int curIndex = 0;
  int defaultIndex = 0;
  std::vector<std::string> conditinlist;
  // States are shared so that one state object is recognised when added twice.
  std::vector<std::shared_ptr<ZelFsmState>> stateList;
  platform::Event<> onIndexChange;

  // Appends the state unless that same state object is listed.
  void AddState(std::shared_ptr<ZelFsmState> state);
  // Removes its first occurrence; true when one was removed.
  bool RemoveState(const std::shared_ptr<ZelFsmState>& state);
  void AddCondition(const std::string& condtion);
  bool RemoveCondition(const std::string& condtion);
  // The first state with the guid, or null.
  ZelFsmState* GetFsmByGuid(const std::string& guid) const;
  // The bounds of the editor's slider for curIndex.
  float minGet() const { return 0; }
  float maxGet() const { return static_cast<float>(stateList.size()); }
  void OnIndexChange() { onIndexChange.Invoke(); }
};

}  // namespace RaruzaDevi::Zevo::ZelG::Fsm
