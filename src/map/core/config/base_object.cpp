/*
 * Maps config record ids to the live records that carry them. The map does not own the records, so
 * each one takes its own entry out when it is destroyed or changes id.
 */
#include "map/core/config/base_object.h"

#include <unordered_map>

#include "platform/core/run_local.h"

namespace HRX::Map::config {

namespace {

struct Registry {
  std::unordered_map<std::int32_t, const BaseObject*> records;
};

platform::RunLocal<Registry> gRegistry;

}  // namespace

BaseObject::~BaseObject() {
  if (!gRegistry.Exists()) return;
  auto& records = gRegistry->records;
  auto it = records.find(mID);
  // The entry may belong to another record with the same id, and then it must stay.
  if (it != records.end() && it->second == this) records.erase(it);
}

void BaseObject::SetID(std::int32_t id) {
  auto& records = gRegistry->records;
  auto it = records.find(mID);
  if (it != records.end() && it->second == this && mID != id) records.erase(it);
  // Does not replace an existing entry: the first record to claim an id keeps it.
  records.emplace(id, this);
  mID = id;
}

void BaseObject::Clear() { gRegistry->records.clear(); }

const BaseObject* BaseObject::Registered(std::int32_t id) {
  auto& records = gRegistry->records;
  auto it = records.find(id);
  return it == records.end() ? nullptr : it->second;
}

std::size_t BaseObject::RegisteredCount() { return gRegistry->records.size(); }

}  // namespace HRX::Map::config
