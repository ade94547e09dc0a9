/*
 * Turns a laid-out hierarchy into a Formation asset and lets controllers select formations by
 * name. The registry is one run-local map of handles, which FormationMgr hands out for reading and
 * filling. GenerateFormation does not enter its result there, so a formation has to be registered
 * before SetFormation can find it.
 */
#include "battle/formation/formation.h"

#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/reflect/value.h"

namespace HRX {

HRX_REGISTER(Formation);
HRX_REGISTER(FormationController);
HRX_REGISTER(FormationBuilder);

namespace {
// The transparent comparison lets GetFormation search with a string_view without building a
// string.
platform::RunLocal<std::map<std::string, platform::Handle<Formation>, std::less<>>> g_formations;
}  // namespace

void SlotFormation::Describe(platform::Type<SlotFormation>& type) {
  type.Field("name", &SlotFormation::name)
      .Field("position", &SlotFormation::position)
      .Field("unitsPosition", &SlotFormation::unitsPosition);
}

std::string SlotFormation::ToString() const {
  std::string text = platform::Format("[Formation] {0} {1}", name, platform::Value(position).Describe());
  // The line break goes before each unit, so the text does not end in one.
  for (const platform::Vector3& unit : unitsPosition) {
    text += '\n';
    text += platform::Value(unit).Describe();
  }
  return text;
}

void Formation::Describe(platform::Type<Formation>& type) {
  type.Field("name", &Formation::name).Field("slotFormations", &Formation::slotFormations);
}

std::map<std::string, platform::Handle<Formation>, std::less<>>& FormationMgr::m_Formations() { return *g_formations; }

Formation* FormationMgr::GetFormation(std::string_view name) {
  const auto& formations = m_Formations();
  const auto found = formations.find(name);
  return found == formations.end() ? nullptr : found->second.Get();
}

void FormationController::Describe(platform::Type<FormationController>& type) {
  type.Field("m_Formation", &FormationController::m_Formation);
}

void FormationController::SetFormation(std::string_view formationId) {
  Formation* found = FormationMgr::GetFormation(formationId);
  // An unknown name gives null. With nothing selected the test fails even for null, so
  // BuildFormation still runs; an override has to cope with an empty m_Formation.
  if (m_Formation && found == m_Formation.Get()) return;
  m_Formation = found;
  BuildFormation();
}

Formation& FormationBuilder::GenerateFormation() const {
  auto& formation = platform::AssetStore::Make<Formation>(Owner().Name());
  formation.name = Owner().Name();
  for (const platform::Transform* slot : Transform().Children()) {
    // Destroyed objects can still be listed among the children, hence the check here and on the
    // units.
    if (slot->Owner().IsDestroyed()) continue;
    std::vector<platform::Vector3> units;
    units.reserve(slot->ChildCount());
    for (const platform::Transform* unit : slot->Children()) {
      if (!unit->Owner().IsDestroyed()) units.push_back(unit->LocalPosition());
    }
    // A slot at (2, 0, 0) with a unit at local (0, 0, 1) is stored with just those numbers;
    // rotation and scale are not kept. A slot without units stays, with an empty list.
    formation.slotFormations.emplace_back(slot->Owner().Name(), slot->LocalPosition(), std::move(units));
  }
  return formation;
}

}  // namespace HRX
