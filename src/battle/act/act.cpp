/*
 * Holds the process-wide table from an act kind's name to its factory, and the small part of an
 * act's behaviour that kinds share. Registration fills the table and lookups only read it.
 */
#include "battle/act/act.h"

#include <map>

#include "battle/act/act_set.h"
#include "battle/act/properties_parameter.h"
#include "platform/core/error.h"

namespace HRX::Act {
namespace {

// Kinds register while their libraries load, before any run; the table is read-only afterwards.
std::map<std::string, ActKind, std::less<>>& Kinds() {
  // Built on the first call, so registrations from other source files' static initialisers find it
  // ready in whatever order they run.
  static std::map<std::string, ActKind, std::less<>> kinds;
  return kinds;
}

}  // namespace

Act::Act(ActSet& set, PropertiesParameter& para) : BindActionSet(&set) {
  if (para.CurrentRefActData) StopWhenCancel = para.CurrentRefActData->StopWhenCancel;
}

void Act::End(bool /*isCancel*/) { IsEnded = true; }

void ActKindRegistry::Register(std::string name, ActKind::Factory create) {
  if (!create) throw std::invalid_argument("an act kind needs a factory");
  auto& kinds = Kinds();
  if (kinds.contains(name)) throw platform::DuplicateKey("act kind " + name + " is registered already");
  // Copies the name before the next line moves it into the key.
  ActKind kind{name, std::move(create)};
  kinds.emplace(std::move(name), std::move(kind));
}

const ActKind* ActKindRegistry::Find(std::string_view name) {
  const auto& kinds = Kinds();
  const auto it = kinds.find(name);
  // Map entries do not move, so the pointer stays valid when more kinds register.
  return it == kinds.end() ? nullptr : &it->second;
}

std::vector<std::string> ActKindRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, kind] : Kinds()) names.push_back(name);
  return names;
}

}  // namespace HRX::Act
