/*
 * Keeps one shared factory per type name, keyed by the name the factory itself returns. Null
 * factories are ignored. GE_EXCEPT writes a report and returns, so each method goes on after it
 * and settles the outcome itself.
 */
#include "kernel/creator.h"

#include "kernel/exception.h"
#include "kernel/log_manager.h"

namespace GameEngine {

void Creator::addFactory(std::shared_ptr<IFactory> fact) {
  if (!fact) return;
  const std::string type = fact->getType();
  if (mFactories.Contains(type)) {
    GE_EXCEPT(ERR_DUPLICATE_ITEM, "A factory of type '" + type + "' already exists.", "Creator::addFactory");
  }
  // Reached after a duplicate report too: the new factory then takes the old one's place.
  mFactories.Set(type, std::move(fact));
  if (LogManager* logs = LogManager::getSingletonPtr()) {
    logs->logMessage("Factory for type '" + type + "' registered.", LML_NORMAL);
  }
}

void Creator::removeFactory(const IFactory& fact) { mFactories.Erase(fact.getType()); }

void Creator::replaceFactory(const std::string& typeName, std::shared_ptr<IFactory> newFact) {
  if (!newFact) return;
  const std::string type = newFact->getType();
  if (typeName != type) {
    GE_EXCEPT(ERR_INVALIDPARAMS, "New factory of type '" + type + "' is not match to old.",
              "Creator::replaceFactory");
    return;
  }
  // With no entry under the name, the new factory is dropped without a report.
  if (auto* entry = mFactories.Find(typeName)) *entry = std::move(newFact);
}

IFactory* Creator::getFactory(const std::string& typeName) const {
  if (const auto* entry = mFactories.Find(typeName)) return entry->get();
  GE_EXCEPT(ERR_ITEM_NOT_FOUND, "Can not find factory with type=" + typeName, "Creator::getFactory");
  return nullptr;
}

}  // namespace GameEngine
