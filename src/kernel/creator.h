// Factories by type name. The trigger manager and the object manager make their objects through a Creator filled in
// their constructors, one factory per type name. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "kernel/allocated_object.h"
#include "platform/core/ordered_map.h"

namespace GameEngine {

// Makes and destroys the objects of one type name. Objects are shared: the registry that asked for one keeps it,
// and others may name it after it is destroyed, when it is inert.
class IFactory {
 public:
  virtual ~IFactory() = default;
  virtual std::string getType() const = 0;
  virtual std::shared_ptr<AllocatedObject> createInstance(std::uint64_t id, const std::any& data) = 0;
  virtual std::shared_ptr<AllocatedObject> createInstance(const std::string& name, const std::any& data) = 0;
  virtual void destroyInstance(const std::shared_ptr<AllocatedObject>& obj) = 0;
};

class Creator : public AllocatedObject {
 public:
  Creator() = default;

  // Registers `fact` under its type name, replacing (after a report) one registered before.
  void addFactory(std::shared_ptr<IFactory> fact);
  // Removes whatever factory is registered under the type name of `fact`.
  void removeFactory(const IFactory& fact);
  // Replaces the factory of `typeName` when there is one; refuses (with a report) a factory of another type name.
  void replaceFactory(const std::string& typeName, std::shared_ptr<IFactory> newFact);
  bool hasFactory(const std::string& typeName) const { return mFactories.Contains(typeName); }
  // The factory of `typeName`; none, after a report, when there is none.
  IFactory* getFactory(const std::string& typeName) const;

 private:
  platform::OrderedMap<std::string, std::shared_ptr<IFactory>> mFactories;
};

}  // namespace GameEngine
