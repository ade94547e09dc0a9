// Formations: named arrangements of unit slots. Each slot has a name and a position relative to the formation's
// root and holds its units' positions relative to the slot. A FormationBuilder on the root of a laid-out hierarchy
// (one child per slot, one grandchild per unit) makes a formation from it; a FormationController selects one by
// name from the registry FormationMgr, which the game fills. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_object.h"

namespace HRX {

struct SlotFormation {
  HRX_DESCRIBED(SlotFormation, "HRX::SlotFormation")

 public:
  static void Describe(platform::Type<SlotFormation>& type);

  SlotFormation() = default;
  SlotFormation(std::string name, platform::Vector3 position, std::vector<platform::Vector3> unitsPosition)
      : name(std::move(name)), position(position), unitsPosition(std::move(unitsPosition)) {}

  // "[Formation] name position", then a line per unit position.
  std::string ToString() const;

  std::string name;
  platform::Vector3 position{0, 0, 0};             // relative to the formation's root
  std::vector<platform::Vector3> unitsPosition;    // relative to the slot
};

class Formation : public platform::Asset {
  HRX_OBJECT(Formation, platform::Asset, "HRX::Formation")

 public:
  static void Describe(platform::Type<Formation>& type);

  Formation() = default;

  std::string name;
  std::vector<SlotFormation> slotFormations;  // in slot order
};

// The formations by name. Nothing in the client adds to it: the game registers the formations it has.
class FormationMgr {
 public:
  static std::map<std::string, platform::Handle<Formation>, std::less<>>& m_Formations();
  // Null for a name that is not registered (or whose formation is gone).
  static Formation* GetFormation(std::string_view name);
};

class FormationController : public platform::Behaviour {
  HRX_OBJECT(FormationController, platform::Behaviour, "HRX::FormationController")

 public:
  static void Describe(platform::Type<FormationController>& type);

  platform::Handle<Formation> m_Formation;

  // Selects the formation of that name (none when there is none) and builds it, unless it is the one selected.
  void SetFormation(std::string_view formationId);
  // Places nothing here: a controller of the game that knows its units overrides it.
  virtual void BuildFormation() {}
};

class FormationBuilder : public platform::Behaviour {
  HRX_OBJECT(FormationBuilder, platform::Behaviour, "HRX::FormationBuilder")

 public:
  // A new formation asset named after the builder's object: one slot per child, in child order, with the child's
  // local position and its own children's local positions as the units. Deeper objects, and children already
  // destroyed, are not read. Nothing keeps the formation but the asset store; registering it is the caller's choice.
  Formation& GenerateFormation() const;
};

}  // namespace HRX
