/*
 * Finds the running engine's world and managers for the tests and builds items with a filled
 * attribute.
 */
#include "world_fixture.h"

namespace hrx::test {

namespace {
class TestLoader : public GameEngine::DataLoader {
 public:
  // Matches the ending of the table name that AddRecord() loads.
  std::string getFileExt() const override { return "test"; }
};
}  // namespace

void WorldTest::SetUp() {
  KernelTest::SetUp();
  // Gives null if the engine's world is of another type.
  world = dynamic_cast<GameEngine::World*>(engine->getWorld());
  objects = GameEngine::ObjectManager::getSingletonPtr();
  tables = GameEngine::DataManager::getSingletonPtr();
  // Registered here so that tests can load tables afterwards.
  tables->_registerScriptLoader(std::make_shared<TestLoader>());
}

std::shared_ptr<GameEngine::Item> WorldTest::MakeItem(std::uint32_t dataId, std::uint16_t stack,
                                                      std::uint16_t stackMax, GameEngine::ItemKind kind) {
  auto item = world->createItem("", "", {});
  auto attr = std::make_shared<GameEngine::ItemAttribute>();
  attr->mKind = kind;
  attr->getProperty<std::uint32_t>(GameEngine::Attribute::ID_DataId)->set(dataId, true);
  attr->getProperty<std::uint16_t>(GameEngine::ItemAttribute::ID_StackMax)->set(stackMax, true);
  attr->getProperty<std::uint16_t>(GameEngine::ItemAttribute::ID_Stack)->set(stack, true);
  // Attached last, when its values are already set.
  item->setAttribute(attr);
  return item;
}

}  // namespace hrx::test
