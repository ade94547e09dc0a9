// A running engine with its world, data records that make attributes, and helpers for items and characters.
#pragma once

#include <memory>
#include <string>

#include "kernel/data_manager.h"
#include "kernel/world.h"
#include "kernel/world/character.h"
#include "kernel/world/item.h"
#include "kernel/world/object_manager.h"
#include "kernel_fixture.h"

namespace hrx::test {

// A data record that makes an attribute of type A carrying itself, and counts what it fills.
template <typename A>
class RecordOf : public GameEngine::Data {
 public:
  using Data::Data;
  std::shared_ptr<GameEngine::AllocatedObject> create(std::uint32_t dataId) override {
    return std::make_shared<A>(self.lock());
  }
  void apply(GameEngine::AllocatedObject* obj) override { applied = obj; }

  std::weak_ptr<GameEngine::Data> self;
  GameEngine::AllocatedObject* applied = nullptr;
};

// A factory of T under a type name, as the game logic adds for its own kinds.
template <typename T>
class FactoryOf : public GameEngine::IFactory {
 public:
  explicit FactoryOf(std::string type) : mType(std::move(type)) {}
  std::string getType() const override { return mType; }
  std::shared_ptr<GameEngine::AllocatedObject> createInstance(std::uint64_t id, const std::any&) override {
    return std::make_shared<T>(id);
  }
  std::shared_ptr<GameEngine::AllocatedObject> createInstance(const std::string&, const std::any&) override {
    return nullptr;
  }
  void destroyInstance(const std::shared_ptr<GameEngine::AllocatedObject>& obj) override { obj->destroy(); }

 private:
  std::string mType;
};

class WorldTest : public KernelTest {
 protected:
  void SetUp() override;

  // Registers a record that makes attributes of type A in the table.
  template <typename A>
  std::shared_ptr<RecordOf<A>> AddRecord(std::uint32_t table, std::uint32_t id) {
    auto tableRef = tables->getDataList(table);
    if (!tableRef) tableRef = tables->load(table, "table.test");
    auto record = std::make_shared<RecordOf<A>>(id);
    record->self = record;
    (*tableRef)[id] = record;
    return record;
  }

  // An item registered with the world, with its attribute: data id, stack and largest stack.
  std::shared_ptr<GameEngine::Item> MakeItem(std::uint32_t dataId, std::uint16_t stack, std::uint16_t stackMax,
                                             GameEngine::ItemKind kind = GameEngine::IK_POTION);

  GameEngine::World* world = nullptr;
  GameEngine::ObjectManager* objects = nullptr;
  GameEngine::DataManager* tables = nullptr;
};

}  // namespace hrx::test
