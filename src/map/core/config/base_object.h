// Bases of the map file's records. Every record with an id enters a registry shared by all records, by id, where the
// first record of an id stays; the registry holds the records of the last loaded file until VellornData::OnDestroy
// empties it. A record leaves the registry when it is destroyed. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace HRX::Map::config {

class BaseObject {
 public:
  BaseObject() = default;
  explicit BaseObject(std::int32_t id) { SetID(id); }
  BaseObject(const BaseObject& other) : mID(other.mID) {}
  BaseObject& operator=(const BaseObject& other) {
    mID = other.mID;
    return *this;
  }
  virtual ~BaseObject();

  std::int32_t id() const { return mID; }
  // Registers the record under `id` unless a record already holds it, then takes the id.
  void SetID(std::int32_t id);

  static void Clear();
  // The record registered under `id`, or null.
  static const BaseObject* Registered(std::int32_t id);
  static std::size_t RegisteredCount();

 private:
  std::int32_t mID = 0;
};

class NamedObject : public BaseObject {
 public:
  NamedObject() = default;
  NamedObject(std::int32_t id, std::string objectName) : BaseObject(id), name(std::move(objectName)) {}

  std::string name;
};

}  // namespace HRX::Map::config
